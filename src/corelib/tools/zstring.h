// ZString: UTF-16 text, implicitly shared with copy-on-write.
//
// Invariants: a string holds one pointer to a ZArrayData block of ZChar units
// (element size 2, alignment 4). The null string points at ZArrayData::sharedNull()
// (isNull is pointer identity); an empty string has size 0 and a null string is
// also empty. Own blocks keep their units right after the header followed by a 0
// unit. Literals (ZStringLiteral) are static blocks (ref -1) that are never
// counted or freed; raw-data strings (fromRawData) view units owned by the caller
// through a header with capacity 0. Every change first makes the block private.
// `const char *` text is UTF-8 and ZLatin1String text is Latin-1.
#ifndef ZSTRING_H
#define ZSTRING_H

#include "zarraydata.h"
#include "zbytearray.h"
#include "zchar.h"
#include "zglobal.h"
#include "zlatin1string.h"
#include "zstringview.h"

#include <stdarg.h>
#include <string.h>
#include <type_traits>

class ZRegExp;
class ZStringIterator;
class ZStringList;
class ZStringRef;
template <typename T> class ZVector;

class ZString
{
public:
    typedef ZArrayData Data;
    typedef Data *DataPtr;
    typedef ZChar *iterator;
    typedef const ZChar *const_iterator;

    // --- Construction and lifetime ---
    ZString() noexcept : d(Data::sharedNull()) { }
    ZString(const ZChar *units, int size = -1);
    ZString(ZChar c);
    ZString(int size, ZChar fill);
    ZString(int size, Zu::Initialization);
    ZString(ZLatin1String latin1);
    // UTF-8 text, measured up to its 0 byte; a null pointer gives the null string.
    ZString(const char *utf8);
    // UTF-8 bytes up to the first 0 byte; a null array gives the null string.
    explicit ZString(const ZByteArray &utf8);
    // Copies share the block; these run for nearly every string the program
    // passes around, so they are inline.
    ZString(const ZString &other) noexcept
    {
        if (Z_UNLIKELY(&other == this))
            copiedFromItself();
        d = other.d;
        d->ref.ref();
    }
    ZString(ZString &&other) noexcept : d(other.d) { other.d = Data::sharedNull(); }
    // Adopts a block together with the reference that the caller holds on it.
    explicit ZString(Data *data) noexcept : d(data) { }
    ~ZString() { releaseData(d); }

    ZString &operator=(const ZString &other) noexcept
    {
        other.d->ref.ref();
        releaseData(d);
        d = other.d;
        return *this;
    }
    ZString &operator=(ZString &&other) noexcept
    {
        swap(other);
        return *this;
    }
    ZString &operator=(ZLatin1String latin1);
    ZString &operator=(ZChar c);
    ZString &operator=(const char *utf8);
    void swap(ZString &other) noexcept
    {
        Data *mine = d;
        d = other.d;
        other.d = mine;
    }

    // --- Size, capacity and state ---
    int size() const noexcept { return d->size; }
    int count() const noexcept { return d->size; }
    int length() const noexcept { return d->size; }
    bool isEmpty() const noexcept { return d->size == 0; }
    bool isNull() const noexcept { return d == Data::sharedNull(); }
    int capacity() const noexcept { return d->alloc ? int(d->alloc) - 1 : 0; }
    bool isDetached() const noexcept { return !d->ref.isShared(); }
    bool isSharedWith(const ZString &other) const noexcept { return d == other.d; }
    // A header over the caller's units (fromRawData, setRawData) as opposed to an
    // own block or a literal: a copy kept beyond the caller's units must detach.
    bool isRawData() const noexcept { return !d->isMutable() && !d->isStatic(); }

    void reallocData(uint alloc, bool grow = false);
    void reserve(int size);
    void squeeze();
    void resize(int size);
    void resize(int size, ZChar fill);
    void detach();
    void clear();

    // --- Element access ---
    ZChar *data();
    const ZChar *data() const noexcept { return constData(); }
    const ZChar *constData() const noexcept { return static_cast<const ZChar *>(d->data()); }
    const ZChar *unicode() const noexcept { return constData(); }
    // The units followed by a 0 unit; raw data is first copied into an own block.
    const ushort *utf16();
    ZChar at(int i) const noexcept
    {
        Z_ASSERT(uint(i) < uint(size()));
        return constData()[i];
    }
    ZChar operator[](int i) const noexcept { return at(i); }
    ZChar &operator[](int i)
    {
        Z_ASSERT(uint(i) < uint(size()));
        return data()[i];
    }
    ZChar front() const noexcept { return at(0); }
    ZChar back() const noexcept { return at(size() - 1); }

    iterator begin() { return data(); }
    iterator end() { return data() + size(); }
    const_iterator begin() const noexcept { return constData(); }
    const_iterator end() const noexcept { return constData() + size(); }
    const_iterator cbegin() const noexcept { return constData(); }
    const_iterator cend() const noexcept { return constData() + size(); }
    const_iterator constBegin() const noexcept { return constData(); }
    const_iterator constEnd() const noexcept { return constData() + size(); }

    // --- Editing ---
    ZString &append(const ZString &other);
    // The units must not lie inside this string's own block.
    ZString &append(const ZChar *units, int n);
    ZString &append(ZLatin1String latin1);
    ZString &append(ZChar c)
    {
        // In place when the block is ours alone and holds the unit and the 0 after it.
        if (Z_LIKELY(!d->ref.isShared() && uint(d->size) + 2 <= d->alloc)) {
            ZChar *out = static_cast<ZChar *>(d->data()) + d->size;
            out[0] = c;
            out[1] = ZChar();
            ++d->size;
            return *this;
        }
        return appendGrowing(c);
    }
    ZString &append(const char *utf8);
    ZString &append(const ZByteArray &utf8);

    ZString &prepend(const ZString &other) { return insert(0, other); }
    ZString &prepend(const ZChar *units, int n) { return insert(0, units, n); }
    ZString &prepend(ZLatin1String latin1) { return insert(0, latin1); }
    ZString &prepend(ZChar c) { return insert(0, c); }
    ZString &prepend(const char *utf8);

    ZString &insert(int i, const ZString &other)
    {
        return insert(i, other.constData(), other.size());
    }
    ZString &insert(int i, ZLatin1String latin1);
    ZString &insert(int i, const ZChar *units, int n);
    ZString &insert(int i, ZChar c);

    ZString &remove(int position, int n);
    ZString &replace(int position, int n, const ZString &after);
    ZString &replace(int position, int n, const ZChar *units, int size);
    ZString &replace(int position, int n, ZChar after);
    // Replaces blen units at each of count ascending, non-overlapping indices by
    // the alen units of after: the core of every replacement.
    void replaceAtIndices(const uint *indices, int count, int blen, const ZChar *after, int alen);

    ZString &operator+=(const ZString &other) { return append(other); }
    ZString &operator+=(ZLatin1String latin1) { return append(latin1); }
    ZString &operator+=(ZChar c) { return append(c); }
    ZString &operator+=(const char *utf8) { return append(utf8); }
    ZString &operator+=(const ZByteArray &utf8) { return append(utf8); }
    void push_back(ZChar c) { append(c); }
    void push_back(const ZString &other) { append(other); }

    // --- Encoding conversions ---
    ZByteArray toLatin1() const &;
    // Narrows in place when this string owns its block alone; leaves it null.
    ZByteArray toLatin1() &&;
    static ZByteArray toLatin1(const ZChar *units, int size);
    ZByteArray toLocal8Bit() const & { return toLatin1(); }
    ZByteArray toLocal8Bit() && { return static_cast<ZString &&>(*this).toLatin1(); }
    ZByteArray toUtf8() const;

    static ZString fromLatin1(const char *text, int size = -1);
    static ZString fromLatin1(const ZByteArray &bytes);
    // A size of -1 is a fatal check; the one-argument form measures the text.
    static ZString fromUtf8(const char *text, int size);
    static ZString fromUtf8(const char *text);
    static ZString fromUtf8(const ZByteArray &bytes);
    // Null units give the null string. The char16_t form is a template so that a
    // null pointer constant (nullptr, 0) picks the ushort form instead of being
    // ambiguous between the two.
    static ZString fromUtf16(const ushort *units, int size = -1);
    template <typename Unit,
        typename = typename std::enable_if<std::is_same<Unit, char16_t>::value>::type>
    static ZString fromUtf16(const Unit *units, int size = -1)
    {
        return fromUtf16(reinterpret_cast<const ushort *>(units), size);
    }
    static ZString fromLocal8Bit(const ZByteArray &bytes);
    ZString &setUnicode(const ZChar *units, int size);

    // --- Raw data: units owned by the caller, who keeps them alive and unchanged ---
    static ZString fromRawData(const ZChar *units, int size);
    ZString &setRawData(const ZChar *units, int size);

    // --- Case conversion (zstringcase.cpp) ---
    // The whole string mapped code point by code point, multi-unit mappings
    // included (U+00DF upper-cases to "SS"). A string that needs no change comes
    // back shared; the consuming forms reuse an unshared block.
    ZString toLower() const &;
    ZString toLower() &&;
    ZString toUpper() const &;
    ZString toUpper() &&;

    // --- Searches (zstringsearch.cpp) ---
    // A negative from counts from the end; -1 when nothing is found. Case-insensitive
    // searches compare case-folded values; a one-unit search folds units alone.
    int indexOf(ZChar c, int from = 0, Zu::CaseSensitivity cs = Zu::CaseSensitive) const noexcept;
    int indexOf(
        const ZString &s, int from = 0, Zu::CaseSensitivity cs = Zu::CaseSensitive) const noexcept;
    int indexOf(ZLatin1String s, int from = 0, Zu::CaseSensitivity cs = Zu::CaseSensitive) const;
    int lastIndexOf(
        ZChar c, int from = -1, Zu::CaseSensitivity cs = Zu::CaseSensitive) const noexcept;
    int lastIndexOf(
        const ZString &s, int from = -1, Zu::CaseSensitivity cs = Zu::CaseSensitive) const noexcept;
    int lastIndexOf(
        ZLatin1String s, int from = -1, Zu::CaseSensitivity cs = Zu::CaseSensitive) const;
    // Whether s occurs anywhere in the string (an empty s always does).
    bool contains(ZLatin1String s, Zu::CaseSensitivity cs = Zu::CaseSensitive) const;
    // The number of units equal to c.
    int count(ZChar c, Zu::CaseSensitivity cs = Zu::CaseSensitive) const noexcept;
    // The first match of rx at or after from (a caret matches at 0 only), or -1. The
    // const form searches with a copy and leaves the captures of rx as they were;
    // the other searches with rx itself, so its captures describe this match.
    int indexOf(const ZRegExp &rx, int from = 0) const;
    int indexOf(ZRegExp &rx, int from = 0) const;

    // --- Internals ---
    DataPtr &data_ptr() noexcept { return d; }
    const Data *data_ptr() const noexcept { return d; }

    // Data blocks behind the constructors: each holds the reference of its taker.
    static Data *fromLatin1_helper(const char *text, int size);
    static Data *fromUtf8_helper(const char *text, int size);

    // --- Substrings, prefix and suffix tests, comparison, trimming, padding
    // and splitting (zstring_substrings.cpp). A result equal to
    // the whole string shares its block; a proper part is a new exact block.
    enum SplitBehavior { KeepEmptyParts = 0, SkipEmptyParts = 1 };

    ZString left(int n) const;
    ZString right(int n) const;
    ZString mid(int position, int n = -1) const;

    bool startsWith(const ZString &s, Zu::CaseSensitivity cs = Zu::CaseSensitive) const;
    bool startsWith(ZLatin1String s, Zu::CaseSensitivity cs = Zu::CaseSensitive) const;
    bool startsWith(ZChar c, Zu::CaseSensitivity cs = Zu::CaseSensitive) const;
    bool endsWith(const ZString &s, Zu::CaseSensitivity cs = Zu::CaseSensitive) const;
    bool endsWith(ZLatin1String s, Zu::CaseSensitivity cs = Zu::CaseSensitive) const;
    bool endsWith(ZChar c, Zu::CaseSensitivity cs = Zu::CaseSensitive) const;

    int compare(const ZString &other, Zu::CaseSensitivity cs = Zu::CaseSensitive) const noexcept;
    int compare(ZLatin1String other, Zu::CaseSensitivity cs = Zu::CaseSensitive) const noexcept;
    static int compare(const ZChar *data1, int length1, const ZChar *data2, int length2,
        Zu::CaseSensitivity cs = Zu::CaseSensitive);
    // data2 is UTF-8; a negative length2 runs to its 0 byte; a null data2 gives length1.
    static int compare(const ZChar *data1, int length1, const char *data2, int length2,
        Zu::CaseSensitivity cs = Zu::CaseSensitive);
    static int compare(const ZChar *data1, int length1, ZLatin1String s2,
        Zu::CaseSensitivity cs = Zu::CaseSensitive);
    // strcoll over the Latin-1 forms; ties (and empty sides) fall back to code units.
    int localeAwareCompare(const ZString &other) const;
    static int localeAwareCompare(const ZChar *data1, int length1, const ZChar *data2, int length2);

    ZString trimmed() const &;
    // Reuses the block when this temporary owns it alone; leaves the temporary null.
    ZString trimmed() &&;
    ZString simplified() const;
    void truncate(int position);
    void chop(int n);
    ZString leftJustified(int width, ZChar fill = ZChar(ZChar::Space), bool truncate = false) const;
    ZString rightJustified(
        int width, ZChar fill = ZChar(ZChar::Space), bool truncate = false) const;

    ZStringList split(const ZString &sep, SplitBehavior behavior = KeepEmptyParts,
        Zu::CaseSensitivity cs = Zu::CaseSensitive) const;
    ZStringList split(ZChar sep, SplitBehavior behavior = KeepEmptyParts,
        Zu::CaseSensitivity cs = Zu::CaseSensitive) const;
    // Cut at every match of sep (searched with a copy); after an empty match the
    // next search starts one unit further on.
    ZStringList split(const ZRegExp &sep, SplitBehavior behavior = KeepEmptyParts) const;

    // --- Numbers to text and back, printf-style formatting (zstring_format.cpp).
    // Every conversion uses the C locale's data, so texts are the same on every host.
    static ZString vasprintf(const char *format, va_list ap);
    static ZString asprintf(const char *format, ...);
    ZString &sprintf(const char *format, ...);

    zint64 toLongLong(bool *ok = nullptr, int base = 10) const;
    zuint64 toULongLong(bool *ok = nullptr, int base = 10) const;
    int toInt(bool *ok = nullptr, int base = 10) const;
    double toDouble(bool *ok = nullptr) const;
    float toFloat(bool *ok = nullptr) const;

    // A negative value has a minus sign in base 10; in other bases its 64-bit pattern
    // is written as unsigned (int and long are widened with their sign first, so -1
    // in base 16 is "ffffffffffffffff" on every target). The forms cover int, long
    // and long long with their unsigned twins, so that every integer type (zint64
    // included, which is long on x86_64) finds an exact match.
    static ZString number(zlonglong n, int base = 10);
    static ZString number(zulonglong n, int base = 10);
    static ZString number(int n, int base = 10) { return number(zlonglong(n), base); }
    static ZString number(uint n, int base = 10) { return number(zulonglong(n), base); }
    static ZString number(long n, int base = 10) { return number(zlonglong(n), base); }
    static ZString number(ulong n, int base = 10) { return number(zulonglong(n), base); }
    static ZString number(double n, char format = 'g', int precision = 6);
    ZString &setNum(zlonglong n, int base = 10);
    ZString &setNum(zulonglong n, int base = 10);
    ZString &setNum(int n, int base = 10) { return setNum(zlonglong(n), base); }
    ZString &setNum(uint n, int base = 10) { return setNum(zulonglong(n), base); }
    ZString &setNum(long n, int base = 10) { return setNum(zlonglong(n), base); }
    ZString &setNum(ulong n, int base = 10) { return setNum(zulonglong(n), base); }

    // --- References into this string (zstringref.cpp) ---
    ZStringRef leftRef(int n) const;
    ZStringRef midRef(int position, int n = -1) const;
    // Defined with ZStringRef; callers include zstringref.h.
    ZVector<ZStringRef> splitRef(ZChar sep, SplitBehavior behavior = KeepEmptyParts,
        Zu::CaseSensitivity cs = Zu::CaseSensitive) const;
    ZString &append(const ZStringRef &ref);

    // --- Replacement, removal and sections (zstring_replace.cpp). Every match is
    // found before its batch is rewritten, so rewritten text is never searched again.
    enum SectionFlag {
        SectionDefault = 0x00,
        SectionSkipEmpty = 0x01,
        SectionIncludeLeadingSep = 0x02,
        SectionIncludeTrailingSep = 0x04,
        SectionCaseInsensitiveSeps = 0x08
    };
    typedef int SectionFlags;

    // before and after may point into this string's own units.
    ZString &replace(const ZChar *before, int blen, const ZChar *after, int alen,
        Zu::CaseSensitivity cs = Zu::CaseSensitive);
    ZString &replace(
        const ZString &before, const ZString &after, Zu::CaseSensitivity cs = Zu::CaseSensitive);
    ZString &replace(
        ZLatin1String before, ZLatin1String after, Zu::CaseSensitivity cs = Zu::CaseSensitive);
    ZString &replace(
        ZLatin1String before, const ZString &after, Zu::CaseSensitivity cs = Zu::CaseSensitive);
    ZString &replace(
        const ZString &before, ZLatin1String after, Zu::CaseSensitivity cs = Zu::CaseSensitive);
    ZString &replace(ZChar before, ZLatin1String after, Zu::CaseSensitivity cs = Zu::CaseSensitive);
    ZString &replace(ZChar c, const ZString &after, Zu::CaseSensitivity cs = Zu::CaseSensitive);
    ZString &replace(ZChar before, ZChar after, Zu::CaseSensitivity cs = Zu::CaseSensitive);
    ZString &remove(const ZString &s, Zu::CaseSensitivity cs = Zu::CaseSensitive);
    ZString &remove(ZChar c, Zu::CaseSensitivity cs = Zu::CaseSensitive);
    // Every match of rx, left to right, becomes after, in which a backslash and a
    // capture number (1 to 9, or two digits while not above the capture count)
    // stands for that capture's text. A caret matches only at the very start; an
    // empty match also inserts after, and the search then moves on by one unit.
    ZString &replaceRegExp(const ZRegExp &rx, const ZString &after);
    // The same, unless the replacements would make a string longer than maxSize
    // units: false then, the string stays as it was, and the result is never built
    // past the bound. A string without a match stays as it is.
    bool replaceRegExpWithin(const ZRegExp &rx, const ZString &after, int maxSize);

    // Fields start to end (negative values count from the last field) of the string
    // cut at sep; the null string when the range holds no field.
    ZString section(
        const ZString &sep, int start, int end = -1, SectionFlags flags = SectionDefault) const;
    ZString section(ZChar sep, int start, int end = -1, SectionFlags flags = SectionDefault) const;
    // The same with fields cut at the matches of sep (case-insensitive only under
    // SectionCaseInsensitiveSeps); the separators kept are the texts they matched.
    ZString section(
        const ZRegExp &sep, int start, int end = -1, SectionFlags flags = SectionDefault) const;

    // --- Argument substitution (zstring_arg.cpp) ---
    // Markers are "%" with an optional "L" and one or two digits (0 to 99); each arg
    // call replaces every marker with the lowest number, and an "L" marker of a
    // number gets the default locale's digit grouping. fieldWidth pads the text
    // to at least |fieldWidth| units with fillChar, in front when positive and
    // behind when negative. A template with no marker warns and comes back shared.
    ZString arg(const ZString &a, int fieldWidth = 0, ZChar fillChar = ZChar(u' ')) const;
    ZString arg(ZStringView a, int fieldWidth = 0, ZChar fillChar = ZChar(u' ')) const;
    ZString arg(ZLatin1String a, int fieldWidth = 0, ZChar fillChar = ZChar(u' ')) const
    {
        return arg(ZString(a), fieldWidth, fillChar);
    }
    ZString arg(ZChar a, int fieldWidth = 0, ZChar fillChar = ZChar(u' ')) const;
    ZString arg(char a, int fieldWidth = 0, ZChar fillChar = ZChar(u' ')) const
    {
        return arg(ZChar::fromLatin1(a), fieldWidth, fillChar);
    }
    ZString arg(zlonglong a, int fieldWidth = 0, int base = 10, ZChar fillChar = ZChar(u' ')) const;
    ZString arg(
        zulonglong a, int fieldWidth = 0, int base = 10, ZChar fillChar = ZChar(u' ')) const;
    ZString arg(long a, int fieldWidth = 0, int base = 10, ZChar fillChar = ZChar(u' ')) const
    {
        return arg(zlonglong(a), fieldWidth, base, fillChar);
    }
    ZString arg(ulong a, int fieldWidth = 0, int base = 10, ZChar fillChar = ZChar(u' ')) const
    {
        return arg(zulonglong(a), fieldWidth, base, fillChar);
    }
    ZString arg(int a, int fieldWidth = 0, int base = 10, ZChar fillChar = ZChar(u' ')) const
    {
        return arg(zlonglong(a), fieldWidth, base, fillChar);
    }
    ZString arg(uint a, int fieldWidth = 0, int base = 10, ZChar fillChar = ZChar(u' ')) const
    {
        return arg(zulonglong(a), fieldWidth, base, fillChar);
    }
    ZString arg(short a, int fieldWidth = 0, int base = 10, ZChar fillChar = ZChar(u' ')) const
    {
        return arg(zlonglong(a), fieldWidth, base, fillChar);
    }
    ZString arg(ushort a, int fieldWidth = 0, int base = 10, ZChar fillChar = ZChar(u' ')) const
    {
        return arg(zulonglong(a), fieldWidth, base, fillChar);
    }

    // Several strings in one pass: the lowest marker number takes a1, the next a2,
    // and so on, whatever the numbers are (multiArg).
    ZString arg(const ZString &a1, const ZString &a2) const
    {
        const ZString *args[] = { &a1, &a2 };
        return multiArg(2, args);
    }
    ZString arg(const ZString &a1, const ZString &a2, const ZString &a3) const
    {
        const ZString *args[] = { &a1, &a2, &a3 };
        return multiArg(3, args);
    }
    ZString arg(const ZString &a1, const ZString &a2, const ZString &a3, const ZString &a4) const
    {
        const ZString *args[] = { &a1, &a2, &a3, &a4 };
        return multiArg(4, args);
    }
    ZString arg(const ZString &a1, const ZString &a2, const ZString &a3, const ZString &a4,
        const ZString &a5) const
    {
        const ZString *args[] = { &a1, &a2, &a3, &a4, &a5 };
        return multiArg(5, args);
    }
    ZString arg(const ZString &a1, const ZString &a2, const ZString &a3, const ZString &a4,
        const ZString &a5, const ZString &a6) const
    {
        const ZString *args[] = { &a1, &a2, &a3, &a4, &a5, &a6 };
        return multiArg(6, args);
    }
    ZString arg(const ZString &a1, const ZString &a2, const ZString &a3, const ZString &a4,
        const ZString &a5, const ZString &a6, const ZString &a7) const
    {
        const ZString *args[] = { &a1, &a2, &a3, &a4, &a5, &a6, &a7 };
        return multiArg(7, args);
    }
    ZString arg(const ZString &a1, const ZString &a2, const ZString &a3, const ZString &a4,
        const ZString &a5, const ZString &a6, const ZString &a7, const ZString &a8) const
    {
        const ZString *args[] = { &a1, &a2, &a3, &a4, &a5, &a6, &a7, &a8 };
        return multiArg(8, args);
    }
    ZString arg(const ZString &a1, const ZString &a2, const ZString &a3, const ZString &a4,
        const ZString &a5, const ZString &a6, const ZString &a7, const ZString &a8,
        const ZString &a9) const
    {
        const ZString *args[] = { &a1, &a2, &a3, &a4, &a5, &a6, &a7, &a8, &a9 };
        return multiArg(9, args);
    }
    // Markers here are "%", an optional "L" (ignored) and ASCII digits up to 999.
    ZString multiArg(int numArgs, const ZString **args) const;

private:
    // Case mapping from the code point at it on; which is 0 (lower) or 1 (upper).
    // The borrowed form copies str, the given-up form takes its block, leaving it null.
    static ZString convertCase(const ZString &str, ZStringIterator &it, int which);
    static ZString convertCase(ZString &&str, ZStringIterator &it, int which);

    // The failed check of a copy made from the very object being constructed.
    Z_NORETURN static void copiedFromItself() noexcept;
    // Drops one reference; the last one frees the block (units of 2 bytes,
    // aligned to 4).
    static void releaseData(Data *data) noexcept
    {
        if (!data->ref.deref())
            Data::deallocate(data, sizeof(ZChar), 4);
    }
    ZChar *units() noexcept { return static_cast<ZChar *>(d->data()); }
    bool needsRoomFor(uint alloc) const noexcept { return d->ref.isShared() || alloc > d->alloc; }
    ZString &appendGrowing(ZChar c);
    void insertUnits(int i, const ZChar *units, int n);

    Data *d;
};

// The narrowing core: every unit above 255 becomes "?".
ZByteArray zConvertToLatin1(int size, const ZChar *units);

// --- Comparison (unit by unit; null and empty compare equal) ---
bool operator==(const ZString &a, const ZString &b) noexcept;
inline bool operator!=(const ZString &a, const ZString &b) noexcept
{
    return !(a == b);
}
bool operator<(const ZString &a, const ZString &b) noexcept;
inline bool operator>(const ZString &a, const ZString &b) noexcept
{
    return b < a;
}
inline bool operator<=(const ZString &a, const ZString &b) noexcept
{
    return !(b < a);
}
inline bool operator>=(const ZString &a, const ZString &b) noexcept
{
    return !(a < b);
}
bool operator==(const ZString &a, ZLatin1String b) noexcept;
inline bool operator==(ZLatin1String a, const ZString &b) noexcept
{
    return b == a;
}
inline bool operator!=(const ZString &a, ZLatin1String b) noexcept
{
    return !(a == b);
}
inline bool operator!=(ZLatin1String a, const ZString &b) noexcept
{
    return !(b == a);
}
// `const char *` is UTF-8.
bool operator==(const ZString &a, const char *b);
inline bool operator==(const char *a, const ZString &b)
{
    return b == a;
}
inline bool operator!=(const ZString &a, const char *b)
{
    return !(a == b);
}
inline bool operator!=(const char *a, const ZString &b)
{
    return !(b == a);
}

// --- Concatenation ---
inline ZString operator+(const ZString &a, const ZString &b)
{
    ZString result(a);
    result += b;
    return result;
}
inline ZString operator+(const ZString &a, ZChar c)
{
    ZString result(a);
    result += c;
    return result;
}
inline ZString operator+(ZChar c, const ZString &b)
{
    ZString result(b);
    result.prepend(c);
    return result;
}
// A null text appends nothing; an empty one turns a null string into an empty one.
inline ZString operator+(const ZString &a, const char *utf8)
{
    ZString result(a);
    if (utf8)
        result += ZString::fromUtf8(utf8, int(strlen(utf8)));
    return result;
}
inline ZString operator+(const char *utf8, const ZString &b)
{
    ZString result(utf8);
    result += b;
    return result;
}
inline ZString operator+(const ZString &a, ZLatin1String b)
{
    ZString result(a);
    result += b;
    return result;
}

// --- Views defined here because they need the complete string ---
inline ZStringView::ZStringView(const ZString &string) noexcept
    : m_size(string.size()), m_data(string.isNull() ? nullptr : string.constData())
{ }

inline ZString ZStringView::toString() const
{
    return ZString(m_data, m_size);
}

// Read-only static text built at compile time from a u"" literal: never counted,
// never freed, copied before the first change.
#define ZStringLiteral(str)                                                                        \
    ([]() noexcept -> ZString {                                                                    \
        enum { Size = sizeof(u"" str) / 2 - 1 };                                                   \
        static const ZStaticArrayData<char16_t, Size> zstring_literal                              \
            = { Z_STATIC_ARRAY_DATA_HEADER_INITIALIZER(Size), u"" str };                           \
        return ZString(const_cast<ZArrayData *>(&zstring_literal.header));                         \
    }())

#endif // ZSTRING_H
