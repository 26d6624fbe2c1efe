// Extra compilers: the clean-up of the entry list, whether an entry takes an
// input (reflection scan, verify functions, verify commands), the expansion of
// ${...} placeholders with its cache, and the rules and variables written for
// the entries, checked against goldens and run under GNU make.
#include "generatortesttools.h"
#include "makefilefixture.h"

#include "generators/unix/unixmakefilegenerator.h"

#include "workingdirectory.h"
#include "ztextstream.h"

#include <stdlib.h>

#include <sstream>

namespace {

// A generator that escapes blanks as the Unix one does and lets the test set the
// dependency search directories.
class ExtraCompilerGenerator : public EscapingGenerator
{
public:
    using VornSourceFileInfo::addSourceFile;
    using VornSourceFileInfo::removeDuplicateFileNames;
};

// Runs the generator's rule writer into a string, so that tests can compare the text without a
// makefile on disk. The inner block ends the stream's life before the string is read, so nothing
// the stream may still be holding back can be missing from the result.
std::string compilerRules(MakefileGenerator *generator)
{
    ZString text;
    {
        ZTextStream t(&text, 2);
        generator->writeExtraCompilerRules(t);
    }
    return toStd(text);
}

// Works as compilerRules does, stream scope included, for the block of VORN_COMP_ variables that
// the rules refer to.
std::string compilerVariables(MakefileGenerator *generator)
{
    ZString text;
    {
        ZTextStream t(&text, 2);
        generator->writeCompilerVariables(t);
    }
    return toStd(text);
}

class ExtraCompilerTest : public GeneratorTest
{
protected:
    // Binds the project in the working directory, collecting what binding warns.
    ExtraCompilerGenerator *bindCapturing(const std::string &text, std::string *warnings)
    {
        // Assigned inside the lambda because capturedStderr hands back only the captured text. The
        // capture by reference is what carries the generator out to the caller.
        ExtraCompilerGenerator *generator = nullptr;
        *warnings = capturedStderr([&] { generator = bind<ExtraCompilerGenerator>(text); });
        return generator;
    }

    // Runs make on the rules in the working directory; its exit status.
    int runMake(const std::string &rules, const std::string &targets)
    {
        // The generated clean rules use $(DEL_FILE) without defining it; left undefined, a line
        // such as "-$(DEL_FILE) a.c" would try to run a.c. FORCE gets neither prerequisites nor a
        // recipe, so a rule that names it as a prerequisite finds it defined.
        sandbox.write("rules.mk", "DEL_FILE = rm -f\n\n" + rules + "FORCE:\n");
        // The outputs have relative names, so make has to start in the directory the generator was
        // bound in. The path is put in single quotes, which allows blanks in it but no single
        // quote. What make prints goes to make.log, which the callers show on failure.
        const std::string command = "cd '" + toStd(currentDirectory()) + "' && make -s -f rules.mk "
            + targets + " >make.log 2>&1";
        // Compare the result with 0 only: system() packs make's exit code into a wait status, so
        // on Linux an exit code of 2 comes back as 512.
        return system(command.c_str());
    }
};

// --- Validation ---

TEST_F(ExtraCompilerTest, ValidationDropsEntriesThatCannotMakeRules)
{
    sandbox.write("a.in", "");
    std::string warnings;
    // The three bad entries stand side by side at the head of the list, where a loop that steps on
    // after removing an element would miss the second. The project defines FILE_IN_makeName next
    // to makeName because the placeholder made from output_function calls the function by that
    // longer name when it is expanded without inputs; PlaceholderExpansion shows both calls.
    ExtraCompilerGenerator *generator = bindCapturing("TARGET = t\nIN = a.in\n"
                                                      "VORN_EXTRA_COMPILERS = noinput nooutput "
                                                      "neither func good funcnoinput\n"
                                                      "noinput.output = x.c\n"
                                                      "func.output_function = makeName\n"
                                                      "func.input = IN\n"
                                                      "funcnoinput.output_function = makeName\n"
                                                      "good.output = y.c\ngood.input = IN\n"
                                                      "nooutput.input = IN\n"
                                                      "defineReplace(makeName) {\n"
                                                      "    return($$1.c)\n}\n"
                                                      "defineReplace(FILE_IN_makeName) {\n"
                                                      "    return()\n}\n",
        &warnings);
    // Three invalid entries in a row all go: a removal does not skip the next.
    EXPECT_EQ(var(generator, "VORN_EXTRA_COMPILERS"), "func good funcnoinput");
    // func sets no output of its own. Its output_function is turned into a placeholder, which is
    // why it survives the check that removes nooutput's opposite number, the entry with no output
    // at all.
    EXPECT_EQ(var(generator, "func.output"), "${VORN_FUNC_FILE_IN_makeName}");
    // The function path does not ask for an input variable.
    EXPECT_EQ(var(generator, "funcnoinput.output"), "${VORN_FUNC_FILE_IN_makeName}");
    EXPECT_EQ(var(generator, "good.output"), "y.c");
    // The warnings follow the order of the list. The entry "neither" lacks both variables but is
    // reported for its output alone, so the output is checked first and one warning is given per
    // dropped entry.
    EXPECT_EQ(warnings,
        "WARNING: Compiler: noinput: No input variable specified\n"
        "WARNING: Compiler: nooutput: No output file specified\n"
        "WARNING: Compiler: neither: No output file specified\n");
}

// --- Acceptance ---

TEST_F(ExtraCompilerTest, NoScanGeneratorAcceptsNothing)
{
    TestGenerator *generator = bind<>("TARGET = t\nIN = a.in\nVORN_EXTRA_COMPILERS = c\n"
                                      "c.input = IN\nc.output = ${VORN_FILE_IN_BASE}.o\n",
        true);
    // The entry has an input variable, an output and a.in among its inputs, so the refusal is not
    // due to a malformed entry. The empty name, which asks about the entry as a whole, is refused
    // too.
    EXPECT_FALSE(generator->extraCompilerAccepts(ProString("c"), fromStd("a.in")));
    EXPECT_FALSE(generator->extraCompilerAccepts(ProString("c"), ZString()));
}

// With reflc_verify the content of the file decides: with.h holds Z_OBJECT and is accepted,
// without.h does not and is refused. The entry's command is "false", so if verify were consulted,
// with.h would be refused as well.
TEST_F(ExtraCompilerTest, ReflectionScanDecides)
{
    sandbox.write("with.h", "class A {\n    Z_OBJECT\n};\n");
    sandbox.write("without.h", "class B { };\n");
    // reflc_verify comes before verify: the failing command is never asked.
    TestGenerator *generator
        = bind<>("TARGET = t\nHEADERS = with.h without.h\nVORN_EXTRA_COMPILERS = r\n"
                 "r.input = HEADERS\nr.output = gen_${VORN_FILE_IN_BASE}.cpp\n"
                 "r.commands = false\nr.CONFIG = verify reflc_verify\n");
    const ProString r("r");
    EXPECT_TRUE(generator->extraCompilerAccepts(r, fromStd("./with.h")));
    EXPECT_FALSE(generator->extraCompilerAccepts(r, fromStd("without.h")));
    // Taken after both questions, so that it shows whatever they recorded. The file was asked
    // about as "./with.h" but is listed as "with.h", which means that REFLCABLES holds fixed names
    // and a lookup by the unclean name would miss.
    const ProStringList reflcables = generator->boundProject()->values(ProKey("REFLCABLES"));
    EXPECT_TRUE(reflcables.contains("with.h"));
    EXPECT_FALSE(reflcables.contains("without.h"));
    // An empty name gives the scan no file to look at, and the entry is then accepted rather than
    // refused.
    EXPECT_TRUE(generator->extraCompilerAccepts(r, ZString()));
}

// Each function gets the output name and then the input name. In the first case isB sees a.out and
// says no, then sees b.out and says yes; c.in is accepted without a call, as the recorded
// arguments show. An entry with function_verify but no functions accepts nothing, not even c.in.
TEST_F(ExtraCompilerTest, VerifyFunctions)
{
    sandbox.write("a.in", "");
    sandbox.write("b.in", "");
    const struct
    {
        // Several names are separated by blanks and must all say yes: with "yes isB" the first
        // function accepts a.in, the second is still asked and refuses it. A leading "!" turns the
        // answer of its function round.
        const char *functions;
        // With combine every file is put to the function, c.in included. The first argument is
        // then the raw template and can never equal b.out, so isB refuses all three files and !isB
        // accepts all three.
        const char *config;
        const char *accepted; // of a.in, b.in and c.in, which is no input
        const char *recorded; // the arguments the functions saw
    } cases[] = {
        { "isB", "", "b.in c.in", "a.out a.in b.out b.in" },
        { "!isB", "", "a.in c.in", "a.out a.in b.out b.in" },
        { "", "", "", "" },
        { "yes isB", "", "b.in c.in", "a.out a.in a.out a.in b.out b.in b.out b.in" },
        // Combined, the function sees the template unexpanded.
        { "isB", "combine", "",
            "${VORN_FILE_IN_BASE}.out a.in ${VORN_FILE_IN_BASE}.out b.in "
            "${VORN_FILE_IN_BASE}.out c.in" },
        { "!isB", "combine", "a.in b.in c.in", "" },
    };
    for (const auto &c : cases) {
        // Each case binds a project of its own, so neither the exported RECORDED list nor
        // remembered answers pass from one case to the next.
        TestGenerator *generator = bind<>(std::string("TARGET = t\nIN = a.in b.in\n"
                                                      "VORN_EXTRA_COMPILERS = v\nv.input = IN\n"
                                                      "v.output = ${VORN_FILE_IN_BASE}.out\n"
                                                      "v.CONFIG = function_verify ")
            + c.config + "\nv.verify_function = " + c.functions
            + "\n"
              "defineTest(isB) {\n"
              "    RECORDED += $$1 $$2\n    export(RECORDED)\n"
              "    equals(1, b.out): return(true)\n    return(false)\n}\n"
              "defineTest(yes) {\n"
              "    RECORDED += $$1 $$2\n    export(RECORDED)\n    return(true)\n}\n");
        VornProject *project = generator->boundProject();
        // Binding may already have put files to the verify functions. Emptying the list here makes
        // RECORDED hold just the arguments of the calls made below.
        project->valuesRef(ProKey("RECORDED")).clear();
        std::string accepted;
        for (const char *file : { "a.in", "b.in", "c.in" }) {
            if (generator->extraCompilerAccepts(ProString("v"), fromStd(file)))
                accepted += (accepted.empty() ? "" : " ") + std::string(file);
        }
        EXPECT_EQ(accepted, c.accepted) << c.functions << " / " << c.config;
        // The case "!isB" with combine falls outside this condition. Its empty string in the table
        // is therefore not compared, and must not be read as saying that the function saw no
        // arguments.
        if (std::string(c.config).empty() || std::string(c.functions) == "isB") {
            EXPECT_EQ(var(project, "RECORDED"), c.recorded) << c.functions << " / " << c.config;
        }
    }
}

// With verify the entry's own command is run and its exit status is the answer. The command for v
// first touches a marker; the ";" after it keeps the status of touch out of the result. Then grep
// has to find "yes" in the input, and the output name has to reach the shell as one word although
// "b in.out" contains a blank.
TEST_F(ExtraCompilerTest, VerifyCommands)
{
    sandbox.write("a.in", "no\n");
    sandbox.write("b in", "yes\n");
    TestGenerator *generator = bind<>("TARGET = t\nIN = a.in \"b in\"\n"
                                      "VORN_EXTRA_COMPILERS = v all other\n"
                                      "v.input = IN\nv.output = ${VORN_FILE_IN_BASE}.out\n"
                                      "v.commands = touch ran_${VORN_FILE_IN_BASE};"
                                      " grep -q yes ${VORN_FILE_IN}"
                                      " && test ${VORN_FILE_OUT} = \\'b in.out\\'\n"
                                      "v.CONFIG = verify\n"
                                      "all.input = IN\nall.output = all.out\n"
                                      "all.commands = test ${VORN_FILE_OUT} = all.out\n"
                                      "all.CONFIG = verify combine\n"
                                      "other.input = IN\nother.output = other.out\n"
                                      "other.commands = test ${VORN_FILE_OUT} = all.out\n"
                                      "other.CONFIG = verify combine\n");
    EXPECT_FALSE(generator->extraCompilerAccepts(ProString("v"), fromStd("a.in")));
    EXPECT_TRUE(generator->extraCompilerAccepts(ProString("v"), fromStd("b in")));
    // A file that is no input is accepted without running anything.
    EXPECT_TRUE(generator->extraCompilerAccepts(ProString("v"), fromStd("c.in")));
    // The markers tell a command that ran and said no from one that never ran: a.in was refused
    // but left ran_a, while c.in was accepted and left nothing.
    EXPECT_TRUE(sandbox.exists("ran_a"));
    EXPECT_FALSE(sandbox.exists("ran_c"));

    // For a combined entry the empty name asks about the whole entry, and the command is run with
    // the entry's single output. The test "all.out = all.out" succeeds and "other.out = all.out"
    // fails, so two entries that differ in little but their output get different answers.
    EXPECT_TRUE(generator->extraCompilerAccepts(ProString("all"), ZString()));
    EXPECT_FALSE(generator->extraCompilerAccepts(ProString("other"), ZString()));
}

// --- Placeholder expansion ---

TEST_F(ExtraCompilerTest, PlaceholderExpansion)
{
    // The variables are picked to give a wrong expansion away. L holds a "*" and two values, so
    // quoting it would show; X holds placeholder text, so a second round of expansion would show;
    // FIRST_F exists beside F, so reading the first value of F would give f1 instead of "first".
    // FILE_IN_tag is a function apart from tag, and answers "fallback" so that the two can be told
    // apart.
    ExtraCompilerGenerator *generator
        = bind<ExtraCompilerGenerator>("TARGET = t\nL = x*y z\nF = f1 f2\nFIRST_F = first\n"
                                       "X = ${VORN_FILE_IN}\n"
                                       "defineReplace(tag) {\n    return($$replace(1, y, z))\n}\n"
                                       "defineReplace(FILE_IN_tag) {\n"
                                       "    return(fallback $$1 $$2)\n}\n"
                                       "defineReplace(both) {\n    return($$1 -- $$2)\n}\n");
    typedef std::vector<std::string> Files;
    const MakefileGenerator::PlaceholderQuoting none = MakefileGenerator::QuotingNone;
    const MakefileGenerator::PlaceholderQuoting shell = MakefileGenerator::QuotingShell;
    const MakefileGenerator::PlaceholderQuoting makefile = MakefileGenerator::QuotingMakefile;
    // Base and extension split at the last dot of the file name: a.tar.gz gives "a.tar" and ".gz",
    // and d/.hidden is all extension. A bare name has the path ".". A missing variable leaves its
    // placeholder standing, but a missing FIRST_ variable becomes empty. FUNC_FILE_IN_tag passes
    // the inputs to tag as one list argument; without inputs the name is read whole, and
    // FILE_IN_tag is called with the inputs and the outputs.
    const struct
    {
        const char *text;
        Files inputs;
        Files outputs;
        MakefileGenerator::PlaceholderQuoting quoting;
        const char *expected;
    } cases[] = {
        { "${VORN_FILE_IN_BASE}.h", { "src/ui/main.ui" }, {}, none, "main.h" },
        { "${VORN_FILE_BASE}.h", { "a.tar.gz" }, {}, none, "a.tar.h" },
        { "${VORN_FILE_PATH}", { "a.in" }, {}, none, "." },
        { "${VORN_FILE_IN_PATH}|${VORN_FILE_IN_NAME}", { "src/ui/main.ui" }, {}, none,
            "src/ui|main.ui" },
        { "[${VORN_FILE_EXT}]", { "a.tar.gz" }, {}, none, "[.gz]" },
        { "[${VORN_FILE_IN_EXT}]", { "noext" }, {}, none, "[]" },
        { "[${VORN_FILE_EXT}]", { "d/.hidden" }, {}, none, "[.hidden]" },
        // One replacement per input; the quoting decides how they are written.
        { "${VORN_FILE_IN}", { "my file.c", "b.c" }, {}, none, "my file.c b.c" },
        { "${VORN_FILE_IN}", { "my file.c", "b.c" }, {}, shell, "'my file.c' b.c" },
        { "${VORN_FILE_NAME}", { "my file.c", "b.c" }, {}, makefile, "my\\ file.c b.c" },
        { "${VORN_FILE_IN}", { "a\\b/./c" }, {}, none, "a/b/c" },
        { "${VORN_FILE_OUT_PATH}|${VORN_FILE_OUT_BASE}|${VORN_FILE_OUT}", {}, { "out/x.h" }, none,
            "out|x|out/x.h" },
        { "${VORN_FILE_IN} -o ${VORN_FILE_OUT}", { "a b" }, { "c d" }, shell, "'a b' -o 'c d'" },
        // Project variables are no file names: never quoted.
        { "${VORN_VAR_L}", { "a" }, {}, shell, "x*y z" },
        { "${VORN_VAR_FIRST_L}", {}, {}, shell, "x*y" },
        { "<${VORN_VAR_MISSING}>", {}, {}, none, "<${VORN_VAR_MISSING}>" },
        { "<${VORN_VAR_FIRST_MISSING}>", {}, {}, none, "<>" },
        // A FIRST_ name is first read as the variable FIRST_F, whole.
        { "${VORN_VAR_FIRST_F}", {}, {}, none, "first" },
        // Unknown names and placeholders without files stay; the search goes on.
        { "${VORN_NOPE}-${VORN_FILE_IN}", { "a.in" }, {}, none, "${VORN_NOPE}-a.in" },
        { "${VORN_FILE_IN}|${VORN_FILE_OUT}", {}, {}, none, "${VORN_FILE_IN}|${VORN_FILE_OUT}" },
        // Functions.
        { "${VORN_FUNC_FILE_IN_tag}", { "a.y", "b.y" }, {}, none, "a.z b.z" },
        { "${VORN_FUNC_FILE_IN_tag}", {}, { "o.x" }, shell, "fallback o.x" },
        { "${VORN_FUNC_both}", { "a" }, { "b" }, none, "a -- b" },
        // Inserted text is not searched again.
        { "${VORN_VAR_X}", { "a.in" }, {}, none, "${VORN_FILE_IN}" },
    };
    // One generator serves every case, and it remembers expansions. This works because the text,
    // the inputs, the outputs and the quoting are all part of the cache key: ${VORN_FILE_IN}
    // occurs several times, with other files or another quoting each time.
    for (const auto &c : cases) {
        ZStringList inputs;
        for (const std::string &input : c.inputs)
            inputs.append(fromStd(input));
        ZStringList outputs;
        for (const std::string &output : c.outputs)
            outputs.append(fromStd(output));
        EXPECT_EQ(toStd(generator->replaceCompilerPlaceholders(
                      fromStd(c.text), inputs, outputs, c.quoting)),
            c.expected)
            << c.text << " (quoting " << c.quoting << ")";
    }
}

// The function called by the placeholder appends to CALLS each time it runs, and export makes the
// change outlive the call. The growth of that list therefore counts real expansions, while a
// cached answer leaves it alone.
TEST_F(ExtraCompilerTest, PlaceholderCacheSparesRepeatedCalls)
{
    sandbox.makeDirs("elsewhere");
    TestGenerator *generator = bind<>("TARGET = t\nV = old\n"
                                      "defineReplace(counted) {\n"
                                      "    CALLS += x\n    export(CALLS)\n    return(r)\n}\n");
    VornProject *project = generator->boundProject();
    auto calls = [&] { return project->values(ProKey("CALLS")).size(); };
    // The text and the output "o" are fixed here, so the calls below can differ only in their
    // inputs, their quoting and the working directory. The text also reads V, which shows whether
    // the returned text is old or fresh.
    auto expand = [&](const ZStringList &inputs, MakefileGenerator::PlaceholderQuoting quoting) {
        return toStd(generator->replaceCompilerPlaceholders(
            fromStd("${VORN_FUNC_FILE_IN_counted} ${VORN_VAR_V}"), inputs,
            ZStringList(fromStd("o")), quoting));
    };
    const ZStringList ab { fromStd("a"), fromStd("b") };
    const ZStringList ba { fromStd("b"), fromStd("a") };
    // The calls are counted from here instead of from zero, so that an evaluation during binding
    // would not upset the numbers.
    const int before = calls();

    EXPECT_EQ(expand(ab, MakefileGenerator::QuotingNone), "r old");
    // Two inputs cost one call, since the function receives them together as a list. That is also
    // why the expanded text has a single "r".
    EXPECT_EQ(calls(), before + 1);
    // Later changes to the project do not reach a cached result, and the order
    // of the inputs does not matter.
    project->valuesRef(ProKey("V")) = ProStringList(ProString("new"));
    EXPECT_EQ(expand(ab, MakefileGenerator::QuotingNone), "r old");
    EXPECT_EQ(expand(ba, MakefileGenerator::QuotingNone), "r old");
    EXPECT_EQ(calls(), before + 1);

    // Another quoting, other inputs or another working directory is another key.
    EXPECT_EQ(expand(ab, MakefileGenerator::QuotingShell), "r new");
    EXPECT_EQ(calls(), before + 2);
    EXPECT_EQ(expand(ZStringList(fromStd("a")), MakefileGenerator::QuotingNone), "r new");
    EXPECT_EQ(calls(), before + 3);
    enter("elsewhere");
    // The same inputs and quoting gave "r old" from the cache a moment ago. After the change of
    // directory they are expanded afresh, which is the fourth call in all: relative names mean
    // other files in another directory.
    EXPECT_EQ(expand(ab, MakefileGenerator::QuotingNone), "r new");
    EXPECT_EQ(calls(), before + 4);
}

// Tests the cache key by itself, without a generator. The last argument is the quoting as a plain
// number.
TEST(ReplacementCacheKeyTest, OrderOfListsDoesNotMatterButTheRestDoes)
{
    const ZStringList ab { fromStd("a"), fromStd("b") };
    const ZStringList ba { fromStd("b"), fromStd("a") };
    const ZString text = fromStd("${VORN_FILE_IN}");
    const ReplacementCacheKey key(text, ab, ba, 1);
    EXPECT_TRUE(key == ReplacementCacheKey(text, ba, ab, 1));
    // Keys that compare equal must also hash equally, or a hash lookup would miss the entry. The
    // hash therefore may not depend on the order of the lists, just as the comparison does not.
    EXPECT_EQ(key.hashValue(), ReplacementCacheKey(text, ba, ab, 1).hashValue());
    // Here just the quoting number differs, and in the next line just the outputs, {a, b} against
    // {a}. Either one alone must keep two keys apart, or a result could be given out for the wrong
    // request.
    EXPECT_FALSE(key == ReplacementCacheKey(text, ab, ba, 2));
    EXPECT_FALSE(key == ReplacementCacheKey(text, ab, ZStringList(fromStd("a")), 1));
}

// --- Rules ---

// The two worked examples, read with the shipped spec and written by the Unix
// generator.
using ExtraCompilerGoldenTest = MakefileFixture;

TEST_F(ExtraCompilerGoldenTest, PlainEntry)
{
    sandbox.write("a.in", "");
    UnixMakefileGenerator *generator
        = bind<UnixMakefileGenerator>("TEMPLATE = app\nTARGET = t\nGENSOURCES = a.in\n"
                                      "VORN_EXTRA_COMPILERS = gen\ngen.input = GENSOURCES\n"
                                      "gen.output = ${VORN_FILE_IN_BASE}.c\n"
                                      "gen.commands = gen ${VORN_FILE_IN} -o ${VORN_FILE_OUT}\n");
    expectGolden(writeText([&](ZTextStream &t) { generator->writeExtraCompilerRules(t); }),
        "extracompilers/gen.mk");
}

// With combine both inputs go into a single rule for all.txt, and ${VORN_FILE_IN} stands for the
// whole list, so the command expands to "cat a.txt b.txt > all.txt".
TEST_F(ExtraCompilerGoldenTest, CombinedEntry)
{
    sandbox.write("a.txt", "");
    sandbox.write("b.txt", "");
    UnixMakefileGenerator *generator
        = bind<UnixMakefileGenerator>("TEMPLATE = app\nTARGET = t\nTEXTS = a.txt b.txt\n"
                                      "VORN_EXTRA_COMPILERS = cat\ncat.input = TEXTS\n"
                                      "cat.output = all.txt\ncat.CONFIG = combine\n"
                                      "cat.commands = cat ${VORN_FILE_IN} > ${VORN_FILE_OUT}\n");
    expectGolden(writeText([&](ZTextStream &t) { generator->writeExtraCompilerRules(t); }),
        "extracompilers/cat.mk");
}

TEST_F(ExtraCompilerTest, RulesOfSeveralInputs)
{
    sandbox.write("a.y", "#include \"a.h\"\n");
    sandbox.write("a.h", "");
    sandbox.write("b.y", "");
    ExtraCompilerGenerator *generator = bind<ExtraCompilerGenerator>(
        "TARGET = t\nYACC = a.y b.y\nVORN_EXTRA_COMPILERS = y\ny.input = YACC\n"
        "y.output = ${VORN_FILE_IN_BASE}.c\n"
        "y.commands = yacc ${VORN_FILE_IN} > ${VORN_FILE_OUT}\n"
        "y.depends = common.h ${VORN_FILE_IN_BASE}.tab\n");
    // This is what lets the scanner read a.y and find a.h. Only a.y is handed over; b.y includes
    // nothing, so its rule has no header either way.
    generator->addSourceFile(fromStd("a.y"), VornSourceFileInfo::SeekIncludes, TypeC);
    // The prerequisites come in a fixed order: the headers found by scanning, the input, then the
    // depends of the entry. Those are expanded per input, so "${VORN_FILE_IN_BASE}.tab" becomes
    // a.tab for one rule and b.tab for the other. As the entry sets no clean files, its clean rule
    // deletes the outputs.
    EXPECT_EQ(compilerRules(generator),
        "compiler_y_make_all: a.c b.c\n"
        "compiler_y_clean:\n"
        "\t-$(DEL_FILE) a.c b.c\n"
        "a.c: a.h \\\n\t\ta.y \\\n\t\tcommon.h \\\n\t\ta.tab\n"
        "\tyacc a.y > a.c\n\n"
        "b.c: b.y \\\n\t\tcommon.h \\\n\t\tb.tab\n"
        "\tyacc b.y > b.c\n\n"
        "compiler_clean: compiler_y_clean \n\n");
}

TEST_F(ExtraCompilerTest, EntriesWithoutRules)
{
    sandbox.write("a.in", "");
    std::string warnings;
    ExtraCompilerGenerator *generator = bindCapturing(
        "TARGET = t\nNONE =\nIN = a.in\n"
        "VORN_EXTRA_COMPILERS = nocommand noinputs\n"
        "nocommand.input = IN\nnocommand.output = a.out\n"
        "noinputs.input = NONE\nnoinputs.output = ${VORN_FILE_IN_BASE}.out\n"
        "noinputs.commands = x\nnoinputs.clean = fixed.tmp ${VORN_FILE_IN_BASE}.tmp\n"
        "noinputs.clean_commands = rm -rf cache\n",
        &warnings);
    // An entry without commands leaves no trace at all. One whose input variable is empty still
    // gets its two targets, so make can be asked for them, but its clean files are not deleted,
    // not even the constant fixed.tmp, and it is left out of compiler_clean. Its clean command has
    // no placeholder and is written all the same.
    EXPECT_EQ(compilerRules(generator),
        "compiler_noinputs_make_all:\n"
        "compiler_noinputs_clean:\n"
        "\trm -rf cache\n"
        "compiler_clean: \n\n");
    EXPECT_EQ(warnings, "");

    TestGenerator *empty = bind<>("TARGET = t\n");
    // compiler_clean is written even when the project has no extra compilers, so that another rule
    // may depend on it. The variables, in contrast, come without even their heading.
    EXPECT_EQ(compilerRules(empty), "compiler_clean: \n\n");
    EXPECT_EQ(compilerVariables(empty), "");
}

TEST_F(ExtraCompilerTest, CleanRules)
{
    std::string names;
    for (int i = 0; i < 100; ++i) {
        const std::string name = "source_file_number_" + std::to_string(i) + ".in";
        sandbox.write(name, "");
        names += " " + name;
    }
    sandbox.write("a.in", "");
    sandbox.write("b.in", "");
    TestGenerator *generator = bind<>("TARGET = t\nIN =" + names
        + "\nSHORT = a.in b.in\n"
          "VORN_EXTRA_COMPILERS = long short fixed kept\n"
          "long.input = IN\nlong.output = out_${VORN_FILE_IN_BASE}.c\nlong.commands = x\n"
          "long.CONFIG = no_clean\n"
          "short.input = SHORT\nshort.output = ${VORN_FILE_IN_BASE}.c\nshort.commands = x\n"
          "short.clean = ${VORN_FILE_OUT_BASE}.o fixed.tmp\n"
          "short.clean_commands = rm -f ${VORN_FILE_IN_BASE}.cache\n"
          "fixed.input = SHORT\nfixed.output = all.c\nfixed.commands = x\n"
          "fixed.CONFIG = combine\nfixed.clean_commands = rm -rf dir\n"
          "kept.input = IN\nkept.output = out_${VORN_FILE_IN_BASE}.c\nkept.commands = x\n");
    const std::string rules = compilerRules(generator);

    // Placeholders in the clean files: entries per input, grouped below the limit
    // of a command line.
    std::istringstream lines(rules);
    std::string line;
    std::vector<std::string> keptDeletions;
    bool inKept = false;
    while (std::getline(lines, line)) {
        // Every target line of the generated text starts with "compiler_" or with an output name.
        // Setting the flag anew at each "compiler_" line collects the deletions of kept alone and
        // passes over those of short and fixed. A search from the back that is limited to position
        // 0 is a test for a prefix.
        if (line.rfind("compiler_", 0) == 0)
            inKept = line == "compiler_kept_clean:";
        else if (inKept && line.rfind("\t-$(DEL_FILE)", 0) == 0)
            keptDeletions.push_back(line);
    }
    ASSERT_EQ(keptDeletions.size(), 2u);
    std::string all;
    for (const std::string &deletion : keptDeletions) {
        EXPECT_LT(deletion.size(), 2048u);
        // What remains after the prefix is the list of names, each with its leading blank. Joined
        // together, the pieces must give all hundred in order, which shows that no name is lost or
        // repeated where the line was split.
        all += deletion.substr(strlen("\t-$(DEL_FILE)"));
    }
    std::string expected;
    for (int i = 0; i < 100; ++i)
        expected += " out_source_file_number_" + std::to_string(i) + ".c";
    EXPECT_EQ(all, expected);

    // Clean commands with a placeholder come once per input, after the deletions;
    // an entry with no_clean has no clean rule and is not in compiler_clean.
    EXPECT_NE(rules.find("compiler_short_clean:\n"
                         "\t-$(DEL_FILE) a.o fixed.tmp b.o fixed.tmp\n"
                         "\trm -f a.cache\n\trm -f b.cache\n"),
        std::string::npos);
    // Clean commands without a placeholder are written once and before the deletions, the other
    // way round from those of short. In short's rule fixed.tmp appears twice, since the clean list
    // is expanded for each input and not freed of duplicates.
    EXPECT_NE(rules.find("compiler_fixed_clean:\n\trm -rf dir\n\t-$(DEL_FILE) all.c\n"),
        std::string::npos);
    EXPECT_EQ(rules.find("compiler_long_clean"), std::string::npos);
    EXPECT_NE(rules.find("compiler_clean: compiler_short_clean compiler_fixed_clean "
                         "compiler_kept_clean \n"),
        std::string::npos);

    // With no_delete_multiple_files every file has its own line.
    TestGenerator *single = bind<>("TARGET = t\nSHORT = a.in b.in\n"
                                   "CONFIG = no_delete_multiple_files\n"
                                   "VORN_EXTRA_COMPILERS = short\nshort.input = SHORT\n"
                                   "short.output = ${VORN_FILE_IN_BASE}.c\nshort.commands = x\n");
    // The entry sets no clean files, so it is the two outputs that are deleted here, one line
    // each.
    EXPECT_NE(compilerRules(single).find(
                  "compiler_short_clean:\n\t-$(DEL_FILE) a.c\n\t-$(DEL_FILE) b.c\n"),
        std::string::npos);
}

TEST_F(ExtraCompilerTest, CombinedEntries)
{
    sandbox.write("a.txt", "");
    sandbox.write("b.txt", "");
    // all.txt is on disk because two of the entries read it as well as write it. That is the
    // situation in which a rule would depend on its own target.
    sandbox.write("all.txt", "");
    std::string warnings;
    // Four ways a combined entry can go: variable has an output that depends on the input, self
    // reads its own output among other files, alone reads nothing but its own output, and explicit
    // lists its prerequisites itself.
    ExtraCompilerGenerator *generator
        = bindCapturing("TARGET = t\nTEXTS = a.txt b.txt\nSELF = all.txt\n"
                        "VORN_EXTRA_COMPILERS = variable self alone explicit\n"
                        "variable.input = TEXTS\nvariable.output = ${VORN_FILE_IN_BASE}.all\n"
                        "variable.commands = cat\nvariable.CONFIG = combine\n"
                        "self.input = TEXTS SELF\nself.output = all.txt\nself.commands = cat\n"
                        "self.CONFIG = combine\nself.depends = all.txt extra.h\n"
                        "alone.input = SELF\nalone.output = all.txt\nalone.commands = cat\n"
                        "alone.CONFIG = combine\n"
                        "explicit.input = TEXTS\nexplicit.output = both.txt\n"
                        "explicit.commands = cat ${VORN_FILE_IN}\n"
                        "explicit.CONFIG = combine explicit_dependencies\n"
                        "explicit.depends = one.h two.h\n",
            &warnings);
    std::string rules;
    // Warnings from binding and from writing the rules are collected in one string, so the final
    // comparison holds whichever step reports the variable output, and fails if both do.
    warnings += capturedStderr([&] { rules = compilerRules(generator); });
    // Once its own output is taken away, alone has no input left and gets no build rule, though it
    // keeps its make_all and clean targets. For self, all.txt also vanishes from depends while
    // extra.h stays. With explicit_dependencies the inputs are not prerequisites, yet the command
    // still receives them.
    EXPECT_EQ(rules,
        // A variable output keeps its make_all line and clean rule, and nothing else.
        "compiler_variable_make_all: ${VORN_FILE_IN_BASE}.all\n"
        "compiler_variable_clean:\n"
        "\t-$(DEL_FILE) a.all b.all\n"
        // The output is neither its own input nor its own prerequisite.
        "compiler_self_make_all: all.txt\n"
        "compiler_self_clean:\n"
        "\t-$(DEL_FILE) all.txt\n"
        "all.txt: a.txt \\\n\t\tb.txt extra.h\n"
        "\tcat\n\n"
        "compiler_alone_make_all: all.txt\n"
        "compiler_alone_clean:\n"
        "\t-$(DEL_FILE) all.txt\n"
        "compiler_explicit_make_all: both.txt\n"
        "compiler_explicit_clean:\n"
        "\t-$(DEL_FILE) both.txt\n"
        "both.txt: one.h \\\n\t\ttwo.h\n"
        "\tcat a.txt b.txt\n\n"
        "compiler_clean: compiler_variable_clean compiler_self_clean compiler_alone_clean "
        "compiler_explicit_clean \n\n");
    EXPECT_EQ(
        warnings, "WARNING: VORN_EXTRA_COMPILERS(variable) with combine has variable output.\n");
}

TEST_F(ExtraCompilerTest, CompilerVariables)
{
    sandbox.write("a.in", "");
    TestGenerator *generator
        = bind<>("TARGET = t\nIN = a.in\nFLAGS = -x -y\nMODE = fast\n"
                 "VORN_EXTRA_COMPILERS = c other\n"
                 "c.input = IN\nc.output = ${VORN_FILE_IN_BASE}.out\n"
                 "c.commands = tool $(FLAGS) $(MODE) $(FLAGSX) ${VORN_FILE_IN} $(FLAGS)\n"
                 "c.variables = FLAGS MODE\n"
                 "other.input = IN\nother.output = all.out\nother.commands = tool $(FLAGS)\n"
                 "other.CONFIG = combine\nother.variables = FLAGS\n");
    // FLAGS is named by both entries and is written twice, once for each: the lists are not
    // merged. The repeated definition has the same value, so it changes nothing for make.
    EXPECT_EQ(compilerVariables(generator),
        "\n####### Custom Compiler Variables\n"
        "VORN_COMP_FLAGS = -x \\\n\t\t-y\n"
        "VORN_COMP_MODE = fast\n"
        "VORN_COMP_FLAGS = -x \\\n\t\t-y\n"
        "\n");
    const std::string rules = compilerRules(generator);
    // Both uses of $(FLAGS) are replaced, not just the first. $(FLAGSX) is untouched, because the
    // whole reference has to match and not merely its beginning.
    EXPECT_NE(rules.find("\ttool $(VORN_COMP_FLAGS) $(VORN_COMP_MODE) $(FLAGSX) a.in "
                         "$(VORN_COMP_FLAGS)\n"),
        std::string::npos)
        << rules;
    // A combined rule keeps the names as written.
    EXPECT_NE(rules.find("\ttool $(FLAGS)\n"), std::string::npos) << rules;
}

// The text comparisons show what is written; this test shows that make and the shell accept it.
// "my file.in" has to survive both, as a target and prerequisite that make splits at blanks and as
// a word of the command line. That is why it takes a generator that escapes blanks.
TEST_F(ExtraCompilerTest, RulesRunUnderMake)
{
    sandbox.write("one.in", "first\n");
    sandbox.write("my file.in", "second\n");
    ExtraCompilerGenerator *generator = bind<ExtraCompilerGenerator>(
        "TARGET = t\nSRCS = one.in \"my file.in\"\n"
        "VORN_EXTRA_COMPILERS = copy cat\n"
        "copy.input = SRCS\ncopy.output = ${VORN_FILE_IN_BASE}.out\n"
        "copy.commands = cp ${VORN_FILE_IN} ${VORN_FILE_OUT}\n"
        "cat.input = SRCS\ncat.output = all.txt\ncat.CONFIG = combine\n"
        "cat.commands = cat ${VORN_FILE_IN} > ${VORN_FILE_OUT}\n");
    const std::string rules = compilerRules(generator);

    ASSERT_EQ(runMake(rules, "compiler_copy_make_all compiler_cat_make_all"), 0)
        << sandbox.read("make.log") << rules;
    EXPECT_EQ(sandbox.read("one.out"), "first\n");
    EXPECT_EQ(sandbox.read("my file.out"), "second\n");
    // The content also shows that the combined command received the files in the order of SRCS.
    EXPECT_EQ(sandbox.read("all.txt"), "first\nsecond\n");

    ASSERT_EQ(runMake(rules, "compiler_clean"), 0) << sandbox.read("make.log");
    // An exit status of 0 proves little here, since the "-" before the deletions makes make ignore
    // their failure. So each output is looked for, and an input is checked to make sure that
    // cleaning removed nothing else.
    EXPECT_FALSE(sandbox.exists("one.out"));
    EXPECT_FALSE(sandbox.exists("my file.out"));
    EXPECT_FALSE(sandbox.exists("all.txt"));
    EXPECT_TRUE(sandbox.exists("my file.in"));
}

// LEXSOURCES and YACCSOURCES, which project mode writes for .l and .y files, are
// built by no built-in compiler: without an extra compiler that reads them, a
// warning names the variable and its files, once, rather than a link that fails
// later for want of the parser.
TEST(ExtraCompilerProgram, LexAndYaccSourcesWithoutACompilerAreWarnedAbout)
{
    VornSandbox sandbox;
    sandbox.write("src/main.c", "int main(void) { return 0; }\n");
    sandbox.write("src/parse.y", "%%\nstart: ;\n%%\n");
    sandbox.write("src/scan.l", "%%\n.\n%%\n");
    const VornRun project = sandbox.run({ "-project" }, {}, "src");
    ASSERT_EQ(project.exitCode, 0) << project.err;
    const std::string written = sandbox.read("src/src.pro");
    // Every case below appends its lines to this text, so a missing YACCSOURCES line would make
    // all of them meaningless; the test stops here instead.
    ASSERT_NE(written.find("YACCSOURCES += parse.y\n"), std::string::npos) << written;

    const std::string lex = ": LEXSOURCES (scan.l) is the input of no extra compiler: these "
                            "files are not built.\n";
    const std::string yacc = ": YACCSOURCES (parse.y) is the input of no extra compiler: these "
                             "files are not built.\n";
    // The input is left out on purpose: each case puts its own yacc.input line in front, and that
    // line alone decides which warnings remain.
    const std::string yaccCompiler = "yacc.output = ${VORN_FILE_IN_BASE}.c\n"
                                     "yacc.commands = bison -o ${VORN_FILE_OUT} ${VORN_FILE_IN}\n"
                                     "VORN_EXTRA_COMPILERS += yacc\n";
    // The warnings are listed in the order they are printed, LEXSOURCES before YACCSOURCES. It is
    // enough for a variable to be one of several inputs of an entry. What the compiler does with
    // the files is not looked at, as the last case shows: a yacc entry that also names LEXSOURCES
    // silences both.
    const struct
    {
        const char *name;
        std::string added;
        std::vector<std::string> warned;
    } cases[] = {
        { "no extra compiler", "", { lex, yacc } },
        // Build passes set the project up again: still said once.
        { "no extra compiler, two passes", "CONFIG += debug_and_release\n", { lex, yacc } },
        { "one for YACCSOURCES", "yacc.input = YACCSOURCES\n" + yaccCompiler, { lex } },
        { "one reading YACCSOURCES among others", "yacc.input = OTHER YACCSOURCES\n" + yaccCompiler,
            { lex } },
        { "one for both", "yacc.input = YACCSOURCES LEXSOURCES\n" + yaccCompiler, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Always written from the unchanged text of project mode, so the lines of one case do not
        // pile up in the next.
        sandbox.write("src/src.pro", written + c.added);
        const VornRun run = sandbox.run({ "-nocache", "src.pro" }, {}, "src");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        std::string expected;
        for (const std::string &warning : c.warned)
            expected += "WARNING: " + sandbox.dir + "/src/src.pro" + warning;
        // The whole error output is compared, so a warning given twice or an unexpected one fails
        // the case too. The exit code checked above stays 0: the warning does not stop the
        // makefile from being written.
        EXPECT_EQ(run.err, expected);
    }
}

// --- Dependency commands ---

TEST_F(ExtraCompilerTest, DependencyCommandNamesAreResolved)
{
    // The project lives in src, the makefile in build.
    enter("src", "build");
    sandbox.write("src/a.in", "");
    sandbox.write("build/inbuild.h", ""); // found in the output directory
    sandbox.write("build/gen/indep.h", ""); // found through a DEPENDPATH directory
    sandbox.write("src/rel.h", ""); // found only in the project's directory
    // A name whose two-byte character straddles the first 255 bytes of output.
    sandbox.write("build/ab\xe9.h", "");
    const std::string names = "inbuild.h indep.h rel.h missing.h " + std::string(217, 'p');
    // The command prints every name followed by one blank, so its output begins exactly like this
    // string. With 254 bytes before it, the first byte of the two-byte character is number 255 and
    // the second is number 256. Output decoded in separate pieces of 255 bytes would break the
    // character and ab\xe9.h would not be found. Any change to the names must be made up for in
    // the number of p's.
    ASSERT_EQ(names.size() + strlen(" ab"), 254u);

    std::string warnings;
    ExtraCompilerGenerator *generator = bindCapturing("TARGET = t\nIN = ../src/a.in\n"
                                                      "VORN_EXTRA_COMPILERS = dep\n"
                                                      "dep.input = IN\n"
                                                      "dep.output = ${VORN_FILE_IN_BASE}.out\n"
                                                      "dep.commands = tool ${VORN_FILE_IN}\n"
                                                      "dep.depend_command = printf \\'%s \\' "
            + names + " ab\xc3\xa9.h\n",
        &warnings);
    // Used here for its effect on the dependency directories: gen, relative to the output
    // directory, is where indep.h can be found. It has to be set before the rules are written,
    // since names are resolved then.
    generator->removeDuplicateFileNames(ZList<DepFileName> { DepFileName(fromStd("gen")) });
    std::string rules;
    warnings += capturedStderr([&] { rules = compilerRules(generator); });
    // Each name comes out as the path by which it was found from the output directory. missing.h
    // and the long row of p's exist nowhere and are dropped without a warning. The command prints
    // the last name with the bytes c3 a9, while the rule has it with the single byte e9, so the
    // output is decoded and written again in another encoding.
    EXPECT_NE(rules.find("a.out: ../src/a.in \\\n\t\tinbuild.h \\\n\t\tgen/indep.h \\\n\t\t"
                         "../src/rel.h \\\n\t\tab\xe9.h\n\ttool ../src/a.in\n\n"),
        std::string::npos)
        << rules;
    // The cause is rel.h, which was found only by falling back to the project's directory. The
    // names found in build give no warning, nor does the one found through gen.
    EXPECT_EQ(warnings,
        "WARNING: .depend_command for extra compiler dep prints paths relative to source "
        "directory\n");

    // Without dependencies wanted the command does not run.
    generator->dependenciesWanted = false;
    // The first run may have left its lists in this cache. Without clearing it, the old
    // prerequisites could be given again and the switch would seem to have no effect. The input
    // itself stays a prerequisite.
    generator->dependencyCache.clear();
    EXPECT_NE(compilerRules(generator).find("a.out: ../src/a.in\n\ttool ../src/a.in\n\n"),
        std::string::npos);
}

TEST_F(ExtraCompilerTest, DependencyCommandRunsInTheOutputDirectoryAndFeedsTheScanner)
{
    enter("src", "build");
    sandbox.write("src/a.in", "");
    sandbox.write("src/b.in", "");
    sandbox.write("src/found.h", "#include \"sub.h\"\n");
    sandbox.write("src/sub.h", "");
    // "test -f marker" succeeds only in build, so a command started elsewhere would print nothing
    // and the expected headers would be missing.
    sandbox.write("build/marker", "");
    // The outputs exist beforehand because names that are not found are dropped anyway. As
    // existing files they can only be missing from the prerequisites for being the output of the
    // rule.
    sandbox.write("build/a.out", "");
    sandbox.write("build/all.out", "");
    // dep prints its output twice, once through ${VORN_FILE_OUT} and once put together from the
    // base name, so leaving it out has to work by name and not by placeholder. sub.h is printed by
    // no command and can only come from scanning found.h.
    ExtraCompilerGenerator *generator = bind<ExtraCompilerGenerator>(
        "TARGET = t\nIN = ../src/a.in\nALL = ../src/a.in ../src/b.in\nVORN_EXT_H = .h\n"
        "VORN_EXTRA_COMPILERS = dep all\n"
        "dep.input = IN\ndep.output = ${VORN_FILE_IN_BASE}.out\ndep.commands = x\n"
        "dep.depend_command = test -f marker && echo ../src/found.h ${VORN_FILE_OUT} "
        "${VORN_FILE_IN_BASE}.out\n"
        "all.input = ALL\nall.output = all.out\nall.commands = x\nall.CONFIG = combine\n"
        "all.depend_command = test -f marker && echo ../src/${VORN_FILE_IN_BASE}.in "
        "${VORN_FILE_OUT}\n");
    const std::string rules = compilerRules(generator);
    // The output itself is no prerequisite; a header the command names is scanned
    // for what it includes.
    EXPECT_NE(rules.find("a.out: ../src/a.in \\\n\t\t../src/found.h \\\n\t\t../src/sub.h\n"),
        std::string::npos)
        << rules;
    // For a combined entry the command runs once per input, with the base name "a" and then "b",
    // and so prints both sources. They follow the inputs as a second list, and are not removed for
    // being there already; only all.out is left out.
    EXPECT_NE(rules.find("all.out: ../src/a.in \\\n\t\t../src/b.in ../src/a.in \\\n\t\t"
                         "../src/b.in\n"),
        std::string::npos)
        << rules;
}

} // namespace
