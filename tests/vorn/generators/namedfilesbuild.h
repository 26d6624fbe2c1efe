// File names that make or the shell would read as more than a name (wildcards,
// "%", "$", make references, backquotes, a leading "-"), built through the
// makefile the real program writes, for the Unix and the MinGW makefiles, built
// among the sources or in a folder beside them: each name reaches make and the
// shell as that file only. The program builds, a
// second make has nothing to do, and no step (make -n, make, make clean, make
// distclean) touches a bystander (a file of the name make or the shell would
// have taken) or makes a file that a command hidden in a name would make.
#ifndef NAMEDFILESBUILD_H
#define NAMEDFILESBUILD_H

#include "metafiletesttools.h"

#include "../vornprogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// One project of names that are files.
struct NamedFilesCase
{
    const char *what;
    // The folder below the sandbox, and the project text that the test's
    // generate step completes and writes (the Unix test has -project write the
    // project of a null text).
    const char *dir;
    const char *project;
    // The sources besides main.cpp, each defining its function fN (N from 1).
    std::vector<std::string> sources;
    // Files that must keep their text (beside the sources), and files that must
    // never appear (in the build folder).
    std::vector<std::string> bystanders;
    std::vector<std::string> forbidden;
    // Objects the build makes and keeps until make clean (in the build folder).
    std::vector<std::string> objects;
    // The program's file, kept by make clean and removed by make distclean.
    const char *program;
    // What every make is handed besides its target.
    const char *makeArguments = "";
    // The build folder below the case's folder for a build beside the sources
    // (the generate step runs there); null builds among the sources.
    const char *buildDir = nullptr;
};

// The folder below the sandbox that the case's makefile lies in.
inline std::string namedFilesBuildDir(const NamedFilesCase &c)
{
    return c.buildDir ? std::string(c.dir) + "/" + c.buildDir : std::string(c.dir);
}

// The text of every bystander: a compiler that reads one in place of a source
// stops at the #error.
const char namedFilesBystander[] = "// bystander\n#error compiled in place of another file\n";

// Writes the case's sources, a main.cpp that calls their functions and the
// bystanders; generate runs vorn in the case's folder (its last run, or the first
// that failed); then make runs every step, and checkProgram looks at the program
// once it is built (runs it, or reads its kind).
inline void checkNamedFilesBuild(VornSandbox &sandbox, const NamedFilesCase &c,
    const std::function<VornRun(const NamedFilesCase &)> &generate,
    const std::function<void(const NamedFilesCase &)> &checkProgram)
{
    SCOPED_TRACE(c.what);
    const std::string dir = c.dir;
    std::string declarations;
    std::string calls;
    for (size_t i = 0; i < c.sources.size(); ++i) {
        const std::string function = "f" + std::to_string(i + 1);
        sandbox.write(dir + "/" + c.sources[i], "int " + function + "() { return 0; }\n");
        declarations += "int " + function + "();\n";
        calls += " + " + function + "()";
    }
    sandbox.write(dir + "/main.cpp", declarations + "int main() { return 0" + calls + "; }\n");
    for (const std::string &name : c.bystanders)
        sandbox.write(dir + "/" + name, namedFilesBystander);
    const std::string buildDir = namedFilesBuildDir(c);
    sandbox.makeDirs(buildDir);
    const VornRun run = generate(c);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const auto make = [&](const std::string &target, std::string *output) {
        return commandOutput("cd " + shellQuoted(sandbox.dir + "/" + buildDir) + " && make"
                + makeVornVariables() + " " + target + " " + c.makeArguments + " 2>&1",
            output);
    };
    const auto untouched = [&](const char *step, const std::string &output) {
        for (const std::string &name : c.bystanders)
            EXPECT_EQ(sandbox.read(dir + "/" + name), namedFilesBystander) << step << ": " << name;
        for (const std::string &name : c.forbidden)
            EXPECT_FALSE(sandbox.exists(buildDir + "/" + name)) << step << ": " << name << "\n"
                                                                << output;
    };
    std::string output;
    make("-n", &output);
    untouched("make -n", output);
    ASSERT_TRUE(make("", &output)) << output;
    untouched("make", output);
    for (const std::string &name : c.objects)
        EXPECT_TRUE(sandbox.exists(buildDir + "/" + name)) << name << "\n" << output;
    checkProgram(c);
    ASSERT_TRUE(make("", &output)) << output;
    EXPECT_NE(output.find("Nothing to be done"), std::string::npos) << output;
    untouched("second make", output);
    ASSERT_TRUE(make("clean", &output)) << output;
    untouched("make clean", output);
    for (const std::string &name : c.objects)
        EXPECT_FALSE(sandbox.exists(buildDir + "/" + name)) << name << "\n" << output;
    EXPECT_TRUE(sandbox.exists(buildDir + "/" + c.program)) << output;
    ASSERT_TRUE(make("distclean", &output)) << output;
    untouched("make distclean", output);
    EXPECT_FALSE(sandbox.exists(buildDir + "/" + c.program)) << output;
    for (const std::string &name : c.sources)
        EXPECT_TRUE(sandbox.exists(dir + "/" + name)) << name;
}

// A project in a folder whose name holds a make reference, built there and in a
// folder "b" beside it: its source is found through a search path below that
// folder, the headers it includes (beside it, one of them named with a make
// reference too, and in an include path below the folder) are scanned and
// rebuild it, and nothing reads the folder or header of the name an environment
// expansion would give, where bystanders lie. generate runs vorn
// on the project from the makefile's folder (given the project's name as seen
// from there), and make runs make there with a target.
inline void checkProjectInAFolderNamedWithAReference(VornSandbox &sandbox,
    const std::function<VornRun(const std::string &folder, const std::string &project)> &generate,
    const std::function<bool(
        const std::string &folder, const std::string &target, std::string *output)> &make)
{
    const std::string project = "x$(shell touch PWNED)z";
    const std::string named = project + "/src/k$(shell touch PWNED).h";
    sandbox.write(project + "/src/main.cpp",
        "#include \"h.h\"\n#include \"i.h\"\n#include \"k$(shell touch PWNED).h\"\n"
        "int main() { return H + I + K; }\n");
    sandbox.write(project + "/src/h.h", "#define H 0\n");
    sandbox.write(project + "/inc/i.h", "#define I 0\n");
    sandbox.write(named, "#define K 0\n");
    sandbox.write(project + "/p.pro",
        "TEMPLATE = app\nTARGET = app\nVPATH += $$PWD/src\nSOURCES = main.cpp\n"
        "INCLUDEPATH += $$PWD/inc\n");
    const char *const bystanders[] = { "xz/src/h.h", "xz/inc/i.h", "xz/src/k.h" };
    for (const char *file : bystanders)
        sandbox.write(file, namedFilesBystander);

    const auto inSandbox = [&](const std::string &command, std::string *output) {
        return commandOutput("cd " + shellQuoted(sandbox.dir) + " && " + command + " 2>&1", output);
    };
    for (const std::string &build : { project, std::string("b") }) {
        SCOPED_TRACE(build);
        sandbox.makeDirs(build);
        const VornRun run
            = generate(build, build == project ? "p.pro" : "../" + project + "/p.pro");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err.find("Failure to find"), std::string::npos) << run.err;

        std::string output;
        ASSERT_TRUE(make(build, "", &output)) << output;
        for (const std::string &header : { project + "/src/h.h", project + "/inc/i.h", named }) {
            ASSERT_TRUE(inSandbox("touch -d '2001-01-01 00:00:00' " + shellQuoted(project) + "/*/* "
                    + shellQuoted(build) + "/*",
                &output))
                << output;
            ASSERT_TRUE(make(build, "-q", &output)) << output;
            ASSERT_TRUE(inSandbox("touch " + shellQuoted(header), &output)) << output;
            ASSERT_TRUE(make(build, "", &output)) << output;
            EXPECT_NE(output.find("-o main.o"), std::string::npos) << header << "\n" << output;
        }
        ASSERT_TRUE(make(build, "distclean", &output)) << output;
        for (const char *file : bystanders)
            EXPECT_EQ(sandbox.read(file), namedFilesBystander) << file;
        EXPECT_EQ(sandbox.filesBelow("xz").size(), 3u);
        EXPECT_FALSE(sandbox.exists(build + "/PWNED"));
    }
}

// Files whose names hold a backslash, listed by $$files(): no makefile can name
// one (make and the shell read the backslash as an escape, Windows as a folder
// separator), so the generation fails with the message naming it and the
// makefile of the run before stays; make with that one still builds, and the
// file of the name split at the backslash (a bystander) is never read. Each
// shape gets its own folder below dir, the makefile built there or, with
// buildDir, in that folder below it; generate runs vorn on "p.pro" from the
// makefile's folder (given "p.pro" or "../p.pro"), and make runs make there.
inline void checkBackslashNamesRefused(VornSandbox &sandbox, const std::string &dir,
    const char *buildDir,
    const std::function<VornRun(const std::string &folder, const std::string &project)> &generate,
    const std::function<bool(const std::string &folder, std::string *output)> &make)
{
    const char *const names[] = { "a\\b.cpp", "a\\ b.cpp", "a\\#b.cpp", "a\\:b.cpp", "a\\$b.cpp",
        "ab\\.cpp", "a\\\\b.cpp" };
    int index = 0;
    for (const std::string name : names) {
        SCOPED_TRACE(name);
        const std::string folder = dir + "/" + std::to_string(index++);
        const std::string built = buildDir ? folder + "/" + buildDir : folder;
        const std::string project = buildDir ? "../p.pro" : "p.pro";
        sandbox.write(folder + "/main.cpp", "int main() { return 0; }\n");
        sandbox.write(
            folder + "/p.pro", "TEMPLATE = app\nTARGET = app\nSOURCES = $$files(*.cpp)\n");
        sandbox.makeDirs(built);
        const VornRun first = generate(built, project);
        ASSERT_EQ(first.exitCode, 0) << first.err;
        const std::string makefile = sandbox.read(built + "/Makefile");

        sandbox.write(folder + "/" + name, "int f1() { return 0; }\n");
        std::string split = name;
        std::replace(split.begin(), split.end(), '\\', '/');
        sandbox.write(folder + "/" + split, namedFilesBystander);
        const VornRun run = generate(built, project);
        EXPECT_EQ(run.exitCode, 5) << run.err;
        EXPECT_NE(run.err.find("p.pro: The file name \"" + name
                      + "\" cannot be written into the makefile.\n"),
            std::string::npos)
            << run.err;
        EXPECT_EQ(sandbox.read(built + "/Makefile"), makefile);
        std::string output;
        EXPECT_TRUE(make(built, &output)) << output;
        EXPECT_EQ(sandbox.read(folder + "/" + split), namedFilesBystander);
    }
}

#endif // NAMEDFILESBUILD_H
