// ZStringRef: a non-owning reference {string, position, size} to a run of units
// inside a ZString, for taking strings apart without copying them.
//
// The reference neither owns the string nor counts a reference to its data: it is
// valid only while that string exists and is unchanged. A reference is null when
// it has no string or its string is null; an empty one has size 0.
#ifndef ZSTRINGREF_H
#define ZSTRINGREF_H

#include "zbytearray.h"
#include "zchar.h"
#include "zglobal.h"
#include "zlatin1string.h"
#include "zstring.h"
#include "zvector.h"

class ZStringRef
{
public:
    constexpr ZStringRef() noexcept : m_string(nullptr), m_position(0), m_size(0) { }
    constexpr ZStringRef(const ZString *string, int position, int size) noexcept
        : m_string(string), m_position(position), m_size(size)
    { }
    ZStringRef(const ZString *string) noexcept
        : m_string(string), m_position(0), m_size(string ? string->size() : 0)
    { }

    const ZString *string() const noexcept { return m_string; }
    int position() const noexcept { return m_position; }
    int size() const noexcept { return m_size; }
    int count() const noexcept { return m_size; }
    int length() const noexcept { return m_size; }
    bool isNull() const noexcept { return !m_string || m_string->isNull(); }
    bool isEmpty() const noexcept { return m_size == 0; }

    // The units, or a null pointer for a reference without a string.
    const ZChar *unicode() const noexcept
    {
        return m_string ? m_string->unicode() + m_position : nullptr;
    }
    // The units; a reference without a string reads the null string's empty storage.
    const ZChar *constData() const noexcept
    {
        return m_string ? m_string->unicode() + m_position : ZString().constData();
    }
    const ZChar *data() const noexcept { return constData(); }
    const ZChar *begin() const noexcept { return constData(); }
    const ZChar *end() const noexcept { return constData() + m_size; }
    ZChar at(int i) const noexcept
    {
        Z_ASSERT(uint(i) < uint(m_size));
        return constData()[i];
    }
    ZChar operator[](int i) const noexcept { return at(i); }

    ZStringRef left(int n) const;
    ZStringRef mid(int position, int n = -1) const;
    ZString toString() const;

    // Positions are relative to the reference; a negative from counts from its end.
    int indexOf(const ZString &s, int from = 0, Zu::CaseSensitivity cs = Zu::CaseSensitive) const;
    int indexOf(ZChar c, int from = 0, Zu::CaseSensitivity cs = Zu::CaseSensitive) const;
    int indexOf(ZLatin1String s, int from = 0, Zu::CaseSensitivity cs = Zu::CaseSensitive) const;
    int lastIndexOf(
        const ZString &s, int from = -1, Zu::CaseSensitivity cs = Zu::CaseSensitive) const;
    int lastIndexOf(
        const ZStringRef &s, int from = -1, Zu::CaseSensitivity cs = Zu::CaseSensitive) const;
    int lastIndexOf(
        ZLatin1String s, int from = -1, Zu::CaseSensitivity cs = Zu::CaseSensitive) const;
    int lastIndexOf(ZChar c, int from = -1, Zu::CaseSensitivity cs = Zu::CaseSensitive) const;

    bool startsWith(const ZString &s, Zu::CaseSensitivity cs = Zu::CaseSensitive) const;
    bool startsWith(ZLatin1String s, Zu::CaseSensitivity cs = Zu::CaseSensitive) const;
    bool startsWith(ZChar c, Zu::CaseSensitivity cs = Zu::CaseSensitive) const;
    bool endsWith(const ZString &s, Zu::CaseSensitivity cs = Zu::CaseSensitive) const;
    bool endsWith(ZLatin1String s, Zu::CaseSensitivity cs = Zu::CaseSensitive) const;
    bool endsWith(ZChar c, Zu::CaseSensitivity cs = Zu::CaseSensitive) const;
    bool endsWith(const ZStringRef &s, Zu::CaseSensitivity cs = Zu::CaseSensitive) const;

    ZStringRef trimmed() const;

    // The fields between occurrences of sep, as references into the same string.
    ZVector<ZStringRef> split(const ZString &sep,
        ZString::SplitBehavior behavior = ZString::KeepEmptyParts,
        Zu::CaseSensitivity cs = Zu::CaseSensitive) const;
    ZVector<ZStringRef> split(ZChar sep, ZString::SplitBehavior behavior = ZString::KeepEmptyParts,
        Zu::CaseSensitivity cs = Zu::CaseSensitive) const;

    ZByteArray toLatin1() const;
    ZByteArray toLocal8Bit() const { return toLatin1(); }
    zint64 toLongLong(bool *ok = nullptr, int base = 10) const;
    int toInt(bool *ok = nullptr, int base = 10) const;
    short toShort(bool *ok = nullptr, int base = 10) const;

private:
    const ZString *m_string;
    int m_position;
    int m_size;
};

bool operator==(const ZStringRef &a, const ZStringRef &b) noexcept;
inline bool operator!=(const ZStringRef &a, const ZStringRef &b) noexcept
{
    return !(a == b);
}
bool operator==(const ZString &a, const ZStringRef &b) noexcept;
inline bool operator==(const ZStringRef &a, const ZString &b) noexcept
{
    return b == a;
}
inline bool operator!=(const ZString &a, const ZStringRef &b) noexcept
{
    return !(a == b);
}
inline bool operator!=(const ZStringRef &a, const ZString &b) noexcept
{
    return !(b == a);
}
bool operator==(ZLatin1String a, const ZStringRef &b) noexcept;
inline bool operator==(const ZStringRef &a, ZLatin1String b) noexcept
{
    return b == a;
}
inline bool operator!=(ZLatin1String a, const ZStringRef &b) noexcept
{
    return !(a == b);
}
inline bool operator!=(const ZStringRef &a, ZLatin1String b) noexcept
{
    return !(b == a);
}
bool operator<(const ZStringRef &a, const ZStringRef &b) noexcept;

// The fields of ref between occurrences of the separator units (an empty separator
// matches between all units and at both ends), clipped within ref as mid clips.
ZVector<ZStringRef> zSplitToStringRefs(
    const ZStringRef &ref, const ZChar *sep, int sepLength, bool skipEmpty, Zu::CaseSensitivity cs);

#endif // ZSTRINGREF_H
