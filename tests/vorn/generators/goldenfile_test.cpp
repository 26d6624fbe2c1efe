// The golden-file check the generator tests share: a mismatch or a missing golden
// fails, VORN_UPDATE_GOLDENS rewrites instead, and the lists of a spec's files
// fold into placeholders only where they are whole and in order, so that a wrong
// list still fails against a golden.
#include "goldenfile.h"

#include "../../corelib/io/fstestutil.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

namespace {

// Exercises the golden check from the outside: tests hand it texts and either expect exactly one
// nonfatal failure with a given fragment, or call it bare so that a recorded failure fails the
// test itself. The update switch is process-wide environment state, so each test that calls
// expectGolden first pins it with an UpdateGoldens object, whatever the caller's shell has set.
// Folding is tried on a small fixture tree with one listed spec, then on the real mkspecs folder
// against a golden in use, which that last test must never rewrite.
const std::string fixtureSpecs = VORN_TEST_DATA_DIR "/vorn/generators/goldenfile/mkspecs";

// VORN_UPDATE_GOLDENS as the test sets it, put back afterwards.
class UpdateGoldens
{
public:
    // A null value removes the variable, which differs from setting it to an empty string. The
    // previous state has to be read before either call changes it.
    explicit UpdateGoldens(const char *value)
    {
        const char *before = getenv("VORN_UPDATE_GOLDENS");
        // Kept apart from the text, since an unset variable and an empty one both leave an empty
        // string in saved, and the destructor must tell them apart.
        hadValue = before != nullptr;
        // Copied into a string because the pointer from getenv may no longer be valid once setenv
        // or unsetenv has run.
        saved = before ? before : "";
        if (value)
            setenv("VORN_UPDATE_GOLDENS", value, 1);
        else
            unsetenv("VORN_UPDATE_GOLDENS");
    }
    ~UpdateGoldens()
    {
        if (hadValue)
            setenv("VORN_UPDATE_GOLDENS", saved.c_str(), 1);
        else
            unsetenv("VORN_UPDATE_GOLDENS");
    }
    // A copy would put the variable back a second time when it ends, possibly in the middle of
    // another object's scope.
    UpdateGoldens(const UpdateGoldens &) = delete;
    UpdateGoldens &operator=(const UpdateGoldens &) = delete;

private:
    bool hadValue = false;
    std::string saved;
};

TEST(GoldenFile, MismatchOrMissingFailsUnlessUpdating)
{
    fstest::TempDir dir;
    const std::string golden = dir / "sub/dir/a.mk";
    const std::string text = "all:\n\tcc -o a a.c\n";
    {
        // The braces end each setting before the next begins, so the three blocks run with the
        // variable unset, "0" and "1" in turn on the same golden file.
        UpdateGoldens off(nullptr);
        EXPECT_NONFATAL_FAILURE(goldenfile::expectGolden(text, golden), "missing golden");
        // Written directly, since expectGolden creates nothing while updating is off.
        fstest::writeFileMakingFolders(golden, text);
        goldenfile::expectGolden(text, golden);
        // One changed line fails and shows in the diff, its tab visible.
        EXPECT_NONFATAL_FAILURE(goldenfile::expectGolden("all:\n\tcc -o b a.c\n", golden),
            "+ ^Icc -o b a.c$\n- ^Icc -o a a.c$");
        // Without its line feed the last line gets a suffix in splitLines; otherwise both sides
        // would split into equal lines and the diff would show no change.
        EXPECT_NONFATAL_FAILURE(
            goldenfile::expectGolden("all:\n\tcc -o a a.c", golden), "[no line feed at the end]");
    }
    {
        UpdateGoldens zero("0");
        EXPECT_NONFATAL_FAILURE(goldenfile::expectGolden("changed\n", golden), "output differs");
        // Proves that "0" counts as off: the failed check left the golden untouched.
        EXPECT_EQ(fstest::readFile(golden), text);
    }
    {
        UpdateGoldens on("1");
        goldenfile::expectGolden("changed\n", golden);
        EXPECT_EQ(fstest::readFile(golden), "changed\n");
        const std::string fresh = dir / "new/folder/b.mk";
        goldenfile::expectGolden("fresh\n", fresh);
        EXPECT_EQ(fstest::readFile(fresh), "fresh\n");
    }
}

TEST(GoldenFile, SpecFilesAsTheProgramListsThem)
{
    // Each file after those it includes, the spec's own file last; a spec that
    // includes nothing, and a folder without vorn.conf, have no list.
    const std::vector<goldenfile::SpecFiles> specs = goldenfile::shippedSpecFiles(fixtureSpecs);
    // Fatal, because the lines below index the first element.
    ASSERT_EQ(specs.size(), 1u);
    EXPECT_EQ(specs[0].spec, "nested-spec");
    EXPECT_EQ(specs[0].files,
        (std::vector<std::string> { "common/base.conf", "common/tools.conf", "common/extra.conf",
            "nested-spec/vorn.conf" }));
    // "." and the empty step of "//" are dropped and ".." takes "spec" away, leaving "common" and
    // "a.conf".
    EXPECT_EQ(goldenfile::cleanRelativePath("spec/./../common//a.conf"), "common/a.conf");
}

TEST(GoldenFile, WholeListsFoldIntoPlaceholders)
{
    const std::string m = "@MKSPECS@/";
    const std::string b = "@MKSPECS@\\";
    const struct
    {
        const char *name;
        std::string text;
        // Empty means that the text must come back unchanged.
        std::string folded;
    } cases[] = {
        { "prerequisites",
            "Makefile: p.pro \\\n\t\t" + m + "common/base.conf \\\n\t\t" + m
                + "common/tools.conf \\\n\t\t" + m + "common/extra.conf \\\n\t\t" + m
                + "nested-spec/vorn.conf \\\n\t\tp.pro\n",
            "Makefile: p.pro \\\n\t\t@SPEC_FILE:nested-spec@ \\\n\t\tp.pro\n" },
        { "empty rules, no line feed at the end",
            m + "common/base.conf:\n" + m + "common/tools.conf:\n" + m + "common/extra.conf:\n" + m
                + "nested-spec/vorn.conf:",
            "@SPEC_FILE:nested-spec@:" },
        { "blocks naming each file",
            "\t" + m + "common/base.conf = {\n\t\tname = \"base.conf\";\n\t};\n\t" + m
                + "common/tools.conf = {\n\t\tname = \"tools.conf\";\n\t};\n\t" + m
                + "common/extra.conf = {\n\t\tname = \"extra.conf\";\n\t};\n\t" + m
                + "nested-spec/vorn.conf = {\n\t\tname = \"vorn.conf\";\n\t};\n",
            "\t@SPEC_FILE:nested-spec@ = {\n\t\tname = \"@SPEC_FILE_NAME:nested-spec@\";\n\t};\n" },
        { "backslashes",
            "\t\t" + b + "common\\base.conf \\\n\t\t" + b + "common\\tools.conf \\\n\t\t" + b
                + "common\\extra.conf \\\n\t\t" + b + "nested-spec\\vorn.conf \\\n",
            "\t\t@SPEC_FILE_BACKSLASHED:nested-spec@ \\\n" },
        { "on one line",
            "DIST = a " + m + "common/base.conf " + m + "common/tools.conf " + m
                + "common/extra.conf " + m + "nested-spec/vorn.conf b\nZIP = " + b
                + "common\\base.conf " + b + "common\\tools.conf " + b + "common\\extra.conf " + b
                + "nested-spec\\vorn.conf\n",
            "DIST = a @SPEC_FILES:nested-spec@ b\nZIP = @SPEC_FILES_BACKSLASHED:nested-spec@\n" },
        // Lists that are not the spec's stay as they are.
        { "a file missing",
            m + "common/base.conf:\n" + m + "common/extra.conf:\n" + m + "nested-spec/vorn.conf:\n",
            "" },
        { "out of order",
            m + "common/tools.conf:\n" + m + "common/base.conf:\n" + m + "common/extra.conf:\n" + m
                + "nested-spec/vorn.conf:\n",
            "" },
        { "a file between",
            m + "common/base.conf:\n" + m + "common/tools.conf:\nother.conf:\n" + m
                + "common/extra.conf:\n" + m + "nested-spec/vorn.conf:\n",
            "" },
        { "cut short at the end", m + "common/base.conf:\n" + m + "common/tools.conf:\n", "" },
        { "the lines differ elsewhere",
            m + "common/base.conf:\n" + m + "common/tools.conf:\n" + m + "common/extra.conf: x\n"
                + m + "nested-spec/vorn.conf:\n",
            "" },
        { "a block that differs",
            "\t" + m + "common/base.conf = {\n\t\tname = \"base.conf\";\n\t};\n\t" + m
                + "common/tools.conf = {\n\t\tname = \"base.conf\";\n\t};\n\t" + m
                + "common/extra.conf = {\n\t\tname = \"extra.conf\";\n\t};\n\t" + m
                + "nested-spec/vorn.conf = {\n\t\tname = \"vorn.conf\";\n\t};\n",
            "" },
        { "mixed separators",
            "ZIP = " + b + "common\\base.conf " + m + "common/tools.conf " + b
                + "common\\extra.conf " + b + "nested-spec\\vorn.conf\n",
            "" },
    };
    // The fixture list has four files, so a run needs four equal-sized blocks. The three-line
    // blocks fold from twelve lines to three; the list cut short has too few lines left for even
    // one-line blocks and is kept.
    for (const auto &c : cases) {
        const std::string expected = c.folded.empty() ? c.text : c.folded;
        EXPECT_EQ(goldenfile::withSpecFilesFolded(c.text, fixtureSpecs), expected) << c.name;
    }
}

// A shipped golden holds the placeholder: the output with a wrong list of the
// spec's files fails against it, the right one passes.
TEST(GoldenFile, ShippedGoldenCatchesAWrongSpecList)
{
    const std::string mkspecs = VORN_SOURCE_DIR "/mkspecs";
    const std::string golden = VORN_TEST_DATA_DIR "/vorn/generators/unix/body/stub.mk";
    const std::string folded = fstest::readFile(golden);
    const std::string line = "\t\t@SPEC_FILE:linux-g++@ \\\n";
    // Fatal, since the replace below would throw if the placeholder line were not found.
    ASSERT_NE(folded.find(line), std::string::npos);

    std::string spelled;
    for (const goldenfile::SpecFiles &spec : goldenfile::shippedSpecFiles(mkspecs)) {
        if (spec.spec != "linux-g++")
            continue;
        for (const std::string &file : spec.files)
            spelled += "\t\t@MKSPECS@/" + file + " \\\n";
    }
    // Stays empty if linux-g++ is not listed, which also happens when it includes no other file;
    // the test would then prove nothing.
    ASSERT_FALSE(spelled.empty());
    std::string right = folded;
    right.replace(right.find(line), line.size(), spelled);
    // Must come before both checks: with updating requested, the wrong text below would overwrite
    // the shipped golden instead of failing.
    UpdateGoldens off(nullptr);
    // Folding has to turn the spelled-out lines back into the single placeholder line for this to
    // match byte for byte.
    goldenfile::expectGolden(goldenfile::withSpecFilesFolded(right, mkspecs), golden);

    // The spec's second file left out.
    std::string wrong = right;
    // The first line feed at or after the start of the list ends its first line, so one past it is
    // where the second file's line starts.
    const size_t second = wrong.find('\n', wrong.find(spelled)) + 1;
    // The length runs through that line's own line feed, so the whole line goes and no blank one
    // stays. The shortened list no longer matches the spec's, so its lines remain spelled out and
    // differ from the golden.
    wrong.erase(second, wrong.find('\n', second) + 1 - second);
    EXPECT_NONFATAL_FAILURE(
        goldenfile::expectGolden(goldenfile::withSpecFilesFolded(wrong, mkspecs), golden),
        "output differs");
}

} // namespace
