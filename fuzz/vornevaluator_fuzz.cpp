// libFuzzer target: the input is a project file, read through the whole load
// sequence (the shipped linux-g++ spec and its features, the default files, the
// file, its CONFIG features) in restricted evaluation, so that nothing it says can
// run a command, write or touch a file or prompt. Nothing may crash, hang or leak
// whatever the file holds.
//
// The project is served from memory under a name in a directory that does not
// exist, so that nothing next to it can be found and no configuration or cache
// file is discovered: the only files evaluated unrestricted (by the shared base
// environment) are the shipped spec's. Every evaluator of a run shares that base
// environment, which is kept from one input to the next as a run keeps it from
// one project to the next.
#include "fuzzsandbox.h"
#include "fuzzsupport.h"

#include <stdint.h>
#include <stdio.h>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzsandbox::enter(*argc, *argv, { VORN_SOURCE_DIR "/mkspecs" });
    FuzzRun::instance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    FuzzRun &run = FuzzRun::instance();
    run.setInput(data, size);
    VornEvaluator evaluator(&run.globals, &run.parser, &run.vfs, &run.handler);
    evaluator.restrictedEvaluation = true;
    VornEvaluator::fuzzingBudget = FuzzRun::workBudget;
    evaluator.evaluateFile(run.projectFile(), EvalProjectFile, VornEvaluator::LoadAll);
    return 0;
}
