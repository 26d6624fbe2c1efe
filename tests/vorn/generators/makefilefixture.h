// Golden-file fixture for the makefile writers. Each test gets a fresh sandbox
// directory (the working and output directory), a project evaluated from a tiny
// ".pro" with the shipped linux-g++ spec and its features, exactly as the driver
// reads one with "-nocache", and a generator of the test's choice bound to it.
// What the generator writes is compared byte for byte with a golden file under
// tests/data/vorn/generators/ (goldenfile.h: a mismatch shows as a line diff, and
// VORN_UPDATE_GOLDENS=1 rewrites the golden instead), after the sandbox, the
// shipped mkspecs folder and the program's path are replaced by "@TMP@",
// "@MKSPECS@" and "@VORN@" (the latter two also where they are written relative
// to the sandbox, as they are when the checkout and the sandbox share a folder
// such as /tmp), and the lists of the files a shipped spec reads by their
// placeholders.
//
// The run-wide Option state is global: the fixture saves every field of Option,
// the environment variables the evaluator reads and the working directory when
// the test starts and puts them back when it ends, and clears the run's caches
// both times, so no test leaks into the next (they pass under --gtest_shuffle).
#ifndef MAKEFILEFIXTURE_H
#define MAKEFILEFIXTURE_H

#include "generators/makefilegenerator.h"
#include "generators/writtenfileregistry.h"

#include "../../corelib/io/fstestutil.h"
#include "../../runpaths.h"
#include "../vornprogram.h"
#include "blankescaping.h"
#include "goldenfile.h"
#include "messages.h"
#include "option.h"
#include "profilecache.h"
#include "runcaches.h"
#include "vornglobals.h"
#include "vornparser.h"
#include "vornproject.h"
#include "vornvfs.h"
#include "workingdirectory.h"

#include "zfile.h"
#include "zfileinfo.h"
#include "ztextstream.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace makefilefixture {

inline std::string toStd(const ZString &text)
{
    const ZByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

inline ZString fromStd(const std::string &text)
{
    return ZString::fromLatin1(text.c_str(), int(text.size()));
}

using runpaths::replaceAll;
using runpaths::replaceRunPath;

// The base generator with the escaping of a Unix makefile for blanks.
using BlankEscapingGenerator = BlankEscaping<MakefileGenerator>;

// Every field of Option, taken when constructed and put back when destroyed.
class OptionSnapshot
{
public:
    OptionSnapshot() : saved(Option::save()) { }
    ~OptionSnapshot() { Option::restore(saved); }
    OptionSnapshot(const OptionSnapshot &) = delete;
    OptionSnapshot &operator=(const OptionSnapshot &) = delete;

private:
    const Option::State saved;
};

// The environment variables that steer the evaluator, removed for the test (and
// XDG_CONFIG_HOME pointed into the sandbox), restored afterwards.
class EnvironmentSnapshot
{
public:
    explicit EnvironmentSnapshot(const std::string &configHome)
    {
        static const char *const names[] = { "VORNPATH", "VORNFEATURES", "VORNSPEC", "XVORNSPEC",
            "VORNFLAGS", "XDG_CONFIG_HOME" };
        for (const char *name : names) {
            const char *value = getenv(name);
            saved.push_back({ name, value != nullptr, value ? value : "" });
            unsetenv(name);
        }
        setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    }
    ~EnvironmentSnapshot()
    {
        for (const Saved &entry : saved) {
            if (entry.present)
                setenv(entry.name.c_str(), entry.value.c_str(), 1);
            else
                unsetenv(entry.name.c_str());
        }
    }
    EnvironmentSnapshot(const EnvironmentSnapshot &) = delete;
    EnvironmentSnapshot &operator=(const EnvironmentSnapshot &) = delete;

private:
    struct Saved
    {
        std::string name;
        bool present;
        std::string value;
    };
    std::vector<Saved> saved;
};

} // namespace makefilefixture

class MakefileFixture : public ::testing::Test
{
public:
    MakefileFixture()
        : environment(sandbox.root + "/config"),
          startDir(currentDirectory()),
          parser(&cache, &vfs, &Option::evalHandler)
    {
        Option::globals = &globals;
        Option::vfs = &vfs;
        Option::parser = &parser;
        Option::runMode = Option::GenerateMakefile;
        Option::warningMask = WarnLogic | WarnDeprecated;
        Option::debugLevel = 0;
        Option::outputFile.setFileName(ZString());
        Option::outputDirDepth = -1;
        Option::doDependencies = true;
        Option::doDependencyHeuristics = true;
        Option::doStubMakefile = false;
        Option::projectFiles = ZStringList();
        Option::proExtension = ZString(ZLatin1String(".pro"));
        Option::dirSeparator = ZString(ZLatin1String("/"));
        clearCaches();
        // Each test is a run of its own, in files the test made behind its back.
        ZFileInfo::noteOutsideChanges();

        // As "vorn -nocache" on the command line leaves them.
        globals.useCacheFiles = false;
        globals.vornArgs = ZStringList(ZString(ZLatin1String("-nocache")));
        globals.vornPath = ZString::fromLatin1(VORN_PROGRAM);
        globals.spec = globals.xspec = makefilefixture::fromStd(mkspecsDir() + "/linux-g++");
        globals.commitCommandLineArguments(cmdLineState);

        enter("");
    }
    ~MakefileFixture() override
    {
        if (Option::outputFile.isOpen())
            Option::outputFile.close();
        generators.clear();
        projects.clear();
        setCurrentDirectory(startDir);
        clearCaches();
        // Each test is a run of its own, in files the test made behind its back.
        ZFileInfo::noteOutsideChanges();
    }

    // The shipped spec and feature folder.
    static std::string mkspecsDir() { return VORN_SOURCE_DIR "/mkspecs"; }

    // Makes the directory below the sandbox the working directory and the output
    // directory (unless outputDir, relative to the sandbox, names another).
    void enter(const std::string &relative, const std::string &outputDir = std::string())
    {
        sandbox.makeDirs(relative);
        if (!outputDir.empty())
            sandbox.makeDirs(outputDir);
        setCurrentDirectory(makefilefixture::fromStd(path(relative)));
        Option::outputDir
            = makefilefixture::fromStd(outputDir.empty() ? path(relative) : path(outputDir));
    }

    // The absolute path of a name below the sandbox's working directory.
    std::string path(const std::string &relative) const
    {
        return relative.empty() ? sandbox.dir : sandbox.dir + "/" + relative;
    }

    // The command-line arguments the re-run passes on (after "-nocache" unless
    // replaced) and those after "--".
    void setArguments(const std::vector<std::string> &args,
        const std::vector<std::string> &extra = std::vector<std::string>())
    {
        globals.vornArgs = ZStringList();
        for (const std::string &arg : args)
            globals.vornArgs.append(makefilefixture::fromStd(arg));
        globals.extraArgs = ZStringList();
        for (const std::string &arg : extra)
            globals.extraArgs.append(makefilefixture::fromStd(arg));
    }

    // Writes the project file below the working directory, reads it with the spec,
    // the default files and the features, and hands its settings to Option as the
    // meta generator does. The file is also the command line's project file.
    VornProject *read(const std::string &text, const std::string &name = "p.pro")
    {
        // Every project read here stands for a run of its own: no build file
        // counts as written for another.
        WrittenFileRegistry::clear();
        sandbox.write(toRelative(name), text);
        // Written behind the run's back, as the files of the test's sandbox are.
        ZFileInfo::noteOutsideChanges();
        const ZString fileName = makefilefixture::fromStd(name);
        if (Option::projectFiles.isEmpty())
            Option::projectFiles.append(fileName);
        Option::prepareProjectDir(fileName);
        projects.emplace_back(new VornProject);
        VornProject *project = projects.back().get();
        EXPECT_TRUE(project->read(fileName, VornEvaluator::LoadAll)) << text;
        Option::applyProjectSettings(project);
        return project;
    }

    // Reads the project and binds a new generator of type G to it.
    template <typename G> G *bind(const std::string &text, const std::string &name = "p.pro")
    {
        VornProject *project = read(text, name);
        G *generator = new G;
        generators.emplace_back(generator);
        generator->bindProject(project);
        return generator;
    }

    // Opens the output file as the meta generator does (the name given, or the
    // first value of VORN_MAKEFILE for none) and has write fill it; the file's
    // contents afterwards.
    std::string writeFile(MakefileGenerator *generator,
        const std::function<void(ZTextStream &)> &write, const std::string &outputName = "",
        const std::string &buildName = "")
    {
        ZString name = makefilefixture::fromStd(outputName);
        if (name.isEmpty())
            name = generator->boundProject()->first(ProKey("VORN_MAKEFILE")).toZString();
        Option::outputFile.setFileName(name);
        const bool opened
            = generator->openOutputFile(Option::outputFile, makefilefixture::fromStd(buildName));
        EXPECT_TRUE(opened) << makefilefixture::toStd(Option::outputFile.fileName());
        if (!opened)
            return std::string();
        {
            ZTextStream t(&Option::outputFile);
            write(t);
        }
        Option::outputFile.close();
        return fstest::readFile(makefilefixture::toStd(Option::outputFile.fileName()));
    }

    // What write puts into a text stream over a string.
    static std::string writeText(const std::function<void(ZTextStream &)> &write)
    {
        ZString text;
        {
            ZTextStream t(&text, ZIODevice::WriteOnly);
            write(t);
        }
        return makefilefixture::toStd(text);
    }

    // The text with the run's variable paths replaced by fixed markers.
    std::string normalised(std::string text) const
    {
        makefilefixture::replaceRunPath(text, VORN_PROGRAM, "@VORN@", sandbox.dir, '/');
        makefilefixture::replaceRunPath(text, mkspecsDir(), "@MKSPECS@", sandbox.dir, '/');
        makefilefixture::replaceAll(text, sandbox.dir, "@TMP@");
        return text;
    }

    // Compares the normalised text, the shipped specs' files folded, with the
    // golden file (relative to tests/data/vorn/generators).
    void expectGolden(const std::string &text, const std::string &golden) const
    {
        goldenfile::expectGolden(goldenfile::withSpecFilesFolded(normalised(text), mkspecsDir()),
            std::string(VORN_TEST_DATA_DIR) + "/vorn/generators/" + golden);
    }

    VornSandbox sandbox;
    makefilefixture::OptionSnapshot options;
    makefilefixture::EnvironmentSnapshot environment;
    ZString startDir;
    VornVfs vfs;
    VornGlobals globals;
    VornCmdLineState cmdLineState;
    ProFileCache cache;
    VornParser parser;
    std::vector<std::unique_ptr<VornProject>> projects;
    std::vector<std::unique_ptr<MakefileGenerator>> generators;

private:
    // A project name relative to the sandbox's working directory.
    std::string toRelative(const std::string &name) const
    {
        const std::string cwd = makefilefixture::toStd(currentDirectory());
        std::string relative
            = cwd.size() > sandbox.dir.size() ? cwd.substr(sandbox.dir.size() + 1) : "";
        return relative.empty() ? name : relative + "/" + name;
    }
};

#endif // MAKEFILEFIXTURE_H
