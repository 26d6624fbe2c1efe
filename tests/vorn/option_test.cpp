// The option state in the test process: path fixing and its cache, the VORNFLAGS
// splitter, program names, the project file of a directory, the hand-over of a
// project's settings, and the saving and restoring of the option statics.
#include "option.h"
#include "runcaches.h"
#include "workingdirectory.h"

#include "../stdtext.h"
#include "generators/externaltools.h"
#include "generators/freshrun.h"
#include "outputcapture.h"
#include "profilecache.h"
#include "vornglobals.h"
#include "vornparser.h"
#include "vornprogram.h"
#include "vornproject.h"
#include "vornvfs.h"
#include "zdir.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <stdlib.h>

#include <functional>

namespace {

// Puts back the statics a test changes, and starts each test with no cached
// answers.
class OptionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedMask = Option::warningMask;
        savedDebug = Option::debugLevel;
        savedSeparator = Option::dirSeparator;
        clearCaches();
    }
    void TearDown() override
    {
        Option::warningMask = savedMask;
        Option::debugLevel = savedDebug;
        Option::dirSeparator = savedSeparator;
        clearCaches();
    }

    int savedMask = 0;
    int savedDebug = 0;
    ZString savedSeparator;
};

std::string fix(const std::string &text, uchar flags)
{
    return toStd(Option::fixPathString(fromStd(text), flags));
}

TEST_F(OptionTest, FixPathStringSteps)
{
    setenv("VORN_T_HOME", "/home/u", 1);
    setenv("VORN_T_UP", "x/..", 1);
    unsetenv("VORN_T_NOSUCH");
    Option::dirSeparator = ZString(ZLatin1String("\\"));
    struct Case
    {
        const char *text;
        uchar flags;
        const char *expected;
    } const cases[] = {
        { "$(VORN_T_HOME)/a/../b", 3, "/home/u/b" },
        { "x$(VORN_T_NOSUCH)y", 1, "xy" },
        { "$(VORN_T_HOME):$(VORN_T_NOSUCH)-$(VORN_T_HOME)", 1, "/home/u:-/home/u" },
        // The value goes in before cleaning, so its ".." folds away too.
        { "a/$(VORN_T_UP)/b", 3, "a/b" },
        // Without the flag references stay, and cleaning alone leaves them alone.
        { "$(VORN_T_HOME)/./c", 2, "$(VORN_T_HOME)/c" },
        { "$(unterminated", 1, "$(unterminated" },
        { "\"a b\"", 0, "a b" },
        { "'a b'", 0, "a b" },
        { "\"'x'\"", 0, "'x'" },
        { "\"only-left", 0, "\"only-left" },
        { "a\\b/c", 16, "a/b/c" },
        { "a\\b/c", 4, "a/b/c" },
        { "a/b\\c", 8, "a\\b\\c" },
        // Quotes are taken off after the separators were changed.
        { "\"a\\b\"", 19, "a/b" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(fix(c.text, c.flags), c.expected) << c.text << " flags " << int(c.flags);

    // An empty target separator drops them.
    Option::dirSeparator = ZString();
    EXPECT_EQ(fix("a/b\\c", 8), "abc");
}

TEST_F(OptionTest, SelfReferencingEnvironmentValueIsInsertedOnce)
{
    setenv("VORN_T_SELF", "<$(VORN_T_SELF)>", 1);
    setenv("VORN_T_OTHER", "$(VORN_T_SELF)", 1);
    EXPECT_EQ(fix("a$(VORN_T_SELF)b", 1), "a<$(VORN_T_SELF)>b");
    EXPECT_EQ(fix("$(VORN_T_OTHER)$(VORN_T_OTHER)", 1), "$(VORN_T_SELF)$(VORN_T_SELF)");
}

TEST_F(OptionTest, FixPathCacheHoldsAnswersUntilCleared)
{
    setenv("VORN_T_CHANGING", "one", 1);
    EXPECT_EQ(fix("$(VORN_T_CHANGING)", 1), "one");
    setenv("VORN_T_CHANGING", "two", 1);
    EXPECT_EQ(fix("$(VORN_T_CHANGING)", 1), "one");
    // Another flag set is another question.
    EXPECT_EQ(fix("$(VORN_T_CHANGING)", 3), "two");
    clearCaches();
    EXPECT_EQ(fix("$(VORN_T_CHANGING)", 1), "two");
}

TEST_F(OptionTest, FixPathCacheIsKeptPerWorkingDirectory)
{
    VornSandbox sandbox;
    sandbox.makeDirs("other");
    const ZString start = currentDirectory();
    setenv("VORN_T_WHERE", "here", 1);
    EXPECT_EQ(fix("$(VORN_T_WHERE)", 1), "here");
    setenv("VORN_T_WHERE", "there", 1);
    ASSERT_TRUE(setCurrentDirectory(fromStd(sandbox.dir + "/other")));
    EXPECT_EQ(toStd(currentDirectory()), sandbox.dir + "/other");
    EXPECT_EQ(fix("$(VORN_T_WHERE)", 1), "there");
    ASSERT_TRUE(setCurrentDirectory(start));
    EXPECT_EQ(fix("$(VORN_T_WHERE)", 1), "here");
}

// A run that reads a Windows target after a Unix one asks the same question
// under two separators: each gets its own answer, and the answers of the flags
// that do not use the separator stay shared.
TEST_F(OptionTest, FixPathCacheIsKeptPerTargetSeparator)
{
    setenv("VORN_T_SEP", "one", 1);
    Option::dirSeparator = ZString(ZLatin1String("/"));
    EXPECT_EQ(fix("a/b\\c", 8), "a/b/c");
    EXPECT_EQ(fix("$(VORN_T_SEP)", 17), "one");
    Option::dirSeparator = ZString(ZLatin1String("\\"));
    EXPECT_EQ(fix("a/b\\c", 8), "a\\b\\c");
    EXPECT_EQ(fix("a/./b", 10), "a\\b");
    setenv("VORN_T_SEP", "two", 1);
    EXPECT_EQ(fix("$(VORN_T_SEP)", 17), "one") << "no separator in the question";
    Option::dirSeparator = ZString(ZLatin1String("/"));
    EXPECT_EQ(fix("a/b\\c", 8), "a/b/c");
    EXPECT_EQ(fix("a/./b", 10), "a/b");
}

TEST_F(OptionTest, TwoSeparatorFlagsAreAnInternalError)
{
    EXPECT_DEATH(Option::fixPathString(ZString(ZLatin1String("a")), 4 | 8),
        "ASSERT: \"\\(\\(flags & Option::FixPathToLocalSeparators\\) != 0\\) \\+ .* <= 1\" in "
        "file .*option_services.cpp, line [0-9]+");
}

TEST(OptionFlags, VornFlagsWords)
{
    struct Case
    {
        const char *text;
        std::vector<std::string> words;
    } const cases[] = {
        { "-d \"A=x y\"", { "-d", "A=x y" } },
        { "  -d   -d  ", { "-d", "-d" } },
        { "\"\"", {} },
        { "a\"\"b", { "ab" } },
        { "'it\"s' \"don't\"", { "it\"s", "don't" } },
        { "x'a b", { "xa b" } },
        { "", {} },
        // Only the blank separates words.
        { "a\tb", { "a\tb" } },
    };
    for (const Case &c : cases) {
        const ZStringList words = splitVornFlags(ZByteArray(c.text));
        std::vector<std::string> got;
        for (const ZString &word : words)
            got.push_back(toStd(word));
        EXPECT_EQ(got, c.words) << c.text;
    }
}

TEST(OptionFlags, ModeFromProgramName)
{
    struct Case
    {
        const char *name;
        int mode;
        const char *cut;
    } const cases[] = {
        { "vorngen", Option::GenerateProject, "vorngen" },
        { "/usr/bin/vorngen", Option::GenerateProject, "vorngen" },
        { "VORNGEN", Option::GenerateMakefile, "VORNGEN" },
        { "zu-config", Option::QueryProperty, "zu-config" },
        { "./bin/vorn", Option::GenerateMakefile, "vorn" },
        { "vorngen/", Option::GenerateMakefile, "" },
    };
    for (const Case &c : cases) {
        ZString name = fromStd(c.name);
        EXPECT_EQ(defaultModeFromProgramName(name), c.mode) << c.name;
        EXPECT_EQ(toStd(name), c.cut);
    }
}

TEST(OptionFlags, ProjectFileOfADirectory)
{
    VornSandbox sandbox;
    const ZString savedExtension = Option::proExtension;
    Option::proExtension = ZString(ZLatin1String(".pro"));
    sandbox.write("named/named.pro", "");
    sandbox.write("named/other.pro", "");
    sandbox.write("single/app.pro", "");
    sandbox.write("single/notes.txt", "");
    sandbox.write("two/a.pro", "");
    sandbox.write("two/b.pro", "");
    sandbox.makeDirs("none");
    const std::string base = sandbox.dir + "/";
    EXPECT_EQ(toStd(findProjectFileInDir(fromStd(base + "named"))), base + "named/named.pro");
    EXPECT_EQ(toStd(findProjectFileInDir(fromStd(base + "single"))), base + "single/app.pro");
    EXPECT_TRUE(findProjectFileInDir(fromStd(base + "two")).isNull());
    EXPECT_TRUE(findProjectFileInDir(fromStd(base + "none")).isNull());
    Option::proExtension = savedExtension;
}

// A project as the driver would have read it, to hand its settings over.
class ProjectSettingsTest : public ::testing::Test
{
protected:
    ProjectSettingsTest() : parser(&cache, &vfs, &Option::evalHandler)
    {
        Option::vfs = &vfs;
        Option::globals = &globals;
        Option::parser = &parser;
        savedOutputDir = Option::outputDir;
        savedDepth = Option::outputDirDepth;
        savedSeparator = Option::dirSeparator;
    }
    ~ProjectSettingsTest() override
    {
        Option::outputDir = savedOutputDir;
        Option::outputDirDepth = savedDepth;
        Option::dirSeparator = savedSeparator;
        Option::vfs = nullptr;
        Option::globals = nullptr;
        Option::parser = nullptr;
    }

    VornSandbox sandbox;
    VornVfs vfs;
    VornGlobals globals;
    ProFileCache cache;
    VornParser parser;
    ZString savedOutputDir;
    int savedDepth = -1;
    ZString savedSeparator;
};

TEST_F(ProjectSettingsTest, ExtensionsSeparatorAndOutputDepth)
{
    sandbox.write("p.pro",
        "VORN_EXT_CPP = .cpp .cc\n"
        "VORN_EXT_H = .h\n"
        "VORN_EXT_OBJ = .o .obj\n"
        "VORN_MOD_LEX = _lex\n"
        "VORN_DIR_SEP = \\\\\n");
    VornProject project;
    ASSERT_TRUE(project.read(fromStd(sandbox.dir + "/p.pro"), VornEvaluator::LoadProOnly));
    project.projectBuildRoot = ZString(ZLatin1String("/build"));

    Option::outputDir = ZString(ZLatin1String("/build/a/b"));
    EXPECT_TRUE(Option::applyProjectSettings(&project));
    EXPECT_EQ(toStd(Option::cppExtensions.join(ZChar(' '))), ".cpp .cc");
    EXPECT_EQ(toStd(Option::hExtensions.join(ZChar(' '))), ".h");
    EXPECT_TRUE(Option::cExtensions.isEmpty());
    EXPECT_EQ(toStd(Option::objExtension), ".o");
    EXPECT_EQ(toStd(Option::lexModifier), "_lex");
    EXPECT_TRUE(Option::yaccExtension.isEmpty());
    EXPECT_EQ(toStd(Option::dirSeparator), "\\");
    EXPECT_EQ(Option::outputDirDepth, 2);
    // An unset list is left as an empty entry of the project.
    EXPECT_TRUE(project.variables().contains(ProKey("VORN_EXT_C")));

    Option::outputDir = ZString(ZLatin1String("/build"));
    Option::applyProjectSettings(&project);
    EXPECT_EQ(Option::outputDirDepth, 0);
    // Outside the build root there is no depth, as for a project without one;
    // so beside it, in a folder whose name only begins the same.
    Option::outputDir = ZString(ZLatin1String("/elsewhere/x"));
    Option::applyProjectSettings(&project);
    EXPECT_EQ(Option::outputDirDepth, -1);
    Option::outputDir = ZString(ZLatin1String("/build/a"));
    Option::applyProjectSettings(&project);
    Option::outputDir = ZString(ZLatin1String("/build2/x"));
    Option::applyProjectSettings(&project);
    EXPECT_EQ(Option::outputDirDepth, -1);
}

// A sub-project with a configuration file of its own (a build root of its own)
// leaves the projects after it, and the top project written last, as a fresh
// run of each writes them: their paths climb out of the build folder relative,
// so the tree builds wherever it is moved.
TEST(ProjectSettingsProgram, ASubprojectWithItsOwnRootLeavesTheLaterProjectsAsAFreshRunWrites)
{
    if (!haveTool("make") || !haveTool("cc") || std::string(VORN_PROGRAM_LAUNCHER).size())
        GTEST_SKIP() << "make and a native C compiler are needed";
    for (const char *configuration : { ".vorn.conf", ".vorn.cache" }) {
        VornSandbox sandbox;
        sandbox.write("src/top.pro", "TEMPLATE = subdirs\nSUBDIRS = a b\n");
        // A .vorn.cache belongs to the build side, a .vorn.conf to the sources.
        sandbox.write(
            std::string(configuration) == ".vorn.conf" ? "src/a/.vorn.conf" : "build/a/.vorn.cache",
            "");
        for (const char *name : { "a", "b" }) {
            sandbox.write(std::string("src/") + name + "/" + name + ".pro", "SOURCES = m.c\n");
            sandbox.write(std::string("src/") + name + "/m.c", "int main(void) { return 0; }\n");
        }
        sandbox.makeDirs("build");
        const VornRun run = sandbox.run({ "-r", "../src/top.pro" }, {}, "build");
        ASSERT_EQ(run.exitCode, 0) << configuration << ": " << run.err;
        EXPECT_EQ(differenceFromAFreshRun(sandbox, "build/b", "src/b/b.pro"), "") << configuration;
        EXPECT_EQ(differenceFromAFreshRun(sandbox, "build", "src/top.pro"), "") << configuration;

        // Moved whole, the tree still builds: nothing names where it was.
        const std::string moved = sandbox.root + "/moved";
        ASSERT_EQ(rename(sandbox.dir.c_str(), moved.c_str()), 0);
        std::string output;
        EXPECT_TRUE(commandOutput("cd '" + moved + "/build/b' && make 2>&1", &output))
            << configuration << ": " << output;
        ASSERT_EQ(rename(moved.c_str(), sandbox.dir.c_str()), 0);
    }
}

// save() takes every static and restore() puts each one back, whatever the work
// in between changed; an open build file is closed so that its name can go back.
TEST(OptionState, RestorePutsBackEveryStatic)
{
    const Option::State original = Option::save();
    int objects[6];
    // Each row writes one of two values into one static and reads it as text.
    struct Field
    {
        const char *name;
        std::function<void(int)> set;
        std::function<std::string()> get;
    };
    const auto text = [](int variant, const char *base) {
        return ZString::fromLatin1(base) + ZString::number(variant);
    };
    const auto list
        = [&](int variant) { return ZStringList() << text(variant, ".a") << text(variant, ".b"); };
    const auto pointerText
        = [](const void *pointer) { return std::to_string(reinterpret_cast<uintptr_t>(pointer)); };
    const auto stringField = [&](const char *name, ZString *field) {
        return Field { name, [=](int variant) { *field = text(variant, name); },
            [=]() { return toStd(*field); } };
    };
    const auto listField = [&](const char *name, ZStringList *field) {
        return Field { name, [=](int variant) { *field = list(variant); },
            [=]() { return toStd(field->join(ZChar('|'))); } };
    };
    const auto intField = [](const char *name, int *field) {
        return Field { name, [=](int variant) { *field = 10 + variant; },
            [=]() { return std::to_string(*field); } };
    };
    const auto boolField = [](const char *name, bool *field) {
        return Field { name, [=](int variant) { *field = variant == 1; },
            [=]() { return std::string(*field ? "true" : "false"); } };
    };
    const std::vector<Field> fields = {
        intField("runMode", &Option::runMode),
        intField("warningMask", &Option::warningMask),
        intField("debugLevel", &Option::debugLevel),
        boolField("recursive", &Option::recursive),
        boolField("doDependencies", &Option::doDependencies),
        boolField("doDependencyHeuristics", &Option::doDependencyHeuristics),
        boolField("doStubMakefile", &Option::doStubMakefile),
        boolField("preprocessOnly", &Option::preprocessOnly),
        boolField("doPwd", &Option::doPwd),
        listField("propertyNames", &Option::propertyNames),
        listField("projectDirs", &Option::projectDirs),
        listField("projectFiles", &Option::projectFiles),
        stringField("proExtension", &Option::proExtension),
        { "fieldSeparator", [](int variant) { Option::fieldSeparator = char('0' + variant); },
            []() { return std::string(1, Option::fieldSeparator); } },
        { "outputFile",
            [&](int variant) { Option::outputFile.setFileName(text(variant, "Makefile")); },
            []() { return toStd(Option::outputFile.fileName()); } },
        stringField("outputDir", &Option::outputDir),
        intField("outputDirDepth", &Option::outputDirDepth),
        stringField("dirSeparator", &Option::dirSeparator),
        listField("cppExtensions", &Option::cppExtensions),
        listField("hExtensions", &Option::hExtensions),
        listField("cExtensions", &Option::cExtensions),
        stringField("objcExtension", &Option::objcExtension),
        stringField("objcxxExtension", &Option::objcxxExtension),
        stringField("resExtension", &Option::resExtension),
        stringField("pkgconfigExtension", &Option::pkgconfigExtension),
        stringField("libtoolExtension", &Option::libtoolExtension),
        stringField("prlExtension", &Option::prlExtension),
        stringField("uiExtension", &Option::uiExtension),
        stringField("cppReflcExtension", &Option::cppReflcExtension),
        stringField("lexExtension", &Option::lexExtension),
        stringField("yaccExtension", &Option::yaccExtension),
        stringField("objExtension", &Option::objExtension),
        stringField("hReflcModifier", &Option::hReflcModifier),
        stringField("lexModifier", &Option::lexModifier),
        { "globals",
            [&](int variant) {
                Option::globals = reinterpret_cast<VornGlobals *>(&objects[variant]);
            },
            [&]() { return pointerText(Option::globals); } },
        { "vfs",
            [&](int variant) { Option::vfs = reinterpret_cast<VornVfs *>(&objects[2 + variant]); },
            [&]() { return pointerText(Option::vfs); } },
        { "parser",
            [&](int variant) {
                Option::parser = reinterpret_cast<VornParser *>(&objects[4 + variant]);
            },
            [&]() { return pointerText(Option::parser); } },
    };

    std::vector<std::string> first;
    for (const Field &field : fields) {
        field.set(1);
        first.push_back(field.get());
    }
    const Option::State saved = Option::save();
    for (size_t i = 0; i < fields.size(); ++i) {
        fields[i].set(0);
        EXPECT_NE(fields[i].get(), first[i]) << fields[i].name;
    }
    // The work in between left the build file open under another name.
    VornSandbox sandbox;
    Option::outputFile.setFileName(fromStd(sandbox.dir + "/written"));
    ASSERT_TRUE(Option::outputFile.open(ZIODevice::WriteOnly));
    Option::restore(saved);
    EXPECT_FALSE(Option::outputFile.isOpen());
    for (size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(fields[i].get(), first[i]) << fields[i].name;
    Option::restore(original);
}

// The build file keeps an open file of the same name open; another name closes
// it first, since an open file keeps its name.
TEST(OptionState, SetOutputFileName)
{
    const Option::State original = Option::save();
    VornSandbox sandbox;
    const ZString written = fromStd(sandbox.dir + "/Makefile");
    Option::outputFile.setFileName(written);
    ASSERT_TRUE(Option::outputFile.open(ZIODevice::WriteOnly));
    Option::setOutputFileName(written);
    EXPECT_TRUE(Option::outputFile.isOpen());
    Option::setOutputFileName(ZString(ZLatin1String("other")));
    EXPECT_FALSE(Option::outputFile.isOpen());
    EXPECT_EQ(toStd(Option::outputFile.fileName()), "other");
    // Closing put the file in place.
    EXPECT_TRUE(sandbox.exists("Makefile"));
    Option::setOutputFileName(ZString());
    EXPECT_TRUE(Option::outputFile.fileName().isEmpty());
    Option::restore(original);
}

} // namespace
