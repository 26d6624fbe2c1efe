/*
 * Runs the string and number built-ins along two routes and compares values, messages and value
 * sources. Project texts from a table go through EvalHarness, whose dump and message log are
 * matched as whole strings. Direct calls of evaluateBuiltinReplace() cover what such a dump hides,
 * such as empty values, control characters and the source a value carries. Those tests run an
 * empty text first and then use harness.evaluator, so that order has to stay. A harness is local
 * to one test or to one round of its loop, which keeps variables and messages of different cases
 * apart.
 */
#include "evaltesttools.h"

#include "vornbuiltins.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

struct StringCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and consist of
    // letters, digits and underscores.
    const char *name;
    // Project text, one statement to a line. Lines count from 1, and the number after the @ in the
    // expected messages points into this text, so inserting a line shifts the messages after it.
    const char *text;
    const char *vars; // blank-separated names to dump
    // Entries of the form NAME=values joined with "; ", the values of a list joined with "|". A
    // variable without values ends at its equals sign, as in "D=".
    const char *dump;
    // One line for each message: type, @, line number, a blank and the text, closed by a newline.
    // An empty string demands that nothing was reported.
    const char *messages;
};

// In format_number the sign counts towards the width, so -5 in width 4 gets two blanks, and
// leftalign wins over zeropad, so 5 is followed by blanks. num_add checks while it adds:
// 9223372036854775807, 1, -1 is an error although the final sum would fit. Fields 0 to -2 of a:b:c
// are a:b, while x yields an empty value that the assignment drops. Backslashes are halved by C++
// and again by project text, so four before a digit reach replace() as one.
const StringCase stringCases[] = {
    { "str_size",
        "A = $$str_size(hello)\nB = $$str_size()\nC = $$str_size(a b  c)\nD = $$str_size(a, b)\n",
        "A B C D", "A=5; B=0; C=5; D=", "310@4 str_size(str) requires one argument.\n" },
    { "sprintf_fills_markers",
        "A = $$sprintf(%1-%2-%1, a, b)\nB = $$sprintf(plain)\nC = $$sprintf(%2%1, x, y)\n"
        "D = $$sprintf(%1 and %1, $$quote(p q))\n",
        "A B C D", "A=a-b-a; B=plain; C=yx; D=p q and p q", "" },
    { "format_number_options",
        "A = $$format_number(255, obase=16 width=6 zeropad)\nB = $$format_number(-5, width=4)\n"
        "C = $$format_number(5, width=4 leftalign zeropad)\nD = $$format_number(5, alwayssign)\n"
        "E = $$format_number(ff, ibase=16)\nF = $$format_number(0, alwayssign)\n",
        "A B C D E F", "A=0000ff; B=  -5; C=5   ; D=+5; E=255; F=+0", "" },
    { "format_number_errors",
        "A = $$format_number(1.5)\nB = $$format_number(12, foo)\nC = $$format_number(xyz)\n"
        "D = $$format_number(12, width=3 Zeropad)\nE = $$format_number(7, ibase=2)\n"
        "F = $$format_number()\nG = $$format_number(1, 2, 3)\n",
        "A B C D E F G", "A=; B=; C=; D=; E=; F=; G=",
        "310@1 format_number(): floats are currently not supported.\n"
        "310@2 format_number(): invalid format option foo.\n"
        "310@3 format_number(): malformed number xyz for base 10.\n"
        "310@4 format_number(): invalid format option Zeropad.\n"
        "310@5 format_number(): malformed number 7 for base 2.\n"
        "310@6 format_number(): malformed number  for base 10.\n"
        "310@7 format_number(number[, options...]) requires one or two arguments.\n" },
    // A negative width asks for no fill, however far below zero it lies.
    { "format_number_negative_widths",
        "A = $$format_number(5, width=-3)\nB = $$format_number(5, width=-4294967290)\n"
        "C = $$format_number(-5, width=-9223372036854775807 zeropad)\n",
        "A B C", "A=5; B=5; C=-5", "" },
    // An output base without digits would never finish the conversion.
    { "format_number_output_bases",
        "A = $$format_number(5, obase=0)\nB = $$format_number(5, obase=1)\n"
        "C = $$format_number(5, obase=x)\nD = $$format_number(5, obase=37)\n"
        "E = $$format_number(35, obase=36)\nF = $$format_number(5, obase=-2)\n",
        "A B C D E F", "A=; B=; C=; D=; E=z; F=",
        "310@1 format_number(): invalid output base 0.\n"
        "310@2 format_number(): invalid output base 1.\n"
        "310@3 format_number(): malformed number x in the option obase=x.\n"
        "310@4 format_number(): invalid output base 37.\n"
        "310@6 format_number(): invalid output base -2.\n" },
    // A setting that is not a number is refused (read as 0 it would ask for no fill,
    // or for a base guessed from the digits); digits past 64 bits are a width past
    // the bound, which stops the evaluation, or below zero no fill.
    { "format_number_settings_that_are_not_numbers",
        "A = $$format_number(5, width=abc)\nB = $$format_number(10, ibase=abc)\n"
        "C = $$format_number(5, width=4x)\nD = $$format_number(5, width=-99999999999999999999)\n"
        "E = $$format_number(5, width=99999999999999999999)\nF = after\n",
        "A B C D E F", "A=; B=; C=; D=5; E=; F=",
        "310@1 format_number(): malformed number abc in the option width=abc.\n"
        "310@2 format_number(): malformed number abc in the option ibase=abc.\n"
        "310@3 format_number(): malformed number 4x in the option width=4x.\n"
        "310@5 format_number(): the width 99999999999999999999 is more than 16777216 "
        "characters.\n" },
    { "num_add_sums_and_errors",
        "A = $$num_add(1, 2, -4)\nB = $$num_add(2147483647, 1)\nC = $$num_add(4294967296)\n"
        "D = $$num_add()\nE = $$num_add(1.5)\nF = $$num_add(1, x)\nG = $$num_add(, 1)\n"
        "H = $$num_add(9223372036854775808)\n",
        "A B C D E F G H", "A=-1; B=2147483648; C=4294967296; D=; E=; F=; G=; H=",
        "310@4 num_add(num, ...) requires at least one argument.\n"
        "310@5 num_add(): floats are currently not supported.\n"
        "310@6 num_add(): malformed number x.\n"
        "310@7 num_add(num, ...) requires at least one argument.\n"
        "310@8 num_add(): malformed number 9223372036854775808.\n" },
    // Numbers keep all 64 bits; a sum beyond them is an error, not a wrapped value.
    { "num_add_and_format_number_in_64_bits",
        "A = $$num_add(12345678901, 1)\nB = $$num_add(9223372036854775807, 1)\n"
        "C = $$num_add(-9223372036854775808, -1)\nD = $$num_add(9223372036854775807, 1, -1)\n"
        "E = $$format_number(4294967296)\nF = $$format_number(-9223372036854775808, obase=16)\n"
        "G = $$format_number(7fffffffffffffff, ibase=16 alwayssign)\n",
        "A B C D E F G",
        "A=12345678902; B=; C=; D=; E=4294967296; F=-8000000000000000; G=+9223372036854775807",
        "310@2 num_add(): the sum does not fit in 64 bits.\n"
        "310@3 num_add(): the sum does not fit in 64 bits.\n"
        "310@4 num_add(): the sum does not fit in 64 bits.\n" },
    { "section_fields",
        "V = a:b:c x\nA = $$section(V, :, 1)\nB = $$section(V, :, 1, 1)\nC = $$section(V, :, -1)\n"
        "D = $$section(V, :, 0, -2)\nE = $$section(V, :, q)\nF = $$section(V, :)\n",
        "A B C D E", "A=b:c; B=b; C=c|x; D=a:b; E=a:b:c|x",
        "310@7 section(var, sep, begin, end) requires three or four arguments.\n" },
    { "basename_and_dirname",
        "V = /usr/lib/libz.so rel/dir/ top\nA = $$basename(V)\nB = $$dirname(V)\n"
        "C = $$basename(V, V)\n",
        "A B C",
        "A=libz.so|top; B=/usr/lib|rel/dir; C=", "310@4 basename(var) requires one argument.\n" },
    { "replace_with_captures",
        "V = foo.cpp bar.cpp.cpp x\nA = $$replace(V, [.]cpp, .o)\nB = $$replace(V, ^(b)(a), "
        "\\\\2\\\\1)\n"
        "C = $$replace(V, cpp)\n",
        "A B C", "A=foo.o|bar.o.o|x; B=foo.cpp|abr.cpp.cpp|x; C=",
        "310@4 replace(var, before, after) requires three arguments.\n" },
    // An invalid pattern is said and matches nothing; a backwards range is said and
    // read swapped; a pattern past the engine's limits is an error that ends the
    // evaluation.
    { "replace_with_invalid_and_oversized_patterns",
        "V = abc\nOPEN = b(\nA = $$replace(V, $$OPEN, x)\nB = $$replace(V, [c-a], x)\n"
        "P = \"(a{1,1000}){1,1000}b\"\nC = $$replace(V, $$P, x)\nD = after\n",
        "A B C D", "A=abc; B=xxx; C=; D=",
        "213@3 replace(): the pattern \"b(\" is invalid (unexpected end): it matches nothing.\n"
        "213@4 replace(): the pattern \"[c-a]\": the range c-a runs backwards (read as a-c).\n"
        "310@6 replace(): the pattern \"(a{1,1000}){1,1000}b\" exceeds a limit: it would build "
        "more than 16464 states and transitions.\n" },
    { "case_functions",
        "A = $$title(hELLO wORLD)\nB = $$upper(ab, Cd)\nC = $$lower(AB, cD)\nD = $$title(x, , Y)\n",
        "A B C D", "A=Hello world; B=AB|CD; C=ab|cd; D=X|Y", "" },
    { "re_escape", "A = $$re_escape(a.b*c, x)\n", "A", "A=a\\.b\\*c|x", "" },
    { "val_escape",
        "V = plain $$quote(a b)\nA = $$val_escape(V)\nB = $$val_escape(NONE)\n"
        "C = $$val_escape(V, V)\n",
        "A B", "A=plain|\"a b\"; B=", "310@4 val_escape(var) requires one argument.\n" },
};

// The fixture holds no state; it only ties the test body to the parameter type.
class StringCaseTest : public ::testing::TestWithParam<StringCase>
{ };

TEST_P(StringCaseTest, DumpsVariablesAndMessages)
{
    const StringCase &c = GetParam();
    EvalHarness harness;
    // The result of run() is not compared, because some cases end the evaluation on purpose. Their
    // dump shows it instead: a variable assigned after the stop, such as F = after, comes out
    // empty.
    harness.run(c.text);
    EXPECT_EQ(harness.dump(c.vars), c.dump);
    // The whole log is compared, so an extra message fails the case just as a missing one does.
    EXPECT_EQ(harness.messages(), c.messages);
}

// The generator replaces the running index in the test name with the case's own name, giving for
// example Cases/StringCaseTest.DumpsVariablesAndMessages/str_size.
INSTANTIATE_TEST_SUITE_P(Cases, StringCaseTest, ::testing::ValuesIn(stringCases),
    [](const ::testing::TestParamInfo<StringCase> &info) { return std::string(info.param.name); });

ProKey key(const char *name)
{
    return ProKey(name);
}

// Takes a std::string so that a NUL inside the text does not cut it short before the conversion,
// which the last text of the round-trip test depends on.
ProString value(const std::string &text)
{
    return ProString(fromStd(text));
}

// The number is an arbitrary mark that is read back with sourceFile(). It must not be 0, since a
// value without a source reports 0.
ProString sourced(const char *text, int source)
{
    return ProString(text).setSource(source);
}

// A direct call: the number of values, then the values joined with "|", so that
// empty values (which an assignment would drop) show.
std::string call(VornEvaluator &eval, int id, const char *name, const ProStringList &args)
{
    ProStringList result;
    // ReturnTrue is expected of wrong calls too: they report a message and add no value, so their
    // result reads "0:", and the evaluation is not ended.
    EXPECT_EQ(eval.evaluateBuiltinReplace(id, key(name), args, result), VornEvaluator::ReturnTrue);
    // The count tells no value ("0:") from one empty value ("1:"), which the joined text alone
    // could not.
    std::string out = std::to_string(result.size()) + ":";
    for (int i = 0; i < result.size(); ++i)
        out += (i ? "|" : "") + toStd(result.at(i).toZString());
    return out;
}

// Backslashes, control characters and empty results, free of project-text quoting.
TEST(StringDirectCallTest, PathsEscapesAndEmptyResults)
{
    EvalHarness harness;
    harness.run("");
    VornEvaluator &eval = *harness.evaluator;
    // Assigning through the reference sets P without parsing, so the backslashes need no quoting
    // and the empty fifth value is kept.
    eval.valuesRef(key("P")) = ProStringList { value("C:\\dir\\file.txt"), value("file"),
        value("a\\b/c"), value("/"), value("") };
    EXPECT_EQ(call(eval, ReplaceBasename, "basename", { ProString("P") }), "5:file.txt|file|c||");
    // The text before the last separator. A value without one, such as file, gives an empty
    // result, and so does "/".
    EXPECT_EQ(call(eval, ReplaceDirname, "dirname", { ProString("P") }), "5:C:\\dir||a\\b||");

    // Seen after C++ has halved the backslashes, a pair of them is passed over as a unit and kept,
    // so the n after it is plain text; with a third backslash that one and the n become a newline.
    // A \x needs two hex digits and expands here for 01, 1F and 00, while \x20 and \x7f stay as
    // written, as do \x0, \xg1 and a bare \x.
    const struct
    {
        const char *input;
        // A std::string because one of the expected texts ends in a NUL, which a C string would
        // lose.
        std::string expanded;
    } escapes[] = {
        { "a\\nb", "a\nb" },
        { "\\t\\r\\n", "\t\r\n" },
        { "\\\\n", "\\\\n" },
        { "\\\\\\n", "\\\\\n" },
        { "\\x\\", "\\x\\" },
        { "\\x01\\x1F\\x00", std::string("\x01\x1f\0", 3) },
        { "\\x20\\x7f\\x0\\xg1\\x", "\\x20\\x7f\\x0\\xg1\\x" },
        { "\\", "\\" },
        { "", "" },
    };
    for (const auto &c : escapes) {
        // The fixed "1:" also covers the empty input, which has to yield one empty value and not
        // an empty list.
        EXPECT_EQ(call(eval, ReplaceEscapeExpand, "escape_expand", { value(c.input) }),
            std::string("1:") + c.expanded)
            << c.input;
    }
    // With an empty argument list escape_expand just has nothing to expand, whereas the next three
    // calls also report their usage; the message check at the end tells these apart.
    EXPECT_EQ(call(eval, ReplaceEscapeExpand, "escape_expand", {}), "0:");
    EXPECT_EQ(call(eval, ReplaceSprintf, "sprintf", {}), "0:");
    EXPECT_EQ(call(eval, ReplaceFormatNumber, "format_number", {}), "0:");
    EXPECT_EQ(call(eval, ReplaceNumAdd, "num_add", {}), "0:");
    // P splits at the backslash into three fields at most, so fields 5 to 6 exist in none of its
    // values. Each value still gives one empty result, which makes five.
    EXPECT_EQ(call(eval, ReplaceSection, "section",
                  { ProString("P"), ProString("\\"), ProString("5"), ProString("6") }),
        "5:||||");
    // Case mapping covers Latin-1 letters: e9 becomes c9, while df has no single capital in that
    // set and stays. The letter after a hex escape in these literals must not be a hex digit, or
    // C++ would read it as part of the escape.
    EXPECT_EQ(
        call(eval, ReplaceTitle, "title", { value("\xe9LAN"), value("\xdf") }), "2:\xc9lan|\xdf");
    EXPECT_EQ(harness.messages(),
        "310@0 sprintf(format, ...) requires at least one argument.\n"
        "310@0 format_number(number[, options...]) requires one or two arguments.\n"
        "310@0 num_add(num, ...) requires at least one argument.\n");
}

// Derived values keep the source of what they came from (and are that very value
// when the text did not change); numbers and quoted text have none.
TEST(StringSourcesTest, ResultsCarryTheRightSource)
{
    EvalHarness harness;
    harness.run("");
    VornEvaluator &eval = *harness.evaluator;
    // The variable's values carry 7 and 8 and the arguments below 5 and 6, so a result shows by
    // its number whether it came from the variable or from an argument.
    eval.valuesRef(key("V")) = ProStringList { sourced("a/b", 7), sourced("c", 8) };
    // sprintf takes the source of its format, 5, and not that of the filled-in 6. Field 1 of "c"
    // and its directory are empty texts, yet they keep source 8.
    const struct
    {
        int id;
        ProStringList args;
        // One entry for each expected result, in order, so the comparison checks the number of
        // results as well.
        std::vector<int> sources;
    } cases[] = {
        { ReplaceStrSize, { sourced("abc", 5) }, { 0 } },
        { ReplaceSprintf, { sourced("%1", 5), sourced("x", 6) }, { 5 } },
        { ReplaceSprintf, { sourced("plain", 5) }, { 5 } },
        { ReplaceFormatNumber, { sourced("5", 5) }, { 0 } },
        { ReplaceNumAdd, { sourced("5", 5) }, { 0 } },
        { ReplaceSection, { ProString("V"), ProString("/"), ProString("1") }, { 7, 8 } },
        { ReplaceBasename, { ProString("V") }, { 7, 8 } },
        { ReplaceDirname, { ProString("V") }, { 7, 8 } },
        { ReplaceReplace, { ProString("V"), ProString("a"), ProString("z") }, { 7, 8 } },
        { ReplaceEscapeExpand, { sourced("\\n", 5), sourced("x", 6) }, { 5, 6 } },
        { ReplaceUpper, { sourced("a", 5), sourced("B", 6) }, { 5, 6 } },
        { ReplaceTitle, { sourced("ab", 5) }, { 5 } },
        { ReplaceReEscape, { sourced("a.", 5) }, { 5 } },
        { ReplaceValEscape, { ProString("V") }, { 0, 0 } },
    };
    for (const auto &c : cases) {
        ProStringList result;
        // The id picks the function, so the same placeholder name serves for all the cases.
        EXPECT_EQ(
            eval.evaluateBuiltinReplace(c.id, key("f"), c.args, result), VornEvaluator::ReturnTrue);
        std::vector<int> sources;
        for (const ProString &item : result)
            sources.push_back(item.sourceFile());
        EXPECT_EQ(sources, c.sources) << "function id " << c.id;
    }
    EXPECT_EQ(harness.messages(), "");
}

// The table that make-number-table.py writes from Python's int() and printf.
TEST(NumberTableTest, FormatNumberAndNumAddAgreeWithReference)
{
    // The directory macro is joined to the path at compile time and therefore has to expand to a
    // string literal.
    std::ifstream in(VORN_TEST_DATA_DIR "/numbers/number-table.txt");
    ASSERT_TRUE(in.good());
    std::string line;
    int checked = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::istringstream fieldStream(line);
        std::string field;
        // An empty field between two tabs is kept, so a format_number row without options still
        // has four fields. A last field that is empty would be lost, and blanks at its ends would
        // be hard to see, which the brackets around the expected text prevent.
        while (std::getline(fieldStream, field, '\t'))
            fields.push_back(field);
        ASSERT_GE(fields.size(), 3u) << line;
        const std::string &bracketed = fields.back();
        ASSERT_TRUE(bracketed.size() >= 2 && bracketed.front() == '[' && bracketed.back() == ']')
            << line;
        // Both brackets were checked above, so the length cannot fall below zero; "[  -5]" gives "
        // -5" with its fill intact.
        const std::string expected = bracketed.substr(1, bracketed.size() - 2);

        EvalHarness harness;
        harness.run("");
        VornEvaluator &eval = *harness.evaluator;
        ProStringList args;
        std::string result;
        if (fields[0] == "format_number") {
            ASSERT_EQ(fields.size(), 4u) << line;
            args.append(value(fields[1]));
            // Empty options mean a call with one argument, not a call with an empty second one.
            if (!fields[2].empty())
                args.append(value(fields[2]));
            result = call(eval, ReplaceFormatNumber, "format_number", args);
        } else {
            ASSERT_EQ(fields[0], "num_add") << line;
            // Splitting at white space turns "1 2 -4" into three arguments, and a run of blanks
            // adds no empty one.
            std::istringstream words(fields[1]);
            std::string word;
            while (words >> word)
                args.append(value(word));
            result = call(eval, ReplaceNumAdd, "num_add", args);
        }
        // The expected field is "!" for a malformed number, "!sum" for a sum beyond 64 bits, or
        // else the exact text of the single result.
        if (expected == "!") {
            EXPECT_EQ(result, "0:") << line;
            // Only a part is searched for, since the full message also quotes the number and, for
            // format_number, the base.
            EXPECT_NE(harness.messages().find("malformed number"), std::string::npos) << line;
        } else if (expected == "!sum") {
            EXPECT_EQ(result, "0:") << line;
            EXPECT_EQ(harness.messages(), "310@0 num_add(): the sum does not fit in 64 bits.\n")
                << line;
        } else {
            EXPECT_EQ(result, "1:" + expected) << line;
            EXPECT_EQ(harness.messages(), "") << line;
        }
        ++checked;
    }
    // Without this bound a table cut short, or one whose rows were skipped as comments, would pass
    // with hardly a check made.
    EXPECT_GT(checked, 300);
}

// A quoted value, read back as project text, is the same single value; also
// through val_escape().
TEST(QuoteValueRoundTripTest, ReadsBackAsTheSameValue)
{
    // Each text holds something that project syntax could read in another way: blanks, quotes,
    // expansions, a comment sign, braces, separators, control characters, or a backslash right
    // before the closing quote.
    const std::string texts[] = {
        "a b",
        "  lead and trail  ",
        "say \"hi\" it's",
        "$$HOME $${X} $(PATH) $$[P]",
        "#hash # mid",
        "back\\slash\\",
        "\\\\n",
        "tab\there\nline\r\x01\x1f end",
        "\x7f\x02",
        "\t",
        "a,b(c)",
        "x=y !a:b|c [d]",
        "}",
        "{a}b}",
        "ends\\",
        "\\",
        "{ ends\\",
        std::string("nul\0", 4),
    };
    for (const std::string &text : texts) {
        EvalHarness harness;
        harness.run("");
        const ZString quoted = quoteValue(value(text));
        harness.run("V = " + toStd(quoted) + "\n");
        const ProStringList values = harness.evaluator->values(key("V"));
        // Has to stop the test, because first() below needs a value. Badly quoted, "a b" would
        // come back as two values.
        ASSERT_EQ(values.size(), 1) << toStd(quoted);
        EXPECT_EQ(toStd(values.first().toZString()), text) << toStd(quoted);

        // Reads the V left by the run before, so it has to use the same harness.
        harness.run("W = $$val_escape(V)\n");
        const ProString escaped = harness.evaluator->first(key("W"));
        // val_escape() must agree with quoteValue() character for character, not merely give some
        // other valid quoting.
        EXPECT_EQ(escaped.toZString(), quoted);
        EXPECT_EQ(harness.messages(), "") << toStd(quoted);
    }
}

// A search that would take far more than a pass over the value (back-references
// over a long run of one letter) stops, and the evaluation with it.
TEST(StringReplace, SearchThatGivesUpEndsTheEvaluation)
{
    EvalHarness harness;
    // No b follows the letters, so the pattern cannot match and the search has to try one way
    // after another of splitting the run between the group and its repeats. The doubled
    // backslashes leave \1 in the pattern, as the message shows.
    harness.run("V = x " + std::string(3200, 'a')
        + "\nP = \"(.*)\\\\1{1,10}b\"\nA = $$replace(V, $$P, y)\nB = after\n");
    // B would read "after" had the evaluation gone on to the last line.
    EXPECT_EQ(harness.dump("A B"), "A=; B=");
    EXPECT_EQ(harness.messages(),
        "310@3 replace(): the pattern \"(.*)\\1{1,10}b\" takes too long on a value of 3200 "
        "characters: the search stopped.\n");
}

} // namespace
