// The frame of the Visual Studio project generator: what each template writes,
// the merging of build passes into one project file, its name, and the
// placeholders it adds to extra compilers' commands.
#include "vcprojgenerator.h"

#include "generators/makefilegenerator_p.h"
#include "generators/projectvariables.h"
#include "latin1text.h"
#include "vcprojectwriter.h"

#include "messages.h"
#include "option.h"
#include "vornproject.h"

#include "zdir.h"
#include "zfile.h"
#include "zfileinfo.h"
#include "ztextstream.h"

#include <stdio.h>

namespace {

// The document of the project through the writer. It is put together in memory
// and then written in the writer's encoding; the stream passes each byte as one
// character.
template <typename Project>
bool writeProjectDocument(VCProjectWriter *writer, ZTextStream &t, const Project &project)
{
    // Declared outside the block because it has to outlive the stream and the XML output that fill
    // it.
    ZString text;
    {
        // The block ends the life of both objects before the text is used: the XML output goes
        // first, then the stream, which flushes what it still holds into the text. Without the
        // block the end of the document could be missing below.
        ZTextStream buffer(&text, ZIODevice::WriteOnly);
        XmlOutput xml(buffer, XmlOutput::XMLConversion);
        writer->write(xml, project);
    }
    t << ZString::fromLatin1(writer->encodedDocument(text));
    // Asked last, after both the writing and the encoding, so that a failure in either step is
    // reported.
    return !writer->writeFailed();
}

} // namespace

// The suffix is const and can only be set here. The writer is not created here:
// createProjectWriter is virtual, and a call from this constructor would not reach the override of
// a derived generator.
VcprojGenerator::VcprojGenerator() : placeholderSuffix(ZStringLiteral(".cbt")) { }

// Empty, but it must stay in this source file: the header only declares VCProjectWriter, and
// destroying the unique_ptr to it needs the full type.
VcprojGenerator::~VcprojGenerator() { }

bool VcprojGenerator::templateIs(const char *name) const
{
    return project->first(key(Var::TEMPLATE)) == ZLatin1String(name);
}

bool VcprojGenerator::inBuildPass() const
{
    static const ZString buildPass = ZStringLiteral("build_pass");
    return project->isActiveConfig(ZStringRef(&buildPass));
}

std::unique_ptr<VCProjectWriter> VcprojGenerator::createProjectWriter()
{
    return std::make_unique<VCProjectWriter>();
}

bool VcprojGenerator::hasBuiltinCompiler(const ZString &file)
{
    return endsWithAny(file, Option::cppExtensions) || endsWithAny(file, Option::cExtensions)
        || file.endsWith(ZLatin1String(".rc")) || file.endsWith(ZLatin1String(".idl"));
}

ZString VcprojGenerator::projectFileName(const ZString &path) const
{
    return fixedFileName(path, targetForm);
}

bool VcprojGenerator::wantsDependencies()
{
    return false;
}

bool VcprojGenerator::writeLibraryMetaFiles()
{
    return true;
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
    // Done before any decision, also for a pass that writes nothing itself: the collecting
    // generator later reads singleProject from each pass it merged.
    initProject();

    // A solution covers all builds at once, so only the generator outside the build passes writes
    // it. A pass still reports success, as having nothing to write is no error.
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
    if (inBuildPass() && project->values(key(Var::BUILDS)).size() != 1)
        return true;

    debugMessage(1, "Generator: MSVC.NET: Writing single configuration project file");
    // Set after initProject and just before writing, the same way the merged project gets its
    // GUID.
    singleProject.ProjectGUID = projectGuidText();
    return writeProjectDocument(writer.get(), t, singleProject);
}

bool VcprojGenerator::writeBuildsMakefile()
{
    ZTextStream t(&Option::outputFile);

    // Unmet requirements are reported on stderr, yet the result is true: the project is skipped
    // without counting as a failure.
    const ProKey failedRequirements = key(Var::VORN_FAILED_REQUIREMENTS);
    if (!project->isEmpty(failedRequirements)) {
        fprintf(stderr, "Project file not generated because all requirements not met:\n\t%s\n",
            variableLine(failedRequirements).toLatin1().constData());
        return true;
    }

    if (templateIs("vcsubdirs"))
        return writeMakefileBody(t);
    if (!templateIs("vcapp") && !templateIs("vclib"))
        return false;

    // The passes must have been handed to mergeBuildPass before this runs; with none there is no
    // configuration to write.
    if (mergedPasses.isEmpty()) {
        warnMessage(WarnLogic,
            "Generator: MSVC.NET: no single configuration created, cannot output project!");
        return false;
    }
    debugMessage(1, "Generator: MSVC.NET: Writing project file");

    VCProject merged;
    for (const VcprojGenerator *pass : std::as_const(mergedPasses)) {
        merged.SingleProjects.append(pass->singleProject);
        // Each extra compiler's name is taken once, in the order of first appearance: passes with
        // groups A, B and A, C give A, B, C.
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

    merged.Name = project->first(key(Var::VORN_PROJECT_NAME)).toZString();
    // Version, SDK, source control and platform are single values of the whole file and come from
    // the first pass, so the merge order matters. Name, keyword and GUID come from this
    // generator's own project.
    merged.Version = first->singleProject.Version;
    merged.SdkVersion = first->singleProject.SdkVersion;
    merged.ProjectGUID = projectGuidText();
    merged.Keyword = project->first(key(Var::VCPROJ_KEYWORD)).toZString();
    merged.SccProjectName = first->singleProject.SccProjectName;
    merged.SccLocalPath = first->singleProject.SccLocalPath;
    merged.PlatformName = first->singleProject.PlatformName;

    return writeProjectDocument(writer.get(), t, merged);
}

bool VcprojGenerator::mergeBuildPass(MakefileGenerator *other)
{
    if (!other || !other->boundProject()) {
        warnMessage(WarnLogic, "VcprojGenerator: Cannot merge null project.");
        return false;
    }
    const ProKey generatorKey = key(Var::MAKEFILE_GENERATOR);
    // A pass with another template gets another kind of generator under the same
    // MAKEFILE_GENERATOR; it is no project to merge either.
    VcprojGenerator *pass = dynamic_cast<VcprojGenerator *>(other);
    if (other->boundProject()->first(generatorKey) != project->first(generatorKey) || !pass) {
        warnMessage(WarnLogic, "VcprojGenerator: Cannot merge other types of projects! (ignored)");
        return false;
    }
    // Only the pointer is kept, so the pass has to stay alive until writeBuildsMakefile has run.
    mergedPasses.append(pass);
    return true;
}

bool VcprojGenerator::openOutputFile(ZSaveFile &file, const ZString &)
{
    // A relative name lies below the output directory, as the base places it.
    ZString directory;
    const ZString name = file.fileName();
    if (!name.isEmpty()) {
        // The placed name serves only the directory test. With output directory "/out" and name
        // "sub", "/out/sub" is tested, but the file is named "sub/" plus the base name, still
        // relative, because the base class puts it below the output directory itself.
        const ZString placed = ZDir::isRelativePath(name) && !Option::outputDir.isEmpty()
            ? Option::outputDir + ZChar(u'/') + name
            : name;
        if (cachedFileInfo(placed).isDir())
            directory = name + ZDir::separator();
    }
    if (!directory.isEmpty() || name.isEmpty()) {
        const ProString extension = project->first(
            key(templateIs("vcsubdirs") ? Var::VCSOLUTION_EXTENSION : Var::VCPROJ_EXTENSION));
        ProString baseName = project->first(key(Var::TARGET));
        // MAKEFILE wins over TARGET when both are set.
        if (!project->isEmpty(key(Var::MAKEFILE)))
            baseName = project->first(key(Var::MAKEFILE));
        file.setFileName(directory + baseName.toZString() + extension.toZString());
    }
    return MakefileGenerator::openOutputFile(file, ZString());
}

ZString VcprojGenerator::replaceCompilerPlaceholders(const ZString &text, const ZStringList &inputs,
    const ZStringList &outputs, PlaceholderQuoting quoting)
{
    // The base goes first, so the two replacements below also reach placeholders in the text it
    // produced.
    ZString result = MakefileGenerator::replaceCompilerPlaceholders(text, inputs, outputs, quoting);

    // Computed once; a project may also set them itself.
    const ProKey definesKey = key(Var::VCPROJ_MAKEFILE_DEFINES);
    if (project->values(definesKey).isEmpty()) {
        const ZString glue = ZStringLiteral(" -D");
        // The glue serves as prefix and as separator: DEFINES of A and B gives " -DA -DB". The
        // defines exported through the prl file come first.
        const ZString defines = variableGlue(key(Var::PRL_EXPORT_DEFINES), glue, glue, ZString())
            + variableGlue(key(Var::DEFINES), glue, glue, ZString());
        project->valuesRef(definesKey).append(ProString(defines));
    }
    result.replace(ZLatin1String("$(DEFINES)"), project->first(definesKey).toZString());

    const ProKey includesKey = key(Var::VCPROJ_MAKEFILE_INCPATH);
    if (project->values(includesKey).isEmpty()) {
        const ZString includes = variableLine(key(Var::MSVCPROJ_INCPATH));
        // An empty result is not stored, so it is worked out again on the next call; the defines
        // above are stored even when empty.
        if (!includes.isEmpty())
            project->valuesRef(includesKey).append(ProString(includes));
    }
    result.replace(ZLatin1String("$(INCPATH)"), project->values(includesKey).join(ZChar(u' ')));
    return result;
}
