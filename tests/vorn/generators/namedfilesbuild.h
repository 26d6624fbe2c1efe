// File names that make or the shell would read as more than a name (wildcards,
// "%", "$", make references, backquotes, a leading "-"), built through the
// makefile the real program writes, for the Unix and the MinGW makefiles: each
// name reaches make and the shell as that file only. The program builds, a
// second make has nothing to do, and no step (make -n, make, make clean, make
// distclean) touches a bystander (a file of the name make or the shell would
// have taken) or makes a file that a command hidden in a name would make.
#ifndef NAMEDFILESBUILD_H
#define NAMEDFILESBUILD_H

#include "metafiletesttools.h"

#include "../vornprogram.h"

#include <gtest/gtest.h>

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
    // Files that must keep their text, and files that must never appear.
    std::vector<std::string> bystanders;
    std::vector<std::string> forbidden;
    // Objects the build makes and keeps until make clean.
    std::vector<std::string> objects;
    // The program's file, kept by make clean and removed by make distclean.
    const char *program;
    // What every make is handed besides its target.
    const char *makeArguments = "";
};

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
    const VornRun run = generate(c);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const auto make = [&](const std::string &target, std::string *output) {
        return commandOutput("cd " + shellQuoted(sandbox.dir + "/" + dir) + " && make"
                + makeVornVariables() + " " + target + " " + c.makeArguments + " 2>&1",
            output);
    };
    const auto untouched = [&](const char *step, const std::string &output) {
        for (const std::string &name : c.bystanders)
            EXPECT_EQ(sandbox.read(dir + "/" + name), namedFilesBystander) << step << ": " << name;
        for (const std::string &name : c.forbidden)
            EXPECT_FALSE(sandbox.exists(dir + "/" + name)) << step << ": " << name << "\n"
                                                           << output;
    };
    std::string output;
    make("-n", &output);
    untouched("make -n", output);
    ASSERT_TRUE(make("", &output)) << output;
    untouched("make", output);
    for (const std::string &name : c.objects)
        EXPECT_TRUE(sandbox.exists(dir + "/" + name)) << name << "\n" << output;
    checkProgram(c);
    ASSERT_TRUE(make("", &output)) << output;
    EXPECT_NE(output.find("Nothing to be done"), std::string::npos) << output;
    untouched("second make", output);
    ASSERT_TRUE(make("clean", &output)) << output;
    untouched("make clean", output);
    for (const std::string &name : c.objects)
        EXPECT_FALSE(sandbox.exists(dir + "/" + name)) << name << "\n" << output;
    EXPECT_TRUE(sandbox.exists(dir + "/" + c.program)) << output;
    ASSERT_TRUE(make("distclean", &output)) << output;
    untouched("make distclean", output);
    EXPECT_FALSE(sandbox.exists(dir + "/" + c.program)) << output;
    for (const std::string &name : c.sources)
        EXPECT_TRUE(sandbox.exists(dir + "/" + name)) << name;
}

#endif // NAMEDFILESBUILD_H
