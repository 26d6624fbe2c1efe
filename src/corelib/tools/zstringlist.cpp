// Joining, sorting, membership, filtering and duplicate removal of string lists.
#include "zstringlist.h"

#include "zhashfunctions.h"
#include "zregexp.h"
#include "zset.h"

#include <algorithm>

namespace {

// The list must not be empty: with size 0 the separator term would be -sepLength. For "a" and "bc"
// with a 2-unit separator the sum is 2 * 1 + 3 = 5.
int joinedLength(const ZStringList &list, int sepLength)
{
    int total = sepLength * (list.size() - 1);
    for (const ZString &s : list)
        total += s.size();
    return total;
}

} // namespace

ZString ZStringList::joinUnits(const ZChar *sep, int sepLength) const
{
    if (isEmpty())
        return ZString();
    const int total = joinedLength(*this, sepLength);
    // The total is 0 when every string is empty and no separator units fall between them.
    if (total == 0)
        return ZString();
    ZString result;
    result.reserve(total);
    for (int i = 0; i < size(); ++i) {
        if (i > 0)
            result.append(sep, sepLength);
        result.append(at(i).constData(), at(i).size());
    }
    return result;
}

ZString ZStringList::join(const ZString &sep) const
{
    return joinUnits(sep.constData(), sep.size());
}

ZString ZStringList::join(ZChar sep) const
{
    return joinUnits(&sep, 1);
}

ZString ZStringList::join(ZLatin1String sep) const
{
    if (isEmpty())
        return ZString();
    ZString result;
    result.reserve(joinedLength(*this, sep.size()));
    for (int i = 0; i < size(); ++i) {
        if (i > 0)
            result.append(sep);
        result.append(at(i).constData(), at(i).size());
    }
    return result;
}

void ZStringList::sort(Zu::CaseSensitivity cs)
{
    // Copies of a list share one block, so this list takes its own before the strings are
    // reordered in place.
    detach();
    if (cs == Zu::CaseSensitive) {
        std::sort(begin(), end());
        return;
    }
    std::sort(begin(), end(),
        [](const ZString &a, const ZString &b) { return a.compare(b, Zu::CaseInsensitive) < 0; });
}

bool ZStringList::contains(const ZString &str, Zu::CaseSensitivity cs) const
{
    for (const ZString &s : *this) {
        // Unequal sizes rule out a match even when case is ignored, which saves the comparison.
        if (s.size() == str.size() && s.compare(str, cs) == 0)
            return true;
    }
    return false;
}

bool ZStringList::contains(ZLatin1String str, Zu::CaseSensitivity cs) const
{
    for (const ZString &s : *this) {
        if (s.size() == str.size() && s.compare(str, cs) == 0)
            return true;
    }
    return false;
}

// Compacts in place: kept counts the distinct strings at the front, and duplicates drift to the
// tail, which is erased once at the end. For a, b, a, c the second a is skipped, c swaps with it
// to give a, b, c, a, and the call returns 1.
int ZStringList::removeDuplicates()
{
    const int n = size();
    ZSet<ZString> seen;
    seen.reserve(n > 1 ? n : 1);
    int kept = 0;
    for (int r = 0; r < n; ++r) {
        const int before = seen.size();
        seen.insert(at(r));
        // A set that did not grow already held the string.
        if (seen.size() == before)
            continue;
        // A new string: move it down over the first duplicate seen so far.
        if (kept != r)
            swap(kept, r);
        ++kept;
    }
    if (kept < n)
        erase(begin() + kept, end());
    return n - kept;
}

ZStringList ZStringList::filter(const ZRegExp &rx) const
{
    // One private copy serves every element: searching with it matches exactly as
    // searching with a fresh copy per element would, and rx is left alone.
    ZRegExp searcher(rx);
    ZStringList matching;
    for (const ZString &s : *this) {
        // A match of zero length also counts, since only -1 means that nothing was found.
        if (searcher.indexIn(s, 0, ZRegExp::CaretAtZero) != -1)
            matching.append(s);
    }
    return matching;
}
