// A dotted version as a sequence of non-negative integer segments, parsed from text
// and compared three ways.
//
// The value is one pointer-sized word. Inline form: the lowest-addressed byte holds
// (count << 1) | 1 and the following bytes up to (pointer size - 1) segments as
// signed bytes. Otherwise the word points to a heap vector of the segments, owned by
// this value (bit 0 is then 0). The empty version is inline with count 0.
#ifndef ZVERSIONNUMBER_H
#define ZVERSIONNUMBER_H

#include "zglobal.h"
#include "zvector.h"

class ZChar;
class ZString;

class ZVersionNumber
{
public:
    enum { InlineSegmentCount = int(sizeof(void *)) - 1 };

    ZVersionNumber() noexcept { setInlineCount(0); }
    explicit ZVersionNumber(const ZVector<int> &segments);
    explicit ZVersionNumber(ZVector<int> &&segments);
    explicit ZVersionNumber(int majorVersion);
    ZVersionNumber(int majorVersion, int minorVersion);
    ZVersionNumber(int majorVersion, int minorVersion, int microVersion);
    ZVersionNumber(const ZVersionNumber &other);
    ZVersionNumber(ZVersionNumber &&other) noexcept;
    ~ZVersionNumber();
    ZVersionNumber &operator=(const ZVersionNumber &other);
    ZVersionNumber &operator=(ZVersionNumber &&other) noexcept;

    bool isNull() const noexcept { return segmentCount() == 0; }
    int segmentCount() const noexcept;
    int segmentAt(int index) const;
    ZVector<int> segments() const;
    // The first three segments, 0 where the version has fewer.
    int majorVersion() const { return segmentOrZero(0); }
    int minorVersion() const { return segmentOrZero(1); }
    int microVersion() const { return segmentOrZero(2); }

    // Negative, 0 or positive as x is below, equal to or above y. A version with more
    // segments is above its prefix even when the extra segments are 0.
    static int compare(const ZVersionNumber &x, const ZVersionNumber &y);

    // Reads dot-separated decimal segments from the start of the text; suffixIndex,
    // when given, receives the position just after the last accepted segment.
    static ZVersionNumber fromString(const ZString &text, int *suffixIndex = nullptr);
    static ZVersionNumber fromString(const ZChar *units, int length, int *suffixIndex = nullptr);

private:
    union
    {
        zuintptr word;
        zint8 bytes[sizeof(void *)];
        ZVector<int> *vector;
    } m_segments;

    bool isInline() const noexcept { return m_segments.word & 1; }
    void setInlineCount(int count) noexcept
    {
        m_segments.word = 0;
        m_segments.bytes[0] = zint8(count << 1 | 1);
    }
    void setSegments(ZVector<int> &&segments);
    int segmentOrZero(int index) const { return index < segmentCount() ? segmentAt(index) : 0; }
};

inline bool operator==(const ZVersionNumber &x, const ZVersionNumber &y)
{
    return ZVersionNumber::compare(x, y) == 0;
}
inline bool operator!=(const ZVersionNumber &x, const ZVersionNumber &y)
{
    return ZVersionNumber::compare(x, y) != 0;
}
inline bool operator<(const ZVersionNumber &x, const ZVersionNumber &y)
{
    return ZVersionNumber::compare(x, y) < 0;
}
inline bool operator<=(const ZVersionNumber &x, const ZVersionNumber &y)
{
    return ZVersionNumber::compare(x, y) <= 0;
}
inline bool operator>(const ZVersionNumber &x, const ZVersionNumber &y)
{
    return ZVersionNumber::compare(x, y) > 0;
}
inline bool operator>=(const ZVersionNumber &x, const ZVersionNumber &y)
{
    return ZVersionNumber::compare(x, y) >= 0;
}

#endif // ZVERSIONNUMBER_H
