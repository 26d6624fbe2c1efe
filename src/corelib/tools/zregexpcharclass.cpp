/*
 * Records the members of a character class as ranges and a category mask, and marks in a 64-slot
 * table where members may fall, so that contains() can often answer before it looks at the rest.
 */
#include "zregexpcharclass_p.h"

ZRegExpCharClass::ZRegExpCharClass()
    : occurrences(NumBadChars, NoOccurrence), categories(0), isNegative(false)
{ }

void ZRegExpCharClass::clear()
{
    ranges.clear();
    categories = 0;
    isNegative = false;
}

void ZRegExpCharClass::negate()
{
    isNegative = !isNegative;
    // The complement can have members in any slot, so the table must rule nothing out.
    occurrences.fill(0);
}

void ZRegExpCharClass::addCategories(uint mask)
{
    categories |= mask;
    occurrences.fill(0);
}

void ZRegExpCharClass::includeRange(ushort from, ushort to)
{
    if (from > to) {
        ushort swapped = from;
        from = to;
        to = swapped;
    }
    Range range;
    range.from = from;
    range.length = ushort(to - from + 1);
    ranges.append(range);

    // Units 97 to 99 mark slots 33 to 35; a range of more than 64 units marks the whole table.
    if (to - from < NumBadChars) {
        for (int unit = from; unit <= to; ++unit)
            occurrences[unit % NumBadChars] = 0;
    } else {
        occurrences.fill(0);
    }
}

bool ZRegExpCharClass::contains(ZChar c) const
{
    const ushort unit = c.unicode();
    if (occurrences.constData()[unit % NumBadChars] == NoOccurrence)
        return isNegative;
    if (categories != 0 && (categories & (1u << ZChar::category(uint(unit)))) != 0)
        return !isNegative;
    const Range *range = ranges.constData();
    const Range *end = range + ranges.size();
    // A unit below from wraps to a large offset, so one comparison tests both ends.
    for (; range != end; ++range) {
        // length - 1 wraps 0 to 0xFFFF, so the full range holds every unit.
        if (ushort(unit - range->from) <= ushort(range->length - 1))
            return !isNegative;
    }
    return isNegative;
}
