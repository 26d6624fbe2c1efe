// The JSON text parser: error codes and offsets, the forms it picks for numbers
// and strings, nesting limits, growth of its buffers, and the JSONTestSuite corpus.
// 64-bit directory entries: on the 32-bit targets readdir fails on large inode numbers.
#define _FILE_OFFSET_BITS 64

#include "zjsondocument.h"

#include "../io/fstestutil.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

// The length is handed over explicitly, so zero bytes inside the text reach the parser instead of
// ending it. A null error pointer is allowed, and several tests pass one when only the document
// matters.
ZJsonDocument parse(const std::string &text, ZJsonParseError *error)
{
    return ZJsonDocument::fromJson(ZByteArray(text.data(), int(text.size())), error);
}

// The copy goes by size and not by a terminator, so embedded zeros and lone surrogates take part
// in the comparisons with u"" literals.
std::u16string units(const ZString &text)
{
    return std::u16string(
        reinterpret_cast<const char16_t *>(text.constData()), size_t(text.size()));
}

// The copy through memcpy works at any alignment and gives the word in the byte order of the host.
uint32_t wordAt(const char *block, int position)
{
    uint32_t word;
    memcpy(&word, block + position, 4);
    return word;
}

// The value word of the root array's first element, and the root's position.
uint32_t firstElementWord(const ZJsonDocument &document)
{
    // Positions stored in the block count from byte 8. The word at byte 16 holds such a position,
    // that of the root array's element table, so adding 8 to it gives the table's first entry.
    const char *block = document.rawData(nullptr);
    return wordAt(block, 8 + int(wordAt(block, 16)));
}

struct ErrorCase
{
    const char *text;
    int length; // -1: up to the terminating zero
    int error;
    int offset;
};

// Each text is parsed once and checked for code, offset and null document together. The offsets
// are part of the contract: a change in how far the parser reads before it gives up shows here
// even if the code stays the same.
TEST(ZJsonParser, ErrorCodesAndOffsets)
{
    // For a bad byte the offset usually lies behind it, and blanks that follow may be skipped
    // first: in "[1 x  ]" the x is byte 3, the blanks are 4 and 5, and the result is 6. Garbage
    // after the root is reported at its own position, so "[]x" gives 2. A byte order mark is
    // skipped when text follows it, but alone it fails at offset 1 like any other wrong first
    // byte.
    const ErrorCase cases[] = {
        // Root and trailing bytes.
        { "", -1, 5, 0 },
        { " \t\r\n", -1, 5, 4 },
        { "42", -1, 5, 1 },
        { "\"text\"", -1, 5, 1 },
        { "[] \n", -1, 0, 0 },
        { "[]x", -1, 14, 2 },
        { "{}  ,", -1, 14, 4 },
        { "[] []", -1, 14, 3 },
        { "\xef\xbb\xbf[]", -1, 0, 0 },
        { "\xef\xbb\xbf", -1, 5, 1 },
        { "\xef\xbb\xbf 1", -1, 5, 5 },
        // Arrays.
        { "[", -1, 3, 1 },
        { "[ ", -1, 3, 2 },
        { "[1,", -1, 3, 3 },
        { "[1, ", -1, 3, 4 },
        { "[1,]", -1, 11, 4 },
        { "[}", -1, 11, 2 },
        { "[,1]", -1, 5, 2 },
        { "[1 2]", -1, 4, 4 },
        { "[1 x  ]", -1, 4, 6 },
        { "[1 2", -1, 3, 4 },
        { "[1 2  ", -1, 3, 6 },
        // Objects.
        { "{", -1, 1, 1 },
        { "{ ", -1, 1, 2 },
        { "{1}", -1, 1, 2 },
        { "{\"a\":1 \"b\":2}", -1, 1, 8 },
        { "{\"a\":1,}", -1, 11, 8 },
        { "{\"a\":1, }", -1, 11, 9 },
        { "{\"a\":1,2}", -1, 1, 8 },
        { "{\"a\":1,", -1, 1, 7 },
        { "{\"a\":1]", -1, 1, 7 },
        { "{\"a\" 1}", -1, 2, 6 },
        { "{\"a\"  ", -1, 2, 6 },
        { "{\"a\":", -1, 1, 5 },
        { "{\"a\":  ", -1, 1, 7 },
        { "{\"a\":}", -1, 11, 6 },
        { "{\"a\":1", -1, 6, 6 },
        // Literals: at least one byte must follow them.
        { "[true", -1, 5, 2 },
        { "[true]", -1, 0, 0 },
        { "[tru]", -1, 5, 2 },
        { "[trux]", -1, 5, 5 },
        { "[fals]", -1, 5, 2 },
        { "[falze]", -1, 5, 5 },
        { "[nul]", -1, 5, 2 },
        { "[nil]", -1, 5, 2 },
        { "[nulx]", -1, 5, 5 },
        // Numbers.
        { "[1", -1, 6, 2 },
        { "[-1.5e3", -1, 6, 7 },
        { "[-]", -1, 7, 2 },
        { "[+1]", -1, 7, 1 },
        { "[1e]", -1, 7, 3 },
        { "[1e400]", -1, 7, 6 },
        { "[x]", -1, 7, 1 },
        { "[01]", -1, 4, 3 },
        // Escapes.
        { "[\"a\\", -1, 8, 4 },
        { "[\"\\u1", -1, 8, 4 },
        { "[\"\\u12\"]", -1, 8, 6 },
        { "[\"\\uzzzz\"]", -1, 8, 4 },
        { "[\"\\u00G0\"]", -1, 8, 6 },
        // UTF-8 (the offset is that of the sequence's first byte).
        { "[\"a\xff\"]", -1, 9, 3 },
        { "[\"\x80\"]", -1, 9, 2 },
        { "[\"\xc3\"]", -1, 9, 2 },
        { "[\"\xc0\xaf\"]", -1, 9, 2 },
        { "[\"\xe0\x80\xaf\"]", -1, 9, 2 },
        { "[\"\xed\xa0\x80\"]", -1, 9, 2 },
        { "[\"\xf4\x90\x80\x80\"]", -1, 9, 2 },
        { "[\"\xf5\x80\x80\x80\"]", -1, 9, 2 },
        { "[\"\xe2\x82", -1, 9, 2 },
        { "{\"\xff\":1}", -1, 9, 2 },
        // Unterminated strings: a quote that is the last byte, or none at all.
        { "[\"ab\"", -1, 10, 5 },
        { "[\"ab", -1, 10, 5 },
        { "[\"\\\"", -1, 10, 5 },
        { "{\"ab", -1, 10, 5 },
        { "[\"\\u0100\"", -1, 10, 9 },
        { "[\"\\u0100", -1, 10, 9 },
        // Text with zero bytes is read to its length.
        { "[1]\0", 4, 14, 3 },
        { "[\"\0\"]", 5, 0, 0 },
    };
    for (const ErrorCase &c : cases) {
        // Texts with an embedded zero need their explicit length, since strlen would cut them.
        // "[1]\0" with length 4 keeps its last byte, which then counts as garbage at offset 3.
        const std::string text(c.text, c.length < 0 ? strlen(c.text) : size_t(c.length));
        ZJsonParseError error;
        // Neither field is expected to be -1, so a parser that leaves one of them unwritten, even
        // on success, fails the checks below.
        error.offset = error.error = -1;
        const ZJsonDocument document = parse(text, &error);
        EXPECT_EQ(error.error, c.error) << '"' << text << '"';
        EXPECT_EQ(error.offset, c.offset) << '"' << text << '"';
        // A document is null exactly when an error is reported; no partial result comes back.
        EXPECT_EQ(document.isNull(), c.error != 0) << '"' << text << '"';
    }
    // A null byte array gives the same result as the empty text in the table: code 5 at offset 0.
    ZJsonParseError nullText;
    EXPECT_TRUE(ZJsonDocument::fromJson(ZByteArray(), &nullText).isNull());
    EXPECT_EQ(nullText.error, 5);
    EXPECT_EQ(nullText.offset, 0);
    EXPECT_TRUE(parse("[", nullptr).isNull());
    EXPECT_FALSE(parse("[]", nullptr).isNull());
}

TEST(ZJsonParser, ErrorStrings)
{
    // The position in this array is the error code, so the order must follow the codes 0 to 14.
    const char *texts[] = { "no error occurred", "unterminated object", "missing name separator",
        "unterminated array", "missing value separator", "illegal value",
        "invalid termination by number", "illegal number", "invalid escape sequence",
        "invalid UTF8 string", "unterminated string", "object is missing after a comma",
        "too deeply nested document", "too large document", "garbage at the end of the document" };
    ZJsonParseError error;
    for (int code = 0; code < 15; ++code) {
        error.error = code;
        EXPECT_TRUE(error.errorString() == ZString::fromLatin1(texts[code])) << code;
    }
    // Codes just outside the range on both sides, and one far beyond it, must give an empty string
    // and not read past the messages.
    for (int code : { -1, 15, 1000 }) {
        error.error = code;
        EXPECT_TRUE(error.errorString().isEmpty()) << code;
    }
}

struct NumberCase
{
    const char *text;
    // Whether bit 3 of the value word is expected to be set, which marks an integer kept in
    // compact form.
    bool integerForm;
    double value;
};

TEST(ZJsonParser, NumberForms)
{
    // The compact form ends at 2^25 - 1 = 33554431 for both signs, and 33554432 already becomes a
    // double. The spelling counts as well as the value: "1.0" and "1e2" are whole numbers but are
    // stored as doubles because of the dot or the exponent.
    const NumberCase cases[] = {
        { "0", true, 0 },
        { "42", true, 42 },
        { "33554431", true, 33554431 },
        { "-33554431", true, -33554431 },
        { "33554432", false, 33554432 },
        { "-33554432", false, -33554432 },
        { "2147483648", false, 2147483648.0 },
        { "-9223372036854775809", false, -9223372036854775809.0 },
        { "100000000000000000000", false, 1e20 },
        { "1.0", false, 1 },
        { "1e2", false, 100 },
        { "1E+2", false, 100 },
        { "-2.5e-3", false, -0.0025 },
        { "0.1", false, 0.1 },
        { "1.7976931348623157e308", false, 1.7976931348623157e308 },
        { "4.9e-324", false, 4.9e-324 },
    };
    for (const NumberCase &c : cases) {
        // The root has to be a container and a number needs a byte after it, so the brackets serve
        // both rules.
        const std::string text = std::string("[") + c.text + "]";
        ZJsonParseError error;
        const ZJsonDocument document = parse(text, &error);
        // A failed parse leaves a null document, so the test stops here before it reads raw words
        // from the block.
        ASSERT_EQ(error.error, 0) << text;
        const uint32_t word = firstElementWord(document);
        // The low three bits hold the type, 2 for a number; bit 3 tells the compact form from the
        // double.
        EXPECT_EQ(word & 7, 2u) << text;
        EXPECT_EQ((word & 8) != 0, c.integerForm) << text;
        const ZJsonValue value = document.array().at(0);
        EXPECT_EQ(value.type(), ZJsonValue::Double) << text;
        // The comparison is exact, so the conversion must round correctly even at the largest
        // finite double and the smallest subnormal one.
        EXPECT_EQ(value.toDouble(), c.value) << text;
    }
    // "-0" is an integer and loses its sign; "-0.0" is a double and keeps it.
    EXPECT_FALSE(std::signbit(parse("[-0]", nullptr).array().at(0).toDouble()));
    // The sign bit has to be examined directly, because -0.0 == 0.0 is true and an equality check
    // would pass either way.
    EXPECT_TRUE(std::signbit(parse("[-0.0]", nullptr).array().at(0).toDouble()));
}

struct StringCase
{
    std::string text; // the source between the quotes
    // Whether bit 3 of the value word is expected to be set, here meaning one byte per character
    // and not UTF-16 units.
    bool latin1;
    std::u16string value;
};

TEST(ZJsonParser, StringFormsAndContent)
{
    // A string is kept as Latin-1 if each unit is below 0x100 and it has at most 32767 of them; at
    // 32768 plain ASCII moves to UTF-16 too. Escaped surrogates are stored one by one, so a
    // reversed pair survives as two lone units. An unknown escape such as \q only loses its
    // backslash. The last case meets its first wide character after 40000 narrow ones.
    const StringCase cases[] = {
        { "", true, u"" },
        { "plain", true, u"plain" },
        { "\xc3\xa9", true, u"\u00e9" },
        { "\\u00e9\\u00FF", true, u"\u00e9\u00ff" },
        { "\\\"\\/\\\\\\b\\f\\n\\r\\t", true, u"\"/\\\b\f\n\r\t" },
        { "\\q\\'\\x", true, u"q'x" },
        { std::string("a\x01\t\n\x7f", 5) + std::string(1, '\0'), true,
            std::u16string(u"a\x01\t\n\x7f", 5) + char16_t(0) },
        { "\\u0100", false, u"\u0100" },
        { "ab\xe2\x82\xac", false, u"ab\u20ac" },
        { "\xf0\x9d\x84\x9e", false, u"\xd834\xdd1e" },
        { "\xf4\x8f\xbf\xbf", false, u"\xdbff\xdfff" },
        { "\\ud834\\udd1e", false, u"\xd834\xdd1e" },
        { "\\udd1e\\ud834", false, u"\xdd1e\xd834" },
        { "\\ufeffx", false, u"\xfeffx" },
        { std::string(32767, 'a'), true, std::u16string(32767, u'a') },
        { std::string(32768, 'a'), false, std::u16string(32768, u'a') },
        { std::string(40000, 'b'), false, std::u16string(40000, u'b') },
        { std::string(40000, 'b') + "\\u0100", false, std::u16string(40000, u'b') + u"\u0100" },
    };
    for (const StringCase &c : cases) {
        // The number behind the string shows that the next element is still found and read
        // correctly, whatever room and form the string took.
        const std::string text = "[\"" + c.text + "\", 1]";
        ZJsonParseError error;
        const ZJsonDocument document = parse(text, &error);
        ASSERT_EQ(error.error, 0) << text.substr(0, 40);
        const uint32_t word = firstElementWord(document);
        // Type 3 is a string; bit 3, tested next, is the Latin-1 mark.
        EXPECT_EQ(word & 7, 3u);
        EXPECT_EQ((word & 8) != 0, c.latin1) << text.substr(0, 40);
        EXPECT_EQ(units(document.array().at(0).toString()), c.value) << text.substr(0, 40);
        EXPECT_EQ(document.array().at(1).toDouble(), 1.0);
    }

    // é in UTF-8 becomes the single Latin-1 byte 0xE9 in the block.
    const ZJsonDocument document = parse("[\"\xc3\xa9\"]", nullptr);
    const char *block = document.rawData(nullptr);
    // The upper 27 bits of the value word are the position of the string data, again counted from
    // byte 8.
    const int form = 8 + int(firstElementWord(document) >> 5);
    // The expected bytes are a two-byte length, 01 00, then the character e9, then a zero byte.
    // The count of 4 is needed because the literal contains zeros itself.
    EXPECT_EQ(std::string(block + form, 4), std::string("\x01\x00\xe9\x00", 4));
}

// The four keys mix short Latin-1, a wide character and a length beyond the Latin-1 limit, so
// ordering them means comparing keys across both forms.
TEST(ZJsonParser, KeysTakeTheSameForms)
{
    const std::string longKey(40000, 'k');
    const ZJsonDocument document
        = parse("{\"\\u0100\":1,\"" + longKey + "\":2,\"\xc3\xa9\":3,\"a\":4}", nullptr);
    const ZJsonObject object = document.object();
    ASSERT_EQ(object.size(), 4);
    EXPECT_EQ(units(object.keyAt(0)), u"a");
    EXPECT_EQ(units(object.keyAt(1)), std::u16string(40000, u'k'));
    EXPECT_EQ(units(object.keyAt(2)), u"\u00e9");
    EXPECT_EQ(units(object.keyAt(3)), u"\u0100");
    // Members are sorted by key units, 0x61, 0x6b, 0xe9, 0x100, and the values must move with
    // their keys. They were numbered 1 to 4 in source order, which makes the sorted sequence 4, 2,
    // 3, 1.
    const double values[] = { 4, 2, 3, 1 };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(object.valueAt(i).toDouble(), values[i]) << i;
}

// Repeats the opening text, places the inner text once and repeats the closing text: depth 2 with
// "[", "7" and "]" gives "[[7]]". An empty closing text leaves the containers open.
std::string nested(
    const std::string &open, int depth, const std::string &inner, const std::string &close)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += open;
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

TEST(ZJsonParser, NestingDepth)
{
    struct DepthCase
    {
        std::string text;
        int error;
        int offset;
    };
    // Arrays and objects share one limit of 1024 levels, and the error offset lies just behind the
    // bracket that opens level 1025. In the mixed case each repeat is 6 bytes and two levels, so
    // 512 repeats use up the limit and the inner bracket fails at 512 * 6 + 1 = 3073. The two
    // texts with 100000 unclosed levels must report the depth and not the missing end, which shows
    // that parsing stops at the limit.
    const DepthCase cases[] = {
        { nested("[", 1024, "", "]"), 0, 0 },
        { nested("{\"a\":", 1023, "{}", "}"), 0, 0 },
        { nested("[", 1025, "", "]"), 12, 1025 },
        { nested("[{\"k\":", 512, "[]", "}]"), 12, 512 * 6 + 1 },
        { std::string(100000, '['), 12, 1025 },
        { nested("{\"a\":", 100000, "", ""), 12, 1024 * 5 + 1 },
    };
    for (const DepthCase &c : cases) {
        ZJsonParseError error;
        const ZJsonDocument document = parse(c.text, &error);
        EXPECT_EQ(error.error, c.error) << c.text.substr(0, 20);
        EXPECT_EQ(error.offset, c.offset) << c.text.substr(0, 20);
        EXPECT_EQ(document.isNull(), c.error != 0);
    }

    // The outermost array is level 1, so 1023 steps lead to level 1024, which holds the 7. This
    // proves that the deepest permitted document is also stored and readable, not merely accepted.
    ZJsonArray array = parse(nested("[", 1024, "7", "]"), nullptr).array();
    for (int level = 1; level < 1024; ++level)
        array = array.at(0).toArray();
    EXPECT_EQ(array.at(0).toDouble(), 7.0);
}

TEST(ZJsonParser, LargeContainersGrowTheirBuffers)
{
    // More elements than the inline element area, and a block that grows many times.
    for (int count : { 127, 128, 129, 1000, 70000 }) {
        std::string text = "[";
        // Elements alternate between compact integers and doubles: 0, 3.5, 6.5, 9 and so on. The
        // wrong value would turn up if growing a buffer lost or shifted either kind.
        for (int i = 0; i < count; ++i)
            text += (i ? "," : "") + std::to_string(i * 3) + (i % 3 ? ".5" : "");
        text += "]";
        const ZJsonArray array = parse(text, nullptr).array();
        ASSERT_EQ(array.size(), count);
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(array.at(i).toDouble(), i * 3 + (i % 3 ? 0.5 : 0.0)) << i;
    }

    // Members given in descending order come out ascending; every key repeated
    // keeps its last value.
    std::string text = "{";
    // The second round repeats all keys with values 10000 higher, so key0005 comes first with 5
    // and later with 10005.
    for (int round = 0; round < 2; ++round) {
        for (int i = 999; i >= 0; --i) {
            char member[40];
            // The four-digit padding makes the text order of the keys equal to their numeric
            // order, which the check by index below relies on. Only the opening brace is present
            // before the first member, so a size of 1 means no comma.
            snprintf(member, sizeof member, "%s\"key%04d\":%d", text.size() > 1 ? "," : "", i,
                i + round * 10000);
            text += member;
        }
    }
    text += "}";
    const ZJsonObject object = parse(text, nullptr).object();
    // The text has 2000 members, but each repeated key must take up a single place.
    ASSERT_EQ(object.size(), 1000);
    for (int i = 0; i < 1000; ++i) {
        char key[16];
        snprintf(key, sizeof key, "key%04d", i);
        ASSERT_TRUE(object.keyAt(i) == ZString::fromLatin1(key)) << i;
        ASSERT_EQ(object.valueAt(i).toDouble(), i + 10000.0) << i;
    }
}

// --- The JSONTestSuite parsing corpus ---

// Corpus files whose result under this parser's rules differs from the file's
// prefix: y_ files listed here fail with the code given, n_ files listed here parse.
struct CorpusDeviation
{
    const char *file;
    // The expected code, where 0 means that the file parses.
    int error;
    // Printed when the expected code is not met, so the failure names the rule that was broken.
    const char *rule;
};

const char rootRule[] = "the root must be an array or an object";
const char fractionRule[] = "the digit run after the dot may be empty, and the text converts";
const char integerPartRule[] = "the digit run before the dot may be empty, and the text converts";
const char escapeRule[] = "a backslash before any other byte keeps that byte";
const char controlRule[] = "control characters inside a string are stored as they are";

// Each entry must name a file that exists in the corpus, and only once, because the test compares
// the number of entries with the number of files it met. A change to the parser's leniency has to
// be matched here.
const CorpusDeviation corpusDeviations[] = {
    { "y_string_space.json", 5, rootRule },
    { "y_structure_lonely_false.json", 5, rootRule },
    { "y_structure_lonely_int.json", 5, rootRule },
    { "y_structure_lonely_negative_real.json", 5, rootRule },
    { "y_structure_lonely_null.json", 5, rootRule },
    { "y_structure_lonely_string.json", 5, rootRule },
    { "y_structure_lonely_true.json", 5, rootRule },
    { "y_structure_string_empty.json", 5, rootRule },
    { "n_number_-2..json", 0, fractionRule },
    { "n_number_0.e1.json", 0, fractionRule },
    { "n_number_2.e+3.json", 0, fractionRule },
    { "n_number_2.e-3.json", 0, fractionRule },
    { "n_number_2.e3.json", 0, fractionRule },
    { "n_number_real_without_fractional_part.json", 0, fractionRule },
    { "n_number_.2e-3.json", 0, integerPartRule },
    { "n_number_neg_real_without_int_part.json", 0, integerPartRule },
    { "n_number_starting_with_dot.json", 0, integerPartRule },
    { "n_string_backslash_00.json", 0, escapeRule },
    { "n_string_escape_x.json", 0, escapeRule },
    { "n_string_escaped_ctrl_char_tab.json", 0, escapeRule },
    { "n_string_invalid_backslash_esc.json", 0, escapeRule },
    { "n_string_incomplete_surrogate_escape_invalid.json", 0,
        "a backslash before any other byte keeps that byte; \\u surrogates are not paired" },
    { "n_string_unescaped_ctrl_char.json", 0, controlRule },
    { "n_string_unescaped_newline.json", 0, controlRule },
    { "n_string_unescaped_tab.json", 0, controlRule },
};

// Returns an empty list if the directory cannot be opened; the caller's check of the file count
// turns that into a failure.
std::vector<std::string> corpusFiles(const std::string &directory)
{
    std::vector<std::string> names;
    DIR *dir = opendir(directory.c_str());
    if (!dir)
        return names;
    while (const dirent *entry = readdir(dir)) {
        // Leaves out ".", ".." and hidden files. The name is copied at once, as the entry may be
        // overwritten by the next readdir.
        if (entry->d_name[0] != '.')
            names.push_back(entry->d_name);
    }
    closedir(dir);
    // readdir promises no order, so sorting keeps the sequence of failure messages the same
    // between runs.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ZJsonParser, JsonTestSuiteCorpus)
{
    // The macro is joined to the path as a string literal at compile time. The slash at the end is
    // needed because file names are appended directly.
    const std::string directory = VORN_TEST_DATA_DIR "/json/test_parsing/";
    std::map<std::string, const CorpusDeviation *> deviations;
    for (const CorpusDeviation &deviation : corpusDeviations)
        deviations[deviation.file] = &deviation;

    const std::vector<std::string> files = corpusFiles(directory);
    // The total is 95 + 188 + 35, the counts by prefix checked at the end. Stopping here keeps a
    // missing or incomplete corpus from passing with few or no files.
    ASSERT_EQ(files.size(), 318u);
    int seenDeviations = 0;
    std::map<char, int> counts;
    for (const std::string &name : files) {
        const std::string text = fstest::readFile(directory + name);
        ZJsonParseError error;
        error.offset = error.error = -1;
        const ZJsonDocument document = parse(text, &error);
        ++counts[name[0]];
        EXPECT_EQ(document.isNull(), error.error != 0) << name;
        EXPECT_GE(error.offset, 0) << name;
        // An unterminated string may report one past the end: the 4 bytes "[\"ab" give offset 5 in
        // the table of error cases.
        EXPECT_LE(error.offset, int(text.size()) + 1) << name;
        EXPECT_LE(error.error, 14) << name;
        if (error.error == 0) {
            EXPECT_EQ(error.offset, 0) << name;
        }

        const auto deviation = deviations.find(name);
        if (deviation != deviations.end()) {
            ++seenDeviations;
            EXPECT_EQ(error.error, deviation->second->error)
                << name << " (" << deviation->second->rule << ")";
            // The prefix check below would contradict the listed result, so it is skipped.
            continue;
        }
        // Files starting with i are left to the implementation, so they have to pass only the
        // general checks above.
        if (name[0] == 'y') {
            EXPECT_EQ(error.error, 0) << name << " fails at " << error.offset;
        } else if (name[0] == 'n') {
            EXPECT_NE(error.error, 0) << name << " parses";
        }
    }
    // Fails if a listed file was never met, for example after a rename, so stale entries cannot
    // stay unnoticed.
    EXPECT_EQ(seenDeviations, int(sizeof corpusDeviations / sizeof corpusDeviations[0]));
    EXPECT_EQ(counts['y'], 95);
    EXPECT_EQ(counts['n'], 188);
    EXPECT_EQ(counts['i'], 35);
}

} // namespace
