/*
 * Checks the text form, parsing, null test and random creation of ZUuid. Parsing cases run through
 * the string, string view and byte array entry points, which must agree, and a failed parse is
 * seen as a null uuid. Most comparisons go through helpers that turn library strings into
 * std::string, so that a failure prints readable text. The last test replaces the process-wide
 * random device calls with functions that record each read, and must put null calls back before it
 * ends.
 */
#include "zuuid.h"

#include "zbytearray.h"
#include "zrandom.h"
#include "zstring.h"
#include "zstringview.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// The Latin-1 bytes stay in a local variable because the pointer from constData must remain valid
// while they are copied.
std::string text(const ZString &string)
{
    const ZByteArray latin1 = string.toLatin1();
    return std::string(latin1.constData(), size_t(latin1.size()));
}

std::string text(const ZByteArray &bytes)
{
    return std::string(bytes.constData(), size_t(bytes.size()));
}

::testing::AssertionResult sameUuid(const ZUuid &actual, const ZUuid &expected)
{
    // The equality operator alone decides; the text forms are built just for the failure message.
    if (actual == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << text(actual.toByteArray()) << " instead of " << text(expected.toByteArray());
}

// Neighbouring bytes all differ, so a swapped field or a wrong byte order changes the text.
const ZUuid Sample(0x12345678u, 0x9abc, 0xdef0, 0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef);

} // namespace

TEST(ZUuid, TextForm)
{
    struct Case
    {
        ZUuid uuid;
        const char *text;
    };
    // The single small values show that each field is padded with zeros to its full width: 1 in
    // the first field becomes 00000001, and 0xAB becomes 00ab in lower case.
    const Case cases[] = {
        { ZUuid(), "{00000000-0000-0000-0000-000000000000}" },
        { ZUuid(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), "{00000001-0000-0000-0000-000000000000}" },
        { ZUuid(0, 0xAB, 0, 0, 0, 0, 0, 0, 0, 0, 0), "{00000000-00ab-0000-0000-000000000000}" },
        { ZUuid(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1), "{00000000-0000-0000-0000-000000000001}" },
        { Sample, "{12345678-9abc-def0-0123-456789abcdef}" },
        { ZUuid(0xFFFFFFFFu, 0xFFFF, 0xFFFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF),
            "{ffffffff-ffff-ffff-ffff-ffffffffffff}" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(text(c.uuid.toString()), c.text);
        // The length is 38: 32 digits, 4 hyphens and 2 braces, with no terminator counted.
        EXPECT_EQ(c.uuid.toString().size(), int(ZUuid::MaxStringUuidLength));
        EXPECT_EQ(text(c.uuid.toByteArray()), c.text);
        EXPECT_TRUE(sameUuid(ZUuid(c.uuid.toString()), c.uuid));
    }
}

TEST(ZUuid, ParsingThroughEveryEntryPoint)
{
    struct Case
    {
        const char *text;
        ZUuid expected;
    };
    const ZUuid null;
    // Null stands for a rejected text, but the last case is well formed and gives the same result,
    // so callers cannot tell the two apart by the value.
    const Case cases[] = {
        { "{12345678-9abc-def0-0123-456789abcdef}", Sample },
        { "12345678-9abc-def0-0123-456789abcdef", Sample },
        { "{12345678-9ABC-DEF0-0123-456789ABCDEF}", Sample },
        { "{12345678-9abc-def0-0123-456789abcdef}trailing text", Sample },
        { "12345678-9abc-def0-0123-456789abcdefXY", Sample },
        { "{12345678-9abc-def0-0123-456789abcdef", Sample }, // no closing brace needed
        { "{12345678-9abc-def0-0123-456789abcdef)", Sample }, // nor checked
        { "{12345678_9abc-def0-0123-456789abcdef}", null }, // wrong separators
        { "{12345678-9abc-def0-0123_456789abcdef}", null },
        { "{12345678-9abc-def0-01-23456789abcdef}", null },
        { "{g2345678-9abc-def0-0123-456789abcdef}", null }, // non-digits
        { "{12345678-9abc-dxf0-0123-456789abcdef}", null },
        { "{12345678-9abc-def0-0123-456789abcdeg}", null },
        { "{12345678-9abc-def0-0123-456789abcde}", null }, // 31 digits
        { "{{12345678-9abc-def0-0123-456789abcdef}", null }, // one brace only
        { "", null },
        { "{00000000-0000-0000-0000-000000000000}", null },
    };
    for (const Case &c : cases) {
        // The three checks run for every case, so the trace is what names the text that failed.
        SCOPED_TRACE(c.text);
        const ZString string = ZString::fromLatin1(c.text);
        EXPECT_TRUE(sameUuid(ZUuid(string), c.expected));
        EXPECT_TRUE(sameUuid(ZUuid::fromString(ZStringView(string)), c.expected));
        EXPECT_TRUE(sameUuid(ZUuid(ZByteArray(c.text)), c.expected));
    }
}

TEST(ZUuid, ParsingEdgesOfTheInputForms)
{
    // 36 bytes are the unbraced form; with a leading brace they cannot hold 32 digits.
    EXPECT_TRUE(ZUuid(ZByteArray("{2345678-9abc-def0-0123-456789abcdef")).isNull());
    // These are 35 bytes, one digit short of the unbraced form.
    EXPECT_TRUE(ZUuid(ZByteArray("2345678-9abc-def0-0123-456789abcdef")).isNull());
    // Text is looked at up to its 38th unit: later characters cannot matter.
    const ZString padded = ZString::fromLatin1("{12345678-9abc-def0-0123-456789abcdef}");
    // The first 37 units lack only the closing brace, which is not needed. With 36 the last digit
    // is gone too, leaving 31.
    EXPECT_TRUE(sameUuid(ZUuid::fromString(ZStringView(padded.constData(), 37)), Sample));
    EXPECT_TRUE(ZUuid::fromString(ZStringView(padded.constData(), 36)).isNull());
    // A unit above 255 narrows to 0, which ends the text.
    ZString wide = padded;
    // Index 20 is the 0 that opens the fourth group. The low byte of 0x130 is 0x30, again the
    // character 0, so plain truncation would wrongly accept this text.
    wide[20] = ZChar(ushort(0x130));
    EXPECT_TRUE(ZUuid(wide).isNull());
    EXPECT_TRUE(ZUuid(ZString()).isNull());
    EXPECT_TRUE(ZUuid(ZByteArray()).isNull());
    // A byte array that is only a view, with no zero byte after it.
    const char raw[36] = { '1', '2', '3', '4', '5', '6', '7', '8', '-', '9', 'a', 'b', 'c', '-',
        'd', 'e', 'f', '0', '-', '0', '1', '2', '3', '-', '4', '5', '6', '7', '8', '9', 'a', 'b',
        'c', 'd', 'e', 'f' };
    // The view does not copy raw, so the array must outlive it, and parsing has to stop by size,
    // not at a terminator.
    EXPECT_TRUE(sameUuid(ZUuid(ZByteArray::fromRawData(raw, 36)), Sample));
}

TEST(ZUuid, IsNullOnlyForAllZeroBits)
{
    EXPECT_TRUE(ZUuid().isNull());
    EXPECT_FALSE(Sample.isNull());
    for (int byte = 0; byte < 16; ++byte) {
        ZUuid uuid;
        // One bit is set in one of the 16 bytes at a time, so a null test that skipped any field
        // would fail here.
        reinterpret_cast<uchar *>(&uuid)[byte] = 0x10;
        EXPECT_FALSE(uuid.isNull()) << "byte " << byte;
    }
}

TEST(ZUuid, CreatedUuidsAreRandomVersion4)
{
    const ZUuid first = ZUuid::createUuid();
    const ZUuid second = ZUuid::createUuid();
    // With 122 random bits in each, two equal results are practically impossible.
    EXPECT_NE(first, second);
    for (const ZUuid &uuid : { first, second }) {
        EXPECT_FALSE(uuid.isNull());
        // The version is the top four bits of data3, and the variant is the top two bits of
        // data4[0], binary 10. In the braced text the version digit is at index 15, the first of
        // the third group.
        EXPECT_EQ(uuid.data3 >> 12, 4);
        EXPECT_EQ(uuid.data4[0] >> 6, 2);
        EXPECT_EQ(text(uuid.toString())[15], '4');
    }
}

namespace {
// Filled by readOnes with the size of each request, so a test has to clear it before creating a
// uuid.
std::vector<size_t> deviceReads;
int openNull(const char *, int)
{
    // The path asked for is ignored. The caller gets a real descriptor, while the bytes come from
    // readOnes.
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}
ssize_t readOnes(int, void *buffer, size_t size)
{
    // The whole request is filled and reported as read, so the caller has no reason to ask again
    // for a remainder.
    deviceReads.push_back(size);
    memset(buffer, 0xFF, size);
    return ssize_t(size);
}
} // namespace

TEST(ZUuid, CreationTakesSixteenBytesInOneRead)
{
    deviceReads.clear();
    zSetRandomDeviceCalls({ openNull, readOnes });
    const ZUuid uuid = ZUuid::createUuid();
    // The calls are global to the process, so they are reset as soon as the uuid exists, ahead of
    // the checks.
    zSetRandomDeviceCalls({ nullptr, nullptr });
    EXPECT_EQ(deviceReads, std::vector<size_t> { 16 });
    // From all one bits, the version turns ffff into 4fff and the variant turns the byte ff into
    // bf; the other bits stay as read.
    EXPECT_EQ(text(uuid.toByteArray()), "{ffffffff-ffff-4fff-bfff-ffffffffffff}");
}
