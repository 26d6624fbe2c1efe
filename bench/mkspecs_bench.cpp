// Cost of the shipped spec and features for a small application project,
// found the way the program finds them (the default spec linux-g++ in the
// build tree's share/vorn/mkspecs):
//   baseEnvironment  a fresh run's first project: reading and parsing the spec
//                    and the four features, evaluating spec_pre.prf, vorn.conf
//                    with its includes and spec_post.prf into a new base
//                    environment, then the project itself;
//   perProject       every further project of the run: a copy of the cached
//                    base environment, default_pre.prf, the project,
//                    default_post.prf and the CONFIG feature lookups;
//   perProjectBareSpec the same with the driver tests' spec, whose features are
//                    empty: the difference is what the shipped features cost.
// Run by hand: build-host/bench/mkspecs_bench
#include "option.h"
#include "profilecache.h"
#include "vornglobals.h"
#include "vornparser.h"
#include "vornproject.h"
#include "vornproperty.h"
#include "vornvfs.h"
#include "zfile.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

namespace {

// A project directory with one small application project, removed at the end.
class ProjectDir
{
public:
    ProjectDir()
    {
        char name[] = "/tmp/vorn-mkspecs-bench-XXXXXX";
        if (mkdtemp(name))
            path = ZString::fromLatin1(name);
        projectFile = path + ZLatin1String("/app.pro");
        ZFile file(projectFile);
        if (file.open(ZIODevice::WriteOnly)) {
            file.write("TEMPLATE = app\nSOURCES = main.cpp util.cpp\nHEADERS = util.h\n"
                       "CONFIG += thread\n");
            file.close();
        }
    }
    ~ProjectDir()
    {
        ZFile::remove(projectFile);
        rmdir(path.toLatin1().constData());
    }

    ZString path;
    ZString projectFile;
};

// The collaborators the driver creates for one run.
class Run
{
public:
    explicit Run(const ZString &outputDir, const char *spec = nullptr)
        : parser(&cache, &vfs, &Option::evalHandler)
    {
        if (spec)
            globals.xspec = ZString::fromLatin1(spec);
        Option::vfs = &vfs;
        Option::globals = &globals;
        Option::parser = &parser;
        Option::outputDir = outputDir;
        globals.property = &properties;
    }
    ~Run()
    {
        Option::parser = nullptr;
        Option::globals = nullptr;
        Option::vfs = nullptr;
    }

    bool readProject(const ZString &fileName)
    {
        VornProject project;
        return project.read(fileName) && !project.isEmpty(ProKey("MAKEFILE_GENERATOR"));
    }

    VornVfs vfs;
    VornGlobals globals;
    VornProperty properties;
    ProFileCache cache;
    VornParser parser;
};

void baseEnvironment(benchmark::State &state)
{
    ProjectDir dir;
    for (auto _ : state) {
        Run run(dir.path);
        if (!run.readProject(dir.projectFile)) {
            state.SkipWithError("the project did not load with the shipped spec");
            break;
        }
    }
}

void readAgain(benchmark::State &state, const char *spec)
{
    ProjectDir dir;
    Run run(dir.path, spec);
    if (!run.readProject(dir.projectFile)) {
        state.SkipWithError("the project did not load with the shipped spec");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(run.readProject(dir.projectFile));
}

void perProject(benchmark::State &state)
{
    readAgain(state, nullptr);
}

void perProjectBareSpec(benchmark::State &state)
{
    readAgain(state, VORN_SOURCE_DIR "/tests/data/vorn/driver/mkspecs/testspec");
}

BENCHMARK(baseEnvironment)->Unit(benchmark::kMicrosecond);
BENCHMARK(perProject)->Unit(benchmark::kMicrosecond);
BENCHMARK(perProjectBareSpec)->Unit(benchmark::kMicrosecond);

} // namespace
