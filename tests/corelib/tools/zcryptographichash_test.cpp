/*
 * Checks the SHA-1 code in both of its forms: one writes the raw digest into the caller's buffer,
 * the other returns it as a ZByteArray. The hexDigest helpers turn the first form into text, which
 * is compared with published digests and with a table for the prefixes of one fixed byte pattern.
 * The last test expects other method numbers to end the process with a set message.
 */
#include "zcryptographichash.h"

#include <gtest/gtest.h>

#include <string.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Hashes into a local buffer and writes two lower-case hexadecimal digits per byte, high half
// first: 0xa9 becomes "a9".
std::string hexDigest(const void *data, size_t length)
{
    uchar digest[ZCryptographicHash::Sha1Length];
    ZCryptographicHash::hash(data, length, ZCryptographicHash::Sha1, digest);
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (uchar byte : digest) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

std::string hexDigest(const std::string &text)
{
    return hexDigest(text.data(), text.size());
}

} // namespace

TEST(ZCryptographicHash, PublishedSha1Vectors)
{
    struct Case
    {
        // A std::string rather than a literal, so that the message of a million letters can be
        // built in the table.
        std::string message;
        const char *digest;
    };
    const Case cases[] = {
        { "", "da39a3ee5e6b4b0d3255bfef95601890afd80709" },
        { "abc", "a9993e364706816aba3e25717850c26c9cd0d89d" },
        { "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
            "84983e441c3bd26ebaae4aa1f95129e5e54670f1" },
        { "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqr"
          "lmnopqrsmnopqrstnopqrstu",
            "a49b2446a02c645bf419f995b67091253a04a259" },
        { std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(hexDigest(c.message), c.digest) << "message of " << c.message.size() << " bytes";
}

// Every length from 0 to 1000 bytes, so that each padding case (55 bytes fit one
// final block, 56 need two; 63, 64, 65 around a block edge) is covered.
TEST(ZCryptographicHash, MatchesSha1sumForEveryLengthUpTo1000)
{
    std::vector<uchar> data(1000);
    // The table's digests belong to exactly these bytes: 3, 10, 17 and so on, cut to eight bits,
    // so index 37 gives 262 - 256 = 6. A new formula needs a new table.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uchar(7 * i + 3);

    std::ifstream table(VORN_TEST_DATA_DIR "/sha1/prefix-digests.txt");
    ASSERT_TRUE(table.is_open());
    std::string line;
    int checked = 0;
    while (std::getline(table, line)) {
        // Blank lines and lines starting with '#' carry no digest and are not counted.
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        size_t length = 0;
        std::string expected;
        fields >> length >> expected;
        // Stops the test before a length above 1000 could make the hash read past the vector.
        ASSERT_LE(length, data.size());
        EXPECT_EQ(hexDigest(data.data(), length), expected) << length << " bytes";
        ++checked;
    }
    // Lengths 0 to 1000 make 1001 rows, so a table that ends early fails here.
    EXPECT_EQ(checked, 1001);
}

TEST(ZCryptographicHash, ByteArrayFormGivesTwentyRawBytes)
{
    const ZByteArray digest = ZCryptographicHash::hash(ZByteArray("abc"), ZCryptographicHash::Sha1);
    ASSERT_EQ(digest.size(), 20);
    const uchar expected[20] = { 0xa9, 0x99, 0x3e, 0x36, 0x47, 0x06, 0x81, 0x6a, 0xba, 0x3e, 0x25,
        0x71, 0x78, 0x50, 0xc2, 0x6c, 0x9c, 0xd0, 0xd8, 0x9d };
    EXPECT_EQ(memcmp(digest.constData(), expected, 20), 0);
    // A null array hashes as the empty message.
    const ZByteArray empty = ZCryptographicHash::hash(ZByteArray(), ZCryptographicHash::Sha1);
    // The size is asserted first because the next lines index bytes 0 and 19. The casts to uchar
    // matter where char is signed and 0xda would read as -38.
    ASSERT_EQ(empty.size(), 20);
    EXPECT_EQ(uchar(empty.at(0)), 0xda);
    EXPECT_EQ(uchar(empty.at(19)), 0x09);
}

TEST(ZCryptographicHashDeathTest, OtherMethodsAreFatal)
{
    uchar digest[ZCryptographicHash::Sha1Length];
    // None of these numbers may be the value of Sha1, since that call would return and the death
    // test would fail.
    const int methods[] = { 0, 1, 3, -1 };
    for (int method : methods) {
        // EXPECT_DEATH runs the call in a child process and matches its standard error. The
        // pattern runs from the first character to the final newline, so extra output also fails,
        // while the line number is left open.
        EXPECT_DEATH(ZCryptographicHash::hash("abc", 3, method, digest),
            "^ASSERT failure in ZCryptographicHash: \"Method not compiled in\", file "
            "src/corelib/tools/zcryptographichash.cpp, line [0-9]+\n$");
        EXPECT_DEATH(ZCryptographicHash::hash(ZByteArray("abc"), method),
            "^ASSERT failure in ZCryptographicHash: \"Method not compiled in\"");
    }
}
