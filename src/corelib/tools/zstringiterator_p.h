// A code-point iterator over UTF-16 units {start, position, end}: it joins a high
// surrogate with the unit after it. It borrows the units and never owns them.
//
// The unchecked steps do not look at whether the pair is well formed; stepping past
// either end is a fatal assertion.
#ifndef ZSTRINGITERATOR_P_H
#define ZSTRINGITERATOR_P_H

#include "zchar.h"
#include "zglobal.h"

class ZStringIterator
{
public:
    ZStringIterator(const ZChar *begin, const ZChar *end) noexcept
        : i(begin), pos(begin), e(end) { }
    ZStringIterator(const ZChar *begin, int idx, const ZChar *end) noexcept
        : i(begin), pos(begin + idx), e(end)
    { }

    const ZChar *start() const noexcept { return i; }
    const ZChar *end() const noexcept { return e; }
    const ZChar *position() const noexcept { return pos; }
    int index() const noexcept { return int(pos - i); }
    void setPosition(const ZChar *position) noexcept
    {
        Z_ASSERT(i <= position && position <= e);
        pos = position;
    }

    bool hasNext() const noexcept { return pos < e; }
    bool hasPrevious() const noexcept { return pos > i; }

    // The code point at the position; the position moves past it. A high surrogate
    // takes the next unit with it, whatever that unit is; one in the last unit is
    // returned alone rather than read past the end.
    uint nextUnchecked()
    {
        Z_ASSERT_X(
            hasNext(), "uint ZStringIterator::nextUnchecked()", "iterator hasn't a next item");
        const ZChar cur = *pos++;
        if (cur.isHighSurrogate() && pos < e)
            return ZChar::surrogateToUcs4(cur, *pos++);
        return cur.unicode();
    }

    // Moves back over one code point: one unit, two if it lands on a low surrogate
    // (never before the start).
    void recedeUnchecked()
    {
        Z_ASSERT_X(hasPrevious(), "void ZStringIterator::recedeUnchecked()",
            "iterator hasn't a previous item");
        if ((--pos)->isLowSurrogate() && pos > i)
            --pos;
    }

private:
    const ZChar *i;
    const ZChar *pos;
    const ZChar *e;
};

#endif // ZSTRINGITERATOR_P_H
