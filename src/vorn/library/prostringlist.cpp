/*
 * Converts word lists to and from string lists, joins and filters them, and appends a whole list
 * to a single word. Texts are built in two passes: the length is summed in 64 bits and checked,
 * then the units are copied into storage of just that size. The removals walk from the end, so
 * taking an element out never moves one that is still to be tested. Methods that change the list
 * while reading an argument copy the argument first, because it may be this very list or one of
 * its elements.
 */
#include "prostringlist.h"

#include "zset.h"

#include <limits.h>
#include <string.h>

ProStringList::ProStringList(const ZStringList &list)
{
    reserve(list.size());
    for (const ZString &str : list)
        append(ProString(str));
}

ZStringList ProStringList::toZStringList() const
{
    ZStringList result;
    result.reserve(size());
    for (const ProString &value : *this)
        result.append(value.toZString());
    return result;
}

ZString ProStringList::join(const ZChar *sep, int sepLength) const
{
    const int count = size();
    if (!count)
        return ZString(0, Zu::Uninitialized);
    // One word needs no separator, so its own string is returned, shared when the word covers all
    // of it.
    if (count == 1)
        return at(0).toZString();
    // Callers keep their lists' text bounded; a text past what one string holds
    // ends the program as an exhausted heap does rather than wrapping around.
    const zint64 total = joinedSize(sepLength);
    if (total >= INT_MAX / 2)
        zBadAlloc(__FILE__, __LINE__);
    ZString result(int(total), Zu::Uninitialized);
    ZChar *out = result.data();
    for (int i = 0; i < count; ++i) {
        // The separator goes in front of every word but the first: "a" and "b" joined by one blank
        // fill the three units "a b".
        if (i) {
            memcpy(out, sep, size_t(sepLength) * sizeof(ZChar));
            out += sepLength;
        }
        const ProString &value = at(i);
        memcpy(out, value.constData(), size_t(value.size()) * sizeof(ZChar));
        out += value.size();
    }
    return result;
}

zint64 ProStringList::joinedSize(int sepLength) const
{
    const int count = size();
    if (!count)
        return 0;
    // Empty words still count for a separator: words of 2, 0 and 3 units with a one-unit separator
    // give 2 + 5 = 7. Widening before the multiplication keeps the product from overflowing int.
    zint64 total = zint64(count - 1) * sepLength;
    for (const ProString &value : *this)
        total += value.size();
    return total;
}

void ProStringList::removeAll(const ProString &value)
{
    // The argument may be an element of this list: compare against a copy.
    const ProString needle(value);
    for (int i = size(); --i >= 0;)
        if (at(i) == needle)
            remove(i);
}

void ProStringList::removeAll(const char *latin1)
{
    const ZLatin1String needle(latin1);
    for (int i = size(); --i >= 0;)
        if (at(i) == needle)
            remove(i);
}

void ProStringList::removeEach(const ProStringList &values)
{
    const ProStringList others(values);
    for (const ProString &value : others) {
        if (isEmpty())
            break;
        // Empty values are passed over, so empty words stay in the list; removeEmpty() is the way
        // to drop those.
        if (!value.isEmpty())
            removeAll(value);
    }
}

void ProStringList::removeEmpty()
{
    for (int i = size(); --i >= 0;)
        if (at(i).isEmpty())
            remove(i);
}

// Keeps the first of equal words and the order of the rest. The words kept are moved down over the
// gaps and the tail is erased once: for a, b, a, c the second a is skipped, c moves from index 3
// to 2, and the last element goes.
void ProStringList::removeDuplicates()
{
    const int count = size();
    ZSet<ProString> seen;
    seen.reserve(count > 1 ? count : 1);
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        const ProString value = at(i);
        if (seen.contains(value))
            continue;
        seen.insert(value);
        if (kept != i)
            (*this)[kept] = value;
        ++kept;
    }
    if (kept < count)
        erase(begin() + kept, end());
}

void ProStringList::insertUnique(const ProStringList &values)
{
    const ProStringList others(values);
    // contains() looks at the list as it grows, so a word that occurs twice in values is added
    // once.
    for (const ProString &value : others)
        if (!value.isEmpty() && !contains(value))
            append(value);
}

bool ProStringList::containsUnits(const ZChar *units, int count, Zu::CaseSensitivity cs) const
{
    for (const ProString &value : *this)
        if (value.equals(units, count, cs))
            return true;
    return false;
}

bool ProStringList::contains(const ProString &value, Zu::CaseSensitivity cs) const
{
    return containsUnits(value.constData(), value.size(), cs);
}

bool ProStringList::contains(const ZStringRef &value, Zu::CaseSensitivity cs) const
{
    return containsUnits(value.constData(), value.size(), cs);
}

bool ProStringList::contains(const ZString &value, Zu::CaseSensitivity cs) const
{
    return containsUnits(value.constData(), value.size(), cs);
}

bool ProStringList::contains(const char *latin1, Zu::CaseSensitivity cs) const
{
    const ZLatin1String needle(latin1);
    for (const ProString &value : *this)
        if (value.equals(needle, cs))
            return true;
    return false;
}

// --- ProString::append of a whole list, which needs the list type ---

ProString &ProString::append(const ProStringList &other, bool *pending, bool skipEmpty1st)
{
    const int count = other.size();
    if (!count)
        return *this;
    const bool separate = pending && !*pending;
    int first = 0;
    // An empty first word is dropped only where a blank would be due. If it is the only word,
    // nothing changes and pending stays false, so the next append still separates.
    if (separate && skipEmpty1st && other.at(0).isEmpty()) {
        if (count == 1)
            return *this;
        first = 1;
    }
    // An empty value that receives a single word becomes that word, sharing its text instead of
    // copying it.
    if (!m_length && count - first == 1) {
        *this = other.at(first);
    } else {
        const bool leadingBlank = separate && m_length;
        // One blank between neighbouring words, plus one in front if needed: "x" with a pending
        // blank and the words "a" and "bc" needs 1 + 1 + 3 = 5 units for "x a bc".
        zint64 extra = (count - first - 1) + (leadingBlank ? 1 : 0);
        for (int i = first; i < count; ++i)
            extra += other.at(i).size();
        // As for join(): the caller keeps the text bounded.
        if (m_length + extra >= INT_MAX / 2)
            zBadAlloc(__FILE__, __LINE__);
        if (extra) {
            ZChar *out = prepareExtend(int(extra), 0, m_length);
            if (leadingBlank)
                *out++ = ZChar(ZChar::Space);
            for (int i = first; i < count; ++i) {
                if (i != first)
                    *out++ = ZChar(ZChar::Space);
                const ProString &value = other.at(i);
                memcpy(out, value.constData(), size_t(value.size()) * sizeof(ZChar));
                out += value.size();
            }
        }
        // The last word decides the source file; a file of 0 leaves the present one in place.
        const int lastFile = other.at(count - 1).sourceFile();
        if (lastFile)
            m_file = lastFile;
    }
    if (pending)
        *pending = true;
    return *this;
}
