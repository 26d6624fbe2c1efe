// The NMake makefile body as the vorn program writes it: the Windows Runtime
// build environment (a golden for MSVC_VER 15.0, the directory tables of the
// other versions, and the five failures, each leaving no makefile and exit code
// 5), the choice by template, and the MAKEFLAGS line before every sub-make call.
#include "nmakefixture.h"

using makefilefixture::fromStd;
using makefilefixture::toStd;

namespace {

// Drives the generator in two ways. The Windows Runtime tests run the whole program: runVorn
// writes the project into the sandbox and starts vorn there, and the test then judges the exit
// code, the error text and the Makefile left behind. The template test stays in the process and
// calls writeMakefileBody on a generator from bindNmake. Files in the sandbox outlive a run, so a
// test that loops over cases overwrites p.pro each time, and environmentLines describes whatever
// Makefile the latest successful run wrote.
class NmakeBodyTest : public NmakeFixture
{
protected:
    // Runs vorn on p.pro with the shipped win32-msvc spec; PATH is fixed, so
    // that the build environment's program directories read the same anywhere.
    VornRun runVorn(const std::string &project, std::map<std::string, std::string> env = {})
    {
        sandbox.write("p.pro", project);
        // emplace leaves an entry that is already there, so values passed by a case win over these
        // three defaults.
        env.emplace("PATH", "/usr/local/bin:/usr/bin:/bin");
        env.emplace("VCToolsInstallDir", "");
        env.emplace("UCRTVersion", "");
        return sandbox.run({ "-nocache", "-spec", mkspecsDir() + "/win32-msvc", "p.pro" }, env);
    }

    // The INCLUDE, LIB and PATH lines of the makefile, or "(none)".
    std::string environmentLines()
    {
        const std::string text = sandbox.read("Makefile");
        // The leading newline ties the match to the start of a line, so INCLUDE inside another
        // value or name is not taken.
        const size_t at = text.find("\nINCLUDE = ");
        if (at == std::string::npos)
            return "(none)";
        const size_t end = text.find("\nPATH = ", at);
        return text.substr(at + 1, text.find('\n', end + 1) - at - 1);
    }
};

// Common start of the Windows Runtime projects. Each case appends its own lines, and since a later
// assignment replaces an earlier one, "WINSDK_VER =" empties the 10.0 set here and "CONFIG -=
// winrt" takes the option out again.
const char winrtProject[] = "TEMPLATE = app\nTARGET = app\nCONFIG += winrt\n"
                            "CONFIG -= embed_manifest_exe\nWINSDK_VER = 10.0\n"
                            "WINTARGET_VER = winv10.0\n";

TEST_F(NmakeBodyTest, WindowsRuntimeEnvironmentForVersion15)
{
    // The tools directory holds "#" and "$" on purpose: a makefile reads the first as the start of
    // a comment and the second as a macro reference, so the golden also pins how such a path is
    // written.
    const VornRun run = runVorn(std::string(winrtProject) + "MSVC_VER = 15.0\nVCPROJ_ARCH = X64\n",
        { { "VCToolsInstallDir", "/vc#tools$/" }, { "UCRTVersion", "10.0.1" } });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    expectWindowsGolden(sandbox.read("Makefile"), "nmake/winrt_15.mk");
}

TEST_F(NmakeBodyTest, WindowsRuntimeDirectoriesByVersion)
{
    // How PATH ends in each row that has an environment. The part after the semicolon is the PATH
    // that runVorn passes, taken over whole with its colons, so the two strings must change
    // together.
    const std::string tail = "/fake/vc_install_dir/bin;/usr/local/bin:/usr/bin:/bin";
    const struct
    {
        const char *project;
        std::map<std::string, std::string> env;
        // Compared as a whole, so the order of directories counts too. The 14.0 rows join
        // directory and name with nothing between ("/fake/vc_install_dirinclude"), the 12.0 rows
        // with a slash. Between the two X64 rows only the compiler directory differs:
        // VORN_TARGET.arch = x86 turns bin/amd64 into bin/x86_amd64.
        std::string lines;
    } cases[] = {
        // 14.0 for x86: no compiler directory, so "bin/" twice.
        { "MSVC_VER = 14.0\n", { { "UCRTVersion", "10.0.2" } },
            "INCLUDE = /fake/vc_install_dirinclude;/fake/vc_install_diratlmfc/include;"
            "/fake/sdk_install_dirInclude/10.0.2/ucrt;/fake/sdk_install_dirInclude/10.0.2/um;"
            "/fake/sdk_install_dirInclude/10.0.2/shared;/fake/sdk_install_dirInclude/10.0.2/winrt;"
            "/fake/sdk_install_dirExtension SDKs/WindowsMobile/10.0.2/Include/WinRT\n"
            "LIB = /fake/vc_install_dirlib/store;/fake/vc_install_diratlmfc/lib;"
            "/fake/sdk_install_dirLib/10.0.2/ucrt/x86;/fake/sdk_install_dirLib/10.0.2/um/x86\n"
            "PATH = /fake/vc_install_dirbin;/fake/vc_install_dirbin;/fake/sdk_install_dirbin/x86;"
            "/fake/vc_install_dir../Common7/Tools/bin;/fake/vc_install_dir../Common7/Tools;"
            "/fake/vc_install_dir../Common7/ide;"
            "/fake/sdk_install_dirWindows Performance Toolkit;"
                + tail },
        // 14.0 for ARM takes the x86 SDK tools.
        { "MSVC_VER = 14.0\nVCPROJ_ARCH = arm\n", { { "UCRTVersion", "10" } },
            "INCLUDE = /fake/vc_install_dirinclude;/fake/vc_install_diratlmfc/include;"
            "/fake/sdk_install_dirInclude/10/ucrt;/fake/sdk_install_dirInclude/10/um;"
            "/fake/sdk_install_dirInclude/10/shared;/fake/sdk_install_dirInclude/10/winrt;"
            "/fake/sdk_install_dirExtension SDKs/WindowsMobile/10/Include/WinRT\n"
            "LIB = /fake/vc_install_dirlib/store/arm;/fake/vc_install_diratlmfc/libarm;"
            "/fake/sdk_install_dirLib/10/ucrt/arm;/fake/sdk_install_dirLib/10/um/arm\n"
            "PATH = /fake/vc_install_dirbin/x86_arm;/fake/vc_install_dirbin;"
            "/fake/sdk_install_dirbin/x86;/fake/vc_install_dir../Common7/Tools/bin;"
            "/fake/vc_install_dir../Common7/Tools;/fake/vc_install_dir../Common7/ide;/fake/"
            "sdk_install_dirWindows Performance Toolkit;"
                + tail },
        // Any other version: neither variable is read; the 64-bit host's
        // compiler directory.
        { "MSVC_VER = 12.0\nVCPROJ_ARCH = X64\n", {},
            "INCLUDE = /fake/vc_install_dir/include;/fake/sdk_install_dir/include/um;"
            "/fake/sdk_install_dir/include/shared;/fake/sdk_install_dir/include/winrt\n"
            "LIB = /fake/vc_install_dir/lib/store/amd64;/fake/vc_install_dir/lib/amd64;"
            "/fake/sdk_install_dir/Lib/winv10.0/um/x64\n"
            "PATH = /fake/vc_install_dir/bin/amd64;/fake/Common7/IDE;"
                + tail },
        { "MSVC_VER = 12.0\nVCPROJ_ARCH = X64\nVORN_TARGET.arch = x86\n", {},
            "INCLUDE = /fake/vc_install_dir/include;/fake/sdk_install_dir/include/um;"
            "/fake/sdk_install_dir/include/shared;/fake/sdk_install_dir/include/winrt\n"
            "LIB = /fake/vc_install_dir/lib/store/amd64;/fake/vc_install_dir/lib/amd64;"
            "/fake/sdk_install_dir/Lib/winv10.0/um/x64\n"
            "PATH = /fake/vc_install_dir/bin/x86_amd64;/fake/Common7/IDE;"
                + tail },
        // A host build, and a project without winrt, get no environment.
        { "MSVC_VER = 12.0\noption(host_build)\n", {}, "(none)" },
        { "MSVC_VER = 12.0\nCONFIG -= winrt\n", {}, "(none)" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.project);
        const VornRun run = runVorn(std::string(winrtProject) + c.project, c.env);
        // Must come before the makefile is read: a failed run leaves the previous case's Makefile
        // in place, and its lines would be compared instead.
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(environmentLines(), c.lines);
    }
}

// A failed generation writes no makefile: the one of an earlier run stays as it was.
TEST_F(NmakeBodyTest, WindowsRuntimeFailuresKeepTheOldMakefile)
{
    const struct
    {
        const char *project;
        std::map<std::string, std::string> env;
        // The start of the error output. The row that empties both WINSDK_VER and WINTARGET_VER
        // expects the WINSDK_VER message, which fixes the order of these checks. The CRT message
        // has two rows because 15.0 and 14.0 both need UCRTVersion.
        const char *message;
    } cases[] = {
        { "MSVC_VER =\n", {}, "Mkspec does not specify MSVC_VER. Cannot continue.\n" },
        { "MSVC_VER = 12.0\nWINSDK_VER =\nWINTARGET_VER =\n", {},
            "Mkspec does not specify WINSDK_VER. Cannot continue.\n" },
        { "MSVC_VER = 12.0\nWINTARGET_VER =\n", {},
            "Mkspec does not specify WINTARGET_VER. Cannot continue.\n" },
        { "MSVC_VER = 15.0\n", { { "UCRTVersion", "10.0.1" } },
            "Failed to access tools installation dir.\n" },
        { "MSVC_VER = 15.0\n", { { "VCToolsInstallDir", "/vc/" } },
            "Failed to access CRT version.\n" },
        { "MSVC_VER = 14.0\n", {}, "Failed to access CRT version.\n" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.project);
        // Written anew for each case, so that a makefile changed by one case cannot affect the
        // verdict on the next.
        sandbox.write("Makefile", "old\n");
        const VornRun run = runVorn(std::string(winrtProject) + c.project, c.env);
        EXPECT_EQ(run.exitCode, 5);
        // Only the beginning is compared, because the warning about the output follows in the same
        // text.
        EXPECT_EQ(run.err.compare(0, strlen(c.message), c.message), 0) << run.err;
        EXPECT_NE(run.err.find("WARNING: Unable to generate output for: "), std::string::npos)
            << run.err;
        EXPECT_EQ(sandbox.read("Makefile"), "old\n");
    }
}

TEST_F(NmakeBodyTest, TemplatesAndSubMakeCalls)
{
    // Only app, lib, aux and subdirs are written.
    NmakeTestGenerator *generator = bindNmake("TEMPLATE = vcapp\nTARGET = x\n");
    std::string text;
    // Returns what writeMakefileBody reports and leaves the written text in the variable above,
    // replacing that of the previous call.
    const auto write = [&](NmakeTestGenerator *g) {
        bool written = false;
        text = writeText([&](ZTextStream &t) { written = g->writeMakefileBody(t); });
        return written;
    };
    EXPECT_FALSE(write(generator));
    EXPECT_EQ(text.find("####### Compiler"), std::string::npos);
    // A refused template still gets the makefile's opening comment; only the sections after it are
    // left out.
    EXPECT_EQ(text.compare(0, 5, "#####"), 0) << text;

    sandbox.write("a/a.pro", "TEMPLATE = app\n");
    sandbox.write("b/b.pro", "TEMPLATE = app\n");
    generator = bindNmake("TEMPLATE = subdirs\nSUBDIRS = a b\n");
    EXPECT_TRUE(write(generator));
    size_t calls = 0;
    // The closing parenthesis in the search text keeps $(MAKEFLAGS) from counting as a call.
    for (size_t at = text.find("$(MAKE)"); at != std::string::npos;
         at = text.find("$(MAKE)", at + 1)) {
        const size_t lineStart = text.rfind('\n', at);
        // The two newlines enclose the line before the call. With newlines at 100 and 129, the
        // text compared is the 28 characters from 101, exactly the length of the expected line.
        const size_t previous = text.rfind('\n', lineStart - 1);
        EXPECT_EQ(
            text.substr(previous + 1, lineStart - previous - 1), "\t@set MAKEFLAGS=$(MAKEFLAGS)")
            << text.substr(previous, at - previous + 10);
        ++calls;
    }
    // Without a lower bound the loop would also pass on a text with no calls at all; at least five
    // are required.
    EXPECT_GT(calls, size_t(4)) << text;
}

} // namespace
