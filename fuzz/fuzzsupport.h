// What the evaluating fuzz targets share: one run's globals, parser and file layer
// with the shipped linux-g++ spec, the input served from memory as a project file,
// a handler that drops every message and properties that answer nothing.
//
// One object per process (FuzzRun::instance()), as one vorn run has one of each.
// The parsed-file cache keeps what the first input parsed from disk (the spec and
// the default features); every file parsed after that (the input and whatever it
// includes) is dropped again before the next input, so that an input never sees
// another one's text and the cache does not grow with the names inputs make up.
#ifndef FUZZSUPPORT_H
#define FUZZSUPPORT_H

#include "profilecache.h"
#include "vornevaluator.h"
#include "vornglobals.h"
#include "vornhandler.h"
#include "vornparser.h"
#include "vornpropertysource.h"
#include "vornvfs.h"
#include "zhash.h"
#include "zlist.h"
#include "zregexpmatchstate_p.h"

#include <stdint.h>
#include <stdlib.h>

// Serves one file from memory; every other name is read from the disk as usual.
class InputVfs : public VornVfs
{
public:
    ReadResult readFile(int id, ZString *contents, ZString *errStr, ZFileVersion *version) override
    {
        if (id != inputId)
            return VornVfs::readFile(id, contents, errStr, version);
        *contents = input;
        return ReadOk;
    }

    int inputId = 0;
    ZString input;
};

class QuietHandler : public VornHandler
{
public:
    void message(int, const ZString &, const ZString &, int) override { }
    void fileMessage(int, const ZString &) override { }
    void aboutToEval(ProFile *, ProFile *, EvalFileType) override { }
    void doneWithEval(ProFile *) override { }
};

class NoProperties : public VornPropertySource
{
public:
    ProString value(const ProKey &) override { return ProString(); }
    void reload() override { }
};

class FuzzRun
{
public:
    static FuzzRun &instance()
    {
        static FuzzRun run;
        return run;
    }

    // The project file's name: in a directory that does not exist, so that no
    // file beside it and no configuration file above it can be found.
    static ZString projectFile() { return ZString::fromLatin1("/nonexistent-vorn-fuzz/fuzz.pro"); }

    // Makes the bytes the project file's text (Latin-1, NUL bytes included, as the
    // file layer reads a file) and forgets what the previous input parsed.
    void setInput(const uint8_t *data, size_t size)
    {
        vfs.input = ZString::fromLatin1(reinterpret_cast<const char *>(data), int(size));
        ZList<int> parsedByInputs;
        for (auto it = cache.parsed_files.constBegin(); it != cache.parsed_files.constEnd(); ++it) {
            if (!keptFiles.contains(it.key()))
                parsedByInputs.append(it.key());
        }
        for (int id : parsedByInputs)
            cache.discardFile(id);
        ZRegExpMatchState::fuzzingWork = regExpWork;
    }

    // The evaluator's work budget for one input: about a second with the
    // sanitizers on a busy machine (an input that spends it all must stay well
    // inside libFuzzer's timeout), and over ten times what the largest seed
    // project uses.
    static const long long workBudget = 100000;
    // The work that the pattern searches of one input may do together (a wildcard
    // in CONFIG tried on every CONFIG word in a loop, say): at most about 0.1 s with
    // the sanitizers on an idle machine (some 150 ns a unit there), whatever the
    // evaluator's budget above estimates them to cost, so that the whole input
    // stays well inside libFuzzer's timeout on a machine loaded four times over.
    // Past it every search gives up at once, as a search past its own bound does.
    static const long long regExpWork = 1LL << 19;

    VornGlobals globals;
    InputVfs vfs;
    ProFileCache cache;
    QuietHandler handler;
    NoProperties properties;
    VornParser parser;

private:
    FuzzRun() : parser(&cache, &vfs, &handler)
    {
        // Nothing from the environment steers the evaluation.
        static const char *const names[]
            = { "VORNPATH", "VORNFEATURES", "VORNSPEC", "XVORNSPEC", "VORNFLAGS" };
        for (const char *name : names)
            unsetenv(name);
        globals.useCacheFiles = false;
        globals.property = &properties;
        globals.spec = globals.xspec = ZString::fromLatin1(VORN_SOURCE_DIR "/mkspecs/linux-g++");
        vfs.inputId = vfs.idForFileName(projectFile());

        // An empty project parses the spec, its includes and the default features
        // into the cache (and evaluates the spec into the base environment) once.
        VornEvaluator warmUp(&globals, &parser, &vfs, &handler);
        warmUp.restrictedEvaluation = true;
        warmUp.evaluateFile(projectFile(), EvalProjectFile, VornEvaluator::LoadAll);
        for (auto it = cache.parsed_files.constBegin(); it != cache.parsed_files.constEnd(); ++it) {
            if (it.key() != vfs.inputId)
                keptFiles.insert(it.key(), true);
        }
    }

    ZHash<int, bool> keptFiles;
};

#endif // FUZZSUPPORT_H
