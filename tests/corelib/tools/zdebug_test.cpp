/*
 * Compares what a ZDebug warning stream writes to standard error with exact expected text. Most
 * checks hand messageOf() a lambda that fills a fresh stream, and get the captured message back.
 * The tables cover the escapes for strings, byte arrays and single characters; the other tests
 * cover spacing, state guards, copies of a stream and the abort on fatal warnings.
 */
#include "zdebug.h"

#include "../../freshprocess.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <string>

namespace {

// A warning stream as the library makes them.
ZDebug warningStream()
{
    // The file, line and function given here appear in none of the expected texts.
    return ZMessageSender("zdebug_test.cpp", 1, "void test()").warning();
}

// Standard error of `write` applied to a fresh warning stream, without the newline.
template <typename Write> std::string messageOf(Write write)
{
    testing::internal::CaptureStderr();
    {
        // The inner scope destroys the stream before the capture is read, so whatever it writes on
        // destruction is included.
        ZDebug debug = warningStream();
        write(debug);
    }
    std::string text = testing::internal::GetCapturedStderr();
    // One newline at most is removed, so a message that itself ends in a newline keeps its own.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// Building from UTF-16 units allows lone surrogates, which a string literal could not spell.
ZString fromUnits(std::initializer_list<char16_t> units)
{
    return ZString::fromUtf16(units.begin(), int(units.size()));
}

TEST(ZDebug, SpacingBetweenItemsAndNoTrailingBlank)
{
    EXPECT_EQ(messageOf([](ZDebug &d) {
        d << "a"
          << "b"
          << "c";
    }),
        "a b c");
    EXPECT_EQ(messageOf([](ZDebug &d) {
        d.nospace() << "a"
                    << "b" << 1 << 'c';
    }),
        "ab1c");
    EXPECT_EQ(messageOf([](ZDebug &d) { d << 42 << -7 << 2.5 << true << zulonglong(1) << 'x'; }),
        "42 -7 2.5 true 1 x");
    EXPECT_EQ(messageOf([](ZDebug &d) {
        // The first value does not fit in 32 bits, so a narrowing overload would show.
        d << zint64(-9000000000LL) << zuint64(1) << long(-2) << ulong(3) << zlonglong(4);
    }),
        "-9000000000 1 -2 3 4");
    EXPECT_EQ(messageOf([](ZDebug &d) { d.noquote() << ZString("x\"y") << "z"; }), "x\"y z");
}

TEST(ZDebug, StringEscapes)
{
    struct Case
    {
        ZString text;
        const char *shown;
    };
    // Null and empty strings look the same. U+00E9 is printable and leaves as one Latin-1 byte,
    // while the soft hyphen U+00AD is escaped. A surrogate without its partner is escaped alone,
    // and the "x" after it stays plain.
    const Case cases[] = {
        { ZString(""), "\"\"" },
        { ZString(), "\"\"" },
        { ZString("plain text"), "\"plain text\"" },
        { ZString("q\"b\\"), "\"q\\\"b\\\\\"" },
        { fromUnits({ 8, 9, 10, 12, 13 }), "\"\\b\\t\\n\\f\\r\"" },
        { fromUnits({ 1, 11, 0x7f }), "\"\\u0001\\u000B\\u007F\"" },
        { fromUnits({ 0xe9, 0xad }), "\"\xe9\\u00AD\"" },
        // A printable supplementary character passes (narrowed to "??" on output).
        { fromUnits({ 0xd83d, 0xde00 }), "\"??\"" },
        { fromUnits({ 0xd800, u'x' }), "\"\\uD800x\"" },
        { fromUnits({ 0xdc00 }), "\"\\uDC00\"" },
        // U+F0000 is private use, so not printable.
        { fromUnits({ 0xdb80, 0xdc00 }), "\"\\U000F0000\"" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(messageOf([&](ZDebug &d) { d << c.text; }), c.shown) << c.shown;
    }
}

TEST(ZDebug, ByteArrayEscapes)
{
    struct Case
    {
        ZByteArray bytes;
        ZDebug::Latin1Content content;
        const char *shown;
    };
    const Case cases[] = {
        { ZByteArray("\x01"
                     "a",
              2),
            ZDebug::ContainsBinary, "\"\\x01\"\"a\"" },
        { ZByteArray("\x01"
                     "a",
              2),
            ZDebug::ContainsLatin1, "\"\\u0001a\"" },
        { ZByteArray("\x01"
                     "g",
              2),
            ZDebug::ContainsBinary, "\"\\x01g\"" },
        { ZByteArray("\xff\xfe"
                     "F",
              3),
            ZDebug::ContainsBinary, "\"\\xFF\\xFE\"\"F\"" },
        { ZByteArray("\xe9", 1), ZDebug::ContainsLatin1, "\"\\u00E9\"" },
        { ZByteArray("a\"\\\t\n", 5), ZDebug::ContainsBinary, "\"a\\\"\\\\\\t\\n\"" },
        { ZByteArray("\x1b"
                     "\n"
                     "1",
              3),
            ZDebug::ContainsBinary, "\"\\x1B\\n1\"" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(messageOf([&](ZDebug &d) {
            d.putByteArray(c.bytes.constData(), c.bytes.size(), c.content);
        }),
            c.shown)
            << c.shown;
    }
    // Without quoting, binary data is shown as UTF-8 text.
    EXPECT_EQ(messageOf([](ZDebug &d) { d.noquote() << ZByteArray("caf\xc3\xa9"); }), "caf\xe9");
}

TEST(ZDebug, CharacterEscapes)
{
    struct Case
    {
        uint ucs4;
        const char *shown;
    };
    const Case cases[] = {
        { 'a', "'a'" },
        { 0x1f, "'\\x1f'" },
        { 9, "'\\x9'" },
        { 0x7f, "'\x7f'" },
        { 0xe9, "'\\u00e9'" },
        { 0x20ac, "'\\u20ac'" },
        { 0x1f600, "'\\U0001f600'" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(messageOf([&](ZDebug &d) { d.putUcs4(c.ucs4); }), c.shown) << c.shown;
    }
    // The escape resets the number format: later numbers are decimal again.
    EXPECT_EQ(messageOf([](ZDebug &d) { d << ZChar(u'\x1f') << 255; }), "'\\x1f' 255");
    EXPECT_EQ(messageOf([](ZDebug &d) { d.noquote() << ZChar(u'z'); }), "z");
}

TEST(ZDebug, StateGuardRestoresSpacingWithOneBlank)
{
    EXPECT_EQ(messageOf([](ZDebug &d) {
        d << "before";
        {
            // The blank after "before" is already written when nospace() takes effect. Leaving the
            // scope restores spacing and supplies the single blank ahead of "after".
            ZDebugStateGuard guard(d);
            d.nospace() << "T(" << 1 << "," << 2 << ")";
        }
        d << "after";
    }),
        "before T(1,2) after");
    // Spacing switched on inside a guard gives its blank back.
    EXPECT_EQ(messageOf([](ZDebug &d) {
        d.nospace() << "x";
        {
            ZDebugStateGuard guard(d);
            // The result "xyz" also requires that space() puts no blank of its own before "y".
            d.space() << "y";
        }
        d << "z";
    }),
        "xyz");
}

TEST(ZDebug, CopiesShareOneMessage)
{
    EXPECT_EQ(messageOf([](ZDebug &d) {
        // The copy is destroyed before the original, yet one message with both words must come
        // out, so the end of a copy must not send the text.
        ZDebug copy = d;
        copy << "one";
        d << "two";
    }),
        "one two");
}

TEST(ZDebugDeathTest, StreamWarningsObeyFatalWarnings)
{
    // The countdown is read once per process, on the first warning: in a fresh
    // process the forked child is the first to read it.
    VORN_FRESH_PROCESS_TEST();
    // The statement runs in a child process, so the variable does not reach other tests. The
    // temporary stream ends with its statement, which must abort; reaching exit(0) fails the test.
    // The pattern allows nothing on standard error but the message.
    EXPECT_EXIT(
        {
            setenv("ZU_FATAL_WARNINGS", "1", 1);
            warningStream() << "stop" << 1;
            exit(0);
        },
        testing::KilledBySignal(SIGABRT), "^stop 1\n$");
}

} // namespace
