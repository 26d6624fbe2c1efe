// The NMake generator's set-up: subdirs projects, the linker options for the
// definition file, the PE version and the output, the precompiled-header names,
// the program databases, the clean lists and the NDEBUG and _WINDLL defines.
#include "nmakefixture.h"

using makefilefixture::fromStd;
using makefilefixture::toStd;

namespace {

class NmakeInitTest : public NmakeFixture
{ };

TEST_F(NmakeInitTest, SubdirsOnlyGetsAMakefileName)
{
    NmakeTestGenerator *generator = bindNmake("TEMPLATE = subdirs\nSUBDIRS = a\nVERSION = 1.2.3\n"
                                              "DEF_FILE = d.def\n");
    EXPECT_EQ(values(generator, "MAKEFILE"), "[Makefile]");
    // None of the application and library steps ran.
    EXPECT_EQ(count(generator, "VORN_LINK_O_FLAG", "/OUT:"), 0);
    EXPECT_EQ(count(generator, "DEFINES", "NDEBUG"), 0);
    EXPECT_EQ(values(generator, "VORN_ORIG_TARGET"), "");
    const std::string lflags = values(generator, "VORN_LFLAGS");
    EXPECT_EQ(lflags.find("/DEF:"), std::string::npos) << lflags;
    EXPECT_EQ(lflags.find("/VERSION:"), std::string::npos) << lflags;
    // The base set-up did run.
    EXPECT_EQ(values(generator, "VORN_BUILTIN_COMPILERS"), "[C][CXX]");

    generator = bindNmake("TEMPLATE = subdirs\nMAKEFILE = Sub.mak\n");
    EXPECT_EQ(values(generator, "MAKEFILE"), "[Sub.mak]");
}

TEST_F(NmakeInitTest, LinkerOptions)
{
    const struct
    {
        const char *project;
        const char *expected; // the VORN_LFLAGS values this set-up adds, in brackets
    } cases[] = {
        { "VERSION_PE_HEADER = 2.5\nVERSION = 1.2.3\n", "[/VERSION:2.5]" },
        { "VERSION = 1.2.3.4\n", "[/VERSION:1.2]" },
        { "VERSION = 1.2\n", "[/VERSION:1.2]" },
        { "VERSION = 4\n", "[/VERSION:4]" },
        { "", "" },
        { "DEF_FILE = exports.def\n", "[/DEF:exports.def]" },
        { "DEF_FILE = \"my exports.def\"\n", "[/DEF:\"my exports.def\"]" },
        { "DEF_FILE = sub/exports.def\nVERSION = 3.1.0\n",
            "[/DEF:sub\\exports.def][/VERSION:3.1]" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.project);
        NmakeTestGenerator *generator
            = bindNmake(std::string("TEMPLATE = app\nTARGET = app\n") + c.project);
        std::string added = values(generator, "VORN_LFLAGS");
        const std::string spec = "[/NOLOGO][/DYNAMICBASE][/NXCOMPAT]";
        ASSERT_EQ(added.compare(0, spec.size(), spec), 0) << added;
        EXPECT_EQ(added.substr(spec.size()), c.expected);
    }
}

TEST_F(NmakeInitTest, OutputOptionDefaultsOnlyWhenUnset)
{
    NmakeTestGenerator *generator = bindNmake("TEMPLATE = app\nTARGET = app\n");
    EXPECT_EQ(values(generator, "VORN_LINK_O_FLAG"), "[/OUT:]");
    generator = bindNmake("TEMPLATE = lib\nTARGET = l\nVORN_LINK_O_FLAG = -out:\n");
    EXPECT_EQ(values(generator, "VORN_LINK_O_FLAG"), "[-out:]");
    // An aux project is set up too.
    generator = bindNmake("TEMPLATE = aux\n");
    EXPECT_EQ(values(generator, "VORN_LINK_O_FLAG"), "[/OUT:]");
    // A compiled resource is linked like a library.
    generator = bindNmake("TEMPLATE = app\nTARGET = app\nRES_FILE = r.res\n");
    EXPECT_EQ(count(generator, "VORN_LIBS", "r.res"), 1);
}

TEST_F(NmakeInitTest, PrecompiledHeaderNames)
{
    // PRECOMPILED_DIR takes the objects directory.
    NmakeTestGenerator *generator
        = bindNmake("TEMPLATE = app\nTARGET = app\nOBJECTS_DIR = obj\nSOURCES = a.cpp\n"
                    "PRECOMPILED_HEADER = inc/stable.h\n"
                    "CONFIG += precompile_header precompile_header_c\n");
    EXPECT_TRUE(generator->usePch);
    EXPECT_TRUE(generator->usePchC);
    EXPECT_EQ(toStd(generator->pchHeader), "inc/stable.h");
    EXPECT_EQ(toStd(generator->pchObject), "obj\\app_pch.obj");
    EXPECT_EQ(toStd(generator->pchFile), "obj\\app_pch.pch");
    EXPECT_EQ(toStd(generator->pchObjectC), "obj\\app_pch_c.obj");
    EXPECT_EQ(toStd(generator->pchFileC), "obj\\app_pch_c.pch");
    EXPECT_EQ(values(generator, "OBJECTS"), "[obj\\a.obj][obj\\app_pch.obj][obj\\app_pch_c.obj]");
    EXPECT_EQ(count(generator, "VORN_CLEAN", "obj\\app_pch.pch"), 1);
    EXPECT_EQ(count(generator, "VORN_CLEAN", "obj\\app_pch_c.pch"), 1);
    EXPECT_EQ(values(generator, "PRECOMPILED_OBJECT"), "[obj\\app_pch.obj]");
    EXPECT_EQ(values(generator, "PRECOMPILED_PCH"), "[obj\\app_pch.pch]");
    EXPECT_EQ(values(generator, "PRECOMPILED_OBJECT_C"), "[obj\\app_pch_c.obj]");
    EXPECT_EQ(values(generator, "PRECOMPILED_PCH_C"), "[obj\\app_pch_c.pch]");

    // C alone: the C++ names stay empty and the project's values stay.
    generator = bindNmake("TEMPLATE = app\nTARGET = app\nPRECOMPILED_HEADER = stable.h\n"
                          "PRECOMPILED_DIR = pch\nPRECOMPILED_OBJECT = mine.obj\n"
                          "CONFIG += precompile_header_c\n");
    EXPECT_FALSE(generator->usePch);
    EXPECT_TRUE(generator->usePchC);
    EXPECT_EQ(toStd(generator->pchObject), "");
    EXPECT_EQ(toStd(generator->pchObjectC), "pch\\app_pch_c.obj");
    EXPECT_EQ(values(generator, "OBJECTS"), "[pch\\app_pch_c.obj]");
    EXPECT_EQ(values(generator, "PRECOMPILED_OBJECT"), "[mine.obj]");
    EXPECT_EQ(values(generator, "PRECOMPILED_PCH"), "");

    // A header without either CONFIG word builds nothing.
    generator = bindNmake("TEMPLATE = app\nTARGET = app\nPRECOMPILED_HEADER = stable.h\n");
    EXPECT_FALSE(generator->usePch);
    EXPECT_FALSE(generator->usePchC);
    EXPECT_EQ(toStd(generator->pchHeader), "stable.h");
    EXPECT_EQ(toStd(generator->pchObject) + toStd(generator->pchFileC), "");
    EXPECT_EQ(values(generator, "OBJECTS"), "");

    // The switch without a header does nothing either.
    generator = bindNmake("TEMPLATE = app\nTARGET = app\nCONFIG += precompile_header\n");
    EXPECT_FALSE(generator->usePch);
    EXPECT_EQ(values(generator, "PRECOMPILED_OBJECT"), "");
}

TEST_F(NmakeInitTest, ProgramDatabasesAndCleanLists)
{
    // A static library: one database beside the target, in both lists.
    NmakeTestGenerator *generator
        = bindNmake("TEMPLATE = lib\nTARGET = s\nCONFIG += staticlib debug_info\nDESTDIR = out\n");
    EXPECT_EQ(count(generator, "VORN_CFLAGS", "/Fdout\\s.pdb"), 1);
    EXPECT_EQ(count(generator, "VORN_CXXFLAGS", "/Fdout\\s.pdb"), 1);
    EXPECT_EQ(count(generator, "VORN_CLEAN", "out\\s.pdb"), 1);
    EXPECT_EQ(count(generator, "VORN_DISTCLEAN", "out\\s.pdb"), 1);

    // A DLL: the compiler's database from OBJECTS_DIR and TARGET alone, the
    // linker's from DESTDIR, TARGET and the version extension; the export file
    // and the import library go too.
    generator = bindNmake("TEMPLATE = lib\nTARGET = d\nCONFIG += shared dll debug_info\n"
                          "DESTDIR = out\nOBJECTS_DIR = \"my obj\"\nVERSION = 2.0.0\n");
    EXPECT_EQ(count(generator, "VORN_CXXFLAGS", "/Fd\"my obj\\d.vc.pdb\""), 1);
    EXPECT_EQ(count(generator, "VORN_CLEAN", "my obj\\d.vc.pdb"), 1);
    EXPECT_EQ(count(generator, "VORN_DISTCLEAN", "out\\d2.pdb"), 1);
    EXPECT_EQ(count(generator, "VORN_CLEAN", "out\\d2.exp"), 1);
    EXPECT_EQ(count(generator, "VORN_DISTCLEAN", "out\\d2.lib"), 1);

    // Without debug_info no /Fd; a debug build leaves the incremental files.
    generator = bindNmake("TEMPLATE = app\nTARGET = a\nCONFIG += debug\n");
    EXPECT_EQ(values(generator, "VORN_CFLAGS").find("/Fd"), std::string::npos);
    EXPECT_EQ(values(generator, "VORN_CLEAN"), "[a.ilk][a.idb]");
    EXPECT_EQ(count(generator, "DEFINES", "NDEBUG"), 0);
}

TEST_F(NmakeInitTest, DefinesAddedOnce)
{
    const struct
    {
        const char *project;
        const char *defines;
    } cases[] = {
        { "TEMPLATE = app\n", "[NDEBUG]" },
        { "TEMPLATE = app\nDEFINES = NDEBUG\n", "[NDEBUG]" },
        { "TEMPLATE = app\nDEFINES = ndebug\n", "[ndebug][NDEBUG]" },
        { "TEMPLATE = app\nCONFIG += dll\n", "[NDEBUG]" },
        { "TEMPLATE = lib\nCONFIG += dll\n", "[NDEBUG][_WINDLL]" },
        { "TEMPLATE = lib\nCONFIG += dll\nDEFINES = _WINDLL\n", "[_WINDLL][NDEBUG]" },
        { "TEMPLATE = lib\nCONFIG += staticlib\n", "[NDEBUG]" },
        { "TEMPLATE = lib\nCONFIG += dll debug\n", "[_WINDLL]" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.project);
        NmakeTestGenerator *generator = bindNmake(std::string(c.project) + "TARGET = t\n");
        EXPECT_EQ(values(generator, "DEFINES"), c.defines);
    }
}

} // namespace
