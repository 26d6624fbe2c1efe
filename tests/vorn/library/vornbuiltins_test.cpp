// The frame of the built-in functions: the two name tables with their ids and
// aliases, the trace of a call, unknown ids and the evaluation going on after a
// wrong call.
#include "vornbuiltins.h"

#include "evaltesttools.h"
#include "vornevaluator_p.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <unistd.h>

namespace {

struct NameId
{
    const char *name;
    int id;
};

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
    EXPECT_EQ(vornEvaluatorStatics.replaceFunctionIds.size(), 47);
    EXPECT_EQ(vornEvaluatorStatics.testFunctionIds.size(), 35);
    for (const NameId &entry : replaceNames)
        EXPECT_EQ(builtinReplaceFunctionId(ProKey(entry.name)), entry.id) << entry.name;
    for (const NameId &entry : testNames)
        EXPECT_EQ(builtinTestFunctionId(ProKey(entry.name)), entry.id) << entry.name;
    // Names are matched exactly, and the two tables are apart.
    EXPECT_EQ(builtinReplaceFunctionId(ProKey("Member")), 0);
    EXPECT_EQ(builtinReplaceFunctionId(ProKey("requires")), 0);
    EXPECT_EQ(builtinTestFunctionId(ProKey("first")), 0);
    EXPECT_EQ(builtinTestFunctionId(ProKey("config")), 0);
}

TEST(VornBuiltins, UnknownIdsAreReportedByName)
{
    EvalHarness harness;
    harness.run("");
    VornEvaluator &evaluator = *harness.evaluator;
    for (int id : { 0, 48, -1 }) {
        ProStringList values;
        EXPECT_EQ(evaluator.evaluateBuiltinReplace(id, ProKey("strange"), ProStringList(), values),
            VornEvaluator::ReturnTrue);
        EXPECT_TRUE(values.isEmpty());
    }
    for (int id : { 0, 34 }) {
        EXPECT_EQ(evaluator.evaluateBuiltinTest(id, ProKey("odd"), ProStringList()),
            VornEvaluator::ReturnFalse);
    }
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
    EXPECT_EQ(harness.dump("X Y"), "X=before|after; Y=done");
    EXPECT_EQ(harness.messages(), "310@1 size(var) requires one argument.\n");
}

// Prints the handler's messages on standard error, so that their order with the
// evaluator's traces shows.
class PrintingHandler : public RecordingEvalHandler
{
public:
    void message(int type, const ZString &msg, const ZString &fileName, int lineNo) override
    {
        fprintf(stderr, "message %03x: %s\n", type, msg.toLatin1().constData());
        RecordingEvalHandler::message(type, msg, fileName, lineNo);
    }
};

TEST(VornBuiltins, TraceComesBeforeTheUsageMessage)
{
    VornGlobals globals;
    PrintingHandler handler;
    MemoryVfs vfs;
    VornParser parser(nullptr, &vfs, &handler);
    VornEvaluator evaluator(&globals, &parser, &vfs, &handler);
    evaluator.traceLevel = 1;
    const ZString text = ZString::fromLatin1("X = $$size(a, b)\nunset(one, two)\n");
    ProFile *file = parser.parsedProBlock(ZStringRef(&text), 0, ZString::fromLatin1("t.pro"), 1);
    ASSERT_TRUE(file->isOk());

    fflush(stderr);
    FILE *capture = tmpfile();
    const int saved = dup(2);
    dup2(fileno(capture), 2);
    evaluator.visitProBlock(file, file->tokPtr());
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    file->deref();
    std::string err;
    rewind(capture);
    char buffer[512];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, capture)) > 0)
        err.append(buffer, got);
    fclose(capture);

    const size_t replaceTrace = err.find("calling built-in $$size(a, b)");
    const size_t replaceUsage = err.find("message 310: size(var) requires one argument.");
    const size_t testTrace = err.find("calling built-in unset(one, two)");
    const size_t testUsage = err.find("message 310: unset(variable) requires one argument.");
    ASSERT_NE(replaceTrace, std::string::npos) << err;
    ASSERT_NE(testTrace, std::string::npos) << err;
    EXPECT_LT(replaceTrace, replaceUsage) << err;
    EXPECT_LT(replaceUsage, testTrace) << err;
    EXPECT_LT(testTrace, testUsage) << err;
    EXPECT_NE(testUsage, std::string::npos) << err;
}

} // namespace
