// Value gluing and escaping: the two joins and their fixed combinations, the
// escaped, dependency and fixed forms through the generator's own escaping, the
// list-to-list forms, and what reading an unset variable leaves behind.
#include "generatortesttools.h"

namespace {

// Appends the texts one at a time so that an empty literal stays an element of its own. The tables
// below rely on this: { "a", "", "b" } has to reach the join as three elements, or the dropping of
// empty ones would go untested.
ProStringList values(std::initializer_list<const char *> texts)
{
    ProStringList list;
    for (const char *text : texts)
        list.append(ProString(text));
    return list;
}

// Takes the same literals as values(), so one table row can feed both the ProStringList and the
// ZStringList overload and hold them to one expected text.
ZStringList strings(std::initializer_list<const char *> texts)
{
    ZStringList list;
    for (const char *text : texts)
        list.append(ZString::fromLatin1(text));
    return list;
}

ZString text(const char *latin1)
{
    return ZString::fromLatin1(latin1);
}

using GlueTest = GeneratorTest;

// Both joins skip empty elements before placing the glue, and write the before and after texts
// only if something is left. So { "a", "", "b" } with "(", "+", ")" gives "(a+b)" rather than
// "(a++b)", and { "", "" } gives "" rather than "()".
TEST_F(GlueTest, Joins)
{
    const struct
    {
        // The list does not own its elements. Initialising the table as an aggregate keeps the
        // backing arrays alive as long as cases; a constructor taking the list would leave it
        // dangling once the initialiser ends.
        std::initializer_list<const char *> list;
        const char *before;
        const char *glue;
        const char *after;
        const char *joined;
    } cases[] = {
        { {}, "(", "+", ")", "" },
        { { "", "" }, "(", "+", ")", "" },
        { { "a" }, "(", "+", ")", "(a)" },
        { { "a", "", "b" }, "(", "+", ")", "(a+b)" },
        { { "", "a", "b", "" }, "", " ", "", "a b" },
        { { "a", "b", "c" }, "<", "", ">", "<abc>" },
        { { "x y", "z" }, "", ", ", "", "x y, z" },
    };
    for (const auto &c : cases) {
        // Names the row in a failure message. The bar makes empty elements visible: { "a", "", "b"
        // } reads a||b.
        const std::string where = joined(values(c.list), "|");
        EXPECT_EQ(toStd(MakefileGenerator::glueValues(
                      values(c.list), text(c.before), text(c.glue), text(c.after))),
            c.joined)
            << where;
        EXPECT_EQ(toStd(MakefileGenerator::glueStrings(
                      strings(c.list), text(c.before), text(c.glue), text(c.after))),
            c.joined)
            << where;
    }
}

// The line form joins with a blank, the block form with a blank, a backslash, a new line and two
// tabs, which make reads as one continued line. Neither ends in a separator, so { "a" } is the
// same in both, and an empty element leaves no bare continuation behind.
TEST_F(GlueTest, LinesAndBlocks)
{
    const struct
    {
        std::initializer_list<const char *> list;
        const char *line;
        const char *block;
    } cases[] = {
        { {}, "", "" },
        { { "a" }, "a", "a" },
        { { "a", "b" }, "a b", "a \\\n\t\tb" },
        { { "a", "", "b", "c" }, "a b c", "a \\\n\t\tb \\\n\t\tc" },
    };
    for (const auto &c : cases) {
        const std::string where = joined(values(c.list), "|");
        EXPECT_EQ(toStd(MakefileGenerator::valueLine(values(c.list))), c.line) << where;
        EXPECT_EQ(toStd(MakefileGenerator::valueBlock(values(c.list))), c.block) << where;
        EXPECT_EQ(toStd(MakefileGenerator::stringBlock(strings(c.list))), c.block) << where;
    }
}

// Every variable member, through a generator that escapes blanks as the Unix
// generator does and through the base, which escapes nothing.
TEST_F(GlueTest, VariableMembers)
{
    // The quotes make "my file.c" and "a b/./c.c" single values with a blank inside, which is what
    // tells the escaping generator from the base one.
    const char project[] = "TARGET = t\n"
                           "FILES = \"my file.c\" b.c\n"
                           "EMPTY =\n"
                           "PATHS = $(GLUE_TEST_DIR)/x//y/../z.c \"a b/./c.c\"\n";
    setenv("GLUE_TEST_DIR", "/env dir", 1);
    MakefileGenerator *unix = bind<EscapingGenerator>(project);
    // The loop calls both generators, so binding this one must leave the first usable.
    MakefileGenerator *base = bind<TestGenerator>(project);
    const ZString open = text("["), glue = text(","), close = text("]");
    const ProKey files("FILES"), empty("EMPTY"), paths("PATHS");
    const struct
    {
        const char *what;
        // Takes the generator as an argument so that one row runs against both. The lambdas
        // capture the keys and glue texts by reference, which must therefore outlive the loop.
        std::function<ZString(MakefileGenerator *)> call;
        const char *unixText;
        const char *baseText;
    } cases[] = {
        { "variableLine", [&](MakefileGenerator *g) { return g->variableLine(files); },
            "my file.c b.c", "my file.c b.c" },
        { "variableGlue",
            [&](MakefileGenerator *g) { return g->variableGlue(files, open, glue, close); },
            "[my file.c,b.c]", "[my file.c,b.c]" },
        { "escapedVariableLine",
            [&](MakefileGenerator *g) { return g->escapedVariableLine(files); }, "my\\ file.c b.c",
            "my file.c b.c" },
        { "escapedVariableBlock",
            [&](MakefileGenerator *g) { return g->escapedVariableBlock(files); },
            "my\\ file.c \\\n\t\tb.c", "my file.c \\\n\t\tb.c" },
        { "escapedVariableGlue",
            [&](MakefileGenerator *g) { return g->escapedVariableGlue(files, open, glue, close); },
            "[my\\ file.c,b.c]", "[my file.c,b.c]" },
        { "dependencyVariableLine",
            [&](MakefileGenerator *g) { return g->dependencyVariableLine(files); },
            "my\\ file.c b.c", "my file.c b.c" },
        // Environment references expanded, cleaned and in target separators
        // before the escaping; the escaped glue leaves the text as it is.
        { "fixedVariableGlue",
            [&](MakefileGenerator *g) { return g->fixedVariableGlue(paths, open, glue, close); },
            "[/env\\ dir/x/z.c,a\\ b/c.c]", "[/env dir/x/z.c,a b/c.c]" },
        { "escapedVariableGlue of paths",
            [&](MakefileGenerator *g) { return g->escapedVariableGlue(paths, open, glue, close); },
            "[$(GLUE_TEST_DIR)/x//y/../z.c,a\\ b/./c.c]",
            "[$(GLUE_TEST_DIR)/x//y/../z.c,a b/./c.c]" },
        { "an empty variable",
            [&](MakefileGenerator *g) { return g->escapedVariableGlue(empty, open, glue, close); },
            "", "" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(toStd(c.call(unix)), c.unixText) << c.what;
        EXPECT_EQ(toStd(c.call(base)), c.baseText) << c.what;
    }
    // The environment belongs to the whole process, so the variable would otherwise leak into
    // later tests. A failed EXPECT above does not return, so this line is still reached.
    unsetenv("GLUE_TEST_DIR");
}

// Reading through these members is not free of side effects: a missing key is added to the
// project's variables with an empty value. Code that later asks whether the variable exists gets a
// different answer than before the read.
TEST_F(GlueTest, UnsetVariablesReadAsEmptyAndAreCreated)
{
    MakefileGenerator *generator = bind<EscapingGenerator>("TARGET = t\n");
    VornProject *project = generator->boundProject();
    const ZString none;
    const struct
    {
        // Must differ from row to row, because the call creates the variable and a repeated name
        // would fail the check that it is still absent.
        const char *name;
        std::function<ZString(const ProKey &)> call;
    } cases[] = {
        { "UNSET_LINE", [&](const ProKey &k) { return generator->variableLine(k); } },
        { "UNSET_GLUE",
            [&](const ProKey &k) {
                // The brackets would show up in the result if the surrounding texts were written
                // for a variable without values.
                return generator->variableGlue(k, text("("), none, text(")"));
            } },
        { "UNSET_ESCAPED", [&](const ProKey &k) { return generator->escapedVariableLine(k); } },
        { "UNSET_BLOCK", [&](const ProKey &k) { return generator->escapedVariableBlock(k); } },
        { "UNSET_DEPS", [&](const ProKey &k) { return generator->dependencyVariableLine(k); } },
        { "UNSET_FIXED",
            [&](const ProKey &k) {
                return generator->fixedVariableGlue(k, text("("), none, text(")"));
            } },
    };
    for (const auto &c : cases) {
        // The order matters: absent before the call, present and empty after it. The map is
        // fetched anew for both checks, so the second one sees what the call added.
        const ProKey key(c.name);
        ASSERT_FALSE(project->variables().contains(key)) << c.name;
        EXPECT_TRUE(c.call(key).isEmpty()) << c.name;
        EXPECT_TRUE(project->variables().contains(key)) << c.name;
        EXPECT_TRUE(project->isEmpty(key)) << c.name;
    }
}

// Escaping maps element to element, so positions and count are kept, while fixifyPaths may return
// a shorter list than it was given. An index into the input is therefore not valid for its result.
TEST_F(GlueTest, ListForms)
{
    MakefileGenerator *generator = bind<EscapingGenerator>("TARGET = t\n");
    const ProStringList proList = values({ "a b", "", "c" });
    const ZStringList stringList = strings({ "a b", "", "c" });

    // The escaping forms keep every element, empty ones too.
    EXPECT_EQ(joined(generator->escapeFilePaths(proList), "|"), "a\\ b||c");
    EXPECT_EQ(joined(generator->escapeFilePaths(stringList), "|"), "a\\ b||c");
    EXPECT_EQ(joined(generator->escapeDependencyPaths(proList), "|"), "a\\ b||c");
    EXPECT_EQ(joined(generator->escapeDependencyPaths(stringList), "|"), "a\\ b||c");

    // fixifyPaths drops empty elements and passes the rest through fixifyPath.
    EXPECT_EQ(
        generator->fixifyPaths(strings({ "", "" }), MakefileGenerator::FixifyDefault, true).size(),
        0);
    // "./x/../y.c" is cleaned to "y.c" and "z//w.c" to "z/w.c"; the empty string between them
    // vanishes instead of becoming a path.
    EXPECT_EQ(joined(generator->fixifyPaths(strings({ "./x/../y.c", "", "z//w.c" }),
                         MakefileGenerator::FixifyDefault, true),
                  "|"),
        "y.c|z/w.c");
    // The relative name is resolved against the test's own directory, hence the comparison with
    // path(). With a single element the default separator of joined() plays no part.
    EXPECT_EQ(
        joined(generator->fixifyPaths(strings({ "y.c" }), MakefileGenerator::FixifyAbsolute, true)),
        path("y.c"));
}

} // namespace
