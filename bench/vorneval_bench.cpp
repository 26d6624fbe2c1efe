// Evaluation speed of VornEvaluator on a workload shaped like a feature file: a
// loop of 100,000 iterations with assignments of every kind, a contains() test
// with a branch and a call of a user-defined replace function. The counter
// "loop_iteration" is the time of one pass through the loop body.
// Run by hand: build-host/bench/vorneval_bench
#include "profile.h"
#include "vornevaluator.h"
#include "vornglobals.h"
#include "vornhandler.h"
#include "vornparser.h"
#include "vornvfs.h"

#include <benchmark/benchmark.h>

namespace {

const int loopIterations = 100000;

const char featureText[] = "CONFIG = warn_on debug app_bundle\n"
                           "defineReplace(objectName) {\n"
                           "    base = $$1\n"
                           "    base += $$2\n"
                           "    return($$first(base)$${2}.o $$size(base))\n"
                           "}\n"
                           "for(i, 1..100000) {\n"
                           "    SOURCES += src/file_$${i}.cpp\n"
                           "    contains(CONFIG, debug): DEFINES = DEBUG_$$i VERBOSE\n"
                           "    else: DEFINES = NDEBUG\n"
                           "    DEFINES -= VERBOSE\n"
                           "    CONFIG *= warn_on\n"
                           "    OBJECT = $$objectName(file_$$i, _x)\n"
                           "}\n";

class NoFiles : public VornVfs
{
public:
    ReadResult readFile(int, ZString *, ZString *, ZFileVersion *) override { return ReadNotFound; }
};

class SilentHandler : public VornHandler
{
public:
    void message(int, const ZString &, const ZString &, int) override { ++messages; }
    void fileMessage(int, const ZString &) override { ++messages; }
    void aboutToEval(ProFile *, ProFile *, EvalFileType) override { }
    void doneWithEval(ProFile *) override { }
    int messages = 0;
};

void evaluateFeatureLoop(benchmark::State &state)
{
    NoFiles vfs;
    SilentHandler handler;
    VornParser parser(nullptr, &vfs, &handler);
    VornGlobals globals;
    const ZString source = ZString::fromLatin1(featureText);
    ProFile *file = parser.parsedProBlock(ZStringRef(&source), 0, ZString::fromLatin1("(bench)"));
    for (auto _ : state) {
        VornEvaluator evaluator(&globals, &parser, &vfs, &handler);
        benchmark::DoNotOptimize(evaluator.visitProBlock(file, file->tokPtr()));
        evaluator.currentLocation.clear();
    }
    file->deref();
    if (handler.messages)
        state.SkipWithError("the workload sent messages");
    state.SetItemsProcessed(state.iterations() * loopIterations);
    state.counters["loop_iteration"]
        = benchmark::Counter(double(state.iterations()) * loopIterations,
            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(evaluateFeatureLoop)->Unit(benchmark::kMillisecond);

} // namespace
