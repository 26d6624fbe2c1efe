// What "vorn -r" must write for a project of a tree: the makefile a fresh run of
// that project alone writes in its folder, on the files as the recursive run
// left them. The fresh run writes its makefile over the recursive run's, which
// is put back afterwards, so that a test can compare the two and go on building.
#ifndef FRESHRUN_H
#define FRESHRUN_H

#include "../vornprogram.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

// The makefile that vorn writes for the project file (relative to the sandbox's
// directory) run alone in the build folder (relative to it too), with the
// arguments put before "-o Makefile" and the environment given.
inline std::string freshMakefile(const VornSandbox &sandbox, const std::string &buildFolder,
    const std::string &projectFile, const std::vector<std::string> &arguments = {},
    const std::map<std::string, std::string> &env = {})
{
    const std::string makefile = buildFolder + "/Makefile";
    const std::string recursive = sandbox.read(makefile);
    std::vector<std::string> args = arguments;
    args.insert(args.end(), { "-o", "Makefile", sandbox.dir + "/" + projectFile });
    const VornRun run = sandbox.run(args, env, buildFolder);
    EXPECT_EQ(run.exitCode, 0) << projectFile << ": " << run.err;
    const std::string fresh = sandbox.read(makefile);
    sandbox.write(makefile, recursive);
    return fresh;
}

// The first line in which two makefiles differ, with its number and both texts,
// or an empty string when they are the same: a failure shows where, not the
// two files whole.
inline std::string firstDifference(const std::string &recursive, const std::string &fresh)
{
    if (recursive == fresh)
        return std::string();
    std::istringstream a(recursive);
    std::istringstream b(fresh);
    std::string lineA;
    std::string lineB;
    for (int number = 1;; ++number) {
        const bool moreA = bool(std::getline(a, lineA));
        const bool moreB = bool(std::getline(b, lineB));
        if (!moreA && !moreB)
            return "the files differ in their last line break";
        if (!moreA || !moreB || lineA != lineB)
            return "line " + std::to_string(number) + ": -r writes \"" + (moreA ? lineA : "")
                + "\", a fresh run \"" + (moreB ? lineB : "") + "\"";
    }
}

// The first difference (firstDifference) between the makefile the recursive run
// left in the build folder and the one a fresh run of the project writes there
// (freshMakefile, same arguments): empty when -r wrote what a fresh run writes.
inline std::string differenceFromAFreshRun(const VornSandbox &sandbox,
    const std::string &buildFolder, const std::string &projectFile,
    const std::vector<std::string> &arguments = {},
    const std::map<std::string, std::string> &env = {})
{
    const std::string recursive = sandbox.read(buildFolder + "/Makefile");
    return firstDifference(
        recursive, freshMakefile(sandbox, buildFolder, projectFile, arguments, env));
}

#endif // FRESHRUN_H
