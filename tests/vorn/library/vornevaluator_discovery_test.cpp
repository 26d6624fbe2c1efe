// The search for the super cache, configuration, cache and stash files of a tree,
// over small trees made in a temporary directory.
#include "evaltesttools.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

namespace {

// Makes every directory of the path below root.
void makePath(const std::string &root, const std::string &path)
{
    // Grows one component per pass, since mkdir makes only the last directory of a path: "a/b/c"
    // makes root/a, then root/a/b, then root/a/b/c. The root itself must already exist.
    std::string dir = root;
    size_t start = 0;
    while (start < path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        dir += "/" + path.substr(start, end - start);
        // The result is ignored because several files of a case share parents, so a directory is
        // often there already.
        mkdir(dir.c_str(), 0755);
        start = end + 1;
    }
}

// Makes an empty file, as the search is tested on names and places, not contents. It returns void
// because ASSERT_NE needs that, and a failed assertion leaves only this helper, not the test that
// called it.
void makeFile(const std::string &root, const std::string &path)
{
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos)
        makePath(root, path.substr(0, slash));
    FILE *f = fopen((root + "/" + path).c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
}

// "@" in an expected path stands for the case's directory.
std::string expand(const char *text, const std::string &root)
{
    std::string out;
    // Text without "@" is copied as it stands, so an expected "" still means that the evaluator's
    // path must be empty.
    for (const char *p = text; *p; ++p)
        out += *p == '@' ? root : std::string(1, *p);
    return out;
}

TEST(ConfigDiscovery, FindsTheFilesOfTheTree)
{
    struct Case
    {
        const char *name;
        std::vector<const char *> files; // a trailing "/" makes a directory
        // Source and output are relative to the case's directory and are joined to it without
        // cleaning, which lets a case pass spellings such as "o/x/../x/./y/".
        const char *source;
        const char *output;
        const char *cacheOption; // "-cache", or "-nocache" when "!"
        // The stash is a location, not proof of a file: the first case makes none and still
        // expects "@/a/.vorn.stash" beside the configuration.
        const char *superCache, *conf, *cache, *stash, *sourceRoot, *buildRoot;
    };
    // Source and output climb together, one level at a time. From "s/x/y/z" and "o/q", one step
    // reaches "s/x/y" and "o"; the configuration found there makes these the two roots. Likewise
    // "o/.vorn.cache" loses to "s/a/.vorn.conf", which is met a level earlier.
    const Case cases[] = {
        { "in-source, configuration two levels up", { "a/.vorn.conf", "a/b/c/" }, "a/b/c", "a/b/c",
            "", "", "@/a/.vorn.conf", "", "@/a/.vorn.stash", "", "@/a" },
        { "shadow build, cache one level up", { "s/a/b/", "o/a/.vorn.cache", "o/a/b/" }, "s/a/b",
            "o/a/b", "", "", "", "@/o/a/.vorn.cache", "@/o/a/.vorn.stash", "@/s/a", "@/o/a" },
        { "deeper configuration wins over a higher cache",
            { "s/a/.vorn.conf", "o/.vorn.cache", "s/a/b/", "o/a/b/" }, "s/a/b", "o/a/b", "", "",
            "@/s/a/.vorn.conf", "", "@/o/a/.vorn.stash", "@/s/a", "@/o/a" },
        { "nothing searched above the super cache",
            { ".vorn.conf", "o/.vorn.super", "o/x/y/", "s/x/y/" }, "s/x/y", "o/x/y", "",
            "@/o/.vorn.super", "", "", "@/o/.vorn.stash", "", "" },
        { "spellings of the output directory are cleaned", { "o/.vorn.super", "o/x/y/" }, "o/x/y",
            "o/x/../x/./y/", "", "@/o/.vorn.super", "", "", "@/o/.vorn.stash", "", "" },
        { "-cache names the cache file", { "b/.vorn.conf", "c/my.cache", "c/out/" }, "b", "c/out",
            "@/c/my.cache", "", "", "@/c/my.cache", "@/c/.vorn.stash", "", "@/c" },
        { "-nocache still finds an existing stash", { "n/.vorn.stash", "n/.vorn.conf", "n/p/" },
            "n/p", "n/p", "!", "", "", "", "@/n/.vorn.stash", "", "" },
        { "a directory named like the configuration does not count", { "d/.vorn.conf/", "d/p/" },
            "d/p", "d/p", "", "", "", "", "", "", "" },
        { "source and build of different depths go up side by side",
            { "s/x/y/.vorn.conf", "s/x/y/z/", "o/q/" }, "s/x/y/z", "o/q", "", "",
            "@/s/x/y/.vorn.conf", "", "@/o/.vorn.stash", "@/s/x/y", "@/o" },
        { "configuration and cache on one level",
            { "s/a/.vorn.conf", "o/a/.vorn.cache", "s/a/b/", "o/a/b/" }, "s/a/b", "o/a/b", "", "",
            "@/s/a/.vorn.conf", "@/o/a/.vorn.cache", "@/o/a/.vorn.stash", "@/s/a", "@/o/a" },
        { "a cache beside the super cache counts",
            { "o/.vorn.super", "o/.vorn.cache", "o/x/", "s/x/" }, "s/x", "o/x", "",
            "@/o/.vorn.super", "", "@/o/.vorn.cache", "@/o/.vorn.stash", "@/s", "@/o" },
        { "a stash below the super cache's directory",
            { "o/.vorn.super", "o/x/.vorn.stash", "o/x/y/" }, "o/x/y", "o/x/y", "",
            "@/o/.vorn.super", "", "", "@/o/x/.vorn.stash", "", "" },
        { "no stash where -cache lies outside the output's tree", { "c/my.cache", "o/p/" }, "o/p",
            "o/p", "@/c/my.cache", "", "", "@/c/my.cache", "", "", "@/c" },
    };

    // mkdtemp writes the chosen name over the X's, so this must be a writable array and is read
    // only after the call.
    char pattern[] = "/tmp/vorn-discovery-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string tmp = pattern;
    // Nothing is added to this file system; the trees of the cases exist on disk only.
    MemoryVfs vfs;
    RecordingEvalHandler handler;
    VornParser parser(nullptr, &vfs, &handler);
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A numbered directory for each case keeps the files of one tree out of the upward search
        // of another.
        const std::string root = tmp + "/" + std::to_string(index++);
        mkdir(root.c_str(), 0755);
        for (const char *file : c.files) {
            const std::string path = file;
            // The slash is cut off before the call, so "d/.vorn.conf/" becomes a directory with
            // the configuration's name.
            if (path.back() == '/')
                makePath(root, path.substr(0, path.size() - 1));
            else
                makeFile(root, path);
        }
        // Fresh globals for each case, so that a cache option cannot carry over to the next one.
        VornGlobals globals;
        if (std::string(c.cacheOption) == "!")
            globals.useCacheFiles = false;
        else
            globals.cacheFile = fromStd(expand(c.cacheOption, root));
        VornEvaluator evaluator(&globals, &parser, &vfs, &handler);
        // Must be set before the search, which climbs from this directory as well as from the
        // source directory passed to it.
        evaluator.outputDirectory = fromStd(root + "/" + c.output);
        // Finding nothing is still success: the case with only a directory named ".vorn.conf"
        // expects true and six empty results.
        EXPECT_TRUE(evaluator.discoverConfigFiles(fromStd(root + "/" + c.source)));
        EXPECT_EQ(toStd(evaluator.superCachePath), expand(c.superCache, root));
        EXPECT_EQ(toStd(evaluator.confPath), expand(c.conf, root));
        EXPECT_EQ(toStd(evaluator.cachePath), expand(c.cache, root));
        EXPECT_EQ(toStd(evaluator.stashPath), expand(c.stash, root));
        EXPECT_EQ(toStd(evaluator.projectSourceRoot), expand(c.sourceRoot, root));
        EXPECT_EQ(toStd(evaluator.projectBuildRoot), expand(c.buildRoot, root));
    }
    // Reached even after a mismatch, because the checks in the loop are EXPECTs and do not end the
    // test.
    EXPECT_EQ(system(("rm -rf " + tmp).c_str()), 0);
}

} // namespace
