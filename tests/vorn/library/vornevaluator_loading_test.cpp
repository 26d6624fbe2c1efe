// Reading projects of the fixture tree tests/data/vorn/loading with the whole load
// sequence: every file of the tree appends its own name to ORDER, so the variable
// shows which files ran and in which order.
#include "evaltesttools.h"
#include "profilecache.h"
#include "vornfeaturesearch.h"

#include <gtest/gtest.h>

#include <sstream>

#include <sys/utsname.h>

namespace {

const std::string dataDir = VORN_TEST_DATA_DIR "/vorn/loading";

class VisitRecorder : public RecordingEvalHandler
{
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

// One run over the disk: globals (and so base environments), properties, parser
// and the evaluators of the projects read.
struct LoadRun
{
    LoadRun() : parser(&cache, &vfs, &handler)
    {
        globals.property = properties.store();
        globals.commandTexts[VornGlobals::PlaceEarly] = fromStd("ORDER += early");
        globals.commandTexts[VornGlobals::PlaceBefore] = fromStd("ORDER += before");
        globals.commandTexts[VornGlobals::PlaceAfter] = fromStd("ORDER += after");
        globals.commandTexts[VornGlobals::PlaceLate] = fromStd("ORDER += late");
    }
    ~LoadRun()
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
        *result = evaluator->evaluateFile(fromStd(path), EvalProjectFile, VornEvaluator::LoadAll);
        return evaluator;
    }

    VornGlobals globals;
    VisitRecorder handler;
    TestProperties properties;
    VornVfs vfs;
    ProFileCache cache;
    VornParser parser;
    std::vector<VornEvaluator *> projects;
};

std::string joined(const ProStringList &items)
{
    std::string out;
    for (int i = 0; i < items.size(); ++i)
        out += (i ? " " : "") + toStd(items.at(i).toZString());
    return out;
}

std::string words(VornEvaluator *evaluator, const char *name)
{
    return joined(evaluator->values(ProKey(name)));
}

class LoadingTest : public ::testing::Test, public LoadRun
{ };

const char baseOrder[] = "super spec_pre spec_conf spec_post conf cache ";

TEST_F(LoadingTest, ProjectsRunInLoadOrderOverOneBaseEnvironment)
{
    struct Case
    {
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
            "310@2 Circular inclusion of " + dataDir
                + "/tree/selfinc.pri.\n"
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
    const std::string told = handler.summary();
    EXPECT_EQ(told.rfind("310@0 Could not find vorn spec 'nospec' (looked in /", 0), 0u) << told;
    EXPECT_EQ(told.substr(told.size() - 11), "/mkspecs).\n") << told;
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
    // A feature that loads its own name gets the next one of that name on the
    // path (unix/default_post.prf does so); with none after it, it loads itself.
    handler.lines.clear();
    EXPECT_EQ(project->evaluateFeatureFile(fromStd("selfish")), VornEvaluator::ReturnTrue);
    EXPECT_EQ(handler.summary(),
        "310@2 Circular inclusion of feature selfish (" + dataDir
            + "/mkspecs/features/selfish.prf loads itself).\n");
    VornFeatureSearch *search = project->featureSearch;
    ASSERT_NE(search, nullptr);
    const ZString notFound
        = search->lookupCache.answers().value(VornFeatureKey(fromStd("absent.prf"), ZString()));
    EXPECT_TRUE(notFound.isEmpty());
    EXPECT_FALSE(notFound.isNull());
    // Every root is kept, whether it exists or not (a project of the run may make
    // it): the spec's own features/ first, then for each base the platform's
    // directory before the plain one.
    ASSERT_GE(search->roots.size(), 7);
    const std::string expected[] = {
        "/mkspecs/testspec/features/",
        "/tree/mkspecs/features/unix/",
        "/tree/mkspecs/features/",
        "/tree/features/unix/",
        "/tree/features/",
        "/mkspecs/features/unix/",
        "/mkspecs/features/",
    };
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(toStd(search->roots.at(i)), dataDir + expected[i]) << i;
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
    struct Case
    {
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

namespace {

// The stash file nearest above the output directory runs after the cache file, in
// the base environment; projects of one build root with different stash files get
// a base environment each, and a stash is evaluated once per base environment.
TEST_F(LoadingTest, ExistingStashRunsLastInItsBaseEnvironment)
{
    struct Case
    {
        const char *project;
        const char *stash; // in the fixture tree
        const char *stashWord, *projectWord; // what the two append to ORDER
    };
    const std::string specOrder = "spec_pre spec_conf spec_post cache ";
    const Case cases[] = {
        { "stashtree/sub/sub.pro", "stashtree/.vorn.stash", "stash_top", "sub" },
        { "stashtree/deep/p/p.pro", "stashtree/deep/.vorn.stash", "stash_deep", "p" },
        { "stashtree/sub/sub.pro", "stashtree/.vorn.stash", "stash_top", "sub" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.project);
        const std::string stashWord = c.stashWord;
        const std::string tail = std::string(" early default_pre before ") + c.projectWord
            + " after default_post_unix default_post late";
        int result = -1;
        VornEvaluator *project = read(c.project, &result);
        ASSERT_EQ(result, VornEvaluator::ReturnTrue);
        EXPECT_EQ(handler.summary(), "");
        EXPECT_EQ(words(project, "ORDER"), specOrder + stashWord + tail);
        EXPECT_EQ(toStd(project->stashPath), dataDir + "/" + c.stash);
        EXPECT_EQ(words(project, "_VORN_STASH_"), dataDir + "/" + c.stash);
        EXPECT_EQ(toStd(project->projectBuildRoot), dataDir + "/stashtree");

        const VornBaseEnv *env = globals.baseEnvironments.value(
            VornBaseKey(project->projectBuildRoot, project->stashPath, false));
        ASSERT_NE(env, nullptr);
        ASSERT_NE(env->evaluator, nullptr);
        EXPECT_EQ(words(env->evaluator.get(), "ORDER"), specOrder + stashWord);
        EXPECT_EQ(handler.visits(dataDir + "/" + c.stash), 1);
    }
    EXPECT_EQ(globals.baseEnvironments.size(), 2);
}

// Without a spec from the command line or the environment, the cache files choose
// (XVORNSPEC only for a target build, VORNSPEC otherwise), and without those the
// installation's default: the property VORN_SPEC for a host build, VORN_XSPEC for a
// target build.
TEST(SpecChoice, CacheFilesThenProperties)
{
    struct Case
    {
        const char *name;
        const char *cacheFile; // "-cache" file in specpick/; empty for "-nocache"
        const char *project; // host.pro is a host build
        const char *hostProperty, *targetProperty; // VORN_SPEC, VORN_XSPEC
        const char *spec;
    };
    const Case cases[] = {
        { "target build, property", "", "target.pro", "hostspec", "testspec", "testspec" },
        { "host build, property", "", "host.pro", "hostspec", "testspec", "hostspec" },
        { "target build, XVORNSPEC before the properties", "both.cache", "target.pro", "hostspec",
            "hostspec", "testspec" },
        { "host build ignores XVORNSPEC", "both.cache", "host.pro", "testspec", "testspec",
            "hostspec" },
        { "target build without XVORNSPEC takes VORNSPEC", "hostonly.cache", "target.pro",
            "testspec", "testspec", "hostspec" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LoadRun run;
        run.properties.useInstallPaths("HostData=" + dataDir + "\nHostSpec=" + c.hostProperty
            + "\nTargetSpec=" + c.targetProperty + "\n");
        if (*c.cacheFile)
            run.globals.cacheFile = fromStd(dataDir + "/specpick/" + c.cacheFile);
        else
            run.globals.useCacheFiles = false;
        int result = -1;
        VornEvaluator *project = run.read(std::string("specpick/") + c.project, &result);
        ASSERT_EQ(result, VornEvaluator::ReturnTrue);
        EXPECT_EQ(run.handler.summary(), "");
        const bool host = std::string(c.project) == "host.pro";
        EXPECT_EQ(project->forHost, host);
        EXPECT_EQ(toStd(project->specDir), dataDir + "/mkspecs/" + c.spec);
        EXPECT_EQ(toStd(project->specName), c.spec);
        const std::string conf = std::string(c.spec) == "testspec" ? "spec_conf" : "hostspec_conf";
        EXPECT_EQ(words(project, "ORDER"),
            "spec_pre " + conf + " spec_post early default_pre before " + (host ? "host" : "target")
                + " after default_post_unix default_post late");
    }
}

// "-win32" and "-unix" set the directory separator every evaluator publishes; the
// last one given wins, and the list separator stays ":".
TEST(BuiltinVariables, DirSeparatorFollowsThePlatformOption)
{
    struct Case
    {
        std::vector<const char *> args;
        const char *separator;
    };
    const Case cases[] = {
        { {}, "/" },
        { { "-win32" }, "\\" },
        { { "-win32", "-unix" }, "/" },
        { { "-unix", "-win32" }, "\\" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.separator + std::to_string(c.args.size()));
        VornGlobals globals;
        VornCmdLineState state;
        ZStringList args;
        for (const char *arg : c.args)
            args.append(fromStd(arg));
        int position = 0;
        EXPECT_EQ(
            globals.addCommandLineArguments(state, args, position), VornGlobals::ArgumentsAccepted);
        globals.commitCommandLineArguments(state);
        MemoryVfs vfs;
        RecordingEvalHandler handler;
        VornParser parser(nullptr, &vfs, &handler);
        VornEvaluator evaluator(&globals, &parser, &vfs, &handler);
        evaluator.loadDefaults();
        EXPECT_EQ(words(&evaluator, "DIR_SEPARATOR"), c.separator);
        EXPECT_EQ(words(&evaluator, "DIRLIST_SEPARATOR"), ":");
    }
}

// "NAME=v1|v2" for each of the blank-separated names of the map, joined with "; ".
std::string dumpMap(const ProValueMap &map, const std::string &names)
{
    std::istringstream in(names);
    std::string name;
    std::string out;
    while (in >> name) {
        out += (out.empty() ? "" : "; ") + name + "=";
        const ProStringList items = map.value(ProKey(fromStd(name)));
        for (int i = 0; i < items.size(); ++i)
            out += (i ? "|" : "") + toStd(items.at(i).toZString());
    }
    return out;
}

// evaluateFileInto runs the file in an evaluator of its own, starting from the
// built-in variables only, and hands back its variables; the caller keeps its own
// variables and gains only the files that were evaluated. Circular inclusion is
// checked against the caller's files too.
TEST(EvaluateFileInto, ReadsAnotherFilesVariablesOnly)
{
    struct Case
    {
        const char *name;
        const char *file;
        bool outerOnCallerStack; // the caller is evaluating /m/outer.pri
        int result;
        std::string map; // dumpMap of mapNames; the map held KEPT=yes before
        std::string messages;
        std::string included; // the caller's VORN_INTERNAL_INCLUDED_FILES afterwards
    };
    const std::string mapNames = "KEPT SHARED OWN PART AFTER CALLER_ONLY DIR_SEPARATOR";
    const Case cases[] = {
        { "file with an include", "/m/other.pri", false, VornEvaluator::ReturnTrue,
            "KEPT=; SHARED=theirs; OWN=theirs; PART=yes; AFTER=; CALLER_ONLY=; DIR_SEPARATOR=/", "",
            "/m/part.pri /m/other.pri" },
        { "missing file", "/m/absent.pri", false, VornEvaluator::ReturnFalse,
            "KEPT=yes; SHARED=; OWN=; PART=; AFTER=; CALLER_ONLY=; DIR_SEPARATOR=",
            "300@0 Cannot read /m/absent.pri: No such file or directory\n", "" },
        { "including a file the caller evaluates", "/m/loop.pri", true, VornEvaluator::ReturnTrue,
            "KEPT=; SHARED=; OWN=; PART=; AFTER=reached; CALLER_ONLY=; DIR_SEPARATOR=/",
            "310@1 Circular inclusion of /m/outer.pri.\n", "/m/loop.pri" },
        { "the file the caller evaluates", "/m/outer.pri", true, VornEvaluator::ReturnFalse,
            "KEPT=yes; SHARED=; OWN=; PART=; AFTER=; CALLER_ONLY=; DIR_SEPARATOR=",
            "310@0 Circular inclusion of /m/outer.pri.\n", "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EvalHarness h;
        h.vfs.add("/m/other.pri",
            "SHARED = theirs\nOWN = $$SHARED $$CALLER_ONLY\ninclude(/m/part.pri)\n");
        h.vfs.add("/m/part.pri", "PART = yes\n");
        h.vfs.add("/m/loop.pri", "include(/m/outer.pri)\nAFTER = reached\n");
        h.vfs.add("/m/outer.pri", "OUTER = 1\n");
        ASSERT_EQ(h.run("SHARED = mine\nCALLER_ONLY = here"), VornEvaluator::ReturnTrue);
        ProFile *outer = nullptr;
        if (c.outerOnCallerStack) {
            outer = h.parser.parsedProFile(fromStd("/m/outer.pri"));
            ASSERT_NE(outer, nullptr);
            h.evaluator->fileStack.append(outer);
        }
        ProValueMap map;
        map.insert(ProKey("KEPT"), ProStringList(ProString("yes")));
        EXPECT_EQ(h.evaluator->evaluateFileInto(fromStd(c.file), &map, VornEvaluator::LoadProOnly),
            c.result);
        if (outer) {
            h.evaluator->fileStack.removeLast();
            outer->deref();
        }
        EXPECT_EQ(dumpMap(map, mapNames), c.map);
        EXPECT_EQ(h.messages(), c.messages);
        EXPECT_EQ(h.dump("SHARED OWN PART AFTER CALLER_ONLY"),
            "SHARED=mine; OWN=; PART=; AFTER=; CALLER_ONLY=here");
        EXPECT_EQ(
            joined(h.evaluator->frames.bottom().value(ProKey("VORN_INTERNAL_INCLUDED_FILES"))),
            c.included);
    }
}

// A file read with syntax errors is not evaluated and its include() gives what a
// missing file's would, so a project can react; but the evaluation is marked
// incomplete (which fails the project's read), also through the evaluators of
// include() into a variable and $$fromfile(), and the file stays a dependency.
// A missing file is the project's own business and marks nothing.
TEST(Inclusion, FilesWithErrorsMarkTheEvaluationIncomplete)
{
    struct Case
    {
        const char *text;
        std::string dump; // of R and V
        std::string messages;
        bool incomplete;
        std::string included;
    };
    const std::string brokenMessage = "301@3 Missing closing brace(s).\n";
    const Case cases[] = {
        { "include(/m/good.pri): R = yes", "R=yes; V=", "", false, "/m/good.pri" },
        { "!include(/m/broken.pri): R = fallback", "R=fallback; V=", brokenMessage, true,
            "/m/broken.pri" },
        { "include(/m/good.pri)\ninclude(/m/broken.pri): R = yes\nelse: R = no",
            "R=no; V=", brokenMessage, true, "/m/good.pri /m/broken.pri" },
        { "include(/m/broken.pri, P): R = yes\nelse: R = no", "R=no; V=", brokenMessage, true,
            "/m/broken.pri" },
        // A silent include() gives true for a file it could not use.
        { "include(/m/broken.pri, , true): R = yes", "R=yes; V=", brokenMessage, true,
            "/m/broken.pri" },
        { "V = $$fromfile(/m/broken.pri, B)", "R=; V=", brokenMessage, true, "/m/broken.pri" },
        { "infile(/m/broken.pri, B): R = yes\nelse: R = no", "R=no; V=", brokenMessage, true,
            "/m/broken.pri" },
        { "!include(/m/nul.pri): R = fallback", "R=fallback; V=", "301@2 Unexpected NUL byte.\n",
            true, "/m/nul.pri" },
        { "!include(/m/missing.pri): R = fallback", "R=fallback; V=",
            "300@0 Cannot read /m/missing.pri: No such file or directory\n", false, "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EvalHarness h;
        h.vfs.add("/m/good.pri", "G = 1\n");
        h.vfs.add("/m/broken.pri", "B = 1\nunix {\n");
        h.vfs.add("/m/nul.pri", std::string("N = 1\n\0\n", 8));
        EXPECT_EQ(h.run(c.text), VornEvaluator::ReturnTrue);
        EXPECT_EQ(h.dump("R V"), c.dump);
        EXPECT_EQ(h.messages(), c.messages);
        EXPECT_EQ(h.evaluator->incompleteEvaluation, c.incomplete);
        EXPECT_EQ(
            joined(h.evaluator->frames.bottom().value(ProKey("VORN_INTERNAL_INCLUDED_FILES"))),
            c.included);
    }
}

// With the default files, the separate evaluator finds its own configuration files
// and base environment: the map holds the project as a full load leaves it.
TEST_F(LoadingTest, EvaluateFileIntoWithTheDefaultFiles)
{
    int result = -1;
    VornEvaluator *project = read("tree/one/one.pro", &result);
    ASSERT_EQ(result, VornEvaluator::ReturnTrue);
    const std::string order = words(project, "ORDER");
    ProValueMap map;
    EXPECT_EQ(project->evaluateFileInto(
                  fromStd(dataDir + "/tree/two/two.pro"), &map, VornEvaluator::LoadAll),
        VornEvaluator::ReturnTrue);
    EXPECT_EQ(joined(map.value(ProKey("ORDER"))),
        std::string(baseOrder)
            + "early default_pre before two selfinc after default_post_unix default_post late");
    EXPECT_EQ(joined(map.value(ProKey("TARGET"))), "two");
    EXPECT_EQ(words(project, "ORDER"), order);
    EXPECT_EQ(words(project, "TARGET"), "one");
    EXPECT_EQ(globals.baseEnvironments.size(), 1);
}

} // namespace
