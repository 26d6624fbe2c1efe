// Build files written for one project are never replaced by another project's in
// the same run: the registry itself, and the real program on two sub-projects of
// one folder whose targets share a name (a library and a program both called lua,
// read through .file) and on a folder reached through a symbolic link, for each
// back end. The same holds for the meta files of libraries, and for the files
// the makefiles of one run install: a static and a shared library of one name.
#include "generators/writtenfileregistry.h"

#include "../outputcapture.h"
#include "../vornprogram.h"
#include "externaltools.h"

#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

namespace {

ZString text(const char *latin1)
{
    return ZString::fromLatin1(latin1);
}

TEST(WrittenFileRegistry, RefusesOnlyAnotherProjectsFile)
{
    WrittenFileRegistry::clear();
    EXPECT_TRUE(WrittenFileRegistry::claim(text("/w/lua/lua.vcxproj"), text("/w/lua/lib.pro")));
    // The same project writing it again (a second build pass, an entry listed
    // twice), also under another spelling of either name.
    EXPECT_TRUE(WrittenFileRegistry::claim(text("/w/lua/./lua.vcxproj"), text("/w/lua/lib.pro")));
    EXPECT_TRUE(
        WrittenFileRegistry::claim(text("/w/lua/lua.vcxproj"), text("/w/lua/../lua/lib.pro")));
    EXPECT_TRUE(WrittenFileRegistry::claim(text("/w/lua/Makefile.lua"), text("/w/lua/lua.pro")));
    EXPECT_EQ(WrittenFileRegistry::refusals(), 0);

    bool claimed = true;
    const std::string message = capturedStderr([&] {
        claimed = WrittenFileRegistry::claim(text("/w/lua//lua.vcxproj"), text("/w/lua/lua.pro"));
    });
    EXPECT_FALSE(claimed);
    EXPECT_EQ(message,
        "Cannot write /w/lua/lua.vcxproj for /w/lua/lua.pro: this run wrote it for "
        "/w/lua/lib.pro\n");
    EXPECT_EQ(WrittenFileRegistry::refusals(), 1);
    // The first project keeps it.
    EXPECT_TRUE(WrittenFileRegistry::claim(text("/w/lua/lua.vcxproj"), text("/w/lua/lib.pro")));

    WrittenFileRegistry::clear();
    EXPECT_EQ(WrittenFileRegistry::refusals(), 0);
    EXPECT_TRUE(WrittenFileRegistry::claim(text("/w/lua/lua.vcxproj"), text("/w/lua/lua.pro")));
}

// Install destinations are compared as the text of clean paths in either
// separator (they need not exist), apart from the written files.
TEST(WrittenFileRegistry, RefusesADestinationAnotherProjectInstalls)
{
    WrittenFileRegistry::clear();
    EXPECT_TRUE(WrittenFileRegistry::claimInstalled(text("/usr/lib/libz.a"), text("/w/a/a.pro")));
    EXPECT_TRUE(
        WrittenFileRegistry::claimInstalled(text("/usr/lib/./libz.a"), text("/w/a/../a/a.pro")));
    // A file of that path written by another project is another question.
    EXPECT_TRUE(WrittenFileRegistry::claim(text("/usr/lib/libz.a"), text("/w/b/b.pro")));
    EXPECT_TRUE(
        WrittenFileRegistry::claimInstalled(text("$(PREFIX)/lib/libz.a"), text("/w/b/b.pro")));

    bool claimed = true;
    const std::string message = capturedStderr([&] {
        claimed
            = WrittenFileRegistry::claimInstalled(text("\\usr\\lib\\libz.a"), text("/w/b/b.pro"));
    });
    EXPECT_FALSE(claimed);
    EXPECT_EQ(message,
        "Cannot install \\usr\\lib\\libz.a for /w/b/b.pro: this run installs it for /w/a/a.pro\n");
    EXPECT_EQ(WrittenFileRegistry::refusals(), 1);
    WrittenFileRegistry::clear();
    EXPECT_TRUE(WrittenFileRegistry::claimInstalled(text("/usr/lib/libz.a"), text("/w/b/b.pro")));
}

// top lists a library and a program of the folder lua, both with the target lua.
void writeLuaTree(const VornSandbox &sandbox)
{
    sandbox.write("top.pro",
        "TEMPLATE = subdirs\nSUBDIRS = liblua luaapp\n"
        "liblua.file = lua/lib.pro\nluaapp.file = lua/lua.pro\nluaapp.depends = liblua\n");
    sandbox.write(
        "lua/lib.pro", "TEMPLATE = lib\nTARGET = lua\nCONFIG += staticlib\nSOURCES = l.c\n");
    sandbox.write("lua/lua.pro", "TEMPLATE = app\nTARGET = lua\nSOURCES = m.c\n");
    sandbox.write("lua/l.c", "");
    sandbox.write("lua/m.c", "");
}

size_t occurrences(const std::string &haystack, const std::string &needle)
{
    size_t count = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + needle.size()))
        ++count;
    return count;
}

TEST(WrittenFileRegistry, SubprojectsOfOneFolderWithOneTarget)
{
    const struct
    {
        std::vector<std::string> options;
        const char *shared; // the file both would write; null when they keep apart
        const char *top; // the top project's file, which names the shared one once
        const char *listedAs; // how the top project's file names it
        const char *kept; // a file of the library's output, which the program's
                          // did not replace
        const char *keptText; // a text only the library's output holds
    } cases[] = {
        // Unix makefiles are named after the project files.
        { {}, nullptr, "Makefile", nullptr, "lua/Makefile.lib", "liblua.a" },
        { { "-spec", "win32-msvc", "-tp", "vc" }, "lua/lua.vcxproj", "top.sln", "\\lua.vcxproj\", ",
            "lua/lua.vcxproj", "StaticLibrary" },
        { { "-spec", "macx-xcode" }, "lua/lua.xcodeproj", "top.xcodeproj/project.pbxproj",
            "/lua/lua.xcodeproj\";", "lua/lua.xcodeproj/project.pbxproj", "liblua.a" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.top);
        VornSandbox sandbox;
        writeLuaTree(sandbox);
        std::vector<std::string> args = { "-nocache", "-r" };
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back("top.pro");
        const VornRun run = sandbox.run(args);
        EXPECT_NE(sandbox.read(c.kept).find(c.keptText), std::string::npos) << sandbox.read(c.kept);
        if (!c.shared) {
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(run.err, "");
            EXPECT_TRUE(sandbox.exists("lua/Makefile.lua"));
            continue;
        }
        EXPECT_EQ(run.exitCode, 5) << run.err;
        const std::string shared = sandbox.dir + "/" + c.shared;
        EXPECT_NE(run.err.find("Cannot write " + shared + " for " + sandbox.dir
                      + "/lua/lua.pro: this run wrote it for " + sandbox.dir + "/lua/lib.pro\n"),
            std::string::npos)
            << run.err;
        EXPECT_EQ(run.err.find("Failure to open file"), std::string::npos) << run.err;
        // The top project names the one file once, and says why not twice.
        EXPECT_EQ(occurrences(sandbox.read(c.top), c.listedAs), 1u) << sandbox.read(c.top);
        EXPECT_NE(
            run.err.find("WARNING: Ignored (listed already for " + sandbox.dir + "/lua/lib.pro) '"),
            std::string::npos)
            << run.err;
    }
}

// Two project files on one command line that name the same output: the second
// is not written, and the run fails as for any output not generated.
TEST(WrittenFileRegistry, SecondProjectOfOneCommandLine)
{
    VornSandbox sandbox;
    writeLuaTree(sandbox);
    const VornRun run = sandbox.run(
        { "-nocache", "-spec", "win32-msvc", "-tp", "vc", "lib.pro", "lua.pro" }, {}, "lua");
    EXPECT_EQ(run.exitCode, 5) << run.err;
    EXPECT_EQ(run.err,
        "Cannot write " + sandbox.dir + "/lua/lua.vcxproj for " + sandbox.dir
            + "/lua/lua.pro: this run wrote it for " + sandbox.dir + "/lua/lib.pro\n"
            + "Unable to generate makefile for: lua.pro\n");
    EXPECT_NE(sandbox.read("lua/lua.vcxproj").find("StaticLibrary"), std::string::npos);
}

// SUBDIRS = x y where the folder y is a symbolic link to x: y.pro (in x) would
// write the files x.pro wrote under their other name. The second write is
// refused, and the first project's file stays; make builds x.pro's program from
// the makefile.
TEST(WrittenFileRegistry, AFolderReachedThroughALinkIsTheSameFolder)
{
    const struct
    {
        std::vector<std::string> options;
        const char *file; // the file both would write, in x
        const char *kept; // the file of x.pro's output that holds its define
        const char *top; // the top project's file, which names the file once
                         // (null: it names folders)
        const char *listedAs; // how it names it
    } cases[] = {
        { {}, "Makefile", "Makefile", nullptr, nullptr },
        { { "-spec", "win32-msvc", "-tp", "vc" }, "app.vcxproj", "app.vcxproj", "top.sln",
            "\\app.vcxproj\", " },
        { { "-spec", "macx-xcode" }, "app.xcodeproj", "app.xcodeproj/project.pbxproj",
            "top.xcodeproj/project.pbxproj", "/app.xcodeproj\";" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        VornSandbox sandbox;
        sandbox.write("top.pro", "TEMPLATE = subdirs\nSUBDIRS = x y\n");
        // The Unix makefiles take the default name, the others the target's.
        for (const char *name : { "x", "y" }) {
            sandbox.write(std::string("x/") + name + ".pro",
                std::string("TEMPLATE = app\nSOURCES = m.c\nDEFINES += FROM_") + name
                    + "\nTARGET = " + (c.options.empty() ? name + std::string("app") : "app")
                    + "\n");
        }
        sandbox.write("x/m.c", "int main(void) { return 0; }\n");
        ASSERT_EQ(symlink("x", (sandbox.dir + "/y").c_str()), 0);
        std::vector<std::string> args = { "-nocache", "-r" };
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back("top.pro");
        const VornRun run = sandbox.run(args);
        EXPECT_EQ(run.exitCode, 5) << run.err;
        EXPECT_NE(
            run.err.find("Cannot write " + sandbox.dir + "/y/" + c.file + " for " + sandbox.dir
                + "/x/y.pro: this run wrote it for " + sandbox.dir + "/x/x.pro\n"),
            std::string::npos)
            << run.err;
        const std::string kept = sandbox.read(std::string("x/") + c.kept);
        EXPECT_NE(kept.find("FROM_x"), std::string::npos) << kept;
        EXPECT_EQ(kept.find("FROM_y"), std::string::npos) << kept;
        if (c.top) {
            EXPECT_EQ(occurrences(sandbox.read(c.top), c.listedAs), 1u) << sandbox.read(c.top);
        }
        if (c.options.empty() && haveTool("make") && haveTool("cc")
            && std::string(VORN_PROGRAM_LAUNCHER).empty()) {
            std::string output;
            EXPECT_TRUE(commandOutput("cd '" + sandbox.dir + "/x' && make 2>&1", &output))
                << output;
            EXPECT_TRUE(sandbox.exists("x/xapp")) << output;
            EXPECT_FALSE(sandbox.exists("x/yapp")) << output;
        }
    }
}


// The guide's static and shared library of one name (each project in its own
// folder, both including greet.pri), without a name of its own for the static
// one: the second makefile is not written when it would write a meta file the
// first wrote (both in one DESTDIR), or install a file the first installs (the
// meta files of both, a MinGW DLL's import library and the static archive of one
// name with skip_target_version_ext, and NMake's). Each once replaced the
// first's file silently: make install put the static library's libtool file, or
// its archive, in place of the shared library's.
TEST(WrittenFileRegistry, StaticAndSharedLibraryOfOneName)
{
    const std::string posixSpec = std::string(VORN_TEST_DATA_DIR) + "/mkspecs/win32-g++-posix";
    const std::vector<std::string> mingw = { "-spec", posixSpec,
        "VORN_CC=x86_64-w64-mingw32-gcc", "VORN_CXX=x86_64-w64-mingw32-g++",
        "VORN_LINK=x86_64-w64-mingw32-g++", "VORN_LIB=x86_64-w64-mingw32-ar -rc" };
    const char *const metaFiles = "CONFIG += create_prl create_pc create_libtool\n";
    const struct
    {
        const char *name;
        std::vector<std::string> options;
        std::string settings; // more lines of greet.pri
        const char *compiler; // that make runs, when make can build this makefile
        std::string message; // the refusal, after "Cannot "
        const char *kept; // the first project's file, below the build or the stage
        const char *keptText; // what only the shared library's holds (null: the
                              // same bytes as shared/kept)
    } cases[] = {
        { "one DESTDIR", {}, std::string("DESTDIR = $$OUT_PWD/../lib\n") + metaFiles, "cc",
            "write @BUILD@/lib/libgreet.prl for @SRC@/static/static.pro: this run wrote it for "
            "@SRC@/shared/shared.pro",
            "build/lib/libgreet.la", "library_names='libgreet.so.1.0.0" },
        { "one install path", {}, metaFiles, "cc",
            "install /usr/local/lib/libgreet.prl for @SRC@/static/static.pro: this run installs "
            "it for @SRC@/shared/shared.pro",
            "stage/usr/local/lib/libgreet.la", "library_names='libgreet.so.1.0.0" },
        { "mingw import library", mingw, "CONFIG += skip_target_version_ext\n",
            "x86_64-w64-mingw32-gcc",
            "install /usr/local/lib/libgreet.a for @SRC@/static/static.pro: this run installs it "
            "for @SRC@/shared/shared.pro",
            "stage/usr/local/lib/libgreet.a", nullptr },
        { "mingw cmd import library", { "-spec", "win32-g++" }, "CONFIG += skip_target_version_ext\n",
            nullptr,
            "install \\usr\\local\\lib\\libgreet.a for @SRC@/static/static.pro: this run installs "
            "it for @SRC@/shared/shared.pro",
            nullptr, nullptr },
        { "nmake import library", { "-spec", "win32-msvc" }, "CONFIG += skip_target_version_ext\n",
            nullptr,
            "install \\usr\\local\\lib\\greet.lib for @SRC@/static/static.pro: this run installs "
            "it for @SRC@/shared/shared.pro",
            nullptr, nullptr },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        VornSandbox sandbox;
        sandbox.write("src/demo.pro", "TEMPLATE = subdirs\nSUBDIRS = shared static\n");
        sandbox.write("src/greet.pri",
            "TEMPLATE = lib\nTARGET = greet\nSOURCES = $$PWD/greet.c\n"
            "target.path = /usr/local/lib\nINSTALLS += target\n"
                + c.settings);
        sandbox.write("src/shared/shared.pro", "include(../greet.pri)\n");
        sandbox.write("src/static/static.pro", "CONFIG += staticlib\ninclude(../greet.pri)\n");
        sandbox.write("src/greet.c", "const char *greeting(void) { return \"Hello\"; }\n");
        sandbox.makeDirs("build");
        std::vector<std::string> args = { "-nocache", "-r" };
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back("../src/demo.pro");
        const VornRun run = sandbox.run(args, {}, "build");

        // Where make can build it, the run's makefiles are built and installed.
        const bool builds = c.compiler && haveTool("make") && haveTool(c.compiler)
            && std::string(VORN_PROGRAM_LAUNCHER).empty();
        std::string output;
        if (builds && run.exitCode == 0) {
            EXPECT_TRUE(commandOutput("cd " + shellQuoted(sandbox.dir + "/build")
                        + " && make -s && make -s install INSTALL_ROOT="
                        + shellQuoted(sandbox.dir + "/stage") + " 2>&1",
                &output))
                << output;
        } else if (builds) {
            // The first project's makefile stands, and installs its files.
            EXPECT_TRUE(commandOutput("cd " + shellQuoted(sandbox.dir + "/build/shared")
                        + " && make -s && make -s install INSTALL_ROOT="
                        + shellQuoted(sandbox.dir + "/stage") + " 2>&1",
                &output))
                << output;
        }

        std::string message = "Cannot " + c.message + "\n";
        for (const auto &place : { std::make_pair(std::string("@BUILD@"), sandbox.dir + "/build"),
                 std::make_pair(std::string("@SRC@"), sandbox.dir + "/src") }) {
            for (size_t at = message.find(place.first); at != std::string::npos;
                 at = message.find(place.first))
                message.replace(at, place.first.size(), place.second);
        }
        EXPECT_EQ(run.exitCode, 5) << run.err;
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
        EXPECT_FALSE(sandbox.exists("build/static/Makefile"));
        if (builds && c.kept) {
            const std::string kept = sandbox.read(c.kept);
            EXPECT_FALSE(kept.empty()) << c.kept << " is missing\n" << output;
            if (c.keptText)
                EXPECT_NE(kept.find(c.keptText), std::string::npos) << kept;
            else
                EXPECT_TRUE(kept == sandbox.read("build/shared/libgreet.a"))
                    << c.kept << " is not the shared library's";
        }
    }
}

} // namespace
