// ProString: one word of a project-language value, a slice {offset, length} of a
// shared ZString; ProKey: a ProString naming a variable or function, whose hash is
// always computed.
//
// Invariants: copying shares the text (no unit is copied); equality looks at the
// slices' texts only, never at the file identifier or the cached hash. The hash is
// the language hash (at most 28 significant bits) cached on first use; the value
// NoHash (bit 31) marks it as not yet computed. A default ProString is empty.
#ifndef PROSTRING_H
#define PROSTRING_H

#include "zglobal.h"
#include "zlatin1string.h"
#include "zstring.h"
#include "zstringref.h"
#include "zstringview.h"
#include "ztypeinfo.h"

class ProKey;
class ProStringList;
class ZTextStream;

class ProString
{
public:
    enum : uint { NoHash = 0x80000000u };

    ProString();
    ProString(const ZString &str);
    ProString(const ZStringRef &ref);
    // The text up to its 0 byte, widened as Latin-1; a null pointer gives an empty value.
    explicit ProString(const char *latin1);
    // A slice of str; the caller keeps offset and length inside it.
    ProString(const ZString &str, int offset, int length);
    ProString(const ZString &str, int offset, int length, int fileId, uint hash = NoHash);

    void setValue(const ZString &str);
    void clear();

    int size() const { return m_length; }
    int length() const { return m_length; }
    bool isEmpty() const { return !m_length; }
    const ZChar *constData() const { return m_string.constData() + m_offset; }
    ZChar at(int i) const
    {
        Z_ASSERT(uint(i) < uint(m_length));
        return constData()[i];
    }
    ZStringView toZStringView() const { return ZStringView(constData(), m_length); }

    int sourceFile() const { return m_file; }
    ProString &setSource(int fileId)
    {
        m_file = fileId;
        return *this;
    }
    ProString &setSource(const ProString &other)
    {
        m_file = other.m_file;
        return *this;
    }

    // The slice as a string: the shared string itself when the slice covers it.
    ZString toZString() const;
    // Points tmp at the slice's units without copying; valid while this value lives.
    ZString &toZString(ZString &tmp) const;
    ZByteArray toLatin1() const { return ZString::toLatin1(constData(), m_length); }

    uint hash() const
    {
        if (m_hash & NoHash)
            m_hash = hash(constData(), m_length);
        return m_hash;
    }
    static uint hash(const ZChar *units, int count);

    // off is clamped to the length; a negative len (taken as unsigned) means the rest.
    ProString mid(int off, int len = -1) const;
    ProString left(int len) const { return mid(0, len); }
    ProString right(int len) const { return mid(len < m_length ? m_length - len : 0); }
    ProString trimmed() const;

    ProString &prepend(const ProString &other);
    // pending: when given and false, a blank goes in front of a non-empty other that
    // is appended to a non-empty value; it is set once something was added.
    ProString &append(const ProString &other, bool *pending = nullptr);
    ProString &append(const ZString &other) { return append(ProString(other)); }
    ProString &append(ZLatin1String other);
    ProString &append(ZChar other);
    ProString &append(
        const ProStringList &other, bool *pending = nullptr, bool skipEmpty1st = false);
    ProString &operator+=(const ProString &other) { return append(other); }
    ProString &operator+=(const ZString &other) { return append(other); }
    ProString &operator+=(ZLatin1String other) { return append(other); }
    ProString &operator+=(ZChar other) { return append(other); }

    bool equals(const ZChar *units, int count, Zu::CaseSensitivity cs = Zu::CaseSensitive) const;
    bool equals(ZLatin1String text, Zu::CaseSensitivity cs = Zu::CaseSensitive) const;
    bool operator==(const ProString &other) const
    {
        return equals(other.constData(), other.m_length);
    }
    bool operator==(const ZString &other) const { return equals(other.constData(), other.size()); }
    bool operator==(ZLatin1String other) const { return equals(other); }
    bool operator==(const char *latin1) const { return equals(ZLatin1String(latin1)); }
    bool operator!=(const ProString &other) const { return !(*this == other); }
    bool operator!=(const ZString &other) const { return !(*this == other); }
    bool operator!=(ZLatin1String other) const { return !(*this == other); }
    bool operator!=(const char *latin1) const { return !(*this == latin1); }
    // Code-unit order, shorter first on a common prefix.
    bool operator<(const ProString &other) const;

protected:
    // The common step of append and prepend: makes room for extra units, the old
    // slice at thisTarget, and returns where the extra units go.
    ZChar *prepareExtend(int extra, int thisTarget, int extraTarget);

private:
    ZString m_string;
    int m_offset;
    int m_length;
    int m_file;
    mutable uint m_hash;
};

// A name: a ProString whose hash is computed at construction.
class ProKey : public ProString
{
public:
    ProKey() : ProString() { hash(); }
    explicit ProKey(const ZString &str) : ProString(str) { hash(); }
    explicit ProKey(const char *latin1) : ProString(latin1) { hash(); }
    ProKey(const ZString &str, int offset, int length, uint hash)
        : ProString(str, offset, length, 0, hash)
    { }
    // The value's text as a key (the hash is computed now if it was not cached).
    explicit ProKey(const ProString &value) : ProString(value) { hash(); }

    const ProString &toString() const { return *this; }
};

Z_DECLARE_RELOCATABLE_TYPE(ProString)
Z_DECLARE_RELOCATABLE_TYPE(ProKey)

inline uint zHash(const ProString &value, uint seed = 0)
{
    return value.hash() ^ seed;
}

// A new string with a's text followed by b's, built in one allocation.
ZString concatProStrings(const ProString &a, const ProString &b);
inline ZString operator+(const ProString &a, const ProString &b)
{
    return concatProStrings(a, b);
}

// Writes the slice's text.
ZTextStream &operator<<(ZTextStream &stream, const ProString &value);

inline bool operator==(const ZString &a, const ProString &b)
{
    return b == a;
}
inline bool operator!=(const ZString &a, const ProString &b)
{
    return b != a;
}

#endif // PROSTRING_H
