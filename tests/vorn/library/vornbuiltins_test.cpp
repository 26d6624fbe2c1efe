// The frame of the built-in functions: the two name tables with their ids and
// aliases, the trace of a call, unknown ids and the evaluation going on after a
// wrong call.
#include "vornbuiltins.h"

#include "diskevaltools.h"
#include "evaltesttools.h"
#include "vornevaluator_p.h"

#include <gtest/gtest.h>

#include <set>

#include <stdio.h>
#include <unistd.h>

namespace {

// Pairs a name with the id its lookup must return. Two names may share an id, which makes them
// aliases of one function.
struct NameId
{
    const char *name;
    // At least 1 in both tables, since 0 is the answer for a name that is not found.
    int id;
};

// The ids are spelled out as numbers, so a renumbering shows up here even where names and
// functions still fit together. They run from 1 to 47 without a gap, and the test of unknown ids
// relies on 48 being free.
const NameId replaceNames[] = {
    { "member", 1 },
    { "str_member", 2 },
    { "first", 3 },
    { "take_first", 4 },
    { "last", 5 },
    { "take_last", 6 },
    { "size", 7 },
    { "str_size", 8 },
    { "cat", 9 },
    { "fromfile", 10 },
    { "eval", 11 },
    { "list", 12 },
    { "sprintf", 13 },
    { "format_number", 14 },
    { "num_add", 15 },
    { "join", 16 },
    { "split", 17 },
    { "basename", 18 },
    { "dirname", 19 },
    { "section", 20 },
    { "find", 21 },
    { "system", 22 },
    { "unique", 23 },
    { "sorted", 24 },
    { "reverse", 25 },
    { "quote", 26 },
    { "escape_expand", 27 },
    { "upper", 28 },
    { "lower", 29 },
    { "title", 30 },
    { "files", 31 },
    { "prompt", 32 },
    { "re_escape", 33 },
    { "val_escape", 34 },
    { "replace", 35 },
    { "sort_depends", 36 },
    { "resolve_depends", 37 },
    { "enumerate_vars", 38 },
    { "shadowed", 39 },
    { "absolute_path", 40 },
    { "relative_path", 41 },
    { "clean_path", 42 },
    { "system_path", 43 },
    { "shell_path", 44 },
    { "system_quote", 45 },
    { "shell_quote", 46 },
    { "getenv", 47 },
};

// There are 35 names for 33 ids, because equals and isEqual share 4, and CONFIG and isActiveConfig
// share 12. A name may also occur in the other table with an id of its own: system is 13 here and
// 22 as a replace function.
const NameId testNames[] = {
    { "requires", 1 },
    { "greaterThan", 2 },
    { "lessThan", 3 },
    { "equals", 4 },
    { "isEqual", 4 },
    { "versionAtLeast", 5 },
    { "versionAtMost", 6 },
    { "exists", 7 },
    { "export", 8 },
    { "clear", 9 },
    { "unset", 10 },
    { "eval", 11 },
    { "CONFIG", 12 },
    { "isActiveConfig", 12 },
    { "system", 13 },
    { "defined", 14 },
    { "discard_from", 15 },
    { "contains", 16 },
    { "infile", 17 },
    { "count", 18 },
    { "isEmpty", 19 },
    { "parseJson", 20 },
    { "include", 21 },
    { "load", 22 },
    { "debug", 23 },
    { "log", 24 },
    { "message", 25 },
    { "warning", 26 },
    { "error", 27 },
    { "if", 28 },
    { "mkpath", 29 },
    { "write_file", 30 },
    { "touch", 31 },
    { "cache", 32 },
    { "reload_properties", 33 },
};

TEST(VornBuiltins, NameTables)
{
    EvalHarness harness;
    harness.run(""); // the first evaluator fills the tables
    // The loops below look up only the names listed above, so a name added to the evaluator alone
    // would slip past them; the two sizes catch it.
    EXPECT_EQ(vornEvaluatorStatics.replaceFunctionIds.size(), 47);
    EXPECT_EQ(vornEvaluatorStatics.testFunctionIds.size(), 35);
    for (const NameId &entry : replaceNames)
        EXPECT_EQ(builtinReplaceFunctionId(ProKey(entry.name)), entry.id) << entry.name;
    for (const NameId &entry : testNames)
        EXPECT_EQ(builtinTestFunctionId(ProKey(entry.name)), entry.id) << entry.name;
    // Names are matched exactly, and the two tables are apart.
    EXPECT_EQ(builtinReplaceFunctionId(ProKey("Member")), 0);
    // A name of the other table counts as not found: requires has id 1 as a test function and
    // gives 0 here.
    EXPECT_EQ(builtinReplaceFunctionId(ProKey("requires")), 0);
    EXPECT_EQ(builtinTestFunctionId(ProKey("first")), 0);
    // The test function is called CONFIG, and the lower-case spelling does not reach it.
    EXPECT_EQ(builtinTestFunctionId(ProKey("config")), 0);
}

TEST(VornBuiltins, UnknownIdsAreReportedByName)
{
    EvalHarness harness;
    harness.run("");
    VornEvaluator &evaluator = *harness.evaluator;
    // 0 is what a failed lookup returns, 48 lies one past the last replace id, and -1 lies below
    // the range.
    for (int id : { 0, 48, -1 }) {
        ProStringList values;
        // An unknown replace function still returns ReturnTrue and leaves the list empty, so the
        // statement around it can go on; an unknown test function is a false condition instead.
        EXPECT_EQ(evaluator.evaluateBuiltinReplace(id, ProKey("strange"), ProStringList(), values),
            VornEvaluator::ReturnTrue);
        EXPECT_TRUE(values.isEmpty());
    }
    // The test ids end at 33, so 34 is the first free one.
    for (int id : { 0, 34 }) {
        EXPECT_EQ(evaluator.evaluateBuiltinTest(id, ProKey("odd"), ProStringList()),
            VornEvaluator::ReturnFalse);
    }
    // The name in the message is the key handed in with the call, since an unknown id has none of
    // its own.
    EXPECT_EQ(harness.messages(),
        "310@0 Function 'strange' is not implemented.\n"
        "310@0 Function 'strange' is not implemented.\n"
        "310@0 Function 'strange' is not implemented.\n"
        "310@0 Function 'odd' is not implemented.\n"
        "310@0 Function 'odd' is not implemented.\n");
}

TEST(VornBuiltins, WrongCallYieldsNothingAndEvaluationGoesOn)
{
    EvalHarness harness;
    EXPECT_EQ(harness.run("X = before $$size(a, b) after\n"
                          "Y = done\n"),
        VornEvaluator::ReturnTrue);
    // X has two values and not three: the failed call contributes nothing, not even an empty value
    // between its neighbours.
    EXPECT_EQ(harness.dump("X Y"), "X=before|after; Y=done");
    EXPECT_EQ(harness.messages(), "310@1 size(var) requires one argument.\n");
}

// Every replace function with a usage message, called with a count it does not
// accept: the message as an evaluator error, no values in place of the call,
// and the file goes on.
struct WrongCall
{
    // The call as project text. For a replace function the leading $$ is left out here and added
    // by the test.
    const char *call;
    // The bare message text; the tests put the type and line in front, as in "310@1 ".
    const char *usage;
};

// Empty parentheses in project text still pass one empty argument, so a function that accepts one
// argument is called here with too many. num_add() can be listed with nothing in it because it
// answers an empty argument with its usage message. Where both too few and too many are possible,
// as for fromfile and section, there may be a row for each.
const WrongCall wrongReplaceCalls[] = {
    { "member(a, 1, 2, 3)", "member(var, start, end) requires one to three arguments." },
    { "str_member(a, 1, 2, 3)", "str_member(str, start, end) requires one to three arguments." },
    { "first(a, b)", "first(var) requires one argument." },
    { "last(a, b)", "last(var) requires one argument." },
    { "take_first(a, b)", "take_first(var) requires one argument." },
    { "take_last(a, b)", "take_last(var) requires one argument." },
    { "basename(a, b)", "basename(var) requires one argument." },
    { "dirname(a, b)", "dirname(var) requires one argument." },
    { "size(a, b)", "size(var) requires one argument." },
    { "str_size(a, b)", "str_size(str) requires one argument." },
    { "cat(a, b, c)", "cat(file, singleline=true) requires one or two arguments." },
    { "fromfile(a)", "fromfile(file, variable) requires two arguments." },
    { "fromfile(a, b, c)", "fromfile(file, variable) requires two arguments." },
    { "eval(a, b)", "eval(variable) requires one argument." },
    { "format_number(1, a, b)",
        "format_number(number[, options...]) requires one or two arguments." },
    { "num_add()", "num_add(num, ...) requires at least one argument." },
    { "join(a, b, c, d, e)", "join(var, glue, before, after) requires one to four arguments." },
    { "split(a, b, c)", "split(var, sep) requires one or two arguments." },
    { "section(a, b)", "section(var, sep, begin, end) requires three or four arguments." },
    { "section(a, b, 1, 2, 3)", "section(var, sep, begin, end) requires three or four arguments." },
    { "find(a)", "find(var, str) requires two arguments." },
    { "system(a, b, c, d)", "system(command, [mode], [stsvar]) requires one to three arguments." },
    { "unique(a, b)", "unique(var) requires one argument." },
    { "sorted(a, b)", "sorted(var) requires one argument." },
    { "reverse(a, b)", "reverse(var) requires one argument." },
    { "files(a, b, c)", "files(pattern, recursive=false) requires one or two arguments." },
    { "prompt(a, b, c)", "prompt(question, [decorate=true]) requires one or two arguments." },
    { "val_escape(a, b)", "val_escape(var) requires one argument." },
    { "replace(a, b)", "replace(var, before, after) requires three arguments." },
    { "sort_depends(a, b, c, d, e)",
        "sort_depends(var, [prefix, [suffixes, [prio-suffix]]]) requires one to four arguments." },
    { "resolve_depends(a, b, c, d, e)",
        "resolve_depends(var, [prefix, [suffixes, [prio-suffix]]]) requires one to four "
        "arguments." },
    { "shadowed(a, b)", "shadowed(path) requires one argument." },
    { "absolute_path(a, b, c)", "absolute_path(path[, base]) requires one or two arguments." },
    { "relative_path(a, b, c)", "relative_path(path[, base]) requires one or two arguments." },
    { "clean_path(a, b)", "clean_path(path) requires one argument." },
    { "system_path(a, b)", "system_path(path) requires one argument." },
    { "shell_path(a, b)", "shell_path(path) requires one argument." },
    { "system_quote(a, b)", "system_quote(arg) requires one argument." },
    { "shell_quote(a, b)", "shell_quote(arg) requires one argument." },
    { "getenv(a, b)", "getenv(arg) requires one argument." },
};

TEST(VornBuiltins, WrongReplaceCalls)
{
    for (const WrongCall &c : wrongReplaceCalls) {
        // A new harness for each row, so the log compared below holds the messages of this call
        // alone.
        EvalHarness harness;
        // For first(a, b) the first line becomes "X = before $$first(a, b) after". The words
        // around the call show that it leaves no value, and Y shows that the next line is still
        // reached.
        const std::string text = std::string("X = before $$") + c.call + " after\nY = next\n";
        EXPECT_EQ(harness.run(text), VornEvaluator::ReturnTrue) << c.call;
        EXPECT_EQ(harness.dump("X Y"), "X=before|after; Y=next") << c.call;
        EXPECT_EQ(harness.messages(), std::string("310@1 ") + c.usage + "\n") << c.call;
    }
}

// Every test function with a usage message, called with a count it does not
// accept: the message as an evaluator error, a false condition, and the file
// goes on.
const WrongCall wrongTestCalls[] = {
    { "greaterThan(a)", "greaterThan(variable, value) requires two arguments." },
    { "lessThan(a, 1, 2)", "lessThan(variable, value) requires two arguments." },
    { "equals(a)", "equals(variable, value) requires two arguments." },
    // The message names the function as it was called.
    { "isEqual(a)", "isEqual(variable, value) requires two arguments." },
    { "versionAtLeast(a)", "versionAtLeast(variable, versionNumber) requires two arguments." },
    { "versionAtMost(a, 1, 2)", "versionAtMost(variable, versionNumber) requires two arguments." },
    { "exists(a, b)", "exists(file) requires one argument." },
    { "defined(a, b, c)",
        "defined(function, [\"test\"|\"replace\"|\"var\"]) requires one or two arguments." },
    { "contains(a)", "contains(var, val) requires two or three arguments." },
    { "infile(a)", "infile(file, var, [values]) requires two or three arguments." },
    { "count(a)", "count(var, count, op=\"equals\") requires two or three arguments." },
    { "isEmpty(a, b)", "isEmpty(var) requires one argument." },
    { "CONFIG(a, b, c)", "CONFIG(config) requires one or two arguments." },
    { "isActiveConfig(a, b, c)", "CONFIG(config) requires one or two arguments." },
    { "if(a, b)", "if(condition) requires one argument." },
    { "export(a, b)", "export(variable) requires one argument." },
    { "clear(a, b)", "clear(variable) requires one argument." },
    { "unset(a, b)", "unset(variable) requires one argument." },
    { "system(a, b)", "system(exec) requires one argument." },
    { "discard_from()", "discard_from(file) requires one argument." },
    { "include(a, b, c, d)",
        "include(file, [into, [silent]]) requires one, two or three arguments." },
    { "load(a, b, c)", "load(feature) requires one or two arguments." },
    { "debug(1)", "debug(level, message) requires two arguments." },
    { "log(a, b)", "log(message) requires one argument." },
    { "message(a, b)", "message(message) requires one argument." },
    { "warning(a, b)", "warning(message) requires one argument." },
    // A wrong call of error() is false like any other, not the end of the file.
    { "error(a, b)", "error(message) requires one argument." },
    { "mkpath(a, b)", "mkpath(file) requires one argument." },
    { "write_file(a, b, c, d)",
        "write_file(name, [content var, [append] [exe]]) requires one to three arguments." },
    { "touch(a)", "touch(file, reffile) requires two arguments." },
    { "parseJson(a)", "parseJson(variable, into) requires two arguments." },
    { "cache(a, b, c, d)",
        "cache(var, [set|add|sub] [transient] [super|stash], [srcvar]) requires one to three "
        "arguments." },
};

// The expected usage is stored with each row and not built from the called name, because the two
// can differ: isActiveConfig reports itself as CONFIG, while isEqual keeps its own name.
TEST(VornBuiltins, WrongTestCalls)
{
    for (const WrongCall &c : wrongTestCalls) {
        EvalHarness harness;
        // A wrong call is false, so the negated one takes its branch.
        const std::string text
            = std::string(c.call) + ": X = taken\n!" + c.call + ": N = negated\nY = next\n";
        // The file as a whole succeeds even though its condition is false; ReturnFalse belongs to
        // the single test call.
        EXPECT_EQ(harness.run(text), VornEvaluator::ReturnTrue) << c.call;
        // X stays empty and N is set, which proves the call false from both sides. An evaluation
        // that stopped at the error would leave all three empty.
        EXPECT_EQ(harness.dump("X N Y"), "X=; N=negated; Y=next") << c.call;
        EXPECT_EQ(harness.messages(), std::string("310@1 ") + c.usage + "\n310@2 " + c.usage + "\n")
            << c.call;
    }
}

// Without any argument (as only a caller outside the language can call them)
// the functions with a usage message report it; the others run on no values.
TEST(VornBuiltins, ReplaceCallsWithoutArguments)
{
    // These functions accept an empty argument list and must stay silent. A replace function added
    // to replaceNames is expected to report its usage unless it is entered here too.
    std::set<std::string> withoutUsage = { "list", "quote", "escape_expand", "upper", "lower",
        "title", "re_escape", "enumerate_vars" };
    for (const NameId &entry : replaceNames) {
        EvalHarness harness;
        // Gives enumerate_vars a variable that it is certain to find.
        harness.run("SOME = 1\n");
        ProStringList values;
        EXPECT_EQ(harness.evaluator->evaluateBuiltinReplace(
                      entry.id, ProKey(entry.name), ProStringList(), values),
            VornEvaluator::ReturnTrue)
            << entry.name;
        const std::string messages = harness.messages();
        if (!withoutUsage.count(entry.name)) {
            EXPECT_TRUE(values.isEmpty()) << entry.name;
            // Only the word common to the usage messages is searched for; their full texts are
            // compared in the tests of wrong calls.
            EXPECT_NE(messages.find(" requires "), std::string::npos) << entry.name << messages;
            continue;
        }
        EXPECT_EQ(messages, "") << entry.name;
        const std::string name = entry.name;
        if (name == "list") {
            // list() always returns one value, the name of a variable that holds its arguments,
            // and here that variable is empty. The count has to be asserted before the value is
            // read.
            ASSERT_EQ(values.size(), 1);
            EXPECT_TRUE(harness.evaluator->values(ProKey(values.at(0))).isEmpty());
        } else if (name == "enumerate_vars") {
            // Looks for one name and does not compare the list, which may hold other variables
            // besides SOME.
            EXPECT_TRUE(values.contains(ZString(ZLatin1String("SOME")))) << entry.name;
        } else {
            EXPECT_TRUE(values.isEmpty()) << entry.name;
        }
    }
}

// Prints the handler's messages on standard error, so that their order with the
// evaluator's traces shows.
class PrintingHandler : public RecordingEvalHandler
{
public:
    void message(int type, const ZString &msg, const ZString &fileName, int lineNo) override
    {
        // The type is printed in hex with three digits, so the evaluator error 0x310 appears as
        // "message 310:", the form the test below searches for.
        fprintf(stderr, "message %03x: %s\n", type, msg.toLatin1().constData());
        // Passing the message on keeps the recording of the base class working.
        RecordingEvalHandler::message(type, msg, fileName, lineNo);
    }
};

TEST(VornBuiltins, TraceComesBeforeTheUsageMessage)
{
    // The parts are put together by hand because the evaluator needs the printing handler and a
    // trace level before it runs.
    VornGlobals globals;
    PrintingHandler handler;
    MemoryVfs vfs;
    VornParser parser(nullptr, &vfs, &handler);
    VornEvaluator evaluator(&globals, &parser, &vfs, &handler);
    // Turns on the "calling built-in" lines, without which the searches for the two traces would
    // fail.
    evaluator.traceLevel = 1;
    const ZString text = ZString::fromLatin1("X = $$size(a, b)\nunset(one, two)\n");
    ProFile *file = parser.parsedProBlock(ZStringRef(&text), 0, ZString::fromLatin1("t.pro"), 1);
    // Checked before standard error is redirected: a failed assertion returns at once and would
    // otherwise leave descriptor 2 pointing at the temporary file.
    ASSERT_TRUE(file->isOk());

    // Writes out anything still buffered, so that it goes to the real standard error and not into
    // the capture.
    fflush(stderr);
    FILE *capture = tmpfile();
    // Keeps a second descriptor for the real standard error; without it the redirection could not
    // be undone.
    const int saved = dup(2);
    // Redirecting the descriptor itself, and not just one stream, brings the handler's lines and
    // the evaluator's traces into one file in the order in which they were written.
    dup2(fileno(capture), 2);
    evaluator.visitProBlock(file, file->tokPtr());
    // Has to come before descriptor 2 is restored, or buffered lines would miss the capture.
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    // Gives back the reference to the parsed file, after the visit that reads its tokens.
    file->deref();
    std::string err;
    // The duplicated descriptor shares its position with the capture stream, so after the writing
    // it stands at the end and reading has to start over.
    rewind(capture);
    char buffer[512];
    size_t got;
    // The buffer is not closed by a NUL, so the number of bytes read decides how much is appended.
    while ((got = fread(buffer, 1, sizeof buffer, capture)) > 0)
        err.append(buffer, got);
    // Closing the stream also deletes the temporary file.
    fclose(capture);

    const size_t replaceTrace = err.find("calling built-in $$size(a, b)");
    const size_t replaceUsage = err.find("message 310: size(var) requires one argument.");
    const size_t testTrace = err.find("calling built-in unset(one, two)");
    const size_t testUsage = err.find("message 310: unset(variable) requires one argument.");
    // find() returns npos for a missing text, and npos is the largest size_t, so it would pass as
    // the right side of a less-than. The asserts rule this out for the traces, a missing first
    // usage fails against the second trace, and the last usage needs the check of its own at the
    // end.
    ASSERT_NE(replaceTrace, std::string::npos) << err;
    ASSERT_NE(testTrace, std::string::npos) << err;
    EXPECT_LT(replaceTrace, replaceUsage) << err;
    EXPECT_LT(replaceUsage, testTrace) << err;
    EXPECT_LT(testTrace, testUsage) << err;
    EXPECT_NE(testUsage, std::string::npos) << err;
}

} // namespace

// Restricted evaluation: every built-in that runs a command, writes or touches a
// file or prompts is refused where it is called, with a warning of its own kind
// at the file and line, also in a file included into a variable (a nested
// evaluator); everything else evaluates as usual. Without the switch the same
// calls do run.
TEST(VornBuiltins, RestrictedEvaluationRefusesCommandsWritesAndPrompts)
{
    TempTree tree;
    DiskRun run(tree);
    tree.write("m/meta.pri",
        "system(touch ran-test): A = ran\n"
        "B = $$system(touch ran-replace; echo out)\n"
        "write_file(written.txt, B): C = written\n"
        "touch(stamped.txt, meta.pri): D = touched\n"
        "mkpath(newdir): E = made\n"
        "cache(VORN_SOMETHING, set, B)\n"
        "P = $$prompt(Question?)\n"
        "include(inc.pri, INC)\n"
        "U = $$upper(pure) $$size(B)\n"
        "exists(meta.pri): U += exists\n");
    // Included into INC, so its variables are read as INC.V and INC.W. W comes after both refused
    // calls and shows that the nested evaluation continues past them.
    tree.write("m/inc.pri", "system(touch ran-nested)\nV = $$system(echo nested)\nW = set\n");
    // Found beside the file, this would be evaluated unrestricted if the nested
    // evaluator loaded the spec and cache files.
    tree.write("m/.vorn.cache", "system(touch ran-cache)\n");
    tree.write("m/stamped.txt", "");
    // Sets the file's time back to the value checked below, so that a touch() which did run would
    // be visible.
    tree.age("m/stamped.txt");

    VornEvaluator *evaluator = run.newEvaluator();
    // The switch belongs to the evaluator object and is set before the file is evaluated; that the
    // nested evaluator takes it over is shown by the refusals from inc.pri.
    evaluator->restrictedEvaluation = true;
    evaluator->outputDirectory = fromStd(tree.path("m"));
    // A refusal does not fail the file, so the evaluation still returns ReturnTrue.
    EXPECT_EQ(evaluator->evaluateFile(
                  fromStd(tree.path("m/meta.pri")), EvalProjectFile, VornEvaluator::LoadProOnly),
        VornEvaluator::ReturnTrue);
    // Six variables joined by five semicolons, all without a value: the refused tests are false,
    // so their assignments are skipped, and the refused $$ calls yield nothing.
    EXPECT_EQ(valuesOf(evaluator, "A") + ";" + valuesOf(evaluator, "B") + ";"
            + valuesOf(evaluator, "C") + ";" + valuesOf(evaluator, "D") + ";"
            + valuesOf(evaluator, "E") + ";" + valuesOf(evaluator, "P"),
        ";;;;;");
    // $$size(B) is 0 because the refused $$system() left B empty; the other two values come from
    // upper() and exists().
    EXPECT_EQ(valuesOf(evaluator, "U"), "PURE|0|exists");
    EXPECT_EQ(valuesOf(evaluator, "INC.V") + ";" + valuesOf(evaluator, "INC.W"), ";set");

    const std::string refusal
        = " refused: running commands, writing files and prompting are switched off for "
          "this file.\n";
    EXPECT_EQ(run.handler.summary(),
        "212@1 system()" + refusal + "212@2 $$system()" + refusal + "212@3 write_file()" + refusal
            + "212@4 touch()" + refusal + "212@5 mkpath()" + refusal + "212@6 cache()" + refusal
            + "212@7 $$prompt()" + refusal + "212@1 system()" + refusal + "212@2 $$system()"
            + refusal);
    const std::string meta = tree.path("m/meta.pri");
    const std::string inc = tree.path("m/inc.pri");
    // The summary gives lines but not files, so this list, in the same order, shows which file
    // each warning was reported for.
    const std::vector<std::string> files = { meta, meta, meta, meta, meta, meta, meta, inc, inc };
    EXPECT_EQ(run.handler.files, files);
    for (const char *made : { "m/ran-test", "m/ran-replace", "m/written.txt", "m/newdir",
             "m/ran-nested", "m/ran-cache" })
        EXPECT_FALSE(tree.exists(made)) << made;
    // The file existed beforehand, so its presence proves nothing; the unchanged time shows that
    // touch() did not act.
    EXPECT_EQ(tree.info("m/stamped.txt").st_mtime, 1000000000);
    // A different text would mean that the cache file had been written.
    EXPECT_EQ(tree.read("m/.vorn.cache"), "system(touch ran-cache)\n");

    // The switch is what stops them: unrestricted, the same calls run.
    run.handler.lines.clear();
    tree.write("m/plain.pri", "system(touch ran-test): A = ran\nB = $$system(echo out)\n");
    // It reports to the same handler, which is why the recorded lines were cleared first, and its
    // restrictedEvaluation is left as it was created.
    VornEvaluator *plain = run.newEvaluator();
    EXPECT_EQ(plain->evaluateFile(
                  fromStd(tree.path("m/plain.pri")), EvalProjectFile, VornEvaluator::LoadProOnly),
        VornEvaluator::ReturnTrue);
    // $$system() returns the command's output as a value without the newline that echo adds.
    EXPECT_EQ(valuesOf(plain, "A") + ";" + valuesOf(plain, "B"), "ran;out");
    EXPECT_EQ(run.handler.summary(), "");
    // The same name was checked as absent after the restricted run, so the file can only come from
    // this one.
    EXPECT_TRUE(tree.exists("m/ran-test"));
}
