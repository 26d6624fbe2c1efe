/*
 * Checks a text stream that works directly on a string: formatting of numbers, text and pointers,
 * and reading by line or as a whole. The table tests run each case on a fresh stream and string,
 * so settings such as width or base cannot leak from one case to the next. Results are compared as
 * UTF-8. The last test covers a stream without a target, which must warn and carry on.
 */
#include "ztextstream.h"

#include "zstring.h"

#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

namespace {

const int WriteOnly = 0x2;
const int ReadOnly = 0x1;

// The conversion stops at the first zero byte, so it suits only text without embedded zeros.
std::string utf8(const ZString &text)
{
    return std::string(text.toUtf8().constData());
}

TEST(ZTextStream, NumbersAndPadding)
{
    struct Case
    {
        // Lambdas without captures convert to this plain function pointer.
        void (*write)(ZTextStream &);
        const char *text;
    };
    // The field width applies to each item and stays set: with width 3, "ab" and 'c' become " ab"
    // and "  c". Longer text is never cut.
    const Case cases[] = {
        { [](ZTextStream &s) {
             s.setFieldWidth(5);
             s << 42;
         },
            "   42" },
        { [](ZTextStream &s) {
             s.setFieldWidth(4);
             s.setPadChar(ZChar(u'0'));
             s << hex << 255;
         },
            "00ff" },
        { [](ZTextStream &s) {
             s.setFieldWidth(2);
             s << ZString("longer");
         },
            "longer" },
        { [](ZTextStream &s) {
             s.setFieldWidth(3);
             s << "ab" << 'c';
         },
            " ab  c" },
        { [](ZTextStream &s) {
             // The smallest 64-bit value is written as a subtraction because 9223372036854775808
             // does not fit in a signed literal.
             s << -42 << ' ' << short(-1) << ' ' << 7u << ' ' << -9223372036854775807LL - 1;
         },
            "-42 -1 7 -9223372036854775808" },
        { [](ZTextStream &s) { s << hex << -255 << ' ' << zulonglong(0xABCDEF); }, "-ff abcdef" },
        { [](ZTextStream &s) {
             s << zint64(-9000000000LL) << ' ' << zuint64(1) << ' ' << long(-2) << ' ' << ulong(3);
         },
            "-9000000000 1 -2 3" },
        { [](ZTextStream &s) { s << 2.5 << ' ' << 1e6 << ' ' << 0.1f << ' ' << 1.0 / 3; },
            "2.5 1e+06 0.1 0.333333" },
        { [](ZTextStream &s) { s << static_cast<const char *>(nullptr) << "caf\xe9"; },
            "caf\xc3\xa9" },
        { [](ZTextStream &s) { s << ZChar(0x100) << endl; }, "\xc4\x80\n" },
        { [](ZTextStream &s) {
             s.setFieldWidth(6);
             s.reset();
             s << 1;
         },
            "1" },
    };
    for (const Case &c : cases) {
        ZString target;
        {
            // The inner scope ends the stream before the target is read, so the check does not
            // depend on when text is handed over.
            ZTextStream stream(&target, WriteOnly);
            c.write(stream);
        }
        EXPECT_EQ(utf8(target), c.text);
    }
}

TEST(ZTextStream, PointerKeepsBaseAndFlags)
{
    int object = 0;
    char expected[32];
    snprintf(
        expected, sizeof expected, "0x%llx 10", static_cast<unsigned long long>(zuintptr(&object)));
    ZString target;
    ZTextStream stream(&target, WriteOnly);
    // The pointer prints in hexadecimal with a prefix, yet the 10 after it must still be decimal
    // and bare.
    stream << static_cast<const void *>(&object) << ' ' << 10;
    EXPECT_EQ(utf8(target), expected);

    // The stream stays attached to the string, so new output starts at the front of the cleared
    // text.
    target.clear();
    stream << hex << static_cast<const void *>(nullptr) << ' ' << 10;
    EXPECT_EQ(utf8(target), "0x0 a");
    EXPECT_EQ(stream.integerBase(), 16);
}

// An empty piece of text leaves a null string target null.
TEST(ZTextStream, EmptyPieceLeavesANullTargetNull)
{
    ZString target;
    {
        ZTextStream stream(&target, WriteOnly);
        stream << "" << ZString();
    }
    // Stricter than a check for emptiness, since an empty string need not be null.
    EXPECT_TRUE(target.isNull());
}

TEST(ZTextStream, ReadsLinesOfAString)
{
    struct Case
    {
        const char *text;
        std::vector<std::string> lines;
    };
    // A carriage return is dropped before a line feed or at the end of the text but kept inside a
    // line. A final line feed adds no empty line.
    const Case cases[] = {
        { "a\nb\n", { "a", "b" } },
        { "a\r\nb\r\n", { "a", "b" } },
        { "last\r", { "last" } },
        { "mid\rdle\n\n", { "mid\rdle", "" } },
        { "", {} },
    };
    for (const Case &c : cases) {
        ZString source(c.text);
        ZTextStream stream(&source, ReadOnly);
        std::vector<std::string> lines;
        ZString line;
        while (stream.readLineInto(&line))
            lines.push_back(utf8(line));
        EXPECT_EQ(lines, c.lines) << c.text;
        EXPECT_TRUE(stream.atEnd());
        // The call that returns false must also clear the line left from the previous read.
        EXPECT_TRUE(line.isEmpty());
    }

    ZString source("abcdef\nrest");
    ZTextStream stream(&source, ReadOnly);
    // A length limit splits the line without losing anything: the next read continues with "def".
    EXPECT_EQ(utf8(stream.readLine(3)), "abc");
    EXPECT_EQ(utf8(stream.readLine()), "def");
    EXPECT_FALSE(stream.atEnd());
    EXPECT_EQ(utf8(stream.readAll()), "rest");
    EXPECT_TRUE(stream.readAll().isEmpty());
}

TEST(ZTextStreamDeathTest, NoTargetWarnsOnEveryOperation)
{
    // The five warnings come from two writes, atEnd, readLineInto and readAll; constructing the
    // stream adds none.
    EXPECT_EXIT(
        {
            ZTextStream stream(static_cast<ZString *>(nullptr), WriteOnly);
            stream << 1 << "x";
            const bool end = stream.atEnd();
            const bool gotLine = stream.readLineInto(nullptr);
            exit(end && !gotLine && stream.readAll().isNull() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "^(ZTextStream: No device\n){5}$");
}

} // namespace
