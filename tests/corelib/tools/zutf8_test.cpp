#include "zutf16.h"
#include "zutf8.h"

#include "zbytearray.h"
#include "zstring.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace {

std::vector<ushort> unitsOf(const ZString &s)
{
    return std::vector<ushort>(reinterpret_cast<const ushort *>(s.constData()),
        reinterpret_cast<const ushort *>(s.constData()) + s.size());
}

std::string bytesOf(const ZByteArray &a)
{
    return std::string(a.constData(), size_t(a.size()));
}

ZString fromUnits(const std::vector<ushort> &units)
{
    return ZString(reinterpret_cast<const ZChar *>(units.data()), int(units.size()));
}

std::string fromHex(const std::string &hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(char(strtoul(hex.substr(i, 2).c_str(), nullptr, 16)));
    return bytes;
}

std::vector<ushort> unitsFromHex(const std::string &hex)
{
    std::vector<ushort> units;
    size_t pos = 0;
    while (pos < hex.size()) {
        size_t next = hex.find(' ', pos);
        if (next == std::string::npos)
            next = hex.size();
        if (next > pos)
            units.push_back(ushort(strtoul(hex.substr(pos, next - pos).c_str(), nullptr, 16)));
        pos = next + 1;
    }
    return units;
}

TEST(ZUtf8, MatchesReferenceEncoderAndRoundTrips)
{
    FILE *table = fopen(VORN_TEST_DATA_DIR "/utf8/roundtrip.txt", "r");
    ASSERT_NE(table, nullptr);
    char line[1024];
    int rows = 0;
    while (fgets(line, sizeof line, table)) {
        std::string row(line);
        if (row.empty() || row[0] == '#')
            continue;
        while (!row.empty() && (row.back() == '\n' || row.back() == '\r'))
            row.pop_back();
        const size_t bar = row.find('|');
        ASSERT_NE(bar, std::string::npos) << row;
        const std::vector<ushort> units = unitsFromHex(row.substr(0, bar));
        const std::string utf8 = fromHex(row.substr(bar + 1));

        const ZString text = fromUnits(units);
        EXPECT_EQ(bytesOf(text.toUtf8()), utf8) << row;
        const ZString decoded = ZString::fromUtf8(utf8.data(), int(utf8.size()));
        EXPECT_EQ(unitsOf(decoded), units) << row;
        ++rows;
    }
    fclose(table);
    EXPECT_EQ(rows, 400);
}

TEST(ZUtf8, DecoderErrorPolicy)
{
    struct Case
    {
        const char *bytes;
        std::vector<ushort> expected;
    };
    const ushort R = 0xfffd;
    const Case cases[] = {
        { "efbbbf41", { 0x41 } }, // a mark at the start is dropped
        { "41efbbbf", { 0x41, 0xfeff } }, // anywhere else it is kept
        { "efbbbf", {} }, // the mark alone
        { "efbb", { R, R } }, // too short to be a mark, cut short
        { "c080", { R, R } }, // C0 refused, then 80 refused
        { "c1bf", { R, R } }, // overlong two-byte form
        { "e08080", { R, R, R } }, // overlong three-byte form
        { "f0808080", { R, R, R, R } }, // overlong four-byte form
        { "eda080", { R, R, R } }, // an encoded surrogate
        { "edbfbf", { R, R, R } }, // the last encoded surrogate
        { "f4908080", { R, R, R, R } }, // above U+10FFFF
        { "f5", { R } }, // a lead byte that never starts
        { "e4bd", { R, R } }, // cut short at the end
        { "e441", { R, 0x41 } }, // a broken sequence, then a letter
        { "f09f98", { R, R, R } }, // four-byte form cut short
        { "f09f4141", { R, R, 0x41, 0x41 } }, // second remaining byte not a continuation
        { "efbfbe", { 0xfffe } }, // non-characters are accepted
        { "f09f9880", { 0xd83d, 0xde00 } }, // a pair
        { "f48fbfbf", { 0xdbff, 0xdfff } }, // the last code point
        { "c3a9", { 0xe9 } },
        { "ff", { R } },
        { "80bf", { R, R } },
        { "", {} },
    };
    for (const Case &c : cases) {
        const std::string bytes = fromHex(c.bytes);
        const ZString decoded = ZUtf8::toString(bytes.data(), int(bytes.size()));
        EXPECT_EQ(unitsOf(decoded), c.expected) << c.bytes;
        EXPECT_FALSE(decoded.isNull()) << c.bytes;
    }
}

TEST(ZUtf8, DecodeSequenceResultsAndCursors)
{
    struct Case
    {
        const char *bytes; // lead byte first
        int result;
        int unitsWritten;
    };
    const Case cases[]
        = { { "41", 1, 1 }, { "c3a9", 2, 1 }, { "e282ac", 3, 1 }, { "f09f9880", 4, 2 },
              { "80", -1, 0 }, { "c0af", -1, 0 }, { "e4bd", -2, 0 }, { "e4", -2, 0 },
              { "e441", -1, 0 }, { "f09f", -2, 0 }, { "f09f41", -1, 0 }, { "f8808080", -1, 0 } };
    for (const Case &c : cases) {
        const std::string bytes = fromHex(c.bytes);
        const uchar *start = reinterpret_cast<const uchar *>(bytes.data());
        const uchar *in = start + 1;
        const uchar *end = start + bytes.size();
        ZChar buffer[4];
        ZChar *out = buffer;
        EXPECT_EQ(ZUtf8::decodeSequence(start[0], out, in, end), c.result) << c.bytes;
        EXPECT_EQ(out - buffer, c.unitsWritten) << c.bytes;
        EXPECT_EQ(in, c.result > 0 ? start + c.result : start + 1) << c.bytes;
    }
}

TEST(ZUtf8, EncoderReplacesLoneSurrogates)
{
    struct Case
    {
        std::vector<ushort> units;
        const char *bytes;
    };
    const Case cases[] = {
        { { 0xd800, 0x41 }, "3f41" },
        { { 0x41, 0xd800 }, "413f" },
        { { 0xdc00, 0xd800 }, "3f3f" },
        { { 0xd83d, 0xde00 }, "f09f9880" },
        { { 0xd800, 0xd800, 0xdc00 }, "3ff0908080" },
        { { 0x7f, 0x80, 0x7ff, 0x800 }, "7fc280dfbfe0a080" },
        { { 0xffff }, "efbfbf" },
        { {}, "" },
    };
    for (const Case &c : cases) {
        const ZByteArray encoded = ZUtf8::fromUtf16(
            reinterpret_cast<const ZChar *>(c.units.data()), int(c.units.size()));
        EXPECT_EQ(bytesOf(encoded), fromHex(c.bytes)) << c.bytes;
        EXPECT_EQ(encoded.constData()[encoded.size()], '\0');
    }
    EXPECT_TRUE(ZString().toUtf8().isNull());
    EXPECT_FALSE(ZString("").toUtf8().isNull());
}

TEST(ZUtf16, ByteOrderDetectionWithoutState)
{
    struct Case
    {
        const char *bytes;
        int endianness;
        std::vector<ushort> expected;
    };
    const Case cases[] = {
        { "fffe4100", 0, { 0x41 } },
        { "feff0041", 0, { 0x41 } },
        { "41004200", 0, { 0x41, 0x42 } },
        { "4100420043", 0, { 0x41, 0x42 } },
        { "41", 0, {} },
        { "feff0041", 1, { 0x41 } },
        { "00410042", 1, { 0x41, 0x42 } },
        { "fffe4100", 2, { 0x41 } },
        { "fffe4100", 1, { 0xfffe, 0x4100 } },
        { "4100fffe", 0, { 0x41, 0xfeff } },
    };
    for (const Case &c : cases) {
        const std::string bytes = fromHex(c.bytes);
        const ZString decoded
            = ZUtf16::toString(bytes.data(), int(bytes.size()), nullptr, c.endianness);
        EXPECT_EQ(unitsOf(decoded), c.expected) << c.bytes << " " << c.endianness;
    }
}

TEST(ZUtf16, StateCarriesMarkOrderAndOddByte)
{
    ZConverterState state;
    std::vector<ushort> collected;
    for (const char *piece : { "\xff", "\xfe", "\x41", "\x00" }) {
        const ZString part = ZUtf16::toString(piece, 1, &state, 0);
        for (ushort u : unitsOf(part))
            collected.push_back(u);
    }
    EXPECT_EQ(collected, std::vector<ushort> { 0x41 });
    EXPECT_EQ(state.flags & ZConverterState::HeaderDone, uint(ZConverterState::HeaderDone));
    EXPECT_EQ(state.endianness, uint(ZUtf16::LittleEndianness));
    EXPECT_EQ(state.remaining, 0);

    ZConverterState odd;
    const ZString first = ZUtf16::toString("\xfe\xff\x00", 3, &odd, 0);
    EXPECT_TRUE(first.isEmpty());
    EXPECT_EQ(odd.remaining, 1);
    EXPECT_EQ(odd.carriedByte, 0u);
    EXPECT_EQ(odd.endianness, uint(ZUtf16::BigEndianness));
    const ZString second = ZUtf16::toString("\x42", 1, &odd, 0);
    EXPECT_EQ(unitsOf(second), std::vector<ushort> { 0x42 });
    EXPECT_EQ(odd.remaining, 0);

    // A mark already handled: a later FEFF is an ordinary unit in host order.
    ZConverterState done;
    done.flags = ZConverterState::HeaderDone;
    const ZString kept = ZUtf16::toString("\xff\xfe", 2, &done, 0);
    EXPECT_EQ(unitsOf(kept), std::vector<ushort> { 0xfeff });
}

} // namespace
