// Path fixing between the project's directory and the output directory, checked
// on a table of in-source, nested and sibling builds and against Python's
// os.path.normpath, and the process-wide file-information cache.
#include "externaltools.h"
#include "freshrun.h"
#include "generatortesttools.h"

#include "runcaches.h"
#include "zdir.h"
#include "zfile.h"
#include "zfileinfo.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string.h>
#include <vector>

namespace {

// Binds a generator to a project in src/app of the sandbox, the output
// directory given relative to the sandbox.
class FixifyTest : public GeneratorTest
{
protected:
    TestGenerator *project(const std::string &outputDir, const std::string &text = "TARGET = t\n")
    {
        enter("src/app", outputDir);
        sandbox.makeDirs(outputDir);
        return bind<>(text);
    }

    std::string fix(TestGenerator *generator, const std::string &file, int flags, bool clean = true)
    {
        return toStd(generator->fixifyPath(fromStd(file), flags, clean));
    }
};

TEST_F(FixifyTest, Table)
{
    const int D = MakefileGenerator::FixifyDefault;
    const int B = MakefileGenerator::FixifyFromBuildDir;
    const int S = MakefileGenerator::FixifyToSourceDir;
    const int A = MakefileGenerator::FixifyAbsolute;
    const struct
    {
        const char *outputDir; // relative to the sandbox
        const char *project; // extra project lines
        const char *path; // "$S" stands for the sandbox
        int flags;
        bool clean;
        const char *expected;
    } cases[] = {
        // In-source: relative paths keep their shape.
        { "src/app", "", "", D, true, "" },
        { "src/app", "", "main.cpp", D, true, "main.cpp" },
        { "src/app", "", ".", D, true, "." },
        { "src/app", "", "./sub/../main.cpp", D, true, "main.cpp" },
        { "src/app", "", "./sub/../main.cpp", D, false, "./sub/../main.cpp" },
        { "src/app", "", "$S/src/app", D, true, "." },
        { "src/app", "", "$S/src/app/sub/x.cpp", D, true, "sub/x.cpp" },
        { "src/app", "", "$S/src/lib/y.cpp", D, true, "../lib/y.cpp" },
        { "src/app", "", "main.cpp", A, true, "$S/src/app/main.cpp" },
        // A build directory below the project's.
        { "src/app/build", "", "main.cpp", D, true, "../main.cpp" },
        { "src/app/build", "", "$S/src/app/build", D, true, "." },
        { "src/app/build", "", "$S/src/app/build/obj/a.o", D, true, "obj/a.o" },
        { "src/app/build", "", "obj", B | S, true, "build/obj" },
        { "src/app/build", "", "../main.cpp", B | S, true, "main.cpp" },
        { "src/app/build", "", "obj", B, true, "obj" },
        { "src/app/build", "", "obj", B | A, true, "$S/src/app/build/obj" },
        // A sibling build directory: found through a common ancestor within the
        // depth, else absolute.
        { "build/app", "", "main.cpp", D, true, "../../src/app/main.cpp" },
        { "build/app", "VORN_PROJECT_DEPTH = 1", "main.cpp", D, true, "$S/src/app/main.cpp" },
        { "build/app", "VORN_PROJECT_DEPTH = 2", "main.cpp", D, true, "../../src/app/main.cpp" },
        { "build/app", "VORN_PROJECT_DEPTH = none", "main.cpp", D, true, "$S/src/app/main.cpp" },
        // Depth 0: nothing outside the output directory is reached.
        { "src/app/build", "VORN_PROJECT_DEPTH = 0", "main.cpp", D, true, "$S/src/app/main.cpp" },
        // no_fixpath keeps the shape unless a route is asked for.
        { "src/app/build", "CONFIG += no_fixpath", "sub/../main.cpp", D, true, "main.cpp" },
        { "src/app/build", "CONFIG += no_fixpath", "sub/../main.cpp", D, false, "sub/../main.cpp" },
        { "src/app/build", "CONFIG += no_fixpath", "main.cpp", MakefileGenerator::FixifyRelative,
            true, "../main.cpp" },
        { "src/app/build", "CONFIG += no_fixpath", "main.cpp", A, true, "$S/src/app/main.cpp" },
    };
    for (const auto &c : cases) {
        TestGenerator *generator
            = project(c.outputDir, std::string("TARGET = t\n") + c.project + "\n");
        std::string file = c.path;
        if (file.compare(0, 2, "$S") == 0)
            file = sandbox.dir + file.substr(2);
        std::string expected = c.expected;
        if (expected.compare(0, 2, "$S") == 0)
            expected = sandbox.dir + expected.substr(2);
        EXPECT_EQ(fix(generator, file, c.flags, c.clean), expected)
            << c.outputDir << " | " << c.project << " | " << c.path << " | " << c.flags;
    }
}

TEST_F(FixifyTest, DepthFromTheOutputDirectoryBelowTheBuildRoot)
{
    TestGenerator *generator = project("build/app");
    Option::outputDirDepth = 1;
    EXPECT_EQ(fix(generator, "main.cpp", 0), sandbox.dir + "/src/app/main.cpp");
    // Only makefile and meta-file generation read the depth; other modes climb 4.
    Option::runMode = Option::GenerateProject;
    EXPECT_EQ(fix(generator, "main.cpp", 0), "../../src/app/main.cpp");
}

TEST_F(FixifyTest, ChangesBetweenCallsAreSeen)
{
    // One bound generator: what fixifyPath works from is worked out once, so each
    // change it depends on must show in the next answer.
    TestGenerator *generator = project("build/app");
    VornProject *values = generator->boundProject();
    EXPECT_EQ(fix(generator, "main.cpp", 0), "../../src/app/main.cpp");

    values->valuesRef(ProKey("VORN_PROJECT_DEPTH")) = ProStringList(ProString("1"));
    EXPECT_EQ(fix(generator, "main.cpp", 0), sandbox.dir + "/src/app/main.cpp");
    values->valuesRef(ProKey("VORN_PROJECT_DEPTH")).clear();

    values->valuesRef(ProKey("CONFIG")).append(ProString("no_fixpath"));
    EXPECT_EQ(fix(generator, "sub/../main.cpp", 0), "main.cpp");
    values->valuesRef(ProKey("CONFIG")).removeAll(ProString("no_fixpath"));
    EXPECT_EQ(fix(generator, "main.cpp", 0), "../../src/app/main.cpp");

    sandbox.makeDirs("build/app/deeper");
    Option::outputDir = fromStd(sandbox.dir + "/build/app/deeper");
    EXPECT_EQ(fix(generator, "main.cpp", 0), "../../../src/app/main.cpp");
    EXPECT_EQ(fix(generator, "x.cpp",
                  MakefileGenerator::FixifyFromBuildDir | MakefileGenerator::FixifyAbsolute),
        sandbox.dir + "/build/app/deeper/x.cpp");
}

TEST_F(FixifyTest, TargetSeparators)
{
    TestGenerator *generator = project("src/app/build");
    // The separator comes with a project, and the path cache goes with the project
    // before it: both change together.
    Option::dirSeparator = fromStd("\\");
    clearCaches();
    EXPECT_EQ(fix(generator, "sub/x.cpp", 0), "..\\sub\\x.cpp");
    EXPECT_EQ(fix(generator, "a\\b/c", MakefileGenerator::FixifyFromBuildDir), "a\\b\\c");
}

TEST_F(FixifyTest, AbsoluteThroughALinkedProjectDirectory)
{
    sandbox.makeDirs("real");
    ASSERT_EQ(symlink((sandbox.dir + "/real").c_str(), (sandbox.dir + "/link").c_str()), 0);
    enter("real");
    VornProject *project = read("TARGET = t\n", sandbox.dir + "/link/p.pro");
    ASSERT_EQ(toStd(project->projectDir()), sandbox.dir + "/link");
    TestGenerator generator;
    generator.bindProject(project);
    EXPECT_EQ(toStd(generator.fixifyPath(fromStd("main.cpp"), MakefileGenerator::FixifyAbsolute)),
        sandbox.dir + "/real/main.cpp");
    // Relative fixing compares the directories with their links resolved: the
    // project's directory is the output directory.
    EXPECT_EQ(toStd(generator.fixifyPath(fromStd("sub/x.cpp"))), "sub/x.cpp");
}

TEST_F(FixifyTest, OutputDirectoryMadeLaterBehindALink)
{
    // The output directory does not exist at first, and its path passes through
    // a link that leads deeper: once it is made, the fixed paths must follow its
    // canonical form, however often the missing directory was asked for before.
    sandbox.makeDirs("deep/er/real");
    ASSERT_EQ(symlink((sandbox.dir + "/deep/er/real").c_str(), (sandbox.dir + "/b").c_str()), 0);
    enter("src/app", "b/app");
    TestGenerator *generator = bind<>("TARGET = t\n");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(fix(generator, "main.cpp", 0), "../../src/app/main.cpp");
    ASSERT_TRUE(MakefileGenerator::ensureDirectory(Option::outputDir));
    EXPECT_EQ(fix(generator, "main.cpp", 0), "../../../../src/app/main.cpp");
}

TEST_F(FixifyTest, HomeExpansion)
{
    TestGenerator *generator = project("src/app");
    const char *home = getenv("HOME");
    const std::string savedHome = home ? home : "";
    setenv("HOME", (sandbox.dir + "/home").c_str(), 1);
    EXPECT_EQ(
        fix(generator, "~/x/y.h", MakefileGenerator::FixifyAbsolute), sandbox.dir + "/home/x/y.h");
    std::string result;
    const std::string err = capturedStderr([&] { result = fix(generator, "~user/x.h", 0); });
    if (home)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
    EXPECT_EQ(result, "~user/x.h");
    EXPECT_EQ(err, "WARNING: Unable to expand ~ in ~user/x.h\n");
}

TEST_F(FixifyTest, Trace)
{
    TestGenerator *generator = project("src/app/build");
    Option::debugLevel = 3;
    const std::string err = capturedStderr([&] { fix(generator, "main.cpp", 0); });
    EXPECT_EQ(err,
        "DEBUG 3: Fixed[0,1] main.cpp :: to :: ../main.cpp [" + sandbox.dir
            + "/src/app::" + sandbox.dir + "/src/app/build]\n");
}

// Every fixed path names the same file as its input: joined to the directory it
// is relative to and normalised by Python, the two agree.
TEST_F(FixifyTest, FixedPathsNameTheSameFiles)
{
    const char *outputDirs[] = { "src/app", "src/app/build", "src/app/a/b/c", "build/app", "src",
        "elsewhere/deep/down/here" };
    const char *paths[] = { "main.cpp", "sub/x.cpp", "../lib/y.cpp", "./a/../b.c", "sub//z.h", ".",
        "..", "a/b/../../c", "../../top.h", "$S/src/app/m.cpp", "$S/src/other/n.cpp",
        "$S/build/app/gen.h", "$S" };
    const int flagSets[] = { MakefileGenerator::FixifyDefault,
        MakefileGenerator::FixifyFromBuildDir | MakefileGenerator::FixifyToSourceDir,
        MakefileGenerator::FixifyFromBuildDir, MakefileGenerator::FixifyToSourceDir,
        MakefileGenerator::FixifyAbsolute,
        MakefileGenerator::FixifyAbsolute | MakefileGenerator::FixifyFromBuildDir };

    std::ostringstream lines;
    std::vector<std::string> labels;
    for (const char *outputDir : outputDirs) {
        TestGenerator *generator = project(outputDir);
        const std::string projectDir = sandbox.dir + "/src/app";
        const std::string buildDir = sandbox.dir + "/" + outputDir;
        for (const char *rawPath : paths) {
            std::string file = rawPath;
            if (file.compare(0, 2, "$S") == 0)
                file = sandbox.dir + file.substr(2);
            for (int flags : flagSets) {
                const std::string fixed = fix(generator, file, flags);
                const std::string from
                    = (flags & MakefileGenerator::FixifyFromBuildDir) ? buildDir : projectDir;
                const std::string to
                    = (flags & MakefileGenerator::FixifyToSourceDir) ? projectDir : buildDir;
                if (flags & MakefileGenerator::FixifyAbsolute) {
                    EXPECT_EQ(fixed[0], '/') << file << " " << flags;
                }
                lines << from << '\t' << file << '\t' << to << '\t' << fixed << '\n';
                labels.push_back(std::string(outputDir) + " | " + file + " | "
                    + std::to_string(flags) + " -> " + fixed);
            }
        }
    }
    const std::string input = sandbox.root + "/cases.txt";
    writeFile(input, lines.str());
    const std::string command = "python3 -c 'import os,sys\n"
                                "for l in open(sys.argv[1]):\n"
                                " a,b,c,d=l.rstrip(\"\\n\").split(\"\\t\")\n"
                                " n=os.path.normpath\n"
                                " print(int(n(os.path.join(a,b))==n(os.path.join(c,d))))' "
        + input;
    FILE *pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[16];
    size_t index = 0;
    while (fgets(line, sizeof line, pipe)) {
        ASSERT_LT(index, labels.size());
        EXPECT_EQ(line[0], '1') << labels[index];
        ++index;
    }
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(index, labels.size());
}

// The shortcut join of a base directory and a relative path gives what cleaning
// the whole joined text gives, for every path of up to four segments over ".",
// "..", "", plain names and a backslash; the common shapes (climbs within the
// base, then plain names) must take the shortcut.
TEST(JoinedCleanPath, IsTheCleanedJoin)
{
    const ZString savedSeparator = Option::dirSeparator;
    Option::dirSeparator = fromStd("/");
    const char *bases[] = { "/", "/a", "/a/bc", "/a/bc/d", "a/b", "/a/", "/a//b", "/a/./b",
        "/a/../b", "/a\\b", "" };
    const char *segments[] = { "..", ".", "", "x", "yz", "w\\v" };
    std::vector<std::string> relatives = { "", "." };
    std::vector<std::string> level = { "" };
    for (int depth = 1; depth <= 4; ++depth) {
        std::vector<std::string> next;
        for (const std::string &prefix : level) {
            for (const char *segment : segments)
                next.push_back(prefix.empty() && depth == 1 ? segment : prefix + "/" + segment);
        }
        relatives.insert(relatives.end(), next.begin(), next.end());
        level = next;
    }
    int shortcuts = 0;
    for (const char *base : bases) {
        const bool plainBase = base[0] == '/' && ZDir::cleanPath(fromStd(base)) == fromStd(base)
            && !strchr(base, '\\');
        const int baseDepth
            = std::string(base) == "/" ? 0 : int(std::count(base, base + strlen(base), '/'));
        for (const std::string &relative : relatives) {
            ZString joined;
            const bool taken
                = MakefileGenerator::joinedCleanPath(fromStd(base), fromStd(relative), &joined);
            const std::string label = std::string(base) + " + " + relative;
            if (taken) {
                ++shortcuts;
                EXPECT_EQ(toStd(joined),
                    toStd(ZDir::cleanPath(fromStd(std::string(base) + "/" + relative))))
                    << label;
            }
            // Climbs within the base followed by plain names, or nothing but ".".
            int climbs = 0;
            size_t at = 0;
            while (relative.compare(at, 2, "..") == 0
                && (at + 2 == relative.size() || relative[at + 2] == '/')) {
                ++climbs;
                at += at + 2 == relative.size() ? 2 : 3;
            }
            const std::string rest = relative.substr(std::min(at, relative.size()));
            const bool plainRest = (rest.empty() && climbs > 0 && relative.back() != '/')
                || (rest != "." && !rest.empty() && rest[0] != '/'
                    && ZDir::cleanPath(fromStd(rest)) == fromStd(rest)
                    && rest.find('\\') == std::string::npos && rest.compare(0, 2, "..") != 0);
            if (plainBase && ((plainRest && climbs <= baseDepth) || relative == ".")) {
                EXPECT_TRUE(taken) << label;
            }
        }
    }
    EXPECT_GT(shortcuts, 100);
    // Another target separator is left to the full path fixing.
    Option::dirSeparator = fromStd("\\");
    ZString joined;
    EXPECT_FALSE(MakefileGenerator::joinedCleanPath(fromStd("/a"), fromStd("b"), &joined));
    // So is a base with "$": a joined path never counts as plain when its base
    // holds what could be a reference.
    Option::dirSeparator = fromStd("/");
    EXPECT_FALSE(MakefileGenerator::joinedCleanPath(fromStd("/a$b"), fromStd("c"), &joined));
    Option::dirSeparator = savedSeparator;
}

TEST_F(GeneratorTest, CachedFileInformation)
{
    sandbox.makeDirs("a");
    sandbox.makeDirs("b");
    const ZString name = fromStd("f.txt");
    enter("a");
    EXPECT_FALSE(MakefileGenerator::fileExists(name));
    // A miss is not remembered: a file made afterwards is seen.
    sandbox.write("a/f.txt", "x");
    EXPECT_TRUE(MakefileGenerator::cachedFileInfo(name).exists());
    // The same relative name in another directory is another entry.
    enter("b");
    EXPECT_FALSE(MakefileGenerator::fileExists(name));
    // What exists is remembered for the run, from one project to the next
    // (clearCaches), until the program is told of changes made outside it.
    enter("a");
    unlink(path("a/f.txt").c_str());
    EXPECT_TRUE(MakefileGenerator::fileExists(name));
    EXPECT_TRUE(MakefileGenerator::fileExists(fromStd(path("a"))));
    clearCaches();
    EXPECT_TRUE(MakefileGenerator::fileExists(name));
    ZFileInfo::noteOutsideChanges();
    EXPECT_FALSE(MakefileGenerator::fileExists(name));
}

TEST_F(GeneratorTest, MissingPathsAskedAgainOnceThisProcessMadeSomething)
{
    // A path found missing is taken as missing until the program itself makes a
    // file or directory of its name, or runs a command (which notes that anything
    // may have come to exist).
    enter("a");
    const struct
    {
        const char *name;
        void (*make)(const std::string &path);
    } makers[] = {
        { "dir", [](const std::string &path) { ZDir().mkpath(fromStd(path)); } },
        { "file.txt",
            [](const std::string &path) {
                ZFile file(fromStd(path));
                ASSERT_TRUE(file.open(ZIODevice::WriteOnly));
            } },
        { "made-by-a-command.txt",
            [](const std::string &path) {
                writeFile(path, "x");
                ZFileInfo::noteCreation();
            } },
    };
    for (const auto &maker : makers) {
        const ZString name = fromStd(maker.name);
        EXPECT_FALSE(MakefileGenerator::fileExists(name)) << maker.name;
        EXPECT_FALSE(MakefileGenerator::existingFileInfo(name).exists()) << maker.name;
        maker.make(path(std::string("a/") + maker.name));
        EXPECT_TRUE(MakefileGenerator::fileExists(name)) << maker.name;
        EXPECT_TRUE(MakefileGenerator::existingFileInfo(name).exists()) << maker.name;
    }
    // What the program makes names itself: a path of another last name stays
    // missing, here even while another process made it behind the program's
    // back, which the run does not look for.
    const ZString bystander = fromStd("bystander.txt");
    EXPECT_FALSE(MakefileGenerator::fileExists(bystander));
    writeFile(path("a/bystander.txt"), "x");
    ZDir().mkpath(fromStd(path("a/newdir")));
    {
        ZFile file(fromStd(path("a/new.txt")));
        ASSERT_TRUE(file.open(ZIODevice::WriteOnly));
    }
    EXPECT_FALSE(MakefileGenerator::fileExists(bystander));
    EXPECT_TRUE(MakefileGenerator::fileExists(fromStd("newdir")));
    EXPECT_TRUE(MakefileGenerator::fileExists(fromStd("new.txt")));
    // cachedFileInfo itself never takes a path as missing.
    writeFile(path("a/other.txt"), "x");
    EXPECT_TRUE(MakefileGenerator::cachedFileInfo(fromStd("other.txt")).exists());
}

TEST_F(GeneratorTest, NamesAnsweredFromDirectoryListings)
{
    sandbox.write("src/a.h", "");
    sandbox.write("src/Mixed.h", "");
    sandbox.write("src/sub/s.h", "");
    sandbox.write("other/f.h", "");
    sandbox.write("closed/x.h", "");
    ASSERT_EQ(symlink("a.h", path("src/link.h").c_str()), 0);
    ASSERT_EQ(symlink("gone.h", path("src/dangling.h").c_str()), 0);
    // A directory that can be read but not searched (for a user who is not root).
    ASSERT_EQ(chmod(path("closed").c_str(), 0644), 0);
    enter("");

    // Found names carry the type the listing told.
    EXPECT_TRUE(MakefileGenerator::existingFileInfo(fromStd("src/sub")).isDir());
    EXPECT_TRUE(MakefileGenerator::existingFileInfo(fromStd("src/a.h")).isFile());
    EXPECT_FALSE(MakefileGenerator::existingFileInfo(fromStd("src/a.h")).isDir());
    // The answers of the system itself, whoever runs the test and whether or
    // not the file system ignores case.
    for (const char *name : { "closed/x.h", "closed/y.h", "src/A.h", "src/A.H", "src/mixed.h",
             "src/MIXED.H", "src/Mixed.h", "src/Mixed.H" })
        EXPECT_EQ(MakefileGenerator::fileExists(fromStd(name)), access(name, F_OK) == 0) << name;
    chmod(path("closed").c_str(), 0755);

    // A listed link is asked of the system (it may lead nowhere); a path below a
    // file or a missing directory is missing.
    const struct
    {
        std::string name;
        bool exists;
    } cases[] = {
        { "src/a.h", true },
        { "src/b.h", false },
        { "src/link.h", true },
        { "src/dangling.h", false },
        { "src/a.h/x.h", false },
        { "nodir/x.h", false },
        { "src/./a.h", true },
        { "src/../other/f.h", true },
        { "src/..", true },
        { path("src/a.h"), true },
        { path("src/b.h"), false },
        { "src/", true },
    };
    for (const auto &c : cases)
        EXPECT_EQ(MakefileGenerator::fileExists(fromStd(c.name)), c.exists) << c.name;

    // A relative name is looked up from the working directory.
    enter("other");
    EXPECT_TRUE(MakefileGenerator::fileExists(fromStd("f.h")));
    enter("src");
    EXPECT_FALSE(MakefileGenerator::fileExists(fromStd("f.h")));
    enter("");

    // The listing answers: a file another process made in the meantime is not
    // seen, and what this process makes is seen at once, by its name alone.
    writeFile(path("src/c.h"), "");
    EXPECT_FALSE(MakefileGenerator::fileExists(fromStd("src/c.h")));
    {
        ZFile file(fromStd(path("src/b.h")));
        ASSERT_TRUE(file.open(ZIODevice::WriteOnly));
    }
    EXPECT_TRUE(MakefileGenerator::fileExists(fromStd("src/b.h")));
    EXPECT_FALSE(MakefileGenerator::fileExists(fromStd("src/c.h")));
    // A directory made where none was is known empty: another process's file in
    // it is not looked for, and what this process puts there is seen at once.
    EXPECT_FALSE(MakefileGenerator::fileExists(fromStd("nodir/x.h")));
    ZDir().mkpath(fromStd(path("nodir")));
    writeFile(path("nodir/y.h"), "");
    EXPECT_TRUE(MakefileGenerator::fileExists(fromStd("nodir")));
    EXPECT_FALSE(MakefileGenerator::fileExists(fromStd("nodir/y.h")));
    {
        ZFile file(fromStd(path("nodir/x.h")));
        ASSERT_TRUE(file.open(ZIODevice::WriteOnly));
    }
    EXPECT_TRUE(MakefileGenerator::fileExists(fromStd("nodir/x.h")));

    // The listings outlive the caches of one project: the next project does not
    // see what another process made either, until the program is told of it;
    // then a directory whose times changed since its listing is read again.
    EXPECT_FALSE(MakefileGenerator::fileExists(fromStd("other/g.h")));
    writeFile(path("other/g.h"), "");
    clearCaches();
    EXPECT_FALSE(MakefileGenerator::fileExists(fromStd("other/g.h")));
    ZFileInfo::noteOutsideChanges();
    EXPECT_TRUE(MakefileGenerator::fileExists(fromStd("other/g.h")));
}

// A name the listing holds in another ASCII case (either way round) may be the
// same file to a file system that ignores case: it is asked of the system, so a
// file another process made under it is seen within the creation stamp, where
// a name of no listed spelling is not.
TEST_F(GeneratorTest, NamesListedInAnotherCaseAreAskedOfTheSystem)
{
    sandbox.write("cases/Mixed.h", "");
    sandbox.write("cases/lower.h", "");
    enter("");
    if (access("cases/mixed.h", F_OK) == 0)
        GTEST_SKIP() << "the file system ignores case";
    EXPECT_TRUE(MakefileGenerator::fileExists(fromStd("cases/Mixed.h")));
    for (const char *name : { "mixed.h", "MIXED.H", "LOWER.h", "plain.h" })
        writeFile(path(std::string("cases/") + name), "");
    EXPECT_TRUE(MakefileGenerator::fileExists(fromStd("cases/mixed.h")));
    EXPECT_TRUE(MakefileGenerator::fileExists(fromStd("cases/MIXED.H")));
    EXPECT_TRUE(MakefileGenerator::fileExists(fromStd("cases/LOWER.h")));
    EXPECT_FALSE(MakefileGenerator::fileExists(fromStd("cases/plain.h")));
}

namespace {

// Up to limit names of the directory (without "." and ".."), as opendir lists it.
std::vector<std::string> someNames(const std::string &dir, size_t limit)
{
    std::vector<std::string> names;
    DIR *handle = opendir(dir.c_str());
    if (!handle)
        return names;
    while (const struct dirent *entry = readdir(handle)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
        if (names.size() == limit)
            break;
    }
    closedir(handle);
    return names;
}

// Whether opening the directory reaches another directory than stat tells of.
bool opensElsewhere(const std::string &dir)
{
    struct stat told;
    struct stat opened;
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    const bool elsewhere = stat(dir.c_str(), &told) == 0 && fstat(fd, &opened) == 0
        && (told.st_dev != opened.st_dev || told.st_ino != opened.st_ino);
    close(fd);
    return elsewhere;
}

} // namespace

// A user-mode emulator that lays a target's root over "/" (qemu -L, as the cross
// builds' tests run) leads open and access of an absolute name to the root's copy
// of a directory, where stat still tells of the real one. Such a name is answered
// as the system answers it, also within the creation stamp in which another name
// of the real directory was listed.
TEST_F(GeneratorTest, AnAbsoluteNameOfADirectoryLaidOverIsAnsweredAsTheSystemDoes)
{
    // Under such an emulator "/" itself opens as the target's root.
    std::vector<std::string> laidOver;
    for (const std::string &name : someNames("/", 64)) {
        if (opensElsewhere("/" + name))
            laidOver.push_back("/" + name);
    }
    if (laidOver.empty())
        GTEST_SKIP() << "no directory of \"/\" opens elsewhere than stat tells (no emulator)";
    enter("");
    for (size_t i = 0; i < laidOver.size(); ++i) {
        const std::string &dir = laidOver[i];
        // A relative name, which the emulator leaves alone, of the real directory.
        const std::string alias = "alias" + std::to_string(i);
        ASSERT_EQ(symlink(dir.c_str(), path(alias).c_str()), 0) << dir;
        MakefileGenerator::fileExists(fromStd(alias + "/vorn-no-such-name"));
        std::vector<std::string> names = someNames(dir, 32);
        const std::vector<std::string> realNames = someNames(alias, 32);
        names.insert(names.end(), realNames.begin(), realNames.end());
        for (const std::string &name : names) {
            const std::string file = dir + "/" + name;
            EXPECT_EQ(MakefileGenerator::fileExists(fromStd(file)), access(file.c_str(), F_OK) == 0)
                << file;
        }
    }
}

// A name known missing from its directory's state alone must be one that the
// file information calls missing, also where information kept for the path
// outlived its directory; the usual misses (no such directory, a name the
// listing lacks) are known so.
TEST_F(GeneratorTest, KnownMissingNamesAreMissing)
{
    for (const char *file : { "have/x.h", "have/odd.h", "gone/x.h", "gone5/ab.h", "gone5/abc.h" })
        sandbox.write(file, "");
    enter("");
    // Kept while they exist, then their directories go.
    for (const char *file : { "gone/x.h", "gone5/ab.h", "gone5/abc.h" })
        EXPECT_TRUE(MakefileGenerator::existingFileInfo(fromStd(file)).exists()) << file;
    ASSERT_EQ(system(("rm -rf '" + path("gone") + "' '" + path("gone5") + "'").c_str()), 0);
    ZFileInfo::noteCreation();

    const struct
    {
        const char *dir;
        const char *name;
        bool known; // whether it must be known missing
    } cases[] = {
        { "have", "x.h", false },
        { "have", "odd.h", false },
        { "have", "X.h", false },
        { "have", "none.h", true },
        { "nodir", "x.h", true },
        { "gone", "x.h", false },
        { "gone5", "ab.h", false },
        { "gone5", "abc.h", false },
        { "gone5", "abcd.h", true },
        { "have", "sub/x.h", false },
    };
    for (const auto &c : cases) {
        const ZString dir = fromStd(c.dir);
        const ZString name = fromStd(c.name);
        const bool known = MakefileGenerator::knownMissing(dir, name);
        const bool exists = MakefileGenerator::existingFileInfo(dir + ZChar('/') + name).exists();
        EXPECT_FALSE(known && exists) << c.dir << " / " << c.name;
        if (c.known) {
            EXPECT_TRUE(known) << c.dir << " / " << c.name;
        }
    }
}

// Under a Windows target's separator a path written with backslashes names the
// file it names on Windows; under "/" a backslash stays part of the name.
TEST_F(GeneratorTest, FileInformationUnderTheTargetSeparator)
{
    sandbox.write("src/a.cpp", "");
    sandbox.write("odd\\name", "");
    enter("");
    const ZString windowsName = fromStd("src\\a.cpp");
    const ZString oddName = fromStd("odd\\name");
    EXPECT_FALSE(MakefileGenerator::fileExists(windowsName));
    EXPECT_TRUE(MakefileGenerator::fileExists(oddName));
    Option::dirSeparator = fromStd("\\");
    EXPECT_TRUE(MakefileGenerator::fileExists(windowsName));
    EXPECT_TRUE(MakefileGenerator::fileExists(fromStd(path("src") + "\\a.cpp")));
    EXPECT_FALSE(MakefileGenerator::fileExists(oddName));
    Option::dirSeparator = fromStd("/");
}

TEST_F(GeneratorTest, FixedPathStringExpandsEnvironmentReferencesOnly)
{
    setenv("VORN_T_GENBASE", "/opt/x", 1);
    EXPECT_EQ(toStd(MakefileGenerator::fixedPathString(fromStd("$(VORN_T_GENBASE)/a/../b\\c"))),
        "/opt/x/a/../b\\c");
    unsetenv("VORN_T_GENBASE");
}

// A folder link whose target does not exist yet, looked through by an early
// project of a run; a later project makes the target. Every project after that
// sees through the link as a fresh run of it alone does: a header found through
// it is in the dependency lines (make rebuilds the object when it changes), and
// a library's meta file found through a -L on it adds its libraries to the link
// line (the program links).
TEST(PathKnowledgeProgram, AFolderLinkWhoseTargetALaterProjectMakesIsSeenThrough)
{
    if (!haveTool("make") || !haveTool("cc") || std::string(VORN_PROGRAM_LAUNCHER).size())
        GTEST_SKIP() << "make and a native C compiler are needed";
    VornSandbox sandbox;
    sandbox.write("top.pro", "TEMPLATE = subdirs\nSUBDIRS = early maker late\n");
    ASSERT_EQ(symlink("gen", (sandbox.dir + "/link").c_str()), 0);
    const std::string includer = "INCLUDEPATH += ../link\nSOURCES = m.c\n";
    const std::string source = "#include \"h.h\"\nint main(void) { return H_VALUE; }\n";
    sandbox.write("early/early.pro", includer);
    sandbox.write("early/m.c", source);
    // One mkpath() level: the link's target itself.
    sandbox.write("maker/maker.pro",
        "TEMPLATE = aux\nmkpath($$PWD/../gen)\nLINES = \"$${LITERAL_HASH}define H_VALUE 0\"\n"
        "write_file($$PWD/../gen/h.h, LINES)\n");
    sandbox.write("late/late.pro", includer);
    sandbox.write("late/m.c", source);
    const VornRun run = sandbox.run({ "-nocache", "-r", "top.pro" });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(differenceFromAFreshRun(sandbox, "late", "late/late.pro", { "-nocache" }), "");

    std::string output;
    ASSERT_TRUE(commandOutput("cd '" + sandbox.dir + "/late' && make 2>&1", &output)) << output;
    sandbox.write("gen/h.h", "#define H_VALUE 0 /* changed */\n");
    int status = 0;
    outputOf("cd '" + sandbox.dir + "/late' && make -q >/dev/null 2>&1", &status);
    EXPECT_NE(status, 0) << "make takes the object as up to date after its header changed";
}

TEST(PathKnowledgeProgram, AMetaFileFoundThroughALinkToADestinationMadeLaterIsRead)
{
    if (!haveTool("make") || !haveTool("cc") || std::string(VORN_PROGRAM_LAUNCHER).size())
        GTEST_SKIP() << "make and a native C compiler are needed";
    VornSandbox sandbox;
    sandbox.write("top.pro", "TEMPLATE = subdirs\nSUBDIRS = base early foo app\n");
    ASSERT_EQ(symlink("gen", (sandbox.dir + "/link").c_str()), 0);
    // foo needs base; its meta file says so, and only there does app learn it.
    sandbox.write("base/base.pro",
        "TEMPLATE = lib\nCONFIG += staticlib\nTARGET = base\nDESTDIR = ../baselib\n"
        "SOURCES = base.c\n");
    sandbox.write("base/base.c", "int base(void) { return 0; }\n");
    const std::string linker = "SOURCES = m.c\nLIBS += -L$$PWD/../link -lfoo\n";
    const std::string program = "int foo(void);\nint main(void) { return foo(); }\n";
    sandbox.write("early/early.pro", linker);
    sandbox.write("early/m.c", program);
    // The library's destination is the link's target, made for the library.
    sandbox.write("foo/foo.pro",
        "TEMPLATE = lib\nCONFIG += staticlib create_prl\nTARGET = foo\nDESTDIR = ../gen\n"
        "SOURCES = foo.c\nLIBS += -L$$PWD/../baselib -lbase\n");
    sandbox.write("foo/foo.c", "int base(void);\nint foo(void) { return base(); }\n");
    sandbox.write("app/app.pro", linker);
    sandbox.write("app/m.c", program);
    const VornRun run = sandbox.run({ "-nocache", "-r", "top.pro" });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(differenceFromAFreshRun(sandbox, "app", "app/app.pro", { "-nocache" }), "");

    std::string output;
    for (const char *folder : { "base", "foo", "app" })
        EXPECT_TRUE(commandOutput("cd '" + sandbox.dir + "/" + folder + "' && make 2>&1", &output))
            << folder << ": " << output;
}

// A tree made a moment ago is known by its folders' names as any other: no
// header is asked of the system by its path (stat, access), neither the ones
// found nor the candidates that are missing; each is only opened to be read.
// Counted with strace over the real program.
TEST(PathKnowledgeProgram, AFreshTreeIsKnownByItsFoldersNames)
{
    if (system("strace -V >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace is not installed";
    if (std::string(VORN_PROGRAM_LAUNCHER).size())
        GTEST_SKIP() << "strace cannot follow a program run by an emulator";
    VornSandbox sandbox;
    std::string subdirs;
    for (int lib = 0; lib < 3; ++lib) {
        const std::string name = "l" + std::to_string(lib);
        const std::string next = "l" + std::to_string((lib + 1) % 3);
        std::string sources;
        for (int k = 0; k < 4; ++k) {
            const std::string stem = name + "_" + std::to_string(k);
            sandbox.write(name + "/" + stem + ".h", "int " + stem + "(void);\n");
            sandbox.write(name + "/" + stem + ".c",
                "#include \"" + stem + ".h\"\n#include \"" + next + "_" + std::to_string(k)
                    + ".h\"\n#include <absent_" + std::to_string(k) + ".h>\nint " + stem
                    + "(void) { return 0; }\n");
            sources += " " + stem + ".c";
        }
        sandbox.write(name + "/" + name + ".pro",
            "TEMPLATE = lib\nCONFIG += staticlib\nINCLUDEPATH += ../" + next
                + " ../missing\nSOURCES =" + sources + "\n");
        subdirs += " " + name;
    }
    sandbox.write("top.pro", "TEMPLATE = subdirs\nSUBDIRS =" + subdirs + "\n");
    const std::string log = sandbox.root + "/strace.log";
    const char *sanitizerOptions = getenv("ASAN_OPTIONS");
    const VornRun run
        = sandbox.run({ "-f", "-qq", "-o", log, "-e", "trace=%stat,access,faccessat,faccessat2",
                          VORN_PROGRAM, "-nocache", "-r", "top.pro" },
            { { "ASAN_OPTIONS",
                std::string(sanitizerOptions ? sanitizerOptions : "") + ":detect_leaks=0" } },
            "", "strace");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::ifstream calls(log);
    std::vector<std::string> asked;
    for (std::string line; std::getline(calls, line);) {
        if (line.find(".h\"") != std::string::npos)
            asked.push_back(line);
    }
    EXPECT_TRUE(asked.empty()) << asked.size() << " calls, the first: " << asked.front();
}

} // namespace
