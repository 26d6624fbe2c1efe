// Version numbers: the two storage forms, parsing and comparison.
#include "zversionnumber.h"

#include "zbytearray.h"
#include "zlocale_tools_p.h"
#include "zstring.h"

#include <new>
#include <string.h>

namespace {

// Builds, copies, reads and orders dotted versions. Each constructor that takes segments ends in
// setSegments, which picks the storage form once; afterwards segmentCount and segmentAt hide that
// form, so compare works the same on both. Text goes through parseLatin1 to parseBytes, which
// gathers a vector and hands it to the same constructor path. A value in the heap form owns its
// vector alone, so copying allocates a second one while moving passes the pointer on.
bool fitsInline(const ZVector<int> &segments)
{
    if (segments.size() > ZVersionNumber::InlineSegmentCount)
        return false;
    for (int i = 0; i < segments.size(); ++i) {
        const int segment = segments.at(i);
        // The inline bytes are signed, so 1.127 fits while 1.128 goes to the heap, however few its
        // segments.
        if (segment < -128 || segment > 127)
            return false;
    }
    return true;
}

ZVector<int> vectorOf(const int *values, int count)
{
    ZVector<int> segments;
    for (int i = 0; i < count; ++i)
        segments.append(values[i]);
    return segments;
}

// Segments given to the constructors may be negative, so a difference of two can
// leave the int range; it keeps its sign.
int clampedDifference(zint64 difference)
{
    // For example, 2147483647 against -1 differs by 2147483648, returned as 2147483647; a plain
    // cast could flip the sign and so the order.
    if (difference > 2147483647)
        return 2147483647;
    if (difference < -2147483647 - 1)
        return -2147483647 - 1;
    return int(difference);
}

// Parses the zero-terminated bytes b of length n.
ZVersionNumber parseBytes(const char *b, int n, int *suffixIndex)
{
    ZVector<int> segments;
    int start = 0;
    int lastGoodEnd = 0;
    int end = 0;
    do {
        const char *stop = b + start;
        bool ok = false;
        const zuint64 value = zStrToULongLong(b + start, &stop, 10, &ok);
        // A number too large for int ends the parse as a missing one does: "1.4294967296.3" gives
        // 1 alone, with suffix index 1.
        if (!ok || value > 2147483647u)
            break;
        segments.append(int(value));
        end = int(stop - b);
        // Moves only once a segment is accepted, so a dot without a number after it belongs to the
        // suffix: "5.12-rc" stops at 4, "5.x" at 1.
        lastGoodEnd = end;
        start = end + 1;
    } while (start < n && end < n && b[end] == '.');
    if (suffixIndex)
        *suffixIndex = lastGoodEnd;
    return ZVersionNumber(static_cast<ZVector<int> &&>(segments));
}

ZVersionNumber parseLatin1(const ZByteArray &latin1, int *suffixIndex)
{
    // The text ends at its first 0 byte.
    const char *bytes = latin1.constData();
    return parseBytes(bytes, int(strlen(bytes)), suffixIndex);
}

} // namespace

ZVersionNumber::ZVersionNumber(const ZVector<int> &segments)
{
    setSegments(ZVector<int>(segments));
}

ZVersionNumber::ZVersionNumber(ZVector<int> &&segments)
{
    setSegments(static_cast<ZVector<int> &&>(segments));
}

ZVersionNumber::ZVersionNumber(int majorVersion)
{
    setSegments(vectorOf(&majorVersion, 1));
}

ZVersionNumber::ZVersionNumber(int majorVersion, int minorVersion)
{
    const int values[] = { majorVersion, minorVersion };
    setSegments(vectorOf(values, 2));
}

ZVersionNumber::ZVersionNumber(int majorVersion, int minorVersion, int microVersion)
{
    const int values[] = { majorVersion, minorVersion, microVersion };
    setSegments(vectorOf(values, 3));
}

ZVersionNumber::ZVersionNumber(const ZVersionNumber &other)
{
    if (other.isInline()) {
        m_segments.word = other.m_segments.word;
        return;
    }
    m_segments.vector = new (std::nothrow) ZVector<int>(*other.m_segments.vector);
    Z_CHECK_PTR(m_segments.vector);
}

ZVersionNumber::ZVersionNumber(ZVersionNumber &&other) noexcept
{
    m_segments.word = other.m_segments.word;
    // In the heap form both values now hold one pointer; emptying the source keeps its destructor
    // from deleting the vector too.
    other.setInlineCount(0);
}

ZVersionNumber::~ZVersionNumber()
{
    if (!isInline())
        delete m_segments.vector;
}

ZVersionNumber &ZVersionNumber::operator=(const ZVersionNumber &other)
{
    if (this != &other) {
        // The move below swaps the words, so the old vector, if there was one, is freed with copy
        // at the end of the block.
        ZVersionNumber copy(other);
        *this = static_cast<ZVersionNumber &&>(copy);
    }
    return *this;
}

ZVersionNumber &ZVersionNumber::operator=(ZVersionNumber &&other) noexcept
{
    // Swapping leaves the previous segments to the destructor of other, and makes self-assignment
    // harmless.
    const zuintptr mine = m_segments.word;
    m_segments.word = other.m_segments.word;
    other.m_segments.word = mine;
    return *this;
}

// Takes the segments over: inline when they fit, else in a heap vector of our own.
void ZVersionNumber::setSegments(ZVector<int> &&segments)
{
    // For constructors only: the word is overwritten without freeing a vector it might point to.
    segments.detach();
    if (!fitsInline(segments)) {
        m_segments.vector = new (std::nothrow) ZVector<int>(static_cast<ZVector<int> &&>(segments));
        Z_CHECK_PTR(m_segments.vector);
        return;
    }
    setInlineCount(segments.size());
    for (int i = 0; i < segments.size(); ++i)
        m_segments.bytes[1 + i] = zint8(segments.at(i));
}

int ZVersionNumber::segmentCount() const noexcept
{
    // Three segments are stored as 7, and 7 >> 1 gives 3 again.
    if (isInline())
        return zuint8(m_segments.bytes[0]) >> 1;
    return m_segments.vector->size();
}

int ZVersionNumber::segmentAt(int index) const
{
    if (!isInline())
        return m_segments.vector->at(index);
    Z_ASSERT_X(
        uint(index) < uint(segmentCount()), "ZVersionNumber::segmentAt", "index out of range");
    return m_segments.bytes[1 + index];
}

ZVector<int> ZVersionNumber::segments() const
{
    if (!isInline())
        return *m_segments.vector;
    ZVector<int> result;
    for (int i = 0; i < segmentCount(); ++i)
        result.append(segmentAt(i));
    return result;
}

int ZVersionNumber::compare(const ZVersionNumber &x, const ZVersionNumber &y)
{
    const int xCount = x.segmentCount();
    const int yCount = y.segmentCount();
    const int common = xCount < yCount ? xCount : yCount;
    // The first difference decides, by number and not by text: 3.10 against 3.9 gives 10 - 9 = 1.
    for (int i = 0; i < common; ++i) {
        const int xSegment = x.segmentAt(i);
        const int ySegment = y.segmentAt(i);
        if (xSegment != ySegment)
            return clampedDifference(zint64(xSegment) - ySegment);
    }
    if (xCount > common) {
        // An extra 0 must still count, so 1.0 against 1 gives 1; a negative extra puts the longer
        // version below its prefix.
        const int extra = x.segmentAt(common);
        return extra ? extra : 1;
    }
    if (yCount > common) {
        const int extra = y.segmentAt(common);
        // Widened before negating, because the negative of -2147483648 does not fit an int.
        return extra ? clampedDifference(-zint64(extra)) : -1;
    }
    return 0;
}

ZVersionNumber ZVersionNumber::fromString(const ZString &text, int *suffixIndex)
{
    return parseLatin1(text.toLatin1(), suffixIndex);
}

ZVersionNumber ZVersionNumber::fromString(const ZChar *units, int length, int *suffixIndex)
{
    return parseLatin1(ZString::toLatin1(units, length), suffixIndex);
}
