/*
 * Implements a string value that is a window, given by offset and length, onto a shared ZString
 * block. Slicing only moves the window, while growing goes through prepareExtend(), which makes a
 * gap in an unshared block with enough room or in a new one, for append and prepend to fill.
 * Slicing and extending reset the cached hash to NoHash, since it belonged to the old text. A file
 * id travels with the value, and joining two values settles which id stays.
 */
#include "prostring.h"

#include "zstringalgorithms_p.h"
#include "ztextstream.h"

#include <string.h>

ProString::ProString() : m_offset(0), m_length(0), m_file(0), m_hash(NoHash) { }

ProString::ProString(const ZString &str)
    : m_string(str), m_offset(0), m_length(str.size()), m_file(0), m_hash(NoHash)
{ }

ProString::ProString(const ZStringRef &ref)
    : m_string(ref.string() ? *ref.string() : ZString()),
      m_offset(ref.string() ? ref.position() : 0),
      m_length(ref.size()),
      m_file(0),
      m_hash(NoHash)
{ }

ProString::ProString(const char *latin1)
    : m_string(ZString::fromLatin1(latin1 ? latin1 : "")),
      m_offset(0),
      m_length(m_string.size()),
      m_file(0),
      m_hash(NoHash)
{ }

ProString::ProString(const ZString &str, int offset, int length)
    : m_string(str), m_offset(offset), m_length(length), m_file(0), m_hash(NoHash)
{ }

ProString::ProString(const ZString &str, int offset, int length, int fileId, uint hash)
    : m_string(str), m_offset(offset), m_length(length), m_file(fileId), m_hash(hash)
{ }

void ProString::setValue(const ZString &str)
{
    m_string = str;
    m_offset = 0;
    m_length = str.size();
    m_hash = NoHash;
}

void ProString::clear()
{
    m_string.clear();
    m_offset = 0;
    m_length = 0;
    m_hash = NoHash;
}

ZString ProString::toZString() const
{
    // A window over the whole block can hand out the string itself; a slice needs a copy of its
    // units.
    if (m_offset == 0 && m_length == m_string.size())
        return m_string;
    return ZString(constData(), m_length);
}

// Lets tmp borrow the units without a copy, so tmp may be used only while this value's block lives
// unchanged.
ZString &ProString::toZString(ZString &tmp) const
{
    return tmp.setRawData(constData(), m_length);
}

uint ProString::hash(const ZChar *units, int count)
{
    uint h = 0;
    for (int i = 0; i < count; ++i) {
        h = (h << 4) + units[i].unicode();
        // Folds the top four bits into bits 5 to 8 and clears them, so h stays below 2^28 and the
        // next shift loses nothing. "ab" gives 97 * 16 + 98 = 1650.
        h = (h & 0x0fffffffu) ^ ((h >> 23) & 0x1e0u);
    }
    return h;
}

ProString ProString::mid(int off, int len) const
{
    ProString result(*this);
    if (off < 0)
        off = 0;
    if (off > m_length)
        off = m_length;
    result.m_offset += off;
    result.m_length -= off;
    // As unsigned, a negative len exceeds any length, so -1 keeps the rest: mid(2, -1) of "hello"
    // is "llo", mid(2, 2) is "ll".
    if (uint(result.m_length) > uint(len))
        result.m_length = len;
    result.m_hash = NoHash;
    return result;
}

ProString ProString::trimmed() const
{
    ProString result(*this);
    const ZChar *units = constData();
    int begin = 0;
    int end = m_length;
    while (begin < end && units[begin].isSpace())
        ++begin;
    while (end > begin && units[end - 1].isSpace())
        --end;
    result.m_offset += begin;
    result.m_length = end - begin;
    result.m_hash = NoHash;
    return result;
}

// Makes room for extra units and returns the place where the caller must write them. The old text
// lands at thisTarget and the gap begins at extraTarget, both counted from the start of the block.
ZChar *ProString::prepareExtend(int extra, int thisTarget, int extraTarget)
{
    const int newLength = m_length + extra;
    if (m_string.isDetached() && newLength <= m_string.capacity()) {
        ZChar *units = m_string.data();
        if (m_offset != thisTarget)
            memmove(units + thisTarget, units + m_offset, size_t(m_length) * sizeof(ZChar));
        m_offset = 0;
        m_length = newLength;
        m_string.resize(newLength);
        m_string.data_ptr()->capacityReserved = 1;
        m_hash = NoHash;
        return units + extraTarget;
    }
    ZString fresh(newLength, Zu::Uninitialized);
    ZChar *units = fresh.data();
    memcpy(units + thisTarget, constData(), size_t(m_length) * sizeof(ZChar));
    // The new block keeps this value's file: append and prepend decide about it.
    const int file = m_file;
    *this = ProString(fresh);
    m_file = file;
    return units + extraTarget;
}

ProString &ProString::prepend(const ProString &other)
{
    if (!other.m_length)
        return *this;
    // The copy holds a second reference to the block, so prepareExtend() takes a new one and the
    // source units stay intact.
    if (&other == this)
        return prepend(ProString(other));
    if (!m_length) {
        *this = other;
        return *this;
    }
    // For "foo" put before "bar" the old text moves to 3 and the gap starts at 0.
    ZChar *units = prepareExtend(other.m_length, other.m_length, 0);
    memcpy(units, other.constData(), size_t(other.m_length) * sizeof(ZChar));
    if (!m_file)
        m_file = other.m_file;
    return *this;
}

ProString &ProString::append(const ProString &other, bool *pending)
{
    if (!other.m_length)
        return *this;
    if (&other == this)
        return append(ProString(other), pending);
    if (!m_length) {
        *this = other;
    } else {
        ZChar *units;
        // A false flag asks for a space before the first text added; the flag then turns true and
        // later pieces join directly: "a" with "b" and "c" gives "a bc".
        if (pending && !*pending) {
            units = prepareExtend(1 + other.m_length, 0, m_length);
            *units++ = ZChar(ZChar::Space);
        } else {
            units = prepareExtend(other.m_length, 0, m_length);
        }
        memcpy(units, other.constData(), size_t(other.m_length) * sizeof(ZChar));
        // The last non-zero file id wins here, whereas prepend keeps its own if it has one.
        if (other.m_file)
            m_file = other.m_file;
    }
    if (pending)
        *pending = true;
    return *this;
}

ProString &ProString::append(ZLatin1String other)
{
    if (other.isEmpty())
        return *this;
    ZChar *units = prepareExtend(other.size(), 0, m_length);
    for (int i = 0; i < other.size(); ++i)
        units[i] = ZChar::fromLatin1(other.at(i));
    return *this;
}

ProString &ProString::append(ZChar other)
{
    ZChar *units = prepareExtend(1, 0, m_length);
    *units = other;
    return *this;
}

bool ProString::equals(const ZChar *units, int count, Zu::CaseSensitivity cs) const
{
    if (count != m_length)
        return false;
    if (cs == Zu::CaseSensitive)
        return !memcmp(constData(), units, size_t(count) * sizeof(ZChar));
    return !zCompareUtf16(m_length, constData(), count, units, cs);
}

bool ProString::equals(ZLatin1String text, Zu::CaseSensitivity cs) const
{
    if (text.size() != m_length)
        return false;
    return !zCompareLatin1(m_length, constData(), text.size(), text.data(), cs);
}

bool ProString::operator<(const ProString &other) const
{
    return zCompareUtf16(
               m_length, constData(), other.m_length, other.constData(), Zu::CaseSensitive)
        < 0;
}

ZString concatProStrings(const ProString &a, const ProString &b)
{
    if (a.isEmpty())
        return b.toZString();
    if (b.isEmpty())
        return a.toZString();
    ZString result(a.size() + b.size(), Zu::Uninitialized);
    ZChar *units = result.data();
    memcpy(units, a.constData(), size_t(a.size()) * sizeof(ZChar));
    memcpy(units + a.size(), b.constData(), size_t(b.size()) * sizeof(ZChar));
    return result;
}

ZTextStream &operator<<(ZTextStream &stream, const ProString &value)
{
    // The view borrows the units, so printing a slice copies no text into a new string first.
    ZString view;
    return stream << value.toZString(view);
}
