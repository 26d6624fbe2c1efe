/*
 * Runs the scanners of VornSourceLexer over short texts: include directives in C code, include
 * elements in form files, the ends of literals, and reflection keywords with the comments that
 * switch them off. Each text is copied into a heap block of its exact size, and a scanner walks
 * that block and reports through a listener or a returned match, which is compared with the
 * expected result. Tables hold the cases, and the label or the text of a case is printed when it
 * fails.
 */
#include "generators/vornsourcelexer.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

// Records each name as "q:name" (looked for beside the includer) or "a:name", with
// the line it was found on.
class Names : public VornSourceLexer::IncludeListener
{
public:
    // The name comes as a pointer and a length, so the string is built from both and no
    // terminating zero is expected.
    void includeFound(const char *name, int size, bool beside, int line) override
    {
        names.push_back(std::string(beside ? "q:" : "a:") + std::string(name, size_t(size)));
        lines.push_back(line);
    }
    // Runs parallel to lines: both vectors get one entry for each name found, and equal indexes
    // belong together.
    std::vector<std::string> names;
    std::vector<int> lines;
};

// The text in a heap block of exactly its size, so that the sanitizer sees any read
// past the end.
class Exact
{
public:
    explicit Exact(const std::string &text) : size(int(text.size()))
    {
        // An empty text still asks for one byte, because malloc(0) may return null. No zero is
        // added behind the text, since it would hide a read one past the end.
        bytes = static_cast<char *>(malloc(text.size() ? text.size() : 1));
        memcpy(bytes, text.data(), text.size());
    }
    ~Exact() { free(bytes); }
    char *bytes;
    int size;
};

// The scan begins at the offset scanStart() returns, which is how a byte-order mark at the front
// is passed over. The names are copied into the listener, so they outlive the block.
std::vector<std::string> cIncludes(const std::string &text)
{
    Exact exact(text);
    Names names;
    VornSourceLexer::scanCIncludes(
        exact.bytes, exact.size, VornSourceLexer::scanStart(exact.bytes, exact.size), &names);
    return names.names;
}

std::vector<std::string> formIncludes(const std::string &text)
{
    Exact exact(text);
    Names names;
    VornSourceLexer::scanFormIncludes(
        exact.bytes, exact.size, VornSourceLexer::scanStart(exact.bytes, exact.size), &names);
    return names.names;
}

using List = std::vector<std::string>;

// A directive counts only if nothing but blanks, comments or splices comes before its hash on the
// line, and if the word is exactly "include" or "import". Text inside comments and literals is
// never searched.
TEST(VornSourceLexer, IncludeDirectives)
{
    struct Case
    {
        const char *what;
        std::string text;
        List names;
    };
    // A splice is removed from the reported name, so "sub/\", a line end and "a.h" give "sub/a.h".
    // A name that meets a line end or the end of the text before its closing mark is not reported,
    // while an empty name is.
    const Case cases[] = {
        { "both forms", "#include \"a.h\"\n#include <b.h>\n", { "q:a.h", "a:b.h" } },
        { "import", "#import \"m.h\"\n", { "q:m.h" } },
        { "blanks and tabs around the hash", "  #  include\t\"a.h\"\n\t# import <b.h>\n",
            { "q:a.h", "a:b.h" } },
        { "no blank before the name", "#include\"a.h\"\n#include<b.h>\n", { "q:a.h", "a:b.h" } },
        { "block comment after the hash", "#/* x */include /* y */ \"a.h\"\n", { "q:a.h" } },
        { "block comment before the hash", "/* x */ #include \"a.h\"\n", { "q:a.h" } },
        { "other words",
            "#include_next <a.h>\n#includes \"b.h\"\n#INCLUDE \"c.h\"\n"
            "#define include \"d.h\"\n#includeX \"e.h\"\n#in clude \"f.h\"\n",
            {} },
        { "inside a block comment", "/*\n#include \"a.h\"\n*/\n#include \"b.h\"\n", { "q:b.h" } },
        { "after a line comment", "// #include \"a.h\"\n#include \"b.h\"\n", { "q:b.h" } },
        { "after other text", "int x; #include \"a.h\"\n", {} },
        { "inside a string", "const char *s = \"\n#include \\\"a.h\\\"\n\";\n#include \"b.h\"\n",
            { "q:b.h" } },
        { "inside a character literal", "'\n#include \"a.h\"\n'\n#include \"b.h\"\n", { "q:b.h" } },
        { "inside a raw literal over lines",
            "auto s = R\"x(\n#include \"a.h\"\n)\" )x\";\n#include \"b.h\"\n", { "q:b.h" } },
        { "raw literal with a prefix", "u8R\"(\n#include \"a.h\"\n)\";\n#include \"b.h\"\n",
            { "q:b.h" } },
        { "not raw after an identifier", "xR\"(\";\n#include \"a.h\"\n", { "q:a.h" } },
        { "line splice in the word", "#inc\\\nlude \"a.h\"\n", { "q:a.h" } },
        { "line splice in the name", "#include \"sub/\\\r\na.h\"\n", { "q:sub/a.h" } },
        { "line splice before the hash", "\\\n#include \"a.h\"\n", { "q:a.h" } },
        { "splice continues a line comment", "// x \\\n#include \"a.h\"\n#include \"b.h\"\n",
            { "q:b.h" } },
        { "unclosed name hides the next line",
            "#include \"a.h\n#include \"b.h\"\n#include \"c.h\"\n", { "q:c.h" } },
        { "unclosed angle name does not turn off the beside search",
            "#include <a.h\nx\n#include \"c.h\"\n", { "q:c.h" } },
        { "empty name", "#include \"\"\n", { "q:" } },
        { "name cut off by the end", "#include \"a.h", {} },
        { "no final newline", "#include \"a.h\"", { "q:a.h" } },
        { "CR line ends", "#include \"a.h\"\r#include \"b.h\"\r", { "q:a.h", "q:b.h" } },
        { "byte-order mark", "\xef\xbb\xbf#include \"a.h\"\n", { "q:a.h" } },
        { "byte-order mark only at the start", "\n\xef\xbb\xbf#include \"a.h\"\n", {} },
        { "unclosed comment", "/* #include \"a.h\"\n", {} },
        { "unclosed literal", "\"abc\n#include \"a.h\"\n", {} },
        { "hash alone at the end", "#", {} },
    };
    for (const Case &c : cases)
        EXPECT_EQ(cIncludes(c.text), c.names) << c.what;
}

// A single quote between two digits of a number separates them; it opens no
// character literal, so the directives after it are still seen. Each text ends
// with a directive that a literal opened by mistake would swallow.
TEST(VornSourceLexer, DigitSeparatorsOpenNoLiteral)
{
    struct Case
    {
        const char *what;
        std::string text;
        List names;
    };
    // Starts with a line end, so that the directive stands at the beginning of its own line and
    // nothing but an open literal can hide it.
    const std::string tail = "\n#include \"b.h\"\n";
    // The quote is a separator only inside a number and only before another digit. In "ae+1'0" the
    // sign follows a name, not an exponent, yet 1 starts a new number and the quote separates. In
    // "x1'" and "u8'" the digit belongs to a name, and in "1e+'" the quote follows a sign, so all
    // three open a literal that hides a.h.
    const Case cases[] = {
        { "decimal", "int x = 1'000;" + tail, { "q:b.h" } },
        { "several separators", "long y = 1'000'000'000;" + tail, { "q:b.h" } },
        { "hexadecimal", "unsigned z = 0xFF'FF;" + tail, { "q:b.h" } },
        { "binary with a suffix", "auto w = 0b1010'0101u;" + tail, { "q:b.h" } },
        { "octal", "int o = 0'17;" + tail, { "q:b.h" } },
        { "floating point", "double d = 1'000.5'5;" + tail, { "q:b.h" } },
        { "exponent with a sign", "double e = 1.5e+1'0;" + tail, { "q:b.h" } },
        { "fraction without a leading digit", "double f = .5'5;" + tail, { "q:b.h" } },
        { "after an operator", "int s = a-1'0;" + tail, { "q:b.h" } },
        { "sign after a name ending in e", "int t = ae+1'0;" + tail, { "q:b.h" } },
        { "at a line start", "int u =\n1'000;" + tail, { "q:b.h" } },
        { "split by a splice", "int v = 1\\\n'000;" + tail, { "q:b.h" } },
        { "before a directive of its own line", "int x = 1'0;\n#include \"a.h\"" + tail,
            { "q:a.h", "q:b.h" } },
        // Real character literals still hide what they hold.
        { "literal after a name", "auto c = x'\n#include \"a.h\"\n';" + tail, { "q:b.h" } },
        { "literal after a name with digits", "c = x1'\n#include \"a.h\"\n';" + tail, { "q:b.h" } },
        { "encoding prefix", "auto c = u8'\n#include \"a.h\"\n';" + tail, { "q:b.h" } },
        { "literal after a digit and a blank", "f(1, '\n#include \"a.h\"\n');" + tail,
            { "q:b.h" } },
        { "literal after a sign", "c = 1e+'\n#include \"a.h\"\n';" + tail, { "q:b.h" } },
        { "quote after a number before no digit", "n = 1'\n#include \"a.h\"\n';" + tail,
            { "q:b.h" } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(cIncludes(c.text), c.names) << c.what;
}

TEST(VornSourceLexer, LinesOfFoundNames)
{
    const std::string text = "/*\n*/\n#include \"a.h\"\r\n\\\n#include \"b.h\"\n";
    Exact exact(text);
    Names names;
    VornSourceLexer::scanCIncludes(exact.bytes, exact.size, 0, &names);
    EXPECT_EQ(names.lines, (std::vector<int> { 3, 6 }));
}

// The scanner gets the offset of an opening quote and returns the offset of the closing one, or
// the length of the text if there is none. Line ends passed on the way are added to the counter.
// Whether the literal is raw is decided by looking back from the quote.
TEST(VornSourceLexer, SkipLiteralPrefix)
{
    struct Case
    {
        std::string text;
        // Offset of the opening quote, counted with any prefix before it: 1 in R"(a")", where the
        // closing quote is at 6.
        int quote;
        int closing;
        int lines;
    };
    // Only a complete prefix makes a literal raw: in " xR" the R ends a longer name, so the
    // ordinary rules apply and the quote at 5 closes. In the last case the delimiter is "a)a", and
    // the literal ends with the ")a)a" that starts at 11, followed by the quote at 15. In raw
    // literals a spliced line end is counted, in ordinary ones an escaped line end is not.
    const Case cases[] = {
        { "\"abc\" x", 0, 4, 0 }, { "'a' x", 0, 2, 0 },
        { "\"a\\\"b\" x", 0, 5, 0 }, // an escaped quote does not close
        { "'\\\\' x", 0, 3, 0 }, { "\"a\nb\" x", 0, 4, 1 }, // ordinary literals run over line ends
        { "\"a\\\nb\" x", 0, 5, 0 }, // an escaped line end is not counted
        { "\"abc", 0, 4, 0 }, // unterminated: the length
        { "\"ab\\", 0, 4, 0 }, // a backslash at the very end
        { "R\"(a\")\" x", 1, 6, 0 }, { "R\"xy(a)\")x\" )xy\" z", 1, 15, 0 },
        { "R\"(a\nb\rc)\"", 1, 9, 2 }, { "R\"(a", 1, 4, 0 }, // raw, never closed
        { "R\"abc", 1, 5, 0 }, // raw, no opening parenthesis
        { "R\\\n\"(\")\"", 3, 7, 0 }, // a splice between R and the quote
        { "R\"a\\\nb(x)ab\"", 1, 11, 1 }, // the splice in the delimiter is removed
        { "R\"a(x)a\\\n\"", 1, 9, 1 }, // and may stand in the closing delimiter
        { " LR\"(\")\"", 3, 7, 0 }, { " uR\"(\")\"", 3, 7, 0 }, { " UR\"(\")\"", 3, 7, 0 },
        { " u8R\"(\")\"", 4, 8, 0 }, { "u8R\"(\")\"", 3, 7, 0 },
        { " xR\"(\")\"", 3, 5, 0 }, // identifier: not raw
        { " 8R\"(\")\"", 3, 5, 0 }, { " xu8R\"(\")\"", 5, 7, 0 },
        { "R'(')'", 1, 3, 0 }, // single quotes are never raw
        { "R\"()))\"", 1, 6, 0 }, // parentheses before the closing one
        { "R\"a)a(x)a)a)a)a\"", 1, 15, 0 }, // a delimiter holding ")" is still matched
    };
    for (const Case &c : cases) {
        Exact exact(c.text);
        // Starts at zero for each case, because the function adds to the counter.
        int lines = 0;
        EXPECT_EQ(
            VornSourceLexer::skipLiteralPrefix(exact.bytes, exact.size, c.quote, &lines), c.closing)
            << c.text;
        EXPECT_EQ(lines, c.lines) << c.text;
    }
}

// An element is taken only if it is the first thing on its line apart from blanks, and its tag
// must match in full, so "includes" is not "include". A header element counts only within a
// customwidget. All names are reported as looked for beside the form.
TEST(VornSourceLexer, FormElements)
{
    struct Case
    {
        const char *what;
        std::string text;
        List names;
    };
    const Case cases[] = {
        { "include", "<ui>\n <include location=\"local\">a.h</include>\n</ui>\n", { "q:a.h" } },
        { "include without attributes", "<include>b.h</include>\n", { "q:b.h" } },
        { "include hint", "\t<includehint>c.h</includehint>\n", { "q:c.h" } },
        { "custom widget header",
            "<customwidget>\n <class>W</class>\n <header>w.h</header>\n</customwidget>\n",
            { "q:w.h" } },
        { "custom widget without header",
            "<customwidget>\n <class>W</class>\n</customwidget>\n<include>d.h</include>\n",
            { "q:d.h" } },
        { "element not at the line start", "x <include>a.h</include>\n", {} },
        { "other tags", "<includes>a.h</includes>\n<header>b.h</header>\n", {} },
        { "name cut off", "<include>a.h", {} },
        { "no closing bracket", "<include", {} },
        { "several lines", "<include>a.h</include>\r\n<include>b.h</include>",
            { "q:a.h", "q:b.h" } },
        { "byte-order mark", "\xef\xbb\xbf<include>a.h</include>\n", { "q:a.h" } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(formIncludes(c.text), c.names) << c.what;
}

// Records the markers the reflection scan reports.
class Markers : public VornSourceLexer::ReflcListener
{
public:
    // Turns the number of the keyword back into its spelling, which gives entries such as
    // "Z_GADGET:2".
    void markerFound(int keyword, int line) override
    {
        found.push_back(
            std::string(VornSourceLexer::reflcKeyword(keyword)) + ":" + std::to_string(line));
    }
    std::vector<std::string> found;
};

// The first keyword that stands outside comments and literals and has not been switched off is the
// result, so a marker after it comes too late. Preprocessor conditions are not evaluated, which is
// why a keyword under "#if 0" is found.
TEST(VornSourceLexer, ReflectionKeywords)
{
    struct Case
    {
        const char *what;
        std::string text;
        const char *keyword; // null: none found
    };
    // A keyword needs a character on both sides that cannot belong to a word, so one at the very
    // start or end of the text is not reported. Markers are less strict: inside a block comment
    // they work even with letters attached, but not when a splice divides them.
    const Case cases[] = {
        { "after a blank", "class A { Z_OBJECT };", "Z_OBJECT" },
        { "after a parenthesis", "f(Z_OBJECT);", "Z_OBJECT" },
        { "at a line start", "class A {\nZ_OBJECT\n};", "Z_OBJECT" },
        { "gadget", "struct G { Z_GADGET };", "Z_GADGET" },
        { "namespace", "namespace N { Z_NAMESPACE }", "Z_NAMESPACE" },
        { "part of a longer word", "x MyZ_OBJECT Z_OBJECTS Z_OBJECT_X Z_OBJECT2 ;", nullptr },
        { "first bytes of the text", "Z_OBJECT is here", nullptr },
        { "ends the text", "xxxxxxx Z_OBJECT", nullptr },
        { "one character after it", "xxxxxxx Z_OBJECT ", "Z_OBJECT" },
        { "in a block comment", "x /* Z_OBJECT */ ;", nullptr },
        { "in a line comment", "x // Z_OBJECT\n;", nullptr },
        { "in a string", "x \" Z_OBJECT \";", nullptr },
        { "in a character literal", "x ' Z_OBJECT ';", nullptr },
        { "in a raw literal over lines", "x R\"(\n Z_OBJECT \n)\";", nullptr },
        { "in a branch never compiled", "#if 0\n Z_OBJECT\n#endif\n", "Z_OBJECT" },
        { "after a closing quote", "x \"s\"Z_OBJECT;", "Z_OBJECT" },
        { "after a closed comment", "x /**/Z_OBJECT;", "Z_OBJECT" },
        { "split by a splice", "x Z_OB\\\nJECT;", "Z_OB\\\nJECT" },
        { "splice before it", "x \\\nZ_OBJECT;", "Z_OBJECT" },
        { "splice after it", "x Z_OBJECT\\\n;", "Z_OBJECT" },
        { "marker switches it off", "/* vorn ignore Z_OBJECT */\nclass A { Z_OBJECT };", nullptr },
        { "other marker word", "/* brask ignore Z_OBJECT */\nclass A { Z_OBJECT };", nullptr },
        { "marker without boundaries", "/*xvorn ignore Z_OBJECTx*/ Z_OBJECT ;", nullptr },
        { "marker leaves the others on", "/* vorn ignore Z_OBJECT */ Z_OBJECT ; Z_GADGET ;",
            "Z_GADGET" },
        { "marker in a line comment changes nothing", "// vorn ignore Z_OBJECT\n Z_OBJECT ;",
            "Z_OBJECT" },
        { "marker after the keyword", "x Z_OBJECT ; /* vorn ignore Z_OBJECT */", "Z_OBJECT" },
        { "marker split by a splice", "/* vorn ignore Z_OB\\\nJECT */ Z_OBJECT ;", "Z_OBJECT" },
        { "all three markers",
            "/* vorn ignore Z_OBJECT vorn ignore Z_GADGET brask ignore Z_NAMESPACE */"
            " Z_OBJECT Z_GADGET Z_NAMESPACE ;",
            nullptr },
        { "unclosed comment", "x /* Z_OBJECT ", nullptr },
        { "unclosed literal", "x \" Z_OBJECT ", nullptr },
        { "lone slash", "a / Z_OBJECT ;", "Z_OBJECT" },
        { "after a digit separator", "int n = 1'000; class A { Z_OBJECT };", "Z_OBJECT" },
        { "after a hexadecimal digit separator", "x = 0xFF'FF; Z_GADGET ;", "Z_GADGET" },
    };
    for (const Case &c : cases) {
        Exact exact(c.text);
        const VornSourceLexer::ReflcMatch match
            = VornSourceLexer::findReflcKeyword(exact.bytes, exact.size, nullptr);
        if (!c.keyword) {
            EXPECT_EQ(match.keyword, -1) << c.what;
            continue;
        }
        // Stops here when nothing was found, because position and size are used next.
        ASSERT_GE(match.keyword, 0) << c.what;
        // The size is that of the text as written, splices included: "Z_OBJECT" split by a
        // backslash and a line end takes 10 bytes, not 8.
        EXPECT_EQ(std::string(exact.bytes + match.position, size_t(match.size)), c.keyword)
            << c.what;
    }
}

// Z_OBJECT and Z_GADGET are switched off by the comment at the top, so the scan passes both and
// stops at Z_NAMESPACE.
TEST(VornSourceLexer, ReflectionLinesAndMarkers)
{
    const std::string text = "/* vorn ignore Z_OBJECT\n brask ignore Z_GADGET */\r\n"
                             "// x\n Z_OBJECT Z_GADGET\n\\\nZ_NAMESPACE ;";
    Exact exact(text);
    Markers markers;
    const VornSourceLexer::ReflcMatch match
        = VornSourceLexer::findReflcKeyword(exact.bytes, exact.size, &markers);
    // The second marker stands on the second line of the same comment, so lines are counted inside
    // comments as well.
    EXPECT_EQ(markers.found, (List { "Z_OBJECT:1", "Z_GADGET:2" }));
    EXPECT_EQ(match.keyword, VornSourceLexer::ReflcNamespace);
    // The first line end leads to 2, CR LF to 4, the line comment to 5, the line of keywords to 6
    // and the splice to 7.
    EXPECT_EQ(match.line, 7); // a CR LF pair counts twice, the splice before it once
}

// Every prefix of a text full of openers: nothing is read past the end (the
// sanitizer build checks), and every name lies inside the text.
TEST(VornSourceLexer, EveryPrefixStaysInside)
{
    // Mixes the openers of all scanners with splices and odd line ends and finishes with a lone
    // backslash, so that cutting it anywhere leaves some construct half open.
    const std::string text
        = "\xef\xbb\xbf#include \"a\\\r\n.h\"\n/* x *\\\n/ R\"d(\n)d\" u8R\"(x)\""
          " '\\' \"\\\n// y \\\r\n#import <b.h>\n<include>c</include>\n"
          "<customwidget> <header>w.h</header>\n/* vorn ignore Z_GADGET */"
          " Z_OBJECT\\\n Z_NAMESPACE\\";
    // Runs from the empty text up to and including the full one.
    for (size_t size = 0; size <= text.size(); ++size) {
        const std::string prefix = text.substr(0, size);
        Exact exact(prefix);
        Names names;
        // Starts at 0 and not at scanStart(), so the bytes of the mark at the front are scanned as
        // ordinary text. Both include scanners add to the same list.
        VornSourceLexer::scanCIncludes(exact.bytes, exact.size, 0, &names);
        VornSourceLexer::scanFormIncludes(exact.bytes, exact.size, 0, &names);
        // The allowance of 2 is for the "q:" or "a:" that the listener puts before each name.
        for (const std::string &name : names.names)
            EXPECT_LE(name.size(), size + 2);
        const VornSourceLexer::ReflcMatch match
            = VornSourceLexer::findReflcKeyword(exact.bytes, exact.size, nullptr);
        if (match.keyword >= 0) {
            EXPECT_LE(match.position + match.size, exact.size);
        }
        // Every quote is tried as an opener, including those that close a literal or lie in a
        // comment. The result may equal the size, which means unterminated, but must not exceed
        // it.
        for (int i = 0; i < exact.size; ++i) {
            if (exact.bytes[i] == '"' || exact.bytes[i] == '\'') {
                int lines = 0;
                EXPECT_LE(VornSourceLexer::skipLiteralPrefix(exact.bytes, exact.size, i, &lines),
                    exact.size);
            }
        }
    }
}

} // namespace
