// Replacement and removal of every occurrence of a unit or a unit run, and the
// picking of fields with ZString::section. Matches are collected in fixed batches
// and each batch is rewritten in one pass by replaceAtIndices.
#include "zstring.h"

#include "zstringalgorithms_p.h"
#include "zstringmatcher.h"
#include "zstringref.h"
#include "zstringref_p.h"
#include "zvarlengtharray.h"

#include <stdlib.h>
#include <string.h>

namespace {

enum { ReplaceBatchSize = 1024 };

typedef ZVarLengthArray<ZChar, 256> WideLatin1;

void widen(WideLatin1 &out, ZLatin1String s)
{
    out.resize(s.size());
    for (int i = 0; i < s.size(); ++i)
        out[i] = ZChar(uchar(s.latin1()[i]));
}

// A heap copy of an argument that points into the string being rewritten.
struct ArgumentCopy
{
    ZChar *units = nullptr;

    ArgumentCopy() = default;
    ~ArgumentCopy() { free(units); }
    Z_DISABLE_COPY(ArgumentCopy)

    const ZChar *take(const ZChar *source, int n)
    {
        units = static_cast<ZChar *>(malloc(size_t(n > 0 ? n : 1) * sizeof(ZChar)));
        Z_CHECK_PTR(units);
        memcpy(units, source, size_t(n) * sizeof(ZChar));
        return units;
    }
};

bool liesIn(const ZChar *p, const ZString &s) noexcept
{
    return p >= s.constData() && p < s.constData() + s.size();
}

ushort foldedUnit(ZChar c, Zu::CaseSensitivity cs) noexcept
{
    return cs == Zu::CaseSensitive ? c.unicode() : ushort(ZChar::toCaseFolded(c.unicode()));
}

} // namespace

// --- Replacement ---

ZString &ZString::replace(const ZChar *before, int blen, const ZChar *after, int alen,
                          Zu::CaseSensitivity cs)
{
    if (isEmpty() && blen)
        return *this;
    if (!isEmpty() && cs == Zu::CaseSensitive && before == after && blen == alen)
        return *this;
    if (blen == 0 && alen == 0)
        return *this;

    ZStringMatcher matcher(before, blen, cs);
    ArgumentCopy beforeCopy;
    ArgumentCopy afterCopy;
    int index = 0;
    for (;;) {
        uint indices[ReplaceBatchSize];
        int count = 0;
        bool ended = false;
        while (count < ReplaceBatchSize) {
            index = matcher.indexIn(constData(), size(), index);
            if (index == -1) {
                ended = true;
                break;
            }
            indices[count++] = uint(index);
            // An empty before matches once between any two units and at both ends.
            index += blen ? blen : 1;
        }
        if (count == 0)
            break;

        // Later batches search and copy from text this batch rewrites.
        if (!ended) {
            if (!afterCopy.units && alen && liesIn(after, *this))
                after = afterCopy.take(after, alen);
            if (!beforeCopy.units && blen && liesIn(before, *this)) {
                before = beforeCopy.take(before, blen);
                matcher = ZStringMatcher(before, blen, cs);
            }
        }
        replaceAtIndices(indices, count, blen, after, alen);
        if (ended)
            break;
        index += count * (alen - blen);
    }
    return *this;
}

ZString &ZString::replace(const ZString &before, const ZString &after, Zu::CaseSensitivity cs)
{
    return replace(before.constData(), before.size(), after.constData(), after.size(), cs);
}

ZString &ZString::replace(ZLatin1String before, ZLatin1String after, Zu::CaseSensitivity cs)
{
    WideLatin1 wideBefore;
    WideLatin1 wideAfter;
    widen(wideBefore, before);
    widen(wideAfter, after);
    return replace(wideBefore.data(), wideBefore.size(), wideAfter.data(), wideAfter.size(), cs);
}

ZString &ZString::replace(ZLatin1String before, const ZString &after, Zu::CaseSensitivity cs)
{
    WideLatin1 wideBefore;
    widen(wideBefore, before);
    return replace(wideBefore.data(), wideBefore.size(), after.constData(), after.size(), cs);
}

ZString &ZString::replace(const ZString &before, ZLatin1String after, Zu::CaseSensitivity cs)
{
    WideLatin1 wideAfter;
    widen(wideAfter, after);
    return replace(before.constData(), before.size(), wideAfter.data(), wideAfter.size(), cs);
}

ZString &ZString::replace(ZChar before, ZLatin1String after, Zu::CaseSensitivity cs)
{
    WideLatin1 wideAfter;
    widen(wideAfter, after);
    return replace(&before, 1, wideAfter.data(), wideAfter.size(), cs);
}

ZString &ZString::replace(ZChar c, const ZString &after, Zu::CaseSensitivity cs)
{
    if (after.isEmpty())
        return remove(c, cs);
    if (after.size() == 1)
        return replace(c, after.constData()[0], cs);
    if (isEmpty())
        return *this;

    // Holding after keeps its units when after is this very string.
    const ZString replacement = after;
    const ushort key = foldedUnit(c, cs);
    int scan = 0;
    for (;;) {
        uint indices[ReplaceBatchSize];
        int count = 0;
        const ZChar *units = constData();
        const int n = size();
        for (; scan < n && count < ReplaceBatchSize; ++scan) {
            if (foldedUnit(units[scan], cs) == key)
                indices[count++] = uint(scan);
        }
        if (count == 0)
            break;
        replaceAtIndices(indices, count, 1, replacement.constData(), replacement.size());
        scan += count * (replacement.size() - 1);
    }
    return *this;
}

ZString &ZString::replace(ZChar before, ZChar after, Zu::CaseSensitivity cs)
{
    if (isEmpty())
        return *this;
    const int first = zFindChar(constData(), size(), before, 0, cs);
    if (first == -1)
        return *this;
    ZChar *out = data();
    const ushort key = foldedUnit(before, cs);
    out[first] = after;
    for (int i = first + 1; i < size(); ++i) {
        if (foldedUnit(out[i], cs) == key)
            out[i] = after;
    }
    return *this;
}

// --- Removal ---

ZString &ZString::remove(const ZString &s, Zu::CaseSensitivity cs)
{
    if (s.isEmpty())
        return *this;
    if (s.size() == 1)
        return remove(s.constData()[0], cs);
    // Holding s keeps the needle when s is this very string.
    const ZString needle = s;
    int position = 0;
    while ((position = zFindString(constData(), size(), position, needle.constData(),
                                   needle.size(), cs)) != -1)
        remove(position, needle.size());
    return *this;
}

ZString &ZString::remove(ZChar c, Zu::CaseSensitivity cs)
{
    const int first = zFindChar(constData(), size(), c, 0, cs);
    if (first == -1)
        return *this;
    const ushort key = foldedUnit(c, cs);
    ZChar *out = data();
    int kept = first;
    for (int i = first + 1; i < size(); ++i) {
        if (foldedUnit(out[i], cs) != key)
            out[kept++] = out[i];
    }
    resize(kept);
    return *this;
}

// --- Sections ---

ZString ZString::section(const ZString &sep, int start, int end, SectionFlags flags) const
{
    const Zu::CaseSensitivity cs = (flags & SectionCaseInsensitiveSeps) ? Zu::CaseInsensitive
                                                                        : Zu::CaseSensitive;
    ZStringRefFields parts;
    zSplitStringRefFields(ZStringRef(this, 0, size()), sep.constData(), sep.size(), false, cs,
                          parts);
    const int n = parts.size();
    const bool skipEmpty = flags & SectionSkipEmpty;
    int fields = n;
    if (skipEmpty) {
        for (int i = 0; i < n; ++i)
            fields -= parts[i].isEmpty() ? 1 : 0;
    }
    if (start < 0)
        start += fields;
    if (end < 0)
        end += fields;
    if (start >= fields || end < 0 || start > end)
        return ZString();

    ZString result;
    int firstTaken = -1;
    int lastTaken = -1;
    for (int i = 0, x = 0; i < n && x <= end; ++i) {
        const ZStringRef &part = parts[i];
        if (x >= start) {
            if (x == start)
                firstTaken = i;
            if (x == end)
                lastTaken = i;
            if (x > start && i > 0)
                result += sep;
            result.append(part);
        }
        if (!skipEmpty || !part.isEmpty())
            ++x;
    }
    if ((flags & SectionIncludeLeadingSep) && firstTaken > 0)
        result.prepend(sep);
    if ((flags & SectionIncludeTrailingSep) && lastTaken >= 0 && lastTaken < n - 1)
        result += sep;
    return result;
}

ZString ZString::section(ZChar sep, int start, int end, SectionFlags flags) const
{
    return section(ZString(sep), start, end, flags);
}
