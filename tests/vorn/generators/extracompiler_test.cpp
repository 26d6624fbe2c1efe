// The record of one extra compiler: what it reads of its entry (and when it
// stops), the renaming of its variables in a command, the shell line of its
// dependency command, and whether a combined output depends on the inputs.
// (makefilegenerator_extracompilers_test.cpp checks the rules written from it.)
#include "generatortesttools.h"

#include "generators/extracompiler.h"

#include <stdlib.h>

#include <string>

namespace {

class ExtraCompilerTest : public GeneratorTest
{
protected:
    // The record of the entry "gen" of the project text, read with the output
    // template given.
    bool readEntry(ExtraCompiler *compiler, const std::string &text,
        const std::string &output = "gen_${VORN_FILE_BASE}.cpp")
    {
        return compiler->read(*read(text), ProString("gen"), fromStd(output));
    }
};

TEST_F(ExtraCompilerTest, ReadsTheEntry)
{
    const struct
    {
        const char *text;
        const char *output;
        bool made; // whether the entry makes rules
        const char *command;
        const char *dependCommand;
        const char *depends;
        bool combines;
        bool noClean;
        bool explicitDependencies;
    } cases[] = {
        { "gen.commands = tool ${VORN_FILE_IN}\n", "out.cpp", true, "tool ${VORN_FILE_IN}", "", "",
            false, false, false },
        // The command and the dependency command are their values joined by blanks.
        { "gen.commands = tool -a\ngen.commands += -b\ngen.depend_command = deps -M\n"
          "gen.depends = a.h b.h\n",
            "out.cpp", true, "tool -a -b", "deps -M", "a.h b.h", false, false, false },
        { "gen.commands = t\ngen.CONFIG = combine no_clean explicit_dependencies\n", "out.cpp",
            true, "t", "", "", true, true, true },
        { "gen.commands = t\ngen.CONFIG = no_clean\n", "out.cpp", true, "t", "", "", false, true,
            false },
        // No command, or no output: no rules, and nothing but the command read.
        { "gen.CONFIG = combine\ngen.depends = a.h\n", "out.cpp", false, "", "", "", false, false,
            false },
        { "gen.commands = t\ngen.CONFIG = combine\n", "", false, "t", "", "", false, false, false },
    };
    for (const auto &c : cases) {
        ExtraCompiler compiler;
        EXPECT_EQ(readEntry(&compiler, c.text, c.output), c.made) << c.text;
        EXPECT_EQ(toStd(compiler.name()), "gen");
        EXPECT_EQ(toStd(compiler.output()), c.output) << c.text;
        EXPECT_EQ(toStd(compiler.command()), c.command) << c.text;
        EXPECT_EQ(toStd(compiler.dependCommand()), c.dependCommand) << c.text;
        EXPECT_EQ(joined(compiler.depends()), c.depends) << c.text;
        EXPECT_EQ(compiler.combines(), c.combines) << c.text;
        EXPECT_EQ(compiler.noClean(), c.noClean) << c.text;
        EXPECT_EQ(compiler.explicitDependencies(), c.explicitDependencies) << c.text;
        EXPECT_TRUE(compiler.inputs().isEmpty()) << c.text;
    }
}

TEST_F(ExtraCompilerTest, InputsAreKeptInOrder)
{
    ExtraCompiler compiler;
    ASSERT_TRUE(readEntry(&compiler, "gen.commands = t\n"));
    compiler.addInput(fromStd("b.x"));
    compiler.addInput(fromStd("a.x"));
    compiler.addInput(fromStd("b.x"));
    EXPECT_EQ(joined(compiler.inputs()), "b.x a.x b.x");
}

TEST_F(ExtraCompilerTest, CommandsUseTheCompilerVariables)
{
    const struct
    {
        const char *variables;
        const char *command;
        const char *expected;
    } cases[] = {
        { "", "tool $(FLAGS)", "tool $(FLAGS)" },
        { "FLAGS DEFS", "tool $(FLAGS) $(DEFS) $(FLAGS) -o x",
            "tool $(VORN_COMP_FLAGS) $(VORN_COMP_DEFS) $(VORN_COMP_FLAGS) -o x" },
        // Only the whole reference "$(NAME)" is renamed.
        { "FLAGS", "tool $(OTHER) $FLAGS ${FLAGS} $(FLAGS_X) $(XFLAGS)",
            "tool $(OTHER) $FLAGS ${FLAGS} $(FLAGS_X) $(XFLAGS)" },
    };
    for (const auto &c : cases) {
        ExtraCompiler compiler;
        ASSERT_TRUE(readEntry(
            &compiler, std::string("gen.commands = t\ngen.variables = ") + c.variables + "\n"));
        EXPECT_EQ(toStd(compiler.withCompilerVariables(fromStd(c.command))), c.expected)
            << c.variables << " | " << c.command;
    }
}

TEST_F(ExtraCompilerTest, DependCommandRunsInTheOutputDirectory)
{
    enter("", "out dir");
    sandbox.makeDirs("out dir");
    setenv("EXTRACOMPILER_TEST_TOOL", "/opt/deps", 1);
    ExtraCompiler compiler;
    ASSERT_TRUE(readEntry(&compiler, "gen.commands = t\ngen.depend_command = d\n"));
    EXPECT_EQ(toStd(compiler.dependCommandLine(fromStd("$(EXTRACOMPILER_TEST_TOOL) -M in.x"))),
        "cd '" + sandbox.dir + "/out dir' && /opt/deps -M in.x");

    // Without a dependency command the line is the command alone.
    ExtraCompiler plain;
    ASSERT_TRUE(readEntry(&plain, "gen.commands = t\n"));
    EXPECT_EQ(
        toStd(plain.dependCommandLine(fromStd("$(EXTRACOMPILER_TEST_TOOL) x"))), "/opt/deps x");
    unsetenv("EXTRACOMPILER_TEST_TOOL");
}

TEST_F(ExtraCompilerTest, VariableOutputOfACombinedEntry)
{
    const struct
    {
        const char *output;
        bool variable;
    } cases[] = {
        { "all.cpp", false },
        { "${VORN_FILE_BASE}.cpp", true },
        { "gen/${VORN_FILE_IN_NAME}", true },
        { "${VORN_FUNC_FILE_IN_name}", true },
        // A project variable is the same for every input, and "$$" escapes.
        { "${VORN_VAR_OUT_DIR}/all.cpp", false },
        { "$${VORN_FILE_BASE}.cpp", false },
        { "${OTHER}/all.cpp", false },
    };
    for (const auto &c : cases) {
        ExtraCompiler compiler;
        ASSERT_TRUE(readEntry(&compiler, "gen.commands = t\n", c.output));
        EXPECT_EQ(compiler.hasVariableOutput(), c.variable) << c.output;
    }
}

} // namespace
