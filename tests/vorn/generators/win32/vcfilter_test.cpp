// File groups: the file list and its lookups, the group lookup by name, the custom
// build steps of extra compilers (depend commands, combined compilers, placeholder
// files) and the precompiled-header stage, alone and as a written
// FileConfiguration.
#include "generators/win32/vcfilter.h"
#include "generators/win32/vcproject.h"
#include "generators/win32/vcprojectwriter.h"
#include "generators/win32/vcprojgenerator.h"

#include "../generatortesttools.h"
#include "runcaches.h"
#include "vcprojwritertesttools.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string joinedList(const ZStringList &list)
{
    return joined(list, "|");
}

// The answer comes from the flag findFile sets through its pointer. The returned record is
// dropped, so this does not tell which of several equal records was found.
bool lists(const VCFilter &group, const ZString &path)
{
    bool found = false;
    group.findFile(path, &found);
    return found;
}

TEST(VCFilter, FilesInOrderAndTheFirstOfAPath)
{
    VCFilter group;
    group.addFile(ZStringLiteral("a.cpp"));
    group.addFiles(ZStringList { "b.cpp", "a.cpp" });
    group.addFiles(ProStringList { ProString("c.cpp") });
    ASSERT_EQ(group.Files.size(), 4);
    // Index 2 holds the second a.cpp. Marking it makes the two records differ, so the returned
    // excludeFromBuild tells which one the lookup chose.
    group.Files[2].excludeFromBuild = true;

    bool found = false;
    VCFilterFile file = group.findFile(ZStringLiteral("a.cpp"), &found);
    EXPECT_TRUE(found);
    EXPECT_FALSE(file.excludeFromBuild) << "the first record of a path";
    // Only the case of one letter differs. A miss clears the flag, which still holds true from the
    // call before, and returns a record with an empty path.
    file = group.findFile(ZStringLiteral("A.cpp"), &found);
    EXPECT_FALSE(found) << "paths compare exactly";
    EXPECT_TRUE(file.file.isEmpty());
    file = group.findFile(ZStringLiteral("c.cpp"), &found);
    EXPECT_TRUE(found);
}

// The list is public: whatever changes it directly (a record changed, the list
// cleared, refilled or shortened) must show in the next lookup, and addFile after
// such a change must still find every record.
TEST(VCFilter, LookupsFollowDirectChangesToTheList)
{
    bool found = false;
    VCFilter group;
    group.addFiles(ZStringList { "a.cpp", "b.cpp" });
    // The clear goes past addFile, so a lookup that remembered positions from the two additions
    // would still report a.cpp here.
    group.Files.clear();
    EXPECT_FALSE(lists(group, ZStringLiteral("a.cpp"))) << "cleared";

    group.Files.append(VCFilterFile(ZStringLiteral("c.cpp"), true));
    group.addFile(ZStringLiteral("a.cpp"));
    EXPECT_TRUE(group.findFile(ZStringLiteral("c.cpp"), &found).excludeFromBuild);
    EXPECT_TRUE(found) << "appended directly";
    EXPECT_TRUE(lists(group, ZStringLiteral("a.cpp")));
    EXPECT_FALSE(lists(group, ZStringLiteral("b.cpp")));

    // A removal moves the later records: the first "a.cpp" left is the excluded one.
    group.addFile(ZStringLiteral("a.cpp"));
    // The list is now c.cpp, a.cpp, a.cpp. Index 2 is marked, then two removals from the front
    // leave that record at index 0, where a remembered position would be wrong.
    group.Files[2].excludeFromBuild = true;
    group.Files.removeFirst();
    group.Files.removeFirst();
    EXPECT_TRUE(group.findFile(ZStringLiteral("a.cpp"), &found).excludeFromBuild);
    EXPECT_FALSE(lists(group, ZStringLiteral("c.cpp")));

    // A copy answers from its own list once either side changes.
    VCFilter copy = group;
    // The copy's a.cpp becomes not excluded while the original's stays excluded, so an answer
    // taken from the other side's list shows up in one of the four checks below.
    copy.Files[0].excludeFromBuild = false;
    copy.addFile(ZStringLiteral("d.cpp"));
    EXPECT_FALSE(copy.findFile(ZStringLiteral("a.cpp"), &found).excludeFromBuild);
    EXPECT_TRUE(lists(copy, ZStringLiteral("d.cpp")));
    EXPECT_TRUE(group.findFile(ZStringLiteral("a.cpp"), &found).excludeFromBuild);
    EXPECT_FALSE(lists(group, ZStringLiteral("d.cpp")));

    group.Files = ZList<VCFilterFile>();
    EXPECT_FALSE(lists(group, ZStringLiteral("a.cpp"))) << "emptied";
}

// A group of tens of thousands of files, each looked up as the writers do: every
// path is found at its first record, duplicates included.
TEST(VCFilter, HugeGroupFindsTheFirstRecordOfEveryPath)
{
    // Paths repeat after count / 2 files, so index 5 and index 20005 both hold src/file5.cpp. Each
    // path therefore has exactly two records, 20000 positions apart.
    const int count = 40000;
    VCFilter group;
    for (int i = 0; i < count; ++i)
        group.addFile(
            ZStringLiteral("src/file") + ZString::number(i % (count / 2)) + ZStringLiteral(".cpp"));
    ASSERT_EQ(group.Files.size(), count);
    // The later record of each pair is marked, so a lookup that returns excludeFromBuild set has
    // picked the duplicate.
    for (int i = 0; i < count / 2; ++i)
        group.Files[i + count / 2].excludeFromBuild = true;

    // Mismatches are counted and checked once, so a broken lookup gives one failure instead of up
    // to 40000 messages.
    int wrong = 0;
    for (const VCFilterFile &file : std::as_const(group.Files)) {
        bool found = false;
        const VCFilterFile first = group.findFile(file.file, &found);
        if (!found || first.file != file.file || first.excludeFromBuild)
            ++wrong;
    }
    EXPECT_EQ(wrong, 0);
}

// filterByName returns a reference into the project, so the test compares addresses: an equal copy
// or a second group of the same name would not pass.
TEST(VCFilter, GroupsByName)
{
    VCSingleConfigProject project;
    VCFilter extra;
    extra.Name = ZStringLiteral("moc");
    extra.addFile(ZStringLiteral("first"));
    project.ExtraCompilersFiles.append(extra);
    // The variable is reused with other files but keeps the name "moc", so two groups share it and
    // the lookup must return the one appended first.
    extra.Files.clear();
    extra.addFile(ZStringLiteral("second"));
    project.ExtraCompilersFiles.append(extra);
    extra.Name = ZStringLiteral("Lex / Yacc Files");
    project.ExtraCompilersFiles.append(extra);

    // The pointers into ExtraCompilersFiles are taken after the last append, because a growing
    // list may move its elements.
    const struct
    {
        const char *name;
        const VCFilter *group;
    } cases[] = {
        { "Root Files", &project.RootFiles },
        { "Source Files", &project.SourceFiles },
        { "Header Files", &project.HeaderFiles },
        { "Generated Files", &project.GeneratedFiles },
        { "LexYacc Files", &project.LexYaccFiles },
        { "Translation Files", &project.TranslationFiles },
        { "Form Files", &project.FormFiles },
        { "Resource Files", &project.ResourceFiles },
        { "Deployment Files", &project.DeploymentFiles },
        { "Distribution Files", &project.DistributionFiles },
        { "moc", &project.ExtraCompilersFiles.at(0) },
        // The fixed group's lookup name is "LexYacc Files", not its display name.
        { "Lex / Yacc Files", &project.ExtraCompilersFiles.at(2) },
    };
    for (const auto &c : cases)
        EXPECT_EQ(&project.filterByName(ZString::fromLatin1(c.name)), c.group) << c.name;

    // The name differs from "Source Files" in case alone. Unknown names share one group without a
    // configuration and without files, so a caller gets a reference it can read.
    const VCFilter &none = project.filterByName(ZStringLiteral("source files"));
    EXPECT_EQ(&none, &project.filterByName(ZStringLiteral("Nothing")));
    EXPECT_EQ(none.Config, nullptr);
    EXPECT_TRUE(none.Files.isEmpty());
}

// --- Custom build steps ---

class VCFilterCustomBuild : public GeneratorTest
{
protected:
    // The backslash separator is why src/a.in comes out as src\a.in in the expected steps, while
    // the program tools/gen1 keeps the slash it was written with.
    void SetUp() override
    {
        Option::cppExtensions = ZStringList { ".cpp", ".cc" };
        Option::cExtensions = ZStringList { ".c" };
        Option::dirSeparator = ZStringLiteral("\\");
    }

    // A generator over the project text whose named files are inputs of the
    // given extra compilers, and a group of one configuration holding the files.
    VcprojGenerator *generatorFor(const std::string &text)
    {
        VcprojGenerator *generator = bind<VcprojGenerator>("TARGET = t\n" + text);
        // The maps are emptied so that a test decides by itself which compilers handle which file.
        // It inserts a key spelled just like the path it later passes to stepFor.
        generator->extraCompilerInputs.clear();
        generator->placeholderInputs.clear();
        group.Project = generator;
        group.Config = &config;
        config.Name = ZStringLiteral("Debug|Win32");
        config.CompilerVersion = MsvcVersion9_0;
        return generator;
    }

    // Steps are built by appending, so the tool and its flag are reset first; otherwise lines from
    // an earlier call could be mixed in. The result is false when no step was made.
    bool stepFor(const char *path)
    {
        group.CustomBuildTool = VCCustomBuildTool();
        group.useCustomBuildTool = false;
        return group.addCustomBuildForFile(VCFilterFile(ZString::fromLatin1(path)));
    }

    VCConfiguration config;
    VCFilter group;
};

TEST_F(VCFilterCustomBuild, TwoCompilersAndADependCommand)
{
    // The depend command prints blank lines, stray blanks and the compiler's own
    // output, which must not become a dependency of its own step.
    sandbox.write("deps.sh",
        "#!/bin/sh\n"
        "printf '  x.h\\n\\n   \\nsub/y.h   z.h\\ngen_a.h\\n'\n"
        "echo \"$1\" >deps.arg\n");
    // The script is started by its path, so it needs the execute permission.
    chmod(path("deps.sh").c_str(), 0755);
    // one has no name, so its part of the description is its program; two names itself. The
    // expanded line break in two.commands splits it into two command lines, the second starting at
    // post.
    VcprojGenerator *generator
        = generatorFor("IN = src/a.in\n"
                       "VORN_EXTRA_COMPILERS = one two\n"
                       "one.input = IN\n"
                       "one.output = gen_${VORN_FILE_IN_BASE}.h\n"
                       "one.commands = tools/gen1 -o ${VORN_FILE_OUT} "
                       "${VORN_FILE_IN}\n"
                       "one.depends = common.h\n"
                       "one.depend_command = ./deps.sh ${VORN_FILE_IN}\n"
                       "two.input = IN\n"
                       "two.output = gen_${VORN_FILE_IN_BASE}.cpp\n"
                       "two.commands = gen2 ${VORN_FILE_IN}$$escape_expand(\\n\\t)"
                       "post ${VORN_FILE_OUT}\n"
                       "two.name = Second ${VORN_FILE_IN_BASE}\n");
    generator->extraCompilerInputs.insert(ZStringLiteral("src/a.in"), ZStringList { "one", "two" });

    ASSERT_TRUE(stepFor("src/a.in"));
    const VCCustomBuildTool &step = group.CustomBuildTool;
    EXPECT_TRUE(group.useCustomBuildTool);
    EXPECT_EQ(toStd(step.Description), "tools/gen1, Second a");
    EXPECT_EQ(joinedList(step.CommandLine),
        "tools/gen1 -o gen_a.h src\\a.in|gen2 src\\a.in|post gen_a.cpp");
    EXPECT_EQ(joinedList(step.Outputs), "gen_a.h|gen_a.cpp");
    // The input comes first, and once though both compilers take it, then depends, then the
    // printed lines. A line is one entry: runs of blanks inside it shrink to a single one, so
    // "sub/y.h   z.h" stays together, and gen_a.h is left out.
    EXPECT_EQ(joinedList(step.AdditionalDependencies), "src\\a.in|common.h|x.h|sub\\y.h z.h");
    EXPECT_EQ(toStd(step.ToolPath), "tools") << "from the first command only";
    EXPECT_EQ(toStd(step.ToolName), "VCCustomBuildTool");
    // The command ran in the output directory with its input quoted for the shell.
    EXPECT_EQ(sandbox.read("deps.arg"), "src/a.in\n");

    // The written step joins its lines with the separator.
    VCProjectWriter writer;
    // List entries are joined with semicolons, while command lines get an errorlevel check between
    // them, so that a failing command ends the step before the next one runs.
    const std::string element
        = vcprojtest::writtenBy([&](XmlOutput &xml) { writer.write(xml, step); });
    EXPECT_TRUE(vcprojtest::wellFormed(element));
    EXPECT_EQ(element,
        "\n<Tool\n\tName=\"VCCustomBuildTool\""
        "\n\tAdditionalDependencies=\"src\\a.in;common.h;x.h;sub\\y.h z.h\""
        "\n\tCommandLine=\"tools/gen1 -o gen_a.h src\\a.in"
        "&#x000D;&#x000A;if errorlevel 1 goto VCReportError&#x000D;&#x000A;gen2 src\\a.in"
        "&#x000D;&#x000A;if errorlevel 1 goto VCReportError&#x000D;&#x000A;post gen_a.cpp\""
        "\n\tDescription=\"tools/gen1, Second a\""
        "\n\tOutputs=\"gen_a.h;gen_a.cpp\""
        "\n\tPath=\"tools\" />");
}

TEST_F(VCFilterCustomBuild, DependCommandThatIsNotThereIsNotRun)
{
    VcprojGenerator *generator = generatorFor("IN = a.in\nVORN_EXTRA_COMPILERS = c\n"
                                              "c.input = IN\nc.output = a.out\n"
                                              "c.commands = gen ${VORN_FILE_IN}\n"
                                              "c.depend_command = ./missing.sh && touch ran\n");
    generator->extraCompilerInputs.insert(ZStringLiteral("a.in"), ZStringList { "c" });
    // A shell given this line would complain on standard error about the missing script, so the
    // empty capture shows that the command was not tried. The step itself is still made.
    std::string messages = capturedStderr([&] { EXPECT_TRUE(stepFor("a.in")); });
    EXPECT_EQ(messages, "");
    EXPECT_EQ(joinedList(group.CustomBuildTool.AdditionalDependencies), "a.in");
    EXPECT_FALSE(sandbox.exists("ran"));
    // Without a program the ToolPath is the directory of nothing: ".".
    EXPECT_EQ(toStd(group.CustomBuildTool.ToolPath), ".");
}

// With combine there is one step for the whole input list, so its key is the output packed.dat and
// not one of the inputs.
TEST_F(VCFilterCustomBuild, CombinedCompilerTakesEveryInput)
{
    VcprojGenerator *generator = generatorFor("A = one.txt two.txt\nB = sub/three.txt\n"
                                              "VORN_EXTRA_COMPILERS = pack\n"
                                              "pack.input = A B\npack.output = packed.dat\n"
                                              "pack.CONFIG = combine\npack.depends = packer.py\n"
                                              "pack.commands = packer ${VORN_FILE_IN} > "
                                              "${VORN_FILE_OUT}\n");
    generator->extraCompilerInputs.insert(ZStringLiteral("packed.dat"), ZStringList { "pack" });
    ASSERT_TRUE(stepFor("packed.dat"));
    const VCCustomBuildTool &step = group.CustomBuildTool;
    EXPECT_EQ(joinedList(step.AdditionalDependencies), "one.txt|two.txt|sub\\three.txt|packer.py");
    EXPECT_EQ(joinedList(step.CommandLine), "packer one.txt two.txt sub\\three.txt > packed.dat");
    EXPECT_EQ(joinedList(step.Outputs), "packed.dat");
    EXPECT_EQ(toStd(step.Description), "packer");
}

// The swap belongs to the file and not to one compiler: each compiler named for the placeholder
// gets the real input, and the placeholder's stem as its output.
TEST_F(VCFilterCustomBuild, PlaceholderSwapsInputAndOutputForEveryCompiler)
{
    // x.rc is compiled by Visual Studio itself; the extra compilers that make
    // gen\x.h from it are hung on the placeholder gen\x.h.cbt.
    VcprojGenerator *generator
        = generatorFor("RCS = x.rc\nVORN_EXTRA_COMPILERS = rch check\n"
                       "rch.input = RCS\nrch.output = gen/${VORN_FILE_IN_BASE}.h\n"
                       "rch.commands = rch ${VORN_FILE_IN} ${VORN_FILE_OUT}\n"
                       "check.input = RCS\ncheck.output = ignored.h\n"
                       "check.commands = check ${VORN_FILE_IN} ${VORN_FILE_OUT}\n");
    const ZString placeholder = ZStringLiteral("gen\\x.h.cbt");
    generator->extraCompilerInputs.insert(placeholder, ZStringList { "rch", "check" });
    generator->placeholderInputs.insert(placeholder, ZStringLiteral("x.rc"));
    // The key loses its .cbt ending to give the output gen\x.h, and the input comes from
    // placeholderInputs. The check compiler therefore writes to gen\x.h too, although its own
    // output is ignored.h.
    ASSERT_TRUE(stepFor("gen\\x.h.cbt"));
    // A reference to the group's member, which stepFor assigns anew, so the same name shows the
    // second step further down.
    const VCCustomBuildTool &step = group.CustomBuildTool;
    EXPECT_EQ(joinedList(step.CommandLine), "rch x.rc gen\\x.h|check x.rc gen\\x.h");
    // Outputs are not made unique: two compilers with the same output list it twice, while their
    // shared input is a single dependency.
    EXPECT_EQ(joinedList(step.Outputs), "gen\\x.h|gen\\x.h");
    EXPECT_EQ(joinedList(step.AdditionalDependencies), "x.rc");

    // A placeholder whose input has no built-in compiler is no swap: the
    // placeholder's stem is the input, and the compiler must accept it.
    generator->placeholderInputs.insert(placeholder, ZStringLiteral("x.txt"));
    ASSERT_TRUE(stepFor("gen\\x.h.cbt"));
    // Now rch works out its output from the stem's base name x, which gives gen\x.h again, and
    // check falls back to its own ignored.h.
    EXPECT_EQ(joinedList(step.CommandLine), "rch gen\\x.h gen\\x.h|check gen\\x.h ignored.h");
}

TEST_F(VCFilterCustomBuild, FilesWithoutAStep)
{
    // onlyB compares its second argument, the file, with b.in: a.in reaches return(false) and b.in
    // returns true before that, so picky takes one of the two files.
    VcprojGenerator *generator
        = generatorFor("IN = a.in b.in\nVORN_EXTRA_COMPILERS = picky empty\n"
                       "picky.input = IN\npicky.output = ${VORN_FILE_IN_BASE}.x\n"
                       "picky.commands = gen ${VORN_FILE_IN}\n"
                       "picky.CONFIG = function_verify\n"
                       "picky.verify_function = onlyB\n"
                       "empty.input = IN\nempty.output = e.x\n"
                       "defineTest(onlyB) {\n"
                       "    equals(2, b.in): return(true)\n"
                       "    return(false)\n}\n");
    // The text marks the tool before the call. With no compiler registered for a.in the method
    // returns false and leaves the tool as it was.
    group.CustomBuildTool.Description = ZStringLiteral("kept");
    EXPECT_FALSE(group.addCustomBuildForFile(VCFilterFile(ZStringLiteral("a.in"))))
        << "no compiler takes it";
    EXPECT_EQ(toStd(group.CustomBuildTool.Description), "kept");

    generator->extraCompilerInputs.insert(ZStringLiteral("a.in"), ZStringList { "picky", "empty" });
    // picky refuses a.in; empty has no commands, so nothing is left to run.
    EXPECT_FALSE(stepFor("a.in"));
    EXPECT_FALSE(group.useCustomBuildTool);
    EXPECT_TRUE(group.CustomBuildTool.CommandLine.isEmpty());

    generator->extraCompilerInputs.insert(ZStringLiteral("b.in"), ZStringList { "picky", "empty" });
    // One compiler with a command is enough for a step. empty adds no command line, yet its output
    // e.x is still listed beside picky's b.x.
    EXPECT_TRUE(stepFor("b.in"));
    EXPECT_EQ(joinedList(group.CustomBuildTool.CommandLine), "gen b.in");
    EXPECT_EQ(joinedList(group.CustomBuildTool.Outputs), "b.x|e.x");
}

// The test does not call addCustomBuildForFile: writing the group works out the step of each file,
// and the one made for a.in must not show up at b.in, which has no compiler.
TEST_F(VCFilterCustomBuild, WrittenAsTheFilesConfiguration)
{
    VcprojGenerator *generator
        = generatorFor("IN = a.in\nVORN_EXTRA_COMPILERS = c\n"
                       "c.input = IN\nc.output = a.h\nc.commands = gen a.in\n");
    generator->extraCompilerInputs.insert(ZStringLiteral("a.in"), ZStringList { "c" });
    group.Name = ZStringLiteral("c");
    group.addFile(ZStringLiteral("a.in"));
    group.addFile(ZStringLiteral("b.in"));
    VCProjectWriter writer;
    EXPECT_EQ(vcprojtest::writtenBy([&](XmlOutput &xml) { writer.write(xml, group); }),
        "\n<Filter\n"
        "\tName=\"c\">\n"
        "\t<File\n"
        "\t\tRelativePath=\"a.in\">\n"
        "\t\t<FileConfiguration\n"
        "\t\t\tName=\"Debug|Win32\">\n"
        "\t\t\t<Tool\n"
        "\t\t\t\tName=\"VCCustomBuildTool\"\n"
        "\t\t\t\tAdditionalDependencies=\"a.in\"\n"
        "\t\t\t\tCommandLine=\"gen a.in\"\n"
        "\t\t\t\tDescription=\"gen\"\n"
        "\t\t\t\tOutputs=\"a.h\"\n"
        "\t\t\t\tPath=\".\" />\n"
        "\t\t</FileConfiguration>\n"
        "\t</File>\n"
        "\t<File\n"
        "\t\tRelativePath=\"b.in\">\n"
        "\t</File>\n"
        "</Filter>");
}

// --- Precompiled-header stage ---

class VCFilterPrecompiledHeader : public testing::Test
{
protected:
    // The options are static and would leak into other tests, so their old values are saved first;
    // TearDown puts them back and clears the caches again.
    void SetUp() override
    {
        savedC = Option::cExtensions;
        savedSeparator = Option::dirSeparator;
        Option::cExtensions = ZStringList { ".c" };
        Option::dirSeparator = ZStringLiteral("\\");
        clearCaches();
        group.Project = &generator;
        group.Config = &config;
        config.CompilerVersion = MsvcVersion9_0;
        generator.pchEnabled = true;
        // pchHeader is the path compared with the files of the group; pchHeaderName is the short
        // form that ends up in the through setting and in the generated #include line.
        generator.pchHeader = ZStringLiteral("inc/stable.h");
        generator.pchHeaderName = ZStringLiteral("stable.h");
    }
    void TearDown() override
    {
        Option::cExtensions = savedC;
        Option::dirSeparator = savedSeparator;
        clearCaches();
    }

    // What the stage sets for the path, in one line.
    std::string stageFor(const char *path)
    {
        // Both flags and both tools are reset, so the line returned describes this one call and
        // nothing left over from the case before.
        group.useCompilerTool = false;
        group.useCustomBuildTool = false;
        group.CompilerTool = VCCLCompilerTool();
        // A marker the stage would not produce: "given.h" in the result means the setting was left
        // alone, "stable.h" that it was replaced.
        group.CompilerTool.PrecompiledHeaderThrough = ZStringLiteral("given.h");
        group.CustomBuildTool = VCCustomBuildTool();
        group.addPrecompiledHeaderStage(ZString::fromLatin1(path));
        std::string out;
        if (group.useCompilerTool) {
            out += "compiler " + std::to_string(group.CompilerTool.UsePrecompiledHeader) + " "
                + toStd(group.CompilerTool.PrecompiledHeaderThrough) + " "
                + joinedList(group.CompilerTool.ForcedIncludeFiles);
        }
        if (group.useCustomBuildTool) {
            out += "step " + std::to_string(group.CustomBuildTool.CommandLine.size()) + " "
                + joinedList(group.CustomBuildTool.Outputs);
        }
        return out.empty() ? "nothing" : out;
    }

    VcprojGenerator generator;
    VCConfiguration config;
    VCFilter group;
    ZStringList savedC;
    ZString savedSeparator;
};

TEST_F(VCFilterPrecompiledHeader, StageByFileAndSource)
{
    struct Case
    {
        const char *source; // empty: no precompiled source
        bool generated;
        const char *path;
        const char *stage;
    };
    // With a generated source, the header carries the step that writes it and the source creates
    // the precompiled header. Without a source the header creates it itself, and with the
    // project's own source that file does. C files are switched off by their exact extension, so
    // x.c is but x.C is not. Header paths must match in full: inc/stable.h is the header, stable.h
    // is not.
    const Case cases[] = {
        { "inc/stable.h.cpp", true, "inc/stable.h", "step 16 inc/stable.h.cpp" },
        { "inc/stable.h.cpp", true, "inc/stable.h.cpp", "compiler 1 stable.h $(NOINHERIT)" },
        { "inc/stable.h.cpp", true, "x.c", "compiler 0 $(NOINHERIT) $(NOINHERIT)" },
        { "inc/stable.h.cpp", true, "y.cpp", "nothing" },
        { "inc/stable.h.cpp", true, "x.C", "nothing" },
        { "", false, "inc/stable.h", "compiler 1 given.h $(NOINHERIT)" },
        { "", false, "x.c", "compiler 0 $(NOINHERIT) $(NOINHERIT)" },
        { "", false, "stable.h", "nothing" },
        { "stable.cpp", false, "inc/stable.h", "nothing" },
        { "stable.cpp", false, "stable.cpp", "compiler 1 given.h $(NOINHERIT)" },
    };
    for (const Case &c : cases) {
        generator.pchSource = ZString::fromLatin1(c.source);
        generator.pchSourceGenerated = c.generated;
        EXPECT_EQ(stageFor(c.path), c.stage) << c.source << " " << c.path;
    }
}

TEST_F(VCFilterPrecompiledHeader, GeneratedSourceCommands)
{
    generator.pchSource = ZStringLiteral("inc/stable.h.cpp");
    generator.pchSourceGenerated = true;
    // An earlier step of an extra compiler is kept; the description is replaced.
    group.CustomBuildTool.CommandLine = ZStringList { "earlier" };
    // The stage is called directly below and not through stageFor, which would wipe these earlier
    // values.
    group.CustomBuildTool.Outputs = ZStringList { "earlier.out" };
    group.CustomBuildTool.Description = ZStringLiteral("earlier");
    group.addPrecompiledHeaderStage(ZStringLiteral("inc/stable.h"));
    const VCCustomBuildTool &step = group.CustomBuildTool;
    EXPECT_TRUE(group.useCustomBuildTool);
    EXPECT_FALSE(group.useCompilerTool);
    EXPECT_EQ(toStd(step.Description),
        "Generating precompiled header source file 'inc/stable.h.cpp' ...");
    EXPECT_EQ(joinedList(step.Outputs), "earlier.out|inc/stable.h.cpp");
    const std::string dashes(68, '-');
    // The first echo uses > and starts the file afresh; the others use >> and append, so their
    // order is the order of the lines in the written source. The #include comes last, after the
    // comment is closed.
    const ZStringList expected = {
        "earlier",
        fromStd("echo /*" + dashes + " >inc/stable.h.cpp"),
        "echo * Precompiled header source file used by Visual Studio.NET to "
        "generate>>inc/stable.h.cpp",
        "echo * the .pch file.>>inc/stable.h.cpp",
        "echo *>>inc/stable.h.cpp",
        "echo * Due to issues with the dependencies checker within the IDE, it>>inc/stable.h.cpp",
        "echo * sometimes fails to recompile the PCH file, if we force the IDE "
        "to>>inc/stable.h.cpp",
        "echo * create the PCH file directly from the header file.>>inc/stable.h.cpp",
        "echo *>>inc/stable.h.cpp",
        "echo * This file is auto-generated by vorn since no PRECOMPILED_SOURCE "
        "was>>inc/stable.h.cpp",
        "echo * specified, and is used as the common stdafx.cpp. The file is "
        "only>>inc/stable.h.cpp",
        "echo * generated when creating .vcproj project files, and is not used "
        "for>>inc/stable.h.cpp",
        "echo * command line compilations by nmake.>>inc/stable.h.cpp",
        "echo *>>inc/stable.h.cpp",
        "echo * WARNING: All changes made in this file will be lost.>>inc/stable.h.cpp",
        fromStd("echo " + dashes + "*/>>inc/stable.h.cpp"),
        "echo #include \"stable.h\">>inc/stable.h.cpp",
    };
    EXPECT_EQ(joinedList(step.CommandLine), joinedList(expected));

    // The project format named in the comment follows the configuration's version.
    for (int version : { 0x9f, 0xa0, 0xe0 }) {
        // 0x9f lies just below the limit and 0xa0 on it, so the test pins the first version that
        // gets the newer project name.
        config.CompilerVersion = version;
        // The stage appends its commands. Without a new tool, index 10 would go on showing the
        // line written in an earlier round.
        group.CustomBuildTool = VCCustomBuildTool();
        group.addPrecompiledHeaderStage(ZStringLiteral("inc/stable.h"));
        // Counted from 0, entry 10 of the 16 commands is the one that says when the file is
        // generated.
        const std::string line = toStd(group.CustomBuildTool.CommandLine.at(10));
        EXPECT_EQ(
            line.find(version < 0xa0 ? "creating .vcproj project" : "creating .vcxproj project")
                != std::string::npos,
            true)
            << version << ": " << line;
    }
}

TEST_F(VCFilterPrecompiledHeader, WrittenOnlyWhenTheGeneratorUsesIt)
{
    config.Name = ZStringLiteral("Release|Win32");
    generator.pchSource = ZStringLiteral("inc/stable.h.cpp");
    generator.pchSourceGenerated = true;
    group.addFile(ZStringLiteral("inc/stable.h.cpp"));
    VCProjectWriter writer;
    const std::string withStage
        = vcprojtest::writtenBy([&](XmlOutput &xml) { writer.write(xml, group); });
    // The writer runs the stage for the file. The group has no name, so no Filter surrounds it,
    // and RelativePath gets a backslash though the file was added with a slash.
    EXPECT_EQ(withStage,
        "\n<File\n"
        "\tRelativePath=\"inc\\stable.h.cpp\">\n"
        "\t<FileConfiguration\n"
        "\t\tName=\"Release|Win32\">\n"
        "\t\t<Tool\n"
        "\t\t\tName=\"VCCLCompilerTool\"\n"
        "\t\t\tForcedIncludeFiles=\"$(NOINHERIT)\"\n"
        "\t\t\tPrecompiledHeaderThrough=\"stable.h\"\n"
        "\t\t\tUsePrecompiledHeader=\"1\" />\n"
        "\t</FileConfiguration>\n"
        "</File>");

    // The header and source names stay set, so pchEnabled alone decides here that the file is
    // written without a configuration.
    generator.pchEnabled = false;
    EXPECT_EQ(vcprojtest::writtenBy([&](XmlOutput &xml) { writer.write(xml, group); }),
        "\n<File\n\tRelativePath=\"inc\\stable.h.cpp\">\n</File>");
}

} // namespace
