// The VPATH search: existing names kept as written, missing relative names found
// in the search path, wildcards expanded (checked against Python's fnmatch), the
// three ways of treating a name that matches nothing, and the once-per-variable
// resolution of compiler inputs.
#include "generatortesttools.h"

#include <stdio.h>
#include <stdlib.h>

#include <sstream>

namespace {

// Checks which names the VPATH search returns for files laid out in a sandbox. A test writes the
// files, enters the source directory and, for a shadow build, the output directory, binds a
// project with its VPATH and then searches. Results are joined with "|", so order and empty
// entries are part of each comparison. The last test goes through resolveThroughVpath() instead,
// which writes the result back into the project's variable and remembers that it did.
class VpathTest : public GeneratorTest
{
protected:
    // Hands all names over in a single call, as one variable's values would be. The last argument
    // is the name of a variable with further directories to search, and may stay empty.
    std::string search(TestGenerator *generator, const std::vector<std::string> &names, int flags,
        const std::string &variable = std::string())
    {
        ProStringList files;
        for (const std::string &name : names)
            files.append(ProString(fromStd(name)));
        return joined(generator->searchVpath(files, flags, fromStd(variable)), "|");
    }
};

TEST_F(VpathTest, ExistingNamesStayAsWritten)
{
    sandbox.write("p/a.cpp", "");
    sandbox.write("p/sub/b.cpp", "");
    enter("p");
    setenv("VORN_T_VPATH", "sub", 1);
    TestGenerator *generator = bind<>("TARGET = t\n");
    // The reference is expanded only to test for the file: sub/b.cpp exists, yet the value comes
    // back with $(VORN_T_VPATH) in it. Likewise "sub/../a.cpp" is not shortened, and the empty
    // name passes through without a warning.
    EXPECT_EQ(search(generator, { "./a.cpp", "", "$(VORN_T_VPATH)/b.cpp", "sub/../a.cpp" },
                  MakefileGenerator::VpathWarnMissing),
        "./a.cpp||$(VORN_T_VPATH)/b.cpp|sub/../a.cpp");
    unsetenv("VORN_T_VPATH");
    // A reference that expands to nothing leaves the value unexamined.
    EXPECT_EQ(search(generator, { "$(VORN_T_UNSET_VPATH)" }, MakefileGenerator::VpathRemoveMissing),
        "$(VORN_T_UNSET_VPATH)");
}

TEST_F(VpathTest, MissingNamesAreFoundInTheSearchPath)
{
    sandbox.write("src/d2/x.cpp", "");
    sandbox.write("src/d3/x.cpp", "");
    sandbox.write("src/d3/y.cpp", "");
    sandbox.write("src/extra/z.cpp", "");
    // An empty first directory makes the search go on to the next. x.cpp lies in both d2 and d3,
    // and the earlier one in VPATH wins.
    sandbox.makeDirs("src/d1");
    enter("src");
    // The slash after d3 must not be doubled in "d3/y.cpp". z.cpp is only in extra, which is
    // searched because the call names VPATH_SOURCES.
    TestGenerator *generator = bind<>("TARGET = t\nVPATH = d1 d2 d3/\nVPATH_SOURCES = extra\n");
    const std::string found = capturedStderr([&] {
        EXPECT_EQ(search(generator, { "x.cpp", "y.cpp", "z.cpp" },
                      MakefileGenerator::VpathWarnMissing, "VPATH_SOURCES"),
            "d2/x.cpp|d3/y.cpp|extra/z.cpp");
    });
    EXPECT_EQ(found, "");

    // In a shadow build the found names are relative to the output directory.
    sandbox.makeDirs("build");
    enter("src", "build");
    TestGenerator *shadow = bind<>("TARGET = t\nVPATH = d1 d2 d3/\n");
    EXPECT_EQ(search(shadow, { "x.cpp", "y.cpp" }, MakefileGenerator::VpathWarnMissing),
        "../src/d2/x.cpp|../src/d3/y.cpp");

    // Back to building in the source directory, so the first generator gives d2/x.cpp again,
    // without "../src/".
    enter("src");
    Option::debugLevel = 1;
    const std::string trace = capturedStderr(
        [&] { search(generator, { "x.cpp" }, MakefileGenerator::VpathWarnMissing); });
    EXPECT_NE(
        trace.find("DEBUG 1: Found file through vpath x.cpp -> d2/x.cpp\n"), std::string::npos)
        << trace;
}

TEST_F(VpathTest, WildcardsAgreeWithFnmatch)
{
    // Mixed case shows that matching ignores it, so "*.cpp" takes Util.CPP as well; the name with
    // a leading dot must not appear, even for "*".
    const char *names[] = { "main.cpp", "Util.CPP", "alpha.cpp", "b.h", "abc.txt", "axc.h",
        "sub.cpp", ".hidden.cpp", "Zeta.cpp", "a.b.c" };
    for (const char *name : names)
        sandbox.write(std::string("src/") + name, "");
    // A directory whose name fits the pattern is returned like a file.
    sandbox.makeDirs("src/dir.cpp");
    enter("src");
    TestGenerator *generator = bind<>("TARGET = t\n");

    const char *patterns[] = { "*.cpp", "*.CPP", "a?c.*", "[ab]*.h", "*", "*.c", "z*", "a.b.c" };
    // The script compares names and patterns in lower case, leaves out names with a leading dot
    // and sorts without regard to case. The search has to agree in order as well as in content.
    std::ostringstream script;
    script << "import fnmatch\n"
              "names = [";
    for (const char *name : names)
        script << "'" << name << "',";
    // The directory, and the project file the harness wrote.
    script << "'dir.cpp','p1.pro']\n"
              "for p in [";
    for (const char *pattern : patterns)
        script << "'" << pattern << "',";
    script << "]:\n"
              " m = [n for n in names if not n.startswith('.')"
              " and fnmatch.fnmatchcase(n.lower(), p.lower())]\n"
              " print('|'.join(sorted(m, key=lambda n: n.lower())))\n";
    // Kept out of src, or "*" would match the script too.
    const std::string scriptFile = sandbox.root + "/fn.py";
    writeFile(scriptFile, script.str());
    FILE *pipe = popen(("python3 " + scriptFile).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[512];
    // Python prints one line per pattern in this same order, so lines and patterns are read in
    // step.
    for (const char *pattern : patterns) {
        ASSERT_TRUE(fgets(line, sizeof line, pipe)) << pattern;
        std::string expected = line;
        // If the line held only the newline, npos + 1 would wrap to 0 and the whole string would
        // go, as it should.
        expected.erase(expected.find_last_not_of('\n') + 1);
        EXPECT_EQ(search(generator, { pattern }, MakefileGenerator::VpathWarnMissing), expected)
            << pattern;
    }
    EXPECT_EQ(pclose(pipe), 0);

    // A pattern with a directory part, and matches that follow in the list.
    sandbox.write("src/sub/one.txt", "");
    sandbox.write("src/sub/two.txt", "");
    // The matches take the place of their pattern, between its neighbours. "first" doesn't exist,
    // and without flags it is kept silently.
    EXPECT_EQ(
        search(generator, { "first", "sub/*.txt", "b.h" }, 0), "first|sub/one.txt|sub/two.txt|b.h");
}

TEST_F(VpathTest, NamesThatMatchNothing)
{
    sandbox.makeDirs("p");
    enter("p");
    TestGenerator *generator = bind<>("TARGET = t\n");
    std::string result;
    // Warning alone removes nothing: each name stays in its place and gets one message, the
    // unmatched pattern included.
    std::string err = capturedStderr([&] {
        result = search(
            generator, { "x.cpp", "gone/*.c", "y.cpp" }, MakefileGenerator::VpathWarnMissing);
    });
    EXPECT_EQ(result, "x.cpp|gone/*.c|y.cpp");
    EXPECT_EQ(err,
        "WARNING: Failure to find: x.cpp\nWARNING: Failure to find: gone/*.c\n"
        "WARNING: Failure to find: y.cpp\n");

    // With both flags removal wins, and the dropped names are not reported.
    err = capturedStderr([&] {
        result = search(generator, { "x.cpp", "y.cpp" },
            MakefileGenerator::VpathWarnMissing | MakefileGenerator::VpathRemoveMissing);
    });
    EXPECT_EQ(result, "");
    EXPECT_EQ(err, "");

    err = capturedStderr([&] { result = search(generator, { "x.cpp" }, 0); });
    EXPECT_EQ(result, "x.cpp");
    EXPECT_EQ(err, "");

    // The two messages tell the cases apart: for gone/x.c the directory itself is missing, while
    // y.c was looked for in a search path that is empty here, hence "()".
    Option::debugLevel = 1;
    err = capturedStderr([&] { search(generator, { "gone/x.c", "y.c" }, 0); });
    EXPECT_NE(err.find("Cannot match gone/x.c, as gone/ does not exist.\n"), std::string::npos)
        << err;
    EXPECT_NE(err.find("Failure to find y.c in vpath ()\n"), std::string::npos) << err;
}

TEST_F(VpathTest, AbsoluteNamesSkipTheSearchPath)
{
    sandbox.write("p/d/x.cpp", "");
    sandbox.write("abs/x1.cpp", "");
    enter("p");
    TestGenerator *generator = bind<>("TARGET = t\nVPATH = d\n");
    // Not looked up in d/, but matched as a pattern in its own directory.
    const std::string absolute = sandbox.dir + "/abs/x.cpp";
    // p/d/x.cpp exists and d is in VPATH, so an absolute name looked up by its last part would
    // wrongly find it.
    EXPECT_EQ(search(generator, { absolute }, 0), absolute);
    // Unlike the unmatched name, a match is rewritten relative to the output directory p, hence
    // "../abs/x1.cpp".
    EXPECT_EQ(search(generator, { sandbox.dir + "/abs/x?.cpp" }, 0), "../abs/x1.cpp");
}

TEST_F(VpathTest, InstallFilesAreNotFixed)
{
    sandbox.write("src/sub/a.txt", "");
    sandbox.write("src/sub/b.txt", "");
    sandbox.makeDirs("build");
    enter("src", "build");
    TestGenerator *generator = bind<>("TARGET = t\n");
    // Without the flag the matches would be given relative to build, as "../src/sub/a.txt"; with
    // it they stay relative to the source directory.
    EXPECT_EQ(search(generator, { "sub/*.txt", "missing.txt" }, MakefileGenerator::VpathNoFixify),
        "sub/a.txt|sub/b.txt|missing.txt");
}

TEST_F(VpathTest, CompilerInputsAreResolvedOncePerVariable)
{
    sandbox.write("p/d/x.cpp", "");
    enter("p");
    TestGenerator *generator = bind<>("TARGET = t\nVPATH = d\nIN = x.cpp\n");
    const SourceVariable input { fromStd("IN"), 0, TypeC };
    generator->resolveThroughVpath(input);
    EXPECT_EQ(var(generator, "IN"), "d/x.cpp");
    EXPECT_TRUE(generator->initialisedInputs.contains(fromStd("IN")));
    // The old value is put back by hand. The second call leaves it alone, because IN is already
    // recorded as resolved, so values added later are not searched for.
    generator->boundProject()->valuesRef(ProKey("IN")) = ProStringList(ProString("x.cpp"));
    generator->resolveThroughVpath(input);
    EXPECT_EQ(var(generator, "IN"), "x.cpp");

    // Dropping what is missing; the variable is made when it does not exist.
    const SourceVariable dropping { fromStd("DROP"), SourceVariable::DropMissingFiles, TypeC };
    generator->boundProject()->valuesRef(ProKey("DROP"))
        = ProStringList { ProString("x.cpp"), ProString("nothing.cpp") };
    const std::string err = capturedStderr([&] { generator->resolveThroughVpath(dropping); });
    EXPECT_EQ(var(generator, "DROP"), "d/x.cpp");
    EXPECT_EQ(err, "");
    generator->resolveThroughVpath(SourceVariable { fromStd("NEW"), 0, TypeC });
    EXPECT_TRUE(generator->boundProject()->variables().contains(ProKey("NEW")));

    // Without file system access the values stay, but count as resolved.
    TestGenerator *quiet = bind<>("TARGET = t\nVPATH = d\nIN = x.cpp\n", true);
    // d/x.cpp is there to be found, so the unchanged value shows that the search was skipped.
    // Being recorded, IN is not searched for by a later call either.
    quiet->resolveThroughVpath(input);
    EXPECT_EQ(var(quiet, "IN"), "x.cpp");
    EXPECT_TRUE(quiet->initialisedInputs.contains(fromStd("IN")));
}

} // namespace
