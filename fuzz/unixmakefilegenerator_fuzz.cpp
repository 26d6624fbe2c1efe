// libFuzzer target: the input is a project file, evaluated as the evaluator's
// target does (the shipped linux-g++ spec, restricted evaluation, the same work
// budget), then bound to the Unix makefile generator, whose makefile is written
// into a string. Nothing may crash, hang or leak whatever the project says.
//
// The generator runs without file-system work (no directories made, no VPATH
// search, no dependency scan), as the driver's top-level record of a multi-build
// project does, and the project's output directory is a directory that does not
// exist. Substitute templates are dropped before binding: they are files the
// generator reads and writes on purpose, which is not what this target is for
// (their lines go through the same expansion the evaluator target covers).
//
// A project whose evaluation fails is not generated, as the tool stops there with
// exit code 3. The generator's own work is charged to a fresh budget (see
// generatorWork()); what is left of it goes to the project's functions that the
// generator calls again (extra compiler commands), since an evaluation error at
// that point ends the process in the tool as well.
#include "fuzzsandbox.h"
#include "fuzzsupport.h"

#include "generators/unix/unixmakefilegenerator.h"
#include "option.h"
#include "runcaches.h"
#include "vornproject.h"

#include "ztextstream.h"

#include <stdint.h>

namespace {

ZString fuzzOutputDir()
{
    return ZString::fromLatin1("/nonexistent-vorn-fuzz");
}

// The run's settings as "vorn -nocache" leaves them for one makefile, with the
// fuzz run's globals, parser and file layer; warnings are off.
void setUpOptions(FuzzRun &run)
{
    Option::globals = &run.globals;
    Option::parser = &run.parser;
    Option::vfs = &run.vfs;
    Option::runMode = Option::GenerateMakefile;
    Option::warningMask = 0;
    Option::debugLevel = 0;
    Option::outputDir = fuzzOutputDir();
    Option::outputFile.setFileName(fuzzOutputDir() + ZLatin1String("/Makefile"));
    Option::doDependencies = true;
    Option::doDependencyHeuristics = true;
    Option::projectFiles = ZStringList(FuzzRun::projectFile());
    run.globals.setDirectories(fuzzOutputDir(), fuzzOutputDir());
}

// Four for every word of the project's variables, and one more for every eight
// units of its text.
long long generatorWork(const VornProject &project)
{
    long long cost = 0;
    const ProValueMap &variables = project.variables();
    for (auto it = variables.constBegin(); it != variables.constEnd(); ++it) {
        cost += 4 * it.value().size();
        for (const ProString &word : it.value())
            cost += word.size() / 8;
    }
    return cost;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzsandbox::enter(*argc, *argv, { VORN_SOURCE_DIR "/mkspecs" });
    setUpOptions(FuzzRun::instance());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    FuzzRun &run = FuzzRun::instance();
    run.setInput(data, size);
    clearCaches();

    VornProject project;
    project.handler = &run.handler;
    project.restrictedEvaluation = true;
    project.outputDirectory = fuzzOutputDir();
    VornEvaluator::fuzzingBudget = FuzzRun::workBudget;
    if (project.evaluateFile(run.projectFile(), EvalProjectFile, VornEvaluator::LoadAll)
        != VornEvaluator::ReturnTrue)
        return 0;

    // The generator's work grows with every word of the project (a library is
    // looked up in every directory of the library path, a file name is resolved
    // and fixed up for every list that names it), at about four times the cost of
    // making the word; a project that would spend the budget that way is not
    // generated.
    const long long generatorCost = generatorWork(project);
    if (generatorCost > FuzzRun::workBudget)
        return 0;
    VornEvaluator::fuzzingBudget = FuzzRun::workBudget - generatorCost;
    project.variables().remove(ProKey("VORN_SUBSTITUTES"));
    Option::applyProjectSettings(&project);
    UnixMakefileGenerator generator;
    generator.setNoIo(true);
    generator.bindProject(&project);
    ZString makefile;
    {
        ZTextStream t(&makefile, ZIODevice::WriteOnly);
        generator.writeMakefileBody(t);
    }
    return 0;
}
