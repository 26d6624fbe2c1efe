// Replacement and removal of every occurrence of a unit, a unit run or a pattern
// match, and the picking of fields with ZString::section. Matches are collected in
// fixed batches and each batch is rewritten in one pass.
#include "zstring.h"

#include "zregexp.h"
#include "zstringalgorithms_p.h"
#include "zstringmatcher.h"
#include "zstringref.h"
#include "zstringref_p.h"
#include "zvarlengtharray.h"
#include "zvector.h"

#include <limits.h>
#include <stdlib.h>
#include <string.h>

namespace {

enum { ReplaceBatchSize = 1024, RegExpBatchSize = 2047 };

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

ZString &ZString::replace(
    const ZChar *before, int blen, const ZChar *after, int alen, Zu::CaseSensitivity cs)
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
    // A unit replaced by itself changes nothing: the shared text stays shared.
    if (isEmpty() || (cs == Zu::CaseSensitive && before == after))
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

// --- Replacement of pattern matches ---

namespace {

// A back-reference in a replacement text: `length` units at `position` (a backslash
// and one or two digits) stand for capture `capture`.
struct BackReference
{
    int position;
    int length;
    int capture;
};

typedef ZVarLengthArray<BackReference, 16> BackReferences;

// The back-references of after for a pattern of `captures` groups. A backslash
// before 0, a non-digit or a number above the capture count stays literal; a
// second digit joins the first while the two-digit number is not above the count.
void findBackReferences(const ZString &after, int captures, BackReferences &found)
{
    const ZChar *units = after.constData();
    const int length = after.size();
    for (int i = 0; i < length - 1; ++i) {
        if (units[i] != ZChar(u'\\'))
            continue;
        int number = units[i + 1].digitValue();
        if (number < 1 || number > captures)
            continue;
        int referenceLength = 2;
        if (i < length - 2) {
            const int second = units[i + 2].digitValue();
            if (second != -1 && number * 10 + second <= captures) {
                number = number * 10 + second;
                referenceLength = 3;
            }
        }
        found.append(BackReference { i, referenceLength, number });
    }
}

struct Match
{
    int position;
    int length;
};

} // namespace

ZString &ZString::replaceRegExp(const ZRegExp &rx, const ZString &after)
{
    // A string holds fewer units than this: the bound is never reached.
    replaceRegExpWithin(rx, after, INT_MAX);
    return *this;
}

bool ZString::replaceRegExpWithin(const ZRegExp &rx, const ZString &after, int maxSize)
{
    ZRegExp searcher(rx);
    // Whether a search gave up is told through rx, whichever way this returns.
    struct SearchOutcome
    {
        const ZRegExp &rx;
        const ZRegExp &searcher;
        ~SearchOutcome() { rx.takeSearchOutcome(searcher); }
    } outcome { rx, searcher };
    searcher.shareSearchWork(size());
    if (isEmpty() && searcher.indexIn(*this, 0) == -1)
        return true;
    // Holding after keeps its units when after is this very string.
    const ZString replacement = after;
    reallocData(uint(size()) + 1);

    const int captures = searcher.captureCount();
    ZRegExp::CaretMode caretMode = ZRegExp::CaretAtZero;
    int index = 0;
    BackReferences references;
    if (captures > 0)
        findBackReferences(replacement, captures, references);

    // With back-references every match gets its own text. The result is written into
    // one new block as the matches come (rewriting the string in place at every
    // match would move its tail once per match). Each search still sees what it
    // would see in the rewritten string: from its start on that is the original
    // text, and the one unit before the start (which a word anchor reads) is the
    // last unit written, or none at all when nothing is written yet.
    if (!references.isEmpty()) {
        const int n = size();
        const ZChar *in = constData();
        // The searched copy, shared with this string until a unit must be changed.
        ZString subject = *this;
        ZString rebuilt;
        bool matched = false;
        int copiedTo = 0;
        while (index <= n) {
            if (index > 0 && copiedTo == index) {
                // A word anchor reads no unit before position 0; a space is read
                // the same way. A search never looks before its start, so a unit
                // set here is not read again by the searches that follow.
                const ZChar before
                    = rebuilt.isEmpty() ? ZChar(u' ') : rebuilt.at(rebuilt.size() - 1);
                if (subject.at(index - 1) != before)
                    subject.data()[index - 1] = before;
            }
            const int position = searcher.indexIn(subject, index, caretMode);
            if (position == -1)
                break;
            const int matchLength = searcher.matchedLength();
            // Taking the texts also ends the searcher's hold on subject, which
            // keeps the next change of a unit from copying it.
            const ZStringList texts = searcher.capturedTexts();
            zint64 grown = zint64(rebuilt.size()) + (position - copiedTo) + replacement.size();
            for (int j = 0; j < references.size(); ++j)
                grown += texts.at(references[j].capture).size() - references[j].length;
            if (grown > maxSize)
                return false;
            if (!matched) {
                rebuilt = ZString(0, Zu::Uninitialized);
                rebuilt.reserve(n);
                matched = true;
            }
            rebuilt.append(in + copiedTo, position - copiedTo);
            int literalFrom = 0;
            for (int j = 0; j < references.size(); ++j) {
                const BackReference &ref = references[j];
                rebuilt.append(replacement.constData() + literalFrom, ref.position - literalFrom);
                rebuilt.append(texts.at(ref.capture));
                literalFrom = ref.position + ref.length;
            }
            rebuilt.append(replacement.constData() + literalFrom, replacement.size() - literalFrom);
            copiedTo = position + matchLength;
            index = copiedTo + (matchLength == 0 ? 1 : 0);
            caretMode = ZRegExp::CaretWontMatch;
        }
        if (!matched)
            return true;
        if (zint64(rebuilt.size()) + (n - copiedTo) > maxSize)
            return false;
        rebuilt.append(in + copiedTo, n - copiedTo);
        rebuilt.squeeze();
        swap(rebuilt);
        return true;
    }

    // Otherwise the matches are collected in batches from the unchanged text, and
    // the result is written into one new block as they come: every unit is copied
    // once however many matches there are. (Rebuilding the whole string after each
    // batch would copy it again for every 2047 matches, which is quadratic for an
    // expression that matches at almost every position of a long text.)
    const int alen = replacement.size();
    const ZChar *in = constData();
    ZString rebuilt;
    bool matched = false;
    int copiedTo = 0;
    bool ended = false;
    while (!ended) {
        Match matches[RegExpBatchSize];
        int count = 0;
        long long adjust = 0;
        while (count < RegExpBatchSize) {
            const int position = searcher.indexIn(*this, index, caretMode);
            if (position == -1) {
                ended = true;
                break;
            }
            const int length = searcher.matchedLength();
            matches[count++] = Match { position, length };
            index = position + length + (length == 0 ? 1 : 0);
            adjust += alen - length;
        }
        if (count == 0)
            break;
        if (!matched) {
            // The first batch's growth gives the size when it is the only batch.
            long long estimate = size() + (adjust > 0 ? adjust : 0);
            if (estimate > maxSize)
                estimate = maxSize;
            rebuilt = ZString(0, Zu::Uninitialized);
            rebuilt.reserve(int(estimate < INT_MAX - 1 ? estimate : INT_MAX - 1));
            matched = true;
        }
        for (int i = 0; i < count; ++i) {
            if (zint64(rebuilt.size()) + (matches[i].position - copiedTo) + alen > maxSize)
                return false;
            rebuilt.append(in + copiedTo, matches[i].position - copiedTo);
            rebuilt.append(replacement.constData(), alen);
            copiedTo = matches[i].position + matches[i].length;
        }
    }
    if (!matched)
        return true;
    if (zint64(rebuilt.size()) + (size() - copiedTo) > maxSize)
        return false;
    rebuilt.append(in + copiedTo, size() - copiedTo);
    rebuilt.squeeze();
    swap(rebuilt);
    return true;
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
    while ((position
               = zFindString(constData(), size(), position, needle.constData(), needle.size(), cs))
        != -1)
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

namespace {

// Fields start to end of a string cut into count fields, joined by the
// separators between them: fieldAt(i) is field i and separatorAt(i) the
// separator in front of it (empty for field 0). Negative bounds count from the
// end; empty fields are not counted under SectionSkipEmpty. Out of range gives
// the null string.
template <typename FieldAt, typename SeparatorAt>
ZString joinSections(int count, const FieldAt &fieldAt, const SeparatorAt &separatorAt, int start,
    int end, ZString::SectionFlags flags)
{
    const bool skipEmpty = flags & ZString::SectionSkipEmpty;
    int fields = count;
    if (skipEmpty) {
        for (int i = 0; i < count; ++i)
            fields -= fieldAt(i).isEmpty() ? 1 : 0;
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
    for (int i = 0, x = 0; i < count && x <= end; ++i) {
        const ZStringRef field = fieldAt(i);
        if (x >= start) {
            if (x == start)
                firstTaken = i;
            if (x == end)
                lastTaken = i;
            if (x > start)
                result.append(separatorAt(i));
            result.append(field);
        }
        if (!skipEmpty || !field.isEmpty())
            ++x;
    }
    if ((flags & ZString::SectionIncludeLeadingSep) && firstTaken > 0) {
        const ZStringRef leading = separatorAt(firstTaken);
        result.prepend(leading.unicode(), leading.size());
    }
    if ((flags & ZString::SectionIncludeTrailingSep) && lastTaken >= 0 && lastTaken < count - 1)
        result.append(separatorAt(lastTaken + 1));
    return result;
}

// One field of a string cut at pattern matches: the separator in front of it
// (sepLength units, none for the first field) followed by the field's units.
struct SectionChunk
{
    int sepLength;
    ZStringRef text;

    ZStringRef separator() const { return text.left(sepLength); }
    ZStringRef field() const { return text.mid(sepLength); }
};

} // namespace

ZString ZString::section(const ZString &sep, int start, int end, SectionFlags flags) const
{
    const Zu::CaseSensitivity cs
        = (flags & SectionCaseInsensitiveSeps) ? Zu::CaseInsensitive : Zu::CaseSensitive;
    ZStringRefFields parts;
    zSplitStringRefFields(
        ZStringRef(this, 0, size()), sep.constData(), sep.size(), false, cs, parts);
    // The argument, not the units it matched, stands between the fields taken.
    const ZStringRef separator(&sep, 0, sep.size());
    return joinSections(
        parts.size(), [&parts](int i) { return parts[i]; },
        [&separator](int i) { return i > 0 ? separator : ZStringRef(); }, start, end, flags);
}

ZString ZString::section(ZChar sep, int start, int end, SectionFlags flags) const
{
    return section(ZString(sep), start, end, flags);
}

ZString ZString::section(const ZRegExp &sep, int start, int end, SectionFlags flags) const
{
    ZRegExp searcher(sep);
    searcher.setCaseSensitivity(
        (flags & SectionCaseInsensitiveSeps) ? Zu::CaseInsensitive : Zu::CaseSensitive);
    ZVector<SectionChunk> chunks;
    int previousPosition = 0;
    int previousLength = 0;
    int m = 0;
    while ((m = searcher.indexIn(*this, m, ZRegExp::CaretAtZero)) != -1) {
        chunks.append(SectionChunk {
            previousLength, ZStringRef(this, previousPosition, m - previousPosition) });
        previousPosition = m;
        previousLength = searcher.matchedLength();
        m += previousLength > 1 ? previousLength : 1;
    }
    chunks.append(SectionChunk {
        previousLength, ZStringRef(this, previousPosition, size() - previousPosition) });
    return joinSections(
        chunks.size(), [&chunks](int i) { return chunks[i].field(); },
        [&chunks](int i) { return chunks[i].separator(); }, start, end, flags);
}
