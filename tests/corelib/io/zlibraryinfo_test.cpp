// ZLibraryInfo: install locations from the build's defaults and from "zu.conf".
// The file's location is given through the locator hook; every case writes its
// own file and reloads.
#include "../../freshprocess.h"
#include "fstestutil.h"
#include "zlibraryinfo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdlib.h>
#include <sys/auxv.h>

namespace {

using fstest::str;
using fstest::text;

// The locator is a plain function without state of its own, so the path reaches it through this
// variable. Each ZuConf overwrites it, and the latest one constructed is in force.
std::string currentLocation;
// Lets a test see whether the library asked for the file's location at all.
int locatorCalls = 0;

ZString testLocator()
{
    ++locatorCalls;
    return text(currentLocation);
}

// A "zu.conf" with the given contents (none when contents is null) in a fresh
// directory, installed as the install-path file and reloaded.
class ZuConf
{
public:
    // The order matters: the file must be complete and the locator installed before reload()
    // reads. The stream is local to the inner block, so it is closed, and its contents written
    // out, by then.
    explicit ZuConf(const char *contents)
    {
        currentLocation = m_dir / "zu.conf";
        // Null and "" are different cases: without a file the build's defaults apply, while an
        // empty file makes its own directory the prefix.
        if (contents) {
            std::ofstream out(currentLocation, std::ios::binary);
            out << contents;
        }
        ZLibraryInfo::setConfigFileLocator(testLocator);
        ZLibraryInfo::reload();
    }
    const std::string &dir() const { return m_dir.path(); }

private:
    // Owns the directory of the file, so a test keeps its ZuConf in scope for as long as it looks
    // paths up.
    fstest::TempDir m_dir;
};

// The value before any sysroot is put in front; path() below returns it with the sysroot applied.
std::string raw(ZLibraryInfo::PathKey key, ZLibraryInfo::PathGroup group = ZLibraryInfo::GroupPaths)
{
    return str(ZLibraryInfo::rawPath(key, group));
}

std::string path(ZLibraryInfo::PathKey key)
{
    return str(ZLibraryInfo::path(key));
}

// In a fresh process the record does not exist yet, so reload reads nothing.
TEST(ZLibraryInfo, ReloadBeforeAnyLookupReadsNothing)
{
    VORN_FRESH_PROCESS_TEST();
    // The statement runs in a child process, so its result can come back only through the exit
    // status: 0 when reload() left the locator alone and the first lookup then called it.
    EXPECT_EXIT(
        {
            ZLibraryInfo::setConfigFileLocator(testLocator);
            ZLibraryInfo::reload();
            const bool untouched = locatorCalls == 0;
            ZLibraryInfo::rawPath(ZLibraryInfo::Prefix, ZLibraryInfo::GroupPaths);
            _exit(untouched && locatorCalls > 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(ZLibraryInfo, BuiltInDefaultsWithoutAFile)
{
    ZuConf conf(nullptr);
    EXPECT_EQ(raw(ZLibraryInfo::Prefix), "/usr/local");
    EXPECT_EQ(raw(ZLibraryInfo::Prefix, ZLibraryInfo::GroupDevicePaths), "/usr/local");
    // The build gives the host side relative defaults: the prefix is the parent
    // of the directory that would hold "zu.conf" (the program's own directory),
    // and the data lie in share/vorn below it.
    const std::string hostPrefix = conf.dir().substr(0, conf.dir().rfind('/'));
    EXPECT_EQ(raw(ZLibraryInfo::HostPrefix), hostPrefix);
    EXPECT_EQ(raw(ZLibraryInfo::HostBinaries), hostPrefix + "/bin");
    EXPECT_EQ(raw(ZLibraryInfo::HostData), hostPrefix + "/share/vorn");
    EXPECT_EQ(
        raw(ZLibraryInfo::HostData, ZLibraryInfo::GroupEffectivePaths), hostPrefix + "/share/vorn");
    const struct
    {
        ZLibraryInfo::PathKey key;
        const char *value;
    } cases[] = {
        { ZLibraryInfo::Documentation, "/usr/local/doc" },
        { ZLibraryInfo::Headers, "/usr/local/include" },
        { ZLibraryInfo::Libraries, "/usr/local/lib" },
        { ZLibraryInfo::Zml2Imports, "/usr/local/zml" },
        { ZLibraryInfo::Data, "/usr/local" },
        { ZLibraryInfo::Settings, "/usr/local/etc/xdg" },
        { ZLibraryInfo::Sysroot, "" },
        { ZLibraryInfo::SysrootifyPrefix, "false" },
        { ZLibraryInfo::TargetSpec, "linux-g++" },
        { ZLibraryInfo::HostSpec, "linux-g++" },
    };
    // rawPath and path must agree here, because with an empty Sysroot and SysrootifyPrefix "false"
    // nothing is put in front.
    for (const auto &c : cases) {
        EXPECT_EQ(raw(c.key), c.value) << c.key;
        EXPECT_EQ(path(c.key), c.value) << c.key;
    }
}

TEST(ZLibraryInfo, FileWithoutGroupsTakesTheTableDefaults)
{
    ZuConf conf("");
    const std::string dir = conf.dir();
    EXPECT_EQ(raw(ZLibraryInfo::Prefix), dir);
    EXPECT_EQ(raw(ZLibraryInfo::Headers), dir + "/include");
    EXPECT_EQ(raw(ZLibraryInfo::HostPrefix), dir);
    EXPECT_EQ(raw(ZLibraryInfo::HostBinaries), dir + "/bin");
    // With a file present Settings falls back to the prefix itself, not to the etc/xdg folder of
    // the build's defaults.
    EXPECT_EQ(raw(ZLibraryInfo::Settings), dir);
    // Empty in the table: the build's values.
    EXPECT_EQ(raw(ZLibraryInfo::SysrootifyPrefix), "false");
    EXPECT_EQ(raw(ZLibraryInfo::TargetSpec), "linux-g++");
}

TEST(ZLibraryInfo, OnlyAPlatformsGroupLeavesTheBuiltInDefaults)
{
    // The file exists and is not empty, yet the prefix stays /usr/local: a lone Platforms group
    // doesn't make the file's directory the prefix, as a file without groups does.
    ZuConf conf("[Platforms]\nx=1\n");
    EXPECT_EQ(raw(ZLibraryInfo::Prefix), "/usr/local");
    EXPECT_EQ(raw(ZLibraryInfo::Headers), "/usr/local/include");
}

TEST(ZLibraryInfo, ValuesFromTheFile)
{
    // Both variables are put into a known state before the file is loaded, so the results don't
    // depend on the environment the tests were started in.
    setenv("ZLIBINFO_TEST_DIR", "/opt/from-env", 1);
    unsetenv("ZLIBINFO_UNSET_VAR");
    ZuConf conf("[Paths]\n"
                "Prefix=..\n"
                "Headers=$(ZLIBINFO_TEST_DIR)/inc\n"
                "Libraries=$(ZLIBINFO_UNSET_VAR)lib64\n"
                "Data=share/$(ZLIBINFO_TEST_DIR\n"
                "Binaries=/abs/bin\n"
                "HostPrefix=/host\n"
                "HostData=hd\n"
                "TargetSpec=\n"
                "HostSpec=my-spec\n"
                "SysrootifyPrefix=\n"
                "Settings=cfg\n");
    const std::string parent = conf.dir().substr(0, conf.dir().rfind('/'));
    EXPECT_EQ(raw(ZLibraryInfo::Prefix), parent)
        << "relative to the file, not the current directory";
    // The variable's value makes the path absolute, so the prefix is not added.
    EXPECT_EQ(raw(ZLibraryInfo::Headers), "/opt/from-env/inc");
    // An unset variable expands to nothing, which leaves the relative "lib64" below the prefix.
    EXPECT_EQ(raw(ZLibraryInfo::Libraries), parent + "/lib64");
    // Without the closing parenthesis the reference is not expanded and stays in the path as
    // written.
    EXPECT_EQ(raw(ZLibraryInfo::Data), parent + "/share/$(ZLIBINFO_TEST_DIR");
    EXPECT_EQ(raw(ZLibraryInfo::Binaries), "/abs/bin");
    // Host entries are relative to HostPrefix, not to Prefix. HostBinaries is absent from the file
    // and takes its default, "bin", below the same /host.
    EXPECT_EQ(raw(ZLibraryInfo::HostData), "/host/hd");
    EXPECT_EQ(raw(ZLibraryInfo::HostBinaries), "/host/bin");
    // An empty value counts as not given, so the build's value applies, here and for
    // SysrootifyPrefix.
    EXPECT_EQ(raw(ZLibraryInfo::TargetSpec), "linux-g++");
    EXPECT_EQ(raw(ZLibraryInfo::HostSpec), "my-spec");
    EXPECT_EQ(raw(ZLibraryInfo::SysrootifyPrefix), "false");
    EXPECT_EQ(raw(ZLibraryInfo::Settings), parent + "/cfg");
}

TEST(ZLibraryInfo, GroupFallbacks)
{
    ZuConf conf("[Paths]\nPrefix=/p\n"
                "[DevicePaths]\nPrefix=/d\n"
                "[EffectivePaths]\nPrefix=/e\nHeaders=inc\n");
    EXPECT_EQ(raw(ZLibraryInfo::Prefix), "/p");
    EXPECT_EQ(raw(ZLibraryInfo::Prefix, ZLibraryInfo::GroupDevicePaths), "/d");
    EXPECT_EQ(raw(ZLibraryInfo::Prefix, ZLibraryInfo::GroupEffectivePaths), "/e");
    // The file has no group for the source paths, so the lookup falls back to EffectivePaths, not
    // to Paths.
    EXPECT_EQ(raw(ZLibraryInfo::Prefix, ZLibraryInfo::GroupEffectiveSourcePaths), "/e");
    // A relative value is joined to the prefix of its own group: /e here, while the same key in
    // Paths gives the default below /p.
    EXPECT_EQ(raw(ZLibraryInfo::Headers, ZLibraryInfo::GroupEffectivePaths), "/e/inc");
    EXPECT_EQ(raw(ZLibraryInfo::Headers), "/p/include");

    ZuConf deviceOnly("[DevicePaths]\nPrefix=/d\n");
    EXPECT_EQ(raw(ZLibraryInfo::Prefix, ZLibraryInfo::GroupDevicePaths), "/d");
    // Without "Paths" nothing else is usable: the build's defaults.
    EXPECT_EQ(raw(ZLibraryInfo::Prefix), "/usr/local");
}

TEST(ZLibraryInfo, SysrootIsPutInFront)
{
    ZuConf conf("[Paths]\nPrefix=/usr\nSysroot=/sys/root\nSysrootifyPrefix=true\n"
                "HostBinaries=/hb\n");
    // Three parts are joined: the sysroot /sys/root, the prefix /usr and the default "lib".
    EXPECT_EQ(path(ZLibraryInfo::Libraries), "/sys/root/usr/lib");
    EXPECT_EQ(path(ZLibraryInfo::Settings), "/sys/root/usr");
    // The sysroot is not put in front of itself, nor, in the next check, of a path on the host
    // side.
    EXPECT_EQ(path(ZLibraryInfo::Sysroot), "/sys/root");
    EXPECT_EQ(path(ZLibraryInfo::HostBinaries), "/hb");
    EXPECT_EQ(raw(ZLibraryInfo::Libraries), "/usr/lib");

    ZuConf off("[Paths]\nPrefix=/usr\nSysroot=/sys/root\nSysrootifyPrefix=false\n");
    EXPECT_EQ(path(ZLibraryInfo::Libraries), "/usr/lib");
}

TEST(ZLibraryInfo, DefaultLocationIsBesideTheProgram)
{
    const ZString location = ZLibraryInfo::defaultConfigFileLocation();
    // The program's file as it was started (the name given to exec, which the
    // kernel passes on), resolved: not the link in /proc that the library reads.
    const char *started = reinterpret_cast<const char *>(getauxval(AT_EXECFN));
    ASSERT_NE(started, nullptr);
    // Given a null buffer, realpath allocates the result, which is freed below once it has been
    // copied. A relative start name is resolved against the current directory, so that must not
    // have changed since the program started.
    char *program = realpath(started, nullptr);
    ASSERT_NE(program, nullptr) << started;
    std::string expected = program;
    free(program);
    expected = expected.substr(0, expected.rfind('/')) + "/zu.conf";
    EXPECT_EQ(str(location), expected);
    // A null locator brings back the default location, so configFileLocation() must now agree with
    // defaultConfigFileLocation().
    ZLibraryInfo::setConfigFileLocator(nullptr);
    EXPECT_EQ(str(ZLibraryInfo::configFileLocation()), expected);
}

} // namespace
