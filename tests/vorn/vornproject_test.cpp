// The project facade in the test process: reading by name, functions run by
// name with their argument forms, single expressions, emptiness, the "-E" dump
// and the end of the run on an evaluation error.
#include "vornproject.h"

#include "../stdtext.h"
#include "option.h"
#include "outputcapture.h"
#include "profilecache.h"
#include "vornglobals.h"
#include "vornparser.h"
#include "vornprogram.h"
#include "vornvfs.h"
#include "workingdirectory.h"

#include <gtest/gtest.h>

namespace {

// Exercises a VornProject from reading a file to calling its functions and dumping its variables.
// The fixture builds the file system, globals, cache and parser, publishes them through the static
// Option pointers and enters the sandbox, all before a test body makes its project. A typical case
// writes p.pro, reads it by relative name, then compares returned lists or captured output with
// fixed text. Two helpers translate between nested string lists and the project's own list types.
// The Option pointers and the working directory belong to the whole process, so the destructor
// resets both.
std::string joined(const ZStringList &values)
{
    std::string out;
    // The separator goes before each item but the first, so an empty last item stays visible: "a
    // b" and "" give "a b|". An empty list and a single empty item both give an empty string.
    for (int i = 0; i < values.size(); ++i)
        out += (i ? "|" : "") + toStd(values.at(i));
    return out;
}

// Each inner list becomes one argument with its values kept apart. An empty inner list is still an
// argument, while an empty outer list means a call with no arguments.
ProFunctionArgs arguments(const std::vector<std::vector<std::string>> &lists)
{
    ProFunctionArgs args;
    for (const std::vector<std::string> &list : lists) {
        ProStringList values;
        for (const std::string &value : list)
            values.append(ProString(fromStd(value)));
        args.append(values);
    }
    return args;
}

// The run's objects as the driver publishes them, in a sandbox that is the
// working directory for the test.
class FacadeTest : public ::testing::Test
{
protected:
    // The parser receives the addresses of cache and vfs, so both are declared before it: members
    // are built in declaration order and destroyed in reverse.
    FacadeTest() : parser(&cache, &vfs, &Option::evalHandler)
    {
        Option::vfs = &vfs;
        Option::globals = &globals;
        Option::parser = &parser;
        // Must be saved before the change below, or the destructor would have no way back.
        startDir = currentDirectory();
        setCurrentDirectory(fromStd(sandbox.dir));
    }
    ~FacadeTest() override
    {
        // Runs before the members are destroyed, so the process has left the sandbox directory by
        // the time the sandbox object goes.
        setCurrentDirectory(startDir);
        // The pointers lead to members of this fixture and would dangle once it is gone.
        Option::vfs = nullptr;
        Option::globals = nullptr;
        Option::parser = nullptr;
    }

    // Reads the text as the project file p.pro, without spec and default files.
    void readProject(VornProject &project, const std::string &text)
    {
        sandbox.write("p.pro", text);
        // A failed ASSERT_TRUE returns from this helper only; the calling test carries on after
        // it.
        ASSERT_TRUE(project.read(ZString(ZLatin1String("p.pro")), VornEvaluator::LoadProOnly));
    }

    VornSandbox sandbox;
    VornVfs vfs;
    VornGlobals globals;
    ProFileCache cache;
    VornParser parser;
    ZString startDir;
};

TEST_F(FacadeTest, ReadKeepsTheNameAsGivenAndEvaluatesTheCleanAbsoluteOne)
{
    sandbox.write("p.pro", "A = 1\n");
    VornProject project;
    EXPECT_TRUE(project.projectFile().isNull());
    EXPECT_TRUE(project.projectDir().isNull());
    // The test itself makes no folder "sub", so the path has to be shortened as text to p.pro.
    ASSERT_TRUE(project.read(ZString(ZLatin1String("sub/../p.pro")), VornEvaluator::LoadProOnly));
    EXPECT_EQ(toStd(project.projectFile()), "sub/../p.pro");
    EXPECT_EQ(toStd(project.projectDir()), sandbox.dir);
    // Joining the whole list also proves that p.pro is its only entry; a second file would add a
    // space and a name.
    EXPECT_EQ(toStd(project.values(ProKey("VORN_INTERNAL_INCLUDED_FILES")).join(ZChar(' '))),
        sandbox.dir + "/p.pro");
}

TEST_F(FacadeTest, DashIsReadAsStdinName)
{
    VornProject project;
    // Starts as true so that the check for false can only pass through the call's result.
    bool read = true;
    const std::string err = capturedStderr(
        [&] { read = project.read(ZString(ZLatin1String("-")), VornEvaluator::LoadProOnly); });
    EXPECT_FALSE(read);
    EXPECT_EQ(toStd(project.projectFile()), "-");
    EXPECT_EQ(toStd(project.projectDir()), ".");
    EXPECT_NE(err.find("Cannot read (stdin): "), std::string::npos) << err;
}

TEST_F(FacadeTest, MissingFileIsAFalseRead)
{
    VornProject project;
    bool read = true;
    const std::string err = capturedStderr([&] {
        read = project.read(ZString(ZLatin1String("gone.pro")), VornEvaluator::LoadProOnly);
    });
    EXPECT_FALSE(read);
    // The directory is set even though the read failed.
    EXPECT_EQ(toStd(project.projectDir()), sandbox.dir);
    EXPECT_NE(err.find("gone.pro"), std::string::npos) << err;
}

TEST_F(FacadeTest, FunctionsByName)
{
    VornProject project;
    readProject(project,
        "defineReplace(rfn) { return($$1 / $$2) }\n"
        "defineTest(tfn) { return($$size(1)) }\n"
        // Built-in functions come first: this one is never reached by name.
        "defineReplace(quote) { return(mine) }\n");

    // Built-in functions get one value per argument, joined; empty parentheses
    // are one empty argument.
    EXPECT_EQ(joined(project.expand(ProKey("quote"), arguments({ { "a", "b" }, {} }))), "a b|");
    EXPECT_EQ(joined(project.expand(ProKey("quote"), arguments({}))), "");
    // The project's own get the lists as they are.
    EXPECT_EQ(joined(project.expand(ProKey("rfn"), arguments({ { "a", "b" }, {} }))), "a|b|/");
    // $$size(1) counts the values of the first argument: "a" and "b" give 2, which is true, and
    // the empty list below gives 0, which is false.
    EXPECT_TRUE(project.test(ProKey("tfn"), arguments({ { "a", "b" } })));
    EXPECT_FALSE(project.test(ProKey("tfn"), arguments({ {} })));
}

TEST_F(FacadeTest, UnknownFunctionsAndWrongCallsReportWithoutLocation)
{
    VornProject project;
    readProject(project, "A = 1\n");
    ZStringList values;
    bool result = true;
    std::string err = capturedStderr([&] {
        values = project.expand(ProKey("nosuch"), arguments({ { "x" } }));
        result = project.test(ProKey("nosuchtest"), arguments({}));
    });
    EXPECT_TRUE(values.isEmpty());
    EXPECT_FALSE(result);
    // Comparing the entire text shows that no file or line prefix precedes either message.
    EXPECT_EQ(err,
        "'nosuch' is not a recognized replace function.\n"
        "'nosuchtest' is not a recognized test function.\n");

    err = capturedStderr([&] {
        values = project.expand(ProKey("size"), arguments({ { "a" }, { "b" } }));
    });
    EXPECT_TRUE(values.isEmpty());
    EXPECT_EQ(err, "size(var) requires one argument.\n");
}

TEST_F(FacadeTest, ExpandExpressionGivesOneValue)
{
    VornProject project;
    readProject(project, "VAR = x y\n");
    // The two values of VAR are joined with a space into the surrounding text, where expand()
    // would return a list.
    const ProString value = project.expandExpression(
        ZString(ZLatin1String("a $$VAR b")), ZString(ZLatin1String("f.in")), 3);
    EXPECT_EQ(toStd(value.toZString()), "a x y b");

    // Preset to a non-null value, so the null seen afterwards comes from the failed call.
    ProString broken(ZString(ZLatin1String("set")));
    const std::string err = capturedStderr([&] {
        // The closing parenthesis is missing on purpose; the name and line passed here supply the
        // location in the message.
        broken = project.expandExpression(
            ZString(ZLatin1String("$$size(VAR")), ZString(ZLatin1String("f.in")), 3);
    });
    EXPECT_TRUE(broken.toZString().isNull());
    // The prefix "f.in:3: " is 8 characters long; the wording after it is left open.
    EXPECT_EQ(err.compare(0, 8, "f.in:3: "), 0) << err;
    // Messages after it carry no location of the released block.
    const std::string later
        = capturedStderr([&] { project.expand(ProKey("size"), arguments({})); });
    EXPECT_EQ(later, "size(var) requires one argument.\n");
}

TEST_F(FacadeTest, IsEmptyLooksAtTheProjectsVariables)
{
    VornProject project;
    readProject(project, "FULL = 1\nEMPTY =\n");
    EXPECT_FALSE(project.isEmpty(ProKey("FULL")));
    // A variable assigned nothing and one never assigned give the same answer.
    EXPECT_TRUE(project.isEmpty(ProKey("EMPTY")));
    EXPECT_TRUE(project.isEmpty(ProKey("NEVER_SET")));
}

TEST_F(FacadeTest, DumpIsSortedAndQuoted)
{
    VornProject project;
    readProject(project, "VA = 1\nV = a \"b c\"\nEMPTY =\n.hidden = x\n");
    // A reference to the project's own map, so the edits below show up in dump().
    ProValueMap &variables = project.variables();
    // Keep only what the test set, and add values a project text cannot hold.
    for (const char *name : { "VORN_INTERNAL_INCLUDED_FILES", "_DATE_" })
        variables.remove(ProKey(name));
    ZString control(ZLatin1String("\t\x01\x1f\n\r\\\"'"));
    variables[ProKey("CTRL")] = ProStringList(ProString(control));
    variables[ProKey("BLANK")] = ProStringList(ProString(ZString(ZLatin1String(""))));
    const std::string out = capturedStdout([&] { project.dump(); });
    std::string ours;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        // The " =" in each name keeps "V =" from matching the line "VA = 1", so a line is added at
        // most once.
        for (const char *name : { "BLANK =", "CTRL =", "EMPTY =", "V =", "VA =" }) {
            if (line.compare(0, strlen(name), name) == 0)
                ours += line + "\n";
        }
    }
    // Lines are kept in the order dump() printed them, so this also checks the sorting. BLANK
    // holds one empty string and prints quotes; EMPTY holds no value and prints nothing.
    EXPECT_EQ(ours,
        "BLANK = \"\"\n"
        "CTRL = \\t\\x01\\x1f\\n\\r\\\\\\\"\\'\n"
        "EMPTY =\n"
        "V = a \"b c\"\n"
        "VA = 1\n");
    // Searches the full output, not the filtered lines: a variable whose name starts with a dot is
    // left out.
    EXPECT_EQ(out.find("hidden"), std::string::npos);
}

TEST_F(FacadeTest, CopyTakesTheStateButNotTheNames)
{
    VornProject project;
    readProject(project, "A = 1\ndefineReplace(rfn) { return(r) }\n");
    VornProject copy(&project);
    EXPECT_EQ(toStd(copy.first(ProKey("A")).toZString()), "1");
    // The function defined in the first project's file can be called through the copy.
    EXPECT_EQ(joined(copy.expand(ProKey("rfn"), arguments({}))), "r");
    EXPECT_TRUE(copy.projectFile().isNull());
    EXPECT_TRUE(copy.projectDir().isNull());
}

TEST_F(FacadeTest, EvaluationErrorsEndTheRun)
{
    VornProject project;
    readProject(project, "A = 1\ndefineTest(stop) { error(from the project) }\n");
    // EXPECT_EXIT runs the statement in a child process, so the exit with code 3 leaves this test
    // and its project alive for the next checks. The anchors require this message to be all of
    // standard error; the later patterns allow other text around theirs.
    EXPECT_EXIT(project.test(ProKey("error"), arguments({ { "stop", "now" } })),
        ::testing::ExitedWithCode(3), "^Project ERROR: stop now\n$");
    EXPECT_EXIT(project.test(ProKey("stop"), arguments({})), ::testing::ExitedWithCode(3),
        "Project ERROR: from the project");
    sandbox.write("e.pro", "error(in the file)\n");
    EXPECT_EXIT(project.read(ZString(ZLatin1String("e.pro")), VornEvaluator::LoadProOnly),
        ::testing::ExitedWithCode(3), "Project ERROR: in the file");
}

} // namespace
