// Making, slicing, comparing, searching, trimming, converting and splitting string
// references. Nothing here copies units except toString, append and toLatin1.
#include "zstringref.h"

#include "zlocale_p.h"
#include "zstringalgorithms_p.h"
#include "zstringref_p.h"
#include "zvarlengtharray.h"

#include <limits.h>
#include <string.h>

namespace {

// A reference of what ZString::mid or ZStringRef::mid keeps of [0, total) when
// the request (position, n) is clipped; base is the reference's own position.
ZStringRef clippedRef(
    const ZString *string, int base, int total, int position, int n, const ZStringRef *whole)
{
    switch (zMidRange(total, &position, &n)) {
    case ZMidResult::Null:
        // Null drops the string pointer, while Empty keeps it, so an empty slice of a non-null
        // string is itself not null. Its position is 0, not the place of the cut.
        return ZStringRef();
    case ZMidResult::Empty:
        return ZStringRef(string, 0, 0);
    case ZMidResult::Full:
        // Returning the whole reference keeps its own position; without one the slice is of a
        // string, where base is 0.
        return whole ? *whole : ZStringRef(string, 0, total);
    case ZMidResult::Subset:
        break;
    }
    // zMidRange has clipped position and n relative to the slice, so base turns them into a place
    // in the string: position 2 in a reference that starts at 4 becomes 6.
    return ZStringRef(string, base + position, n);
}

// Folds each unit by itself, so halves of a surrogate pair are not joined before they are
// compared.
bool unitMatches(ZChar a, ZChar b, Zu::CaseSensitivity cs)
{
    if (cs == Zu::CaseSensitive)
        return a == b;
    return ZChar::toCaseFolded(a.unicode()) == ZChar::toCaseFolded(b.unicode());
}

typedef ZVarLengthArray<ZChar, 256> WideLatin1;

void widen(WideLatin1 &out, ZLatin1String s)
{
    out.resize(s.size());
    // The cast to uchar keeps bytes from 0x80 up in the range 0x80 to 0xff where char is signed.
    for (int i = 0; i < s.size(); ++i)
        out[i] = ZChar(uchar(s.latin1()[i]));
}

// The prefix and suffix rules of ZString with a reference in the string's place.
enum class AffixCheck { Compare, True, False };

// Settles the cases that need no look at the units. A null reference matches only a null text; an
// empty one matches a null or empty text; a text longer than the reference fails. What is left has
// a non-empty reference and a text that fits in it, possibly of size 0.
AffixCheck affixCheck(const ZStringRef &ref, bool textIsNull, int textSize)
{
    if (ref.isNull())
        return textIsNull ? AffixCheck::True : AffixCheck::False;
    if (ref.isEmpty())
        return textSize == 0 ? AffixCheck::True : AffixCheck::False;
    if (textSize > ref.size())
        return AffixCheck::False;
    return AffixCheck::Compare;
}

bool affixUnits(const ZStringRef &ref, bool atEnd, bool textIsNull, const ZChar *units, int n,
    Zu::CaseSensitivity cs)
{
    switch (affixCheck(ref, textIsNull, n)) {
    case AffixCheck::True:
        return true;
    case AffixCheck::False:
        return false;
    case AffixCheck::Compare:
        break;
    }
    // The check above ensured n <= ref.size(), so the offset cannot be negative. For a suffix of 2
    // units in a reference of 5, the comparison starts at unit 3.
    const ZChar *start = ref.constData() + (atEnd ? ref.size() - n : 0);
    return zCompareUtf16(n, start, n, units, cs) == 0;
}

bool affixLatin1(const ZStringRef &ref, bool atEnd, ZLatin1String s, Zu::CaseSensitivity cs)
{
    switch (affixCheck(ref, s.isNull(), s.size())) {
    case AffixCheck::True:
        return true;
    case AffixCheck::False:
        return false;
    case AffixCheck::Compare:
        break;
    }
    const ZChar *start = ref.constData() + (atEnd ? ref.size() - s.size() : 0);
    return zCompareLatin1(s.size(), start, s.size(), s.latin1(), cs) == 0;
}

} // namespace

// --- Making and slicing ---

ZStringRef ZString::leftRef(int n) const
{
    // A negative n turns into a large unsigned value and so selects the whole string, as does an n
    // past the end. The result holds the address of this string object, which must outlive it.
    if (uint(n) >= uint(size()))
        n = size();
    return ZStringRef(this, 0, n);
}

ZStringRef ZString::midRef(int position, int n) const
{
    return clippedRef(this, 0, size(), position, n, nullptr);
}

ZStringRef ZStringRef::left(int n) const
{
    if (uint(n) >= uint(m_size))
        return *this;
    // Only the size shrinks; the start stays where it was in the string.
    return ZStringRef(m_string, m_position, n);
}

ZStringRef ZStringRef::mid(int position, int n) const
{
    return clippedRef(m_string, m_position, m_size, position, n, this);
}

ZString ZStringRef::toString() const
{
    if (!m_string)
        return ZString();
    // A non-empty reference to the entire string gives back that string itself instead of building
    // a new one from its units.
    if (m_size && m_position == 0 && m_size == m_string->size())
        return *m_string;
    return ZString(constData(), m_size);
}

ZString &ZString::append(const ZStringRef &ref)
{
    // The source units lie in this string's own buffer here, so the append relies on insert
    // accepting such a source.
    if (ref.string() == this)
        return insert(size(), ref.unicode(), ref.size());
    // Leaves the string as it was, so appending a null reference to a null string does not make it
    // non-null.
    if (ref.isNull())
        return *this;
    const int oldSize = size();
    resize(oldSize + ref.size());
    // The size counts units and memcpy counts bytes, hence the factor. data() is called after
    // resize because resizing can move the buffer.
    memcpy(data() + oldSize, ref.unicode(), size_t(ref.size()) * sizeof(ZChar));
    return *this;
}

// --- Comparison ---

bool operator==(const ZStringRef &a, const ZStringRef &b) noexcept
{
    // Only the units count, not which string they lie in or at what position. Testing the sizes
    // first spares unequal lengths the comparison.
    return a.size() == b.size()
        && zCompareUtf16(a.size(), a.constData(), b.size(), b.constData(), Zu::CaseSensitive) == 0;
}

bool operator==(const ZString &a, const ZStringRef &b) noexcept
{
    return a.size() == b.size()
        && zCompareUtf16(a.size(), a.constData(), b.size(), b.constData(), Zu::CaseSensitive) == 0;
}

bool operator==(ZLatin1String a, const ZStringRef &b) noexcept
{
    if (a.size() != b.size())
        return false;
    const ZChar *units = b.constData();
    for (int i = 0; i < a.size(); ++i) {
        // Compares against the unsigned byte value directly, so no widened copy of the Latin-1
        // text is needed.
        if (units[i].unicode() != uchar(a.latin1()[i]))
            return false;
    }
    return true;
}

bool operator<(const ZStringRef &a, const ZStringRef &b) noexcept
{
    return zCompareUtf16(a.size(), a.constData(), b.size(), b.constData(), Zu::CaseSensitive) < 0;
}

// --- Search ---

int ZStringRef::indexOf(const ZString &s, int from, Zu::CaseSensitivity cs) const
{
    return zFindString(constData(), m_size, from, s.constData(), s.size(), cs);
}

int ZStringRef::indexOf(ZChar c, int from, Zu::CaseSensitivity cs) const
{
    return zFindChar(constData(), m_size, c, from, cs);
}

int ZStringRef::indexOf(ZLatin1String s, int from, Zu::CaseSensitivity cs) const
{
    // A longer text cannot occur, so it is turned away before the cost of widening it.
    if (s.size() > m_size)
        return -1;
    WideLatin1 wide;
    // zFindString works on 16-bit units, so the Latin-1 text is first widened into a local buffer
    // that lasts for the search.
    widen(wide, s);
    return zFindString(constData(), m_size, from, wide.data(), wide.size(), cs);
}

int ZStringRef::lastIndexOf(const ZString &s, int from, Zu::CaseSensitivity cs) const
{
    // The temporary reference points at s and is used only during this call.
    return lastIndexOf(ZStringRef(&s, 0, s.size()), from, cs);
}

int ZStringRef::lastIndexOf(const ZStringRef &s, int from, Zu::CaseSensitivity cs) const
{
    return zLastIndexOf(constData(), m_size, from, s.constData(), s.size(), cs);
}

int ZStringRef::lastIndexOf(ZLatin1String s, int from, Zu::CaseSensitivity cs) const
{
    WideLatin1 wide;
    widen(wide, s);
    return zLastIndexOf(constData(), m_size, from, wide.data(), wide.size(), cs);
}

int ZStringRef::lastIndexOf(ZChar c, int from, Zu::CaseSensitivity cs) const
{
    return zFindLastChar(constData(), m_size, c, from, cs);
}

// --- Prefix and suffix tests ---

bool ZStringRef::startsWith(const ZString &s, Zu::CaseSensitivity cs) const
{
    return affixUnits(*this, false, s.isNull(), s.constData(), s.size(), cs);
}

bool ZStringRef::startsWith(ZLatin1String s, Zu::CaseSensitivity cs) const
{
    return affixLatin1(*this, false, s, cs);
}

bool ZStringRef::startsWith(ZChar c, Zu::CaseSensitivity cs) const
{
    // The emptiness test must come first, because at(0) asserts on an empty reference.
    return !isEmpty() && unitMatches(at(0), c, cs);
}

bool ZStringRef::endsWith(const ZString &s, Zu::CaseSensitivity cs) const
{
    return affixUnits(*this, true, s.isNull(), s.constData(), s.size(), cs);
}

bool ZStringRef::endsWith(ZLatin1String s, Zu::CaseSensitivity cs) const
{
    return affixLatin1(*this, true, s, cs);
}

bool ZStringRef::endsWith(ZChar c, Zu::CaseSensitivity cs) const
{
    return !isEmpty() && unitMatches(at(m_size - 1), c, cs);
}

bool ZStringRef::endsWith(const ZStringRef &s, Zu::CaseSensitivity cs) const
{
    return affixUnits(*this, true, s.isNull(), s.constData(), s.size(), cs);
}

// --- Trimming and conversions ---

ZStringRef ZStringRef::trimmed() const
{
    const ZChar *units = constData();
    // The end is trimmed first, so a run of nothing but spaces brings last to 0 and the second
    // loop stops at once, leaving an empty reference into the same string. For two spaces, "ab"
    // and one space, last becomes 4 and first 2, giving size 2.
    int last = m_size;
    while (last > 0 && units[last - 1].isSpace())
        --last;
    int first = 0;
    while (first < last && units[first].isSpace())
        ++first;
    if (first == 0 && last == m_size)
        return *this;
    return ZStringRef(m_string, m_position + first, last - first);
}

ZByteArray ZStringRef::toLatin1() const
{
    // unicode() is used rather than constData(), so a reference without a string passes a null
    // pointer on.
    return zConvertToLatin1(m_size, unicode());
}

zint64 ZStringRef::toLongLong(bool *ok, int base) const
{
    // Uses the C locale's data, so the result does not depend on the user's locale.
    return ZLocaleData::c()->stringToLongLong(reinterpret_cast<const ushort *>(constData()), m_size,
        base, ok, ZLocale::NoGroupSeparators);
}

int ZStringRef::toInt(bool *ok, int base) const
{
    const zint64 value = toLongLong(ok, base);
    // Parsing in 64 bits first lets a value too wide for int be detected instead of truncated. In
    // range, ok stays as toLongLong set it.
    if (value < INT_MIN || value > INT_MAX) {
        if (ok)
            *ok = false;
        return 0;
    }
    return int(value);
}

short ZStringRef::toShort(bool *ok, int base) const
{
    const zint64 value = toLongLong(ok, base);
    // The same check with the narrower limits: 40000 passes toInt but gives 0 here, with ok set to
    // false.
    if (value < SHRT_MIN || value > SHRT_MAX) {
        if (ok)
            *ok = false;
        return 0;
    }
    return short(value);
}

// --- Splitting ---

void zSplitStringRefFields(const ZStringRef &ref, const ZChar *sep, int sepLength, bool skipEmpty,
    Zu::CaseSensitivity cs, ZStringRefFields &fields)
{
    // Each round looks for the next separator from start + extra and adds the units from start up
    // to it. Splitting "a,,b" at "," finds 1 and 2, giving "a", an empty field and, after the
    // loop, "b"; with skipEmpty the middle one is left out.
    const ZChar *units = ref.constData();
    int start = 0;
    int extra = 0;
    int end;
    while ((end = zFindString(units, ref.size(), start + extra, sep, sepLength, cs)) != -1) {
        if (!skipEmpty || end != start)
            fields.append(ref.mid(start, end - start));
        start = end + sepLength;
        // An empty separator matches where the search begins, so the next search starts one unit
        // further on; otherwise it would find the same place forever. "ab" then gives an empty
        // field, "a", "b" and an empty field.
        extra = sepLength == 0 ? 1 : 0;
    }
    // The rest after the last separator is a field too. It is empty when the text ends with a
    // separator, and is then added only if empty fields are kept.
    if (!skipEmpty || start != ref.size())
        fields.append(ref.mid(start));
}

ZVector<ZStringRef> zSplitToStringRefs(
    const ZStringRef &ref, const ZChar *sep, int sepLength, bool skipEmpty, Zu::CaseSensitivity cs)
{
    ZStringRefFields fields;
    zSplitStringRefFields(ref, sep, sepLength, skipEmpty, cs, fields);
    ZVector<ZStringRef> result;
    for (int i = 0; i < fields.size(); ++i)
        result.append(fields[i]);
    return result;
}

ZVector<ZStringRef> ZStringRef::split(
    const ZString &sep, ZString::SplitBehavior behavior, Zu::CaseSensitivity cs) const
{
    return zSplitToStringRefs(
        *this, sep.constData(), sep.size(), behavior == ZString::SkipEmptyParts, cs);
}

ZVector<ZStringRef> ZStringRef::split(
    ZChar sep, ZString::SplitBehavior behavior, Zu::CaseSensitivity cs) const
{
    // The address of the by-value parameter serves as a one-unit separator; the resulting fields
    // refer to the split string, not to sep.
    return zSplitToStringRefs(*this, &sep, 1, behavior == ZString::SkipEmptyParts, cs);
}

ZVector<ZStringRef> ZString::splitRef(
    ZChar sep, SplitBehavior behavior, Zu::CaseSensitivity cs) const
{
    // The fields point at this string object, so it must stay alive and unchanged while they are
    // in use.
    return zSplitToStringRefs(ZStringRef(this, 0, size()), &sep, 1, behavior == SkipEmptyParts, cs);
}
