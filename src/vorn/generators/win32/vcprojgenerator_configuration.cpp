// The configuration of a Visual Studio project and the set-up of its tools from
// the project's variables and flags. The order of the steps matters: the
// option-warning switch comes before any option is translated, the resource
// compiler copies the compiler's definitions before "NDEBUG" is added, and the
// configuration takes values the compiler and linker set-ups produced.
#include "vcprojgenerator.h"

#include "generators/projectvariables.h"
#include "latin1text.h"
#include "option.h"
#include "vornproject.h"

#include "zfileinfo.h"

namespace {

// A project setting read as a signed 16-bit decimal number; 0 for anything else.
int settingNumber(const ZString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= -32768 && value <= 32767 ? value : 0;
}

} // namespace

ZString VcprojGenerator::projectFolderForm(const ZString &path)
{
    // A folder or file of this host, such as one below $$OUT_PWD, is named from
    // the build folder where it shares a folder with it, so that the tree can be
    // moved as a whole; any other name is the target's, and stays as written.
    const ZString hostForm = Option::fixPathString(path, Option::FixPathToNormalSeparators);
    if (!hostForm.startsWith(ZChar(u'/')))
        return path;
    return fixifyPath(hostForm, FixifyDefault, true);
}

void VcprojGenerator::parseToolOptions(VCToolBase &tool, const ProStringList &options)
{
    tool.parseOptions(options);
}

ZString VcprojGenerator::platformToolset()
{
    const ZByteArray fromEnvironment = zGetEnv("PlatformToolset");
    if (!fromEnvironment.isEmpty())
        return ZString::fromUtf8(fromEnvironment.constData());
    switch (singleProject.Configuration.CompilerVersion) {
    case MsvcVersion11_0:
        return ZStringLiteral("v110");
    case MsvcVersion12_0:
        return ZStringLiteral("v120");
    case MsvcVersion14_0:
        return ZStringLiteral("v140");
    case MsvcVersion15_0:
        return ZStringLiteral("v141");
    default:
        return ZString();
    }
}

bool VcprojGenerator::isStandardTargetSuffix(const ZString &suffix)
{
    const char *standard = "lib";
    if (!project->isEmpty(key(Var::VORN_APP_FLAG)))
        standard = "exe";
    else if (configActive("shared"))
        standard = "dll";
    return suffix.compare(ZLatin1String(standard), Zu::CaseInsensitive) == 0;
}

void VcprojGenerator::initConfiguration()
{
    VCConfiguration &config = singleProject.Configuration;
    config.suppressUnknownOptionWarnings = configActive("suppress_vcproj_warnings");
    config.CompilerVersion = parseMsvcVersion(project->first(key(Var::MSVC_VER)).toZString());

    config.WinRT = config.CompilerVersion >= MsvcVersion11_0 && configActive("winrt");
    if (config.WinRT) {
        // Plain C++ unless the flags ask for the Windows Runtime extensions.
        config.compiler.CompileAsWinRT = TriState::No;
        config.compiler.UsePrecompiledHeader = 0;
        config.linker.GenerateWindowsMetadata = TriState::No;
    }

    initCompilerTool();

    const bool debug = configActive("debug");
    if (targetKind == 2) {
        initLibrarianTool();
    } else {
        config.linker.GenerateDebugInformation
            = configActive("debug_info") ? TriState::Yes : TriState::No;
        initLinkerTool();
    }
    initManifestTool();
    initResourceTool();

    if (targetKind == 1)
        config.ConfigurationType = 2;
    else if (targetKind == 2)
        config.ConfigurationType = 4;
    else
        config.ConfigurationType = 1;

    config.OutputDirectory = project->first(key(Var::DESTDIR)).toZString();
    if (config.OutputDirectory.isEmpty())
        config.OutputDirectory = ZStringLiteral(".");
    if (!config.OutputDirectory.endsWith(ZChar(u'\\')))
        config.OutputDirectory += ZChar(u'\\');

    if (config.CompilerVersion >= MsvcVersion10_0) {
        config.PlatformToolset = platformToolset();
        const ZFileInfo target
            = cachedFileInfo(project->first(key(Var::MSVCPROJ_TARGET)).toZString());
        config.PrimaryOutput = target.completeBaseName();
        const ZString suffix = target.suffix();
        if (!isStandardTargetSuffix(suffix))
            config.PrimaryOutputExtension = ZChar(u'.') + suffix;
    }

    ZString configurationName = project->values(key(Var::BUILD_NAME)).join(ZChar(u' '));
    if (configurationName.isEmpty())
        configurationName = debug ? ZStringLiteral("Debug") : ZStringLiteral("Release");
    config.ConfigurationName = configurationName;
    if (project->isEmpty(key(Var::VCPROJ_ARCH)))
        config.Name = configurationName
            + (targetIs64Bit ? ZStringLiteral("|x64") : ZStringLiteral("|Win32"));
    else
        config.Name
            = configurationName + ZChar(u'|') + project->first(key(Var::VCPROJ_ARCH)).toZString();

    const auto text = [this](const char *name) { return project->first(key(name)).toZString(); };
    config.ATLMinimizesCRunTimeLibraryUsage
        = text(Var::ATLMinimizesCRunTimeLibraryUsage).isEmpty() ? TriState::No : TriState::Yes;
    const ZString browseInformation = text(Var::BuildBrowserInformation);
    config.BuildBrowserInformation = browseInformation.isEmpty()
        ? TriState::Unset
        : static_cast<TriState>(settingNumber(browseInformation));
    const ZString characterSet = text(Var::CharacterSet);
    config.CharacterSet
        = characterSet.isEmpty() ? (config.WinRT ? 1 : 0) : settingNumber(characterSet);
    config.DeleteExtensionsOnClean = text(Var::DeleteExtensionsOnClean);
    config.ImportLibrary = config.linker.ImportLibrary;
    config.IntermediateDirectory = text(Var::OBJECTS_DIR);
    config.WholeProgramOptimization = config.compiler.WholeProgramOptimization;
    const ZString useOfAtl = text(Var::UseOfATL);
    if (!useOfAtl.isEmpty())
        config.UseOfATL = settingNumber(useOfAtl);
    const ZString useOfMfc = text(Var::UseOfMfc);
    if (!useOfMfc.isEmpty())
        config.UseOfMfc = settingNumber(useOfMfc);

    initPostBuildEvent();
    // A host build runs where it is built; everything else goes to a device or
    // into a Windows Store package.
    if (!project->forHost || config.WinRT)
        initDeployment();
    initShipWinTool();
    initPreLinkEvent();

    if (!debug)
        config.compiler.PreprocessorDefinitions.append(ZStringLiteral("NDEBUG"));
}

void VcprojGenerator::initCompilerTool()
{
    VCConfiguration &config = singleProject.Configuration;
    VCCLCompilerTool &compiler = config.compiler;

    ZString objectDir = project->first(key(Var::OBJECTS_DIR)).toZString();
    if (objectDir.isEmpty())
        objectDir = ZStringLiteral(".\\");
    // Newer versions write no optimisation unless one is set; the flags parsed
    // below may still choose one.
    if (config.CompilerVersion >= MsvcVersion10_0)
        compiler.Optimization = 0;
    compiler.AssemblerListingLocation = objectDir;
    compiler.ObjectFile = objectDir;
    compiler.ExceptionHandling = 0;

    if (pchEnabled) {
        compiler.UsePrecompiledHeader = 3;
        compiler.PrecompiledHeaderFile = ZLatin1String("$(IntDir)\\") + pchFile;
        compiler.PrecompiledHeaderThrough
            = project->first(key(Var::PRECOMPILED_HEADER)).toZString();
        compiler.ForcedIncludeFiles = project->values(key(Var::PRECOMPILED_HEADER)).toZStringList();
        // Minimal rebuild does not mix with precompiled headers in these versions.
        if (config.CompilerVersion <= MsvcVersion7_1) {
            for (const char *variable : { Var::VORN_CFLAGS_DEBUG, Var::VORN_CXXFLAGS_DEBUG }) {
                ProStringList &flags = project->valuesRef(key(variable));
                flags.removeAll("-Gm");
                flags.removeAll("/Gm");
            }
        }
    }

    parseToolOptions(compiler, project->values(key(Var::VORN_CXXFLAGS)));
    // The project's C and C++ sources share these settings, which the C++ flags
    // give; of the C flags only the C language level has a setting of its own.
    ProStringList cLevels;
    for (const ProString &flag : project->values(key(Var::VORN_CFLAGS))) {
        const ZString text = flag.toZString();
        if ((text.startsWith(ZLatin1String("-std:c")) || text.startsWith(ZLatin1String("/std:c")))
            && text.mid(1, 7) != ZLatin1String("std:c++"))
            cLevels.append(flag);
    }
    parseToolOptions(compiler, cLevels);

    // The spec says "windows"; a project that adds "console" makes a console
    // program: the later of the two words wins, as with debug and release.
    const ProStringList &configWords = project->values(key(Var::CONFIG));
    const bool consoleLast = configWords.lastIndexOf(ProString("console"))
        > configWords.lastIndexOf(ProString("windows"));
    if (!consoleLast && configActive("windows"))
        compiler.PreprocessorDefinitions.append(ZStringLiteral("_WINDOWS"));
    else if (configActive("console"))
        compiler.PreprocessorDefinitions.append(ZStringLiteral("_CONSOLE"));
    compiler.PreprocessorDefinitions += project->values(key(Var::DEFINES)).toZStringList();
    compiler.PreprocessorDefinitions
        += project->values(key(Var::PRL_EXPORT_DEFINES)).toZStringList();

    parseToolOptions(compiler, project->values(key(Var::MSVCPROJ_INCPATH)));
}

void VcprojGenerator::initLibrarianTool()
{
    VCLibrarianTool &librarian = singleProject.Configuration.librarian;
    librarian.OutputFile
        = ZLatin1String("$(OutDir)\\") + project->first(key(Var::MSVCPROJ_TARGET)).toZString();
    librarian.AdditionalOptions += project->values(key(Var::VORN_LIBFLAGS)).toZStringList();
}

void VcprojGenerator::initLinkerTool()
{
    VCLinkerTool &linker = singleProject.Configuration.linker;
    parseToolOptions(linker, project->values(key(Var::VORN_LFLAGS)));

    if (!project->isEmpty(key(Var::DEF_FILE)))
        linker.ModuleDefinitionFile = project->first(key(Var::DEF_FILE)).toZString();

    static const ZString libraryPath = ZStringLiteral("/LIBPATH:");
    for (const char *variable : { Var::VORN_LIBS, Var::VORN_LIBS_PRIVATE }) {
        for (const ProString &flag : fixLibFlags(key(variable))) {
            const ZString value = flag.toZString();
            if (value.startsWith(libraryPath))
                linker.AdditionalLibraryDirectories.append(
                    projectFolderForm(value.mid(libraryPath.size())));
            else
                linker.AdditionalDependencies.append(projectFolderForm(value));
        }
    }

    linker.OutputFile
        = ZLatin1String("$(OutDir)\\") + project->first(key(Var::MSVCPROJ_TARGET)).toZString();
}

void VcprojGenerator::initManifestTool()
{
    // A manifest that is not to be embedded is written beside the target.
    const bool separateManifest
        = (templateIs("vclib") && !configActive("embed_manifest_dll") && !configActive("static"))
        || (templateIs("vcapp") && !configActive("embed_manifest_exe"));
    if (separateManifest)
        singleProject.Configuration.manifestTool.EmbedManifest = TriState::No;
}

void VcprojGenerator::initResourceTool()
{
    VCConfiguration &config = singleProject.Configuration;
    VCResourceCompilerTool &resource = config.resource;

    // Without definitions of its own the resource compiler sees the compiler's,
    // which do not hold "NDEBUG" yet.
    const ProStringList &rcDefines = project->values(key(Var::RC_DEFINES));
    if (!rcDefines.isEmpty())
        resource.PreprocessorDefinitions = rcDefines.toZStringList();
    else
        resource.PreprocessorDefinitions = config.compiler.PreprocessorDefinitions;

    for (const ProString &value : project->values(key(Var::RC_INCLUDEPATH))) {
        ZString path = fixifyPath(value.toZString(), FixifyDefault, true);
        // The fixed path is in the target's separators; whether it is relative is
        // asked of its host form, so that an absolute path stays as it is.
        if (cachedFileInfo(Option::fixPathString(path, Option::FixPathToLocalSeparators))
                .isRelative()) {
            if (path == ZLatin1String("."))
                path = ZStringLiteral("$(ProjectDir)");
            else
                path.prepend(ZLatin1String("$(ProjectDir)\\"));
        }
        resource.AdditionalIncludeDirectories.append(escapeFilePath(path));
    }

    if (configActive("debug"))
        resource.PreprocessorDefinitions.append(ZStringLiteral("_DEBUG"));
    if (config.CompilerVersion < MsvcVersion10_0 && configActive("staticlib"))
        resource.ResourceOutputFileName = ZStringLiteral("$(OutDir)\\$(InputName).res");
}

namespace {

// Fills a build event from the values of a command variable: the command lines,
// the same lines as its description, and the switch that makes it run.
void setEventCommands(VCEventTool &event, const ZString &commands)
{
    event.CommandLine = splitCommandLines(commands);
    event.Description = event.CommandLine.join(ZLatin1String("\r\n"));
    event.ExcludedFromBuild = TriState::No;
}

} // namespace

void VcprojGenerator::initPostBuildEvent()
{
    VCPostBuildEventTool &event = singleProject.Configuration.postBuild;
    const ProKey postLink = key(Var::VORN_POST_LINK);
    if (!project->isEmpty(postLink))
        setEventCommands(event, variableLine(postLink));

    const ProKey copyDll = key(Var::MSVCPROJ_COPY_DLL);
    if (!project->isEmpty(copyDll)) {
        event.Description += variableLine(key(Var::MSVCPROJ_COPY_DLL_DESC));
        event.CommandLine.append(variableLine(copyDll));
        event.ExcludedFromBuild = TriState::No;
    }
}

void VcprojGenerator::initPreLinkEvent()
{
    const ProKey preLink = key(Var::VORN_PRE_LINK);
    if (!project->isEmpty(preLink))
        setEventCommands(singleProject.Configuration.preLink, variableLine(preLink));
}
