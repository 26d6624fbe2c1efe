// Boyer-Moore search with a one-byte skip table, and the rolling-hash search used
// for short haystacks and needles.
#include "zbytearraymatcher.h"

#include <string.h>

namespace {

// Each entry is the distance from the pattern's last byte back to the last
// occurrence of that byte among the final 255 bytes (0 for the last byte itself);
// bytes that do not occur there get min(length, 255).
void buildSkipTable(const uchar *pattern, int length, uchar *skipTable)
{
    const int window = length < 255 ? length : 255;
    // Entries are single bytes, so a jump is capped at 255. In a longer pattern, a byte missing
    // from the final 255 cannot occur closer to the end than that, so the capped jump passes over
    // no match.
    memset(skipTable, window, 256);
    // Runs left to right through the pattern, so the occurrence nearest the end overwrites earlier
    // ones. For "abcab" this leaves b at 0, a at 1, c at 2 and other bytes at 5.
    for (int i = window; i > 0; --i)
        skipTable[pattern[length - i]] = uchar(i - 1);
}

int skipTableSearch(const uchar *data, int dataLength, int from, const uchar *pattern, int length,
    const uchar *skipTable)
{
    if (length == 0)
        return from > dataLength ? -1 : from;
    const int last = length - 1;
    // The cursor is the data index lying under the pattern's last byte, and bytes are compared
    // backwards from it.
    for (int cursor = from + last; cursor < dataLength;) {
        int skip = skipTable[data[cursor]];
        if (skip == 0) {
            int matched = 0;
            while (matched < length && data[cursor - matched] == pattern[last - matched])
                ++matched;
            if (matched == length)
                return cursor - last;
            // An entry equal to length means the mismatching byte is nowhere in the pattern, so
            // the pattern can start just after it. Searching "abc" in "axcabc", the cursor at 2
            // matches c and fails on x, skips 3 - 1 = 2, then 1 more for b, and finds the match at
            // 3. Patterns over 255 bytes have no such entry and step by 1.
            skip = skipTable[data[cursor - matched]] == length ? length - matched : 1;
        }
        if (skip > dataLength - cursor)
            break;
        cursor += skip;
    }
    return -1;
}

// Needs a non-empty needle and from + needleLength <= haystackLength. Each byte weighs twice its
// right neighbour, modulo 2^32: "bc" hashes to 98 * 2 + 99 = 295. Sliding from "ab" (292) to "bc"
// subtracts 97 << 1, doubles the remaining 98 and adds 99.
int rollingHashSearch(
    const uchar *haystack, int haystackLength, int from, const uchar *needle, int needleLength)
{
    uint needleHash = 0;
    uint windowHash = 0;
    for (int i = 0; i < needleLength; ++i) {
        needleHash = (needleHash << 1) + needle[i];
        windowHash = (windowHash << 1) + haystack[from + i];
    }
    // Beyond 32 bytes the outgoing byte has already been shifted out of the hash.
    const int outShift = needleLength - 1;
    const int lastStart = haystackLength - needleLength;
    for (int pos = from;; ++pos) {
        // Different windows can share a hash ("ac" and "ba" both give 293), so the bytes decide;
        // the first-byte test spares most such memcmp calls.
        if (windowHash == needleHash && haystack[pos] == needle[0]
            && memcmp(haystack + pos, needle, size_t(needleLength)) == 0)
            return pos;
        // Must come before the slide, which would otherwise read one byte past the haystack.
        if (pos == lastStart)
            return -1;
        if (outShift < 32)
            windowHash -= uint(haystack[pos]) << outShift;
        windowHash = (windowHash << 1) + haystack[pos + needleLength];
    }
}

const uchar *bytes(const char *text)
{
    return reinterpret_cast<const uchar *>(text);
}

} // namespace

ZByteArrayMatcher::ZByteArrayMatcher() : m_data(nullptr), m_length(0)
{
    memset(m_skipTable, 0, sizeof m_skipTable);
}

ZByteArrayMatcher::ZByteArrayMatcher(const ZByteArray &pattern)
    : m_pattern(pattern), m_data(pattern.constData()), m_length(pattern.size())
{
    buildSkipTable(bytes(m_data), m_length, m_skipTable);
}

ZByteArrayMatcher::ZByteArrayMatcher(const char *pattern, int length)
    : m_data(pattern), m_length(length)
{
    // m_pattern keeps its default value here; pattern() and operator= recognise a raw-byte matcher
    // by its null m_pattern.
    buildSkipTable(bytes(m_data), m_length, m_skipTable);
}

ZByteArrayMatcher::ZByteArrayMatcher(const ZByteArrayMatcher &other) : ZByteArrayMatcher()
{
    *this = other;
}

ZByteArrayMatcher &ZByteArrayMatcher::operator=(const ZByteArrayMatcher &other)
{
    m_pattern = other.m_pattern;
    memcpy(m_skipTable, other.m_skipTable, sizeof m_skipTable);
    // A shared pattern is read through this matcher's own copy of the array.
    m_data = m_pattern.isNull() ? other.m_data : m_pattern.constData();
    m_length = other.m_length;
    return *this;
}

void ZByteArrayMatcher::setPattern(const ZByteArray &pattern)
{
    // Pointer, length and table describe the same bytes and have to change together; the pointer
    // is taken from m_pattern, so that is assigned first.
    m_pattern = pattern;
    m_data = m_pattern.constData();
    m_length = m_pattern.size();
    buildSkipTable(bytes(m_data), m_length, m_skipTable);
}

ZByteArray ZByteArrayMatcher::pattern() const
{
    if (!m_pattern.isNull())
        return m_pattern;
    return ZByteArray(m_data, m_length);
}

int ZByteArrayMatcher::indexIn(const ZByteArray &data, int from) const
{
    return indexIn(data.constData(), data.size(), from);
}

int ZByteArrayMatcher::indexIn(const char *data, int length, int from) const
{
    // A negative start is clamped here, not counted from the end as in zFindByteArray.
    if (from < 0)
        from = 0;
    return skipTableSearch(bytes(data), length, from, bytes(m_data), m_length, m_skipTable);
}

int zFindByteArray(
    const char *haystack, int haystackLength, int from, const char *needle, int needleLength)
{
    // With 10 bytes, -3 becomes 7, while -12 becomes -2 and then 0.
    if (from < 0) {
        from += haystackLength;
        if (from < 0)
            from = 0;
    }
    // From here on the needle fits between from and the end, which rollingHashSearch relies on.
    if (uint(from + needleLength) > uint(haystackLength))
        return -1;
    if (needleLength == 0)
        return from;
    if (haystackLength == 0)
        return -1;
    if (needleLength == 1) {
        const void *hit = memchr(haystack + from, needle[0], size_t(haystackLength - from));
        return hit ? int(static_cast<const char *>(hit) - haystack) : -1;
    }
    // The table is rebuilt on every call, a cost that only a longer search can recover.
    if (haystackLength > 500 && needleLength >= 6) {
        uchar skipTable[256];
        buildSkipTable(bytes(needle), needleLength, skipTable);
        return skipTableSearch(
            bytes(haystack), haystackLength, from, bytes(needle), needleLength, skipTable);
    }
    return rollingHashSearch(bytes(haystack), haystackLength, from, bytes(needle), needleLength);
}
