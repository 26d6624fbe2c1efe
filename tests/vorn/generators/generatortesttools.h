// Test harness for MakefileGenerator: a sandbox directory that is the working
// directory for the test, the run's objects published as the driver publishes
// them, projects read from small ".pro" texts, and a generator subclass that
// records what the frame hands it.
//
// The run-wide Option state is global: the environment saves all of it and
// restores it, clears the run's caches and returns to the starting directory
// when the test ends, so no test leaks into the next.
#ifndef GENERATORTESTTOOLS_H
#define GENERATORTESTTOOLS_H

#include "generators/makefilegenerator.h"
#include "generators/writtenfileregistry.h"

#include "../outputcapture.h"
#include "../vornprogram.h"
#include "blankescaping.h"
#include "messages.h"
#include "option.h"
#include "profilecache.h"
#include "runcaches.h"
#include "vornglobals.h"
#include "vornparser.h"
#include "vornproject.h"
#include "vornvfs.h"
#include "workingdirectory.h"

#include "../../stdtext.h"
#include "zfileinfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

inline std::string toStd(const ProString &text)
{
    return toStd(text.toZString());
}

inline std::string joined(const ProStringList &values, const char *separator = " ")
{
    std::string out;
    for (int i = 0; i < values.size(); ++i)
        out += (i ? separator : "") + toStd(values.at(i));
    return out;
}

inline std::string joined(const ZStringList &values, const char *separator = " ")
{
    std::string out;
    for (int i = 0; i < values.size(); ++i)
        out += (i ? separator : "") + toStd(values.at(i));
    return out;
}

// A generator that exposes the base's protected parts and records the calls of
// the virtual operations the frame makes.
class TestGenerator : public MakefileGenerator
{
public:
    using MakefileGenerator::checkExistsTemplate;
    using MakefileGenerator::dependencyCache;
    using MakefileGenerator::dependencyLookupCache;
    using MakefileGenerator::dropIncludedSources;
    using MakefileGenerator::initialisedInputs;
    using MakefileGenerator::makeDirTemplate;
    using MakefileGenerator::processSubstitutes;
    using MakefileGenerator::replacementCache;
    using MakefileGenerator::setUpOutputDirs;
    using MakefileGenerator::targetMode;
    using VornSourceFileInfo::addSourceFile;
    using VornSourceFileInfo::cacheFile;
    using VornSourceFileInfo::dependencies;
    using VornSourceFileInfo::dependencySearchDirs;
    using VornSourceFileInfo::includedCount;

    void init() override
    {
        ++initCalls;
        if (runBaseInit)
            MakefileGenerator::init();
    }
    bool resolveLibraries(bool linkMetaFiles, bool mergeFlags) override
    {
        resolveCalls.push_back({ linkMetaFiles, mergeFlags });
        return MakefileGenerator::resolveLibraries(linkMetaFiles, mergeFlags);
    }
    bool wantsDependencies() override
    {
        return dependenciesWanted && MakefileGenerator::wantsDependencies();
    }

    bool runBaseInit = true;
    bool dependenciesWanted = true;
    int initCalls = 0;
    std::vector<std::pair<bool, bool>> resolveCalls;
};

// A generator whose path escaping puts a backslash before blanks, as a Unix
// generator does: shows that the base's callers reach the virtual slots.
using EscapingGenerator = BlankEscaping<TestGenerator>;

class GeneratorEnvironment
{
public:
    GeneratorEnvironment() : parser(&cache, &vfs, &Option::evalHandler)
    {
        savedOptions = Option::save();
        startDir = currentDirectory();

        Option::vfs = &vfs;
        Option::globals = &globals;
        Option::parser = &parser;
        Option::runMode = Option::GenerateMakefile;
        Option::warningMask = WarnLogic | WarnDeprecated;
        Option::debugLevel = 0;
        Option::outputFile.setFileName(ZString());
        Option::outputDirDepth = -1;
        Option::doDependencies = true;
        Option::doDependencyHeuristics = true;
        Option::dirSeparator = ZString(ZLatin1String("/"));
        Option::objExtension = ZString(ZLatin1String(".o"));
        globals.useCacheFiles = false;
        clearCaches();
        // Each test is a run of its own, in files the test made behind its back.
        ZFileInfo::noteOutsideChanges();
        enter("");
    }
    ~GeneratorEnvironment()
    {
        generators.clear();
        projects.clear();
        setCurrentDirectory(startDir);
        clearCaches();
        // Each test is a run of its own, in files the test made behind its back.
        ZFileInfo::noteOutsideChanges();
        Option::restore(savedOptions);
    }

    // Makes the directory below the sandbox the working directory and, unless
    // outputDir is given (relative to the sandbox, or absolute), the output
    // directory too, as the driver does for an in-source build.
    void enter(const std::string &relative, const std::string &outputDir = std::string())
    {
        sandbox.makeDirs(relative);
        setCurrentDirectory(fromStd(path(relative)));
        Option::outputDir = fromStd(outputDir.empty() ? path(relative) : path(outputDir));
    }

    // The absolute path of a name below the sandbox (an absolute name unchanged).
    std::string path(const std::string &relative) const
    {
        if (!relative.empty() && relative[0] == '/')
            return relative;
        return relative.empty() ? sandbox.dir : sandbox.dir + "/" + relative;
    }

    // Writes the project file (relative to the working directory; by default a
    // new name for every read, since the parser keeps what it parsed per file)
    // and reads it alone, without spec or default files.
    VornProject *read(const std::string &text, const std::string &name = std::string())
    {
        const std::string file
            = name.empty() ? "p" + std::to_string(projects.size() + 1) + ".pro" : name;
        const std::string full = file[0] == '/' ? file : toStd(currentDirectory()) + "/" + file;
        // Every project read here stands for a run of its own: no build file
        // counts as written for another.
        WrittenFileRegistry::clear();
        writeFile(full, text);
        // Written behind the run's back, as the files of the test's sandbox are.
        ZFileInfo::noteOutsideChanges();
        projects.emplace_back(new VornProject);
        VornProject *project = projects.back().get();
        EXPECT_TRUE(project->read(fromStd(file), VornEvaluator::LoadProOnly)) << text;
        return project;
    }

    // Reads the project and binds a new generator of type G to it.
    template <typename G = TestGenerator> G *bind(const std::string &text, bool noIo = false)
    {
        return bindTo<G>(read(text), noIo);
    }

    template <typename G = TestGenerator> G *bindTo(VornProject *project, bool noIo = false)
    {
        G *generator = new G;
        generators.emplace_back(generator);
        generator->setNoIo(noIo);
        generator->bindProject(project);
        return generator;
    }

    static void writeFile(const std::string &fullPath, const std::string &text)
    {
        std::string dir = fullPath.substr(0, fullPath.rfind('/'));
        std::string partial;
        size_t from = 1;
        while (from <= dir.size()) {
            const size_t slash = dir.find('/', from);
            partial = dir.substr(0, slash);
            ::mkdir(partial.c_str(), 0755);
            if (slash == std::string::npos)
                break;
            from = slash + 1;
        }
        std::ofstream out(fullPath, std::ios::binary);
        out << text;
    }

    VornSandbox sandbox;
    VornVfs vfs;
    VornGlobals globals;
    ProFileCache cache;
    VornParser parser;
    std::vector<std::unique_ptr<VornProject>> projects;
    std::vector<std::unique_ptr<MakefileGenerator>> generators;

private:
    Option::State savedOptions;
    ZString startDir;
};

class GeneratorTest : public ::testing::Test, public GeneratorEnvironment
{ };

// The value of a project variable, its values joined by single blanks.
inline std::string var(VornProject *project, const char *name)
{
    return joined(project->values(ProKey(name)));
}

inline std::string var(MakefileGenerator *generator, const char *name)
{
    return var(generator->boundProject(), name);
}

#endif // GENERATORTESTTOOLS_H
