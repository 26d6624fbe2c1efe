// The INI text of settings files: escapes, value text forms, line and section
// splitting, and the writer.
#include "zbuffer.h"
#include "zmetatype.h"
#include "zsettings_p.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// The tests reach the code through two classes: P supplies the escaping and value text functions,
// C the line reader, section splitter, section parser and writer.
typedef ZSettingsPrivate P;
typedef ZConfFileSettingsPrivate C;

// Passes the size explicitly, so NUL bytes inside the array reach the std::string instead of
// ending it.
std::string str(const ZByteArray &bytes)
{
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// Goes through Latin-1, which has no room for characters above U+00FF. Tests whose text may hold
// such characters compare the ZString values directly and use this only for the failure message.
std::string str(const ZString &text)
{
    return str(text.toLatin1());
}

// Builds text from UTF-16 code units, so a case can hold NUL, control characters or U+20AC without
// depending on how a literal is decoded.
ZString units(std::initializer_list<ushort> list)
{
    ZString text;
    for (ushort u : list)
        text += ZChar(u);
    return text;
}

ZByteArray escapedValue(const ZString &text)
{
    ZByteArray out;
    P::escapeIniValue(text, out);
    return out;
}

// Unescapes the whole array and returns the single-value text. Both pointers are optional; a
// caller that expects a list has to ask for the elements through them.
ZString unescapedValue(const ZByteArray &bytes, bool *isList = nullptr, ZStringList *list = nullptr)
{
    ZString text;
    ZStringList elements;
    const bool listResult = P::unescapeIniValue(bytes, 0, bytes.size(), text, elements);
    if (isList)
        *isList = listResult;
    if (list)
        *list = elements;
    return text;
}

bool onlyPrintableAsciiAndLineFeeds(const ZByteArray &bytes)
{
    for (int i = 0; i < bytes.size(); ++i) {
        const uchar c = uchar(bytes.at(i));
        // Line feed is the one control character let through, since it ends the written lines.
        // Tab, carriage return, 0x7F and bytes from 0x80 up all fail, so values holding them must
        // have been escaped.
        if (c != '\n' && (c < 0x20 || c > 0x7E))
            return false;
    }
    return true;
}

ZByteArray written(const ParsedSettingsMap &values)
{
    ZByteArray out;
    ZBuffer buffer(&out);
    buffer.open(ZIODevice::WriteOnly);
    // EXPECT rather than ASSERT, because ASSERT needs a function returning void. After a failed
    // write the caller still gets whatever bytes reached the buffer.
    EXPECT_TRUE(C::writeIniText(buffer, values));
    return out;
}

// Every section of the text parsed into one map.
ParsedSettingsMap readBack(const ZByteArray &text, bool *splitOk = nullptr)
{
    UnparsedSettingsMap sections;
    // Two stages: the split sorts the raw text by section, then each section is parsed with its
    // map key as the prefix of its keys. Only the result of the split is reported; the parser's
    // result is dropped, so a line without "=" goes unnoticed here.
    const bool ok = C::splitIniSections(text, sections);
    if (splitOk)
        *splitOk = ok;
    ParsedSettingsMap values;
    for (UnparsedSettingsMap::const_iterator it = sections.constBegin(); it != sections.constEnd();
         ++it)
        C::parseIniSection(it.key(), it.value(), values);
    return values;
}

// Checks the exact escaped form and the way back. Blanks at either end and the characters ; , =
// put the value in quotes, while a quote or backslash is only escaped. After a hex escape or \0, a
// following hex digit is escaped too, or it would be read as part of the number: U+00E9 then "a1z"
// gives \xe9\x61\x31z, where z can stay as it is.
TEST(ZSettingsIni, ValueEscapesRoundTrip)
{
    struct Case
    {
        ZString text;
        const char *escaped;
    };
    const Case cases[] = {
        { ZString("plain"), "plain" },
        { ZString(" lead"), "\" lead\"" },
        { ZString("trail "), "\"trail \"" },
        { ZString("a;b"), "\"a;b\"" },
        { ZString("a,b"), "\"a,b\"" },
        { ZString("k=v"), "\"k=v\"" },
        { ZString("say \"hi\""), "say \\\"hi\\\"" },
        { ZString("back\\slash"), "back\\\\slash" },
        { ZString("tab\there"), "tab\\there" },
        { ZString("two\nlines\r"), "two\\nlines\\r" },
        { units({ 0x07, 0x08, 0x0C, 0x0B }), "\\a\\b\\f\\v" },
        { units({ 'x', 0x01, 'g' }), "x\\x1g" },
        { units({ 0xE9 }), "\\xe9" },
        { units({ 0xE9, 'a', '1', 'z' }), "\\xe9\\x61\\x31z" },
        { units({ 0x7F }), "\\x7f" },
        { units({ 0x20AC, 'B' }), "\\x20ac\\x42" },
        { units({ 0, '1' }), "\\0\\x31" },
        { units({ 'a', 0, 'q' }), "a\\0q" },
        { ZString("semi;\xc3\xa9 "), "\"semi;\\xe9 \"" },
        { ZString(""), "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.escaped);
        const ZByteArray escaped = escapedValue(c.text);
        EXPECT_EQ(str(escaped), c.escaped);
        EXPECT_TRUE(onlyPrintableAsciiAndLineFeeds(escaped));
        // Starts at the opposite of the expected result, so the check below cannot pass on the
        // initial value.
        bool isList = true;
        const ZString back = unescapedValue(escaped, &isList);
        EXPECT_FALSE(isList);
        EXPECT_TRUE(back == c.text) << str(back);
    }
}

// Covers input the writer would not produce, so it is checked in one direction only. Blanks are
// trimmed outside quotes and kept inside, and quotes may open and close in mid-value. \101 is
// octal 65, "A", and \x42 is "B", ended by the blank. An \x without digits yields nothing, and a
// backslash before a line break joins the two lines.
TEST(ZSettingsIni, ValueUnescapingOfHandWrittenText)
{
    struct Case
    {
        const char *text;
        ZString value;
    };
    const Case cases[] = {
        { "  spaced out  ", ZString("spaced out") },
        { "\"  kept  \"  ", ZString("  kept  ") },
        { "a\\, b", ZString("a b") }, // unknown escape: both bytes dropped
        { "\"a, b\"", ZString("a, b") },
        { "end\\", ZString("end") },
        { "x \\", ZString("x ") }, // a final backslash keeps the blanks
        { "\\x", ZString("") },
        { "\\xq", ZString("q") },
        { "\\101\\x42 z", ZString("AB z") }, // octal, hex
        { "oct\\0", units({ 'o', 'c', 't', 0 }) },
        { "\\?\\'", ZString("?'") },
        { "joined\\\r\nline", ZString("joinedline") },
        { "a\"b\"c", ZString("abc") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        bool isList = true;
        const ZString value = unescapedValue(ZByteArray(c.text), &isList);
        EXPECT_FALSE(isList);
        EXPECT_TRUE(value == c.value) << str(value);
    }
}

// Blanks around an unquoted comma are trimmed, while quoted blanks and commas belong to the
// element. Each comma separates two elements even if one is empty, so "," gives two empty strings
// and a trailing comma adds an empty last one.
TEST(ZSettingsIni, ValueListsSplitAtUnquotedCommas)
{
    struct Case
    {
        const char *text;
        ZStringList elements;
    };
    const Case cases[] = {
        { "a, b", { ZString("a"), ZString("b") } },
        { "a ,b , c ", { ZString("a"), ZString("b"), ZString("c") } },
        { "\"x, y\", z", { ZString("x, y"), ZString("z") } },
        { "\" a \",", { ZString(" a "), ZString("") } },
        { ",", { ZString(""), ZString("") } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        bool isList = false;
        ZStringList list;
        unescapedValue(ZByteArray(c.text), &isList, &list);
        EXPECT_TRUE(isList);
        EXPECT_TRUE(list == c.elements) << str(list.join(ZString("|")));
    }
}

// In keys "/" is written as a backslash. Letters, digits and the characters _ - . stay, other
// characters up to U+00FF become % with two hex digits, and U+20AC takes the longer form %U20AC.
TEST(ZSettingsIni, KeyEscapes)
{
    struct Case
    {
        ZString key;
        const char *escaped;
    };
    const Case cases[] = {
        { ZString("plain_Key-1.x"), "plain_Key-1.x" },
        { ZString("a b=c"), "a%20b%3Dc" },
        { ZString("g/sub/k"), "g\\sub\\k" },
        { ZString("[;\"]"), "%5B%3B%22%5D" },
        { units({ 0xE9 }), "%E9" },
        { units({ 0x20AC }), "%U20AC" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.escaped);
        ZByteArray escaped;
        P::escapeIniKey(c.key, escaped);
        EXPECT_EQ(str(escaped), c.escaped);
        ZString back;
        P::unescapeIniKey(escaped, 0, escaped.size(), back);
        EXPECT_TRUE(back == c.key);
    }

    // One-way cases, since the decoder accepts more than the writer emits: lower-case hex digits,
    // and escapes for characters that need none. A "%" without enough valid digits after it stays
    // as literal text, so "100%" and "%U1" come back unchanged.
    const struct
    {
        const char *text;
        ZString key;
    } unescapes[] = {
        { "%U00e9", units({ 0xE9 }) },
        { "%U00E9x", units({ 0xE9, 'x' }) },
        { "%zz", ZString("%zz") },
        { "100%", ZString("100%") },
        { "%U1", ZString("%U1") },
        { "%4", ZString("%4") },
        { "Case%41", ZString("CaseA") },
    };
    for (const auto &u : unescapes) {
        SCOPED_TRACE(u.text);
        const ZByteArray bytes(u.text);
        ZString key;
        P::unescapeIniKey(bytes, 0, bytes.size(), key);
        EXPECT_TRUE(key == u.key) << str(key);
    }
}

// Each row gives a value, its text and what that text reads back as. Only the "@" forms carry a
// type: booleans and numbers are written bare and return as strings, so -42 comes back as the
// string "-42". A string that itself starts with "@" gets a second one to keep it apart from those
// forms.
TEST(ZSettingsIni, ValueTextForms)
{
    const ZString withNul = units({ 'a', 0, 'b' });
    struct Case
    {
        ZVariant value;
        const char *text;
        ZVariant readBack;
    };
    const Case cases[] = {
        { ZVariant(), "@Invalid()", ZVariant() },
        { ZVariant(ZByteArray("\x01\xff")), "@ByteArray(\x01\xff)",
            ZVariant(ZByteArray("\x01\xff")) },
        { ZVariant(ZString("@home")), "@@home", ZVariant(ZString("@home")) },
        { ZVariant(withNul), "@String(a\0b)", ZVariant(withNul) },
        { ZVariant(true), "true", ZVariant(ZString("true")) },
        { ZVariant(-42), "-42", ZVariant(ZString("-42")) },
        { ZVariant(uint(7)), "7", ZVariant(ZString("7")) },
        { ZVariant(zlonglong(-1099511627776LL)), "-1099511627776",
            ZVariant(ZString("-1099511627776")) },
        { ZVariant(1.5), "1.5", ZVariant(ZString("1.5")) },
    };
    for (const Case &c : cases) {
        const ZString text = P::valueToIniText(c.value);
        // The table's text is a C string and would stop at the NUL, leaving "@String(a". This row
        // therefore needs the explicit length: 8 for "@String(", 3 for a, NUL and b, and 1 for the
        // closing parenthesis make 12.
        const std::string expected
            = c.value.userType() == ZMetaType::ZString && c.value.toString() == withNul
            ? std::string("@String(a\0b)", 12)
            : std::string(c.text);
        EXPECT_EQ(str(text), expected);
        const ZVariant back = P::iniTextToValue(text);
        // The type is checked on its own, so the result does not hang on how variant comparison
        // treats values of different types.
        EXPECT_EQ(back.userType(), c.readBack.userType()) << expected;
        EXPECT_TRUE(back == c.readBack) << expected;
    }

    // Hand-written forms.
    EXPECT_TRUE(P::iniTextToValue(ZString("@single")) == ZVariant(ZString("@single")));
    // An "@" form that is not recognised stays an ordinary string with its text unchanged, just
    // like the lone "@single" above.
    EXPECT_TRUE(P::iniTextToValue(ZString("@Variant(xyz)")) == ZVariant(ZString("@Variant(xyz)")));
    EXPECT_TRUE(P::iniTextToValue(ZString("@ByteArray()")) == ZVariant(ZByteArray("")));
    EXPECT_EQ(P::iniTextToValue(ZString("@ByteArray(x)")).userType(), int(ZMetaType::ZByteArray));

    // Lists: all "@@" elements give a string list, any other "@" form a variant list.
    const ZVariant strings = P::iniTextsToValue(ZStringList { ZString("@@a"), ZString("b") });
    EXPECT_EQ(strings.userType(), int(ZMetaType::ZStringList));
    EXPECT_TRUE(strings.toStringList() == (ZStringList { ZString("@a"), ZString("b") }));
    // A single "@Invalid()" turns the whole result into a variant list. The "@@a" beside it still
    // loses one "@" and becomes a string element.
    const ZVariant variants
        = P::iniTextsToValue(ZStringList { ZString("@@a"), ZString("@Invalid()") });
    EXPECT_EQ(variants.userType(), int(ZMetaType::ZVariantList));
    // ASSERT, because the lines below index elements 0 and 1.
    ASSERT_EQ(variants.toList().size(), 2);
    EXPECT_TRUE(variants.toList().at(0) == ZVariant(ZString("@a")));
    EXPECT_FALSE(variants.toList().at(1).isValid());
}

TEST(ZSettingsIni, UnstorableTypeIsAFailedCheck)
{
    // The statement runs in a child process, so the failed check ends that process and not the
    // test run. The second argument is a pattern matched against what the child prints to its
    // error output.
    EXPECT_DEATH(P::valueToIniText(ZVariant(ZChar(u'c'))),
        "ASSERT failure in ZSettings: \"The value's type cannot be stored\"");
}

// Keys without a group go under [General], which comes first. A real group of that name is written
// as [%General], so that its key y does not turn into a top-level key on reading. The inner blank
// of "x y" needs no quotes, sections are parted by one empty line, and an empty map writes
// nothing.
TEST(ZSettingsIni, WriterExampleIsByteExact)
{
    ParsedSettingsMap values;
    values.insert(ZString("b"), ZVariant(ZString("1")));
    values.insert(ZString("c"), ZVariant(ZString("x y")));
    values.insert(ZString("General/y"), ZVariant(ZString("3")));
    values.insert(ZString("a/x"), ZVariant(ZString("2")));
    EXPECT_EQ(str(written(values)), "[General]\nb=1\nc=x y\n\n[%General]\ny=3\n\n[a]\nx=2\n");
    EXPECT_EQ(str(written(ParsedSettingsMap())), "");
}

TEST(ZSettingsIni, WrittenTextReadsBackUnchanged)
{
    ParsedSettingsMap values;
    values.insert(ZString("top"), ZVariant(ZString(" padded ")));
    values.insert(ZString("Upper/k"), ZVariant(ZString("u")));
    values.insert(ZString("a-b/k"), ZVariant(ZString("dash")));
    values.insert(ZString("a/deep/key name"), ZVariant(ZString("a;b=c,d")));
    values.insert(ZString("GENERAL/k"), ZVariant(ZString("upper general")));
    values.insert(ZString("general/k"), ZVariant(ZString("lower general")));
    // Mixes a Latin-1 character, one above U+00FF, a line feed and a NUL, so hex escapes, named
    // escapes and the "@String" form have to work together.
    values.insert(ZString("latin/\xc3\xa9t\xc3\xa9"), ZVariant(units({ 0xE9, 0x20AC, '\n', 0 })));
    values.insert(ZString("list/strings"),
        ZVariant(ZStringList { ZString("@one"), ZString("t, wo"), ZString(" three") }));
    values.insert(ZString("list/single"), ZVariant(ZStringList { ZString("only") }));
    values.insert(ZString("list/empty"), ZVariant(ZStringList()));
    values.insert(ZString("list/variants"),
        ZVariant(ZVariantList { ZVariant(ZByteArray("b")), ZVariant(ZString("s")) }));
    // The length is given because the first byte is NUL. The five bytes are 0x00, 0x7F, 0x80, a
    // blank and x; the blank also ends the \x80 escape in the literal.
    values.insert(ZString("bytes"), ZVariant(ZByteArray("\x00\x7f\x80 x", 5)));

    const ZByteArray text = written(values);
    EXPECT_TRUE(onlyPrintableAsciiAndLineFeeds(text)) << str(text);
    bool splitOk = false;
    const ParsedSettingsMap back = readBack(text, &splitOk);
    EXPECT_TRUE(splitOk);

    // Two entries do not keep their type. A list of one element is written without a comma and so
    // reads as a plain string, and an empty list reads as an invalid variant. Inserting under the
    // same keys replaces the originals, so the expected size stays the same.
    ParsedSettingsMap expected = values;
    expected.insert(ZString("list/single"), ZVariant(ZString("only")));
    expected.insert(ZString("list/empty"), ZVariant());
    // The size check catches surplus keys; the loop below catches lost or changed ones.
    EXPECT_EQ(back.size(), expected.size()) << str(text);
    for (ParsedSettingsMap::const_iterator it = expected.constBegin(); it != expected.constEnd();
         ++it) {
        SCOPED_TRACE(str(it.key()));
        ASSERT_TRUE(back.contains(it.key())) << str(text);
        EXPECT_EQ(back.value(it.key()).userType(), it.value().userType());
        EXPECT_TRUE(back.value(it.key()) == it.value()) << str(text);
    }
    // The group named GENERAL keeps its case behind "%".
    EXPECT_NE(str(text).find("[%GENERAL]\n"), std::string::npos);
}

// One text mixes all three line endings. [general] and [GENERAL] both mean the top level, while a
// "%" in front makes a group that keeps its case. Words after "]" are ignored, a repeated [grp]
// adds to the first, and [a\b] becomes the prefix a/b. A quoted value may run over a line end, and
// a backslash at the line end joins x and y to "xy".
TEST(ZSettingsIni, SectionsAndLinesOfHandWrittenFiles)
{
    const ZByteArray text("first=1\r\n"
                          "[general]\r"
                          "second = 2 ;note\n"
                          "; comment\n"
                          "  indented=3\n"
                          "no equals here\n"
                          "[%general]\n"
                          "g=4\n"
                          "[GENERAL]\n"
                          "third=5\n"
                          "[%GENERAL]\n"
                          "G=6\n"
                          "[grp] trailing words\n"
                          "quoted=\"a;b\" ; after\n"
                          "k=\"multi\n"
                          "line\"\n"
                          "[grp]\n"
                          "again=7\n"
                          "[a\\b]\n"
                          "cont=x\\\ny\n");
    const ParsedSettingsMap values = readBack(text);
    // The key "  indented" keeps its blanks because its line follows a comment line.
    const struct
    {
        const char *key;
        const char *value;
    } expected[] = {
        { "first", "1" },
        { "second", "2" },
        { "  indented", "3" },
        { "general/g", "4" },
        { "third", "5" },
        { "GENERAL/G", "6" },
        { "grp/quoted", "a;b" },
        { "grp/k", "multi\nline" },
        { "grp/again", "7" },
        { "a/b/cont", "xy" },
    };
    // The exact count shows that "no equals here" and the comment line left no entry behind.
    EXPECT_EQ(values.size(), int(sizeof expected / sizeof expected[0]));
    for (const auto &e : expected) {
        SCOPED_TRACE(e.key);
        ASSERT_TRUE(values.contains(ZString(e.key)));
        EXPECT_EQ(str(values.value(ZString(e.key)).toString()), e.value);
    }

    // A line without "=" makes the parse report false; a header without "]" the split.
    ParsedSettingsMap scratch;
    // A false result does not mean nothing was stored: the good line before the bad one is still
    // in the map.
    EXPECT_FALSE(C::parseIniSection(ZString(), ZByteArray("a=1\nbad\n"), scratch));
    EXPECT_TRUE(scratch.contains(ZString("a")));
    UnparsedSettingsMap sections;
    EXPECT_FALSE(C::splitIniSections(ZByteArray("[open\nk=v\n"), sections));
    // The unclosed header still opens its section. Section keys end in "/", so the parser can put
    // them straight in front of each key.
    EXPECT_TRUE(sections.contains(ZString("open/")));
}

// An editor's byte-order mark in front of the first header or key is skipped;
// anywhere else its bytes are ordinary characters of a key or a value.
TEST(ZSettingsIni, ByteOrderMarkAtTheStartIsSkipped)
{
    // The literal of the second case is split because A is a hex digit: "\xbfA" would be read as
    // one overlong escape.
    struct Case
    {
        const char *name;
        ZByteArray text;
        const char *key;
        const char *value;
    } const cases[] = {
        { "before a header", ZByteArray("\xef\xbb\xbf[Paths]\nPrefix=/opt/x\n"), "Paths/Prefix",
            "/opt/x" },
        { "before a key",
            ZByteArray("\xef\xbb\xbf"
                       "A=1\n"),
            "A", "1" },
        { "in a value", ZByteArray("A=\xef\xbb\xbf\n"), "A", "\xef\xbb\xbf" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bool splitOk = false;
        const ParsedSettingsMap values = readBack(c.text, &splitOk);
        EXPECT_TRUE(splitOk);
        EXPECT_EQ(values.size(), 1);
        ASSERT_TRUE(values.contains(ZString(c.key)));
        // Compared as Latin-1 bytes: the three raw bytes of the value must come back as three
        // separate characters, not be decoded together as one UTF-8 character.
        EXPECT_EQ(values.value(ZString(c.key)).toString().toLatin1(), ZByteArray(c.value));
    }
}

// pos is the cursor: it starts at 0 and is handed back unchanged to each call. The other three are
// outputs, with start and equals counted from the beginning of the whole text. The first call
// skips the empty lines and indentation and yields start 4 and equals 5.
TEST(ZSettingsIni, LineReaderPositions)
{
    const ZByteArray text("\n\n  k=v\n;c\n\tx = \"a=b\" y\n");
    int pos = 0;
    int start;
    int length;
    int equals;
    ASSERT_TRUE(C::nextIniLine(text, pos, start, length, equals));
    EXPECT_EQ(str(text.mid(start, length)), "k=v");
    EXPECT_EQ(equals, start + 1);
    ASSERT_TRUE(C::nextIniLine(text, pos, start, length, equals));
    // After the skipped comment line the leading tab stays part of the line. The reported "=" is
    // the first one, at offset 14 with start 11, not the one inside the quotes.
    EXPECT_EQ(str(text.mid(start, length)), "\tx = \"a=b\" y");
    EXPECT_EQ(equals, start + 3);
    EXPECT_FALSE(C::nextIniLine(text, pos, start, length, equals));
}

// The writer's file as Python's configparser (RawConfigParser) read it: the
// table is made from the committed file by make-configparser-table.py beside it.
TEST(ZSettingsIni, ConfigParserReadsTheWrittenFile)
{
    // Adjacent string literals are joined here, so the build must define the macro as a quoted
    // string.
    const std::string dataDir = VORN_TEST_DATA_DIR "/settings/";
    std::ifstream table(dataDir + "configparser_table.txt");
    ASSERT_TRUE(table.good());

    ParsedSettingsMap values;
    std::string line;
    int rows = 0;
    while (std::getline(table, line)) {
        // section TAB option TAB value (the written key is section/option, or
        // option alone for the "General" section)
        const size_t tab1 = line.find('\t');
        const size_t tab2 = line.find('\t', tab1 + 1);
        // One check covers both separators. Without any tab, tab1 is npos, adding 1 wraps it to 0,
        // and the second search fails as well.
        ASSERT_NE(tab2, std::string::npos) << line;
        const std::string section = line.substr(0, tab1);
        const std::string option = line.substr(tab1 + 1, tab2 - tab1 - 1);
        // Takes everything after the second tab, so a value may itself contain tabs.
        const std::string value = line.substr(tab2 + 1);
        const std::string key = section == "General" ? option : section + "/" + option;
        values.insert(
            ZString::fromLatin1(key.c_str()), ZVariant(ZString::fromLatin1(value.c_str())));
        ++rows;
    }
    // Guards against a table that is nearly empty and would leave little to compare.
    EXPECT_GT(rows, 5);

    // Binary mode keeps line ends as they are on platforms that translate them in text mode, which
    // the byte comparison below needs.
    std::ifstream file(dataDir + "configparser_input.ini", std::ios::binary);
    ASSERT_TRUE(file.good());
    std::stringstream contents;
    contents << file.rdbuf();
    // Runs the other way from the table: the values Python read must make the writer produce the
    // same file again, byte for byte.
    EXPECT_EQ(str(written(values)), contents.str());
}

} // namespace
