// A stand-in generator for the tests of the meta generators, and a way to run the
// whole program in a child process with it.
//
// MarkerGenerator skips the base initialisation and writes a short marker in
// place of a build file: a write counter shared by the run (so a test sees the
// order of the writes), BUILD_PASS, BUILD_NAME and CONFIG. The project variable
// MARKER_MODE changes its answers: "nopasses" (handles no build passes), "merge"
// (merges passes into the top file), "failbody" (its body fails), "failtop" (its
// top file fails). The factory makes one for MAKEFILE_GENERATOR "MARKER".
#ifndef MARKERGENERATOR_H
#define MARKERGENERATOR_H

#include "../childprocess.h"
#include "../vornprogram.h"

#include "driver.h"
#include "generators/makefilegenerator.h"
#include "generators/metamakefilegenerator.h"
#include "option.h"
#include "vornproject.h"
#include "ztextstream.h"

#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

class MarkerGenerator : public MakefileGenerator
{
public:
    static inline int writeCount = 0;

    void init() override { }

    bool writeMakefileBody(ZTextStream &t) override
    {
        // A pass merged into the top file writes through no file of its own.
        if (!Option::outputFile.isOpen())
            return true;
        if (mode() == "failbody") {
            t << "partial\n";
            return false;
        }
        t << "marker " << ++writeCount << "\n";
        t << "BUILD_PASS =" << joined("BUILD_PASS") << "\n";
        t << "BUILD_NAME =" << joined("BUILD_NAME") << "\n";
        t << "CONFIG =" << joined("CONFIG") << "\n";
        return true;
    }

    bool writeBuildsMakefile() override
    {
        ZTextStream t(&Option::outputFile);
        t << "top " << ++writeCount << "\n";
        t << "BUILDS =" << joined("BUILDS") << "\n";
        if (!merged.isEmpty())
            t << "merged " << merged.join(ZChar(' ')) << "\n";
        return mode() != "failtop";
    }

    bool handlesBuildPasses() const override { return mode() != "nopasses"; }
    bool canMergeBuilds() const override { return mode() == "merge"; }
    bool mergeBuildPass(MakefileGenerator *other) override
    {
        merged.append(other->boundProject()->first(ProKey("BUILD_PASS")).toZString());
        return true;
    }

    static MakefileGenerator *make(const ProString &generatorName)
    {
        return generatorName == "MARKER" ? new MarkerGenerator : nullptr;
    }

private:
    ZString mode() const { return project->first(ProKey("MARKER_MODE")).toZString(); }
    // The values, each once (the evaluator applies extra configurations more than
    // once).
    ZString joined(const char *variable) const
    {
        ProStringList values = project->values(ProKey(variable));
        values.removeDuplicates();
        ZString text;
        for (const ProString &value : values)
            text += ZChar(' ') + value.toZString();
        return text;
    }

    ZStringList merged;
};

// The spec directory of these tests: MAKEFILE_GENERATOR is MARKER.
inline std::string markerSpec()
{
    return VORN_TEST_DATA_DIR "/vorn/generators/meta/mkspecs/markerspec";
}

// Runs the program's driver with the arguments (after a leading mode switch,
// "-nocache" and the marker spec are put in front of them) in a child process, in the sandbox
// directory or the directory below it, with the environment a test run of the program gets.
inline childtest::Outcome runWithMarker(
    const VornSandbox &sandbox, const std::vector<std::string> &args, const std::string &cwd = "")
{
    return childtest::runInChild([&]() {
        const std::string workDir = cwd.empty() ? sandbox.dir : sandbox.dir + "/" + cwd;
        if (chdir(workDir.c_str()) != 0)
            return 126;
        for (const char *name :
            { "VORNPATH", "VORNFEATURES", "VORNSPEC", "XVORNSPEC", "VORNFLAGS" })
            unsetenv(name);
        setenv("XDG_CONFIG_HOME", (sandbox.root + "/config").c_str(), 1);
        MetaMakefileGenerator::extraGeneratorMaker = MarkerGenerator::make;

        // A mode switch only counts as the first argument.
        std::vector<std::string> words = { "vorn" };
        size_t next = 0;
        if (!args.empty() && (args[0] == "-project" || args[0] == "-makefile" || args[0] == "-prl"))
            words.push_back(args[next++]);
        for (const char *word : { "-nocache", "-spec" })
            words.push_back(word);
        words.push_back(markerSpec());
        words.insert(words.end(), args.begin() + long(next), args.end());
        std::vector<char *> argv;
        for (std::string &word : words)
            argv.push_back(&word[0]);
        argv.push_back(nullptr);
        return runDriver(int(words.size()), argv.data());
    });
}

#endif // MARKERGENERATOR_H
