// The generator's answers to the dependency scanner: names in their two forms,
// existence through the run-wide cache, the last-resort lookup of includes (skip
// patterns, the build tree, extra targets and compilers, its cache) and the
// per-source dependency lists.
#include "generatortesttools.h"

namespace {

class HookTest : public GeneratorTest
{
protected:
    DepFileName find(TestGenerator *generator, const std::string &include,
        const std::string &includer = "main.cpp")
    {
        return generator->findDependencyFile(
            DepFileName(fromStd(include)), DepFileName(fromStd(includer)));
    }
};

TEST_F(HookTest, NamesForOpeningAndForRecording)
{
    sandbox.makeDirs("build");
    enter("src", "build");
    TestGenerator *generator = bind<>("TARGET = t\n");
    // Recorded names are relative to the output directory, opened ones to the
    // project's directory.
    EXPECT_EQ(toStd(generator->fixScannedPath(DepFileName(fromStd("inc/a.h")), false).givenName()),
        "../src/inc/a.h");
    EXPECT_EQ(
        toStd(generator->fixScannedPath(DepFileName(fromStd("../src/inc/a.h")), true).givenName()),
        "inc/a.h");
    sandbox.write("src/x/y.h", "");
    setenv("VORN_T_HOOK", "x", 1);
    EXPECT_TRUE(generator->scannedFileInfo(DepFileName(fromStd("$(VORN_T_HOOK)/y.h"))).exists());
    unsetenv("VORN_T_HOOK");
}

// The scan's names come with their local forms worked out: whichever way the
// fixer takes them (plain, unclean, with references, quoted, from the home
// directory, joined), they must fix as their given text does.
TEST_F(HookTest, ScannedNamesFixAsTheirText)
{
    sandbox.makeDirs("build");
    enter("src", "build");
    TestGenerator *generator = bind<>("TARGET = t\n");
    setenv("VORN_T_HOOK", "x", 1);
    const char *const names[]
        = { "inc/a.h", "../src/inc/a.h", "./inc/../a.h", "inc//a.h", "$(VORN_T_HOOK)/y.h", "$a.h",
              "a$(b/c.h", "\"inc/q.h\"", "inc\\b.h", "~/h.h", "/abs/dir/c.h", "..", "." };
    for (const char *text : names) {
        for (const bool forOpen : { false, true }) {
            const int flags = forOpen
                ? MakefileGenerator::FixifyFromBuildDir | MakefileGenerator::FixifyToSourceDir
                : MakefileGenerator::FixifyDefault;
            const DepFileName name { fromStd(text) };
            const std::string expected
                = toStd(generator->fixifyPath(name.givenName(), flags, true));
            EXPECT_EQ(toStd(generator->fixScannedPath(name, forOpen).givenName()), expected)
                << text << (forOpen ? " (open)" : "");
            // Once the local form is known (and for a joined name, given with it).
            name.local();
            const DepFileName fixed = generator->fixScannedPath(name, forOpen);
            EXPECT_EQ(toStd(fixed.givenName()), expected)
                << text << (forOpen ? " (open, known)" : "");
            // The fixed name's local form, taken as its text where the fixer knows
            // it is plain, is the one worked out from the text.
            const DepFileName worked(fixed.givenName());
            EXPECT_EQ(toStd(fixed.local()), toStd(worked.local())) << text;
            EXPECT_EQ(fixed.isPlainLocal(), worked.isPlainLocal()) << text;
        }
    }
    for (const char *dir : { "inc", "../src/inc", "/abs/dir" }) {
        const DepFileName joined = DepFileName::joined(fromStd(dir), fromStd("j.h"));
        const std::string given = std::string(dir) + "/j.h";
        EXPECT_EQ(toStd(generator->fixScannedPath(joined, false).givenName()),
            toStd(generator->fixifyPath(fromStd(given), MakefileGenerator::FixifyDefault, true)))
            << given;
    }
    unsetenv("VORN_T_HOOK");
}

TEST_F(HookTest, SkipPatternsAndHeuristicsSwitch)
{
    TestGenerator *generator = bind<>("TARGET = t\nSKIP_DEPENDS = .*/generated/.*\n"
                                      "VORN_EXTRA_TARGETS = gen\ngen.target = out/generated/g.h\n");
    EXPECT_TRUE(find(generator, "out/generated/g.h").isNull());
    EXPECT_FALSE(generator->dependencyLookupCache.contains(fromStd("out/generated/g.h")));
    EXPECT_EQ(toStd(find(generator, "g2/../g.h").givenName()), "out/generated/g.h");

    Option::doDependencyHeuristics = false;
    TestGenerator *plain = bind<>("TARGET = t\nVORN_EXTRA_TARGETS = gen\ngen.target = g.h\n");
    EXPECT_TRUE(find(plain, "g.h").isNull());
}

TEST_F(HookTest, ExtraTargetsAndCompilers)
{
    sandbox.write("a/form.ui", "");
    TestGenerator *generator
        = bind<>("TARGET = t\n"
                 "VORN_EXTRA_TARGETS = stamp.h tool\ntool.target = bin/tool.h\n"
                 "VORN_EXTRA_COMPILERS = uic\nuic.input = FORMS\n"
                 "uic.output = gen/ui_${VORN_FILE_BASE}.h\nFORMS = a/form.ui\n");
    // An extra target without .target is matched by its own name.
    EXPECT_EQ(toStd(find(generator, "stamp.h").givenName()), "stamp.h");
    // The last part of the name is enough.
    EXPECT_EQ(toStd(find(generator, "tool.h").givenName()), "bin/tool.h");
    EXPECT_EQ(toStd(find(generator, "ui_form.h").givenName()), "gen/ui_form.h");
    EXPECT_EQ(toStd(find(generator, "gen/ui_form.h").givenName()), "gen/ui_form.h");
    EXPECT_TRUE(find(generator, "ui_other.h").isNull());
}

TEST_F(HookTest, LookupsAreRememberedUntilInit)
{
    TestGenerator *generator = bind<>("TARGET = t\nVORN_EXTRA_TARGETS = late.h\n");
    EXPECT_TRUE(find(generator, "nothing.h").isNull());
    ASSERT_TRUE(generator->dependencyLookupCache.contains(fromStd("nothing.h")));
    // A failure stays a failure, even when the project would answer now.
    generator->boundProject()
        ->valuesRef(ProKey("VORN_EXTRA_TARGETS"))
        .append(ProString("nothing.h"));
    EXPECT_TRUE(find(generator, "nothing.h").isNull());
    generator->init();
    EXPECT_TRUE(generator->dependencyLookupCache.isEmpty());
    EXPECT_FALSE(find(generator, "nothing.h").isNull());
}

TEST_F(HookTest, BuildTreeOfAShadowBuild)
{
    sandbox.write("build/sub/h.h", "");
    sandbox.write("src/sub/a.cpp", "");
    enter("src", "build");
    TestGenerator *generator = bind<>("TARGET = t\n");
    // The includer's directory, taken below the current directory, is looked up
    // in the build tree.
    EXPECT_EQ(toStd(find(generator, "h.h", "sub/a.cpp").givenName()), "../build/sub/h.h");
    // In-source builds skip this step.
    enter("src");
    sandbox.write("src/sub/h2.h", "");
    TestGenerator *inSource = bind<>("TARGET = t\n");
    EXPECT_TRUE(find(inSource, "h2.h", "sub/a.cpp").isNull());
}

// The includer's directory is worked out anew for each directory and each
// working directory, however the includes of several files interleave.
TEST_F(HookTest, EachIncluderLooksInItsOwnDirectory)
{
    sandbox.write("build/one/h1.h", "");
    sandbox.write("build/two/h2.h", "");
    sandbox.write("build/one/h3.h", "");
    sandbox.write("build2/one/h5.h", "");
    sandbox.write("build2/one/h6.h", "");
    enter("src", "build");
    TestGenerator *generator = bind<>("TARGET = t\n");
    EXPECT_EQ(toStd(find(generator, "h1.h", "one/a.cpp").givenName()), "../build/one/h1.h");
    EXPECT_EQ(toStd(find(generator, "h2.h", "two/b.cpp").givenName()), "../build/two/h2.h");
    EXPECT_EQ(toStd(find(generator, "h3.h", "one/c.cpp").givenName()), "../build/one/h3.h");
    // The same names from another working directory.
    enter("other", "build2");
    TestGenerator *other = bind<>("TARGET = t\n");
    EXPECT_EQ(toStd(find(other, "h5.h", "one/a.cpp").givenName()), "../build2/one/h5.h");
    // "one/.." names the working directory itself, whose name is not in the build tree.
    EXPECT_TRUE(find(other, "h6.h", "one/..").isNull());
}

// The path fixer's context is kept while a scan runs and given up after it: a
// change made after the scan shows in the next answer, and the scan itself
// named the files as a fresh context would.
TEST_F(HookTest, FixingAfterAScanSeesLaterChanges)
{
    sandbox.write("src/main.cpp", "#include \"a.h\"\n");
    sandbox.write("src/a.h", "");
    sandbox.makeDirs("build");
    enter("src", "build");
    // The sources are scanned as the generator is bound, and one more after.
    TestGenerator *generator = bind<>("TARGET = t\nSOURCES = main.cpp\n");
    EXPECT_EQ(joined(generator->sourceDependencies(fromStd("main.cpp"))), "../src/a.h");
    sandbox.write("src/more.cpp", "#include \"a.h\"\n");
    generator->addSourceFile(fromStd("../src/more.cpp"), VornSourceFileInfo::SeekIncludes, TypeC);
    EXPECT_EQ(joined(generator->sourceDependencies(fromStd("more.cpp"))), "../src/a.h");

    VornProject *values = generator->boundProject();
    values->valuesRef(ProKey("CONFIG")).append(ProString("no_fixpath"));
    EXPECT_EQ(toStd(generator->fixifyPath(fromStd("sub/../main.cpp"))), "main.cpp");
    values->valuesRef(ProKey("CONFIG")).removeAll(ProString("no_fixpath"));
    EXPECT_EQ(toStd(generator->fixifyPath(fromStd("main.cpp"))), "../src/main.cpp");
}

TEST_F(HookTest, DependencyListsAreComputedOnce)
{
    sandbox.write("a.cpp", "#include \"a.h\"\n");
    sandbox.write("a.h", "\n");
    sandbox.write("b.cpp", "#include \"a.h\"\n");
    TestGenerator *generator = bind<>("TARGET = t\nSOURCES = a.cpp\n");
    ZStringList &first = generator->sourceDependencies(fromStd("a.cpp"));
    EXPECT_EQ(joined(first), "a.h");
    first.append(fromStd("added.h"));
    // The same source by another name shares the entry of its fixed name.
    EXPECT_EQ(joined(generator->sourceDependencies(fromStd("./a.cpp"))), "a.h added.h");
    // A source the scanner learns about later keeps the list it was first given.
    EXPECT_EQ(joined(generator->sourceDependencies(fromStd("b.cpp"))), "");
    generator->addSourceFile(fromStd("b.cpp"), VornSourceFileInfo::SeekIncludes, TypeC);
    EXPECT_EQ(joined(generator->sourceDependencies(fromStd("b.cpp"))), "");
}

} // namespace
