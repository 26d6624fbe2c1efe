// The frame of the Visual Studio project generator: what each template writes,
// the merging of build passes into one project file, its name, and the
// placeholders it adds to extra compilers' commands.
#include "vcprojgenerator.h"

#include "vcprojectwriter.h"

#include "option.h"
#include "vornproject.h"

#include "zdir.h"
#include "zfile.h"
#include "zfileinfo.h"
#include "ztextstream.h"

#include <stdio.h>

VcprojGenerator::VcprojGenerator() : placeholderSuffix(ZStringLiteral(".cbt")) { }

VcprojGenerator::~VcprojGenerator()
{
    delete writer;
}

bool VcprojGenerator::templateIs(const char *name) const
{
    return project->first(ProKey("TEMPLATE")) == ZLatin1String(name);
}

bool VcprojGenerator::inBuildPass() const
{
    static const ZString buildPass = ZStringLiteral("build_pass");
    return project->isActiveConfig(ZStringRef(&buildPass));
}

VCProjectWriter *VcprojGenerator::createProjectWriter()
{
    return new VCProjectWriter;
}

bool VcprojGenerator::hasBuiltinCompiler(const ZString &file)
{
    for (const ZString &extension : Option::cppExtensions) {
        if (file.endsWith(extension))
            return true;
    }
    for (const ZString &extension : Option::cExtensions) {
        if (file.endsWith(extension))
            return true;
    }
    return file.endsWith(ZLatin1String(".rc")) || file.endsWith(ZLatin1String(".idl"));
}

bool VcprojGenerator::wantsDependencies()
{
    return false;
}

bool VcprojGenerator::handlesBuildPasses() const
{
    return true;
}

bool VcprojGenerator::canMergeBuilds() const
{
    return true;
}

bool VcprojGenerator::writeMakefileBody(ZTextStream &t)
{
    initProject();

    if (templateIs("vcsubdirs")) {
        if (inBuildPass()) {
            debugMessage(
                1, "Generator: MSVC.NET: Not writing solution file for build_pass configs");
            return true;
        }
        debugMessage(1, "Generator: MSVC.NET: Writing solution file");
        writeSolution(t);
        return true;
    }

    if (!templateIs("vcapp") && !templateIs("vclib"))
        return inBuildPass();

    // The passes of several builds are written by the generator that collects
    // them; a single build has no such generator and writes its own
    // configuration.
    if (inBuildPass() && project->values(ProKey("BUILDS")).size() != 1)
        return true;

    debugMessage(1, "Generator: MSVC.NET: Writing single configuration project file");
    singleProject.ProjectGUID = projectGuidText();
    XmlOutput xml(t, XmlOutput::XMLConversion);
    writer->write(xml, singleProject);
    return true;
}

bool VcprojGenerator::writeBuildsMakefile()
{
    ZTextStream t(&Option::outputFile);

    const ProKey failedRequirements("VORN_FAILED_REQUIREMENTS");
    if (!project->isEmpty(failedRequirements)) {
        fprintf(stderr, "Project file not generated because all requirements not met:\n\t%s\n",
            variableLine(failedRequirements).toLatin1().constData());
        return true;
    }

    if (templateIs("vcsubdirs"))
        return writeMakefileBody(t);
    if (!templateIs("vcapp") && !templateIs("vclib"))
        return false;

    if (mergedPasses.isEmpty()) {
        warnMessage(WarnLogic,
            "Generator: MSVC.NET: no single configuration created, cannot output project!");
        return false;
    }
    debugMessage(1, "Generator: MSVC.NET: Writing project file");

    VCProject merged;
    for (const VcprojGenerator *pass : std::as_const(mergedPasses)) {
        merged.SingleProjects.append(pass->singleProject);
        for (const VCFilter &group : pass->singleProject.ExtraCompilersFiles) {
            if (!merged.ExtraCompilers.contains(group.Name))
                merged.ExtraCompilers.append(group.Name);
        }
    }

    // The first pass's prl file is written once more after all passes.
    const VcprojGenerator *first = mergedPasses.first();
    if (mergedPasses.size() > 1
        && first->singleProject.Name == mergedPasses.at(1)->singleProject.Name)
        mergedPasses.first()->writePrlFileIfWanted();

    merged.Name = project->first(ProKey("VORN_PROJECT_NAME")).toZString();
    merged.Version = first->singleProject.Version;
    merged.SdkVersion = first->singleProject.SdkVersion;
    merged.ProjectGUID = projectGuidText();
    merged.Keyword = project->first(ProKey("VCPROJ_KEYWORD")).toZString();
    merged.SccProjectName = first->singleProject.SccProjectName;
    merged.SccLocalPath = first->singleProject.SccLocalPath;
    merged.PlatformName = first->singleProject.PlatformName;

    XmlOutput xml(t, XmlOutput::XMLConversion);
    writer->write(xml, merged);
    return true;
}

bool VcprojGenerator::mergeBuildPass(MakefileGenerator *other)
{
    if (!other || !other->boundProject()) {
        warnMessage(WarnLogic, "VcprojGenerator: Cannot merge null project.");
        return false;
    }
    const ProKey generatorKey("MAKEFILE_GENERATOR");
    // A pass with another template gets another kind of generator under the same
    // MAKEFILE_GENERATOR; it is no project to merge either.
    VcprojGenerator *pass = dynamic_cast<VcprojGenerator *>(other);
    if (other->boundProject()->first(generatorKey) != project->first(generatorKey) || !pass) {
        warnMessage(WarnLogic, "VcprojGenerator: Cannot merge other types of projects! (ignored)");
        return false;
    }
    mergedPasses.append(pass);
    return true;
}

bool VcprojGenerator::openOutputFile(ZFile &file, const ZString &)
{
    // A relative name lies below the output directory, as the base places it.
    ZString directory;
    const ZString name = file.fileName();
    if (!name.isEmpty()) {
        const ZString placed = ZDir::isRelativePath(name) && !Option::outputDir.isEmpty()
            ? Option::outputDir + ZChar(u'/') + name
            : name;
        if (cachedFileInfo(placed).isDir())
            directory = name + ZDir::separator();
    }
    if (!directory.isEmpty() || name.isEmpty()) {
        const ProString extension = project->first(
            ProKey(templateIs("vcsubdirs") ? "VCSOLUTION_EXTENSION" : "VCPROJ_EXTENSION"));
        ProString baseName = project->first(ProKey("TARGET"));
        if (!project->isEmpty(ProKey("MAKEFILE")))
            baseName = project->first(ProKey("MAKEFILE"));
        file.setFileName(directory + baseName.toZString() + extension.toZString());
    }
    return MakefileGenerator::openOutputFile(file, ZString());
}

ZString VcprojGenerator::replaceCompilerPlaceholders(const ZString &text, const ZStringList &inputs,
    const ZStringList &outputs, PlaceholderQuoting quoting)
{
    ZString result = MakefileGenerator::replaceCompilerPlaceholders(text, inputs, outputs, quoting);

    // Computed once; a project may also set them itself.
    const ProKey definesKey("VCPROJ_MAKEFILE_DEFINES");
    if (project->values(definesKey).isEmpty()) {
        const ZString glue = ZStringLiteral(" -D");
        const ZString defines = variableGlue(ProKey("PRL_EXPORT_DEFINES"), glue, glue, ZString())
            + variableGlue(ProKey("DEFINES"), glue, glue, ZString());
        project->valuesRef(definesKey).append(ProString(defines));
    }
    result.replace(ZLatin1String("$(DEFINES)"), project->first(definesKey).toZString());

    const ProKey includesKey("VCPROJ_MAKEFILE_INCPATH");
    if (project->values(includesKey).isEmpty()) {
        const ZString includes = variableLine(ProKey("MSVCPROJ_INCPATH"));
        if (!includes.isEmpty())
            project->valuesRef(includesKey).append(ProString(includes));
    }
    result.replace(ZLatin1String("$(INCPATH)"), project->values(includesKey).join(ZChar(u' ')));
    return result;
}

void VcprojGenerator::init()
{
    targetIs64Bit = project->first(ProKey("VORN_TARGET.arch")) == ZLatin1String("x86_64");
    writer = createProjectWriter();
    if (templateIs("vcsubdirs"))
        return;

    debugMessage(1, "Generator: MSVC.NET: Initializing variables");
    if (templateIs("vcapp"))
        project->valuesRef(ProKey("VORN_APP_FLAG")).append(ProString("1"));
    else if (templateIs("vclib"))
        project->valuesRef(ProKey("VORN_LIB_FLAG")).append(ProString("1"));
    processVariables();
    MakefileGenerator::init();

    if (templateIs("vcapp")) {
        targetKind = 0;
    } else if (templateIs("vclib")) {
        static const ZString staticlib = ZStringLiteral("staticlib");
        if (project->isActiveConfig(ZStringRef(&staticlib))) {
            project->valuesRef(ProKey("VORN_LIBS")) += project->values(ProKey("RES_FILE"));
            targetKind = 2;
        } else {
            targetKind = 1;
        }
    }
}

void VcprojGenerator::initProject()
{
    initConfiguration();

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

    singleProject.Name = project->first(ProKey("VORN_ORIG_TARGET")).toZString();
    singleProject.Version = ZString::fromLatin1(versionText);
    singleProject.Keyword = project->first(ProKey("VCPROJ_KEYWORD")).toZString();
    if (project->isEmpty(ProKey("VCPROJ_ARCH")))
        singleProject.PlatformName
            = targetIs64Bit ? ZStringLiteral("x64") : ZStringLiteral("Win32");
    else
        singleProject.PlatformName = project->first(ProKey("VCPROJ_ARCH")).toZString();
    singleProject.SdkVersion = project->first(ProKey("WINSDK_VER")).toZString();
    singleProject.SccProjectName = project->first(ProKey("SCCPROJECTNAME")).toZString();
    singleProject.SccLocalPath = project->first(ProKey("SCCLOCALPATH")).toZString();
    singleProject.flatFiles = configActive("flat");
}

void VcprojGenerator::initConfiguration()
{
    VCConfiguration &config = singleProject.Configuration;
    config.suppressUnknownOptionWarnings = configActive("suppress_vcproj_warnings");
    config.CompilerVersion = parseMsvcVersion(project->first(ProKey("MSVC_VER")).toZString());

    config.WinRT = config.CompilerVersion >= MsvcVersion11_0 && configActive("winrt");
    if (config.WinRT) {
        config.compiler.CompileAsWinRT = TriState::No;
        config.compiler.UsePrecompiledHeader = 0;
        config.linker.GenerateWindowsMetadata = TriState::No;
    }

    if (targetKind == 1)
        config.ConfigurationType = 2;
    else if (targetKind == 2)
        config.ConfigurationType = 4;
    else
        config.ConfigurationType = 1;

    config.OutputDirectory = project->first(ProKey("DESTDIR")).toZString();
    if (config.OutputDirectory.isEmpty())
        config.OutputDirectory = ZStringLiteral(".");
    if (!config.OutputDirectory.endsWith(ZChar(u'\\')))
        config.OutputDirectory += ZChar(u'\\');

    ZString configurationName = project->values(ProKey("BUILD_NAME")).join(ZChar(u' '));
    if (configurationName.isEmpty())
        configurationName
            = configActive("debug") ? ZStringLiteral("Debug") : ZStringLiteral("Release");
    config.ConfigurationName = configurationName;
    if (project->isEmpty(ProKey("VCPROJ_ARCH")))
        config.Name = configurationName
            + (targetIs64Bit ? ZStringLiteral("|x64") : ZStringLiteral("|Win32"));
    else
        config.Name
            = configurationName + ZChar(u'|') + project->first(ProKey("VCPROJ_ARCH")).toZString();
    config.IntermediateDirectory = project->first(ProKey("OBJECTS_DIR")).toZString();
}
