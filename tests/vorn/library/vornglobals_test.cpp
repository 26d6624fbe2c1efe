/*
 * Checks the settings shared by a whole run: the keys for base environments, the command line, the
 * environment and the mapping between source and build directories. Command-line words are first
 * collected into a state object, possibly over several calls, and a commit then turns them into
 * the texts for four placements; the environment is consulted after that and fills in what the
 * command line left open. Tables cover the cases that differ only in data. Tests that set
 * environment variables change them for the whole process, so the two spec variables are removed
 * again at the end of their test.
 */
#include "vornglobals.h"

#include "../../corelib/io/fstestutil.h"

#include "zstringlist.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// A std::string has no null state, so a null and an empty ZString look alike afterwards. Tests
// that care about the difference ask isNull() first.
std::string toStd(const ZString &s)
{
    const ZByteArray bytes = s.toLatin1();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

ZString fromStd(const std::string &s)
{
    return ZString::fromLatin1(s.data(), int(s.size()));
}

ZStringList listOf(const std::vector<std::string> &words)
{
    ZStringList list;
    for (const std::string &word : words)
        list.append(fromStd(word));
    return list;
}

// An empty list and a list of one empty string both give an empty result.
std::string joined(const ZStringList &list)
{
    return toStd(list.join(ZLatin1String("|")));
}

// --- Base-environment keys ---

TEST(VornBaseKeyTest, FlagAndTextsMakeTheKey)
{
    const ZString root = ZString::fromLatin1("/build");
    const ZString stash = ZString::fromLatin1("/build/.vorn.stash");
    const VornBaseKey target(root, stash, false);
    const VornBaseKey host(root, stash, true);
    EXPECT_FALSE(target == host);
    EXPECT_TRUE(target == VornBaseKey(root, stash, false));
    EXPECT_FALSE(target == VornBaseKey(root, ZString::fromLatin1("/other"), false));
    // Equal keys hash alike; the host flag alone gives another hash.
    EXPECT_EQ(zHash(target), zHash(VornBaseKey(ZString::fromLatin1("/build"), stash, false)));
    EXPECT_NE(zHash(host), zHash(target));

    // The lookup uses a newly built key, so it finds its entry by content. If the host flag were
    // left out of the comparison, the second insert would replace the first and the size would be
    // 1.
    ZHash<VornBaseKey, int> table;
    table.insert(target, 1);
    table.insert(host, 2);
    EXPECT_EQ(table.size(), 2);
    EXPECT_EQ(table.value(VornBaseKey(root, stash, true)), 2);
}

// --- Command-line arguments ---

struct ArgumentRun
{
    std::vector<std::string> args;
    VornGlobals::ArgumentResult result;
    // After success this is the length of the remaining list. An unknown word leaves it at that
    // word, so "A=1", "main.pro" stops at 1; a missing value leaves it one past the option, so
    // "A=1", "-spec" gives 2.
    int position; // where the call leaves the position
    // The call edits the list it is given: a spec or file name is replaced by its cleaned form,
    // and "--" is removed with everything after it.
    const char *argsAfter; // the list after the call, joined with "|"
};

struct ArgumentCase
{
    const char *name;
    // The runs share one state, so a placement chosen in the first still holds in the second, and
    // extra arguments of the second replace those of the first.
    std::vector<ArgumentRun> runs; // first the VORNFLAGS words, then the command line
    // The words of -config are gathered per placement and written as one line after the
    // assignments: "-after A=1 -config x B=2" gives A=1, B=2 and then CONFIG += x.
    const char *texts[4]; // commandTexts after commit: early, before, after, late
};

const VornGlobals::ArgumentResult Accepted = VornGlobals::ArgumentsAccepted;
const VornGlobals::ArgumentResult Unknown = VornGlobals::ArgumentUnknown;
const VornGlobals::ArgumentResult Missing = VornGlobals::ArgumentValueMissing;

// Some rows pin down less obvious rules. The word after -config is taken as its value even if it
// looks like an option, as -nocache does. Extra arguments are quoted for the project language: a
// blank brings double quotes and an apostrophe a backslash. A "--" with nothing after it writes no
// VORN_EXTRA_ARGS line.
const ArgumentCase argumentCases[] = {
    { "assignments", { { { "CONFIG+=debug", "A=b" }, Accepted, 2, "CONFIG+=debug|A=b" } },
        { "", "CONFIG+=debug\nA=b", "", "" } },
    { "dash-assignment-is-unknown", { { { "-A=b" }, Unknown, 0, "-A=b" } }, { "", "", "", "" } },
    { "file-name-is-unknown", { { { "A=1", "main.pro", "B=2" }, Unknown, 1, "A=1|main.pro|B=2" } },
        { "", "A=1", "", "" } },
    { "config-takes-any-value", { { { "-config", "-nocache" }, Accepted, 2, "-config|-nocache" } },
        { "", "CONFIG += -nocache", "", "" } },
    { "after-placement-order",
        { { { "-after", "A=1", "-config", "x", "B=2" }, Accepted, 5, "-after|A=1|-config|x|B=2" } },
        { "", "", "A=1\nB=2\nCONFIG += x", "" } },
    { "all-placements",
        { { { "-early", "E=1", "-late", "L=1", "-before", "B=1", "-config", "c1", "-after",
                "-config", "c2", "-config", "c3" },
            Accepted, 13,
            "-early|E=1|-late|L=1|-before|B=1|-config|c1|-after|-config|c2|-config|c3" } },
        { "E=1", "B=1\nCONFIG += c1", "CONFIG += c2 c3", "L=1" } },
    { "placement-carries-over-from-flags",
        { { { "-after" }, Accepted, 1, "-after" }, { { "A=1" }, Accepted, 1, "A=1" } },
        { "", "", "A=1", "" } },
    { "extra-arguments-replaced",
        { { { "--", "x" }, Accepted, 0, "" },
            { { "A=1", "--", "y z", "it's" }, Accepted, 1, "A=1" } },
        { "", "A=1\nVORN_EXTRA_ARGS = \"y z\" it\\'s", "", "" } },
    { "empty-extra-arguments", { { { "--" }, Accepted, 0, "" } }, { "", "", "", "" } },
    { "cache-without-value", { { { "-cache" }, Missing, 1, "-cache" } }, { "", "", "", "" } },
    { "spec-without-value", { { { "A=1", "-spec" }, Missing, 2, "A=1|-spec" } },
        { "", "A=1", "", "" } },
    { "spec-name-is-cleaned", { { { "-spec", "./foo/" }, Accepted, 2, "-spec|foo" } },
        { "", "", "", "" } },
    { "missing-spec-path-stays-relative",
        { { { "-xspec", "nosuch/spec" }, Accepted, 2, "-xspec|nosuch/spec" } },
        { "", "", "", "" } },
    { "cache-and-zuconf-resolved",
        { { { "-cache", "sub/../c.cache", "-zuconf", "/etc//zu.conf" }, Accepted, 4,
            "-cache|/work/c.cache|-zuconf|/etc/zu.conf" } },
        { "", "", "", "" } },
};

class ArgumentTest : public ::testing::TestWithParam<ArgumentCase>
{ };

TEST_P(ArgumentTest, CollectsAndCommits)
{
    const ArgumentCase &c = GetParam();
    VornGlobals globals;
    VornCmdLineState state;
    // Relative file names are resolved against this directory and not the process's own:
    // sub/../c.cache becomes /work/c.cache.
    state.workingDir = ZString::fromLatin1("/work");
    for (const ArgumentRun &run : c.runs) {
        ZStringList args = listOf(run.args);
        int position = 0;
        EXPECT_EQ(globals.addCommandLineArguments(state, args, position), run.result);
        EXPECT_EQ(position, run.position);
        EXPECT_EQ(joined(args), run.argsAfter);
    }
    // One commit follows all runs. Committing after each would split the -config words that belong
    // on one line.
    globals.commitCommandLineArguments(state);
    for (int placement = 0; placement < 4; ++placement)
        EXPECT_EQ(toStd(globals.commandTexts[placement]), c.texts[placement]) << placement;
}

INSTANTIATE_TEST_SUITE_P(Cases, ArgumentTest, ::testing::ValuesIn(argumentCases),
    [](const ::testing::TestParamInfo<ArgumentCase> &info) {
        // GoogleTest accepts no hyphens in these names. Two rows that differ only in a hyphen and
        // an underscore would collide.
        std::string name = info.param.name;
        for (char &c : name) {
            if (c == '-')
                c = '_';
        }
        return name;
    });

TEST(VornGlobalsTest, OptionsSetTheirFields)
{
    VornGlobals globals;
    EXPECT_TRUE(globals.useCacheFiles);
    EXPECT_EQ(toStd(globals.dirSeparator), "/");
    EXPECT_EQ(toStd(globals.dirListSeparator), ":");
    VornCmdLineState state;
    state.workingDir = ZString::fromLatin1("/work");
    ZStringList args = listOf({ "-nocache", "-win32", "-t", "vcapp", "-tp", "vc", "-platform", "a",
        "-xplatform", "b", "-cache", "c" });
    int position = 0;
    ASSERT_EQ(globals.addCommandLineArguments(state, args, position), Accepted);
    EXPECT_FALSE(globals.useCacheFiles);
    EXPECT_EQ(toStd(globals.dirSeparator), "\\");
    EXPECT_EQ(toStd(globals.templateOverride), "vcapp");
    EXPECT_EQ(toStd(globals.templatePrefixOverride), "vc");
    EXPECT_EQ(toStd(globals.spec), "a");
    EXPECT_EQ(toStd(globals.xspec), "b");
    EXPECT_EQ(toStd(globals.cacheFile), "/work/c");

    ZStringList unix = listOf({ "-unix" });
    // The first call left the position at 12, past the end of this new list, so it has to start
    // again at 0.
    position = 0;
    globals.addCommandLineArguments(state, unix, position);
    EXPECT_EQ(toStd(globals.dirSeparator), "/");
}

TEST(VornGlobalsTest, SpecPathBecomesAbsoluteWhenItExists)
{
    const fstest::TempDir temp;
    ASSERT_TRUE(temp.isValid());
    const std::string base = temp.path();
    ASSERT_EQ(mkdir((base + "/sub").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((base + "/sub/spec").c_str(), 0700), 0);

    VornGlobals globals;
    VornCmdLineState state;
    state.workingDir = fromStd(base);
    // Only sub/spec was created, so -spec becomes absolute, both in the field and in the list,
    // while -xspec keeps its relative text.
    ZStringList args = listOf({ "-spec", "sub/./spec", "-xspec", "sub/none" });
    int position = 0;
    ASSERT_EQ(globals.addCommandLineArguments(state, args, position), Accepted);
    EXPECT_EQ(toStd(globals.spec), base + "/sub/spec");
    EXPECT_EQ(toStd(args.at(1)), base + "/sub/spec");
    EXPECT_EQ(toStd(globals.xspec), "sub/none");
    EXPECT_EQ(toStd(VornGlobals::cleanSpec(state, ZString::fromLatin1("name"))), "name");
}

TEST(VornGlobalsTest, SpecFromCommandLineWinsOverEnvironment)
{
    setenv("VORNSPEC", "env-spec", 1);
    setenv("XVORNSPEC", "env-xspec", 1);
    {
        VornGlobals globals;
        VornCmdLineState state;
        // Only -spec is given, yet xspec must become "cmd" too: it follows the spec from the
        // command line before XVORNSPEC is considered.
        ZStringList args = listOf({ "-spec", "cmd" });
        int position = 0;
        globals.addCommandLineArguments(state, args, position);
        globals.commitCommandLineArguments(state);
        globals.useEnvironment();
        EXPECT_EQ(toStd(globals.spec), "cmd");
        EXPECT_EQ(toStd(globals.xspec), "cmd");
    }
    {
        VornGlobals globals;
        VornCmdLineState state;
        globals.commitCommandLineArguments(state);
        globals.useEnvironment();
        EXPECT_EQ(toStd(globals.spec), "env-spec");
        EXPECT_EQ(toStd(globals.xspec), "env-xspec");
    }
    unsetenv("XVORNSPEC");
    {
        // With XVORNSPEC gone, xspec falls back to the spec, which here comes from VORNSPEC.
        VornGlobals globals;
        globals.useEnvironment();
        EXPECT_EQ(toStd(globals.xspec), "env-spec");
    }
    unsetenv("VORNSPEC");
}

// --- Environment ---

TEST(VornGlobalsTest, GetEnvTellsUnsetFromEmpty)
{
    VornGlobals globals;
    setenv("VORN_T_EMPTY", "", 1);
    unsetenv("VORN_T_UNSET");
    EXPECT_TRUE(globals.getEnv(ZString::fromLatin1("VORN_T_UNSET")).isNull());
    const ZString empty = globals.getEnv(ZString::fromLatin1("VORN_T_EMPTY"));
    EXPECT_FALSE(empty.isNull());
    EXPECT_TRUE(empty.isEmpty());
}

TEST(VornGlobalsTest, PathListsBecomeAbsolute)
{
    VornGlobals globals;
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    // Four entries, two of them empty: /a//b is cleaned to /a/b, rel/x is put below the current
    // directory, and the empty ones are dropped rather than read as the current directory.
    setenv("VORN_T_PATHS", "/a//b::rel/x:", 1);
    EXPECT_EQ(joined(globals.getPathListEnv(ZString::fromLatin1("VORN_T_PATHS"))),
        std::string("/a/b|") + cwd + "/rel/x");
    EXPECT_TRUE(globals.splitPathList(ZString()).isEmpty());
}

struct ExpandCase
{
    const char *text;
    const char *expanded;
};

// Only the form with parentheses is a reference. Without a closing one the rest of the text stays
// as it is, an unset or empty name expands to nothing, and in "$$(" the first dollar sign is kept
// as plain text.
const ExpandCase expandCases[] = {
    { "$(VORN_T_HOME)/x", "/home/me/x" },
    { "$VORN_T_HOME", "$VORN_T_HOME" },
    { "ends in $(", "ends in $(" },
    { "ends in $", "ends in $" },
    { "a$(VORN_T_UNSET)b", "ab" },
    { "$()x", "x" },
    { "$(VORN_T_HOME", "$(VORN_T_HOME" },
    { "$(VORN_T_HOME) $(VORN_T_HOME", "/home/me $(VORN_T_HOME" },
    { "$$(VORN_T_HOME)", "$/home/me" },
    // A value is never expanded again, even when it refers to itself.
    { "$(VORN_T_SELF)$(VORN_T_SELF)", "$(VORN_T_SELF)$(VORN_T_SELF)" },
    { "$(VORN_T_NEXT)", "$(VORN_T_HOME)" },
    { "", "" },
};

TEST(VornGlobalsTest, ExpandEnvVars)
{
    setenv("VORN_T_HOME", "/home/me", 1);
    setenv("VORN_T_SELF", "$(VORN_T_SELF)", 1);
    setenv("VORN_T_NEXT", "$(VORN_T_HOME)", 1);
    unsetenv("VORN_T_UNSET");
    VornGlobals globals;
    for (const ExpandCase &c : expandCases)
        EXPECT_EQ(toStd(globals.expandEnvVars(ZString::fromLatin1(c.text))), c.expanded) << c.text;
}

// --- Shadow builds ---

struct DirectoryCase
{
    const char *input;
    const char *output;
    const char *sourceRoot;
    const char *buildRoot;
};

// The common tail is cut only at a slash. For /src/p/q/r and /out/q/r the tail is /q/r, which
// leaves /src/p and /out. For /x/foo and /y/barfoo the shared "foo" starts in the middle of a
// name, so both paths stay whole.
const DirectoryCase directoryCases[] = {
    { "/home/a/proj/sub", "/home/b/build/sub", "/home/a/proj", "/home/b/build" },
    { "/home/a/proj/sub/", "/home/b/build/sub", "/home/a/proj", "/home/b/build" },
    { "/x/foo", "/y/barfoo", "/x/foo", "/y/barfoo" },
    { "/src/a", "/build/b", "/src/a", "/build/b" },
    { "/src/p/q/r", "/out/q/r", "/src/p", "/out" },
    // The first character is never compared: the walk stops before it.
    { "/same/path", "/p/same/path", "/same", "/p/same" },
};

TEST(VornGlobalsTest, SetDirectoriesCutsTheCommonTail)
{
    for (const DirectoryCase &c : directoryCases) {
        VornGlobals globals;
        globals.setDirectories(ZString::fromLatin1(c.input), ZString::fromLatin1(c.output));
        EXPECT_EQ(toStd(globals.sourceRoot), c.sourceRoot) << c.input << " " << c.output;
        EXPECT_EQ(toStd(globals.buildRoot), c.buildRoot) << c.input << " " << c.output;
    }
}

TEST(VornGlobalsTest, SetDirectoriesKeepsRootsForEqualOrMissingOutput)
{
    VornGlobals globals;
    // Sets the roots to /s and /b; the two calls after it must leave them alone, although their
    // input paths differ.
    globals.setDirectories(ZString::fromLatin1("/s/p"), ZString::fromLatin1("/b/p"));
    globals.setDirectories(ZString::fromLatin1("/s/q"), ZString::fromLatin1("/s/q"));
    globals.setDirectories(ZString::fromLatin1("/s/r"), ZString());
    EXPECT_EQ(toStd(globals.sourceRoot), "/s");
    EXPECT_EQ(toStd(globals.buildRoot), "/b");
}

struct ShadowCase
{
    const char *path;
    const char *shadowed; // nullptr: the null string
};

// The source root must match up to the end of a path component: /src/proj2/x begins with /src/proj
// but lies outside it.
const ShadowCase shadowCases[] = {
    { "/src/proj", "/build/proj" },
    { "/src/proj/a/b.cpp", "/build/proj/a/b.cpp" },
    { "/src/proj2/x", nullptr },
    { "/elsewhere/x", nullptr },
};

TEST(VornGlobalsTest, ShadowedPath)
{
    VornGlobals globals;
    // While no roots are set, a path is its own shadow.
    EXPECT_EQ(toStd(globals.shadowedPath(ZString::fromLatin1("/any/where"))), "/any/where");
    globals.sourceRoot = ZString::fromLatin1("/src/proj");
    globals.buildRoot = ZString::fromLatin1("/build/proj");
    for (const ShadowCase &c : shadowCases) {
        const ZString result = globals.shadowedPath(ZString::fromLatin1(c.path));
        if (!c.shadowed)
            EXPECT_TRUE(result.isNull()) << c.path;
        else
            EXPECT_EQ(toStd(result), c.shadowed) << c.path;
    }
}

} // namespace
