// Extra compilers as initialisation uses them: the checks of the entries, whether
// an entry applies to an input, and the expansion of template placeholders.
#include "generatortesttools.h"

namespace {

TEST_F(GeneratorTest, InvalidEntriesAreDropped)
{
    TestGenerator *generator = nullptr;
    const std::string err = capturedStderr([&] {
        generator = bind<>("TARGET = t\nVORN_EXTRA_COMPILERS = noin noout fn ok\n"
                           "noin.output = x\nnoout.input = IN\nfn.output_function = name\n"
                           "ok.input = IN\nok.output = y\n");
    });
    EXPECT_EQ(var(generator, "VORN_EXTRA_COMPILERS"), "fn ok");
    EXPECT_EQ(var(generator, "fn.output"), "${VORN_FUNC_FILE_IN_name}");
    EXPECT_EQ(err,
        "WARNING: Compiler: noin: No input variable specified\n"
        "WARNING: Compiler: noout: No output file specified\n");
}

TEST_F(GeneratorTest, AcceptingInputs)
{
    sandbox.write("a.h", "class A { Z_OBJECT };\n");
    sandbox.write("b.h", "class B { };\n");
    const std::string project
        = "TARGET = t\nIN = a.h b.h\n"
          "defineTest(isA) { equals(2, a.h): return(true)\n return(false) }\n"
          "VORN_EXTRA_COMPILERS = plain fn notfn nofn cmd\n"
          "plain.input = IN\nplain.output = ${VORN_FILE_BASE}.p\n"
          "fn.input = IN\nfn.output = ${VORN_FILE_BASE}.f\n"
          "fn.CONFIG = function_verify\nfn.verify_function = isA\n"
          "notfn.input = IN\nnotfn.output = ${VORN_FILE_BASE}.n\n"
          "notfn.CONFIG = function_verify\nnotfn.verify_function = !isA\n"
          "nofn.input = IN\nnofn.output = x\nnofn.CONFIG = function_verify\n"
          "cmd.input = IN\ncmd.output = ${VORN_FILE_BASE}.c\ncmd.CONFIG = verify\n"
          "cmd.commands = test ${VORN_FILE_IN} = a.h\n";
    TestGenerator *generator = bind<>(project);
    const struct
    {
        const char *compiler;
        bool a;
        bool b;
    } cases[] = {
        { "plain", true, true },
        { "fn", true, false },
        { "notfn", false, true },
        { "nofn", false, false },
        { "cmd", true, false },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(generator->extraCompilerAccepts(ProString(c.compiler), fromStd("a.h")), c.a)
            << c.compiler;
        EXPECT_EQ(generator->extraCompilerAccepts(ProString(c.compiler), fromStd("b.h")), c.b)
            << c.compiler;
    }
    // A file none of the inputs names passes the command check without a run.
    EXPECT_TRUE(generator->extraCompilerAccepts(ProString("cmd"), fromStd("other.h")));

    TestGenerator *quiet = bind<>(project, true);
    EXPECT_FALSE(quiet->extraCompilerAccepts(ProString("plain"), fromStd("a.h")));
}

TEST_F(GeneratorTest, ReflectionVerifiedInputs)
{
    sandbox.write("a.h", "class A { Z_OBJECT };\n");
    sandbox.write("b.h", "class B { };\n");
    TestGenerator *generator
        = bind<>("TARGET = t\nVORN_EXTRA_COMPILERS = reflc\nreflc.input = IN\nIN = a.h b.h\n"
                 "reflc.output = r_${VORN_FILE_BASE}.cpp\nreflc.CONFIG = reflc_verify\n");
    // Initialisation asked for each input: only the one with the macro is made.
    EXPECT_EQ(var(generator, "REFLCABLES"), "a.h");
    EXPECT_EQ(var(generator, "OBJECTS"), "r_a.cpp");
    EXPECT_TRUE(generator->extraCompilerAccepts(ProString("reflc"), fromStd("a.h")));
    EXPECT_FALSE(generator->extraCompilerAccepts(ProString("reflc"), fromStd("b.h")));
}

TEST_F(GeneratorTest, PlaceholderExpansion)
{
    EscapingGenerator *generator
        = bind<EscapingGenerator>("TARGET = t\nLIST = x y\nNONE =\n"
                                  "defineReplace(upper) { return($$upper($$1)) }\n");
    const MakefileGenerator::PlaceholderQuoting none = MakefileGenerator::QuotingNone;
    const struct
    {
        const char *text;
        ZStringList inputs;
        ZStringList outputs;
        MakefileGenerator::PlaceholderQuoting quoting;
        const char *expected;
    } cases[] = {
        { "${VORN_FILE_IN_BASE}.h", { fromStd("src/ui/main.ui") }, {}, none, "main.h" },
        { "${VORN_FILE_PATH}|${VORN_FILE_IN_NAME}", { fromStd("x.ui") }, {}, none, ".|x.ui" },
        { "${VORN_FILE_EXT}", { fromStd("a.tar.gz") }, {}, none, ".gz" },
        { "${VORN_FILE_EXT}", { fromStd("noext") }, {}, none, "" },
        { "${VORN_FILE_OUT_BASE} ${VORN_FILE_OUT_PATH}", {}, { fromStd("o/p.cpp") }, none, "p o" },
        { "${VORN_VAR_LIST}", {}, {}, none, "x y" },
        { "${VORN_VAR_NONE}", {}, {}, none, "${VORN_VAR_NONE}" },
        { "[${VORN_VAR_FIRST_NONE}]", {}, {}, none, "[]" },
        { "${UNKNOWN} ${VORN_VAR_LIST}", {}, {}, none, "${UNKNOWN} x y" },
        { "${VORN_FILE_IN}", {}, {}, none, "${VORN_FILE_IN}" },
        { "${VORN_FUNC_FILE_IN_upper}", { fromStd("a.c") }, {}, none, "A.C" },
        { "${VORN_FILE_IN}", { fromStd("my file.c"), fromStd("b.c") }, {},
            MakefileGenerator::QuotingShell, "'my file.c' b.c" },
        { "${VORN_FILE_IN}", { fromStd("my file.c"), fromStd("b.c") }, {}, none, "my file.c b.c" },
        { "${VORN_FILE_IN}", { fromStd("my file.c"), fromStd("b.c") }, {},
            MakefileGenerator::QuotingMakefile, "my\\ file.c b.c" },
        // Expanded text is not searched again.
        { "${VORN_FILE_IN}", { fromStd("${VORN_VAR_LIST}") }, {}, none, "${VORN_VAR_LIST}" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(toStd(generator->replaceCompilerPlaceholders(
                      fromStd(c.text), c.inputs, c.outputs, c.quoting)),
            c.expected)
            << c.text;
    }
    // The order of the inputs does not matter to the cache.
    const ZString text = fromStd("${VORN_FILE_IN}");
    const ZString first = generator->replaceCompilerPlaceholders(
        text, ZStringList { fromStd("b"), fromStd("a") }, ZStringList(), none);
    EXPECT_EQ(toStd(generator->replaceCompilerPlaceholders(
                  text, ZStringList { fromStd("a"), fromStd("b") }, ZStringList(), none)),
        toStd(first));
}

} // namespace
