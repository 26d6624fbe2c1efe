// A project built, installed into a staging folder and removed again through the
// makefile the real program writes, for the install tables of the Unix and MinGW
// makefiles: GNU make and the shell run every rule, and no step may create,
// change or remove anything outside the build folder and the stage but the
// installed files, nor touch the bystander files beside them.
#ifndef STAGEDINSTALL_H
#define STAGEDINSTALL_H

#include "metafiletesttools.h"

#include "../vornprogram.h"

#include <dirent.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

// The entries below a folder by their paths from there, a folder's with "/" after
// it; links are not followed.
inline void collectEntries(
    const std::string &dir, const std::string &prefix, std::set<std::string> *entries)
{
    DIR *d = opendir(dir.c_str());
    if (!d)
        return;
    while (const dirent *entry = readdir(d)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat info;
        if (lstat((dir + "/" + name).c_str(), &info) != 0)
            continue;
        if (S_ISDIR(info.st_mode)) {
            entries->insert(prefix + name + "/");
            collectEntries(dir + "/" + name, prefix + name + "/", entries);
        } else {
            entries->insert(prefix + name);
        }
    }
    closedir(d);
}

inline std::set<std::string> entriesBelow(const std::string &dir)
{
    std::set<std::string> entries;
    collectEntries(dir, "", &entries);
    return entries;
}

// One project of an install table: an application named target (the TARGET value,
// in double quotes in the project) installed into path, and a file document of
// a "docs" set installed into path/doc, with INSTALL_ROOT set to root (none when
// empty). Paths are below the sandbox's working folder; each bystander is a file
// there, written before the run, that must keep its text.
struct StagedInstallCase
{
    std::string target;
    std::string path;
    std::string root;
    std::string document;
    std::vector<std::string> bystanders;
};

// How a back end builds: vorn's arguments before the project file, the program's
// file name after the target's, and whether this machine runs the program.
struct StagedInstallBackEnd
{
    std::vector<std::string> vornArguments;
    std::string programSuffix;
    bool runsHere;
};

// The Unix makefile of the default spec, built with this machine's tools.
inline StagedInstallBackEnd unixStagedBackEnd()
{
    return { {}, "", true };
}

// The test variant of the win32-g++ spec (the file commands of a POSIX shell)
// with the mingw-w64 cross compilers.
inline StagedInstallBackEnd mingwPosixBackEnd()
{
    return { { "-spec", std::string(VORN_TEST_DATA_DIR) + "/mkspecs/win32-g++-posix",
                 "VORN_CC=x86_64-w64-mingw32-gcc", "VORN_CXX=x86_64-w64-mingw32-g++",
                 "VORN_LINK=x86_64-w64-mingw32-g++" },
        ".exe", false };
}

inline bool haveMingwCrossToolChain()
{
    return haveProgram("make") && haveProgram("x86_64-w64-mingw32-g++");
}

// Runs make in the folder with the arguments; its output, errors included, in
// *output. $(VORN) and the install tool are the program under test.
inline bool runMake(const std::string &dir, const std::string &arguments, std::string *output)
{
    return commandOutput(
        "cd " + shellQuoted(dir) + " && make" + makeVornVariables() + " " + arguments + " 2>&1",
        output);
}

// Runs vorn on the project file in the folder (below the sandbox) as the back end
// builds: "-nocache", the back end's arguments, then the file.
inline VornRun runVornFor(VornSandbox &sandbox, const std::string &folder,
    const std::string &projectFile, const StagedInstallBackEnd &backEnd)
{
    std::vector<std::string> arguments = { "-nocache" };
    arguments.insert(arguments.end(), backEnd.vornArguments.begin(), backEnd.vornArguments.end());
    arguments.push_back(projectFile);
    return sandbox.run(arguments, {}, folder);
}

// The case through vorn and make in the folder project (below the sandbox): the
// program builds (and runs), a second make has nothing to do, make install puts
// the two files below the root and nothing else outside the build folder and the
// stage, make uninstall removes them and nothing else, make clean and make
// distclean leave the bystanders.
inline void checkStagedInstall(VornSandbox &sandbox, const std::string &project,
    const StagedInstallCase &c, const StagedInstallBackEnd &backEnd)
{
    SCOPED_TRACE(
        "TARGET \"" + c.target + "\" in \"" + c.path + "\", INSTALL_ROOT \"" + c.root + "\"");
    const std::string work = sandbox.dir;
    const std::string destination = work + "/" + c.path;
    sandbox.write(project + "/main.cpp", "int main() { return 0; }\n");
    sandbox.write(project + "/" + c.document, "documentation\n");
    sandbox.write(project + "/p.pro",
        "TEMPLATE = app\nTARGET = \"" + c.target + "\"\nSOURCES = main.cpp\ntarget.path = \""
            + destination + "\"\ndocs.path = \"" + destination + "/doc\"\ndocs.files = \""
            + c.document + "\"\nINSTALLS += target docs\n");
    for (const std::string &bystander : c.bystanders)
        sandbox.write(bystander, "bystander\n");
    const auto bystandersKept = [&](const char *step) {
        for (const std::string &bystander : c.bystanders) {
            const std::string text = sandbox.exists(bystander) ? sandbox.read(bystander) : "(gone)";
            EXPECT_EQ(text, "bystander\n") << step << ": " << bystander;
        }
    };

    const VornRun run = runVornFor(sandbox, project, "p.pro", backEnd);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const std::string dir = work + "/" + project;
    const std::string program = c.target + backEnd.programSuffix;
    std::string output;
    ASSERT_TRUE(runMake(dir, "", &output)) << output;
    const auto runs = [&](const std::string &file) {
        return !backEnd.runsHere || commandOutput(shellQuoted(file) + " 2>&1", &output);
    };
    ASSERT_TRUE(runs(dir + "/" + program)) << output;
    ASSERT_TRUE(runMake(dir, "", &output)) << output;
    EXPECT_NE(output.find("Nothing to be done"), std::string::npos) << output;
    bystandersKept("make");

    // The stage: the root's folder, or without a root the destination's top folder.
    const std::string stage
        = c.root.empty() ? c.path.substr(0, c.path.find('/') + 1) : c.root + "/";
    const auto outsideTheStage = [&] {
        std::set<std::string> entries = entriesBelow(work);
        for (auto it = entries.begin(); it != entries.end();)
            it = it->compare(0, stage.size(), stage) == 0 ? entries.erase(it) : std::next(it);
        return entries;
    };
    const std::string staged = c.root.empty() ? c.path : c.root + destination;
    const std::string rootArgument
        = c.root.empty() ? std::string() : " INSTALL_ROOT=" + shellQuoted(work + "/" + c.root);
    const std::set<std::string> before = outsideTheStage();

    ASSERT_TRUE(runMake(dir, "install" + rootArgument, &output)) << output;
    EXPECT_EQ(outsideTheStage(), before) << output;
    std::set<std::string> installedFiles;
    for (const std::string &entry : entriesBelow(work + "/" + stage)) {
        if (entry.back() != '/')
            installedFiles.insert(stage + entry);
    }
    EXPECT_EQ(installedFiles,
        (std::set<std::string> { staged + "/" + program, staged + "/doc/" + c.document }))
        << output;
    EXPECT_TRUE(runs(work + "/" + staged + "/" + program)) << output;
    bystandersKept("make install");

    ASSERT_TRUE(runMake(dir, "uninstall" + rootArgument, &output)) << output;
    EXPECT_EQ(outsideTheStage(), before) << output;
    for (const std::string &entry : entriesBelow(work + "/" + stage))
        EXPECT_EQ(entry.back(), '/') << "left after make uninstall: " << entry << "\n" << output;
    bystandersKept("make uninstall");

    ASSERT_TRUE(runMake(dir, "clean", &output)) << output;
    bystandersKept("make clean");
    ASSERT_TRUE(runMake(dir, "distclean", &output)) << output;
    bystandersKept("make distclean");
}

// What stands in the way of a make install that must fail: a shell command run
// in the build folder after the build.
struct InstallObstacle
{
    const char *what;
    std::string command;
};

// The application "hello" with a "docs" set (a README), both installed into
// destination, INSTALLS as given (the order the back end's obstacles want),
// built in a folder of its own below the sandbox for each obstacle: with the
// obstacle in place make install with INSTALL_ROOT set to stage fails, and none
// of its failures is ignored; make uninstall still ignores what it cannot remove.
inline void checkObstacleFailsInstall(VornSandbox &sandbox, const std::string &folder,
    const std::string &stage, const std::string &destination, const std::string &installs,
    const InstallObstacle &obstacle, const StagedInstallBackEnd &backEnd)
{
    SCOPED_TRACE(obstacle.what);
    const std::string dir = sandbox.dir + "/" + folder;
    sandbox.write(folder + "/main.cpp", "int main() { return 0; }\n");
    sandbox.write(folder + "/README", "read me\n");
    sandbox.write(folder + "/p.pro",
        "TEMPLATE = app\nTARGET = hello\nSOURCES = main.cpp\ntarget.path = \"" + destination
            + "\"\ndocs.path = \"" + destination
            + "\"\ndocs.files = README\nINSTALLS += " + installs + "\n");
    const VornRun run = runVornFor(sandbox, folder, "p.pro", backEnd);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string output;
    ASSERT_TRUE(runMake(dir, "", &output)) << output;
    ASSERT_TRUE(commandOutput("cd " + shellQuoted(dir) + " && " + obstacle.command, &output))
        << output;
    const std::string root = " INSTALL_ROOT=" + shellQuoted(stage);
    EXPECT_FALSE(runMake(dir, "install" + root, &output)) << output;
    EXPECT_EQ(output.find("(ignored)"), std::string::npos) << output;
    EXPECT_TRUE(runMake(dir, "uninstall" + root, &output)) << output;
    ASSERT_TRUE(commandOutput("rm -rf " + shellQuoted(stage), &output)) << output;
}

// --- Install sets that meet every kind of installed name ---

// An aux project (in folder, below the sandbox) whose sets install below
// destination, an absolute path in "/" form:
// - data: the folder share, with a sub-folder, into destination;
// - gen: a pattern of headers the build makes after vorn ran
//   ($$OUT_PWD/gen/*.h, no_check_exist), into destination/include;
// - none: such a pattern that still matches nothing when make runs, into the
//   same folder;
// - tools: a script that is not executable in the source, with "executable";
// - docs: a file into destination/doc, a folder only the install makes.
inline void writeInstallSetsProject(
    VornSandbox &sandbox, const std::string &folder, const std::string &destination)
{
    sandbox.write(folder + "/share/a.txt", "a\n");
    sandbox.write(folder + "/share/sub/b.txt", "b\n");
    sandbox.write(folder + "/check.sh", "#!/bin/sh\necho checked\n");
    sandbox.write(folder + "/README", "read me\n");
    sandbox.write(folder + "/p.pro",
        "TEMPLATE = aux\n"
        "data.files = share\ndata.path = \""
            + destination
            + "\"\n"
              "gen.files = $$OUT_PWD/gen/*.h\ngen.path = \""
            + destination
            + "/include\"\n"
              "gen.CONFIG = no_check_exist\n"
              "none.files = $$OUT_PWD/none/*.h\nnone.path = \""
            + destination
            + "/include\"\n"
              "none.CONFIG = no_check_exist\n"
              "tools.files = check.sh\ntools.path = \""
            + destination
            + "/bin\"\n"
              "tools.CONFIG = executable\n"
              "docs.files = README\ndocs.path = \""
            + destination
            + "/doc\"\n"
              "INSTALLS += data gen none tools docs\n");
}

// What the build makes after vorn ran: the two headers of the gen set.
inline void writeGeneratedHeaders(VornSandbox &sandbox, const std::string &folder)
{
    sandbox.write(folder + "/gen/one.h", "one\n");
    sandbox.write(folder + "/gen/two.h", "two\n");
}

// The user's files, below the sandbox, around the sets staged in staged (the
// destination below the stage, relative to the sandbox): in the installed folder
// and in its sub-folder, beside it, in each set's destination (an unrelated
// header that the gen pattern matches), beside the destination, and in the
// destination itself without the stage.
inline std::vector<std::string> installSetsBystanders(
    const std::string &staged, const std::string &unstaged)
{
    return { staged + "/share/mine.txt", staged + "/share/sub/mine.txt", staged + "/beside.txt",
        staged + "/include/other.h", staged + "/bin/mine",
        staged.substr(0, staged.rfind('/')) + "/next.txt", unstaged + "/share/mine.txt" };
}

// The files below a folder of the sandbox, by their paths from there.
inline std::set<std::string> fileNamesBelow(VornSandbox &sandbox, const std::string &folder)
{
    std::set<std::string> names;
    for (const std::string &entry : entriesBelow(sandbox.dir + "/" + folder)) {
        if (entry.back() != '/')
            names.insert(entry);
    }
    return names;
}

// The project of writeInstallSetsProject through vorn (its arguments first) and a
// back end's install and uninstall, which run(target, &output) runs in the
// project's folder with the stage as install root, going on past a failing
// set, and gives whether it all succeeded: make install puts each file of the
// sets in its place, each
// generated header under its own name and no file named after a pattern, and
// the script executable; make uninstall takes exactly those and the folder only
// the install made, and leaves every file of the user's. Neither says a word of
// an error, ignored or not.
inline void checkInstallSets(VornSandbox &sandbox, const std::string &folder,
    const std::vector<std::string> &vornArguments,
    const std::function<bool(const std::string &, std::string *)> &run)
{
    const std::string destination = sandbox.dir + "/dest";
    const std::string staged = folder + "-stage" + destination;
    writeInstallSetsProject(sandbox, folder, destination);
    std::vector<std::string> arguments = { "-nocache" };
    arguments.insert(arguments.end(), vornArguments.begin(), vornArguments.end());
    arguments.push_back("p.pro");
    const VornRun vorn = sandbox.run(arguments, {}, folder);
    ASSERT_EQ(vorn.exitCode, 0) << vorn.err;
    writeGeneratedHeaders(sandbox, folder);
    const std::vector<std::string> bystanders = installSetsBystanders(staged, "dest");
    for (const std::string &bystander : bystanders)
        sandbox.write(bystander, "the user's " + bystander + "\n");
    const auto bystandersKept = [&](const char *step) {
        for (const std::string &bystander : bystanders) {
            EXPECT_EQ(sandbox.exists(bystander) ? sandbox.read(bystander) : "(gone)",
                "the user's " + bystander + "\n")
                << step;
        }
    };
    const auto clean = [](const std::string &output) {
        return output.find("rror") == std::string::npos
            && output.find("ignored") == std::string::npos;
    };
    const std::set<std::string> userFiles
        = { "beside.txt", "bin/mine", "include/other.h", "share/mine.txt", "share/sub/mine.txt" };

    std::string output;
    EXPECT_TRUE(run("install", &output)) << output.substr(0, 4000);
    EXPECT_TRUE(clean(output)) << "make install";
    std::set<std::string> installed = userFiles;
    installed.insert({ "bin/check.sh", "doc/README", "include/one.h", "include/two.h",
        "share/a.txt", "share/sub/b.txt" });
    EXPECT_EQ(fileNamesBelow(sandbox, staged), installed) << "make install";
    EXPECT_EQ(sandbox.read(staged + "/include/two.h"), "two\n");
    EXPECT_EQ(sandbox.read(staged + "/share/sub/b.txt"), "b\n");
    struct stat info;
    EXPECT_EQ(stat((sandbox.dir + "/" + staged + "/bin/check.sh").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0111, 0111u);
    std::string ran;
    EXPECT_TRUE(
        commandOutput(shellQuoted(sandbox.dir + "/" + staged + "/bin/check.sh") + " 2>&1", &ran));
    EXPECT_EQ(ran, "checked\n");
    bystandersKept("make install");

    EXPECT_TRUE(run("uninstall", &output)) << output.substr(0, 4000);
    EXPECT_TRUE(clean(output)) << output.substr(0, 4000);
    EXPECT_EQ(fileNamesBelow(sandbox, staged), userFiles) << "make uninstall";
    EXPECT_FALSE(sandbox.exists(staged + "/doc")) << "make uninstall";
    bystandersKept("make uninstall");
}

// checkInstallSets with GNU make running the makefile, the stage as INSTALL_ROOT.
inline void checkInstallSetsWithMake(
    VornSandbox &sandbox, const std::string &folder, const StagedInstallBackEnd &backEnd)
{
    const std::string root = " INSTALL_ROOT=" + shellQuoted(sandbox.dir + "/" + folder + "-stage");
    checkInstallSets(sandbox, folder, backEnd.vornArguments,
        [&](const std::string &target, std::string *output) {
            return runMake(sandbox.dir + "/" + folder, "-k " + target + root, output);
        });
}

// A static library with its meta files, the pkg-config file in a folder of its
// own below the library's destination, which holds a file of the user's, as is
// the rule on a system (and another file beside it), through vorn (its arguments
// first), build() and a back end's install and uninstall, which run(target,
// &output) runs with the stage as install root: make uninstall removes the
// library's files and the pkgconfig folder that only the install made, keeps
// the user's files, and says nothing of folders that still hold something.
inline void checkLibraryMetaFolders(VornSandbox &sandbox, const std::string &folder,
    const std::vector<std::string> &vornArguments, const std::function<bool()> &build,
    const std::function<bool(const std::string &, std::string *)> &run)
{
    const std::string destination = sandbox.dir + "/dest/lib";
    const std::string stage = folder + "-stage";
    const std::string staged = stage + destination;
    sandbox.write(folder + "/greet.cpp", "int greet() { return 1; }\n");
    sandbox.write(folder + "/greet.pro",
        "TEMPLATE = lib\nCONFIG += staticlib create_prl create_pc\nSOURCES = greet.cpp\n"
        "VORN_PKGCONFIG_DESTDIR = pkgconfig\ntarget.path = \""
            + destination + "\"\nINSTALLS += target\n");
    const std::vector<std::string> bystanders
        = { staged + "/libother.a", stage + sandbox.dir + "/dest/next.txt" };
    for (const std::string &bystander : bystanders)
        sandbox.write(bystander, "the user's\n");
    std::vector<std::string> arguments = { "-nocache" };
    arguments.insert(arguments.end(), vornArguments.begin(), vornArguments.end());
    arguments.push_back("greet.pro");
    const VornRun vorn = sandbox.run(arguments, {}, folder);
    ASSERT_EQ(vorn.exitCode, 0) << vorn.err;
    ASSERT_TRUE(build());
    std::string output;
    ASSERT_TRUE(run("install", &output)) << output;
    EXPECT_TRUE(sandbox.exists(staged + "/pkgconfig/greet.pc")) << output;
    ASSERT_TRUE(run("uninstall", &output)) << output;
    EXPECT_EQ(output.find("ignored"), std::string::npos) << output;
    EXPECT_EQ(output.find("rror"), std::string::npos) << output;
    EXPECT_EQ(fileNamesBelow(sandbox, staged), std::set<std::string> { "libother.a" }) << output;
    EXPECT_FALSE(sandbox.exists(staged + "/pkgconfig")) << output;
    for (const std::string &bystander : bystanders)
        EXPECT_EQ(sandbox.read(bystander), "the user's\n") << bystander;
}

// checkLibraryMetaFolders built and run by GNU make.
inline void checkLibraryMetaFoldersWithMake(
    VornSandbox &sandbox, const std::string &folder, const StagedInstallBackEnd &backEnd)
{
    const std::string dir = sandbox.dir + "/" + folder;
    const std::string root = " INSTALL_ROOT=" + shellQuoted(sandbox.dir + "/" + folder + "-stage");
    std::string output;
    checkLibraryMetaFolders(
        sandbox, folder, backEnd.vornArguments, [&] { return runMake(dir, "", &output); },
        [&](const std::string &target, std::string *out) {
            return runMake(dir, target + root, out);
        });
}

#endif // STAGEDINSTALL_H
