// Substitute files: ".in" templates expanded line by line with their conditional
// directives, written only when their content changes, and recorded for the
// build file; the warnings for misconfigured substitutes.
#include "generatortesttools.h"

#include <sys/stat.h>
#include <utime.h>

namespace {

// Each test writes its templates into the sandbox first and then binds a project that lists them
// in VORN_SUBSTITUTES, because binding alone already expands them and no later call does. The
// results are read back from three places: the generated file, the variables VORN_DISTCLEAN and
// VORN_INTERNAL_INCLUDED_FILES of the bound generator, and the captured standard error. Tests that
// bind more than once do so in the same sandbox, so files written by an earlier run are still
// there for the next.
class SubstituteTest : public GeneratorTest
{
protected:
    // Binds a project that lists the substitutes, after writing the templates.
    TestGenerator *run(const std::string &projectText)
    {
        // The default TARGET comes first, so a project text with its own assignment overrides it,
        // as "TARGET = app" does below.
        return bind<>("TARGET = t\n" + projectText);
    }
};

// The inner block sits inside the LEVEL 2 branch, so its ELSE and ENDIF must pair with the inner
// IF. With LEVEL 1 the whole branch is skipped, and the inner ELSE must not switch copying back
// on.
const char configTemplate[] = "/* generated */\n"
                              "#define NAME $$TARGET\n"
                              "!!IF equals(LEVEL, 1)\n"
                              "#define LEVEL_ONE\n"
                              "!!ELIF equals(LEVEL, 2)\n"
                              "#define LEVEL_TWO\n"
                              "!!IF false\n"
                              "#define NEVER\n"
                              "!!ELSE\n"
                              "#define NEVER_EITHER\n"
                              "!!ENDIF\n"
                              "!!ELIF equals(LEVEL, 3)\n"
                              "#define LEVEL_THREE\n"
                              "!!ELSE\n"
                              "#define LEVEL_OTHER\n"
                              "!!ENDIF\n"
                              "#define END\n";

TEST_F(SubstituteTest, BranchesCopyExactlyOne)
{
    const struct
    {
        const char *level;
        // What is expected between the NAME line and the END line. LEVEL 2 gives two lines: its
        // own, and the one from the ELSE of the nested "IF false".
        const char *lines;
    } cases[] = {
        { "1", "#define LEVEL_ONE\n" },
        { "2", "#define LEVEL_TWO\n#define NEVER_EITHER\n" },
        { "3", "#define LEVEL_THREE\n" },
        { "9", "#define LEVEL_OTHER\n" },
    };
    // Written once for all cases. Each case expands it to the same config.h, so every run after
    // the first also has to replace the previous content.
    sandbox.write("config.h.in", configTemplate);
    for (const auto &c : cases) {
        TestGenerator *generator = run(
            std::string("TARGET = app\nLEVEL = ") + c.level + "\nVORN_SUBSTITUTES = config.h.in\n");
        const std::string expected
            = std::string("/* generated */\n#define NAME app\n") + c.lines + "#define END\n";
        EXPECT_EQ(sandbox.read("config.h"), expected) << c.level;
        EXPECT_EQ(var(generator, "VORN_DISTCLEAN"), path("config.h"));
        // Searched for rather than compared, so other entries in the list do not matter.
        EXPECT_NE(
            var(generator, "VORN_INTERNAL_INCLUDED_FILES").find("config.h.in"), std::string::npos);
    }
}

TEST_F(SubstituteTest, ShadowBuildAndUnchangedContent)
{
    sandbox.write("src/sub/config.h.in", "#define X $$X\n");
    // Only "build" is made here; the "sub" directory below it has to come from the generator.
    sandbox.makeDirs("build");
    enter("src", "build");
    TestGenerator *generator = run("X = 1\nVORN_SUBSTITUTES = sub/config.h.in\n");
    EXPECT_EQ(sandbox.read("build/sub/config.h"), "#define X 1\n");
    EXPECT_EQ(var(generator, "VORN_DISTCLEAN"), path("build/sub/config.h"));
    EXPECT_EQ(
        var(generator, "VORN_INTERNAL_INCLUDED_FILES").find("sub/config.h.in") != std::string::npos,
        true);

    // Unchanged content: the file and its time stamp are left alone.
    const std::string output = path("build/sub/config.h");
    // A time far in the past makes a rewrite visible. With a fresh time stamp, a rewrite within
    // the same second would leave st_mtime equal and go unnoticed.
    struct utimbuf old = { 1000000000, 1000000000 };
    ASSERT_EQ(utime(output.c_str(), &old), 0);
    TestGenerator *again = run("X = 1\nVORN_SUBSTITUTES = sub/config.h.in\n");
    struct stat info;
    ASSERT_EQ(stat(output.c_str(), &info), 0);
    EXPECT_EQ(info.st_mtime, 1000000000);
    // Skipping the write must not skip the recording: the output is still listed for distclean and
    // the template as an included file.
    EXPECT_EQ(var(again, "VORN_DISTCLEAN"), output);
    EXPECT_NE(
        var(again, "VORN_INTERNAL_INCLUDED_FILES").find("sub/config.h.in"), std::string::npos);

    // Changed content is written.
    run("X = 2\nVORN_SUBSTITUTES = sub/config.h.in\n");
    EXPECT_EQ(sandbox.read("build/sub/config.h"), "#define X 2\n");
}

TEST_F(SubstituteTest, ExplicitPathsAndVerbatim)
{
    // Holds a directive, a variable and a two-byte UTF-8 character, so that the verbatim copy and
    // the expansion below must differ on the same input.
    const std::string text = "!!IF true\n$$NOT_EXPANDED \xc3\xa9\n!!ENDIF\n";
    sandbox.write("tmpl/any.txt", text);
    TestGenerator *generator = run("VORN_SUBSTITUTES = s\ns.input = tmpl/any.txt\n"
                                   "s.output = out/copy.txt\ns.CONFIG = verbatim\n");
    EXPECT_EQ(sandbox.read("out/copy.txt"), text);
    EXPECT_EQ(var(generator, "VORN_DISTCLEAN"), path("out/copy.txt"));

    // Expanded, UTF-8 passes through unchanged.
    run("VORN_SUBSTITUTES = s\ns.input = tmpl/any.txt\ns.output = out/expanded.txt\n"
        "NOT_EXPANDED = done\n");
    // Both directive lines are gone and the variable is replaced.
    EXPECT_EQ(sandbox.read("out/expanded.txt"), "done \xc3\xa9\n");
}

TEST_F(SubstituteTest, DirectivesArePrefixesAtTheStartOfALine)
{
    // "!!ELSEWHERE" starts with "!!ELSE" and so acts as the else of "IF false". The indented
    // "!!IF" is ordinary text: it is copied with its blanks, and its variable is expanded.
    sandbox.write("a.in", "!!IF false\nno\n!!ELSEWHERE\nyes\n!!ENDIF\n  !!IF $$Y\n");
    run("Y = expanded\nVORN_SUBSTITUTES = a.in\n");
    EXPECT_EQ(sandbox.read("a"), "yes\n  !!IF expanded\n");
}

TEST_F(SubstituteTest, LastLineWithoutLineEndKeepsItsLastCharacter)
{
    // The character at stake is the closing parenthesis. Evaluating the condition prints the
    // message, which shows that the last line was processed.
    sandbox.write("b.in", "x\n!!IF message(whole)");
    std::string err = capturedStderr([&] { run("VORN_SUBSTITUTES = b.in\n"); });
    EXPECT_NE(err.find("whole"), std::string::npos) << err;
    EXPECT_EQ(sandbox.read("b"), "x\n");
}

TEST_F(SubstituteTest, Warnings)
{
    sandbox.write("ok.in", "a\n");
    sandbox.write("bad.in", "a\n!!ELSE\nb\n!!ENDIF\n!!ELIF true\n");
    // This file exists, so the missing ".in" ending is what the case tests.
    sandbox.write("config.h", "");
    const struct
    {
        const char *project;
        std::string warning;
    } cases[] = {
        { "VORN_SUBSTITUTES = s\ns.input = ok.in\n",
            "WARNING: Substitute 's' has only one of .input and .output\n" },
        { "VORN_SUBSTITUTES = s\ns.input = ok.in ok.in\ns.output = o\n",
            "WARNING: Substitute 's.input' does not have exactly one value\n" },
        { "VORN_SUBSTITUTES = s\ns.input = ok.in\ns.output =\n",
            "WARNING: Substitute 's.output' does not have exactly one value\n" },
        { "VORN_SUBSTITUTES = config.h\n",
            "WARNING: Substitute 'config.h' does not end with '.in'\n" },
        { "VORN_SUBSTITUTES = missing.in\n",
            "WARNING: Cannot open substitute for input 'missing.in'\n" },
        { "VORN_SUBSTITUTES = bad.in\n",
            "WARNING: (bad.in:2): Unexpected else condition\nWARNING: (bad.in:4): Unexpected "
            "endif\nWARNING: (bad.in:5): Unexpected else condition\n" },
    };
    for (const auto &c : cases) {
        const std::string err = capturedStderr([&] { run(c.project); });
        // Compared as a whole, so an additional message fails the case too.
        EXPECT_EQ(err, c.warning) << c.project;
    }
    // The stray directives are dropped without disabling anything: both text lines are still
    // copied.
    EXPECT_EQ(sandbox.read("bad"), "a\nb\n");
}

// A template that is a pipe is refused at once, with its reason (a read would
// wait for a writer): it is there, so it is an error, unlike a missing one.
TEST_F(SubstituteTest, PipeIsNoTemplate)
{
    ASSERT_EQ(mkfifo(path("pipe.in").c_str(), 0600), 0);
    const std::string err = capturedStderr([&] { run("VORN_SUBSTITUTES = pipe.in\n"); });
    EXPECT_EQ(err, "Error: Cannot read substitute for input 'pipe.in': not a regular file\n");
}

TEST_F(SubstituteTest, UnwritableOutputIsAnErrorAndNotRecorded)
{
    sandbox.write("c.in", "x\n");
    // Below a plain file no directory can be made, whoever runs the test.
    sandbox.write("plain", "");
    // Assigned inside the lambda, since capturedStderr hands back only the text.
    TestGenerator *generator = nullptr;
    const std::string err = capturedStderr(
        [&] { generator = run("VORN_SUBSTITUTES = s\ns.input = c.in\ns.output = plain/c\n"); });
    EXPECT_NE(err.find("Error: Cannot open substitute for output 'plain/c'"), std::string::npos)
        << err;
    // A failed output appears in neither list, although its template could be read.
    EXPECT_EQ(var(generator, "VORN_DISTCLEAN"), "");
    EXPECT_EQ(var(generator, "VORN_INTERNAL_INCLUDED_FILES").find("c.in"), std::string::npos);
}

// The program: a substitute that cannot be written fails the run as a build file
// that cannot be written does, with the reason, and the makefile of an earlier
// run stays.
TEST(SubstituteProgram, UnwritableOutputFailsTheRun)
{
    VornSandbox sandbox;
    sandbox.write("c.in", "x\n");
    sandbox.write("plain", "");
    sandbox.write("p.pro", "VORN_SUBSTITUTES = s\ns.input = c.in\ns.output = plain/c\n");
    // Stands for the makefile of an earlier run; its content is compared at the end.
    sandbox.write("Makefile", "previous\n");
    const VornRun run = sandbox.run({ "-nocache", "p.pro" });
    EXPECT_EQ(run.exitCode, 5);
    // The reason comes from the path: "plain" is a file, so "plain/c" cannot lie below it.
    EXPECT_EQ(run.err,
        "Error: Cannot open substitute for output 'plain/c': Not a directory\n"
        "Unable to generate makefile for: p.pro\n");
    EXPECT_EQ(sandbox.read("Makefile"), "previous\n");
}

} // namespace
