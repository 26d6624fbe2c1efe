// Reading projects of the fixture tree tests/data/vorn/loading with the whole load
// sequence: every file of the tree appends its own name to ORDER, so the variable
// shows which files ran and in which order.
#include "evaltesttools.h"
#include "profilecache.h"
#include "vornfeaturesearch.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/utsname.h>

namespace {

const std::string dataDir = VORN_TEST_DATA_DIR "/vorn/loading";

// Files straight from the disk, as Latin-1 up to the first NUL byte.
class DiskVfs : public VornVfs {
public:
    ReadResult readFile(int id, ZString *contents, ZString *errStr) override
    {
        FILE *f = fopen(toStd(fileNameForId(id)).c_str(), "rb");
        if (!f) {
            *errStr = ZString::fromLatin1("No such file or directory");
            return ReadNotFound;
        }
        std::string bytes;
        int c;
        while ((c = fgetc(f)) != EOF && c != 0)
            bytes += char(c);
        fclose(f);
        *contents = ZString::fromLatin1(bytes.data(), int(bytes.size()));
        return ReadOk;
    }
};

class VisitRecorder : public RecordingEvalHandler {
public:
    void aboutToEval(ProFile *, ProFile *file, EvalFileType) override
    {
        visited.push_back(toStd(file->fileName()));
    }
    int visits(const std::string &name) const
    {
        int count = 0;
        for (const std::string &file : visited)
            count += file == name;
        return count;
    }
    std::vector<std::string> visited;
};

class LoadingTest : public ::testing::Test {
protected:
    LoadingTest() : parser(&cache, &vfs, &handler)
    {
        globals.property = &properties;
        globals.commandTexts[VornGlobals::PlaceEarly] = fromStd("ORDER += early");
        globals.commandTexts[VornGlobals::PlaceBefore] = fromStd("ORDER += before");
        globals.commandTexts[VornGlobals::PlaceAfter] = fromStd("ORDER += after");
        globals.commandTexts[VornGlobals::PlaceLate] = fromStd("ORDER += late");
    }
    ~LoadingTest() override
    {
        for (VornEvaluator *evaluator : projects)
            delete evaluator;
    }

    // Reads the project (relative to the fixture tree) in its own directory.
    VornEvaluator *read(const std::string &project, int *result)
    {
        const std::string path = dataDir + "/" + project;
        VornEvaluator *evaluator = new VornEvaluator(&globals, &parser, &vfs, &handler);
        projects.push_back(evaluator);
        evaluator->outputDirectory = fromStd(path.substr(0, path.rfind('/')));
        *result = evaluator->evaluateFile(
            fromStd(path), EvalProjectFile, VornEvaluator::LoadAll);
        return evaluator;
    }

    static std::string words(VornEvaluator *evaluator, const char *name)
    {
        const ProStringList items = evaluator->values(ProKey(name));
        std::string out;
        for (int i = 0; i < items.size(); ++i)
            out += (i ? " " : "") + toStd(items.at(i).toZString());
        return out;
    }

    VornGlobals globals;
    VisitRecorder handler;
    FixedProperties properties;
    DiskVfs vfs;
    ProFileCache cache;
    VornParser parser;
    std::vector<VornEvaluator *> projects;
};

const char baseOrder[] = "super spec_pre spec_conf spec_post conf cache ";

TEST_F(LoadingTest, ProjectsRunInLoadOrderOverOneBaseEnvironment)
{
    struct Case {
        const char *project;
        std::string order;
        std::string messages;
    };
    const Case cases[] = {
        { "tree/one/one.pro",
            std::string(baseOrder)
                + "early default_pre before one after default_post_unix default_post late "
                  "extra second",
            "" },
        { "tree/two/two.pro",
            std::string(baseOrder)
                + "early default_pre before two selfinc after default_post_unix default_post late",
            "310@2 Circular inclusion of " + dataDir + "/tree/selfinc.pri.\n"
                "310@3 Cannot find feature no_such_feature\n" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.project);
        handler.lines.clear();
        int result = -1;
        VornEvaluator *project = read(c.project, &result);
        EXPECT_EQ(result, VornEvaluator::ReturnTrue);
        EXPECT_EQ(words(project, "ORDER"), c.order);
        EXPECT_EQ(handler.summary(), c.messages);
        EXPECT_EQ(words(project, "PWD"), "");
        EXPECT_TRUE(project->fileStack.isEmpty());
    }

    // The spec and cache files ran once, for the one base environment both share.
    EXPECT_EQ(globals.baseEnvironments.size(), 1);
    EXPECT_EQ(handler.visits(dataDir + "/mkspecs/testspec/vorn.conf"), 1);
    EXPECT_EQ(handler.visits(dataDir + "/tree/.vorn.cache"), 2); // hidden probe, then real
    EXPECT_EQ(words(projects[0], "_DATE_"), words(projects[1], "_DATE_"));
    // The spec came from the relative VORNPATH of the super cache; the cache file,
    // evaluated after the spec, leaves its own VORNSPEC text.
    EXPECT_EQ(toStd(projects[0]->specDir), dataDir + "/mkspecs/testspec");
    EXPECT_EQ(words(projects[0], "VORNSPEC"), "testspec");
    EXPECT_EQ(words(projects[0], "_VORN_STASH_"), "");
    EXPECT_EQ(words(projects[0], "_VORN_CACHE_"), dataDir + "/tree/.vorn.cache");
}

TEST_F(LoadingTest, ProjectVariablesNameTheProjectFile)
{
    int result = -1;
    VornEvaluator *project = read("tree/one/one.pro", &result);
    ASSERT_EQ(result, VornEvaluator::ReturnTrue);
    EXPECT_EQ(words(project, "TARGET"), "one");
    EXPECT_EQ(words(project, "_PRO_FILE_"), dataDir + "/tree/one/one.pro");
    EXPECT_EQ(words(project, "_PRO_FILE_PWD_"), dataDir + "/tree/one");
    EXPECT_EQ(words(project, "OUT_PWD"), dataDir + "/tree/one");
    EXPECT_EQ(words(project, "TEMPLATE"), "app");
    // Hidden files (the super cache) are not recorded; the project comes last.
    const std::string included = words(project, "VORN_INTERNAL_INCLUDED_FILES");
    EXPECT_EQ(included.find(".vorn.super"), std::string::npos);
    EXPECT_NE(included.find(dataDir + "/tree/.vorn.cache "), std::string::npos);
    const std::string last = " " + dataDir + "/tree/one/one.pro";
    ASSERT_GT(included.size(), last.size());
    EXPECT_EQ(included.substr(included.size() - last.size()), last);
}

TEST_F(LoadingTest, HostVariablesAreWhatUnameReports)
{
    int result = -1;
    VornEvaluator *project = read("tree/one/one.pro", &result);
    ASSERT_EQ(result, VornEvaluator::ReturnTrue);
    struct utsname host;
    ASSERT_EQ(uname(&host), 0);
    EXPECT_EQ(words(project, "VORN_HOST.os"), host.sysname);
    EXPECT_EQ(words(project, "VORN_HOST.name"), host.nodename);
    EXPECT_EQ(words(project, "VORN_HOST.version"), host.release);
    EXPECT_EQ(project->values(ProKey("VORN_HOST.version_string")).size(), 1);
    EXPECT_EQ(words(project, "VORN_HOST.version_string"), host.version);
    EXPECT_EQ(words(project, "VORN_HOST.arch"), host.machine);
    EXPECT_GE(atoi(words(project, "VORN_HOST.cpu_count").c_str()), 1);
    EXPECT_EQ(words(project, "DIR_SEPARATOR"), "/");
    EXPECT_EQ(words(project, "DIRLIST_SEPARATOR"), ":");
    // Absent, not empty, when the run has no such value.
    EXPECT_FALSE(project->frames.bottom().contains(ProKey("VORN_VORN")));
    EXPECT_FALSE(project->frames.bottom().contains(ProKey("VORN_ARGS")));
}

TEST_F(LoadingTest, UnknownSpecFailsTheFirstVisitOnly)
{
    globals.useCacheFiles = false;
    globals.xspec = fromStd("nospec");
    int result = -1;
    read("tree/one/one.pro", &result);
    EXPECT_EQ(result, VornEvaluator::ReturnFalse);
    EXPECT_EQ(handler.summary(), "310@0 Could not find vorn spec 'nospec'.\n");
    EXPECT_EQ(handler.visits(dataDir + "/tree/one/one.pro"), 0);

    // The failed base environment is kept: the next project starts from it.
    handler.lines.clear();
    VornEvaluator *second = read("tree/one/one.pro", &result);
    EXPECT_EQ(result, VornEvaluator::ReturnTrue);
    EXPECT_EQ(words(second, "ORDER"), "early before one after late");
    EXPECT_EQ(handler.summary(),
        "310@0 Cannot find feature default_pre.prf\n"
        "310@2 Cannot find feature default_post.prf\n");
    EXPECT_EQ(handler.files.back(), dataDir + "/tree/one/one.pro");
}

TEST_F(LoadingTest, FeatureLookupsAreRememberedAndLoadOnce)
{
    int result = -1;
    VornEvaluator *project = read("tree/one/one.pro", &result);
    ASSERT_EQ(result, VornEvaluator::ReturnTrue);
    handler.lines.clear();
    EXPECT_EQ(project->evaluateFeatureFile(fromStd("extra.prf")), VornEvaluator::ReturnTrue);
    EXPECT_EQ(project->evaluateFeatureFile(fromStd("absent")), VornEvaluator::ReturnFalse);
    EXPECT_EQ(project->evaluateFeatureFile(fromStd("absent"), true), VornEvaluator::ReturnFalse);
    EXPECT_EQ(handler.summary(),
        "210@0 Feature extra.prf already included\n310@0 Cannot find feature absent\n");
    const VornFeatureSearch *search = project->featureSearch;
    ASSERT_NE(search, nullptr);
    const ZString notFound = search->lookupCache.value(VornFeatureKey(fromStd("absent.prf"), ZString()));
    EXPECT_TRUE(notFound.isEmpty());
    EXPECT_FALSE(notFound.isNull());
    // The spec's own features/ does not exist; the platform directory comes first.
    ASSERT_EQ(search->roots.size(), 2);
    EXPECT_EQ(toStd(search->roots.at(0)), dataDir + "/mkspecs/features/unix/");
    EXPECT_EQ(toStd(search->roots.at(1)), dataDir + "/mkspecs/features/");
}

} // namespace

namespace {

TEST_F(LoadingTest, CallerVariablesAndConfigurationsTakeTheirPlaces)
{
    const std::string path = dataDir + "/tree/one/one.pro";
    VornEvaluator *project = new VornEvaluator(&globals, &parser, &vfs, &handler);
    projects.push_back(project);
    project->outputDirectory = fromStd(dataDir + "/tree/one");
    project->callerVariables.insert(ProKey("ORDER"), ProStringList(ProString("caller")));
    project->callerConfigs.append(ProString("marker"));
    EXPECT_EQ(project->evaluateFile(fromStd(path), EvalProjectFile, VornEvaluator::LoadAll),
        VornEvaluator::ReturnTrue);
    // The caller's variable replaces what the base environment and the early text
    // left; its configuration comes after the early, plain and after texts.
    EXPECT_EQ(words(project, "ORDER"),
        "caller default_pre before one after default_post_unix default_post late extra second");
    EXPECT_EQ(words(project, "CONFIG"), "marker marker Extra marker second");
}

} // namespace

namespace {

// Inclusion compares cleaned absolute paths, and a chain of distinct files ends at
// the nesting limit with an error instead of exhausting the stack.
TEST(Inclusion, OtherSpellingsAndDeepChainsStop)
{
    struct Case {
        const char *name;
        int chainLength; // files /m/f0.pri .. that include the next; 0: the loop below
        std::string expectedTail;
    };
    const Case cases[] = {
        { "self by another spelling", 0, "310@1 Circular inclusion of /m/loop.pri.\n" },
        { "chain deeper than the limit", VornEvaluator::MaxFileNesting + 5,
            "310@1 Files nested more than 100 deep; not evaluating /m/f100.pri.\n" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EvalHarness h;
        h.vfs.add("/m/loop.pri", "include(/m/./x/../loop.pri)\n");
        for (int i = 0; i < c.chainLength; ++i) {
            h.vfs.add("/m/f" + std::to_string(i) + ".pri",
                "include(/m/f" + std::to_string(i + 1) + ".pri)\n");
        }
        h.run(c.chainLength ? "include(/m/f0.pri)" : "include(/m/loop.pri)");
        const std::string messages = h.messages();
        ASSERT_GE(messages.size(), c.expectedTail.size());
        EXPECT_EQ(messages.substr(messages.size() - c.expectedTail.size()), c.expectedTail);
    }
}

} // namespace
