// The NMake generator's install commands of the program database, the
// precompiled-header object among the source dependencies, and the compile
// commands with the precompiled-header options spliced in.
#include "msvctools.h"
#include "nmakefixture.h"

using makefilefixture::fromStd;
using makefilefixture::toStd;

namespace {

class NmakeCommandsTest : public NmakeFixture
{
protected:
    static std::string install(NmakeTestGenerator *generator, const char *entry)
    {
        return toStd(generator->defaultInstallCommands(fromStd(entry)));
    }

    // The uninstall values joined as the install-rules writer joins them.
    static std::string uninstall(NmakeTestGenerator *generator, const char *entry)
    {
        const ProStringList list
            = generator->boundProject()->values(ProKey(fromStd(std::string(entry) + ".uninstall")));
        return toStd(list.join(ZChar(' ')));
    }

    static std::string dependencies(NmakeTestGenerator *generator, const char *file)
    {
        return toStd(generator->sourceDependencies(fromStd(file)).join(ZChar(' ')));
    }
};

const char appInstall[]
    = "$(INSTALL_FILE) $(DESTDIR_TARGET) \"$(INSTALL_ROOT)\\usr\\bin\\$(TARGET)\"";

TEST_F(NmakeCommandsTest, ProgramDatabaseInstall)
{
    // Without debug_info the Windows commands alone.
    NmakeTestGenerator *generator
        = bindNmake("TEMPLATE = app\nTARGET = app\ntarget.path = /usr/bin\n");
    EXPECT_EQ(install(generator, "target"), appInstall);
    EXPECT_EQ(
        uninstall(generator, "target"), "-$(DEL_FILE) \"$(INSTALL_ROOT)\\usr\\bin\\$(TARGET)\"");

    // With it, the database follows from the make variable's directory.
    generator = bindNmake("TEMPLATE = app\nTARGET = app\nCONFIG += debug_info\n"
                          "target.path = /usr/bin/\n");
    EXPECT_EQ(install(generator, "target"),
        std::string(appInstall)
            + "\n\t-$(INSTALL_FILE) $(DESTDIR)app.pdb \"$(INSTALL_ROOT)\\usr\\bin\\app.pdb\"");
    EXPECT_EQ(uninstall(generator, "target"),
        "-$(DEL_FILE) \"$(INSTALL_ROOT)\\usr\\bin\\$(TARGET)\" \n\t "
        "-$(DEL_FILE) \"$(INSTALL_ROOT)\\usr\\bin\\app.pdb\"");

    // DESTDIR and the version extension name the file; blanks are quoted.
    generator = bindNmake("TEMPLATE = lib\nTARGET = d\nCONFIG += shared debug_info\nVERSION = 3.0\n"
                          "DESTDIR = out\ndlltarget.path = \"/opt/my dir\"\n");
    const std::string commands = install(generator, "dlltarget");
    EXPECT_NE(
        commands.find("\n\t-$(INSTALL_FILE) out\\d3.pdb \"$(INSTALL_ROOT)\\opt\\my dir\\d3.pdb\""),
        std::string::npos)
        << commands;
}

TEST_F(NmakeCommandsTest, ProgramDatabaseAndNoDll)
{
    const std::string project = "TEMPLATE = lib\nTARGET = d\nCONFIG += shared debug_info\n"
                                "target.path = /usr/lib\ntarget.CONFIG = no_dll\n"
                                "dlltarget.path = /usr/bin\ndlltarget.CONFIG = no_dll\n"
                                "docs.path = /usr/doc\n";
    NmakeTestGenerator *generator = bindNmake(project);
    // "target" without its DLL gets no database; "dlltarget" ignores no_dll.
    const std::string target = install(generator, "target");
    EXPECT_EQ(target.find(".pdb"), std::string::npos) << target;
    EXPECT_EQ(install(generator, "dlltarget"),
        "$(INSTALL_FILE) $(DESTDIR_TARGET) \"$(INSTALL_ROOT)\\usr\\bin\\$(TARGET)\""
        "\n\t-$(INSTALL_FILE) $(DESTDIR)d.pdb \"$(INSTALL_ROOT)\\usr\\bin\\d.pdb\"");
    // A set without commands of its own stays without.
    EXPECT_EQ(install(generator, "docs"), "");
    EXPECT_EQ(uninstall(generator, "docs"), "");
}

TEST_F(NmakeCommandsTest, PrecompiledObjectAmongDependencies)
{
    sandbox.write("a.cpp", "int a;\n");
    sandbox.write("b.c", "int b;\n");
    sandbox.write("C.CPP", "int c;\n");
    NmakeTestGenerator *generator
        = bindNmake("TEMPLATE = app\nTARGET = app\nSOURCES = a.cpp b.c C.CPP\n"
                    "PRECOMPILED_HEADER = stable.h\n"
                    "CONFIG += precompile_header precompile_header_c\n");
    EXPECT_EQ(dependencies(generator, "a.cpp"), "app_pch.obj");
    // Asked again: the cached list holds it once.
    EXPECT_EQ(dependencies(generator, "a.cpp"), "app_pch.obj");
    EXPECT_EQ(dependencies(generator, "b.c"), "app_pch_c.obj");
    // Extensions compare case-sensitively.
    EXPECT_EQ(dependencies(generator, "C.CPP"), "");

    generator = bindNmake("TEMPLATE = app\nTARGET = app\nSOURCES = a.cpp\n");
    EXPECT_EQ(dependencies(generator, "a.cpp"), "");
}

TEST_F(NmakeCommandsTest, CompileCommandSplice)
{
    const std::string commands = "VORN_RUN_CXX_IMP = $(CXX) -c -Gm $(CXXFLAGS) -Fo$@ $<\n"
                                 "VORN_RUN_CC_IMP_BATCH = $(CC) -c -Gm $(CFLAGS) -Fo$@ @<<\n"
                                 "VORN_RUN_CXX = -c first -c -clr a-c -c\n"
                                 "VORN_CXXFLAGS = -nologo -Gm -W3\n"
                                 "VORN_CXXFLAGS_RELEASE =\nVORN_CXXFLAGS_WARN_ON =\n"
                                 "VORN_CXXFLAGS_EXCEPTIONS_ON =\n"
                                 "OBJECTS_DIR = obj\n";
    const std::string cxx = "-c -FIstable.h -Yustable.h -Fpobj\\app_pch.pch";
    const std::string c = "-c -FIstable.h -Yustable.h -Fpobj\\app_pch_c.pch";
    const struct
    {
        const char *config;
        const char *variable;
        std::string expected;
    } cases[] = {
        { "precompile_header", "VORN_RUN_CXX_IMP", "$(CXX) " + cxx + "  $(CXXFLAGS) -Fo$@ $<" },
        // Two whole options, and neither -clr nor a-c is one.
        { "precompile_header", "VORN_RUN_CXX", cxx + " first " + cxx + " -clr a-c " + cxx },
        { "precompile_header", "VORN_RUN_CC_IMP_BATCH", "$(CC) -c -Gm $(CFLAGS) -Fo$@ @<<" },
        { "precompile_header", "VORN_CXXFLAGS", "-nologo  -W3" },
        { "precompile_header_c", "VORN_RUN_CC_IMP_BATCH", "$(CC) " + c + "  $(CFLAGS) -Fo$@ @<<" },
        { "precompile_header_c", "VORN_RUN_CXX_IMP", "$(CXX) -c -Gm $(CXXFLAGS) -Fo$@ $<" },
        { "precompile_header_c", "VORN_CXXFLAGS", "-nologo  -W3" },
        { "", "VORN_CXXFLAGS", "-nologo -Gm -W3" },
        { "", "VORN_RUN_CXX_IMP", "$(CXX) -c -Gm $(CXXFLAGS) -Fo$@ $<" },
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(std::string(k.config) + " " + k.variable);
        NmakeTestGenerator *generator
            = bindNmake("TEMPLATE = app\nTARGET = app\nPRECOMPILED_HEADER = inc/stable.h\n"
                + commands + "CONFIG += " + k.config + "\n");
        EXPECT_EQ(line(generator, k.variable), k.expected);
    }

    // A header name with a blank is quoted, a file with one too.
    NmakeTestGenerator *generator
        = bindNmake("TEMPLATE = app\nTARGET = app\nPRECOMPILED_HEADER = \"my inc/st able.h\"\n"
                    "PRECOMPILED_DIR = \"pch dir\"\nCONFIG += precompile_header\n");
    EXPECT_EQ(line(generator, "VORN_RUN_CXX"),
        "$(CXX) -c -FI\"st able.h\" -Yu\"st able.h\" -Fp\"pch dir\\app_pch.pch\" $(CXXFLAGS) "
        "$(INCPATH) -Fo$obj $src");
}

TEST_F(NmakeCommandsTest, ClangClAcceptsThePrecompiledHeaderOptions)
{
    sandbox.write("stable.h", "#define STABLE 1\n");
    sandbox.write("a.cpp", "int main() { return STABLE - 1; }\n");
    NmakeTestGenerator *generator
        = bindNmake("TEMPLATE = app\nTARGET = app\nSOURCES = a.cpp\nPRECOMPILED_HEADER = stable.h\n"
                    "CONFIG += precompile_header exceptions\n");
    const std::string flags = line(generator, "VORN_CXXFLAGS") + " -DNDEBUG";
    // Taken before the body is written: the batch rules take its place there.
    std::string compile = line(generator, "VORN_RUN_CXX");

    // The rule that makes the precompiled header, as the makefile has it.
    const std::string body = writeText([&](ZTextStream &t) { generator->writeNmakeBody(t); });
    const size_t at = body.find("\n\t$(CXX) -c -Yc ");
    ASSERT_NE(at, std::string::npos) << body;
    std::string create = body.substr(at + 2, body.find('\n', at + 2) - at - 2);
    EXPECT_EQ(
        create, "$(CXX) -c -Yc -Fpapp_pch.pch -Foapp_pch.obj $(CXXFLAGS) $(INCPATH) -TP stable.h");
    msvctools::replaceAll(create, "$(CXX)", "");
    msvctools::replaceAll(create, "$(CXXFLAGS)", flags);
    msvctools::replaceAll(create, "$(INCPATH)", "");
    childtest::Outcome outcome = msvctools::clangCl(msvctools::words(create));
    if (outcome.exitCode == 127)
        GTEST_SKIP() << "needs clang";
    ASSERT_EQ(outcome.exitCode, 0) << create << "\n" << outcome.out << outcome.err;
    EXPECT_TRUE(sandbox.exists("app_pch.pch"));
    EXPECT_TRUE(sandbox.exists("app_pch.obj"));

    // A source compiled against it by the spliced command.
    EXPECT_EQ(compile.find("$(CXX) -c -FIstable.h -Yustable.h -Fpapp_pch.pch "), size_t(0))
        << compile;
    msvctools::replaceAll(compile, "$(CXX)", "");
    msvctools::replaceAll(compile, "$(CXXFLAGS)", flags);
    msvctools::replaceAll(compile, "$(INCPATH)", "");
    msvctools::replaceAll(compile, "$obj", "a.obj");
    msvctools::replaceAll(compile, "$src", "a.cpp");
    outcome = msvctools::clangCl(msvctools::words(compile));
    ASSERT_EQ(outcome.exitCode, 0) << compile << "\n" << outcome.out << outcome.err;
    EXPECT_TRUE(sandbox.exists("a.obj"));
}

} // namespace
