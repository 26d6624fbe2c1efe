#include "protokenreader.h"

#include "prostring.h"
#include "protokenwriter.h"

#include <gtest/gtest.h>

namespace {

ZString latin1(const char *text)
{
    return ZString::fromLatin1(text);
}

void putText(ProTokenWriter *out, const ZString &text)
{
    out->put(ushort(text.size()));
    out->putUnits(text.constData(), text.size());
}

// What the writer puts down, the reader takes up again: values with both halves
// set, an empty and a longer text, a hashed name and a block, one after the other.
TEST(ProTokenReader, ReadsWhatTheWriterWrote)
{
    const ZString name = latin1("VORN_NAME");
    ProTokenWriter out;
    out.reset(0);
    out.put32(0x89abcdefu);
    out.put32(0x00010000u);
    putText(&out, ZString());
    putText(&out, latin1("text"));
    out.put32(ProString::hash(name.constData(), name.size()));
    putText(&out, name);
    out.put32(3);
    out.put(7);
    out.put(8);
    out.put(9);
    out.put(42);
    const ZString stream = out.take(false);
    const ushort *begin = reinterpret_cast<const ushort *>(stream.constData());
    const ushort *at = begin;

    EXPECT_EQ(ProTokenReader::value32(at), 0x89abcdefu);
    EXPECT_EQ(ProTokenReader::read32(at), 0x89abcdefu);
    EXPECT_EQ(ProTokenReader::read32(at), 0x00010000u);
    EXPECT_EQ(at, begin + 4);

    EXPECT_EQ(ProTokenReader::textLength(at), 0);
    EXPECT_EQ(ProTokenReader::textEnd(at), at + 1);
    EXPECT_TRUE(ProTokenReader::textString(at).isEmpty());
    ProTokenReader::skipText(at);
    EXPECT_EQ(ProTokenReader::textLength(at), 4);
    EXPECT_EQ(ProTokenReader::textUnits(at), at + 1);
    EXPECT_EQ(ZString(ProTokenReader::textChars(at), 4), latin1("text"));
    EXPECT_EQ(ProTokenReader::textString(at), latin1("text"));
    ProTokenReader::skipText(at);
    EXPECT_EQ(at, begin + 10);

    EXPECT_EQ(ProTokenReader::nameHash(at), ProString::hash(name.constData(), name.size()));
    const ushort *nameText = ProTokenReader::nameText(at);
    EXPECT_EQ(ProTokenReader::textString(nameText), name);
    EXPECT_EQ(ProTokenReader::nameEnd(at), at + 3 + name.size());
    ProTokenReader::skipName(at);
    EXPECT_EQ(at, begin + 13 + name.size());

    // A block is skipped whole: the unit after it is read next.
    ProTokenReader::skipBlock(at);
    EXPECT_EQ(*at, 42);
}

} // namespace
