// cache(): the lines it appends to the cache, super-cache and stash files, the
// files it creates and announces, and the base environments that later projects
// of the same run start from.
#include "diskevaltools.h"
#include "vornfeaturesearch.h"

#include <gtest/gtest.h>

namespace {

// Two runs work on one tree. In the first, both cache(V) calls come out true, but only the first
// finds V missing from the base environment, so the file gets the line V = v once. The second run
// starts from that file, finds V equal from the start and writes nothing.
TEST(CacheBuiltin, CreatesTheCacheFileOnceAndLaterProjectsSeeTheValue)
{
    TempTree tree;
    const char project[] = "V = v\ncache(V): R += first\ncache(V): R += second\n";
    {
        // The block ends the first run before the second begins, so the later run can know V only
        // from the file on disk.
        DiskRun run(tree);
        StreamCapture output(1);
        int result = -1;
        VornEvaluator *first = run.readProject("p/p.pro", project, &result);
        EXPECT_EQ(output.text(), "Info: creating cache file " + tree.path("p/.vorn.cache") + "\n");
        EXPECT_EQ(result, VornEvaluator::ReturnTrue);
        EXPECT_EQ(valuesOf(first, "R"), "first|second");
        EXPECT_EQ(valuesOf(first, "_VORN_CACHE_"), tree.path("p/.vorn.cache"));
        EXPECT_EQ(tree.read("p/.vorn.cache"), "V = v\n");

        // Another project of the run starts from the same base environment.
        VornEvaluator *second = run.readProject("q/q.pro", "SEEN = $$V\n", &result);
        // q/q.pro neither assigns V nor calls cache(), so v can only come from the environment
        // that the first project changed.
        EXPECT_EQ(valuesOf(second, "SEEN"), "v");
        EXPECT_EQ(run.handler.summary(), "");
    }

    // A later run reads the value from the file, so there is nothing to write.
    tree.age("p/.vorn.cache");
    // The check at the end compares modification times in whole seconds. The file is aged first
    // because a rewrite within the second of its creation would otherwise leave the same number.
    const struct stat before = tree.info("p/.vorn.cache");
    DiskRun later(tree);
    StreamCapture output(1);
    int result = -1;
    // No text is passed, so the project file left by the first run is evaluated again. R still
    // collects both words: a call that finds nothing to write is true as well.
    VornEvaluator *again = later.readProject("p/p.pro", nullptr, &result);
    EXPECT_EQ(output.text(), "");
    EXPECT_EQ(valuesOf(again, "R"), "first|second");
    EXPECT_EQ(tree.read("p/.vorn.cache"), "V = v\n");
    EXPECT_EQ(tree.info("p/.vorn.cache").st_mtim.tv_sec, before.st_mtim.tv_sec);
}

// The file records the operations, not their outcome: BASE is written as x y z, then add appends
// the line BASE += y and sub the line BASE -= y, although the list in memory has become x z by
// then.
TEST(CacheBuiltin, AppendsOneAssignmentPerChangeInTheBaseEnvironments)
{
    TempTree tree;
    DiskRun run(tree);
    StreamCapture output(1);
    int result = -1;
    VornEvaluator *project = run.readProject("p/p.pro",
        "TWO = a \"c d\"\ncache(TWO)\n"
        "BASE = x y z\ncache(BASE)\n"
        "W = y\ncache(BASE, add, W)\ncache(BASE, sub, W)\n"
        "V = v\ncache(T, transient, V)\n"
        "EMPTY =\ncache(EMPTY)\n"
        "S = pay$\ncache(ODD, set, S)\n",
        &result);
    output.text();
    EXPECT_EQ(result, VornEvaluator::ReturnTrue);
    // A single value stays on the line of its assignment, several get a continued line each, a
    // value with a blank is quoted and a dollar sign gets a backslash. T is absent because it is
    // transient, EMPTY because an empty list does not differ from a variable the base environment
    // lacks.
    EXPECT_EQ(tree.read("p/.vorn.cache"),
        "TWO = \\\n    a \\\n    \"c d\"\n"
        "BASE = \\\n    x \\\n    y \\\n    z\n"
        "BASE += y\n"
        "BASE -= y\n"
        "ODD = pay\\$\n");
    // The calling project's own variables stay as they were.
    EXPECT_EQ(valuesOf(project, "BASE"), "x|y|z");
    // T was filled from V in the base environment only; the project that made the call does not
    // get it.
    EXPECT_EQ(valuesOf(project, "T"), "");

    VornEvaluator *next = run.readProject(
        "q/q.pro", "SEEN_TWO = $$TWO\nSEEN_BASE = $$BASE\nSEEN_T = $$T\n", &result);
    EXPECT_EQ(valuesOf(next, "SEEN_TWO"), "a|c d");
    // The sub removes each y, the one first assigned as well as the one from the add, which leaves
    // x and z.
    EXPECT_EQ(valuesOf(next, "SEEN_BASE"), "x|z");
    EXPECT_EQ(valuesOf(next, "SEEN_T"), "v");
    EXPECT_EQ(run.handler.summary(), "");
}

// A wrong call is false, gives exactly one message and does not end the evaluation or touch the
// disk.
TEST(CacheBuiltin, WrongCallsChangeNothing)
{
    struct Case
    {
        // Stands in front of ": R = yes", so a call that came out true would turn R from no to
        // yes.
        const char *call;
        // The text after the prefix 310@3, where 3 is the line of the call: V = v and R = no come
        // before it.
        const char *message;
    };
    const Case cases[] = {
        { "cache(V, add)", "cache(): modes other than 'set' require a source variable." },
        { "cache(V, set bogus)", "cache(): invalid flag bogus." },
        { "cache(UNDEF)", "Variable UNDEF is not defined." },
        { "cache(V, , UNDEF)", "Variable UNDEF is not defined." },
        { "cache(a, b, c, d)",
            "cache(var, [set|add|sub] [transient] [super|stash], [srcvar]) requires one to three "
            "arguments." },
    };
    TempTree tree;
    DiskRun run(tree);
    int number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.call);
        // One run and one handler serve all the cases, so the messages of the previous case have
        // to go first.
        run.handler.lines.clear();
        int result = -1;
        // A file of its own for each case: the run parses each file once.
        VornEvaluator *project = run.readProject("p/case" + std::to_string(number++) + ".pro",
            (std::string("V = v\nR = no\n") + c.call + ": R = yes\n").c_str(), &result);
        EXPECT_EQ(valuesOf(project, "R"), "no");
        EXPECT_EQ(run.handler.summary(), std::string("310@3 ") + c.message + "\n");
    }
    EXPECT_FALSE(tree.exists("p/.vorn.cache"));
    EXPECT_FALSE(tree.exists("p/.vorn.stash"));
}

// A call without a variable name only makes sure that its target exists: cache(, super) leaves an
// empty super cache file and cache() an empty cache file.
TEST(CacheBuiltin, TargetsAndEmptyCalls)
{
    TempTree tree;
    DiskRun run(tree);
    StreamCapture output(1);
    int result = -1;
    VornEvaluator *project = run.readProject("p/p.pro",
        "V = v\ncache(V, set super stash): R += stash\nW = w\ncache(W, stash): R += again\n"
        "cache(, super): R += super\ncache(, transient super): R += transient\n"
        "cache(): R += cache\n",
        &result);
    // One announcement for each file, in the order of the calls. W goes to the stash file that V
    // already created, so that file is not announced again.
    EXPECT_EQ(output.text(),
        "Info: creating stash file " + tree.path("p/.vorn.stash")
            + "\n"
              "Info: creating super cache file "
            + tree.path("p/.vorn.super")
            + "\n"
              "Info: creating cache file "
            + tree.path("p/.vorn.cache") + "\n");
    EXPECT_EQ(result, VornEvaluator::ReturnTrue);
    EXPECT_EQ(valuesOf(project, "R"), "stash|again|super|transient|cache");
    // The last of "super" and "stash" wins.
    EXPECT_EQ(tree.read("p/.vorn.stash"), "V = v\nW = w\n");
    EXPECT_EQ(tree.read("p/.vorn.super"), "");
    EXPECT_EQ(tree.read("p/.vorn.cache"), "");
    EXPECT_EQ(valuesOf(project, "_VORN_STASH_"), tree.path("p/.vorn.stash"));
    EXPECT_EQ(valuesOf(project, "_VORN_SUPER_CACHE_"), tree.path("p/.vorn.super"));
    EXPECT_EQ(valuesOf(project, "_VORN_CACHE_"), tree.path("p/.vorn.cache"));
    EXPECT_EQ(run.handler.summary(), "");
}

// The first load runs before extra is on the search path, and its second argument keeps the miss
// quiet. The same load after cache() must find the feature, so the earlier miss must not be
// remembered.
TEST(CacheBuiltin, SearchPathInTheSuperCacheReachesFeaturesAtOnce)
{
    TempTree tree;
    tree.write("extra/mkspecs/features/extra_feature.prf", "EXTRA_LOADED = yes\n");
    DiskRun run(tree);
    StreamCapture output(1);
    int result = -1;
    VornEvaluator *project = run.readProject("p/p.pro",
        "load(extra_feature, true)\nP = ../extra\ncache(VORNPATH, set super, P)\n"
        "load(extra_feature)\n",
        &result);
    output.text();
    EXPECT_EQ(result, VornEvaluator::ReturnTrue);
    EXPECT_EQ(valuesOf(project, "EXTRA_LOADED"), "yes");
    EXPECT_EQ(tree.read("p/.vorn.super"), "VORNPATH = ../extra\n");

    // The base environment resolved the relative entry against the project's
    // directory and shares its feature search with the project.
    ASSERT_EQ(run.globals.baseEnvironments.size(), 1);
    const VornEvaluator *base = run.globals.baseEnvironments.begin().value()->evaluator.get();
    ASSERT_EQ(base->pathEntries.size(), 1);
    EXPECT_EQ(toStd(base->pathEntries.at(0)), tree.path("extra"));
    EXPECT_TRUE(base->specDirs.contains(fromStd(tree.path("extra/mkspecs"))));
    EXPECT_EQ(project->featureSearch, base->featureSearch);
    EXPECT_EQ(run.handler.summary(), "");
}

} // namespace
