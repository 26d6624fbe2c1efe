/*
 * Checks which files VornSourceFileInfo finds for the includes of a source, and the dependencies,
 * counts, types and reflection flags it then reports. A typical test writes small files below a
 * fresh temporary root, sets the search directories, adds sources with addSourceFile and queries
 * the scanner, with expected names written relative to that root. The search directories have to
 * be set first, because addSourceFile does the scanning itself. Global options and the working
 * directory outlive a test, so they are saved and put back. The last test compares whole header
 * sets with those g++ reports.
 */
#include "generators/vornsourcefileinfo.h"

#include "option.h"
#include "prostringlist.h"
#include "workingdirectory.h"

#include "zbytearray.h"
#include "zfileinfo.h"
#include "zfilesystemstamp.h"

#include <gtest/gtest.h>

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Goes through Latin-1, one byte for each character, and passes the length along, so the result
// does not depend on a terminating zero. With str() as its inverse, the ASCII names used here
// survive the trip both ways.
std::string text(const ZString &s)
{
    const ZByteArray bytes = s.toLatin1();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

ZString str(const std::string &s)
{
    return ZString::fromLatin1(s.c_str(), int(s.size()));
}

// A scanner that counts the files it opens and answers the last-resort hook from a
// table, recording each question.
class TestScanner : public VornSourceFileInfo
{
public:
    using VornSourceFileInfo::dependencySearchDirs;

    // Returns the name unchanged, so the scan behaves as it would without the override. Only calls
    // with forOpen set are counted; the others ask for a path without reading the file.
    DepFileName fixScannedPath(const DepFileName &name, bool forOpen) override
    {
        if (forOpen)
            ++opens[text(name.local())];
        return name;
    }
    // The question is recorded before the table is consulted, so that unanswered ones show up in
    // hookCalls too. An empty DepFileName stands for "no answer", after which the scanner drops
    // the include.
    DepFileName findDependencyFile(const DepFileName &include, const DepFileName &includer) override
    {
        hookCalls.push_back(text(include.givenName()) + " from " + text(includer.givenName()));
        // A lookup with find() adds no entry, whereas operator[] would turn an unanswered name
        // into an empty answer.
        const auto answer = hookAnswers.find(text(include.givenName()));
        return answer == hookAnswers.end() ? DepFileName() : DepFileName(str(answer->second));
    }

    // Keyed by local name. A file that was never opened has no entry, so comparing the whole map
    // also catches opens that nobody expected.
    std::map<std::string, int> opens;
    std::vector<std::string> hookCalls;
    std::map<std::string, std::string> hookAnswers;
};

// A fresh directory tree under /tmp, removed at the end; every name is absolute.
class ScanTree : public testing::Test
{
protected:
    // The separator and the debug level are globals shared by all tests of the process. They are
    // saved before the separator is fixed to "/", the form in which the expected names are
    // written.
    void SetUp() override
    {
        char pattern[] = "/tmp/vornsourcefileinfo_test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // The root is resolved once, in case /tmp is itself a symbolic link. deps() recognises
        // names below the root by comparing text, so the root must have a single spelling.
        char resolved[PATH_MAX];
        ASSERT_NE(realpath(pattern, resolved), nullptr);
        root = resolved;
        savedSeparator = Option::dirSeparator;
        savedDebugLevel = Option::debugLevel;
        Option::dirSeparator = str("/");
    }
    void TearDown() override
    {
        Option::dirSeparator = savedSeparator;
        Option::debugLevel = savedDebugLevel;
        const std::string command = "rm -rf '" + root + "'";
        ASSERT_EQ(system(command.c_str()), 0);
    }

    std::string path(const std::string &name) const { return root + "/" + name; }
    ZString file(const std::string &name) const { return str(path(name)); }

    // Creates the parent directories one level at a time: "inc/lib/l0.h" makes "inc" and then
    // "inc/lib". The result of mkdir is ignored because the directory often exists from an earlier
    // call. Writing to an existing name truncates that file in place, so it keeps its inode.
    void put(const std::string &name, const std::string &bytes)
    {
        for (size_t slash = name.find('/'); slash != std::string::npos;
             slash = name.find('/', slash + 1))
            mkdir(path(name.substr(0, slash)).c_str(), 0755);
        FILE *f = fopen(path(name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }

    // Makes the directories, in the order given, the search path of the scanner. Despite its name,
    // removeDuplicateFileNames also stores the list it has cleaned; SearchOrder reads it back
    // through dependencySearchDirs().
    void searchIn(VornSourceFileInfo *scanner, const std::vector<std::string> &dirs)
    {
        ZList<DepFileName> list;
        for (const std::string &dir : dirs)
            list.append(DepFileName(file(dir)));
        scanner->removeDuplicateFileNames(list);
    }

    // The dependencies of a file, with the tree's root written as "@".
    std::vector<std::string> deps(const VornSourceFileInfo &scanner, const std::string &name)
    {
        std::vector<std::string> result;
        const ZStringList list = scanner.dependencies(file(name));
        for (int i = 0; i < list.size(); ++i) {
            std::string entry = text(list.at(i));
            // With the root "/tmp/t", the name "/tmp/t/src/x.h" becomes "@/src/x.h". A name
            // outside the root keeps its full text, so a stray dependency is easy to recognise in
            // a failure.
            if (entry.compare(0, root.size(), root) == 0)
                entry = "@" + entry.substr(root.size());
            result.push_back(entry);
        }
        return result;
    }

    // Absolute and without a slash at the end; path() adds the one between root and name.
    std::string root;
    ZString savedSeparator;
    int savedDebugLevel = 0;
};

using List = std::vector<std::string>;

// Queries about unknown files answer with false, zero or an empty list. The map check depends on
// the number of keys alone: one key with an empty list already makes the map differ from the
// default.
TEST_F(ScanTree, NothingAdded)
{
    VornSourceFileInfo scanner;
    EXPECT_FALSE(scanner.hasSourceFile(file("a.h"), TypeUnknown));
    EXPECT_EQ(scanner.includedCount(file("a.h")), 0);
    EXPECT_FALSE(scanner.isReflcable(file("a.h")));
    EXPECT_TRUE(scanner.dependencies(file("a.h")).isEmpty());
    EXPECT_TRUE(scanner.isDefaultValueMap(ZMap<ZString, ZStringList>()));
    ZMap<ZString, ZStringList> nonEmpty;
    nonEmpty.insert(str("k"), ZStringList());
    EXPECT_FALSE(scanner.isDefaultValueMap(nonEmpty));
}

// A seek mode of 0 registers a file without scanning it, so the names need not exist. A later
// known type replaces the earlier one and causes a warning, while TypeUnknown neither changes a
// type nor warns.
TEST_F(ScanTree, TypesOfKnownFiles)
{
    VornSourceFileInfo scanner;
    testing::internal::CaptureStderr();
    scanner.addSourceFile(str("a.h"), 0, TypeC);
    scanner.addSourceFile(str("a.h"), 0, TypeForm);
    scanner.addSourceFile(str("./a.h"), 0, TypeUnknown); // the same local name
    scanner.addSourceFile(str("u.h"), 0, TypeUnknown);
    // The whole of stderr is compared, so this also proves that the two TypeUnknown calls print
    // nothing.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "WARNING: a.h is marked as 1, then 2!\n");

    // TypeForm came last and has replaced TypeC. TypeUnknown works as a wildcard on both sides:
    // asked for, it matches a known file of any type, and a file registered with it matches
    // whatever type is asked for.
    EXPECT_TRUE(scanner.hasSourceFile(str("a.h"), TypeForm));
    EXPECT_FALSE(scanner.hasSourceFile(str("a.h"), TypeC));
    EXPECT_TRUE(scanner.hasSourceFile(str("a.h"), TypeUnknown));
    EXPECT_TRUE(scanner.hasSourceFile(str("u.h"), TypeC)); // a file of unknown type
    // The lookup uses the cleaned local name, in which "dir/.." cancels out and leaves "u.h".
    EXPECT_TRUE(scanner.hasSourceFile(str("dir/../u.h"), TypeForm));
    EXPECT_FALSE(scanner.hasSourceFile(str("b.h"), TypeUnknown));
}

// A quoted name is looked for beside the includer first and then in the search directories in
// order; an angle name goes straight to the search directories. So x.h comes from src although
// inc1 has one too, y.h skips src and stops at inc1, and z.h is found only in inc2.
TEST_F(ScanTree, SearchOrder)
{
    put("src/main.c",
        "#include \"x.h\"\n#include <y.h>\n#include \"z.h\"\n#include <d.h>\n#include \"e.h\"\n");
    put("src/x.h", "");
    put("inc1/x.h", "");
    put("src/y.h", ""); // angle names are not looked for beside the includer
    put("inc1/y.h", "");
    put("inc2/y.h", "");
    put("inc2/z.h", "");
    mkdir(path("inc1/d.h").c_str(), 0755); // search directories skip directories
    put("inc2/d.h", "");
    mkdir(path("src/e.h").c_str(), 0755); // beside, a directory is accepted

    TestScanner scanner;
    // The repeated inc1 is dropped and the first one keeps its place, which leaves inc1 and inc2.
    searchIn(&scanner, { "inc1", "inc2", "inc1" });
    ASSERT_EQ(scanner.dependencySearchDirs().size(), 2);
    EXPECT_EQ(text(scanner.dependencySearchDirs().at(1).givenName()), path("inc2"));

    scanner.addSourceFile(file("src/main.c"), VornSourceFileInfo::SeekIncludes, TypeC);
    EXPECT_EQ(deps(scanner, "src/main.c"),
        (List { "@/src/x.h", "@/inc1/y.h", "@/inc2/z.h", "@/inc2/d.h", "@/src/e.h" }));
    // Every name was found in a directory, so the last resort was never needed.
    EXPECT_TRUE(scanner.hookCalls.empty());
}

TEST_F(ScanTree, LastResortHook)
{
    // The first name appears twice on purpose: both directives count as includes, but only the
    // first may reach the hook.
    put("src/main.c", "#include \"ui_form.h\"\n#include <nowhere.h>\n#include \"ui_form.h\"\n");
    TestScanner scanner;
    scanner.hookAnswers["ui_form.h"] = path("gen/ui_form.h"); // made later by the build
    scanner.addSourceFile(file("src/main.c"), VornSourceFileInfo::SeekIncludes, TypeC);

    // Found by name alone, recorded although it does not exist; an unanswered name
    // is dropped. The answer is asked for once per directory.
    EXPECT_EQ(deps(scanner, "src/main.c"), (List { "@/gen/ui_form.h" }));
    EXPECT_EQ(scanner.includedCount(file("gen/ui_form.h")), 2);
    EXPECT_EQ(scanner.hookCalls,
        (List { "ui_form.h from " + path("src/main.c"), "nowhere.h from " + path("src/main.c") }));
}

// What is remembered about a quoted name must be tied to the directory of the includer. If
// "config.h" were remembered by name alone, d2/b.c would be given the file in d1 that a.c had
// found just before.
TEST_F(ScanTree, SameNameInTwoDirectories)
{
    put("d1/a.c", "#include \"config.h\"\n#include <common.h>\n");
    put("d2/b.c", "#include \"config.h\"\n#include <common.h>\n");
    put("d2/c.c", "#include \"config.h\"\n");
    put("d1/config.h", "");
    put("d2/config.h", "");
    put("inc/common.h", "");
    TestScanner scanner;
    searchIn(&scanner, { "inc" });
    for (const char *source : { "d1/a.c", "d2/b.c", "d2/c.c" })
        scanner.addSourceFile(file(source), VornSourceFileInfo::SeekIncludes, TypeC);

    EXPECT_EQ(deps(scanner, "d1/a.c"), (List { "@/d1/config.h", "@/inc/common.h" }));
    EXPECT_EQ(deps(scanner, "d2/b.c"), (List { "@/d2/config.h", "@/inc/common.h" }));
    EXPECT_EQ(deps(scanner, "d2/c.c"), (List { "@/d2/config.h" }));
    // Counted for b.c and c.c; the include in a.c went to the other config.h.
    EXPECT_EQ(scanner.includedCount(file("d2/config.h")), 2);
    EXPECT_EQ(scanner.includedCount(file("inc/common.h")), 2);
    // Two sources include this header, but its directives are read from the file only once.
    EXPECT_EQ(scanner.opens[path("inc/common.h")], 1);
}

// Relative includers: the directory beside them is taken against the working
// directory of each scan, and each directory's own files are found, whichever
// way the candidate names are formed (plain names, names with "." or "..", a
// search directory that is not clean).
TEST_F(ScanTree, RelativeIncludersInTwoWorkingDirectories)
{
    // Both trees have the same layout, so a result carried over from w1 would look plausible in w2
    // and differ only in its top directory.
    for (const char *top : { "w1", "w2" }) {
        const std::string dir = std::string(top) + "/d/";
        put(dir + "a.c",
            "#include \"config.h\"\n#include \"./local.h\"\n#include \"../up.h\"\n"
            "#include <found.h>\n#include <dotted.h>\n");
        put(dir + "config.h", "");
        put(dir + "local.h", "");
        put(std::string(top) + "/up.h", "");
        put(std::string(top) + "/inc/found.h", "");
        put(std::string(top) + "/dotted.h", "");
        put(std::string(top) + "/top.c", "#include \"config.h\"\n#include \"d/config.h\"\n");
        put(std::string(top) + "/config.h", "");
    }
    // The working directory belongs to the process, not to the test. It is restored at the end,
    // before TearDown removes the tree that it would otherwise point into.
    const ZString saved = currentDirectory();
    for (const char *top : { "w1", "w2" }) {
        ASSERT_TRUE(setCurrentDirectory(file(top)));
        TestScanner scanner;
        ZList<DepFileName> dirs;
        dirs.append(DepFileName(str("inc")));
        // Joined with a separator and not cleaned, this entry yields the name ".//dotted.h"
        // expected below.
        dirs.append(DepFileName(str("./")));
        scanner.removeDuplicateFileNames(dirs);
        scanner.addSourceFile(str("d/a.c"), VornSourceFileInfo::SeekIncludes, TypeC);
        scanner.addSourceFile(str("top.c"), VornSourceFileInfo::SeekIncludes, TypeC);
        const std::string at = path(top);
        // Names found beside the includer come back absolute, built from the current working
        // directory: "./local.h" loses its dot, while "../up.h" keeps the climb as "d/../up.h".
        // Names from a search directory stay relative, just as that directory was given.
        EXPECT_EQ(text(scanner.dependencies(str("d/a.c")).join(str(" "))),
            at + "/d/config.h " + at + "/d/local.h " + at + "/d/../up.h inc/found.h .//dotted.h")
            << top;
        // The same quoted "config.h" that gave d/config.h for d/a.c must give the top-level file
        // here, because top.c lies one directory higher.
        EXPECT_EQ(text(scanner.dependencies(str("top.c")).join(str(" "))),
            at + "/config.h " + at + "/d/config.h")
            << top;
    }
    ASSERT_TRUE(setCurrentDirectory(saved));
}

// A file inside a system directory is left out of the dependencies and is not counted, whether it
// was named by an absolute path, as abs.h is, or found through a search directory, as s.h is.
TEST_F(ScanTree, SystemDirectories)
{
    put("src/main.c", "#include \"" + path("sys/abs.h") + "\"\n#include <s.h>\n#include <k.h>\n");
    put("sys/abs.h", "");
    put("sys/s.h", "");
    put("keep/k.h", "");
    VornSourceFileInfo scanner;
    searchIn(&scanner, { "sys", "keep" });
    scanner.setSystemDirs(ZStringList() << file("sys"));
    scanner.addSourceFile(file("src/main.c"), VornSourceFileInfo::SeekIncludes, TypeC);
    EXPECT_EQ(deps(scanner, "src/main.c"), (List { "@/keep/k.h" }));
    EXPECT_EQ(scanner.includedCount(file("sys/s.h")), 0);

    scanner.setSystemDirs(ZStringList() << str("/usr/include"));
    struct Case
    {
        const char *path;
        bool inside;
    };
    // The directory itself counts as inside. A match has to end at a path component, so
    // "/usr/includes" does not pass for "/usr/include", and "/usr/include/../x.h" is outside
    // because it leads to /usr/x.h. A relative name never matches.
    const Case cases[] = {
        { "/usr/include/x.h", true },
        { "/usr/include/sys/x.h", true },
        { "/usr/include", true },
        { "/usr/includes/x.h", false },
        { "/usr", false },
        { "/usr/include/../x.h", false },
        { "usr/include/x.h", false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(scanner.inSystemIncludeDir(str(c.path)), c.inside) << c.path;
}

TEST_F(ScanTree, RecursionModes)
{
    put("a.c", "#include \"b.h\"\n");
    put("b.h", "#include \"c.h\"\n");
    put("c.h", "");
    {
        VornSourceFileInfo scanner;
        scanner.addSourceFile(file("a.c"), VornSourceFileInfo::SeekIncludes, TypeC);
        EXPECT_EQ(deps(scanner, "a.c"), (List { "@/b.h", "@/c.h" }));
        EXPECT_EQ(deps(scanner, "b.h"), (List { "@/c.h" }));
    }
    VornSourceFileInfo flat;
    flat.setRecursionMode(VornSourceFileInfo::ScanNonRecursive);
    flat.addSourceFile(file("a.c"), VornSourceFileInfo::SeekIncludes, TypeC);
    EXPECT_EQ(deps(flat, "a.c"), (List { "@/b.h" }));
    EXPECT_EQ(flat.includedCount(file("b.h")), 1);
    EXPECT_EQ(flat.includedCount(file("c.h")), 0);
    EXPECT_FALSE(flat.hasSourceFile(file("c.h"), TypeUnknown));
}

// In the cycle each file is listed among its own dependencies, because the other file includes it.
// A file that names itself directly gets no entry and no count for that.
TEST_F(ScanTree, CyclesAndSelfIncludes)
{
    put("a.h", "#include \"b.h\"\n");
    put("b.h", "#include \"a.h\"\n");
    put("self.h", "#include \"self.h\"\n#include \"self.h\"\n");
    VornSourceFileInfo scanner;
    scanner.addSourceFile(file("a.h"), VornSourceFileInfo::SeekIncludes, TypeC);
    scanner.addSourceFile(file("self.h"), VornSourceFileInfo::SeekIncludes, TypeC);
    EXPECT_EQ(deps(scanner, "a.h"), (List { "@/b.h", "@/a.h" }));
    EXPECT_EQ(deps(scanner, "b.h"), (List { "@/a.h", "@/b.h" }));
    // Asking again must give the same list. Marks left over from the earlier walks would make
    // files look visited and shorten it.
    EXPECT_EQ(deps(scanner, "a.h"), (List { "@/b.h", "@/a.h" })); // the walk left no marks
    EXPECT_TRUE(deps(scanner, "self.h").empty());
    EXPECT_EQ(scanner.includedCount(file("self.h")), 0);
}

// Checks that lists hold no duplicates and that counts have a ceiling. j.c reaches i.h directly
// and again through h.h, yet lists it once, at the place where it was first met.
TEST_F(ScanTree, ListsAndCounts)
{
    std::string many;
    for (int i = 0; i < 300; ++i)
        many += "#include \"h.h\"\n";
    put("many.c", many);
    put("h.h", "#include \"i.h\"\n");
    put("i.h", "");
    put("j.c", "#include \"i.h\"\n#include \"h.h\"\n#include \"/nonexistent/zz.h\"\n");
    VornSourceFileInfo scanner;
    scanner.addSourceFile(file("many.c"), VornSourceFileInfo::SeekIncludes, TypeC);
    scanner.addSourceFile(file("j.c"), VornSourceFileInfo::SeekIncludes, TypeC);

    EXPECT_EQ(deps(scanner, "many.c"), (List { "@/h.h", "@/i.h" }));
    EXPECT_EQ(deps(scanner, "j.c"), (List { "@/i.h", "@/h.h" }));
    // There are 301 directives for h.h, 300 in many.c and one in j.c. A counter wrapping at 256
    // would show 45.
    EXPECT_EQ(scanner.includedCount(file("h.h")), 255); // stays there, never wraps
    // One directive in h.h and one in j.c. Directives are counted, not the paths that lead to
    // them, so the many includes of h.h do not multiply this number.
    EXPECT_EQ(scanner.includedCount(file("i.h")), 2);
    // A missing absolute name is counted but is nobody's dependency.
    EXPECT_EQ(scanner.includedCount(str("/nonexistent/zz.h")), 1);
    EXPECT_TRUE(scanner.hasSourceFile(str("/nonexistent/zz.h"), TypeC));
}

// The two headers include each other and are reached from both sources in opposite order, which
// gives a scanner plenty of chances to read them again.
TEST_F(ScanTree, EachFileReadOncePerScan)
{
    // The blank after Z_OBJECT matters little here, but the keyword must not be the very last
    // thing in the text, since it is recognised only when another character follows.
    put("one.c", "#include \"h.h\"\n#include \"g.h\"\nZ_OBJECT \n");
    put("two.c", "#include \"g.h\"\n#include \"h.h\"\n");
    put("h.h", "#include \"g.h\"\n");
    put("g.h", "#include \"h.h\"\n");
    TestScanner scanner;
    const zuint8 both = VornSourceFileInfo::SeekIncludes | VornSourceFileInfo::SeekReflc;
    scanner.addSourceFile(file("one.c"), both, TypeC);
    scanner.addSourceFile(file("two.c"), VornSourceFileInfo::SeekIncludes, TypeC);
    scanner.addSourceFile(file("one.c"), both, TypeC);
    scanner.addSourceFile(file("missing.c"), both, TypeC);
    scanner.addSourceFile(file("missing.c"), both, TypeC);
    // one.c and missing.c are each added twice with two seeks, four requests in all, and yet have
    // two opens. A file that cannot be opened is thus remembered like any other and not tried
    // again on every call.
    const std::map<std::string, int> expected = { { path("one.c"), 2 }, { path("two.c"), 1 },
        { path("h.h"), 1 }, { path("g.h"), 1 }, { path("missing.c"), 2 } };
    EXPECT_EQ(scanner.opens, expected);
    EXPECT_TRUE(scanner.isReflcable(file("one.c")));
    EXPECT_TRUE(scanner.hasSourceFile(file("missing.c"), TypeC));
    EXPECT_TRUE(deps(scanner, "missing.c").empty());
}

TEST_F(ScanTree, ScannersOfOneRunShareWhatTheyRead)
{
    // The directives of a file one scanner read serve the next scanner only as
    // names: each resolves them with its own search directories. A file that the
    // run may have changed since (a command ran, or the run wrote that file) is
    // read anew, also when it changed within the same second; one changed behind
    // the run's back is taken as it was first read, for the whole run.
    put("lib/shared.h", "#include \"own.h\"\n#include <cfg.h>\n");
    put("lib/own.h", "");
    put("inc1/cfg.h", "");
    put("inc2/cfg.h", "");
    put("inc2/cfh.h", "");
    put("inc2/cfi.h", "");
    put("inc2/cfj.h", "");
    put("p1/a.c", "#include <shared.h>\n");
    put("p2/b.c", "#include <shared.h>\n");
    // Only files that have not changed for a while are checked by their times.
    sleep(3);
    ZFileInfo::noteOutsideChanges();

    // How the run learns that a step rewrote shared.h: not at all, through a general notice that
    // names no file, or through a notice about that one file.
    enum Told { Untold, ByCommand, ByFile };
    const struct
    {
        const char *rewrite; // the new text of lib/shared.h, if any
        Told told;
        const char *source;
        const char *includeDir;
        List expected;
    } steps[] = {
        { nullptr, Untold, "p1/a.c", "inc1", { "@/lib/shared.h", "@/lib/own.h", "@/inc1/cfg.h" } },
        { nullptr, Untold, "p2/b.c", "inc2", { "@/lib/shared.h", "@/lib/own.h", "@/inc2/cfg.h" } },
        // The same size, another name.
        { "#include \"own.h\"\n#include <cfh.h>\n", ByCommand, "p2/b.c", "inc2",
            { "@/lib/shared.h", "@/lib/own.h", "@/inc2/cfh.h" } },
        { "#include \"own.h\"\n#include <cfi.h>\n", Untold, "p2/b.c", "inc2",
            { "@/lib/shared.h", "@/lib/own.h", "@/inc2/cfh.h" } },
        { "#include \"own.h\"\n#include <cfj.h>\n", ByFile, "p2/b.c", "inc2",
            { "@/lib/shared.h", "@/lib/own.h", "@/inc2/cfj.h" } },
    };
    // The steps build on each other and must stay in this order. The fourth, for example, rewrites
    // the file without any notice and therefore still expects cfh.h, the name read in the third.
    for (const auto &step : steps) {
        if (step.rewrite)
            put("lib/shared.h", step.rewrite);
        if (step.told == ByCommand) {
            ZFileInfo::noteCreation();
        } else if (step.told == ByFile) {
            // The notice identifies the file by device and inode, not by name. put() rewrites in
            // place, so these are the numbers of the file that was read before.
            struct stat info;
            ASSERT_EQ(stat(path("lib/shared.h").c_str(), &info), 0);
            ZFileSystemStamp::noteRewriteOf(info.st_dev, info.st_ino);
        }
        // A new scanner for each step, so that whatever carries over from an earlier step comes
        // from the state shared by the run.
        TestScanner scanner;
        searchIn(&scanner, { "lib", step.includeDir });
        scanner.addSourceFile(file(step.source), VornSourceFileInfo::SeekIncludes, TypeC);
        EXPECT_EQ(deps(scanner, step.source), step.expected) << step.source;
        // Counts belong to one scanner. A count kept with the shared directives would grow with
        // each step.
        EXPECT_EQ(scanner.includedCount(file("lib/own.h")), 1);
    }
}

TEST_F(ScanTree, KindsOfFiles)
{
    put("form.ui",
        "<ui>\n <include location=\"local\">a.h</include>\n <customwidget>\n"
        "  <header>w.h</header>\n </customwidget>\n</ui>\n");
    put("a.h", "");
    put("w.h", "");
    put("other.txt", "#include \"a.h\"\n");
    put("empty.c", "");
    put("bom.c", "\xef\xbb\xbf#include \"a.h\"\n");
    // Spells the path with "/./" to show whether a given name is kept or cleaned.
    put("given.c", "#include \"" + root + "/./a.h\"\n");
    VornSourceFileInfo scanner;
    scanner.addSourceFile(file("empty.c"), VornSourceFileInfo::SeekIncludes, TypeC);
    scanner.addSourceFile(file("form.ui"), VornSourceFileInfo::SeekIncludes, TypeForm);
    scanner.addSourceFile(file("other.txt"), VornSourceFileInfo::SeekIncludes, TypeUnknown);
    scanner.addSourceFiles(
        ProStringList(ZStringList() << file("bom.c")), VornSourceFileInfo::SeekIncludes, TypeC);
    EXPECT_EQ(deps(scanner, "form.ui"), (List { "@/a.h", "@/w.h" }));
    EXPECT_TRUE(deps(scanner, "other.txt").empty());
    EXPECT_TRUE(deps(scanner, "empty.c").empty());
    EXPECT_EQ(deps(scanner, "bom.c"), (List { "@/a.h" }));
    // An included file is a C file whatever its includer.
    EXPECT_FALSE(scanner.hasSourceFile(file("a.h"), TypeForm));

    // A file keeps the given name it was first known by.
    VornSourceFileInfo named;
    // Registers the unclean spelling before anything includes the file; the dependency list below
    // then shows "/./a.h" and not "/a.h".
    named.addSourceFile(str(root + "/./a.h"), 0, TypeC);
    named.addSourceFile(file("given.c"), VornSourceFileInfo::SeekIncludes, TypeC);
    EXPECT_EQ(deps(named, "given.c"), (List { "@/./a.h" }));
}

// Only the file itself is searched for keywords. A comment that switches off Z_OBJECT leaves
// Z_GADGET working, which is why gadget.h still counts. Empty, missing and directory names simply
// answer false.
TEST_F(ScanTree, ReflectionScan)
{
    put("object.h", "class A {\n    Z_OBJECT\n};\n");
    put("ignored.h", "/* vorn ignore Z_OBJECT */\nclass A { Z_OBJECT };\n");
    put("gadget.h", "/* vorn ignore Z_OBJECT */\nclass A { Z_OBJECT Z_GADGET };\n");
    put("namespace.h", "namespace N {\nZ_NAMESPACE\n}\n");
    put("includer.c", "#include \"object.h\"\n");
    put("empty.h", "");
    mkdir(path("dir.h").c_str(), 0755);
    struct Case
    {
        const char *name;
        bool reflcable;
    };
    const Case cases[] = {
        { "object.h", true },
        { "ignored.h", false },
        { "gadget.h", true },
        { "namespace.h", true },
        { "includer.c", false }, // includes are not followed
        { "empty.h", false },
        { "dir.h", false },
        { "missing.h", false },
    };
    VornSourceFileInfo scanner;
    for (const Case &c : cases) {
        scanner.addSourceFile(file(c.name), VornSourceFileInfo::SeekReflc, TypeC);
        EXPECT_EQ(scanner.isReflcable(file(c.name)), c.reflcable) << c.name;
    }
}

// The expected text fixes the order as well: the dependency message comes from the first call, the
// reflection messages from the second. The marker is reported as "vorn ignore" although a.h spells
// it with "brask".
TEST_F(ScanTree, DebugMessages)
{
    put("main.c", "#include \"a.h\"\n");
    put("a.h", "/* brask ignore Z_GADGET */\n\n  Z_OBJECT ;\n");
    VornSourceFileInfo scanner;
    // Level 5 lets the messages of levels 2 and 5 through. TearDown restores the old level.
    Option::debugLevel = 5;
    testing::internal::CaptureStderr();
    scanner.addSourceFile(file("main.c"), VornSourceFileInfo::SeekIncludes, TypeC);
    scanner.addSourceFile(file("a.h"), VornSourceFileInfo::SeekReflc, TypeC);
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(messages,
        "DEBUG 5: " + path("main.c") + ":1 Found dependency to " + path("a.h") + "\n"
            + "DEBUG 2: findReflcs: " + path("a.h") + "\n" + "DEBUG 2: Reflcgen: " + path("a.h")
            + ":1 Found \"vorn ignore Z_GADGET\"\n" + "DEBUG 2: Reflcgen: " + path("a.h")
            + ":3 Found REFLC symbol Z_OBJECT\n");

    Option::debugLevel = 0;
    testing::internal::CaptureStderr();
    // A second scanner is needed, because the first has already scanned both files and might be
    // silent for that reason alone.
    VornSourceFileInfo quiet;
    quiet.addSourceFile(file("main.c"), VornSourceFileInfo::SeekIncludes, TypeC);
    quiet.addSourceFile(file("a.h"), VornSourceFileInfo::SeekReflc, TypeC);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A small tree in the forms a real project uses (beside, search directories, angle
// brackets, relative climbs, one name in two directories, cycles guarded by
// "#pragma once"), with directives the preprocessor must not see: the header set of
// every source equals the one g++ -MM -MG reports.
class CompilerComparison : public ScanTree
{
protected:
    // A linear congruential generator with a fixed seed, so every run builds the same tree.
    // Unsigned arithmetic wraps without undefined behaviour, and the result lies between 0 and
    // 32767. From the seed 7 the first value is 19564; header() takes it modulo 4, gets 0, and
    // inc/h0.h has no includes.
    unsigned next()
    {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7fff;
    }

    // A directive for a random header that resolves from a file in `dir`.
    std::string randomInclude(const std::string &dir)
    {
        // Both numbers are drawn before the form is chosen, so each directive uses up two values
        // whatever it looks like. The range of n matches the eight headers written for each
        // family.
        const unsigned pick = next() % 7;
        const unsigned n = next() % 8;
        const std::string number = std::to_string(n);
        switch (pick) {
        case 0:
            return "#include <h" + number + ".h>\n";
        case 1:
            return "#include \"lib/l" + number + ".h\"\n";
        case 2:
            return "#  include <lib/l" + number + ".h>\n";
        case 3:
            return "# /* c */ import \"h" + number + ".h\"\n";
        case 4:
            // Outside src the climb works because of the search directory inc: even from src/sub
            // or inc/lib, where nothing lies at "../src" beside the file, "inc/../src" leads to
            // the header. Inside src the directive word itself is split by a line splice.
            return dir == "src" ? "#inc\\\nlude \"s" + number + ".h\"\n"
                                : "#include \"../src/s" + number + ".h\"\n";
        case 5:
            return "#include \"config.h\"\n";
        default:
            return dir == "src" ? "#include \"sub/t" + number + ".h\"\n"
                                : "#include \"s\\\n" + number + ".h\"\n";
        }
    }

    // Text that holds include directives only in the preprocessor's eyes of a
    // broken lexer; they name decoy.h, which nothing includes.
    std::string decoys()
    {
        // In the last line the comment spans a line end, which leaves the hash after "int x;" and
        // so makes it no directive. The stray hash and the repeated variables do no harm, since
        // g++ -MM only preprocesses.
        return "// #include \"decoy.h\"\n"
               "/* #include \"decoy.h\"\n */\n"
               "static const char *r = R\"x(\n)\"\n#include \"decoy.h\"\n)x\";\n"
               "static const char *q = \"#include \\\"decoy.h\\\"\"; // \\\n#include \"decoy.h\"\n"
               "int x; /*\n*/ #include \"decoy.h\"\n";
    }

    // g++ takes two "#pragma once" files of equal contents and times for one, so
    // each header names itself.
    std::string header(const std::string &dir, const std::string &name)
    {
        std::string body = "#pragma once\n// " + name + "\n" + decoys();
        for (unsigned i = next() % 4; i > 0; --i)
            body += randomInclude(dir);
        return body;
    }

    unsigned state = 7;
};

// Resolving removes climbs such as "inc/../src", so both sides name a file alike, and the set
// drops order and repeats. A name that cannot be resolved stays in under a prefix and shows up as
// a difference instead of vanishing.
std::set<std::string> realPaths(const std::vector<std::string> &names)
{
    std::set<std::string> result;
    for (const std::string &name : names) {
        char resolved[PATH_MAX];
        if (realpath(name.c_str(), resolved))
            result.insert(resolved);
        else
            result.insert("unresolved:" + name);
    }
    return result;
}

TEST_F(CompilerComparison, HeaderSetsEqualThoseOfGcc)
{
    // The decoy really exists, so a scanner that falls for one would list it. Should g++ ever
    // include it, the #error makes the command fail.
    put("inc/decoy.h", "#error decoy\n");
    for (int n = 0; n < 8; ++n) {
        const std::string number = std::to_string(n);
        for (const auto &[dir, name] :
            std::vector<std::pair<std::string, std::string>> { { "inc", "inc/h" },
                { "inc", "inc/lib/l" }, { "src", "src/s" }, { "sub", "src/sub/t" } })
            put(name + number + ".h", header(dir, name + number));
    }
    put("src/config.h", header("src", "src/config"));
    put("src/sub/config.h", header("sub", "src/sub/config"));
    std::vector<std::string> sources;
    // Sources 2, 5, 8 and 11 go to src/sub and the rest to src, so that "config.h" means a
    // different file for each group.
    for (int n = 0; n < 12; ++n) {
        const std::string dir = n % 3 == 2 ? "src/sub" : "src";
        const std::string name = dir + "/m" + std::to_string(n) + ".cpp";
        std::string body = decoys();
        for (int i = 0; i < 4; ++i)
            body += randomInclude(dir == "src" ? "src" : "sub");
        put(name, body + "int main() { return 0; }\n");
        sources.push_back(name);
    }

    // One scanner serves all sources. Later ones meet headers that were scanned before and must
    // still get their complete lists.
    VornSourceFileInfo scanner;
    // The same directories in the same order as the -I options of the command below.
    searchIn(&scanner, { "inc", "src" });
    for (const std::string &source : sources) {
        scanner.addSourceFile(file(source), VornSourceFileInfo::SeekIncludes, TypeC);
        const ZStringList list = scanner.dependencies(file(source));
        std::vector<std::string> ours;
        ours.reserve(size_t(list.size()));
        for (int i = 0; i < list.size(); ++i)
            ours.push_back(text(list.at(i)));

        // -MM leaves out system headers, and -MG lists a missing header instead of failing on it.
        // Warnings go to a log file, so the pipe carries only the make rule, and the names in it
        // are relative to the root.
        const std::string command
            = "cd '" + root + "' && g++ -MM -MG -Iinc -Isrc '" + source + "' 2>gcc.log";
        FILE *pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[4096];
        for (size_t got; (got = fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
            output.append(buffer, got);
        // The output is read to its end before pclose waits for the command; its exit status then
        // shows whether g++ succeeded.
        ASSERT_EQ(pclose(pipe), 0) << output << source;

        std::replace(output.begin(), output.end(), '\n', ' ');
        std::vector<std::string> theirs;
        // Skips the target of the make rule, "m0.o:" for example. What follows is a list of names
        // separated by blanks and by the backslashes that continue a line, and no name in the tree
        // holds either.
        size_t pos = output.find(':') + 1;
        while (pos < output.size()) {
            const size_t start = output.find_first_not_of(" \\", pos);
            if (start == std::string::npos)
                break;
            const size_t end = output.find_first_of(" \\", start);
            const std::string word = output.substr(start, end - start);
            // g++ lists the source among its own prerequisites, the scanner does not.
            if (word != source)
                theirs.push_back(path(word));
            pos = end;
        }
        // Keeps two empty sets from passing as equal.
        EXPECT_FALSE(theirs.empty()) << source;
        EXPECT_EQ(realPaths(ours), realPaths(theirs)) << source;
    }
}

} // namespace
