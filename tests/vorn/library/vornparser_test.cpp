/*
 * Checks the parser of project texts by comparing what it makes of short inputs with expected
 * values. Most tests feed a text to parseText(), which runs a parser without a cache over an
 * in-memory file system and returns the token stream as readable text along with the recorded
 * messages and flags. Tables of rows cover the streams of good texts and the first message of bad
 * ones; later tests cover limits, NUL bytes and nesting. The file tests go through a shared cache
 * and count reads, so they depend on the order of their calls. A last test checks the dumper
 * itself on hand-made streams.
 */
#include "../vornprogram.h"
#include "parsertesttools.h"
#include "profilecache.h"
#include "zfileinfo.h"

#include <gtest/gtest.h>

#include <stdio.h>

namespace {

struct Parsed
{
    std::string dump;
    std::string messages;
    bool ok;
    bool hostBuild;
    bool wellFormed;
};

// Parses text as the contents of a file called "(test)" and returns the results by value. The name
// matters to the rows that expand _FILE_, and line is the number given to the first line of the
// text.
Parsed parseText(const std::string &text,
    VornParser::ParseGrammar grammar = VornParser::GrammarStatements, int line = 1)
{
    RecordingHandler handler;
    MemoryVfs vfs;
    VornParser parser(nullptr, &vfs, &handler);
    // Kept in a local because the ZStringRef handed to the parser points at this string.
    const ZString source = fromStd(text);
    ProFile *file = parser.parsedProBlock(ZStringRef(&source), 0, fromStd("(test)"), line, grammar);
    TokenDumper dumper(file->items());
    // Taken before wellFormed() is asked, the order used wherever this file works with the dumper.
    const std::string dump = dumper.dump();
    Parsed result { dump, handler.summary(), file->isOk(), file->isHostBuild(),
        dumper.wellFormed() };
    // Gives back the reference the parser handed out. It comes last because the dumper and the
    // flags above read from the file.
    file->deref();
    return result;
}

// --- Golden token streams ---

struct GoldenCase
{
    const char *text;
    // The expected stream in the dumper's notation, compared character for character, so spacing
    // counts too.
    const char *dump;
    VornParser::ParseGrammar grammar;
};

const VornParser::ParseGrammar Statements = VornParser::GrammarStatements;

// How to read the dumps: L3 is a line marker, and /n marks a piece that starts a new word, so
// "'#/n 'x" is the single word "#x". A q marks a quoted expansion. The number after an assignment
// operator is a size hint: 3 for "A = a b c", but 0 for a single word and for lists that open with
// $$X or a function call. {-} stands where no block was written, while { } is a block that was
// opened and holds nothing. Bodies of else, loops and definitions get a line marker of their own
// even on the same line; a then-block there does not.
const GoldenCase goldenCases[] = {
    // Assignments and size hints.
    { "\n\nA = b c", "L3 h:A =2 'b/n 'c/n ;", Statements },
    { "A =", "L1 h:A =0 ;", Statements },
    { "A = one", "L1 h:A =0 'one/n ;", Statements },
    { "A = a b c", "L1 h:A =3 'a/n 'b/n 'c/n ;", Statements },
    { "A = $$X b", "L1 h:A =0 $X/n 'b/n ;", Statements },
    { "A += a\nB *= b\nC -= c\nD ~= d",
        "L1 h:A +=0 'a/n ; L2 h:B *=0 'b/n ; L3 h:C -=0 'c/n ; L4 h:D ~=0 'd/n ;", Statements },
    { "A = x\"a b\"y 'c'", "L1 h:A =2 'xa by/n 'c/n ;", Statements },
    { "A = a\\$b \\\"", "L1 h:A =2 'a$b/n '\"/n ;", Statements },
    { "", "", Statements },
    { "# only a comment\n\n", "", Statements },
    // Conditions and operators.
    { "cond: A = 1", "L1 h:cond ? branch { h:A =0 '1/n ; } {-}", Statements },
    { "!!foo", "L1 h:foo ?", Statements },
    { "!foo", "L1 ! h:foo ?", Statements },
    { "a:b|c", "L1 h:a ? && h:b ? || h:c ?", Statements },
    { "$$X", "L1 $X/n ?", Statements },
    { "a: b: A = 1", "L1 h:a ? && h:b ? branch { h:A =0 '1/n ; } {-}", Statements },
    // Test calls and replace calls.
    { "contains(A, b)", "L1 h:contains t( 'A/n , 'b/n )", Statements },
    { "A = $$join(X, \" \") $${f(a)}", "L1 h:A =0 $join/n( 'X/n , ' /n ) $f/n( 'a/n ) ;",
        Statements },
    { "A = $$f($$g(x), (y, z))", "L1 h:A =0 $f/n( $g/n( 'x/n ) , '(y,/n 'z)/n ) ;", Statements },
    { "A = \"$$X\"", "L1 h:A =0 $X/nq ;", Statements },
    // Scopes, else and the line markers of blocks.
    { "foo {\nA = 1\n}\nELSE {\nB = 2\n}",
        "L1 h:foo ? branch { L2 h:A =0 '1/n ; } { L5 h:B =0 '2/n ; }", Statements },
    { "foo {\n} Else {\n}", "L1 h:foo ? branch { } { }", Statements },
    { "foo\nelse: A = 1", "L1 h:foo ? branch {-} { L2 h:A =0 '1/n ; }", Statements },
    { "a: A = 1\nelse: B = 1", "L1 h:a ? branch { h:A =0 '1/n ; } { L2 h:B =0 '1/n ; }",
        Statements },
    { "foo { A = 1 } else: B = 2", "L1 h:foo ? branch { h:A =0 '1/n ; } { L1 h:B =0 '2/n ; }",
        Statements },
    // Loops, definitions and flow control.
    { "for(x, y): A = 1", "L1 for(h:x; 'y/n ;) { L1 h:A =0 '1/n ; }", Statements },
    { "for(ever) {\nbreak()\n}", "L1 for(; h:ever ;) { L2 break }", Statements },
    { "for($$L) {\nnext()\n}", "L1 for(; $L/n ;) { L2 next }", Statements },
    { "a: for(x, y): B = 1", "L1 h:a ? branch { for(h:x; 'y/n ;) { L1 h:B =0 '1/n ; } } {-}",
        Statements },
    { "defineTest(f) {\nreturn(true)\n}", "L1 defTest(f) { L2 'true/n return }", Statements },
    { "defineReplace(g) {\nbypassNesting() {\nA = 1\n}\nreturn()\n}",
        "L1 defReplace(g) { L2 bypass { L3 h:A =0 '1/n ; } L5 return }", Statements },
    { "a|defineTest(f): return()", "L1 h:a ? || defTest(f) { L1 return }", Statements },
    { "option(host_build)\nA = 1", "L2 h:A =0 '1/n ;", Statements },
    // Comments, continuation and expansions.
    { "A = a # b", "L1 h:A =0 'a/n ;", Statements },
    { "A = $${LITERAL_HASH}x $$LITERAL_DOLLAR $$LITERAL_WHITESPACE",
        "L1 h:A =3 '#/n 'x '$/n '\t/n ;", Statements },
    { "A = $(HOME) $$(HOME) $$[P/get]", "L1 h:A =3 '$(HOME)/n $(HOME)/n $[P/get]/n ;", Statements },
    { "A = $$_LINE_ x$${_FILE_}", "L1 h:A =2 '1/n 'x/n '(test) ;", Statements },
    { "A = a \\\n\nB = b", "L1 h:A =0 'a/n ; L3 h:B =0 'b/n ;", Statements },
    { "A = a \\\n# c\n b", "L1 h:A =2 'a/n 'b/n ;", Statements },
    { "A = a \\\n $$B", "L1 h:A =2 'a/n L2 $B/n ;", Statements },
    { "A = \"a \\\n b\"", "L1 h:A =0 'a  b/n ;", Statements },
    { "A = {a} b", "L1 h:A =2 '{a}/n 'b/n ;", Statements },
    { "a { A = x }", "L1 h:a ? branch { h:A =0 'x/n ; } {-}", Statements },
    // The other grammars.
    { "a # b", "'a # b/n ;", VornParser::GrammarValue },
    { "$$X\n y", "$X/n '\n y ;", VornParser::GrammarValue },
    { "a: !b", "L1 h:a ? && ! h:b ?", VornParser::GrammarConditions },
};

TEST(VornParserGolden, TokenStreams)
{
    // Each row must also parse silently: a text that gives the right stream but draws a warning
    // fails here, so texts that warn belong in messageCases.
    for (const GoldenCase &c : goldenCases) {
        const Parsed parsed = parseText(c.text, c.grammar);
        EXPECT_EQ(parsed.dump, c.dump) << "text: " << c.text;
        EXPECT_TRUE(parsed.ok) << "text: " << c.text << "\n" << parsed.messages;
        EXPECT_EQ(parsed.messages, "") << "text: " << c.text;
        EXPECT_TRUE(parsed.wellFormed) << "text: " << c.text;
    }
}

TEST(VornParserGolden, FileThatEndsInsideABraceIsStillComplete)
{
    const Parsed parsed = parseText("foo {\nA = 1\nfor(ever) {\n");
    EXPECT_EQ(parsed.dump, "L1 h:foo ? branch { L2 h:A =0 '1/n ; L3 for(; h:ever ;) { } } {-}");
    EXPECT_EQ(parsed.messages, "301@4 Missing closing brace(s).\n");
    EXPECT_FALSE(parsed.ok);
}

TEST(VornParserGolden, HostBuildOption)
{
    // The flag comes from the option() call; the same word as a plain value must leave it unset.
    EXPECT_TRUE(parseText("option(host_build)").hostBuild);
    EXPECT_FALSE(parseText("A = host_build").hostBuild);
}

TEST(VornParserGolden, CommandLineTextsCarryLineMinusOne)
{
    const Parsed parsed = parseText("A = 1", Statements, -1);
    // The stream is made of 16-bit units, so the line -1 appears as 65536 - 1 = 65535.
    EXPECT_EQ(parsed.dump, "L65535 h:A =0 '1/n ;");
}

// --- One row per message ---

struct MessageCase
{
    const char *text;
    const char *message;
    // Rows with 0x200 or 0x201 leave the file usable and rows with 0x301 mark it as failed, so
    // type and staysOk have to be changed together.
    int type;
    // The line the message is reported at, counted from 1. For a continued line it is the physical
    // line: the "c=d" row gives 3, not the line where the assignment began. A leftover operator is
    // reported at the line it stands on, so "\n!" gives 2.
    int line;
    bool staysOk;
    VornParser::ParseGrammar grammar;
};

// Each row pins the first message of its text; further messages are not looked at here, and tests
// below that compare the whole summary cover those. Several rows differ from a golden row by one
// detail: "A = {" warns while the balanced "A = {a} b" is silent, and "a: {" warns about the colon
// while "a {" with its closing brace does not.
const MessageCase messageCases[] = {
    { "A = $$", "Missing name in expansion", 0x200, 1, true, Statements },
    { "A = {", "Possible braces mismatch", 0x200, 1, true, Statements },
    { "A = a \\\n  b \\\nc=d", "Possible accidental line continuation", 0x200, 3, true,
        Statements },
    { "a: {\n}", "Excess colon in front of opening brace.", 0x200, 1, true, Statements },
    { "a: ! : b", "Stray NOT operator in front of AND operator.", 0x200, 1, true, Statements },
    { "a: : b", "Stray AND operator in front of AND operator.", 0x200, 1, true, Statements },
    { "a | | b", "Stray OR operator in front of OR operator.", 0x200, 1, true, Statements },
    { "a: | b", "Stray AND operator in front of OR operator.", 0x200, 1, true, Statements },
    { "\n!", "Stray NOT operator at end of line.", 0x200, 2, true, Statements },
    { "a:", "Stray AND operator at end of line.", 0x200, 1, true, Statements },
    { "a |", "Stray OR operator at end of line.", 0x200, 1, true, Statements },
    { "A = a\\b", "Unescaped backslashes are deprecated", 0x201, 1, true, Statements },
    { "A = $${X", "Missing } terminator [found end-of-line]", 0x301, 1, false, Statements },
    { "A = $$[X)", "Missing ] terminator [found )]", 0x301, 1, false, Statements },
    { "A = $$(X", "Missing ) terminator [found end-of-line]", 0x301, 1, false, Statements },
    { "A = $${f(x)x}", "Missing } terminator [found x]", 0x301, 1, false, Statements },
    { "A = \"a", "Missing closing \" quote", 0x301, 1, false, Statements },
    { "\nA = 'a", "Missing closing ' quote", 0x301, 2, false, Statements },
    { "A = $$f(a", "Missing closing parenthesis in function call", 0x301, 1, false, Statements },
    { "a {", "Missing closing brace(s).", 0x301, 1, false, Statements },
    { "(a)", "Opening parenthesis without prior test name.", 0x301, 1, false, Statements },
    { "a b(c)", "Extra characters after test expression.", 0x301, 1, false, Statements },
    { "a b", "Extra characters after test expression.", 0x301, 1, false, Statements },
    { "A = 1", "Assignment not permitted in this context.", 0x301, 1, false,
        VornParser::GrammarConditions },
    { "a b = 1", "Assignment needs exactly one word on the left hand side.", 0x301, 1, false,
        Statements },
    { ": a", "AND operator without prior condition.", 0x301, 1, false, Statements },
    { "for(x, y) | a", "OR operator without prior condition.", 0x301, 1, false, Statements },
    { "a {\n}", "Opening scope not permitted in this context.", 0x301, 1, false,
        VornParser::GrammarConditions },
    { "\n}", "Excess closing brace.", 0x301, 2, false, Statements },
    { "else", "Unexpected 'else'.", 0x301, 1, false, Statements },
    { "for(x, y): a\nelse: b", "Unexpected 'else'.", 0x301, 2, false, Statements },
    { "!else", "Unexpected NOT operator in front of else.", 0x301, 1, false, Statements },
    { "a: else", "Unexpected AND operator in front of else.", 0x301, 1, false, Statements },
    { "a | else", "Unexpected OR operator in front of else.", 0x301, 1, false, Statements },
    { "!A = 1", "Unexpected NOT operator in front of assignment.", 0x301, 1, false, Statements },
    { "a | A = 1", "Unexpected OR operator in front of assignment.", 0x301, 1, false, Statements },
    { "!{\n}", "Unexpected NOT operator in front of opening brace.", 0x301, 1, false, Statements },
    { "a | {\n}", "Unexpected OR operator in front of opening brace.", 0x301, 1, false,
        Statements },
    { "a {\n!}", "Unexpected NOT operator in front of closing brace.", 0x301, 2, false,
        Statements },
    { "a {\nb: }", "Unexpected AND operator in front of closing brace.", 0x301, 2, false,
        Statements },
    { "a {\nb | }", "Unexpected OR operator in front of closing brace.", 0x301, 2, false,
        Statements },
    { "!for(ever)", "Unexpected NOT operator in front of for().", 0x301, 1, false, Statements },
    { "a | for(ever)", "Unexpected OR operator in front of for().", 0x301, 1, false, Statements },
    { "!defineTest(f)", "Unexpected NOT operator in front of function definition.", 0x301, 1, false,
        Statements },
    { "for(a, b, c)", "Syntax is for(var, list), for(var, forever) or for(ever).", 0x301, 1, false,
        Statements },
    { "for()", "Syntax is for(var, list), for(var, forever) or for(ever).", 0x301, 1, false,
        Statements },
    { "defineTest(a b)", "defineTest(function) requires one literal argument.", 0x301, 1, false,
        Statements },
    { "defineReplace($$x)", "defineReplace(function) requires one literal argument.", 0x301, 1,
        false, Statements },
    { "defineTest(f) {\nbypassNesting(x)\n}", "bypassNesting() requires zero arguments.", 0x301, 2,
        false, Statements },
    { "bypassNesting()", "Unexpected bypassNesting().", 0x301, 1, false, Statements },
    { "defineTest(f) {\n!bypassNesting()\n}",
        "Unexpected NOT operator in front of bypassNesting().", 0x301, 2, false, Statements },
    { "defineTest(f) {\nreturn(a, b)\n}", "return() requires zero or one argument.", 0x301, 2,
        false, Statements },
    { "return(a)", "Top-level return() requires zero arguments.", 0x301, 1, false, Statements },
    { "for(ever) {\nbreak(x)\n}", "break() requires zero arguments.", 0x301, 2, false, Statements },
    { "next()", "Unexpected next().", 0x301, 1, false, Statements },
    { "defineTest(f) {\nfor(ever): defineTest(g): break()\n}", "Unexpected break().", 0x301, 2,
        false, Statements },
    { "for(ever) {\n!next()\n}", "Unexpected NOT operator in front of next().", 0x301, 2, false,
        Statements },
    { "a: option(host_build)", "option() must appear outside any control structures.", 0x301, 1,
        false, Statements },
    { "a {\noption(host_build)\n}", "option() must appear outside any control structures.", 0x301,
        2, false, Statements },
    { "option(a, b)", "option() requires one literal argument.", 0x301, 1, false, Statements },
    { "option(foo)", "Unknown option() foo.", 0x301, 1, false, Statements },
};

// Drives the parser directly instead of through parseText(), because type, line and file name are
// compared as separate fields rather than as summary text.
TEST(VornParserMessages, OneRowPerText)
{
    for (const MessageCase &c : messageCases) {
        RecordingHandler handler;
        MemoryVfs vfs;
        VornParser parser(nullptr, &vfs, &handler);
        const ZString source = fromStd(c.text);
        ProFile *file
            = parser.parsedProBlock(ZStringRef(&source), 0, fromStd("(test)"), 1, c.grammar);
        // Has to stop the test rather than just record a failure, since front() on an empty
        // container is undefined.
        ASSERT_FALSE(handler.messages.empty()) << "text: " << c.text;
        const RecordedMessage &first = handler.messages.front();
        EXPECT_EQ(first.text, c.message) << "text: " << c.text;
        EXPECT_EQ(first.type, c.type) << "text: " << c.text;
        EXPECT_EQ(first.line, c.line) << "text: " << c.text;
        EXPECT_EQ(first.file, "(test)") << "text: " << c.text;
        EXPECT_EQ(file->isOk(), c.staysOk) << "text: " << c.text;
        // Whatever went wrong, the stream stays well formed.
        TokenDumper dumper(file->items());
        // The returned text is dropped, but the call stays ahead of wellFormed() as in the other
        // uses of the dumper.
        dumper.dump();
        EXPECT_TRUE(dumper.wellFormed()) << "text: " << c.text;
        file->deref();
    }
}

TEST(VornParserMessages, TerminatorErrorSilencesTheRestOfItsLine)
{
    const Parsed parsed = parseText("A = $${FOO x\\q $$\nB = a\\b");
    EXPECT_EQ(parsed.messages,
        "301@1 Missing } terminator [found  ]\n"
        "201@2 Unescaped backslashes are deprecated\n");
    // With no newline after it, the end of the text is named in the message as an end of line.
    const Parsed atEnd = parseText("A = $${FOO");
    EXPECT_EQ(atEnd.messages, "301@1 Missing } terminator [found end-of-line]\n");
}

// A NOT left over with an AND or OR is reported first, then the other, as a
// warning or as an error alike.
TEST(VornParserMessages, NotAndAnotherOperatorAreBothReported)
{
    // In "a: !" the colon and the NOT are both still waiting for an operand when the line ends, so
    // two messages are due. Before else the same kind of leftover is an error, and the file fails.
    const struct
    {
        const char *text;
        const char *messages;
        bool ok;
    } cases[] = {
        { "a: !\n",
            "200@1 Stray NOT operator at end of line.\n"
            "200@1 Stray AND operator at end of line.\n",
            true },
        { "a | !else\n",
            "301@1 Unexpected NOT operator in front of else.\n"
            "301@1 Unexpected OR operator in front of else.\n",
            false },
    };
    for (const auto &c : cases) {
        const Parsed parsed = parseText(c.text);
        EXPECT_EQ(parsed.messages, c.messages) << c.text;
        EXPECT_EQ(parsed.ok, c.ok) << c.text;
        EXPECT_TRUE(parsed.wellFormed) << c.text;
    }
}

TEST(VornParserMessages, EveryErrorOfAFileIsReported)
{
    const Parsed parsed = parseText("a b\n"
                                    "A = ok\n"
                                    "}\n"
                                    "B = \"open\n"
                                    "for(a, b, c)\n"
                                    "x {\n");
    EXPECT_EQ(parsed.messages,
        "301@1 Extra characters after test expression.\n"
        "301@3 Excess closing brace.\n"
        "301@4 Missing closing \" quote\n"
        "301@5 Syntax is for(var, list), for(var, forever) or for(ever).\n"
        "301@7 Missing closing brace(s).\n");
    EXPECT_FALSE(parsed.ok);
    EXPECT_TRUE(parsed.wellFormed) << parsed.dump;
}

TEST(VornParserMessages, OverlongLiteralIsAnErrorNotACorruptStream)
{
    // 70000 is above 65535, the largest value a 16-bit unit can hold; cut to 16 bits it would read
    // as 70000 - 65536 = 4464, and a reader of the stream would lose its place.
    const std::string huge(70000, 'a');
    // The long run stands in turn as an assigned word, a variable name, a test name and a function
    // argument. Each place must give exactly one error.
    for (const std::string &text :
        { "A = " + huge + " b", "A = $$" + huge, huge + ": B = 1", "A = $$f(" + huge + ")" }) {
        const Parsed parsed = parseText(text);
        EXPECT_FALSE(parsed.ok);
        EXPECT_EQ(parsed.messages,
            "301@1 Text of 70000 characters exceeds the limit of 65535 for one word or name.\n");
        EXPECT_TRUE(parsed.wellFormed);
    }
}

// A NUL byte would have ended the text unseen: it is an error at every line that
// holds one, wherever on the line it stands, and the rest is still parsed.
TEST(VornParserMessages, NulByteIsAnErrorAtItsLine)
{
    // Built with a count, because a string made from the literal "\0" would stop at the NUL and
    // come out empty.
    const std::string nul(1, '\0');
    struct Case
    {
        // A std::string, unlike the const char * of the other tables, so that text after an
        // embedded NUL is kept.
        std::string text;
        const char *messages;
    } const cases[] = {
        { "A = 1\n" + nul + "B = 2\n", "301@2 Unexpected NUL byte.\n" },
        { nul, "301@1 Unexpected NUL byte.\n" },
        { "A = a" + nul + "b", "301@1 Unexpected NUL byte.\n" },
        { "# a comment " + nul + "\nA = 1\n", "301@1 Unexpected NUL byte.\n" },
        { "A = 1 # " + nul, "301@1 Unexpected NUL byte.\n" },
        { "A = a \\\n  b" + nul + " \\\n  c\n", "301@2 Unexpected NUL byte.\n" },
        { nul + nul + "\n\n  " + nul + "\nA = $$f(" + nul + ")\n",
            "301@1 Unexpected NUL byte.\n301@3 Unexpected NUL byte.\n"
            "301@4 Unexpected NUL byte.\n" },
        // Errors after it are still found.
        { "A = " + nul + "\n}\n", "301@1 Unexpected NUL byte.\n301@2 Excess closing brace.\n" },
    };
    for (const Case &c : cases) {
        // Labels the row by its messages, since the text itself holds bytes that do not print.
        SCOPED_TRACE(c.messages);
        const Parsed parsed = parseText(c.text);
        EXPECT_FALSE(parsed.ok);
        EXPECT_EQ(parsed.messages, c.messages);
        EXPECT_TRUE(parsed.wellFormed) << parsed.dump;
    }
    // The conditions that if() parses are refused the same way.
    const Parsed condition = parseText("a:" + nul, VornParser::GrammarConditions);
    EXPECT_FALSE(condition.ok);
    EXPECT_EQ(condition.messages, "301@1 Unexpected NUL byte.\n");
}

// Blocks and function calls nested deeper than the limit are one error, at the
// line where the first level too many opens; a text at the limit is fine.
TEST(VornParserMessages, NestingDeeperThanTheLimitIsOneError)
{
    // The helpers below build texts from this constant, but the expected message spells out 500,
    // so a change of the limit has to be followed there.
    const int limit = VornParser::MaxNesting;
    const auto blocks = [](int n) { return repeated("a {\n", n) + repeated("}\n", n); };
    const auto calls = [](int n) { return "A = " + repeated("$$f(", n) + repeated(")", n) + "\n"; };
    const auto braced = [](int n) { return "A = " + repeated("$${f(", n) + repeated(")}", n); };
    // Each "else:" line opens a block inside the one before.
    const auto elses = [](int n) { return "a: A = 1\n" + repeated("else:a: A = 1\n", n - 1); };
    const auto mixed = [&calls](int n) {
        return repeated("a {\n", n / 2) + calls(n - n / 2) + repeated("}\n", n / 2);
    };
    const auto loops = [](int n) { return repeated("for(x, L) {\n", n) + repeated("}\n", n); };
    struct Case
    {
        const char *name;
        std::string text;
        int errorLine; // 0: no error
    } const cases[] = {
        { "blocks at the limit", blocks(limit), 0 },
        { "blocks past it", blocks(limit + 1), limit + 1 },
        { "calls at the limit", calls(limit), 0 },
        { "calls past it", calls(limit + 1), 1 },
        { "braced calls past it", braced(limit + 1), 1 },
        { "else chain at the limit", elses(limit), 0 },
        { "else chain past it", elses(limit + 1), limit + 1 },
        { "blocks and calls at the limit", mixed(limit), 0 },
        { "blocks and calls past it", mixed(limit + 1), limit / 2 + 1 },
        { "loops past it", loops(limit + 1), limit + 1 },
        { "far past it", blocks(10 * limit), limit + 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Parsed parsed = parseText(c.text);
        EXPECT_EQ(parsed.ok, c.errorLine == 0);
        // The whole summary is compared, so the row with ten times the limit also proves that the
        // thousands of further levels and their closing braces add no messages.
        EXPECT_EQ(parsed.messages,
            c.errorLine ? "301@" + std::to_string(c.errorLine)
                    + " Blocks and function calls nested more than 500 deep.\n"
                        : "");
        EXPECT_TRUE(parsed.wellFormed);
    }
}

TEST(VornParserMessages, NoHandlerStillMarksTheFile)
{
    MemoryVfs vfs;
    // With a null handler there is nowhere to send the message, so the flag on the file is the one
    // sign of failure a caller gets.
    VornParser parser(nullptr, &vfs, nullptr);
    const ZString source = fromStd("a b");
    ProFile *file = parser.parsedProBlock(ZStringRef(&source), 0, fromStd("(x)"), 1);
    EXPECT_FALSE(file->isOk());
    file->deref();
}

// --- Files through the file layer and the cache ---

TEST(VornParserFiles, CacheReadsEachFileOnce)
{
    RecordingHandler handler;
    MemoryVfs vfs;
    ProFileCache cache;
    VornParser parser(&cache, &vfs, &handler);
    vfs.add("/p/cached.pro", "A = 1\n");
    vfs.add("/p/locked.pro", "", VornVfs::ReadOtherError);

    // Each successful call hands its caller a reference, even when the same object comes back from
    // the cache, so both pointers are released separately below.
    ProFile *first = parser.parsedProFile(fromStd("/p/cached.pro"), VornParser::ParseUseCache);
    ASSERT_TRUE(first);
    ProFile *second = parser.parsedProFile(fromStd("/p/cached.pro"), VornParser::ParseUseCache);
    EXPECT_EQ(first, second);
    EXPECT_EQ(vfs.reads, 1);
    EXPECT_EQ(first->refCount(), 3); // two callers and the cache
    // A cached file can live long, so its stream must hold no spare capacity.
    EXPECT_EQ(first->items().size(), first->items().capacity());
    EXPECT_EQ(TokenDumper(first->items()).dump(), "L1 h:A =0 '1/n ;");
    EXPECT_EQ(first->fileName(), fromStd("/p/cached.pro"));
    first->deref();
    second->deref();

    // A missing file is silent unless asked for; a failed read is remembered.
    EXPECT_FALSE(parser.parsedProFile(fromStd("/p/missing.pro"), VornParser::ParseUseCache));
    EXPECT_TRUE(handler.messages.empty());
    // The reporting flag is set this time, yet nothing is said: the earlier silent call left the
    // miss in the cache, and that answer is used again.
    EXPECT_FALSE(parser.parsedProFile(
        fromStd("/p/missing.pro"), VornParser::ParseUseCache | VornParser::ParseReportMissing));
    EXPECT_TRUE(handler.messages.empty());
    // Without the cache flag the name is looked up for real, so this miss is reported.
    EXPECT_FALSE(parser.parsedProFile(fromStd("/p/other.pro"), VornParser::ParseReportMissing));
    // A file that is there but cannot be read is a failed file, as one with a
    // syntax error is, and so it stays in the cache: said once, failed each time.
    for (int round = 0; round < 2; ++round) {
        // No reporting flag is passed, and the failure is still reported: that flag concerns
        // missing files, not files that cannot be read. The caller gets a file object rather than
        // null and has to check isOk() and release it.
        ProFile *locked = parser.parsedProFile(fromStd("/p/locked.pro"), VornParser::ParseUseCache);
        ASSERT_TRUE(locked);
        EXPECT_FALSE(locked->isOk());
        EXPECT_EQ(locked->items(), ZString());
        locked->deref();
    }
    EXPECT_EQ(handler.summary(),
        "300@0 Cannot read /p/other.pro: No such file or directory\n"
        "300@0 Cannot read /p/locked.pro: Permission denied\n");
    EXPECT_EQ(handler.messages[0].file, "");

    // After a discard the file is read afresh.
    const int reads = vfs.reads;
    parser.discardFileFromCache(vfs.idForFileName(fromStd("/p/cached.pro")));
    // A number with no cached file behind it must be accepted without harm to the other entries.
    parser.discardFileFromCache(12345);
    ProFile *third = parser.parsedProFile(fromStd("/p/cached.pro"), VornParser::ParseUseCache);
    ASSERT_TRUE(third);
    EXPECT_EQ(vfs.reads, reads + 1);
    third->deref();
}

// The file layer over the disk, counting its reads.
class CountingVfs : public VornVfs
{
public:
    // Counts before delegating, so an attempt that finds no file counts too. The rows that start
    // with a missing file rely on this when they expect one read after the first call.
    ReadResult readFile(int id, ZString *contents, ZString *errStr, ZFileVersion *version) override
    {
        ++reads;
        return VornVfs::readFile(id, contents, errStr, version);
    }
    int reads = 0;
};

// A cached file stands for the file on disk while this process has changed
// nothing (the file system's stamp stays); once it has, a file that changed, came
// to exist or went is read again, and one that stayed as it was is not.
TEST(VornParserFiles, CachedFilesAreCheckedOnceTheStampMoves)
{
    // Replace and Remove change the disk through plain C calls, which leave the stamp alone;
    // MoveStamp is a step of its own so that a row can change the file without the cache being
    // told.
    enum Step { Replace, Remove, MoveStamp };
    const char *const one = "L1 h:A =0 '1/n ;";
    const char *const two = "L1 h:A =0 '22/n ;";
    const struct
    {
        const char *name;
        bool existsFirst;
        std::vector<Step> between;
        // True means two reads in all, false means one. In the second row the file on disk already
        // says 22, but the stamp has not moved, so the old stream with 1 comes back after a single
        // read.
        bool readAgain;
        const char *second; // the stream found the second time; null for none
        // Counted over both calls. A file missing both times is reported once, since the second
        // answer comes from the cache; a removed file is reported by the second call, which reads
        // again.
        size_t missingTold; // the times "Cannot read" was said
    } cases[] = {
        { "replaced, then a change of the stamp", true, { Replace, MoveStamp }, true, two, 0 },
        { "replaced while the stamp stays", true, { Replace }, false, one, 0 },
        { "removed by this process", true, { Remove, MoveStamp }, true, nullptr, 1 },
        { "made after it was missing", false, { Replace, MoveStamp }, true, two, 1 },
        { "still missing", false, { MoveStamp }, false, nullptr, 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        VornSandbox sandbox;
        RecordingHandler handler;
        CountingVfs vfs;
        ProFileCache cache;
        VornParser parser(&cache, &vfs, &handler);
        const std::string path = sandbox.dir + "/inc.pri";
        const int flags = VornParser::ParseUseCache | VornParser::ParseReportMissing;
        if (c.existsFirst)
            sandbox.write("inc.pri", "A = 1\n");
        ProFile *first = parser.parsedProFile(fromStd(path), flags);
        ASSERT_EQ(first != nullptr, c.existsFirst);
        if (first)
            first->deref();
        for (Step step : c.between) {
            if (step == Replace) {
                sandbox.write("inc.pri.new", "A = 22\n");
                // The new contents are written under another name and moved over the old one, so
                // the path changes from the one file to the other in a single step.
                ASSERT_EQ(rename((path + ".new").c_str(), path.c_str()), 0);
            } else if (step == Remove) {
                ASSERT_EQ(remove(path.c_str()), 0);
            } else {
                ZFileInfo::noteCreation();
            }
        }
        ProFile *second = parser.parsedProFile(fromStd(path), flags);
        EXPECT_EQ(vfs.reads, c.readAgain ? 2 : 1);
        // Stops the row on a mismatch, so that the stream is compared only where the table has one
        // to compare with.
        ASSERT_EQ(second != nullptr, c.second != nullptr);
        if (second) {
            EXPECT_EQ(TokenDumper(second->items()).dump(), c.second);
            second->deref();
        }
        EXPECT_EQ(handler.messages.size(), c.missingTold) << handler.summary();
    }

    // A file that stayed as it was (and had not changed lately) is not read again.
    RecordingHandler handler;
    CountingVfs vfs;
    ProFileCache cache;
    VornParser parser(&cache, &vfs, &handler);
    // Comes from the test data instead of the sandbox, because this case needs a file that was not
    // written a moment ago.
    const ZString fixture = fromStd(VORN_TEST_DATA_DIR "/vorn/loading/tree/selfinc.pri");
    for (int i = 0; i < 3; ++i) {
        ProFile *file = parser.parsedProFile(fixture, VornParser::ParseUseCache);
        ASSERT_TRUE(file);
        file->deref();
        // Makes the next round check the file again instead of trusting the entry; the single read
        // expected after three rounds shows that the check found it unchanged.
        ZFileInfo::noteOutsideChanges();
    }
    EXPECT_EQ(vfs.reads, 1);
}

TEST(VornVfsIds, IdentifiersAreGivenOnceAndNeverReused)
{
    // The identifier maps are process-wide: names of their own in every run of
    // this test, so that a repeated run meets none of them.
    static int round = 0;
    const std::string ids = "/ids" + std::to_string(++round);
    MemoryVfs vfs;
    const int a = vfs.idForFileName(fromStd(ids + "/a"));
    const int b = vfs.idForFileName(fromStd(ids + "/b"));
    EXPECT_GT(a, 0);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(vfs.idForFileName(fromStd(ids + "/a")), a);
    // Names are compared as written, so "/./a" is not "/a". With this flag an unknown name gives 0
    // and uses up no number, which the next line proves by getting b + 1.
    EXPECT_EQ(vfs.idForFileName(fromStd(ids + "/./a"), VornVfs::VfsAccessedOnly), 0);
    EXPECT_EQ(vfs.idForFileName(fromStd(ids + "/./a")), b + 1);
    EXPECT_EQ(vfs.fileNameForId(b), fromStd(ids + "/b"));
    EXPECT_TRUE(vfs.fileNameForId(99999).isEmpty());
}

} // namespace

namespace {

TEST(TokenDumperSelfCheck, CatchesBrokenStreams)
{
    // A branch whose then-block claims one unit too many, and a stray terminator.
    const ushort badLength[] = { TokBranch, 3, 0, TokNot, TokTerminator, 0, 0 };
    // The terminator stands outside any block, with a token still to come after it.
    const ushort stray[] = { TokNot, TokTerminator, TokNot };
    const ushort good[] = { TokBranch, 2, 0, TokNot, TokTerminator, 0, 0 };
    // make_pair turns each array into a pointer, which gives the three pairs one type although the
    // arrays differ in length. The length is lost that way and is worked out again from the
    // pointer.
    for (const auto &c : { std::make_pair(badLength, false), std::make_pair(stray, false),
             std::make_pair(good, true) }) {
        const int units = c.first == stray ? 3 : 7;
        // The explicit count is needed because the streams contain zero units, which would end a
        // string measured by its terminator.
        const ZString stream(reinterpret_cast<const ZChar *>(c.first), units);
        TokenDumper dumper(stream);
        const std::string dump = dumper.dump();
        EXPECT_EQ(dumper.wellFormed(), c.second) << dump;
    }
}

} // namespace
