// ZString's case conversion: the scan for the first code point that changes and the
// in-place mapping from there on.
#include "zstring.h"

#include "zstringiterator_p.h"
#include "zunicodetables_p.h"

#include <utility>

namespace {

static_assert(ZUnicodeTables::LowerCase == 0 && ZUnicodeTables::UpperCase == 1,
    "case conversion passes the case word index as 0 or 1");

// The next code point, joining a high surrogate only with a low one: a lone high
// surrogate is one unit that maps to itself, so the write position never falls
// behind the read position on malformed text.
uint nextCodePoint(ZStringIterator &it)
{
    const ZChar *at = it.position();
    const uint c = it.nextUnchecked();
    if (it.position() - at == 2 && !at[1].isLowSurrogate()) {
        it.setPosition(at + 1);
        return at[0].unicode();
    }
    return c;
}

ushort caseWord(uint c, int which)
{
    return ZUnicodeTables::properties(c)->caseWords[which];
}

// Maps every code point from it to its end into s, which holds the same units as
// the text under it from its position on. With followResult the iterator walks a
// block that s may leave behind, so it moves over to s whenever s's block moves.
void convertInPlace(ZString &s, ZStringIterator &it, int which, bool followResult)
{
    // Units after the iterator's end (trailing high surrogates) stay untouched.
    const int tail = int(s.size()) - int(it.end() - it.start());
    int write = it.index();
    while (it.hasNext()) {
        const uint c = nextCodePoint(it);
        const ushort word = caseWord(c, which);
        ZChar *out = s.data();
        if (ZUnicodeTables::isSpecial(word)) {
            const ushort *entry = ZUnicodeTables::specialCase(word);
            if (entry[0] == 1) {
                out[write++] = ZChar(entry[1]);
                continue;
            }
            const uint index = uint(write);
            s.replaceAtIndices(&index, 1, 1, reinterpret_cast<const ZChar *>(entry + 1), entry[0]);
            write += entry[0];
            if (followResult)
                it = ZStringIterator(s.constData(), write, s.constData() + s.size() - tail);
            continue;
        }
        const uint mapped = c + ZUnicodeTables::caseDelta(word);
        if (ZChar::requiresSurrogates(c)) {
            out[write + 1] = ZChar(ZChar::lowSurrogate(mapped));
            write += 2;
        } else {
            out[write++] = ZChar(ushort(mapped));
        }
    }
}

// Where the text first changes under the mapping: an iterator on that code point,
// or one at its end when nothing changes. Trailing high surrogates are not scanned.
ZStringIterator firstChange(const ZString &str, int which)
{
    const ZChar *begin = str.constData();
    const ZChar *end = begin + str.size();
    while (end != begin && end[-1].isHighSurrogate())
        --end;
    ZStringIterator it(begin, end);
    while (it.hasNext()) {
        const ZChar *at = it.position();
        if (caseWord(nextCodePoint(it), which) >> 1) {
            it.setPosition(at);
            break;
        }
    }
    return it;
}

} // namespace

ZString ZString::convertCase(const ZString &str, ZStringIterator &it, int which)
{
    Z_ASSERT(!str.isEmpty());
    ZString s(str);
    s.detach();
    // it walks str, which stays as it is while s moves.
    convertInPlace(s, it, which, false);
    return s;
}

ZString ZString::convertCase(ZString &&str, ZStringIterator &it, int which)
{
    Z_ASSERT(!str.isEmpty());
    ZString s(std::move(str));
    s.detach();
    // it walks the block s took over (or the one it copied), so it follows s
    // whenever a multi-unit mapping moves the block.
    convertInPlace(s, it, which, true);
    return s;
}

ZString ZString::toLower() const &
{
    ZStringIterator it = firstChange(*this, ZUnicodeTables::LowerCase);
    if (!it.hasNext())
        return *this;
    return convertCase(*this, it, ZUnicodeTables::LowerCase);
}

ZString ZString::toLower() &&
{
    ZStringIterator it = firstChange(*this, ZUnicodeTables::LowerCase);
    if (!it.hasNext())
        return std::move(*this);
    return convertCase(std::move(*this), it, ZUnicodeTables::LowerCase);
}

ZString ZString::toUpper() const &
{
    ZStringIterator it = firstChange(*this, ZUnicodeTables::UpperCase);
    if (!it.hasNext())
        return *this;
    return convertCase(*this, it, ZUnicodeTables::UpperCase);
}

ZString ZString::toUpper() &&
{
    ZStringIterator it = firstChange(*this, ZUnicodeTables::UpperCase);
    if (!it.hasNext())
        return std::move(*this);
    return convertCase(std::move(*this), it, ZUnicodeTables::UpperCase);
}
