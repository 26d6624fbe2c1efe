// The condition test functions: comparisons, versions, definitions, membership,
// counts, configurations and nested conditions from texts in memory; exists() and
// infile() from files in a temporary tree, exists() with wildcards checked against
// Python's fnmatch.
#include "builtintesttools.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: a project text and what must be left after evaluating it. A letter missing
// from the expected list says as much as one present, since it stands for a test that had to be
// false.
struct ConditionCase
{
    // Becomes the last part of the GoogleTest name, so it must be unique and hold only letters,
    // digits and underscores; GoogleTest aborts on anything else.
    const char *name;
    // Numbers are compared as numbers only if both sides convert. In the first row 9 is less than
    // 10 (b), while "1 2" is no number and sorts before "10" as text (e). 3000000000 is not found
    // greater than 5 (no g), as it is too large for an int and the text "3..." sorts before "5".
    const char *text;
    // Names separated by blanks; the dump lists them in this order.
    const char *vars;
    // Values are joined with "|" and variables with "; ", and an empty or undefined variable shows
    // as a bare "R=". With alternatives the last one present in CONFIG decides: for "debug
    // release" the test contains(CONFIG, debug, debug|release) is false (no a), and after the
    // order is turned round it is true (c).
    const char *dump;
    // One message per line, with the line of the project text after the "@": in count_errors the
    // text starts with V = a, so the two wrong calls are reported at 2 and 3. An empty string
    // means that the case must stay silent.
    const char *messages;
};

// Each case runs in a fresh evaluator; R collects the letters of the tests that held.
const ConditionCase conditionCases[] = {
    // --- greaterThan, lessThan ---
    { "compare_numbers_else_texts",
        "V = 9\ngreaterThan(V, 10): R += a\nlessThan(V, 10): R += b\n"
        "V = abc\ngreaterThan(V, 10): R += c\n"
        "V = 1 2\ngreaterThan(V, 10): R += d\nlessThan(V, 10): R += e\n"
        "V = -5\nlessThan(V, -3): R += f\n"
        "V = 3000000000\ngreaterThan(V, 5): R += g\n"
        "V = 5\ngreaterThan(V, x): R += h\nlessThan(V, x): R += i\n"
        "lessThan(NONE, 10): R += j\ngreaterThan(V, 5): R += k\nlessThan(V, 5): R += l\n",
        "R", "R=b|c|e|f|i|j", "" },
    { "compare_usage", "greaterThan(V): R = 1\nlessThan(V, 1, 2): R = 2\nAFTER = yes\n", "R AFTER",
        "R=; AFTER=yes",
        "310@1 greaterThan(variable, value) requires two arguments.\n"
        "310@2 lessThan(variable, value) requires two arguments.\n" },
    // --- equals, isEqual ---
    { "equals_joins_with_blanks",
        "V = a b\nequals(V, a b): R += a\nisEqual(V, a): R += b\nequals(V, A B): R += c\n"
        "equals(NONE, ): R += d\nequals(V, \"a  b\"): R += e\nisEqual(V): R += f\n",
        "R", "R=a|d", "310@7 isEqual(variable, value) requires two arguments.\n" },
    // --- versionAtLeast, versionAtMost ---
    { "versions",
        "V = 5 11 1\nversionAtLeast(V, 5.11): R += a\nversionAtMost(V, 5.11): R += b\n"
        "W = 1.0\nversionAtMost(W, 1): R += c\nversionAtLeast(W, 1): R += d\n"
        "X = 5.10\nversionAtLeast(X, 5.9): R += e\n"
        "Y = 5.2beta\nversionAtLeast(Y, 5.2): R += f\nversionAtMost(Y, 5.2): R += g\n"
        "versionAtMost(NONE, 0): R += h\nversionAtLeast(V): R += i\n",
        "R", "R=a|d|e|f|g|h",
        "310@13 versionAtLeast(variable, versionNumber) requires two arguments.\n" },
    // --- defined ---
    { "defined_functions_and_variables",
        "defineTest(t) { return(true) }\ndefineReplace(r) { return(x) }\n"
        "defined(t): R += a\ndefined(r): R += b\ndefined(t, replace): R += c\n"
        "defined(r, replace): R += d\ndefined(t, test): R += e\ndefined(size): R += f\n"
        "E =\ndefined(E, var): R += g\ndefined(NONE, var): R += h\ndefined(): R += i\n"
        "unset(E)\ndefined(E, var): R += j\n",
        "R", "R=a|b|d|e|g", "" },
    { "defined_sees_unset_in_inner_frame",
        "G = g\ndefineReplace(f) {\n  unset(G)\n  defined(G, var): return(seen)\n  "
        "return(gone)\n}\nR = $$f()\ndefined(G, var): S = outside\n",
        "R S", "R=gone; S=outside", "" },
    { "defined_errors",
        "defined(x, bogus): R = 1\ndefined(a, b, c): R = 2\ndefined(x, Var): R = 3\n", "R", "R=",
        "310@1 defined(function, type): unexpected type [bogus].\n"
        "310@2 defined(function, [\"test\"|\"replace\"|\"var\"]) requires one or two arguments.\n"
        "310@3 defined(function, type): unexpected type [Var].\n" },
    // --- contains ---
    { "contains_patterns_and_exact_values",
        "V = abc a\\(b debug x|y\ncontains(V, a.c): R += a\ncontains(V, ab): R += b\n"
        "contains(V, deb.*): R += c\ncontains(V, a\\(b): R += d\ncontains(V, abc|zzz): R += e\n"
        "contains(V, x|y): R += f\ncontains(V, b): R += g\ncontains(V, ABC): R += h\n",
        "R", "R=a|c|d|e|f",
        "213@5 contains(): the pattern \"a(b\" is invalid (unexpected end): only values equal "
        "to it as text match.\n" },
    { "contains_alternatives_take_the_last",
        "CONFIG = debug release\ncontains(CONFIG, debug, debug|release): R += a\n"
        "contains(CONFIG, release, \" debug || release \"): R += b\n"
        "CONFIG = release debug\ncontains(CONFIG, debug, debug|release): R += c\n"
        "contains(CONFIG, deb.g, debug|release): R += d\ncontains(CONFIG, x, y|z): R += e\n",
        "R", "R=b|c|d", "" },
    { "contains_mapped_name", "INCLUDEPATH = inc\ncontains(INCPATH, inc): R = mapped\n", "R",
        "R=mapped", "211@2 Variable INCPATH is deprecated; use INCLUDEPATH instead.\n" },
    // --- CONFIG, isActiveConfig ---
    { "config_words_and_alternatives",
        "CONFIG =\nCONFIG(true): R += a\nCONFIG(false): R += b\nCONFIG(host_build): R += c\n"
        "CONFIG(true, true|false): R += d\n"
        "CONFIG = false true debug release\nCONFIG(false): R += e\nCONFIG(true, true|false): R += "
        "f\n"
        "CONFIG(debug, debug|release): R += g\nisActiveConfig(release, debug|release): R += h\n"
        "CONFIG(debug): R += i\nCONFIG(deb*): R += j\n",
        "R", "R=a|f|h|i", "" },
    { "config_usage", "CONFIG(a, b, c): R = 1\nisActiveConfig(a, b, c): R = 2\n", "R", "R=",
        "310@1 CONFIG(config) requires one or two arguments.\n"
        "310@2 CONFIG(config) requires one or two arguments.\n" },
    // --- count ---
    { "count_operators",
        "V = a b c\ncount(V, 3): R += a\ncount(V, 2, >=): R += b\ncount(V, 3, >): R += c\n"
        "count(V, 4, <): R += d\ncount(V, 3, <=): R += e\ncount(V, 3, ==): R += f\n"
        "count(V, 3, =): R += g\ncount(V, 3, isEqual): R += h\ncount(V, 2, greaterThan): R += i\n"
        "count(V, 4, lessThan): R += j\ncount(V, x): R += k\ncount(NONE, x): R += l\n"
        "count(V, 3, equals): R += m\ncount(V, 3, >=): R += n\n",
        "R", "R=a|b|d|e|f|g|h|i|j|l|m|n", "" },
    { "count_errors", "V = a\ncount(V, 1, gt): R = 1\ncount(V): R = 2\n", "R", "R=",
        "310@2 Unexpected modifier to count(gt).\n"
        "310@3 count(var, count, op=\"equals\") requires two or three arguments.\n" },
    // --- isEmpty ---
    { "is_empty",
        "E =\nisEmpty(E): R += a\nisEmpty(NONE): R += b\nisEmpty(): R += c\n"
        "V = x\nisEmpty(V): R += d\nisEmpty(a, b): R += e\nAFTER = yes\n",
        "R AFTER", "R=a|b|c; AFTER=yes", "310@7 isEmpty(var) requires one argument.\n" },
    // --- requires, if ---
    { "requires_is_never_true", "requires(true): R += a\nrequires(false, true, !true): R += b\n",
        "R VORN_FAILED_REQUIREMENTS", "R=; VORN_FAILED_REQUIREMENTS=false|!true", "" },
    { "requires_passes_errors_on", "requires(error(stop)): R = 1\nS = not reached\n", "R S",
        "R=; S=", "file300 Project ERROR: stop\n" },
    { "if_passes_errors_on", "if(error(halt)): R = 1\nS = not reached\n", "R S",
        "R=; S=", "file300 Project ERROR: halt\n" },
};

// Carries nothing but the parameter, so that each row of the table runs and fails as a test of its
// own.
class ConditionCaseTest : public ::testing::TestWithParam<ConditionCase>
{ };

TEST_P(ConditionCaseTest, DumpsVariablesAndMessages)
{
    const ConditionCase &c = GetParam();
    EvalHarness harness;
    // The result is not looked at here. A case that ends in an error shows it through its
    // variables: S stays empty in requires_passes_errors_on because the line after the error is
    // never evaluated.
    harness.run(c.text);
    EXPECT_EQ(harness.dump(c.vars), c.dump);
    // Compared for the silent cases too, so an unexpected warning fails a case whose variables are
    // right.
    EXPECT_EQ(harness.messages(), c.messages);
}

// The rows are taken from the array itself, so a new row becomes a test without any change here.
INSTANTIATE_TEST_SUITE_P(Cases, ConditionCaseTest, ::testing::ValuesIn(conditionCases),
    [](const ::testing::TestParamInfo<ConditionCase> &info) {
        return std::string(info.param.name);
    });

// exists() takes paths from the evaluated file's directory, expands environment
// references and lets only the last part of a path hold wildcards.
TEST(ConditionExists, PathsFromTheFileDirectory)
{
    TempTree tree;
    tree.write("p/f.txt", "");
    tree.write("p/sub/g.txt", "");
    tree.write("p/empty/.hidden", "");
    // Has to be set before the evaluation that expands it. It stays in the environment of the
    // process after this test, pointing into this tree, so another test that uses the name must
    // set it again.
    setenv("VORN_T_COND_ROOT", tree.root.c_str(), 1);
    tree.write("p/p.pro",
        "exists(f.txt): R += a\nexists(sub): R += b\nexists(sub/../f.txt): R += c\n"
        "exists($(VORN_T_COND_ROOT)/p/sub/g.txt): R += d\nexists(): R += e\n"
        "exists(nosuch): R += f\nexists(s?b/g.txt): R += g\nexists(sub/*.txt): R += h\n"
        "exists(empty/*): R += i\nexists(sub/*.none): R += j\nexists(nosuchdir/*): R += k\n"
        "exists($$PWD/*.TXT): R += l\nexists(a, b): R += m\n"
        // Brackets alone do not make a wildcard.
        "exists(f[.]txt): R += n\n");
    DiskProject project;
    ASSERT_EQ(project.evaluate(tree.path("p/p.pro")), VornEvaluator::ReturnTrue);
    EXPECT_EQ(project.dump("R"), "R=a|b|c|d|h|l");
    EXPECT_EQ(project.messages(), "310@13 exists(file) requires one argument.\n");
}

// exists() with a wildcard ("*" or "?") in the last part agrees with fnmatch over
// the visible entries of the directory. Name filters of directory listings ignore case, so
// both sides compare lower-cased names.
TEST(ConditionExists, WildcardsAgreeWithFnmatch)
{
    TempTree tree;
    const char *const names[] = { "a.txt", "B.TXT", "abc", "a1c", "x.dat", "sub/", ".hidden" };
    // A trailing slash marks a directory, so the patterns are tried on a subdirectory as well as
    // on files; it is cut off before the directory is made.
    for (const char *name : names) {
        const std::string entry = name;
        if (entry.back() == '/')
            tree.makeDirs("d/" + entry.substr(0, entry.size() - 1));
        else
            tree.write("d/" + entry, "");
    }
    const char *const patterns[] = { "*.txt", "*.TXT", "a?c", "?", "*", ".*", "[ab]*", "[!a]*",
        "*.none", "sub*", "x.d?t", "a*", "*c", "??", "*.hid*", "a[0-9]*" };
    std::string text;
    for (size_t i = 0; i < sizeof patterns / sizeof patterns[0]; ++i)
        text += std::string("exists(d/") + patterns[i] + "): R += " + std::to_string(i) + "\n";
    tree.write("p.pro", text);
    DiskProject project;
    ASSERT_EQ(project.evaluate(tree.path("p.pro")), VornEvaluator::ReturnTrue);

    // The single quotes keep the shell from expanding the patterns before Python gets them, so a
    // pattern added to the list must not contain a single quote.
    std::string patternList;
    for (const char *pattern : patterns)
        patternList += std::string(patternList.empty() ? "" : " ") + "'" + pattern + "'";
    // The script gets the directory as its first argument and the patterns after it. It drops
    // hidden names, lower-cases names and patterns, and prints the positions of those with at
    // least one match in the form of the dump. For "*.txt" at position 0 the names a.txt and b.txt
    // match, so 0 is in the list.
    const std::string expected = TempTree::runShell(
        "python3 -c 'import fnmatch, os, sys\n"
        "names = [n.lower() for n in os.listdir(sys.argv[1]) if not n.startswith(\".\")]\n"
        "hits = [str(i) for i, p in enumerate(sys.argv[2:])\n"
        "        if any(fnmatch.fnmatchcase(n, p.lower()) for n in names)]\n"
        "print(\"R=\" + \"|\".join(hits))' '"
        + tree.path("d") + "' " + patternList);
    // Empty output means that the script did not run, for instance without python3; stopping here
    // tells that apart from a real difference.
    ASSERT_FALSE(expected.empty());
    // Python's print ends its line with a newline, which the dump lacks.
    EXPECT_EQ(project.dump("R") + "\n", expected);
    EXPECT_EQ(project.messages(), "");
}

// The built-ins of this file that read a pattern: an invalid one is said at its
// line and the result stays (contains() and infile() still take a value equal
// to its text); one past the engine's limits is an error that ends the evaluation.
TEST(ConditionPatterns, InvalidAndOversizedPatterns)
{
    TempTree tree;
    tree.write("vars.pri", "LIST = a(b c\n");
    tree.write("d/x.txt", "");
    // 300 nested groups are over the limit of 256 named in the message, while the parentheses
    // still pair.
    const std::string deep = std::string(300, '(') + "a" + std::string(300, ')');
    // Parentheses in arguments must pair, so the patterns that hold one come in
    // variables.
    tree.write("p.pro",
        "V = a(b [z-a]\nOPEN = a(b\nLONE = x(\nP = " + deep
            + "\n"
              "contains(V, $$OPEN): R += a\ncontains(V, [z-a]): R += b\n"
              "contains(V, $$LONE): R += c\n"
              "infile(vars.pri, LIST, $$OPEN): R += d\ninfile(vars.pri, LIST, [c-a]): R += e\n"
              "exists(d/*.[tx): R += f\nexists(d/*.[t]xt): R += g\n"
              "contains(V, $$P): R += h\nAFTER = reached\n");
    DiskProject project;
    EXPECT_EQ(project.evaluate(tree.path("p.pro")), VornEvaluator::ReturnError);
    // a and d hold because a value equals the broken pattern as text, and b because V contains the
    // text [z-a] itself. e holds through the corrected range: a-c matches the value c. x( equals
    // no value (no c), and a broken file pattern has no such fallback (no f).
    EXPECT_EQ(project.dump("R AFTER"), "R=a|b|d|e|g; AFTER=");
    // The message shows only the first 60 characters of a long pattern, followed by dots.
    const std::string cut = "\"" + std::string(60, '(') + "...\"";
    EXPECT_EQ(project.messages(),
        "213@5 contains(): the pattern \"a(b\" is invalid (unexpected end): only values equal to "
        "it as text match.\n"
        "213@6 contains(): the pattern \"[z-a]\": the range z-a runs backwards (read as a-z).\n"
        "213@7 contains(): the pattern \"x(\" is invalid (unexpected end): only values equal to "
        "it as text match.\n"
        "213@8 infile(): the pattern \"a(b\" is invalid (unexpected end): only values equal to "
        "it as text match.\n"
        "213@9 infile(): the pattern \"[c-a]\": the range c-a runs backwards (read as a-c).\n"
        "213@10 exists(): the pattern \"*.[tx\" is invalid (unexpected end): it matches "
        "nothing.\n"
        "310@12 contains(): the pattern "
            + cut + " exceeds a limit: groups and lookaheads nested more than 256 deep.\n");
}

TEST(ConditionInfile, EvaluatesTheFileOnItsOwn)
{
    TempTree tree;
    // SEEN takes its value from MINE, which only the calling project sets. As the file is
    // evaluated without the caller's variables, SEEN is empty and the test for mine fails (no i).
    tree.write("vars.pri", "EMPTY =\nLIST = alpha beta a.c\nINCLUDEPATH = inc\nSEEN = $$MINE\n");
    // A is assigned before the error, yet infile() on it does not come out true: the error in the
    // file ends the calling project too.
    tree.write("broken.pri", "A = 1\nerror(broken)\n");
    // Set again because the value from another test would point into that test's tree.
    setenv("VORN_T_COND_ROOT", tree.root.c_str(), 1);
    // Without a third argument it is enough that the variable is defined, even if empty (a), but
    // not if it is never assigned (no b). With one, a value must match as a whole: beta does, bet
    // does not. The third argument is the pattern, not the value: abc does not match the value a.c
    // (no f).
    tree.write("p.pro",
        "MINE = mine\n"
        "infile(vars.pri, EMPTY): R += a\ninfile(vars.pri, NONE): R += b\n"
        "infile(vars.pri, LIST, beta): R += c\ninfile(vars.pri, LIST, bet): R += d\n"
        "infile(vars.pri, LIST, al.*): R += e\ninfile(vars.pri, LIST, abc): R += f\n"
        "infile(vars.pri, NONE, x): R += g\ninfile($(VORN_T_COND_ROOT)/vars.pri, LIST): R += h\n"
        "infile(vars.pri, SEEN, mine): R += i\ninfile(vars.pri, INCPATH): R += j\n"
        "infile(, LIST): R += k\ninfile(missing.pri, LIST): R += l\ninfile(vars.pri): R += m\n"
        "AFTER = yes\ninfile(broken.pri, A): R += n\nNOT = reached\n");
    DiskProject project;
    EXPECT_EQ(project.evaluate(tree.path("p.pro")), VornEvaluator::ReturnError);
    // The file's variables stay in its own evaluator.
    EXPECT_EQ(
        project.dump("R AFTER NOT EMPTY LIST"), "R=a|c|e|h|j; AFTER=yes; NOT=; EMPTY=; LIST=");
    EXPECT_EQ(project.messages(),
        "211@11 Variable INCPATH is deprecated; use INCLUDEPATH instead.\n"
        "300@0 Cannot read "
            + tree.path("missing.pri")
            + ": No such file or directory\n"
              "310@14 infile(file, var, [values]) requires two or three arguments.\n"
              "file300 Project ERROR: broken\n");
}

} // namespace
