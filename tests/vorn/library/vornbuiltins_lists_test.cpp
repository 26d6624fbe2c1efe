/*
 * Runs the evaluator's list functions on small project texts and compares the resulting variables
 * and messages with exact expected text. A table covers what a project can express. Direct calls
 * to evaluateBuiltinReplace() cover what an assignment hides, such as empty values, the source
 * number a string carries, and calls with no argument. The dependency functions are also run on
 * generated graphs, where a model built beside the project text says which items must come out and
 * in which order. A fresh EvalHarness per case keeps variables and messages from leaking between
 * cases, while repeated runs on one harness share its variables.
 */
#include "evaltesttools.h"

#include "vornbuiltins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace {

// One project text with the state it must leave behind. Both expectations are compared as whole
// strings, so an extra message or a changed separator fails the case.
struct ListCase
{
    const char *name;
    const char *text;
    const char *vars; // blank-separated names to dump
    // Entries follow the order of vars, as "name=value" parted by "; ", with list values joined by
    // "|". An empty variable shows as "A=", and so does an unset one.
    const char *dump;
    // One line per message in the form "number@line text", the line counted from 1 within text.
    // The empty string demands that no message appears.
    const char *messages;
};

// Negative positions count from the end, and a start behind the end walks backwards: with L = a b
// c, member(L, 2, 0) gives c|b|a and member(L, -2..-1) gives b|c. A range that leaves the list
// gives nothing silently, while an argument that is no int, such as 2147483648, gives nothing with
// a message. Inside a function take_first() changes only the function's own copy of L, so a second
// call sees a|b|c again. Items that reach a cycle drop out: with a and b in a cycle and f
// depending on g, resolving "f a" leaves f|g.
const ListCase listCases[] = {
    // --- member and str_member ranges ---
    { "member_ranges",
        "L = a b c\n"
        "A = $$member(L)\nB = $$member(L, 1)\nC = $$member(L, -1)\nD = $$member(L, 2, 0)\n"
        "E = $$member(L, 0..1)\nF = $$member(L, -2..-1)\nG = $$member(L, 1, -1)\n",
        "A B C D E F G", "A=a; B=b; C=c; D=c|b|a; E=a|b; F=b|c; G=b|c", "" },
    { "member_outside_range_is_silent",
        "L = a b c\nA = $$member(L, 5)\nB = $$member(L, 0, 3)\nC = $$member(L, -4)\n"
        "D = $$member(NONE)\nE = $$member(L, 2..5)\n",
        "A B C D E", "A=; B=; C=; D=; E=", "" },
    { "member_malformed_arguments",
        "L = a b c\nA = $$member(L, x)\nB = $$member(L, 0, y)\nC = $$member(L, 1..z)\n"
        "D = $$member(L, 0..1, 2)\nE = $$member(L, 1, 2, 3)\nF = $$member(L, 2147483648)\n",
        "A B C D E F", "A=; B=; C=; D=; E=; F=",
        "310@2 member() argument 2 (start) 'x' invalid.\n"
        "310@3 member() argument 3 (end) 'y' invalid.\n"
        "310@4 member() argument 2 (start) '1..z' invalid.\n"
        "310@5 member() argument 2 (start) '0..1' invalid.\n"
        "310@6 member(var, start, end) requires one to three arguments.\n"
        "310@7 member() argument 2 (start) '2147483648' invalid.\n" },
    { "str_member_ranges",
        "A = $$str_member(hello, 1, 3)\nB = $$str_member(hello, -1, 0)\nC = $$str_member(hello)\n"
        "D = $$str_member(hello, 1..2)\nE = $$str_member()\nN = $$size(E)\n"
        "F = $$str_member(hello, 5)\nG = $$str_member(hello, q)\n",
        "A B C D N F G", "A=ell; B=olleh; C=h; D=el; N=0; F=; G=",
        "310@8 str_member() argument 2 (start) 'q' invalid.\n" },
    // --- first, last, take_first, take_last, size, eval ---
    { "first_last_and_empty",
        "L = a b c\nA = $$first(L)\nB = $$last(L)\nC = $$first(NONE)\nD = $$first()\n"
        "E = $$last(L, L)\n",
        "A B C D E", "A=a; B=c; C=; D=; E=", "310@6 last(var) requires one argument.\n" },
    { "take_first_and_take_last",
        "L = a b c d\nA = $$take_first(L)\nB = $$take_first(L)\nC = $$take_last(L)\n"
        "E = $$take_first(NONE)\nF = $$take_last()\n",
        "A B C L E F", "A=a; B=b; C=d; L=c; E=; F=", "" },
    { "take_first_in_a_function_frame",
        "L = a b c\ndefineReplace(f) {\n  x = $$take_first(L)\n  return($$x - $$L)\n}\n"
        "R = $$f()\nS = $$f()\n",
        "R S L", "R=a|-|b|c; S=a|-|b|c; L=a|b|c", "" },
    { "size_eval_and_counts",
        "L = a b c\nA = $$size(L)\nB = $$size(NONE)\nC = $$eval(L)\nD = $$size(L, L)\n"
        "E = $$eval()\n",
        "A B C D E", "A=3; B=0; C=a|b|c; D=; E=", "310@5 size(var) requires one argument.\n" },
    // --- list ---
    { "list_names_and_holds_words",
        "R = $$list(a b, c)\nV = $$eval($$R)\nS = $$list()\nW = $$size($$S)\nT = $$list(x y z)\n"
        "X = $$eval($$T)\n",
        "R V S W T X",
        "R=.VORN_INTERNAL_TMP_variableName_0; V=a|b|c; S=.VORN_INTERNAL_TMP_variableName_1; W=0; "
        "T=.VORN_INTERNAL_TMP_variableName_2; X=x|y|z",
        "" },
    { "list_in_a_function_frame",
        "defineReplace(f) {\n  n = $$list(p q)\n  return($$n $$eval($$n))\n}\nR = $$f()\n"
        "O = $$eval($$first(R))\n",
        "R O", "R=.VORN_INTERNAL_TMP_variableName_0|p|q; O=", "" },
    // --- unique, sorted, reverse, quote, find ---
    { "unique_sorted_reverse",
        "L = b a c a b B\nU = $$unique(L)\nS = $$sorted(L)\nR = $$reverse(L)\n"
        "E = $$reverse(NONE)\nO = $$reverse(L, L)\n",
        "U S R E O", "U=b|a|c|B; S=B|a|a|b|b|c; R=B|b|a|c|a|b; E=; O=",
        "310@6 reverse(var) requires one argument.\n" },
    { "unique_and_sorted_usage", "A = $$unique()\nB = $$sorted(x, y)\n", "A B",
        "A=; B=", "310@2 sorted(var) requires one argument.\n" },
    { "quote_keeps_arguments_whole", "R = $$quote(a b, c)\nN = $$size(R)\n", "R N", "R=a b|c; N=2",
        "" },
    { "find_matches_anywhere",
        "L = libfoo.so libbar.a foo.h Foo\nA = $$find(L, foo)\nB = $$find(L, ^lib.*[.]a)\n"
        "C = $$find(L, x)\nD = $$find(L)\n",
        "A B C D",
        "A=libfoo.so|foo.h; B=libbar.a; C=; D=", "310@5 find(var, str) requires two arguments.\n" },
    { "find_with_invalid_and_oversized_patterns",
        "L = \"a{1\" b\nOPEN = \"a{1\"\nNESTED = \"(a{1,1000}){1,1000}b\"\n"
        "A = $$find(L, $$OPEN)\nB = $$find(L, $$NESTED)\nC = after\n",
        "A B C", "A=; B=; C=",
        "213@4 find(): the pattern \"a{1\" is invalid (bad repetition syntax): it matches "
        "nothing.\n"
        "310@5 find(): the pattern \"(a{1,1000}){1,1000}b\" exceeds a limit: it would build "
        "more than 16464 states and transitions.\n" },
    // --- join and split ---
    { "join_forms",
        "L = a b\nA = $$join(L, -, [, ])\nB = $$join(L)\nC = $$join(L, \", \")\n"
        "D = $$join(NONE, -, [, ])\nE = $$join(L, , <)\nF = $$join(L, 1, 2, 3, 4)\n",
        "A B C D E F", "A=[a-b]; B=ab; C=a, b; D=; E=<ab; F=",
        "310@7 join(var, glue, before, after) requires one to four arguments.\n" },
    { "split_forms",
        "V = a::b\nA = $$split(V, ::)\nW = $$quote(x y z)\nC = $$split(W)\n"
        "D = $$split(NONE, :)\nE = $$split(V, :, x)\nF = $$split(V, ab)\n",
        "A C D E F", "A=a|b; C=x|y|z; D=; E=; F=a::b",
        "310@6 split(var, sep) requires one or two arguments.\n" },
    // --- sort_depends and resolve_depends ---
    { "sort_depends_orders_dependencies_after",
        "L = a b\na.depends = b\nA = $$sort_depends(L)\nK = a\nB = $$sort_depends(K)\n"
        "C = $$resolve_depends(K)\n",
        "A B C", "A=a|b; B=a; C=a|b", "" },
    { "sort_depends_keeps_list_order_and_priorities",
        "L = a b c\nA = $$sort_depends(L)\nM = x y\ny.priority = 1\nB = $$sort_depends(M)\n"
        "N = x y z\nz.priority = -1\nx.priority = junk\nC = $$sort_depends(N)\n",
        "A B C", "A=a|b|c; B=y|x; C=y|x|z", "" },
    { "dependency_cycles_are_left_out",
        "L = a b c d\na.depends = b\nb.depends = a\nc.depends = c\nd.depends = e\ne.depends = a\n"
        "A = $$sort_depends(L)\nB = $$resolve_depends(L)\nM = f a\nf.depends = g\n"
        "C = $$resolve_depends(M)\n",
        "A B C", "A=; B=; C=f|g", "" },
    { "prefix_suffixes_and_priority_suffix",
        "L = a b\nP.a.dep = b\nP.b.more = c\nP.c.prio = 5\nP.d.prio = 3\n"
        "A = $$resolve_depends(L, P., .dep .more)\nM = c d\nB = $$sort_depends(M, P., , .prio)\n"
        "C = $$sort_depends(L, P., .dep .more, .prio, x)\n",
        "A B C", "A=a|b|c; B=c|d; C=",
        "310@9 sort_depends(var, [prefix, [suffixes, [prio-suffix]]]) requires one to four "
        "arguments.\n" },
    { "repeated_dependency_gives_the_item_once",
        "L = a\na.depends = b b\na.extra = b\nA = $$resolve_depends(L, , .depends .extra)\n"
        "B = $$resolve_depends(L)\n",
        "A B", "A=a|b; B=a|b", "" },
    { "shared_dependency_ready_after_all_dependees",
        "L = app tool\napp.depends = lib core\ntool.depends = core\nlib.depends = core\n"
        "A = $$resolve_depends(L)\nB = $$sort_depends(L)\n",
        "A B", "A=app|lib|tool|core; B=app|tool", "" },
    { "resolve_depends_usage_names_the_function",
        "A = $$resolve_depends()\nB = $$resolve_depends(1, 2, 3, 4, 5)\n", "A B", "A=; B=",
        "310@2 resolve_depends(var, [prefix, [suffixes, [prio-suffix]]]) requires one to four "
        "arguments.\n" },
};

// Adds nothing to the base class; it ties the ListCase parameter type to the suite name that the
// TEST_P and the instantiation below share.
class ListCaseTest : public ::testing::TestWithParam<ListCase>
{ };

TEST_P(ListCaseTest, DumpsVariablesAndMessages)
{
    const ListCase &c = GetParam();
    EvalHarness harness;
    harness.run(c.text);
    EXPECT_EQ(harness.dump(c.vars), c.dump);
    EXPECT_EQ(harness.messages(), c.messages);
}

// The case name becomes the last part of the test's name, so GoogleTest needs it to be unique in
// the table and made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, ListCaseTest, ::testing::ValuesIn(listCases),
    [](const ::testing::TestParamInfo<ListCase> &info) { return std::string(info.param.name); });

ProKey key(const char *name)
{
    return ProKey(name);
}

// Gives a value a recognisable source number, so that a test can tell from a result which input it
// came from.
ProString sourced(const char *text, int source)
{
    return ProString(text).setSource(source);
}

// A direct call: the number of values, then the values joined with "|", so that
// empty values (which an assignment would drop) show.
std::string call(VornEvaluator &eval, int id, const char *name, const ProStringList &args)
{
    ProStringList result;
    // The id selects the function. A failed status is recorded but does not stop the test, so the
    // caller's comparison still shows what was returned.
    EXPECT_EQ(eval.evaluateBuiltinReplace(id, key(name), args, result), VornEvaluator::ReturnTrue);
    // The count separates cases that the joined text alone cannot: "0:" is an empty list, "1:" is
    // a list holding one empty value, and "3:a||b" has an empty value in the middle.
    std::string out = std::to_string(result.size()) + ":";
    for (int i = 0; i < result.size(); ++i)
        out += (i ? "|" : "") + toStd(result.at(i).toZString());
    return out;
}

// Separators at the edges or next to each other produce empty pieces, and an empty value is still
// a value: splitting it gives one empty piece.
TEST(ListDirectCallTest, EmptyValuesAndPieces)
{
    EvalHarness harness;
    harness.run("V = a::b\nW = :a:\n");
    VornEvaluator &eval = *harness.evaluator;
    // Set through valuesRef() because an assignment in project text would drop the empty value and
    // leave the list empty.
    eval.valuesRef(key("E")) = ProStringList { ProString("") };
    EXPECT_EQ(call(eval, ReplaceSplit, "split", { ProString("V"), ProString(":") }), "3:a||b");
    EXPECT_EQ(call(eval, ReplaceSplit, "split", { ProString("W"), ProString(":") }), "3:|a|");
    EXPECT_EQ(call(eval, ReplaceSplit, "split", { ProString("E"), ProString(":") }), "1:");
    // One empty value is enough for join() to add the text before and after. The table's join of
    // an unset variable yields nothing at all, brackets included.
    EXPECT_EQ(call(eval, ReplaceJoin, "join",
                  { ProString("E"), ProString("-"), ProString("["), ProString("]") }),
        "1:[]");
    // An empty string has no characters to pick from, so str_member() gives no value, whereas
    // quote() below passes the empty argument through as one value.
    EXPECT_EQ(call(eval, ReplaceStrMember, "str_member", { ProString("") }), "0:");
    EXPECT_EQ(call(eval, ReplaceQuote, "quote", { ProString("") }), "1:");
    EXPECT_EQ(harness.messages(), "");
}

// Assignments map deprecated names, so the old name is set directly here.
TEST(ListDirectCallTest, DeprecatedNamesMappedOrNot)
{
    EvalHarness harness;
    harness.run("INCLUDEPATH = new\n");
    harness.evaluator->valuesRef(key("INCPATH")) = ProStringList { ProString("old") };
    // The second run keeps the variables of the first, including the directly set INCPATH, and
    // counts its lines from 1 again.
    harness.run("A = $$first(INCPATH)\nB = $$reverse(INCPATH)\nC = $$sort_depends(INCPATH)\n"
                "D = $$member(INCPATH)\n");
    EXPECT_EQ(harness.dump("A B C D"), "A=new; B=old; C=old; D=new");
    EXPECT_EQ(harness.messages(),
        "211@1 Variable INCPATH is deprecated; use INCLUDEPATH instead.\n"
        "211@4 Variable INCPATH is deprecated; use INCLUDEPATH instead.\n");
}

// Values taken from variables or arguments keep their sources; counts and
// generated names have none; split pieces carry their value's source.
TEST(ListSourcesTest, ResultsCarryTheRightSource)
{
    EvalHarness harness;
    harness.run("");
    VornEvaluator &eval = *harness.evaluator;
    // Two values with different sources, so that order and origin show together: member from 1 to
    // 0 gives 8 then 7, and splitting at ":" gives 7, 7, 8 because "a:b" yields two pieces.
    eval.valuesRef(key("L")) = ProStringList { sourced("a:b", 7), sourced("c", 8) };
    const struct
    {
        int id;
        ProStringList args;
        // One number per resulting value, in order; 0 stands for no source. join() makes one
        // string out of both values and carries the 7 of the first.
        std::vector<int> sources;
    } cases[] = {
        { ReplaceMember, { ProString("L"), ProString("1"), ProString("0") }, { 8, 7 } },
        { ReplaceFirst, { ProString("L") }, { 7 } },
        { ReplaceSorted, { ProString("L") }, { 7, 8 } },
        { ReplaceReverse, { ProString("L") }, { 8, 7 } },
        { ReplaceSize, { ProString("L") }, { 0 } },
        { ReplaceStrMember, { sourced("abc", 5) }, { 0 } },
        { ReplaceQuote, { sourced("q", 4) }, { 4 } },
        { ReplaceList, { sourced("q", 4) }, { 0 } },
        { ReplaceSplit, { ProString("L"), ProString(":") }, { 7, 7, 8 } },
        { ReplaceJoin, { ProString("L") }, { 7 } },
        { ReplaceFind, { ProString("L"), ProString("c") }, { 8 } },
        { ReplaceResolveDepends, { ProString("L") }, { 7, 8 } },
    };
    for (const auto &c : cases) {
        ProStringList result;
        // The same name "f" serves all the ids, since the id alone decides which function runs.
        EXPECT_EQ(
            eval.evaluateBuiltinReplace(c.id, key("f"), c.args, result), VornEvaluator::ReturnTrue);
        std::vector<int> sources;
        for (const ProString &value : result)
            sources.push_back(value.sourceFile());
        EXPECT_EQ(sources, c.sources) << "function id " << c.id;
    }
    EXPECT_EQ(harness.messages(), "");
}

// Called with no argument at all (as a generator may), the functions with a usage
// message report it and the others run on the empty list.
TEST(ListNoArgumentsTest, UsageOrEmptyRun)
{
    EvalHarness harness;
    harness.run("V = 1\n");
    VornEvaluator &eval = *harness.evaluator;
    ProStringList result;
    // join() must leave result empty here, because the list() call below is handed the same list
    // and its single value is then counted.
    eval.evaluateBuiltinReplace(ReplaceJoin, key("join"), ProStringList(), result);
    EXPECT_TRUE(result.isEmpty());
    eval.evaluateBuiltinReplace(ReplaceList, key("list"), ProStringList(), result);
    ASSERT_EQ(result.size(), 1);
    // Without words list() still makes a variable and returns its name; the variable just holds
    // nothing.
    EXPECT_TRUE(eval.values(ProKey(result.first())).isEmpty());
    result.clear();
    eval.evaluateBuiltinReplace(
        ReplaceEnumerateVars, key("enumerate_vars"), ProStringList(), result);
    EXPECT_TRUE(result.contains("V"));
    EXPECT_EQ(harness.messages(),
        "310@0 join(var, glue, before, after) requires one to four arguments.\n");
}

// Every variable of every frame, each once, unset ones included.
TEST(EnumerateVarsTest, NamesOfAllFramesOnce)
{
    EvalHarness harness;
    // G exists both globally and in the function's frame, to catch a name listed twice. H is unset
    // inside the function and must still be listed.
    harness.run("G = 1\nH = 2\ndefineReplace(f) {\n  G = local\n  L = 3\n  unset(H)\n"
                "  return($$enumerate_vars())\n}\nR = $$f()\n");
    const ProStringList names = harness.evaluator->values(key("R"));
    for (const char *name : { "G", "H", "L", "ARGS" })
        EXPECT_EQ(std::count(names.begin(), names.end(), ProString(name)), 1) << name;
    // R is assigned only once f() has returned, so it does not exist yet while the names are
    // collected.
    EXPECT_FALSE(names.contains("R"));
    EXPECT_EQ(harness.messages(), "");
}

// --- Dependency ordering on random graphs ---

struct Random
{
    // The whole state of the generator: the same seed gives the same graphs on every run, so a
    // failing round can be repeated.
    unsigned state;
    unsigned next(unsigned bound)
    {
        state = state * 1103515245u + 12345u;
        // Uses the upper bits, as the low bits of such a generator repeat after short periods. The
        // result lies in 0 to bound - 1, and bound must not be 0, which would divide by zero.
        return (state >> 16) % bound;
    }
};

// Takes the value part of a dump apart again. An empty text gives no words rather than one empty
// word, so an empty result compares equal to an empty expectation.
std::vector<std::string> splitWords(const std::string &dumpValue)
{
    std::vector<std::string> words;
    std::istringstream in(dumpValue);
    std::string word;
    while (std::getline(in, word, '|'))
        words.push_back(word);
    return words;
}

// Random graphs, cycles and priorities included: resolve_depends yields each item
// reachable from the list exactly once unless it reaches a cycle, every item
// before all its dependencies; sort_depends yields the same order restricted to
// the listed items.
TEST(SortDependsPropertyTest, OrderAndClosureOnRandomGraphs)
{
    Random random { 2024u };
    for (int round = 0; round < 60; ++round) {
        const int nodes = 2 + int(random.next(14));
        // The model of the graph, filled in step with the project text: deps[i] holds the same
        // targets as the text's n<i>.depends, repeated targets included.
        std::vector<std::vector<int>> deps(nodes);
        std::string text = "L =";
        std::vector<int> listed;
        for (int i = 0; i < nodes; ++i) {
            if (random.next(3) == 0) {
                listed.push_back(i);
                text += " n" + std::to_string(i);
            }
        }
        // Keeps L from being empty, so every round has at least one item to start from.
        if (listed.empty()) {
            listed.push_back(0);
            text += " n0";
        }
        text += "\n";
        // Even rounds cannot contain a cycle, so there every reachable item must appear; odd
        // rounds may have cycles, self-dependencies included.
        const bool acyclic = round % 2 == 0;
        for (int i = 0; i < nodes; ++i) {
            const int count = int(random.next(3));
            if (count)
                text += "n" + std::to_string(i) + ".depends =";
            for (int k = 0; k < count; ++k) {
                // Acyclic rounds point only to higher numbers.
                const int lowest = acyclic ? i + 1 : 0;
                // In an acyclic round the last node has no higher one to point to. Going on would
                // call next(0); the text keeps an empty assignment instead, which matches the
                // empty deps entry.
                if (lowest >= nodes)
                    break;
                // Picks from lowest to nodes - 1: with 5 nodes and i = 2 in an acyclic round,
                // lowest is 3 and next(2) leads to 3 or 4.
                const int target = lowest + int(random.next(unsigned(nodes - lowest)));
                deps[i].push_back(target);
                text += " n" + std::to_string(target);
            }
            if (count)
                text += "\n";
            // Priorities may reorder items that do not depend on each other. The checks below ask
            // only for dependency order, so they hold whatever priorities are drawn.
            if (random.next(4) == 0)
                text += "n" + std::to_string(i) + ".priority = " + std::to_string(random.next(3))
                    + "\n";
        }
        text += "S = $$sort_depends(L)\nR = $$resolve_depends(L)\n";

        // Reachable from the list, and whether a cycle is reachable from each node.
        std::vector<int> state(nodes, 0); // 0 new, 1 on the path, 2 done
        // Set for a node from which a cycle can be reached, not only for the nodes on the cycle;
        // such nodes are expected to be missing from both results.
        std::vector<bool> blocked(nodes, false);
        std::set<int> reachable;
        // A std::function, because the lambda calls itself by name. The recursion stays shallow,
        // as a round has at most 15 nodes.
        std::function<void(int)> walk = [&](int n) {
            reachable.insert(n);
            // Marked before the dependencies are looked at, so that a node depending on itself is
            // found on the path and counts as a cycle.
            state[n] = 1;
            for (int d : deps[n]) {
                if (state[d] == 1)
                    blocked[n] = true;
                else if (state[d] == 0)
                    walk(d);
                if (blocked[d])
                    blocked[n] = true;
            }
            state[n] = 2;
        };
        for (int n : listed) {
            if (state[n] == 0)
                walk(n);
        }
        // A node whose dependency was finished on another path inherits its block;
        // settle by repeating until nothing changes.
        for (bool changed = true; changed;) {
            // Flags are only ever set, and a further pass needs at least one new flag, so the loop
            // ends.
            changed = false;
            for (int n : reachable) {
                for (int d : deps[n]) {
                    if (blocked[d] && !blocked[n]) {
                        blocked[n] = true;
                        changed = true;
                    }
                }
            }
        }
        std::set<std::string> expectedAll;
        std::set<std::string> expectedListed;
        for (int n : reachable) {
            if (!blocked[n])
                expectedAll.insert("n" + std::to_string(n));
        }
        for (int n : listed) {
            if (!blocked[n])
                expectedListed.insert("n" + std::to_string(n));
        }

        EvalHarness harness;
        harness.run(text);
        const std::string dumped = harness.dump("S R");
        // Cuts the values out of "S=...; R=...". For "S=n0; R=n0|n2" the separator is at 4, so two
        // characters from position 2 give "n0", and the R part starts at 4 + 4 = 8 with "n0|n2".
        const std::string sortedText = dumped.substr(2, dumped.find("; ") - 2);
        const std::string resolvedText = dumped.substr(dumped.find("; R=") + 4);
        const std::vector<std::string> resolved = splitWords(resolvedText);
        const std::vector<std::string> sorted = splitWords(sortedText);

        EXPECT_EQ(std::set<std::string>(resolved.begin(), resolved.end()), expectedAll) << text;
        // The set comparison above hides repeated items; the equal size proves that each came out
        // once.
        EXPECT_EQ(resolved.size(), expectedAll.size()) << text;
        EXPECT_EQ(std::set<std::string>(sorted.begin(), sorted.end()), expectedListed) << text;
        EXPECT_EQ(sorted.size(), expectedListed.size()) << text;
        std::map<std::string, size_t> position;
        for (size_t i = 0; i < resolved.size(); ++i)
            position[resolved[i]] = i;
        for (int n : reachable) {
            const std::string name = "n" + std::to_string(n);
            // Blocked nodes are absent from the result and have no position to compare. A node
            // that is present has no blocked dependency, so its dependencies must have positions
            // too.
            if (!position.count(name))
                continue;
            // Should a dependency be missing, the map lookup would insert position 0, and nothing
            // is less than 0, so the check fails in that case as well.
            for (int d : deps[n])
                EXPECT_LT(position[name], position["n" + std::to_string(d)]) << text;
        }
        // sort_depends is resolve_depends with the unlisted items left out.
        std::vector<std::string> restricted;
        // Walks the full result in its own order, so the comparison below tests the order of
        // sort_depends() and not just its items.
        for (const std::string &name : resolved) {
            if (expectedListed.count(name))
                restricted.push_back(name);
        }
        EXPECT_EQ(sorted, restricted) << text;
        EXPECT_EQ(harness.messages(), "");
    }
}

// A chain far deeper than any call stack would take item by item.
TEST(SortDependsPropertyTest, LongChainInOrder)
{
    const int length = 20000;
    std::string text = "L = i0\n";
    // Stops one short of the end, so the last item, i19999, is named as a dependency but has none
    // itself.
    for (int i = 0; i + 1 < length; ++i)
        text += "i" + std::to_string(i) + ".depends = i" + std::to_string(i + 1) + "\n";
    text += "R = $$resolve_depends(L)\nN = $$size(R)\nA = $$first(R)\nZ = $$last(R)\n";
    EvalHarness harness;
    harness.run(text);
    // The count with both ends stands in for the full list: 20000 items, the listed one first and
    // the end of the chain last.
    EXPECT_EQ(harness.dump("N A Z"), "N=20000; A=i0; Z=i19999");
}

} // namespace
