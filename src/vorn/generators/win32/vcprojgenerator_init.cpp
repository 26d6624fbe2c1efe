// Initialisation of the Visual Studio project generator: the project's variables
// prepared for Visual Studio when the generator is bound (target, version, include
// options, DLL copies, precompiled header, extra compilers' inputs and placeholder
// files), and the project texts filled before every write.
#include "vcprojgenerator.h"

#include "generators/makefilegenerator_p.h"
#include "generators/projectvariables.h"
#include "vcprojectwriter.h"

#include "messages.h"
#include "option.h"
#include "vornproject.h"

#include "ioutils.h"
#include "latin1text.h"

#include "zfile.h"
#include "zfileinfo.h"
#include "zsavefile.h"
#include "zset.h"

void VcprojGenerator::init()
{
    targetIs64Bit = project->first(key(Var::VORN_TARGET_arch)) == ZLatin1String("x86_64");
    writer = createProjectWriter();
    // A solution only reads its sub-projects; it has no target of its own.
    if (templateIs("vcsubdirs"))
        return;

    debugMessage(1, "Generator: MSVC.NET: Initializing variables");
    if (templateIs("vcapp"))
        project->valuesRef(key(Var::VORN_APP_FLAG)).append(ProString("1"));
    else if (templateIs("vclib"))
        project->valuesRef(key(Var::VORN_LIB_FLAG)).append(ProString("1"));
    processVariables();

    // The linker's image version takes at most major.minor.
    ZString version = project->first(key(Var::VERSION_PE_HEADER)).toZString();
    if (version.isEmpty()) {
        version = project->first(key(Var::VERSION)).toZString();
        const int firstDot = version.indexOf(ZChar(u'.'));
        const int secondDot = firstDot < 0 ? -1 : version.indexOf(ZChar(u'.'), firstDot + 1);
        if (secondDot >= 0)
            version = version.left(secondDot);
    }
    if (!version.isEmpty())
        project->valuesRef(key(Var::VORN_LFLAGS))
            .append(ProString(ZLatin1String("/VERSION:") + version));

    rebaseListedFiles();
    MakefileGenerator::init();

    ProStringList &includeOptions = project->valuesRef(key(Var::MSVCPROJ_INCPATH));
    // The base names the folders that exist from the build folder; one that the
    // build makes (below $$OUT_PWD, say) is named from there too.
    for (const ProString &directory : project->values(key(Var::INCLUDEPATH)))
        includeOptions.append(ProString(
            ZLatin1String("-I") + escapeFilePath(projectFolderForm(directory.toZString()))));

    const ZString targetFile
        = Option::fixPathString(project->first(key(Var::TARGET)).toZString(), targetForm)
        + project->first(key(Var::TARGET_EXT)).toZString();
    project->valuesRef(key(Var::MSVCPROJ_TARGET)) = ProStringList(ProString(targetFile));

    // The DLL is copied to every DLLDESTDIR after the build. The directories are
    // quoted for cmd, so that a name with "&", "(", ")" or "^" stays one argument
    // and cannot end the copy command.
    const ProStringList &dllDestinations = project->values(key(Var::DLLDESTDIR));
    if (configActive("dll") && !dllDestinations.isEmpty()) {
        ZString copyCommand;
        ZString description = ZLatin1String("Copy ") + targetFile + ZLatin1String(" to ");
        for (int i = 0; i < dllDestinations.size(); ++i) {
            const ZString directory = dllDestinations.at(i).toZString();
            if (!copyCommand.isEmpty())
                copyCommand += ZLatin1String(" && ");
            copyCommand
                += ZLatin1String("copy \"$(TargetPath)\" ") + IoUtils::shellQuoteWin(directory);
            if (i)
                description += ZLatin1String(", ");
            description += directory;
        }
        project->valuesRef(key(Var::MSVCPROJ_COPY_DLL)).append(ProString(copyCommand));
        project->valuesRef(key(Var::MSVCPROJ_COPY_DLL_DESC)).append(ProString(description));
    }

    if (templateIs("vcapp")) {
        targetKind = 0;
    } else if (templateIs("vclib")) {
        if (configActive("staticlib")) {
            project->valuesRef(key(Var::VORN_LIBS)) += project->values(key(Var::RES_FILE));
            targetKind = 2;
        } else {
            targetKind = 1;
        }
    }

    pchHeader = project->first(key(Var::PRECOMPILED_HEADER)).toZString();
    pchSource = project->first(key(Var::PRECOMPILED_SOURCE)).toZString();
    pchEnabled = !pchHeader.isEmpty() && configActive("precompile_header");
    if (pchEnabled) {
        pchHeaderName = cachedFileInfo(pchHeader).fileName();
        const ZString origTarget = project->first(key(Var::VORN_ORIG_TARGET)).toZString();
        pchObject = origTarget + Option::objExtension;
        pchFile = origTarget + ZLatin1String(".pch");

        ProStringList &headers = project->valuesRef(key(Var::HEADERS));
        if (!headers.contains(pchHeader))
            headers.append(ProString(pchHeader));
        project->valuesRef(key(Var::PRECOMPILED_OBJECT)) = ProStringList(ProString(pchObject));
        project->valuesRef(key(Var::PRECOMPILED_PCH)) = ProStringList(ProString(pchFile));

        if (!pchSource.isEmpty()) {
            pchSourceGenerated = false;
            project->valuesRef(key(Var::SOURCES)).append(ProString(pchSource));
        } else {
            pchSourceGenerated = configActive("autogen_precompile_source");
            if (pchSourceGenerated) {
                pchSource = pchHeader
                    + (Option::cppExtensions.isEmpty() ? ZString(ZLatin1String(".cpp"))
                                                       : Option::cppExtensions.first());
                project->valuesRef(key(Var::GENERATED_SOURCES)).append(ProString(pchSource));
            }
        }
    }

    // Inputs of extra compilers: a file Visual Studio has no tool for is handed to
    // the extra compiler's custom build step directly. A file it compiles itself
    // (a source, ".rc" or ".idl") keeps its built-in tool; the extra compiler's step
    // hangs on a placeholder file named after its output instead.
    const ProStringList compilers = project->values(key(Var::VORN_EXTRA_COMPILERS));
    for (const ProString &compilerValue : compilers) {
        const ZString compiler = compilerValue.toZString();
        const ZString outputPattern
            = project->first(key(compiler, Var::Member::output)).toZString();
        const bool combine
            = project->values(key(compiler, Var::Member::CONFIG)).contains("combine");
        const ProStringList inputVariables = project->values(key(compiler, Var::Member::input));
        for (const ProString &variable : inputVariables) {
            ProStringList files = project->values(ProKey(variable));
            if (files.isEmpty())
                continue;
            if (combine)
                files = ProStringList(files.first());
            for (const ProString &fileValue : std::as_const(files)) {
                const ZString file = fileValue.toZString();
                if (!extraCompilerAccepts(compilerValue, file))
                    continue;
                if (!hasBuiltinCompiler(file)) {
                    extraCompilerInputs[file].append(compiler);
                    continue;
                }
                const ZString output
                    = replaceCompilerPlaceholders(outputPattern, file, ZString(), QuotingNone);
                ZString placeholder = output + placeholderSuffix;
                writePlaceholderFile(placeholder, output);
                placeholder = Option::fixPathString(placeholder, cleanTargetForm);
                extraCompilerInputs[placeholder].append(compiler);
                placeholderInputs.insert(placeholder, file);
            }
        }
    }
}

void VcprojGenerator::rebaseListedFiles()
{
    // The base names the compilers' inputs from the build folder, where the
    // project file lies; the other file lists are named from there too, before the
    // base adds the compilers' outputs (which are named from there already). A
    // variable that is some compiler's input is left to the base, so that no name
    // is rebased twice. A name that does not exist is left as written, as the
    // base leaves a missing input: it is made in the build folder.
    ZSet<ZString> compilerInputs;
    for (const ProString &compiler : project->values(key(Var::VORN_EXTRA_COMPILERS))) {
        for (const ProString &variable : project->values(key(compiler, Var::Member::input)))
            compilerInputs.insert(variable.toZString());
    }
    ZStringList listed;
    for (const char *variable :
        { Var::HEADERS, Var::DISTFILES, Var::FORMS, Var::RESOURCES, Var::TRANSLATIONS,
            Var::LEXSOURCES, Var::YACCSOURCES, Var::IDLSOURCES, Var::RC_FILE }) {
        listed.append(latin1(variable));
    }
    // A compiled resource of the project's own script is made in the build
    // folder; one given without a script is a file of the project.
    if (project->isEmpty(key(Var::RC_FILE)))
        listed.append(latin1(Var::RES_FILE));
    for (const ZString &variable : std::as_const(listed)) {
        if (compilerInputs.contains(variable))
            continue;
        for (ProString &value : project->valuesRef(ProKey(variable))) {
            const ZString file = value.toZString();
            if (file.isEmpty() || !fileExists(file))
                continue;
            foundNames.add(file);
            value = ProString(fixifyPath(file, FixifyDefault, true));
        }
    }
}

void VcprojGenerator::writePlaceholderFile(const ZString &path, const ZString &outputName)
{
    // The fixed path is in the target's separators; the file is made on this host.
    ZSaveFile file(Option::fixPathString(
        fixifyPath(path, FixifyFromBuildDir | FixifyAbsolute), Option::FixPathToLocalSeparators));
    if (ZFile::exists(file.fileName()))
        return;
    if (!file.open(ZIODevice::WriteOnly | ZIODevice::Text)) {
        warnMessage(WarnLogic, "Cannot create '%s'.", file.fileName().toLatin1().constData());
        return;
    }
    file.write(ZByteArray("This is a dummy file needed to create ") + outputName.toLatin1()
        + ZByteArray("\n"));
    if (!file.commit())
        warnMessage(WarnLogic, "Cannot create '%s'.", file.fileName().toLatin1().constData());
}

void VcprojGenerator::initProject()
{
    initConfiguration();
    initFileGroups();
    initExtraCompilerOutputs();

    const int version = singleProject.Configuration.CompilerVersion;
    const struct
    {
        int code;
        const char *text;
    } versionTexts[] = {
        { MsvcVersion7_0, "7.00" },
        { MsvcVersion7_1, "7.10" },
        { MsvcVersion8_0, "8,00" },
        { MsvcVersion9_0, "9,00" },
        { MsvcVersion10_0, "10.00" },
        { MsvcVersion11_0, "11.00" },
        { MsvcVersion12_0, "12.00" },
        { MsvcVersion14_0, "14.00" },
        { MsvcVersion15_0, "15.00" },
    };
    const char *versionText = nullptr;
    for (const auto &entry : versionTexts) {
        if (entry.code == version)
            versionText = entry.text;
    }
    if (!versionText) {
        versionText = "7.00";
        warnMessage(WarnLogic,
            "Generator: MSVC.NET: Unknown version (%d) of MSVC detected for .vcproj", version);
    }

    singleProject.Name = project->first(key(Var::VORN_ORIG_TARGET)).toZString();
    singleProject.Version = ZString::fromLatin1(versionText);
    singleProject.Keyword = project->first(key(Var::VCPROJ_KEYWORD)).toZString();
    if (project->isEmpty(key(Var::VCPROJ_ARCH)))
        singleProject.PlatformName
            = targetIs64Bit ? ZStringLiteral("x64") : ZStringLiteral("Win32");
    else
        singleProject.PlatformName = project->first(key(Var::VCPROJ_ARCH)).toZString();
    singleProject.SdkVersion = project->first(key(Var::WINSDK_VER)).toZString();
    singleProject.SccProjectName = project->first(key(Var::SCCPROJECTNAME)).toZString();
    singleProject.SccLocalPath = project->first(key(Var::SCCLOCALPATH)).toZString();
    singleProject.flatFiles = configActive("flat");
}
