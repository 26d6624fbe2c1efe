// Substrings, prefix and suffix tests, comparison, trimming, simplification,
// padding and splitting of ZString. Results equal to the whole source share its
// block; proper parts are copied into new blocks of exactly their size.
#include "zstring.h"

#include "zregexp.h"
#include "zstringalgorithms_p.h"
#include "zstringlist.h"
#include "zutf8.h"
#include "zvarlengtharray.h"

#include <stdlib.h>
#include <string.h>

namespace {

// A new string of the units [position, position + n) of s; n is at least 1.
ZString copyOf(const ZString &s, int position, int n)
{
    return ZString(s.constData() + position, n);
}

// The empty, not null, string.
ZString emptyString()
{
    return ZString(ZLatin1String("", 0));
}

} // namespace

// --- Substrings ---

ZString ZString::left(int n) const
{
    if (uint(n) >= uint(size()))
        return *this;
    if (n == 0)
        return emptyString();
    return copyOf(*this, 0, n);
}

ZString ZString::right(int n) const
{
    if (uint(n) >= uint(size()))
        return *this;
    if (n == 0)
        return emptyString();
    return copyOf(*this, size() - n, n);
}

ZString ZString::mid(int position, int n) const
{
    switch (zMidRange(size(), &position, &n)) {
    case ZMidResult::Null:
        return ZString();
    case ZMidResult::Empty:
        return emptyString();
    case ZMidResult::Full:
        return *this;
    case ZMidResult::Subset:
        break;
    }
    return copyOf(*this, position, n);
}

// --- Truncation ---

void ZString::truncate(int position)
{
    if (position >= size())
        return;
    resize(position < 0 ? 0 : position);
}

void ZString::chop(int n)
{
    if (n < 1)
        return;
    resize(size() - n);
}

// --- Padding ---

ZString ZString::leftJustified(int width, ZChar fill, bool truncate) const
{
    const int n = size();
    if (width > n) {
        ZString result(width, Zu::Uninitialized);
        ZChar *out = result.units();
        memcpy(out, constData(), size_t(n) * sizeof(ZChar));
        for (int i = n; i < width; ++i)
            out[i] = fill;
        return result;
    }
    return truncate ? left(width) : *this;
}

ZString ZString::rightJustified(int width, ZChar fill, bool truncate) const
{
    const int n = size();
    if (width > n) {
        ZString result(width, Zu::Uninitialized);
        ZChar *out = result.units();
        const int padding = width - n;
        for (int i = 0; i < padding; ++i)
            out[i] = fill;
        memcpy(out + padding, constData(), size_t(n) * sizeof(ZChar));
        return result;
    }
    return truncate ? left(width) : *this;
}

// --- Prefix and suffix tests ---

namespace {

bool unitsMatch(const ZChar *a, const ZChar *b, int n, Zu::CaseSensitivity cs)
{
    // Equality alone needs no ordering: the units compare as bytes.
    if (cs == Zu::CaseSensitive)
        return n <= 0 || memcmp(a, b, size_t(n) * sizeof(ZChar)) == 0;
    return zCompareUtf16(n, a, n, b, cs) == 0;
}

bool unitMatches(ZChar a, ZChar b, Zu::CaseSensitivity cs)
{
    if (cs == Zu::CaseSensitive)
        return a == b;
    return ZChar::toCaseFolded(a.unicode()) == ZChar::toCaseFolded(b.unicode());
}

} // namespace

bool ZString::startsWith(const ZString &s, Zu::CaseSensitivity cs) const
{
    if (isNull())
        return s.isNull();
    if (isEmpty())
        return s.isEmpty();
    if (s.size() > size())
        return false;
    return unitsMatch(constData(), s.constData(), s.size(), cs);
}

bool ZString::startsWith(ZLatin1String s, Zu::CaseSensitivity cs) const
{
    if (isNull())
        return s.isNull();
    if (isEmpty())
        return s.isEmpty();
    if (s.size() > size())
        return false;
    return zCompareLatin1(s.size(), constData(), s.size(), s.latin1(), cs) == 0;
}

bool ZString::startsWith(ZChar c, Zu::CaseSensitivity cs) const
{
    return !isEmpty() && unitMatches(constData()[0], c, cs);
}

bool ZString::endsWith(const ZString &s, Zu::CaseSensitivity cs) const
{
    if (isNull())
        return s.isNull();
    if (isEmpty())
        return s.isEmpty();
    if (s.size() > size())
        return false;
    return unitsMatch(constData() + size() - s.size(), s.constData(), s.size(), cs);
}

bool ZString::endsWith(ZLatin1String s, Zu::CaseSensitivity cs) const
{
    if (isNull())
        return s.isNull();
    if (isEmpty())
        return s.isEmpty();
    if (s.size() > size())
        return false;
    return zCompareLatin1(s.size(), constData() + size() - s.size(), s.size(), s.latin1(), cs) == 0;
}

bool ZString::endsWith(ZChar c, Zu::CaseSensitivity cs) const
{
    return !isEmpty() && unitMatches(constData()[size() - 1], c, cs);
}

// --- Comparison ---

int ZString::compare(const ZString &other, Zu::CaseSensitivity cs) const noexcept
{
    return zCompareUtf16(size(), constData(), other.size(), other.constData(), cs);
}

int ZString::compare(ZLatin1String other, Zu::CaseSensitivity cs) const noexcept
{
    return zCompareLatin1(size(), constData(), other.size(), other.latin1(), cs);
}

int ZString::compare(
    const ZChar *data1, int length1, const ZChar *data2, int length2, Zu::CaseSensitivity cs)
{
    Z_ASSERT(length1 >= 0);
    Z_ASSERT(length2 >= 0);
    Z_ASSERT(data1 || length1 == 0);
    Z_ASSERT(data2 || length2 == 0);
    return zCompareUtf16(length1, data1, length2, data2, cs);
}

int ZString::compare(
    const ZChar *data1, int length1, const char *data2, int length2, Zu::CaseSensitivity cs)
{
    Z_ASSERT(length1 >= 0);
    Z_ASSERT(data1 || length1 == 0);
    // A null C text sorts before every non-empty string and equals an empty one.
    if (!data2)
        return length1;
    if (length2 < 0)
        length2 = int(strlen(data2));
    ZVarLengthArray<ZChar, 256> decoded(length2);
    const ZChar *end = ZUtf8::decodeToBuffer(decoded.data(), data2, length2);
    return zCompareUtf16(length1, data1, int(end - decoded.data()), decoded.data(), cs);
}

int ZString::compare(const ZChar *data1, int length1, ZLatin1String s2, Zu::CaseSensitivity cs)
{
    Z_ASSERT(length1 >= 0);
    Z_ASSERT(data1 || length1 == 0);
    return zCompareLatin1(length1, data1, s2.size(), s2.latin1(), cs);
}

int ZString::localeAwareCompare(const ZString &other) const
{
    return localeAwareCompare(constData(), size(), other.constData(), other.size());
}

// The C library's collation over the Latin-1 forms. The program never sets a C
// locale, so strcoll orders by byte; a tie falls back to the code units, which
// tells apart texts that narrow alike ("?" for every unit above 255).
int ZString::localeAwareCompare(const ZChar *data1, int length1, const ZChar *data2, int length2)
{
    if (length1 == 0 || length2 == 0)
        return zCompareUtf16(length1, data1, length2, data2, Zu::CaseSensitive);
    const ZByteArray latin1 = toLatin1(data1, length1);
    const ZByteArray latin2 = toLatin1(data2, length2);
    const int collated = strcoll(latin1.constData(), latin2.constData());
    if (collated)
        return collated;
    return zCompareUtf16(length1, data1, length2, data2, Zu::CaseSensitive);
}

// --- Trimming and simplification ---

namespace {

// [*begin, *end) without the white space around it; the end is found first.
void trimmedRange(const ZChar *units, int size, int *begin, int *end)
{
    int last = size;
    while (last > 0 && units[last - 1].isSpace())
        --last;
    int first = 0;
    while (first < last && units[first].isSpace())
        ++first;
    *begin = first;
    *end = last;
}

} // namespace

ZString ZString::trimmed() const &
{
    int begin = 0;
    int end = 0;
    trimmedRange(constData(), size(), &begin, &end);
    if (begin == 0 && end == size())
        return *this;
    if (begin == end)
        return emptyString();
    return copyOf(*this, begin, end - begin);
}

ZString ZString::trimmed() &&
{
    if (d->ref.isShared() || !d->isMutable())
        return static_cast<const ZString &>(*this).trimmed();
    int begin = 0;
    int end = 0;
    trimmedRange(constData(), size(), &begin, &end);
    if (begin > 0)
        memmove(units(), units() + begin, size_t(end - begin) * sizeof(ZChar));
    resize(end - begin);
    return ZString(static_cast<ZString &&>(*this));
}

ZString ZString::simplified() const
{
    if (isEmpty())
        return *this;
    const ZChar *from = constData();
    const ZChar *const end = from + size();
    ZString result(size(), Zu::Uninitialized);
    ZChar *const first = result.units();
    ZChar *out = first;
    bool unchanged = true;
    for (;;) {
        while (from != end && from->isSpace())
            ++from;
        while (from != end && !from->isSpace())
            *out++ = *from++;
        if (from == end)
            break;
        // One blank stands for the whole run; a run that starts otherwise is a change.
        if (*from != ZChar(ZChar::Space))
            unchanged = false;
        *out++ = ZChar(ZChar::Space);
    }
    if (out != first && out[-1] == ZChar(ZChar::Space))
        --out;
    const int length = int(out - first);
    if (length == size() && unchanged)
        return *this;
    result.resize(length);
    return result;
}

// --- Splitting ---

namespace {

// The split loop over any separator search: find(from, &length) gives the position
// of the next separator at or after from and its length, or -1.
template <typename Find>
ZStringList splitWith(const ZString &s, ZString::SplitBehavior behavior, Find find)
{
    ZStringList list;
    const bool keepEmpty = behavior == ZString::KeepEmptyParts;
    int start = 0;
    int extra = 0;
    int end;
    int sepLength = 0;
    while ((end = find(start + extra, &sepLength)) != -1) {
        if (keepEmpty || end != start)
            list.append(s.mid(start, end - start));
        start = end + sepLength;
        // An empty separator matches everywhere: step past the unit it stopped at.
        extra = sepLength == 0 ? 1 : 0;
    }
    if (keepEmpty || start != s.size())
        list.append(s.mid(start));
    return list;
}

ZStringList splitAt(const ZString &s, const ZChar *sep, int sepLength,
    ZString::SplitBehavior behavior, Zu::CaseSensitivity cs)
{
    return splitWith(s, behavior, [&](int from, int *length) {
        *length = sepLength;
        return zFindString(s.constData(), s.size(), from, sep, sepLength, cs);
    });
}

} // namespace

ZStringList ZString::split(const ZString &sep, SplitBehavior behavior, Zu::CaseSensitivity cs) const
{
    return splitAt(*this, sep.constData(), sep.size(), behavior, cs);
}

ZStringList ZString::split(ZChar sep, SplitBehavior behavior, Zu::CaseSensitivity cs) const
{
    return splitAt(*this, &sep, 1, behavior, cs);
}

ZStringList ZString::split(const ZRegExp &sep, SplitBehavior behavior) const
{
    ZRegExp searcher(sep);
    return splitWith(*this, behavior, [&](int from, int *length) {
        const int position = searcher.indexIn(*this, from, ZRegExp::CaretAtZero);
        *length = searcher.matchedLength();
        return position;
    });
}
