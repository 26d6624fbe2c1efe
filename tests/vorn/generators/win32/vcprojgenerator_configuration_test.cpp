// The configuration and tool set-up of the Visual Studio project generator: the
// configuration's names, directories, target name and settings, and what the
// compiler, linker, librarian, manifest, resource and build-event set-ups take
// from the project's variables and flags.
#include "generators/win32/vcprojgenerator.h"

#include "../generatortesttools.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

namespace {

// Each test writes a small project text, has configured() bind a generator to it and run its
// set-up, and reads the result through configOf(). The fixture keeps the process-wide settings
// that influence the outcome, the directory separator and the PlatformToolset variable, under its
// control.
class VcprojGeneratorConfiguration : public GeneratorTest
{
protected:
    void SetUp() override
    {
        // The expected paths are all written with backslashes, whatever system the tests run on.
        Option::dirSeparator = ZStringLiteral("\\");
        // This is state of the class, not of one tool, so it would otherwise carry over from one
        // test to the next and make the captured warnings depend on their order.
        VCToolBase::resetUnplacedOptionHint();
        const char *toolset = getenv("PlatformToolset");
        // The text is copied at once, because the pointer from getenv may no longer be valid after
        // the environment changes.
        savedToolset = toolset ? toolset : "";
        // Tells a variable that was set but empty from one that was not set, so that TearDown can
        // restore either state.
        hadToolset = toolset != nullptr;
        // A toolset set on the developer's machine would otherwise show up in the results, for
        // instance where version 10.0 is expected to have none.
        unsetenv("PlatformToolset");
    }
    void TearDown() override
    {
        // A test may set the variable itself, so it is also removed when it was not there before;
        // otherwise its value would reach later tests.
        if (hadToolset)
            setenv("PlatformToolset", savedToolset.c_str(), 1);
        else
            unsetenv("PlatformToolset");
    }

    // The generator bound to the project text, with its configuration filled.
    VcprojGenerator *configured(const std::string &text)
    {
        VcprojGenerator *generator = nullptr;
        // Binding and set-up both run inside the capture, so messages from either end up in
        // warnings. Each call replaces the text of the previous one: check warnings before
        // configuring the next project.
        warnings = capturedStderr([&] {
            generator = bind<VcprojGenerator>(text);
            generator->initProject();
        });
        return generator;
    }

    static const VCConfiguration &configOf(VcprojGenerator *generator)
    {
        // This is a reference into the generator, not a copy, and may be used only as long as that
        // generator exists.
        return generator->singleProject.Configuration;
    }

    // What the latest configured() call wrote to stderr.
    std::string warnings;
    std::string savedToolset;
    bool hadToolset = false;
};

TEST_F(VcprojGeneratorConfiguration, NamesAndDirectories)
{
    struct Case
    {
        const char *project;
        const char *name;
        const char *configurationName;
        const char *outDir;
        const char *intDir;
        const char *objectDir; // the compiler's object and listing location
    };
    // The name is the configuration name, a bar and the platform. VCPROJ_ARCH goes before
    // VORN_TARGET.arch, so the third case gives ARM and not x64. BUILD_NAME replaces "Release". A
    // directory gets a closing backslash only if it lacks one: "bin" becomes "bin\", while the
    // third and fourth cases end up with a single one.
    const Case cases[] = {
        { "", "Release|Win32", "Release", ".\\", "", ".\\" },
        { "CONFIG += debug\nVORN_TARGET.arch = x86_64\nDESTDIR = bin\nOBJECTS_DIR = obj\n",
            "Debug|x64", "Debug", "bin\\", "obj\\", "obj\\" },
        { "CONFIG += debug\nVCPROJ_ARCH = ARM\nVORN_TARGET.arch = x86_64\nDESTDIR = out\\\\\n",
            "Debug|ARM", "Debug", "out\\", "", ".\\" },
        // The Windows set-up has given the directory a backslash in place of "/".
        { "BUILD_NAME = A B\nDESTDIR = out/\n", "A B|Win32", "A B", "out\\", "", ".\\" },
    };
    for (const Case &c : cases) {
        // The common lines come first, so a case can add to them or override them.
        VcprojGenerator *generator
            = configured(std::string("TEMPLATE = vcapp\nTARGET = app\n") + c.project);
        const VCConfiguration &config = configOf(generator);
        EXPECT_EQ(toStd(config.Name), c.name) << c.project;
        EXPECT_EQ(toStd(config.ConfigurationName), c.configurationName) << c.project;
        EXPECT_EQ(toStd(config.OutputDirectory), c.outDir) << c.project;
        // Without OBJECTS_DIR the intermediate directory stays empty, whereas the compiler's
        // object and listing locations fall back to ".\".
        EXPECT_EQ(toStd(config.IntermediateDirectory), c.intDir) << c.project;
        EXPECT_EQ(toStd(config.compiler.ObjectFile), c.objectDir) << c.project;
        EXPECT_EQ(toStd(config.compiler.AssemblerListingLocation), c.objectDir) << c.project;
    }
}

TEST_F(VcprojGeneratorConfiguration, TargetNameAndToolset)
{
    struct Case
    {
        const char *project;
        const char *primaryOutput;
        const char *extension;
        const char *toolset;
    };
    // The output name is the target without its suffix, and the suffix is kept only if it is not
    // the standard one for this kind of target: ".exe" is dropped, ".com" stays. The comparison
    // ignores case, as ".DLL" shows. The toolset follows the version, 12.0 giving "v120", but 15.0
    // gives "v141" and not "v150".
    const Case cases[] = {
        { "TEMPLATE = vcapp\nTARGET = app\nTARGET_EXT = .exe\nMSVC_VER = 12.0\n", "app", "",
            "v120" },
        { "TEMPLATE = vclib\nCONFIG += shared\nTARGET = plugin\nTARGET_EXT = .DLL\n"
          "MSVC_VER = 14.0\n",
            "plugin", "", "v140" },
        { "TEMPLATE = vcapp\nTARGET = tool\nTARGET_EXT = .com\nMSVC_VER = 15.0\n", "tool", ".com",
            "v141" },
        // A static library's standard suffix is "lib"; a shared one's "dll".
        { "TEMPLATE = vclib\nCONFIG += staticlib\nTARGET = s\nTARGET_EXT = .dll\n"
          "MSVC_VER = 12.0\n",
            "s", ".dll", "v120" },
        // Version 10 has a toolset only from the environment.
        { "TEMPLATE = vcapp\nTARGET = app\nTARGET_EXT = .exe\nMSVC_VER = 10.0\n", "app", "", "" },
        // Before version 10 none of the three is set.
        { "TEMPLATE = vcapp\nTARGET = tool\nTARGET_EXT = .com\nMSVC_VER = 9.0\n", "", "", "" },
    };
    for (const Case &c : cases) {
        const VCConfiguration &config = configOf(configured(c.project));
        EXPECT_EQ(toStd(config.PrimaryOutput), c.primaryOutput) << c.project;
        EXPECT_EQ(toStd(config.PrimaryOutputExtension), c.extension) << c.project;
        EXPECT_EQ(toStd(config.PlatformToolset), c.toolset) << c.project;
    }

    // A target file without a suffix gets the point alone.
    VcprojGenerator *bare
        = bind<VcprojGenerator>("TEMPLATE = vcapp\nTARGET = tool\nMSVC_VER = 11.0\n");
    // The target file has to be replaced between binding and set-up, which is why configured(),
    // doing both at once, is not used here.
    bare->boundProject()->valuesRef(ProKey("MSVCPROJ_TARGET")) = ProStringList(ProString("tool"));
    bare->initProject();
    EXPECT_EQ(toStd(configOf(bare).PrimaryOutput), "tool");
    EXPECT_EQ(toStd(configOf(bare).PrimaryOutputExtension), ".");
    EXPECT_EQ(toStd(configOf(bare).PlatformToolset), "v110");

    // With the variable set, version 10.0 takes its toolset from the environment. TearDown puts
    // the earlier value back.
    setenv("PlatformToolset", "v142", 1);
    EXPECT_EQ(toStd(configOf(configured("TEMPLATE = vcapp\nTARGET = a\nMSVC_VER = 10.0\n"))
                        .PlatformToolset),
        "v142");
    // The variable is still set here, but version 9.0 lies below the limit and ignores it.
    EXPECT_EQ(
        toStd(
            configOf(configured("TEMPLATE = vcapp\nTARGET = a\nMSVC_VER = 9.0\n")).PlatformToolset),
        "");
}

TEST_F(VcprojGeneratorConfiguration, ProjectSettings)
{
    struct Case
    {
        const char *project;
        TriState atl;
        TriState browse;
        int characterSet;
        int useOfAtl;
        int useOfMfc;
    };
    // Without a variable, the ATL setting is No but the browse information is Unset. Both "yes"
    // and "1" count as Yes. Text that is not a number, "Unicode", and the value 99999 leave 0. The
    // last two cases tell a missing CharacterSet from an explicit 0: only the missing one gets the
    // Windows Store default of 1.
    const Case cases[] = {
        { "", TriState::No, TriState::Unset, 0, 0, 0 },
        { "ATLMinimizesCRunTimeLibraryUsage = yes\nBuildBrowserInformation = 1\n"
          "CharacterSet = 2\nUseOfATL = 1\nUseOfMfc = 2\n",
            TriState::Yes, TriState::Yes, 2, 1, 2 },
        { "BuildBrowserInformation = no\nCharacterSet = Unicode\nUseOfMfc = 99999\n", TriState::No,
            TriState::No, 0, 0, 0 },
        // A Windows Store configuration defaults to Unicode.
        { "MSVC_VER = 12.0\nCONFIG += winrt\n", TriState::No, TriState::Unset, 1, 0, 0 },
        { "MSVC_VER = 12.0\nCONFIG += winrt\nCharacterSet = 0\n", TriState::No, TriState::Unset, 0,
            0, 0 },
    };
    for (const Case &c : cases) {
        const VCConfiguration &config
            = configOf(configured(std::string("TEMPLATE = vcapp\nTARGET = app\n") + c.project));
        EXPECT_EQ(config.ATLMinimizesCRunTimeLibraryUsage, c.atl) << c.project;
        EXPECT_EQ(config.BuildBrowserInformation, c.browse) << c.project;
        EXPECT_EQ(config.CharacterSet, c.characterSet) << c.project;
        EXPECT_EQ(config.UseOfATL, c.useOfAtl) << c.project;
        EXPECT_EQ(config.UseOfMfc, c.useOfMfc) << c.project;
    }

    // Some configuration settings come from tool flags: -GL in the compiler flags gives the whole
    // program optimisation, and /IMPLIB in the linker flags gives the import library.
    const VCConfiguration &config = configOf(
        configured("TEMPLATE = vcapp\nTARGET = app\nDeleteExtensionsOnClean = *.obj;*.ilk\n"
                   "VORN_CXXFLAGS = -GL\nVORN_LFLAGS = /IMPLIB:app.lib\n"));
    EXPECT_EQ(toStd(config.DeleteExtensionsOnClean), "*.obj;*.ilk");
    EXPECT_EQ(toStd(config.ImportLibrary), "app.lib");
    EXPECT_EQ(config.WholeProgramOptimization, TriState::Yes);
    // The configuration and its compiler each hold this setting, and the two have to agree.
    EXPECT_EQ(config.WholeProgramOptimization, config.compiler.WholeProgramOptimization);
}

TEST_F(VcprojGeneratorConfiguration, ConfigurationTypeAndTools)
{
    // An application links; GenerateDebugInformation follows "debug_info".
    VcprojGenerator *app
        = configured("TEMPLATE = vcapp\nTARGET = app\nTARGET_EXT = .exe\nCONFIG += debug_info\n"
                     "DEF_FILE = app.def other.def\n"
                     "VORN_LIBS = /LIBPATH:C:\\\\libs user32.lib -LD:/more -lfoo\n"
                     "VORN_LIBS_PRIVATE = /LIBPATH:priv priv.lib\n");
    const VCConfiguration &appConfig = configOf(app);
    EXPECT_EQ(appConfig.ConfigurationType, 1);
    EXPECT_EQ(appConfig.linker.GenerateDebugInformation, TriState::Yes);
    // Only the first file named in DEF_FILE is used.
    EXPECT_EQ(toStd(appConfig.linker.ModuleDefinitionFile), "app.def");
    // The two spellings /LIBPATH: and -L both lead to the directory list, and the private
    // libraries' directories come after the public ones.
    EXPECT_EQ(joined(appConfig.linker.AdditionalLibraryDirectories, "|"), "C:\\libs|D:\\more|priv");
    // "-lfoo" is turned into the file name "foo.lib"; the search paths are taken out of the list,
    // and private libraries again come last.
    EXPECT_EQ(joined(appConfig.linker.AdditionalDependencies, "|"), "user32.lib|foo.lib|priv.lib");
    EXPECT_EQ(toStd(appConfig.linker.OutputFile), "$(OutDir)\\app.exe");
    // An application must not get librarian settings beside those of the linker.
    EXPECT_TRUE(appConfig.librarian.OutputFile.isEmpty());

    // A library template without "staticlib" is a shared library, so it is linked and has the
    // linker's output file.
    VcprojGenerator *dll = configured("TEMPLATE = vclib\nTARGET = lib\nTARGET_EXT = .dll\n");
    EXPECT_EQ(configOf(dll).ConfigurationType, 2);
    // A missing "debug_info" gives an explicit No. For the static library below the value is
    // Unset, because its linker is never set up.
    EXPECT_EQ(configOf(dll).linker.GenerateDebugInformation, TriState::No);
    EXPECT_EQ(toStd(configOf(dll).linker.OutputFile), "$(OutDir)\\lib.dll");

    // A static library has the librarian and no linker settings at all.
    VcprojGenerator *staticLib
        = configured("TEMPLATE = vclib\nTARGET = s\nTARGET_EXT = .lib\nCONFIG += staticlib "
                     "debug_info\nMSVC_VER = 9.0\n"
                     "VORN_LIBFLAGS = /LTCG /weird\nVORN_LIBS = x.lib\nDEF_FILE = s.def\n");
    const VCConfiguration &libConfig = configOf(staticLib);
    EXPECT_EQ(libConfig.ConfigurationType, 4);
    EXPECT_EQ(toStd(libConfig.librarian.OutputFile), "$(OutDir)\\s.lib");
    // Both flags arrive unchanged and in order, including the one that no setting knows.
    EXPECT_EQ(joined(libConfig.librarian.AdditionalOptions, "|"), "/LTCG|/weird");
    // The project does have "debug_info", libraries and a definition file; none of them may reach
    // the linker of a static library.
    EXPECT_EQ(libConfig.linker.GenerateDebugInformation, TriState::Unset);
    EXPECT_TRUE(libConfig.linker.AdditionalDependencies.isEmpty());
    EXPECT_TRUE(libConfig.linker.ModuleDefinitionFile.isEmpty());
    EXPECT_TRUE(libConfig.linker.OutputFile.isEmpty());
    // This refers to the static library because it was the last project configured.
    EXPECT_EQ(warnings, "") << "librarian flags are taken as they are";
}

TEST_F(VcprojGeneratorConfiguration, CompilerSettings)
{
    struct Case
    {
        const char *project;
        int optimization;
        const char *definitions;
        // The two defaults let the cases that concern neither levels nor extra options leave these
        // fields out.
        const char *languageStandards = ""; // C++, then C
        const char *additionalOptions = "";
    };
    // Optimisation is 4 for version 9.0 and for cases without a version, and 0 from 10.0 on unless
    // a flag sets it. The definitions keep a fixed order: "_CONSOLE" or "_WINDOWS", then DEFINES,
    // then PRL_EXPORT_DEFINES, and "NDEBUG" last when the project has no "debug". Before 14.0 a
    // language level is no setting, so -std:c++17 stays among the additional options.
    const Case cases[] = {
        { "MSVC_VER = 9.0\n", 4, "NDEBUG" },
        { "MSVC_VER = 10.0\n", 0, "NDEBUG" },
        // The flags' optimisation replaces the default of newer versions.
        { "MSVC_VER = 10.0\nVORN_CXXFLAGS = -O2\n", 2, "NDEBUG" },
        // The later of "windows" and "console" wins: a project adds "console" to
        // the spec's "windows".
        { "CONFIG += windows console debug\nDEFINES = A B=1\nPRL_EXPORT_DEFINES = EXP\n", 4,
            "_CONSOLE A B=1 EXP" },
        { "CONFIG += console windows debug\n", 4, "_WINDOWS" },
        { "CONFIG += console\nDEFINES = A\n", 4, "_CONSOLE A NDEBUG" },
        // The language levels are settings of their own from 14.0 on; of the C
        // flags only the C level counts.
        { "MSVC_VER = 14.0\nVORN_CXXFLAGS = -std:c++17\nVORN_CFLAGS = -std:c++14 /std:c11 -O1\n", 0,
            "NDEBUG", "stdcpp17 stdc11" },
        { "MSVC_VER = 14.0\nVORN_CXXFLAGS = /std:c++latest\n", 0, "NDEBUG", "stdcpplatest " },
        { "MSVC_VER = 9.0\nVORN_CXXFLAGS = -std:c++17\n", 4, "NDEBUG", " ", "-std:c++17" },
    };
    for (const Case &c : cases) {
        const VCCLCompilerTool &compiler
            = configOf(configured(std::string("TEMPLATE = vcapp\nTARGET = app\n") + c.project))
                  .compiler;
        EXPECT_EQ(compiler.Optimization, c.optimization) << c.project;
        EXPECT_EQ(joined(compiler.PreprocessorDefinitions), c.definitions) << c.project;
        // The two levels are joined with a blank, which makes it visible which one is missing:
        // "stdcpplatest " with its closing blank has a C++ level and no C level.
        const std::string standards
            = toStd(compiler.LanguageStandard) + " " + toStd(compiler.LanguageStandard_C);
        // A case without levels has an empty text, but two empty levels still give the blank
        // between them.
        EXPECT_EQ(standards, *c.languageStandards ? c.languageStandards : " ") << c.project;
        EXPECT_EQ(joined(compiler.AdditionalOptions), c.additionalOptions) << c.project;
        // These two values hold for every case here, as no project asks for exceptions or a
        // precompiled header.
        EXPECT_EQ(compiler.ExceptionHandling, 0) << c.project;
        EXPECT_EQ(compiler.UsePrecompiledHeader, -1) << c.project;
    }

    // The include options of init reach the compiler through its translation.
    const VCCLCompilerTool &compiler = configOf(configured("TEMPLATE = vcapp\nTARGET = app\n"
                                                           "INCLUDEPATH = inc \"a b\"\n"))
                                           .compiler;
    // The ten characters are exactly the project's own two directories with their bars: 3 + 1 + 5
    // + 1. Whatever directories follow them are not checked. The directory with a blank keeps its
    // quotes.
    EXPECT_EQ(joined(compiler.AdditionalIncludeDirectories, "|").substr(0, 10), "inc|\"a b\"|");
}

TEST_F(VcprojGeneratorConfiguration, PrecompiledHeaderAndMinimalRebuild)
{
    struct Case
    {
        const char *version;
        const char *debugFlags; // what stays of "-Gm -Zi /Gm"
    };
    // With a precompiled header, versions before 8.0 lose the minimal rebuild flag in both
    // spellings, -Gm and /Gm, while -Zi between them stays. From 8.0 on the flags are left alone.
    const Case cases[] = {
        { "7.0", "-Zi" },
        { "7.1", "-Zi" },
        { "", "-Zi" }, // an unknown version counts as the oldest
        { "8.0", "-Gm -Zi /Gm" },
    };
    for (const Case &c : cases) {
        VcprojGenerator *generator = configured(
            std::string("TEMPLATE = vcapp\nTARGET = app\nCONFIG += precompile_header\n"
                        "PRECOMPILED_HEADER = pch.h other.h\n"
                        "VORN_CFLAGS_DEBUG = -Gm -Zi /Gm\nVORN_CXXFLAGS_DEBUG = -Gm -Zi /Gm\n"
                        "MSVC_VER = ")
            + c.version + "\n");
        // The flags are removed from the project's variables themselves, and for C as well as for
        // C++.
        EXPECT_EQ(var(generator, "VORN_CFLAGS_DEBUG"), c.debugFlags) << c.version;
        EXPECT_EQ(var(generator, "VORN_CXXFLAGS_DEBUG"), c.debugFlags) << c.version;
        const VCCLCompilerTool &compiler = configOf(generator).compiler;
        EXPECT_EQ(compiler.UsePrecompiledHeader, 3);
        // The file goes to the intermediate directory and is named after the target, not after the
        // header.
        EXPECT_EQ(toStd(compiler.PrecompiledHeaderFile), "$(IntDir)\\app.pch");
        // Of the two headers only the first is the one compiled through, but both are
        // force-included.
        EXPECT_EQ(toStd(compiler.PrecompiledHeaderThrough), "pch.h");
        EXPECT_EQ(joined(compiler.ForcedIncludeFiles), "pch.h other.h");
    }

    // Without the precompiled header the debug flags stay.
    VcprojGenerator *plain = configured("TEMPLATE = vcapp\nTARGET = app\nMSVC_VER = 7.0\n"
                                        "PRECOMPILED_HEADER = pch.h\nVORN_CXXFLAGS_DEBUG = -Gm\n");
    // Version 7.0 alone does not remove the flag, and naming a header without "precompile_header"
    // in CONFIG does not switch the header on.
    EXPECT_EQ(var(plain, "VORN_CXXFLAGS_DEBUG"), "-Gm");
    EXPECT_EQ(configOf(plain).compiler.UsePrecompiledHeader, -1);
}

TEST_F(VcprojGeneratorConfiguration, WindowsRuntimeDefaults)
{
    struct Case
    {
        const char *project;
        bool winrt;
        TriState compileAsWinRT;
        int precompiledHeader;
        TriState metadata;
    };
    // A Windows Store project gets explicit values, No, 0 and No, where other projects keep Unset,
    // -1 and Unset. These defaults must not win over what the project asks for: -ZW and /WINMD
    // turn the settings to Yes, and a precompiled header gives 3 instead of 0.
    const Case cases[] = {
        { "MSVC_VER = 12.0\nCONFIG += winrt\n", true, TriState::No, 0, TriState::No },
        // The flags may ask for the extensions after all.
        { "MSVC_VER = 12.0\nCONFIG += winrt\nVORN_CXXFLAGS = -ZW\nVORN_LFLAGS = /WINMD\n", true,
            TriState::Yes, 0, TriState::Yes },
        { "MSVC_VER = 12.0\nCONFIG += winrt precompile_header\nPRECOMPILED_HEADER = pch.h\n", true,
            TriState::No, 3, TriState::No },
        // Windows Store projects start with version 11.
        { "MSVC_VER = 10.0\nCONFIG += winrt\n", false, TriState::Unset, -1, TriState::Unset },
        { "MSVC_VER = 12.0\n", false, TriState::Unset, -1, TriState::Unset },
    };
    for (const Case &c : cases) {
        const VCConfiguration &config
            = configOf(configured(std::string("TEMPLATE = vcapp\nTARGET = app\n") + c.project));
        // For version 10.0 this is false although CONFIG has "winrt", and the other three settings
        // then stay as in an ordinary project.
        EXPECT_EQ(config.WinRT, c.winrt) << c.project;
        EXPECT_EQ(config.compiler.CompileAsWinRT, c.compileAsWinRT) << c.project;
        EXPECT_EQ(config.compiler.UsePrecompiledHeader, c.precompiledHeader) << c.project;
        EXPECT_EQ(config.linker.GenerateWindowsMetadata, c.metadata) << c.project;
    }
}

TEST_F(VcprojGeneratorConfiguration, EmbedManifest)
{
    struct Case
    {
        const char *project;
        TriState embed;
    };
    // No is set only when the project has not asked for embedding; otherwise the value stays Unset
    // and the tool's own default applies. The library cases also keep "staticlib" and "static"
    // apart: the first gives No, the second leaves the value Unset.
    const Case cases[] = {
        { "TEMPLATE = vcapp\n", TriState::No },
        { "TEMPLATE = vcapp\nCONFIG += embed_manifest_exe\n", TriState::Unset },
        { "TEMPLATE = vclib\n", TriState::No },
        { "TEMPLATE = vclib\nCONFIG += staticlib\n", TriState::No },
        { "TEMPLATE = vclib\nCONFIG += static\n", TriState::Unset },
        { "TEMPLATE = vclib\nCONFIG += embed_manifest_dll\n", TriState::Unset },
        // Each template asks for its own switch.
        { "TEMPLATE = vclib\nCONFIG += embed_manifest_exe\n", TriState::No },
    };
    for (const Case &c : cases) {
        // The template comes with the case here, since it decides which switch counts.
        const VCConfiguration &config
            = configOf(configured(std::string("TARGET = t\n") + c.project));
        EXPECT_EQ(config.manifestTool.EmbedManifest, c.embed) << c.project;
    }
}

TEST_F(VcprojGeneratorConfiguration, ResourceCompiler)
{
    // "res" exists in the sandbox and "with blank" does not, yet both are expected in the include
    // directories.
    sandbox.makeDirs("res");
    struct Case
    {
        const char *project;
        const char *definitions;
        const char *includes;
        const char *outputName;
    };
    // RC_DEFINES replaces the compiler's definitions rather than adding to them, and "_DEBUG"
    // follows either list in a debug configuration. Relative include directories are put under
    // $(ProjectDir), "." becoming that macro alone; an absolute one only gets backslashes, and one
    // with a blank is quoted. A static library has its own .res output name in version 9.0 but not
    // in 10.0.
    const Case cases[] = {
        // The compiler's definitions, without the "NDEBUG" added after them.
        { "CONFIG += windows\nDEFINES = A\n", "_WINDOWS A", "", "" },
        { "CONFIG += debug\nDEFINES = A\n", "A _DEBUG", "", "" },
        { "RC_DEFINES = R1 R2\nDEFINES = A\n", "R1 R2", "", "" },
        { "RC_DEFINES = R1\nCONFIG += debug\n", "R1 _DEBUG", "", "" },
        { "RC_INCLUDEPATH = . res \"with blank\" /abs/res\n", "",
            "$(ProjectDir)|$(ProjectDir)\\res|\"$(ProjectDir)\\with blank\"|\\abs\\res", "" },
        { "CONFIG += staticlib\nMSVC_VER = 9.0\n", "", "", "$(OutDir)\\$(InputName).res" },
        { "CONFIG += staticlib\nMSVC_VER = 10.0\n", "", "", "" },
    };
    for (const Case &c : cases) {
        VcprojGenerator *generator
            = configured(std::string("TEMPLATE = vcapp\nTARGET = app\n") + c.project);
        const VCResourceCompilerTool &resource = configOf(generator).resource;
        EXPECT_EQ(joined(resource.PreprocessorDefinitions), c.definitions) << c.project;
        EXPECT_EQ(joined(resource.AdditionalIncludeDirectories, "|"), c.includes) << c.project;
        EXPECT_EQ(toStd(resource.ResourceOutputFileName), c.outputName) << c.project;
    }
}

TEST_F(VcprojGeneratorConfiguration, BuildEvents)
{
    // After the C++ literal is read, the project text holds "\\n\\t" inside escape_expand, which
    // yields the line break and tab that separate two commands.
    VcprojGenerator *generator = configured(
        "TEMPLATE = vclib\nTARGET = lib\nTARGET_EXT = .dll\nCONFIG += dll\nDLLDESTDIR = bin\n"
        "VORN_POST_LINK = sign $(TargetPath) $$escape_expand(\\\\n\\\\t) stamp\n"
        "VORN_PRE_LINK = prep\n");
    const VCConfiguration &config = configOf(generator);
    // The value is split at the line break and tab, so the blank before them stays at the end of
    // the first command. The copy to DLLDESTDIR comes after the project's own commands, which
    // means that the signed and stamped file is the one copied.
    EXPECT_EQ(joined(config.postBuild.CommandLine, "|"),
        "sign $(TargetPath) |stamp|copy \"$(TargetPath)\" bin\\");
    EXPECT_EQ(
        toStd(config.postBuild.Description), "sign $(TargetPath) \r\nstampCopy lib.dll to bin\\");
    // An event with commands is marked explicitly as part of the build; one without commands keeps
    // Unset.
    EXPECT_EQ(config.postBuild.ExcludedFromBuild, TriState::No);
    EXPECT_EQ(joined(config.preLink.CommandLine, "|"), "prep");
    EXPECT_EQ(toStd(config.preLink.Description), "prep");
    EXPECT_EQ(config.preLink.ExcludedFromBuild, TriState::No);

    // The copy alone, and no event without commands.
    const VCConfiguration &copyOnly = configOf(configured(
        "TEMPLATE = vclib\nTARGET = lib\nTARGET_EXT = .dll\nCONFIG += dll\nDLLDESTDIR = bin\n"));
    // The copy needs no VORN_POST_LINK: a DLL with DLLDESTDIR is enough to create the event.
    EXPECT_EQ(joined(copyOnly.postBuild.CommandLine, "|"), "copy \"$(TargetPath)\" bin\\");
    EXPECT_EQ(toStd(copyOnly.postBuild.Description), "Copy lib.dll to bin\\");
    EXPECT_EQ(copyOnly.preLink.ExcludedFromBuild, TriState::Unset);

    const VCConfiguration &none = configOf(configured("TEMPLATE = vcapp\nTARGET = app\n"));
    EXPECT_EQ(none.postBuild.ExcludedFromBuild, TriState::Unset);
    EXPECT_TRUE(none.postBuild.CommandLine.isEmpty());
    EXPECT_EQ(none.preLink.ExcludedFromBuild, TriState::Unset);
    EXPECT_EQ(none.preBuild.ExcludedFromBuild, TriState::Unset);
}

TEST_F(VcprojGeneratorConfiguration, UnplacedOptionWarnings)
{
    VcprojGenerator *loud
        = configured("TEMPLATE = vcapp\nTARGET = app\nVORN_CXXFLAGS = -unknown-flag\n");
    // The message is only searched for the flag, so its wording and any further text on stderr may
    // change. The check has to come before the next configured() call, which replaces warnings.
    EXPECT_NE(warnings.find("-unknown-flag"), std::string::npos) << warnings;
    // An option that fits no setting is passed on unchanged, so the compiler still receives it.
    EXPECT_EQ(joined(configOf(loud).compiler.AdditionalOptions), "-unknown-flag");

    VcprojGenerator *quiet = configured("TEMPLATE = vcapp\nTARGET = app\n"
                                        "CONFIG += suppress_vcproj_warnings\nMSVC_VER = 9.0\n"
                                        "VORN_CXXFLAGS = -unknown-flag\n");
    EXPECT_EQ(warnings, "");
    // Suppressing the warnings silences the message only; the flag must still reach the compiler.
    EXPECT_EQ(joined(configOf(quiet).compiler.AdditionalOptions), "-unknown-flag");
}

} // namespace
