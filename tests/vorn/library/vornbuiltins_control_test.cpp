// The variable, control and message test functions: export, clear and unset
// across the frames of user functions, discard_from, eval, include and load with
// their options, system, the message family and reload_properties.
#include "diskevaltools.h"
#include "vornevaluator_p.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

namespace {

// One row of a table that runs a project text and compares the variables and messages it leaves
// behind. The strings are compared whole, so order, separators and the newline after each message
// count.
struct ControlCase
{
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits and underscores.
    const char *name;
    const char *text;
    const char *vars;
    // Follows the order of vars, with values joined by "|" and variables by "; ". A variable that
    // is undefined and one that has no values both print as "L=", so a test that must tell them
    // apart asks the frame itself.
    const char *dump;
    const char *messages;
};

// The rows on clear and unset differ on the second call. clear(G) leaves G defined but empty, so a
// second clear still succeeds and x$${G}y becomes "xy". unset(G) hides G, so a second unset is
// false and R stays "first". In both rows the global G is back once f returns. In the eval row,
// return() ends only the evaluated text, so f goes on and exports IN, and error(x) reports its
// message yet the call counts as true.
const ControlCase frameCases[] = {
    { "export_moves_a_local_value_out",
        "defineTest(f) {\n  V = x\n  export(V)\n  IN = $$V\n  export(IN)\n  return(true)\n}\n"
        "f(): R = ok\n",
        "V IN R", "V=x; IN=x; R=ok", "" },
    // g's export also removes f's own V, so f sees the exported value from then on.
    { "export_removes_the_copies_in_between",
        "V = outer\n"
        "defineTest(g) {\n  V = inner\n  export(V)\n  return(true)\n}\n"
        "defineTest(f) {\n  V = mid\n  g()\n  SEEN = $$V\n  export(SEEN)\n  return(true)\n}\n"
        "f()\n",
        "V SEEN", "V=inner; SEEN=inner", "" },
    { "export_of_a_global_changes_nothing",
        "G = g\ndefineTest(f) {\n  export(G): return(true)\n  return(false)\n}\n"
        "f(): R = yes\nexport(G): R += top\n",
        "G R", "G=g; R=yes|top", "" },
    { "clear_in_a_function_hides_until_return",
        "G = a b\ndefineTest(f) {\n  clear(G)\n  clear(G): IN = x$${G}y\n  export(IN)\n"
        "  return(true)\n}\nf()\nclear(NONE): R = cleared\n",
        "G IN R", "G=a|b; IN=xy; R=", "" },
    { "unset_in_a_function_hides_once",
        "G = g\ndefineTest(f) {\n  unset(G): R += first\n  unset(G): R += second\n"
        "  IN = x$${G}y\n  export(R)\n  export(IN)\n  return(true)\n}\nf()\n",
        "G R IN", "G=g; R=first; IN=xy", "" },
    { "unset_of_a_local_then_of_nothing",
        "defineTest(f) {\n  L = l\n  unset(L): R += local\n  unset(L): R += again\n"
        "  unset(NEVER): R += never\n  export(R)\n  return(true)\n}\nf()\n",
        "R L", "R=local; L=", "" },
    { "usage_messages_name_the_call",
        "export(a, b): R += 1\nclear(a, b): R += 2\nunset(): R += 3\nunset(a, b): R += 4\n", "R",
        "R=",
        "310@1 export(variable) requires one argument.\n"
        "310@2 clear(variable) requires one argument.\n"
        "310@4 unset(variable) requires one argument.\n" },
    { "eval_runs_in_the_current_scope",
        "eval(V = 1): R += set\neval(W = a, b): R += joined\neval(error(x)): R += error\n"
        "defineTest(f) {\n  eval(return()): IN = after\n  export(IN)\n  return(true)\n}\n"
        "f(): R += f\n",
        "V W R IN", "V=1; W=a|b; R=set|joined|error|f; IN=after", "file300 Project ERROR: x\n" },
};

class ControlFrames : public ::testing::TestWithParam<ControlCase>
{ };

TEST_P(ControlFrames, DumpsVariablesAndMessages)
{
    const ControlCase &c = GetParam();
    EvalHarness harness;
    // Rows with wrong argument counts must end with ReturnTrue as well: a refused call is a false
    // condition, not an error that stops the evaluation.
    EXPECT_EQ(harness.run(c.text), VornEvaluator::ReturnTrue);
    EXPECT_EQ(harness.dump(c.vars), c.dump);
    EXPECT_EQ(harness.messages(), c.messages);
}

INSTANTIATE_TEST_SUITE_P(Cases, ControlFrames, ::testing::ValuesIn(frameCases),
    [](const ::testing::TestParamInfo<ControlCase> &info) { return std::string(info.param.name); });

TEST(ControlBuiltins, UnsetMarkerIsRecognisedByIdentity)
{
    // A value that merely reads "_FAKE_" is an ordinary value.
    EvalHarness harness;
    // This run only assigns V and F and defines the two functions. Later runs on the same harness
    // can call them because the evaluator keeps its state between runs.
    harness.run("V = _FAKE_\ndefineTest(f) {\n  unset(V)\n  export(V)\n  return(true)\n}\n"
                "F = _FAKE_\ndefineTest(g) {\n  export(F)\n  return(true)\n}\n");
    ProValueMap local;
    local.insert(ProKey("F"), ProStringList(ProString("_FAKE_")));
    // The frame pushed by hand stands between the outermost frame and the one g() gets, so
    // export(F) in g finds its value there. If the marker were known by its text, this F would
    // count as unset and come out without values.
    harness.evaluator->frames.push(local);
    harness.run("g()\n");
    // g's own frame went when it returned; this removes the one pushed above, so that f() below is
    // called with just the outermost frame under it.
    harness.evaluator->frames.pop();
    EXPECT_EQ(harness.dump("F"), "F=_FAKE_");

    // unset() then export() inside a call leaves the variable defined, with no
    // values, in the outermost frame.
    harness.run("f()\n");
    const ProValueMap &outer = harness.evaluator->frames.bottom();
    // Must hold before the value is looked at, since a missing key would also yield an empty list
    // and the next check would pass for the wrong reason.
    ASSERT_TRUE(outer.contains(ProKey("V")));
    EXPECT_TRUE(outer.value(ProKey("V")).isEmpty());
    EXPECT_FALSE(isUnsetMarker(outer.value(ProKey("V"))));
    EXPECT_EQ(harness.messages(), "");
}

TEST(ControlBuiltins, EvalOfUnparsableTextFailsAtTheCallersLine)
{
    EvalHarness harness;
    harness.run("");
    // The value is put in directly because it holds a line break and an unmatched brace, which
    // project syntax would not take as plain text.
    harness.evaluator->valuesRef(ProKey("BAD")) = ProStringList(ProString("A = 1\n}"));
    harness.run("X = 1\n!eval($$BAD): R = failed\n");
    // A stays empty although "A = 1" is a valid line: the text is parsed as a whole first, and
    // nothing of it runs when that fails.
    EXPECT_EQ(harness.dump("A R"), "A=; R=failed");
    ASSERT_EQ(harness.handler.lines.size(), 1u);
    EXPECT_EQ(harness.handler.lines[0].substr(0, 6), "301@3 ");
    EXPECT_EQ(harness.handler.files[0], "(test)");
}

TEST(ControlBuiltins, DiscardFromTakesBackWhatAFileContributed)
{
    EvalHarness harness;
    harness.vfs.add("/m/f.pri",
        "ONLY = a b\nSHARED += fromf\ndefineTest(ft) {\n  return(true)\n}\n"
        "defineReplace(fr) {\n  return(x)\n}\n");
    harness.run("SHARED = mine\nEMPTY =\ninclude(/m/f.pri)\nBEFORE = $$fr()\nft(): R += before\n"
                "discard_from(/m/f.pri): R += discarded\n");
    // Values are taken back one by one by the file they came from: SHARED held "mine" and "fromf"
    // and keeps the first.
    EXPECT_EQ(harness.dump("ONLY SHARED R"), "ONLY=; SHARED=mine; R=before|discarded");
    const ProValueMap &outer = harness.evaluator->frames.bottom();
    // ONLY has lost its last value and must be gone from the frame altogether, which the dump
    // above cannot show because it prints "ONLY=" either way.
    EXPECT_FALSE(outer.contains(ProKey("ONLY")));
    // The value fr() returned was written in f.pri, so it goes too.
    EXPECT_FALSE(outer.contains(ProKey("BEFORE")));
    // EMPTY had no values before the call either. Only variables that the discard itself emptied
    // are removed.
    EXPECT_TRUE(outer.contains(ProKey("EMPTY")));
    EXPECT_EQ(harness.dump("VORN_INTERNAL_INCLUDED_FILES"), "VORN_INTERNAL_INCLUDED_FILES=");
    EXPECT_EQ(harness.messages(), "");

    harness.run("ft(): R += after\nAFTER = $$fr()\n"
                "discard_from(/m/never.pri): R += never\n"
                "defineTest(inside) {\n  discard_from(/m/f.pri): return(true)\n  return(false)\n}\n"
                "inside(): R += inside\ndiscard_from(): R += empty\n");
    EXPECT_EQ(harness.dump("R AFTER"), "R=before|discarded; AFTER=");
    EXPECT_EQ(harness.messages(),
        "310@1 'ft' is not a recognized test function.\n"
        "310@2 'fr' is not a recognized replace function.\n"
        "310@5 discard_from() cannot be called from functions.\n"
        "310@9 discard_from(file) requires one argument.\n");
}

TEST(ControlBuiltins, IncludeAndLoadOptions)
{
    setenv("VORN_T_CTRL", "sub", 1);
    EvalHarness harness;
    harness.vfs.add("/sub/x.pri", "X = from x\n");
    struct Case
    {
        const char *call;
        bool result;
        const char *messages;
    };
    // The third argument of include and the second of load ask for silence: true in either case or
    // a non-zero number such as 2 makes a missing file count as success with no message. An empty
    // file name is false without a message, and true when silent.
    const Case cases[] = {
        { "include(/$(VORN_T_CTRL)/x.pri)", true, "" },
        { "include(/m/missing.pri)", false,
            "300@0 Cannot read /m/missing.pri: No such file or directory\n" },
        { "include(/m/missing.pri, , true)", true, "" },
        { "include(/m/missing.pri, , TRUE)", true, "" },
        { "include(/m/missing.pri, , 2)", true, "" },
        { "include(/m/missing.pri, , false)", false,
            "300@0 Cannot read /m/missing.pri: No such file or directory\n" },
        { "include()", false, "" },
        { "include(, , 1)", true, "" },
        { "include(a, b, c, d)", false,
            "310@2 include(file, [into, [silent]]) requires one, two or three arguments.\n" },
        { "load(missing_feature)", false, "310@2 Cannot find feature missing_feature\n" },
        { "load(missing_feature, 1)", true, "" },
        { "load(missing_feature, true)", true, "" },
        { "load(a, b, c)", false, "310@2 load(feature) requires one or two arguments.\n" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.call);
        // The harness is shared by all cases and its handler collects messages, so those of the
        // previous case have to go first.
        harness.handler.lines.clear();
        harness.run(std::string("R = no\n") + c.call + ": R = yes\n");
        EXPECT_EQ(harness.dump("R"), c.result ? "R=yes" : "R=no");
        EXPECT_EQ(harness.messages(), c.messages);
    }
    // X was set by the first case and is still there because the evaluator lives through the whole
    // loop.
    EXPECT_EQ(harness.dump("X"), "X=from|x");
}

// The output without the evaluator's own trace lines, which a debug level above
// 0 also writes.
std::string withoutTraces(const std::string &output)
{
    std::string kept;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        // The line keeps its newline, so the kept pieces can be joined unchanged. A last line
        // without one, such as the output of log, runs to the end of the text.
        end = end == std::string::npos ? output.size() : end + 1;
        const std::string line = output.substr(start, end - start);
        // "DEBUG 1: Project DEBUG: x" comes from the debug() function and is kept; a line that
        // starts with "DEBUG " but lacks the project part is a trace and is dropped.
        const bool trace = line.compare(0, 6, "DEBUG ") == 0
            && line.find("Project DEBUG: ") == std::string::npos;
        if (!trace)
            kept += line;
        start = end;
    }
    return kept;
}

TEST(ControlBuiltins, IncludeIntoAPrefixReplacesThePrefixedVariables)
{
    TempTree tree;
    DiskRun run(tree);
    tree.write("p/inc.pri", "A = a\n.HIDDEN = h\nX = x\n");
    int result = -1;
    // P.X is overwritten and P.OLD disappears, because the include replaces everything under the
    // prefix. "yes" does not count as a request for silence but 1 does, so the first missing file
    // is reported and false and the second is true.
    VornEvaluator *project = run.runFile("p/p.pro",
        "P.OLD = old\nP.X = stale\nKEEP = k\ninclude(inc.pri, P): R = ok\n"
        "include(missing.pri, Q, yes): R += missing\ninclude(missing.pri, Q, 1): R += silent\n",
        &result);
    EXPECT_EQ(result, VornEvaluator::ReturnTrue);
    EXPECT_EQ(valuesOf(project, "R"), "ok|silent");
    EXPECT_EQ(valuesOf(project, "P.A"), "a");
    EXPECT_EQ(valuesOf(project, "P.X"), "x");
    EXPECT_EQ(valuesOf(project, "KEEP"), "k");
    // The file was evaluated with the spec around it.
    EXPECT_EQ(valuesOf(project, "P.SPEC_LOADED"), "yes");
    const ProValueMap &outer = project->frames.bottom();
    EXPECT_FALSE(outer.contains(ProKey("P.OLD")));
    // A variable whose name starts with a dot stays inside the included file and is not copied
    // under the prefix.
    EXPECT_FALSE(outer.contains(ProKey("P..HIDDEN")));
    EXPECT_FALSE(outer.contains(ProKey("A")));
    EXPECT_NE(valuesOf(project, "VORN_INTERNAL_INCLUDED_FILES").find(tree.path("p/inc.pri")),
        std::string::npos);
    EXPECT_EQ(run.handler.summary(),
        "300@0 Cannot read " + tree.path("p/missing.pri") + ": No such file or directory\n");
}

TEST(ControlBuiltins, SystemRunsInTheFilesDirectoryAndGivesTheStatus)
{
    TempTree tree;
    DiskRun run(tree);
    int result = -1;
    // "exit 3" makes the call false, so "three" is not added. The relative name where.txt shows
    // the working directory: the file has to turn up beside s.pro.
    VornEvaluator *project = run.runFile("s/s.pro",
        "system(true): R += true\nsystem(exit 3): R += three\n"
        "system(pwd > where.txt): R += pwd\nsystem(a, b): R += two\n",
        &result);
    EXPECT_EQ(result, VornEvaluator::ReturnTrue);
    EXPECT_EQ(valuesOf(project, "R"), "true|pwd");
    EXPECT_EQ(tree.read("s/where.txt"), tree.path("s") + "\n");
    EXPECT_EQ(run.handler.summary(), "310@4 system(exec) requires one argument.\n");
}

// A command ended by SIGINT or SIGQUIT ends the program with the same signal; any
// other signal only makes the call false. Each case runs in a child process.
TEST(ControlBuiltins, SystemPassesInterruptsOn)
{
    struct Case
    {
        const char *command;
        int signal; // 0: the child goes on and exits normally
    };
    const Case cases[] = {
        { "kill -INT $$", SIGINT },
        { "kill -QUIT $$", SIGQUIT },
        { "kill -TERM $$", 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        // The calling process is meant to die in two of the cases, so the call is made in a child
        // and the test reads how that child ended.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const struct rlimit noCore = { 0, 0 };
            // SIGQUIT normally leaves a core file; a limit of zero keeps the test from writing
            // one.
            setrlimit(RLIMIT_CORE, &noCore);
            EvalHarness harness;
            harness.run("");
            // Set directly, since "$$" in project text would start an expansion. In the shell it
            // is the shell's own process id, so the shell that runs the command kills itself.
            harness.evaluator->valuesRef(ProKey("CMD")) = ProStringList(ProString(c.command));
            harness.run("system($$CMD): R = true\n");
            // Reached when the signal was not passed on. _exit ends the child at once, without
            // running the exit handlers inherited from the test program. For SIGINT and SIGQUIT,
            // getting here fails the WIFSIGNALED check in the parent.
            _exit(harness.dump("R") == "R=" ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (c.signal) {
            ASSERT_TRUE(WIFSIGNALED(status)) << status;
            EXPECT_EQ(WTERMSIG(status), c.signal);
        } else {
            ASSERT_TRUE(WIFEXITED(status)) << status;
            EXPECT_EQ(WEXITSTATUS(status), 0);
        }
    }
}

TEST(ControlBuiltins, DebugAndLogWriteToStandardError)
{
    struct Case
    {
        int debugLevel;
        const char *text;
        const char *output;
    };
    // A message appears when its level is not above the debug level, so debug(2, x) is silent at
    // 1. A level that is no number counts as 0. log adds no newline, so two calls give "xsub y".
    const Case cases[] = {
        { 0, "debug(1, x)\n", "" },
        { 1, "debug(1, x $(VORN_T_CTRL))\n", "DEBUG 1: Project DEBUG: x sub\n" },
        { 1, "debug(2, x)\n", "" },
        { 2, "debug(2, x)\n", "DEBUG 2: Project DEBUG: x\n" },
        { 2, "debug(nonsense, y)\n", "DEBUG 0: Project DEBUG: y\n" },
        { 0, "log(x)\nlog($(VORN_T_CTRL) y)\n", "xsub y" },
    };
    setenv("VORN_T_CTRL", "sub", 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EvalHarness harness;
        harness.run("");
        harness.evaluator->traceLevel = c.debugLevel;
        // Capturing starts after the harness is set up, so what the first, empty run writes stays
        // out of the compared text.
        StreamCapture capture(2);
        EXPECT_EQ(harness.run(c.text), VornEvaluator::ReturnTrue);
        EXPECT_EQ(withoutTraces(capture.text()), c.output);
        EXPECT_EQ(harness.messages(), "");
    }

    EvalHarness harness;
    harness.run("debug(1): R += 1\nlog(): R += 2\nlog(a, b): R += 3\n");
    // log() without an argument is accepted and true; only the other two calls are refused.
    EXPECT_EQ(harness.dump("R"), "R=2");
    EXPECT_EQ(harness.messages(),
        "310@1 debug(level, message) requires two arguments.\n"
        "310@3 log(message) requires one argument.\n");
}

// The install-path file changes behind the store's back; each call, whatever its
// arguments, makes the store read it again.
TEST(ControlBuiltins, ReloadPropertiesRefillsTheStoreWhateverTheArguments)
{
    EvalHarness harness;
    harness.properties.useInstallPaths("HostSpec=first\n");
    // This read fills the store with "first". B can then show that a changed file goes unnoticed
    // until reload_properties() is called.
    harness.run("A = $$[VORN_SPEC]\n");
    harness.properties.writeInstallPaths("HostSpec=second\n");
    EXPECT_EQ(harness.run("B = $$[VORN_SPEC]\nreload_properties(): R += a\nC = $$[VORN_SPEC]\n"),
        VornEvaluator::ReturnTrue);
    harness.properties.writeInstallPaths("HostSpec=third\n");
    EXPECT_EQ(harness.run("reload_properties(x, y): R += b\nD = $$[VORN_SPEC]\n"),
        VornEvaluator::ReturnTrue);
    EXPECT_EQ(harness.dump("R"), "R=a|b");
    EXPECT_EQ(harness.dump("A B C D"), "A=first; B=first; C=second; D=third");
    EXPECT_EQ(harness.messages(), "");
}

} // namespace
