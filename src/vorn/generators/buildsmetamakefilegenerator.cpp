#include "generators/buildsmetamakefilegenerator.h"

#include "generators/listedprojectfiles.h"
#include "generators/makefilegenerator.h"
#include "generators/projectvariables.h"
#include "generators/writtenfileregistry.h"
#include "latin1text.h"
#include "messages.h"
#include "option.h"
#include "vornproject.h"
#include "workingdirectory.h"
#include "writtenfiles.h"

#include <stdio.h>

BuildRecord::BuildRecord(const ZString &name, const ZString &build,
    std::unique_ptr<MakefileGenerator> generator, std::unique_ptr<VornProject> passProject)
    : name(name), build(build), passProject(std::move(passProject)), generator(std::move(generator))
{ }

BuildRecord::~BuildRecord() { }

BuildsMetaMakefileGenerator::BuildsMetaMakefileGenerator(
    VornProject *project, const ZString &name, bool ownsProject)
    : MetaMakefileGenerator(project, name, ownsProject)
{ }

BuildsMetaMakefileGenerator::~BuildsMetaMakefileGenerator() { }

bool BuildsMetaMakefileGenerator::init()
{
    if (initDone)
        return false;
    initDone = true;

    const ProStringList builds = project->values(key(Var::BUILDS));
    bool singleBuild = builds.isEmpty();
    if (builds.size() > 1 && Option::outputFile.fileName() == ZLatin1String("-")) {
        warnProjectOnce(WarnLogic, ListedProjectFiles::projectFileOf(project),
            "Cannot direct to stdout when using multiple BUILDS.");
        singleBuild = true;
    }
    if (!singleBuild) {
        for (const ProString &build : builds) {
            std::unique_ptr<BuildRecord> pass = parseBuildPass(build);
            if (!pass) {
                // A pass not read (a syntax error in a file that only it includes)
                // or without a generator fails the project: the passes before it
                // are not written either, so that the build files already there
                // are kept.
                records.clear();
                return false;
            }
            if (!pass->generator->handlesBuildPasses()) {
                warnProjectOnce(WarnLogic, ListedProjectFiles::projectFileOf(project),
                    "VORNSPEC does not support multiple BUILDS.");
                records.clear();
                singleBuild = true;
                break;
            }
            pass->build = builds.size() > 1 ? build.toZString() : ZString();
            records.append(std::move(pass));
        }
    }
    if (singleBuild) {
        // A record without a generator stays in the list, so that write reports
        // the project as not generated.
        const BuildRecord *single = records.append(
            std::make_unique<BuildRecord>(name, ZString(), createGenerator(project, false)));
        if (!single->generator)
            return false;
    }
    return true;
}

std::unique_ptr<BuildRecord> BuildsMetaMakefileGenerator::parseBuildPass(const ProString &build)
{
    if (!project)
        return nullptr;
    const ZString fileName = project->projectFile();
    debugMessage(1, "Meta Generator: Parsing '%s' for build [%s].", fileName.toLatin1().constData(),
        build.toLatin1().constData());

    ProStringList configs = project->values(key(build, Var::Member::CONFIG));
    configs.append(build);
    configs.append(ProString("build_pass"));

    ProValueMap variables;
    variables[key(Var::BUILD_PASS)] = ProStringList(build);
    const ProStringList buildName = project->values(key(build, Var::Member::name));
    variables[key(Var::BUILD_NAME)] = buildName.isEmpty() ? ProStringList(build) : buildName;

    std::unique_ptr<VornProject> passProject(new VornProject);
    passProject->callerVariables = variables;
    passProject->callerConfigs = configs;
    if (!passProject->read(fileName, VornEvaluator::LoadAll))
        return nullptr;
    std::unique_ptr<MakefileGenerator> generator = createGenerator(passProject.get(), false);
    if (!generator)
        return nullptr;
    return std::make_unique<BuildRecord>(
        name, ZString(), std::move(generator), std::move(passProject));
}

bool BuildsMetaMakefileGenerator::write()
{
    // The top-file generator: only for two or more passes.
    BuildRecord *top = nullptr;
    if (!records.isEmpty() && !records.first()->build.isNull())
        top = records.append(
            std::make_unique<BuildRecord>(name, ZString(), createGenerator(project, true)));
    const bool topMerges = top && top->generator && top->generator->canMergeBuilds();
    const bool opensOutputs
        = Option::runMode == Option::GenerateProject || Option::runMode == Option::GenerateMakefile;

    const ZString outputName = Option::outputFile.fileName();
    for (BuildRecord *record : records) {
        Option::setOutputFileName(outputName);
        MakefileGenerator *generator = record->generator.get();
        if (!generator)
            return false;

        // Generators whose passes merge into the top file write no file of their own.
        bool openedHere = false;
        bool toStandardOutput = false;
        const bool opensOutput
            = opensOutputs && (!generator->canMergeBuilds() || !top || record == top);
        if (opensOutput && !Option::outputFile.isOpen()) {
            if (outputName == ZLatin1String("-")) {
                Option::outputFile.setFileName(ZString());
                Option::outputDir = currentDirectory();
                if (!Option::outputFile.open(stdout, ZIODevice::WriteOnly | ZIODevice::Text))
                    return reportOpenFailure(Option::outputFile);
                toStandardOutput = true;
            } else {
                if (outputName.isEmpty() && Option::runMode == Option::GenerateMakefile)
                    Option::outputFile.setFileName(
                        project->first(key(Var::VORN_MAKEFILE)).toZString());
                ZString buildName = record->name;
                if (!record->build.isEmpty()) {
                    if (!buildName.isEmpty())
                        buildName += ZChar('.');
                    buildName += record->build;
                }
                const int refusedBefore = WrittenFileRegistry::refusals();
                if (!generator->openOutputFile(Option::outputFile, buildName)) {
                    // A file refused as another project's is reported already.
                    if (WrittenFileRegistry::refusals() == refusedBefore)
                        reportOpenFailure(Option::outputFile);
                    return false;
                }
                openedHere = true;
            }
        }

        bool written;
        if (record == top) {
            // In meta-file mode the passes wrote their meta files; the top file
            // has none of its own and no file is open for it.
            written = !opensOutputs || generator->writeBuildsMakefile();
        } else {
            // A pass that fails fails the top file it would be merged into.
            written = generator->writeOutput();
            if (written && topMerges)
                written = top->generator->mergeBuildPass(generator);
        }

        if (openedHere) {
            // The new file takes the old one's place only when it is whole.
            if (!written) {
                Option::outputFile.cancelWriting();
                return false;
            }
            if (!commitWrittenFile(Option::outputFile))
                return false;
        } else if (toStandardOutput && !Option::outputFile.flush()) {
            // Standard output stays adopted for what follows; what is written so far
            // goes out now.
            return reportWriteFailure(Option::outputFile);
        }
        if (!written)
            return false;
    }
    return true;
}
