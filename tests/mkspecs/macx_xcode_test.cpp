// The shipped macx-xcode spec: what "vorn -E" shows of it for an application and
// a library, and the data files it ships for the Xcode generator (well-formed
// XML holding the placeholders the generator fills in).
#include "../corelib/io/fstestutil.h"
#include "../vorn/vornprogram.h"

#include <gtest/gtest.h>

#include <stdlib.h>

namespace {

// Checks the source tree's spec folder in two independent ways, both starting from this path. One
// test runs the program on two tiny projects, turns each printed dump into a name-to-text map and
// compares chosen variables as whole strings. The other never starts the program: it reads the
// data files straight from the folder, searches them for placeholders and, where xmllint is
// installed, has it parse them.
const std::string specDir = VORN_SOURCE_DIR "/mkspecs/macx-xcode";

// Splits each line at its first " =", so a later " =" stays in the value. A line without one is
// skipped, and a repeated name keeps its last value.
std::map<std::string, std::string> dumpValues(const std::string &dump)
{
    std::map<std::string, std::string> values;
    std::istringstream lines(dump);
    std::string line;
    while (std::getline(lines, line)) {
        // For "VORN_CC = clang" this is 7 and the value starts at 10. "NAME =" has nothing at that
        // offset, so the length test stores an empty string instead of letting substr throw.
        const size_t equals = line.find(" =");
        if (equals != std::string::npos)
            values[line.substr(0, equals)]
                = equals + 3 <= line.size() ? line.substr(equals + 3) : "";
    }
    return values;
}

TEST(MacxXcodeSpec, Values)
{
    VornSandbox sandbox;
    sandbox.write("app.pro", "SOURCES = main.cpp\n");
    sandbox.write("lib.pro", "TEMPLATE = lib\n");
    // Values are compared as whole text, so the order of words in CONFIG counts. The library's
    // CONFIG is the application's plus "shared dll", although lib.pro sets nothing but TEMPLATE.
    const struct
    {
        const char *project;
        std::vector<std::pair<const char *, std::string>> expected;
    } cases[] = {
        { "app.pro",
            { { "MAKEFILE_GENERATOR", "XCODE" }, { "VORN_PLATFORM", "macx mac unix" },
                { "VORN_DIR_SEP", "/" },
                { "CONFIG",
                    "release warn_on link_prl depend_includepath clang_pch_style osx app_bundle "
                    "sdk macx mac unix clang" },
                { "VORN_CC", "clang" }, { "VORN_CXX", "clang++" }, { "VORN_LINK", "clang++" },
                { "VORN_EXTENSION_SHLIB", "dylib" }, { "VORN_PREFIX_SHLIB", "lib" },
                { "VORN_EXTENSION_STATICLIB", "a" }, { "VORN_LFLAGS_SHLIB", "-dynamiclib" },
                { "VORN_LFLAGS_PLUGIN", "-dynamiclib" },
                { "VORN_LFLAGS_SONAME", "-Wl,-install_name," }, { "VORN_SONAME_PREFIX", "@rpath" },
                { "VORN_LFLAGS_COMPAT_VERSION", "-Wl,-compatibility_version," },
                { "VORN_LFLAGS_VERSION", "-Wl,-current_version," },
                { "VORN_LFLAGS_RPATH", "-Wl,-rpath," }, { "VORN_REL_RPATH_BASE", "@loader_path" },
                { "VORN_MAC_SDK", "macosx" }, { "VORN_MACOSX_DEPLOYMENT_TARGET", "10.13" },
                { "VORN_XCODE_ARCHS", "x86_64 arm64" }, { "VORN_PCH_OUTPUT_EXT", ".pch" },
                { "VORN_XCODE_SPECDIR", dumpedWord(specDir) }, { "VORN_EXT_OBJCXX", ".mm" },
                { "VORN_CFLAGS", "-pipe -O2 -Wall -Wextra" } } },
        { "lib.pro",
            { { "TEMPLATE", "lib" },
                { "CONFIG",
                    "release warn_on link_prl depend_includepath clang_pch_style osx app_bundle "
                    "sdk macx mac unix clang shared dll" } } },
    };
    for (const auto &c : cases) {
        const VornRun run = sandbox.run({ "-nocache", "-spec", specDir, "-E", c.project });
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::map<std::string, std::string> values = dumpValues(run.out);
        for (const auto &e : c.expected) {
            const auto it = values.find(e.first);
            // Must be fatal: the next line dereferences the iterator.
            ASSERT_TRUE(it != values.end()) << c.project << ": " << e.first;
            EXPECT_EQ(it->second, e.second) << c.project << ": " << e.first;
        }
    }
}

TEST(MacxXcodeSpec, DataFiles)
{
    const struct
    {
        const char *file;
        // An empty list still leaves the file subject to the non-empty and XML checks.
        std::vector<const char *> placeholders;
    } cases[] = {
        { "default.xcscheme",
            { "@VORN_ORIG_TARGET@", "@TARGET_PBX_KEY@", "@TEST_BUNDLE_PBX_KEY@" } },
        { "WorkspaceSettings.xcsettings", {} },
        { "ZuTest.plist", {} },
        { "Info.plist.app",
            { "@ICON@", "@EXECUTABLE@", "@BUNDLEIDENTIFIER@", "@SHORT_VERSION@", "@TYPEINFO@" } },
        { "Info.plist.lib",
            { "@LIBRARY@", "@BUNDLEIDENTIFIER@", "@SHORT_VERSION@", "@TYPEINFO@" } },
    };
    // system() returns 0 only if the shell ran and found the command.
    const bool lint = system("command -v xmllint >/dev/null 2>&1") == 0;
    for (const auto &c : cases) {
        const std::string path = specDir + "/" + c.file;
        const std::string text = fstest::readFile(path);
        ASSERT_FALSE(text.empty()) << c.file;
        for (const char *placeholder : c.placeholders)
            EXPECT_NE(text.find(placeholder), std::string::npos) << c.file << ": " << placeholder;
        if (lint) {
            // The single quotes keep a path with spaces one shell word; xmllint exits non-zero on
            // malformed XML.
            EXPECT_EQ(system(("xmllint --noout '" + path + "'").c_str()), 0) << c.file;
        }
    }
    // Comes after the loop because GTEST_SKIP returns from the test: the placeholder checks have
    // run by then, and a failure among them still counts as a failure.
    if (!lint)
        GTEST_SKIP() << "xmllint (libxml2-utils) missing: the files were not checked as XML";
}

} // namespace
