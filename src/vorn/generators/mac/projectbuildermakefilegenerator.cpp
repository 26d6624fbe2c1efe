// The Xcode generator's frame: the choice of the bundle, the dispatch to the two
// project writers, the answers to the questions the base classes ask, and the
// order in which the application and library writer runs its sections.
#include "generators/mac/projectbuildermakefilegenerator.h"

#include "generators/mac/targetprojectstate.h"
#include "generators/projectvariables.h"

#include "ioutils.h"
#include "option.h"
#include "vornproject.h"

#include "latin1text.h"
#include "zdir.h"
#include "zfile.h"
#include "zfileinfo.h"
#include "ztextstream.h"

#include <stdio.h>

ProjectBuilderMakefileGenerator::ProjectBuilderMakefileGenerator()
    : writingAuxMakefile(false), bundleFileFailed(false)
{ }

ProjectBuilderMakefileGenerator::~ProjectBuilderMakefileGenerator() { }

void ProjectBuilderMakefileGenerator::init()
{
    // The project names its headers from its own folder, but the file references
    // read relative names against the build folder, which in a separate build
    // does not hold them. A header found in the project's folder is named
    // absolutely before the set-up, so it keeps its meaning whatever the set-up
    // makes of the list (an extra compiler over HEADERS rewrites the names it
    // finds); the outputs the set-up adds later are the build folder's.
    ProStringList &headers = project->valuesRef(key(Var::HEADERS));
    for (ProString &header : headers) {
        const ZString name = header.toZString();
        if (name.isEmpty() || !ZDir::isRelativePath(name))
            continue;
        const ZString absolute = fixifyPath(name, FixifyAbsolute, true);
        if (fileExists(absolute))
            header = ProString(absolute);
    }

    UnixMakefileGenerator::init();

    // A library's meta file names the file a program links against: the one this
    // project builds, not the versioned name a makefile's link would make.
    if (project->first(key(Var::TEMPLATE)) != "lib")
        return;
    ZString product;
    ZString fileType;
    if (!productFile(&product, &fileType) || product.isEmpty())
        return;
    ProStringList &libraryTarget = project->valuesRef(key(Var::LIB_TARGET));
    if (libraryTarget.isEmpty())
        libraryTarget.append(ProString(product));
    else
        libraryTarget[0] = ProString(product);
}

bool ProjectBuilderMakefileGenerator::writeMakefileBody(ZTextStream &t)
{
    writingAuxMakefile = false;
    // The auxiliary makefiles have variable lines too.
    noteLineBreaksInVariableLines();

    const ProKey failedKey = key(Var::VORN_FAILED_REQUIREMENTS);
    if (!project->isEmpty(failedKey)) {
        fprintf(stderr, "Project file not generated because all requirements not met:\n\t%s\n",
            variableLine(failedKey).toLatin1().constData());
        return true;
    }

    project->valuesRef(key(Var::MAKEFILE)) = ProStringList(ProString("Makefile"));

    const ProString templateName = project->first(key(Var::TEMPLATE));
    if (templateName == "app" || templateName == "lib") {
        // The auxiliary makefiles, the scheme and the targets' keys all live in
        // the bundle: with the project file on standard output there is none.
        if (bundlePath.isNull()) {
            fprintf(stderr,
                "Error: An Xcode project is a bundle of several files and cannot be written "
                "to standard output; name a directory or a .xcodeproj bundle with -o.\n");
            return false;
        }
        return writeTargetProject(t);
    }
    if (templateName == "subdirs")
        return writeSubdirsProject(t);
    // Other templates have no Xcode form: saying so beats an empty project file
    // reported as written.
    return false;
}

bool ProjectBuilderMakefileGenerator::openOutputFile(ZSaveFile &file, const ZString &buildName)
{
    // No name at all (a sub-project's) stands for the output directory, whether
    // that exists yet or not: the bundle is named as in an existing one.
    const bool unnamed = file.fileName().isEmpty();
    if (ZDir::isRelativePath(file.fileName()))
        file.setFileName(Option::outputDir + ZChar('/') + file.fileName());

    const ZString name = file.fileName();
    const ZFileInfo info = cachedFileInfo(name);
    if (!name.isEmpty() && info.suffix() == ZLatin1String("pbxproj")) {
        bundlePath = Option::outputDir;
        return claimOutput(info.path()) && MakefileGenerator::openOutputFile(file, buildName);
    }

    ZString output = name;
    const bool existingDirectory = unnamed || info.isDir();
    if (existingDirectory)
        output += ZChar('/');
    if (output.endsWith(ZLatin1String(".xcodeproj"))) {
        if (!output.endsWith(ZChar('/')))
            output += ZChar('/');
    } else {
        if (existingDirectory) {
            const ProString origTarget = project->first(key(Var::VORN_ORIG_TARGET));
            if (project->first(key(Var::TEMPLATE)) == "subdirs" || origTarget.isEmpty())
                output += ZFileInfo(project->projectFile()).baseName();
            else
                output += origTarget.toZString();
        }
        output += ZLatin1String(".xcodeproj/");
    }
    // The whole bundle belongs to one project: its scheme and auxiliary makefiles
    // would be replaced by another's, whatever its project file is called.
    if (!claimOutput(output))
        return false;
    output += ZLatin1String("project.pbxproj");
    file.setFileName(output);

    // The bundle's name tells the projects of one folder apart; inside it the
    // file has the one name Xcode opens, whatever name the caller adds.
    const bool opened = MakefileGenerator::openOutputFile(file, ZString());
    bundlePath = Option::outputDir;
    Option::outputDir = bundlePath.section(Option::dirSeparator, 0, -2);
    return opened;
}

int ProjectBuilderMakefileGenerator::projectFormatVersion() const
{
    const ProKey versionKey = key(Var::VORN_PBUILDER_VERSION);
    const ProString version = project->first(versionKey);
    if (version.isEmpty())
        return 46;
    return int(version.toZString().toLongLong(nullptr, 10));
}

bool ProjectBuilderMakefileGenerator::wantsDependencies()
{
    return writingAuxMakefile && Option::doDependencies && !Option::doStubMakefile;
}

bool ProjectBuilderMakefileGenerator::handlesBuildPasses() const
{
    return false;
}

bool ProjectBuilderMakefileGenerator::usesPrecompiledHeaders()
{
    return false;
}

// --- The application and library writer ---

bool ProjectBuilderMakefileGenerator::writeTargetProject(ZTextStream &t)
{
    TargetProjectState state;

    writeProjectHeader(t);
    if (!writeRegenerationPhase(t))
        return false;
    collectIncludedFiles();
    writeSourceGroups(t);
    if (!writePreprocessPhase(t))
        return false;
    writeCompileSourcesPhase(t);
    if (!configActive("staticlib"))
        writeLibraryReferences(t);
    if (!writeSublibsPhase(t))
        return false;
    writePrelinkPhase(t);
    writeLinkPhase(t);
    writePostlinkPhase(t);
    writeCopyPhases(t);
    writeProductsAndTargets(t);
    writeTestBundleTarget(t);
    writeBuildConfigurations(t, state);
    writeProjectClosure(t, state);
    return writeSchemeAndWorkspace() && !bundleFileFailed;
}

// --- Helpers shared by the sections ---

void ProjectBuilderMakefileGenerator::writeLine(ZTextStream &t, int tabs, const ZString &setting)
{
    for (int i = 0; i < tabs; ++i)
        t << '\t';
    t << setting << ";\n";
}

ZString ProjectBuilderMakefileGenerator::auxMakefileCommand(const ZString &makefilePath)
{
    return ZLatin1String("make -C ") + IoUtils::shellQuoteUnix(Option::outputDir)
        + ZLatin1String(" -f ") + IoUtils::shellQuoteUnix(makefilePath);
}

void ProjectBuilderMakefileGenerator::insertCustomSettings(
    ZMap<ZString, ZString> &settings, const ZString &configuration)
{
    const ProStringList customSettings = project->values(key(Var::VORN_MAC_XCODE_SETTINGS));
    for (const ProString &custom : customSettings) {
        if (!project->isEmpty(key(custom, Var::Member::build))
            && project->first(key(custom, Var::Member::build)).toZString().toLower()
                != configuration.toLower())
            continue;
        // A renamed setting keeps the value given under its own name.
        const ZString value = project->values(key(custom, Var::Member::value))
                                  .join(ZChar(ushort(uchar(Option::fieldSeparator))));
        const ZString name = project->isEmpty(key(custom, Var::Member::name))
            ? custom.toZString()
            : project->first(key(custom, Var::Member::name)).toZString();
        settings.insert(name, value);
    }
}
