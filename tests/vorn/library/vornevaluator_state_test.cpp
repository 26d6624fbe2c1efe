// The evaluator's state and its API as generators and built-in functions use it:
// frame lookups, configuration tests, value splitting, templates, trace texts,
// message locations, the built-in tables and the value quoting.
#include "evaltesttools.h"

#include "protoken.h"
#include "vornbuiltins.h"
#include "vornevaluator_p.h"
#include "vornfeaturesearch.h"

#include <gtest/gtest.h>

#include <set>

namespace {

ProKey key(const char *name)
{
    return ProKey(name);
}

// The bar makes item borders visible, so "a b" as one item differs from a|b. An empty list and a
// list holding one empty item both come out as an empty string.
std::string joinedValues(const ProStringList &items)
{
    std::string out;
    for (int i = 0; i < items.size(); ++i)
        out += (i ? "|" : "") + toStd(items.at(i).toZString());
    return out;
}

// SetUp runs an empty project before each test body, so eval() has an evaluator to dereference.
// State set directly on it, such as a feature search, is still there in later runs of the same
// test.
class EvaluatorStateTest : public ::testing::Test
{
protected:
    void SetUp() override { harness.run(""); }
    VornEvaluator &eval() { return *harness.evaluator; }
    // Puts an empty frame above the bottom one, as a function call would have. Nothing here pops
    // it, so later runs in the same test also work with that frame on the stack.
    void pushFunctionFrame() { eval().frames.push(ProValueMap()); }

    EvalHarness harness;
};

TEST_F(EvaluatorStateTest, LookupThroughFrames)
{
    EXPECT_TRUE(eval().values(key("NOWHERE")).isEmpty());
    EXPECT_TRUE(eval().first(key("NOWHERE")).isEmpty());

    harness.run("X = bottom\n1 = one\n");
    // The empty name gets a real value in the bottom frame. Without it, the empty result further
    // down would show only that nothing was stored, not that the lookup refuses to go below the
    // top frame.
    eval().frames.bottom().insert(ProKey(ZString()), ProStringList(ProString("empty")));
    pushFunctionFrame();
    EXPECT_EQ(joinedValues(eval().values(key("X"))), "bottom");
    EXPECT_EQ(toStd(eval().first(key("X")).toZString()), "bottom");
    // Numbered names and the empty name are never seen through from below.
    EXPECT_TRUE(eval().values(key("1")).isEmpty());
    EXPECT_TRUE(eval().values(ProKey(ZString())).isEmpty());

    // A write through valuesRef copies up, leaving the bottom frame alone.
    eval().valuesRef(key("X")).append(ProString("more"));
    EXPECT_EQ(joinedValues(eval().values(key("X"))), "bottom|more");
    EXPECT_EQ(joinedValues(eval().frames.bottom().value(key("X"))), "bottom");
    // For a numbered name valuesRef makes a fresh empty entry in the top frame and does not copy
    // "one" up, so a function never inherits the numbered arguments of its caller.
    EXPECT_TRUE(eval().valuesRef(key("1")).isEmpty());
}

TEST_F(EvaluatorStateTest, UnsetMarkerHidesLowerFrames)
{
    harness.run("X = bottom\n");
    pushFunctionFrame();
    // The marker stands in the top frame as the entry for X, so a search from the top meets it
    // before "bottom" and must stop there with no value.
    eval().frames.top().insert(key("X"), vornEvaluatorStatics.unsetMarker);
    EXPECT_TRUE(eval().values(key("X")).isEmpty());
    ProValueMap::iterator it;
    // A marker counts as not found: the caller gets a null frame, not the frame that holds the
    // marker.
    EXPECT_EQ(eval().findValues(key("X"), &it), nullptr);

    // valuesRef has to turn the marker into an ordinary empty list before handing it out.
    // Otherwise a caller that appends would add to the marker, and X would be neither unset nor a
    // plain list.
    ProStringList &entry = eval().valuesRef(key("X"));
    EXPECT_TRUE(entry.isEmpty());
    EXPECT_FALSE(isUnsetMarker(entry));

    // A user value of the same text is an ordinary value.
    harness.run("Y = _FAKE_\n");
    EXPECT_EQ(joinedValues(eval().values(key("Y"))), "_FAKE_");
}

TEST_F(EvaluatorStateTest, FindValuesNamesTheFrame)
{
    harness.run("X = bottom\n1 = one\n");
    pushFunctionFrame();
    ProValueMap::iterator it;
    // findValues returns the map that owns the entry and sets the iterator to it. The assertion
    // ends the test on a mismatch, because the iterator read next means nothing after a failed
    // lookup.
    ProValueMap *frame = eval().findValues(key("X"), &it);
    ASSERT_EQ(frame, &eval().frames.bottom());
    EXPECT_EQ(joinedValues(it.value()), "bottom");
    EXPECT_EQ(eval().findValues(key("1"), &it), nullptr);
    EXPECT_EQ(eval().findValues(key("NONE"), &it), nullptr);
}

TEST_F(EvaluatorStateTest, ActiveConfig)
{
    // CONFIG holds the word "false" and lacks "true", yet the checks expect true to be active and
    // false not. Both words are therefore constants that the contents of CONFIG cannot change.
    harness.run("CONFIG = false debug_and_release\n");
    const ZString trueText = ZString::fromLatin1("true");
    const ZString falseText = ZString::fromLatin1("false");
    const ZString hostBuild = ZString::fromLatin1("host_build");
    const ZString pattern = ZString::fromLatin1("debug*");
    EXPECT_TRUE(eval().isActiveConfig(ZStringRef(&trueText)));
    EXPECT_FALSE(eval().isActiveConfig(ZStringRef(&falseText)));
    EXPECT_FALSE(eval().isActiveConfig(ZStringRef(&hostBuild)));
    // host_build follows the forHost flag: CONFIG stays the same between the two checks, and only
    // the flag turns the answer.
    eval().forHost = true;
    EXPECT_TRUE(eval().isActiveConfig(ZStringRef(&hostBuild)));
    // The second argument switches on wildcards. With it debug* matches debug_and_release; without
    // it the star is an ordinary character and no CONFIG word is equal to the pattern.
    EXPECT_TRUE(eval().isActiveConfig(ZStringRef(&pattern), true));
    EXPECT_FALSE(eval().isActiveConfig(ZStringRef(&pattern), false));

    // The spec name acts like a further CONFIG word, for an exact match as well as for a pattern.
    eval().specName = ZString::fromLatin1("linux-g++");
    const ZString specName = ZString::fromLatin1("linux-g++");
    const ZString specPattern = ZString::fromLatin1("linux-*");
    EXPECT_TRUE(eval().isActiveConfig(ZStringRef(&specName)));
    EXPECT_TRUE(eval().isActiveConfig(ZStringRef(&specPattern), true));
}

struct SplitCase
{
    const char *text;
    const char *words;
};

// Blanks split only outside quotes, and quotes and backslashes stay in the words. An escaped quote
// opens nothing, so x\"y z splits in two; a double quote within single quotes is plain text. In
// the fifth row the first backslash escapes the second, so the blank after them still splits. A
// backslash at the very end is kept.
const SplitCase splitCases[] = {
    { "a \"b c\" d", "a|\"b c\"|d" },
    { "  a\t\tb  ", "a|b" },
    { "x\\\"y z", "x\\\"y|z" },
    { "'a \"b' c", "'a \"b'|c" },
    { "\\\\ \\a", "\\\\|\\a" },
    { "end\\", "end\\" },
    { "", "" },
};

TEST_F(EvaluatorStateTest, SplitValueList)
{
    for (const SplitCase &c : splitCases) {
        const ZString text = ZString::fromLatin1(c.text);
        // The 7 is an arbitrary file id; the loop below checks that it is passed on to each word
        // and not just to the first.
        const ProStringList words = eval().splitValueList(ZStringRef(&text), 7);
        EXPECT_EQ(joinedValues(words), c.words) << c.text;
        for (const ProString &word : words)
            EXPECT_EQ(word.sourceFile(), 7);
    }
}

struct TemplateCase
{
    const char *templateOverride;
    const char *prefixOverride;
    const char *text;
    const char *result;
};

// The first word of TEMPLATE counts, and an empty value becomes app. A template override replaces
// the value; a prefix is put in front unless it is there already, so vcapp does not become
// vcvcapp. In the last row the default comes first and the prefix second: empty, app, vcapp.
const TemplateCase templateCases[] = {
    { "", "", "TEMPLATE = lib app", "lib" },
    { "", "", "TEMPLATE =", "app" },
    { "vcapp", "", "TEMPLATE = lib", "vcapp" },
    { "", "vc", "TEMPLATE = app", "vcapp" },
    { "", "vc", "TEMPLATE = vcapp", "vcapp" },
    { "", "vc", "TEMPLATE =", "vcapp" },
};

TEST(EvaluatorTemplateTest, SetTemplate)
{
    for (const TemplateCase &c : templateCases) {
        // The overrides are read from the globals during the run, so they are set before it, and a
        // new harness keeps one case from affecting the next.
        EvalHarness harness;
        harness.globals.templateOverride = ZString::fromLatin1(c.templateOverride);
        harness.globals.templatePrefixOverride = ZString::fromLatin1(c.prefixOverride);
        harness.run(c.text);
        EXPECT_EQ(harness.dump("TEMPLATE"), std::string("TEMPLATE=") + c.result) << c.text;
    }
}

struct FormatCase
{
    const char *value;
    bool forceQuote;
    const char *formatted;
};

// Without forceQuote, quotes go around a value only if it is empty or holds a space. Control
// characters and quote marks are escaped in place, which leaves no raw blank, so rows five and six
// stay unquoted.
const FormatCase formatCases[] = {
    { "plain", false, "plain" },
    { "plain", true, "\"plain\"" },
    { "", false, "\"\"" },
    { "a b", false, "\"a b\"" },
    { "t\tn\nr\r\x01\x1f", false, "t\\tn\\nr\\r\\x01\\x1f" },
    { "q\"s'b\\", false, "q\\\"s\\'b\\\\" },
};

TEST(EvaluatorFormatTest, FormatValue)
{
    for (const FormatCase &c : formatCases) {
        EXPECT_EQ(toStd(VornEvaluator::formatValue(ProString(c.value), c.forceQuote)), c.formatted)
            << c.value;
    }
    // The flag changes the separator from a space to a comma and a space. An empty item shows as a
    // pair of quotes, which keeps it apart from an empty list, printed as nothing.
    const ProStringList list { ProString("a"), ProString(""), ProString("b c") };
    EXPECT_EQ(toStd(VornEvaluator::formatValueList(list)), "a \"\" \"b c\"");
    EXPECT_EQ(toStd(VornEvaluator::formatValueList(list, true)), "a, \"\", \"b c\"");
    EXPECT_EQ(toStd(VornEvaluator::formatValueList(ProStringList())), "");

    // Spaces separate the values of one argument and commas the arguments. The empty second
    // argument leaves its place between two commas, so the argument count can still be read off.
    ProFunctionArgs args;
    args.append(ProStringList { ProString("x"), ProString("y") });
    args.append(ProStringList());
    args.append(ProStringList { ProString("z") });
    EXPECT_EQ(toStd(VornEvaluator::formatArgumentLists(args)), "x y, , z");
}

TEST_F(EvaluatorStateTest, MessagesCarryFileAndLine)
{
    harness.run("\n\nR = $$nosuch()\n");
    ASSERT_EQ(harness.handler.lines.size(), 1u);
    EXPECT_EQ(harness.handler.lines[0], "310@3 'nosuch' is not a recognized replace function.");
    EXPECT_EQ(harness.handler.files[0], "(test)");

    // Before any line marker there is no location; the stored line 0xffff is -1.
    harness.handler.lines.clear();
    harness.handler.files.clear();
    ProFile *file = new ProFile(0, ZString::fromLatin1("(command line)"));
    eval().currentLocation = VornEvaluator::Location(file, 0);
    eval().evalError(ZString::fromLatin1("no location"));
    eval().currentLocation.line = 0xffff;
    eval().message(VornHandler::EvalWarnFeature, ZString::fromLatin1("pseudo"));
    // The location holds a bare pointer to the file, so it is cleared before the test gives up its
    // reference and the file can go away.
    eval().currentLocation.clear();
    file->deref();
    EXPECT_EQ(harness.messages(), "310@0 no location\n210@-1 pseudo\n");
    EXPECT_EQ(harness.handler.files[0], "");
    EXPECT_EQ(harness.handler.files[1], "(command line)");
}

TEST_F(EvaluatorStateTest, AssignmentsWithSideEffects)
{
    // Only the first word is taken over: of "/ x" the separator becomes "/".
    harness.run("VORN_DIR_SEP = / x\n");
    EXPECT_EQ(toStd(eval().targetDirSeparator.toZString()), "/");

    // The pointer is kept for comparison only. Once an assignment has dropped the search, the
    // object must not be touched through it.
    VornFeatureSearch *search = new VornFeatureSearch;
    eval().setFeatureSearch(search);
    // A relative VORNSPEC leaves both the feature search and specDir as they were. VORN_PLATFORM
    // drops the search whatever its value looks like here.
    harness.run("VORNSPEC = relative/spec\n");
    EXPECT_EQ(eval().featureSearch, search);
    EXPECT_TRUE(eval().specDir.isEmpty());
    harness.run("VORN_PLATFORM = unix\n");
    EXPECT_EQ(eval().featureSearch, nullptr);

    // A new search is needed because the previous run dropped the old one; otherwise the null
    // pointer below would prove nothing about VORNSPEC.
    eval().setFeatureSearch(new VornFeatureSearch);
    // An absolute path takes effect: the first word becomes specDir, its last path component
    // becomes specName, and the second word is ignored.
    harness.run("VORNSPEC = /specs/linux-g++ other\n");
    EXPECT_EQ(eval().featureSearch, nullptr);
    EXPECT_EQ(toStd(eval().specDir), "/specs/linux-g++");
    EXPECT_EQ(toStd(eval().specName), "linux-g++");
}

TEST_F(EvaluatorStateTest, InitFromSharesThePreparedState)
{
    harness.run("X = base\ndefineReplace(f) { return(f) }\n");
    eval().specName = ZString::fromLatin1("spec");
    VornEvaluator copy(&harness.globals, &harness.parser, &harness.vfs, &harness.handler);
    copy.initFrom(&eval());
    EXPECT_TRUE(copy.valuesInitialised);
    EXPECT_EQ(toStd(copy.specName), "spec");
    EXPECT_EQ(joinedValues(copy.values(key("X"))), "base");
    EXPECT_TRUE(copy.userReplaceFunctions.contains(key("f")));
    // Writing through the copy must not reach the source: X stays "base" there, even though the
    // copy began with the same value.
    copy.valuesRef(key("X")).append(ProString("copy"));
    EXPECT_EQ(joinedValues(eval().values(key("X"))), "base");
}

TEST(EvaluatorDeathTest, InitFromNothingIsFatal)
{
    EvalHarness harness;
    harness.run("");
    // The statement runs in a child process, so the abort does not end the test program. The text
    // is a regular expression matched against the child's stderr.
    EXPECT_DEATH(harness.evaluator->initFrom(nullptr),
        "ASSERT failure in VornEvaluator::visitProFile: \"Project not prepared\"");
}

// The parser always writes a test name as one hashed literal, so the refusal of a
// name of two words is shown on a stream made by hand.
TEST_F(EvaluatorStateTest, TestNameOfTwoWords)
{
    ProFile *file = new ProFile(0, ZString::fromLatin1("(hand)"));
    const ushort units[] = { TokLine, 4, TokLiteral | TokNewStr, 1, 'a', TokLiteral | TokNewStr, 1,
        'b', TokTestCall, TokLiteral | TokNewStr, 1, 'x', TokFuncTerminator, TokTerminator };
    *file->itemsRef() = ZString(reinterpret_cast<const ZChar *>(units), int(sizeof units / 2));
    EXPECT_EQ(eval().visitProBlock(file, file->tokPtr()), VornEvaluator::ReturnFalse);
    file->deref();
    EXPECT_EQ(harness.messages(), "310@4 Test name must expand to exactly one word.\n");
}

TEST_F(EvaluatorStateTest, FlowControlCodesLeaveTheFile)
{
    EXPECT_EQ(harness.run("defineTest(f) { return(true) }\nf()\n"), VornEvaluator::ReturnTrue);
    EXPECT_EQ(harness.run("false\n"), VornEvaluator::ReturnFalse);
    // error() ends the run at once, so the assignment after it is never carried out and R stays
    // empty.
    EXPECT_EQ(harness.run("error(x)\nR = 1\n"), VornEvaluator::ReturnError);
    EXPECT_EQ(harness.dump("R"), "R=");
}

TEST(EvaluatorTraceTest, StatementAndExpressionTraces)
{
    EvalHarness harness;
    // The level has to be set, and the capture started, before the run, since the traces are
    // written to stderr while the project is evaluated.
    harness.globals.debugLevel = 1;
    testing::internal::CaptureStderr();
    // No CONFIG word a exists, so the condition is false. An else branch is traced although none
    // is written, and the block still ends with okey=true.
    harness.run("A = x\na: B = 1\n");
    const std::string statements = testing::internal::GetCapturedStderr();
    EXPECT_EQ(statements,
        "DEBUG 1: (test): entering block\n"
        "DEBUG 1: (test):1: A := x\n"
        "DEBUG 1: (test):2: condition \"a\" is false\n"
        "DEBUG 1: (test):2: taking 'else' branch\n"
        "DEBUG 1: (test):2: finished 'else' branch\n"
        "DEBUG 1: (test):2: leaving block, okey=true\n");

    // At level 2 only single lines are looked for, not the whole output. B was never set, so its
    // trace ends after the arrow and the blank.
    EvalHarness verbose;
    verbose.globals.debugLevel = 2;
    testing::internal::CaptureStderr();
    verbose.run("A = $$B\n");
    const std::string expressions = testing::internal::GetCapturedStderr();
    EXPECT_NE(expressions.find("DEBUG 2: hashed literal \"A\"\n"), std::string::npos)
        << expressions;
    EXPECT_NE(expressions.find("DEBUG 2: variable B => \n"), std::string::npos) << expressions;
    EXPECT_NE(expressions.find("DEBUG 2: assigning\n"), std::string::npos) << expressions;
}

// The lines a loop traces: its entry with the values, one line per pass (the
// number of the pass for an endless loop), then its end; next() ends one pass,
// break() the loop.
TEST(EvaluatorTraceTest, LoopTraces)
{
    EvalHarness harness;
    harness.globals.debugLevel = 1;
    testing::internal::CaptureStderr();
    // For x, a is appended, next() skips b, and break() at c means d is never reached. The range
    // 3..2 counts down. N then holds a, 3 and 2, and the endless loop adds an e per pass until
    // count reaches 7, which takes four passes.
    harness.run("L = a b c d\n"
                "for(x, L) {\n  equals(x, b): next()\n  equals(x, c): break()\n  N += $$x\n}\n"
                "for(y, 3..2): N += $$y\n"
                "for(ever) {\n  N += e\n  count(N, 7): break()\n}\n");
    std::string loopLines;
    std::istringstream trace(testing::internal::GetCapturedStderr());
    for (std::string line; std::getline(trace, line);) {
        if (line.find("loop") != std::string::npos)
            loopLines += line + "\n";
    }
    // The number in a trace is the last line evaluated, not the line of the for. The pass for b
    // shows 5, where the pass for a ended; c shows 3, where next() left the body; the end shows 4,
    // the line of break().
    EXPECT_EQ(loopLines,
        "DEBUG 1: (test):2: entering loop for x over a b c d\n"
        "DEBUG 1: (test):2: loop iteration \"a\"\n"
        "DEBUG 1: (test):5: loop iteration \"b\"\n"
        "DEBUG 1: (test):3: loop iteration \"c\"\n"
        "DEBUG 1: (test):4: done looping\n"
        "DEBUG 1: (test):7: entering loop for y over 3 2\n"
        "DEBUG 1: (test):7: loop iteration \"3\"\n"
        "DEBUG 1: (test):7: loop iteration \"2\"\n"
        "DEBUG 1: (test):7: done looping\n"
        "DEBUG 1: (test):8: entering infinite loop for \n"
        "DEBUG 1: (test):8: loop iteration 1\n"
        "DEBUG 1: (test):10: loop iteration 2\n"
        "DEBUG 1: (test):10: loop iteration 3\n"
        "DEBUG 1: (test):10: loop iteration 4\n"
        "DEBUG 1: (test):10: done looping\n");
    // Both loop variables are empty again afterwards: a loop puts back what its variable held
    // before, here nothing.
    EXPECT_EQ(harness.dump("N x y"), "N=a|3|2|e|e|e|e; x=; y=");
}

// --- Built-in tables and quoting ---

TEST(BuiltinTablesTest, NamesAndIdentifiers)
{
    EvalHarness harness;
    harness.run("");
    const VornEvaluatorStatics &s = vornEvaluatorStatics;
    // These sizes are fixed on purpose: adding or removing a built-in means changing them, and for
    // a replace function also the count of distinct identifiers at the end.
    EXPECT_EQ(s.replaceFunctionIds.size(), 47);
    EXPECT_EQ(s.testFunctionIds.size(), 35);
    EXPECT_EQ(s.deprecatedNames.size(), 21);
    EXPECT_EQ(s.replaceFunctionIds.value(key("member")), ReplaceMember);
    EXPECT_EQ(s.replaceFunctionIds.value(key("shadowed")), ReplaceShadowed);
    EXPECT_EQ(s.replaceFunctionIds.value(key("getenv")), ReplaceGetenv);
    // The two tables are separate name spaces, so system is in both, each with its own identifier.
    // Among the tests, several names may share one identifier, as equals and isEqual do.
    EXPECT_EQ(s.replaceFunctionIds.value(key("system")), ReplaceSystem);
    EXPECT_EQ(s.testFunctionIds.value(key("system")), TestSystem);
    EXPECT_EQ(s.testFunctionIds.value(key("equals")), TestEquals);
    EXPECT_EQ(s.testFunctionIds.value(key("isEqual")), TestEquals);
    EXPECT_EQ(s.testFunctionIds.value(key("CONFIG")), TestIfConfig);
    EXPECT_EQ(s.testFunctionIds.value(key("isActiveConfig")), TestIfConfig);
    EXPECT_EQ(s.testFunctionIds.value(key("reload_properties")), TestReloadProperties);
    // A lookup of an unknown name gives 0, so 0 must never be the identifier of a real function;
    // the loop below checks this for the replace table.
    EXPECT_EQ(s.testFunctionIds.value(key("nosuch")), 0);

    // Every replace name has a function of its own.
    std::set<int> replaceIds;
    // The set drops duplicates, so it reaches 47 entries only if no two of the 47 names share an
    // identifier.
    for (auto it = s.replaceFunctionIds.constBegin(); it != s.replaceFunctionIds.constEnd(); ++it) {
        EXPECT_NE(it.value(), 0);
        replaceIds.insert(it.value());
    }
    EXPECT_EQ(replaceIds.size(), 47u);
}

TEST(BuiltinDispatchTest, UnknownIdentifiers)
{
    EvalHarness harness;
    harness.run("");
    ProStringList result;
    // An unknown identifier is reported under the name passed in. The replace call still returns
    // ReturnTrue with an empty result, while the test call counts as false.
    EXPECT_EQ(harness.evaluator->evaluateBuiltinReplace(99, key("odd"), ProStringList(), result),
        VornEvaluator::ReturnTrue);
    EXPECT_TRUE(result.isEmpty());
    EXPECT_EQ(harness.evaluator->evaluateBuiltinTest(0, key("odd"), ProStringList()),
        VornEvaluator::ReturnFalse);
    EXPECT_EQ(harness.messages(),
        "310@0 Function 'odd' is not implemented.\n310@0 Function 'odd' is not implemented.\n");
}

struct QuoteCase
{
    const char *value;
    const char *quoted;
};

// Quotes, dollars, braces and backslashes get a backslash, but # becomes a reference to
// LITERAL_HASH. Adjacent control characters share one escape_expand call, as \r, \n and \x01 do,
// and a call still open at the end of the value must be closed. A space puts quotes around the
// whole result, calls included.
const QuoteCase quoteCases[] = {
    { "", "\"\"" },
    { "plain", "plain" },
    { "a b", "\"a b\"" },
    { "q\"s'$#\\x", "q\\\"s\\'\\$$${LITERAL_HASH}\\\\x" },
    // A closing backslash would continue the line: the value goes in quotes.
    { "q\\", "\"q\\\\\"" },
    { "{a}", "\\{a\\}" },
    { "a\tb", "a$$escape_expand(\\\\t)b" },
    { "\r\n\x01z", "$$escape_expand(\\\\r\\\\n\\\\x01)z" },
    { "end\x1f", "end$$escape_expand(\\\\x1f)" },
    { "x \n", "\"x $$escape_expand(\\\\n)\"" },
};

TEST(QuoteValueTest, QuotedForms)
{
    for (const QuoteCase &c : quoteCases)
        EXPECT_EQ(toStd(quoteValue(ProString(c.value))), c.quoted) << c.value;
}

// Quoted values read back as exactly the one value they were made from.
TEST(QuoteValueTest, ReadsBackAsTheValue)
{
    const char *const values[] = { "a b", "it's", "say \"hi\"", "$$HOME", "back\\slash", "" };
    for (const char *value : values) {
        EvalHarness harness;
        // size shows that the value was not split at its blank, and V that nothing was expanded,
        // as $$HOME would be if left unquoted. The empty value is the exception: assigning a
        // quoted empty string leaves V with no items, so only N = 0 is checked.
        harness.run("V = " + toStd(quoteValue(ProString(value))) + "\nN = $$size(V)\n");
        if (*value)
            EXPECT_EQ(harness.dump("V N"), std::string("V=") + value + "; N=1") << value;
        else
            EXPECT_EQ(harness.dump("N"), "N=0");
    }
}

} // namespace
