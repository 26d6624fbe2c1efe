// ZByteArray: an implicitly shared, copy-on-write string of 8-bit bytes, always
// followed by a 0 byte so that its data can be handed to C functions.
//
// Invariants: the array holds one pointer to a ZArrayData header (element size 1,
// alignment 4). The null array points at ZArrayData::sharedNull() and is the only
// null one; the empty array points at sharedEmpty(); both are static and never
// written. Own storage follows its header (offset 16) and byte [size] is 0; external
// storage (fromRawData) is never written: every change first copies it.
#ifndef ZBYTEARRAY_H
#define ZBYTEARRAY_H

#include "zarraydata.h"
#include "zglobal.h"

#include <string.h>

// --- C-string helpers ---

// A copy in a new[] block; null stays null.
char *zstrdup(const char *text);
// strcmp that orders a null pointer before every text.
int zstrcmp(const char *s1, const char *s2);
int zstrcmp(const ZByteArray &bytes, const char *text);
// zstrcmp after the Latin-1 lower-case table.
int zstricmp(const char *s1, const char *s2);

inline size_t zstrlen(const char *text) noexcept
{
    return text ? strlen(text) : 0;
}

class ZByteArray
{
public:
    typedef ZArrayData Data;
    typedef Data *DataPtr;
    typedef char *iterator;
    typedef const char *const_iterator;

    // --- Construction and lifetime ---
    ZByteArray() noexcept : d(Data::sharedNull()) { }
    ZByteArray(const char *data, int size = -1);
    ZByteArray(int size, char ch);
    ZByteArray(int size, Zu::Initialization);
    ZByteArray(const ZByteArray &other) noexcept : d(other.d) { d->ref.ref(); }
    ZByteArray(ZByteArray &&other) noexcept : d(other.d) { other.d = Data::sharedNull(); }
    // Adopts a header together with the reference that the caller holds on it.
    explicit ZByteArray(Data *data) noexcept : d(data) { }
    ~ZByteArray();

    ZByteArray &operator=(const ZByteArray &other) noexcept;
    ZByteArray &operator=(ZByteArray &&other) noexcept
    {
        swap(other);
        return *this;
    }
    ZByteArray &operator=(const char *text);
    void swap(ZByteArray &other) noexcept
    {
        Data *mine = d;
        d = other.d;
        other.d = mine;
    }

    // An array over bytes owned by the caller, who keeps them alive and unchanged.
    static ZByteArray fromRawData(const char *data, int size);

    // --- Size, capacity and state ---
    int size() const noexcept { return d->size; }
    int count() const noexcept { return d->size; }
    int length() const noexcept { return d->size; }
    bool isEmpty() const noexcept { return d->size == 0; }
    bool isNull() const noexcept { return d == Data::sharedNull(); }
    // Bytes the own block can hold besides the terminator.
    int capacity() const noexcept { return d->alloc ? int(d->alloc) - 1 : 0; }
    bool isDetached() const noexcept { return !d->ref.isShared(); }
    bool isSharedWith(const ZByteArray &other) const noexcept { return d == other.d; }

    void reserve(int size);
    void squeeze();
    void resize(int size);
    void truncate(int pos);
    void chop(int n);
    void expand(int i) { resize(size() > i + 1 ? size() : i + 1); }
    void clear();
    void detach();
    void reallocData(uint alloc, Data::AllocationOptions options);
    // Own storage: a shared copy; external bytes: a 0-terminated copy of them.
    ZByteArray terminatedCopy() const;

    // --- Element access ---
    char *data();
    const char *data() const noexcept { return constData(); }
    const char *constData() const noexcept { return static_cast<const char *>(d->data()); }
    char at(int i) const noexcept
    {
        Z_ASSERT(uint(i) < uint(size()));
        return constData()[i];
    }
    char operator[](int i) const noexcept { return at(i); }
    char &operator[](int i)
    {
        Z_ASSERT(uint(i) < uint(size()));
        return data()[i];
    }
    char front() const noexcept { return at(0); }
    char back() const noexcept { return at(size() - 1); }

    iterator begin() { return data(); }
    iterator end() { return data() + size(); }
    const_iterator begin() const noexcept { return constData(); }
    const_iterator end() const noexcept { return constData() + size(); }
    const_iterator cbegin() const noexcept { return constData(); }
    const_iterator cend() const noexcept { return constData() + size(); }
    const_iterator constBegin() const noexcept { return constData(); }
    const_iterator constEnd() const noexcept { return constData() + size(); }

    // --- Editing ---
    ZByteArray &append(const ZByteArray &bytes);
    ZByteArray &append(const char *text);
    ZByteArray &append(const char *text, int len);
    ZByteArray &append(char ch)
    {
        // In place when the block is ours alone and holds the byte and the 0 after it.
        if (Z_LIKELY(!d->ref.isShared() && uint(d->size) + 2 <= d->alloc)) {
            char *out = static_cast<char *>(d->data()) + d->size;
            out[0] = ch;
            out[1] = '\0';
            ++d->size;
            return *this;
        }
        return appendGrowing(ch);
    }
    ZByteArray &prepend(char ch);
    ZByteArray &insert(int pos, char ch);
    ZByteArray &remove(int pos, int len);

    ZByteArray &operator+=(const ZByteArray &bytes) { return append(bytes); }
    ZByteArray &operator+=(const char *text) { return append(text); }
    ZByteArray &operator+=(char ch) { return append(ch); }
    void push_back(char ch) { append(ch); }

    // --- Substrings, case and trimming ---
    ZByteArray mid(int pos, int len = -1) const;
    ZByteArray left(int n) const;
    bool startsWith(const char *text) const noexcept;
    bool startsWith(char ch) const noexcept { return size() > 0 && constData()[0] == ch; }
    bool endsWith(char ch) const noexcept { return size() > 0 && constData()[size() - 1] == ch; }
    ZByteArray toLower() const;
    ZByteArray trimmed() const &;
    ZByteArray trimmed() &&;

    // --- Search, replacement and number conversion (zbytearray.cpp, last section) ---
    // from < 0 counts from the end; -1 when nothing is found.
    int indexOf(char ch, int from = 0) const noexcept;
    int indexOf(const char *text, int from = 0) const noexcept;
    int indexOf(const ZByteArray &bytes, int from = 0) const noexcept;
    int lastIndexOf(char ch, int from = -1) const noexcept;
    bool contains(char ch) const noexcept { return indexOf(ch) != -1; }
    bool contains(const char *text) const noexcept { return indexOf(text) != -1; }

    // Replaces every occurrence of before, left to right; an empty before matches
    // before every byte and at the end. The null array stays unchanged.
    ZByteArray &replace(const char *before, int beforeSize, const char *after, int afterSize);
    ZByteArray &replace(const ZByteArray &before, const ZByteArray &after)
    {
        return replace(before.constData(), before.size(), after.constData(), after.size());
    }
    ZByteArray &replace(const char *before, const char *after)
    {
        return replace(before, int(zstrlen(before)), after, int(zstrlen(after)));
    }

    // The whole text must be a number in the base (white space around it allowed);
    // failure gives 0 and *ok false. ok may be null.
    zlonglong toLongLong(bool *ok = nullptr, int base = 10) const;
    zulonglong toULongLong(bool *ok = nullptr, int base = 10) const;
    int toInt(bool *ok = nullptr, int base = 10) const;
    double toDouble(bool *ok = nullptr) const;
    float toFloat(bool *ok = nullptr) const;

    // Bases 2 to 36, lower-case digits; negative numbers only in base 10 (other bases
    // show the bits as unsigned).
    ZByteArray &setNum(zlonglong n, int base = 10);
    ZByteArray &setNum(zulonglong n, int base = 10);
    ZByteArray &setNum(int n, int base = 10)
    {
        return base == 10 ? setNum(zlonglong(n), base) : setNum(zulonglong(uint(n)), base);
    }
    ZByteArray &setNum(uint n, int base = 10) { return setNum(zulonglong(n), base); }
    ZByteArray &setNum(long n, int base = 10)
    {
        return base == 10 ? setNum(zlonglong(n), base) : setNum(zulonglong(ulong(n)), base);
    }
    ZByteArray &setNum(ulong n, int base = 10) { return setNum(zulonglong(n), base); }
    // Format 'e', 'f' or 'g' (capital letters give capital text), C-locale digits.
    ZByteArray &setNum(double n, char format = 'g', int precision = 6);
    static ZByteArray number(int n, int base = 10);
    static ZByteArray number(uint n, int base = 10);
    static ZByteArray number(long n, int base = 10) { return ZByteArray().setNum(n, base); }
    static ZByteArray number(ulong n, int base = 10) { return number(zulonglong(n), base); }
    static ZByteArray number(zlonglong n, int base = 10);
    static ZByteArray number(zulonglong n, int base = 10);
    static ZByteArray number(double n, char format = 'g', int precision = 6);

    // Two lower-case hex digits per byte, separated by separator unless it is 0;
    // the empty array gives the null array.
    ZByteArray toHex(char separator = '\0') const;

    // --- Internals for the classes that hand blocks over (ZString::toLatin1) ---
    DataPtr &data_ptr() noexcept { return d; }
    const Data *data_ptr() const noexcept { return d; }

private:
    // The bytes follow the header (own blocks and literals), as opposed to raw data.
    bool isOwnStorage() const noexcept
    {
        return d->offset == int(sizeof(Data)) && (d->isMutable() || d->isStatic());
    }
    void growTo(uint alloc);
    ZByteArray &appendGrowing(char ch);

    Data *d;
};

// --- Comparison (bytes as unsigned values) ---
bool operator==(const ZByteArray &a, const ZByteArray &b) noexcept;
inline bool operator!=(const ZByteArray &a, const ZByteArray &b) noexcept
{
    return !(a == b);
}
inline bool operator==(const ZByteArray &a, const char *b) noexcept
{
    return zstrcmp(a, b) == 0;
}
inline bool operator!=(const ZByteArray &a, const char *b) noexcept
{
    return zstrcmp(a, b) != 0;
}
inline bool operator==(const char *a, const ZByteArray &b) noexcept
{
    return zstrcmp(b, a) == 0;
}
inline bool operator!=(const char *a, const ZByteArray &b) noexcept
{
    return zstrcmp(b, a) != 0;
}
bool operator<(const ZByteArray &a, const ZByteArray &b) noexcept;

// --- Concatenation ---
inline ZByteArray operator+(const ZByteArray &a, const ZByteArray &b)
{
    return ZByteArray(a) += b;
}
inline ZByteArray operator+(const ZByteArray &a, const char *b)
{
    return ZByteArray(a) += b;
}
inline ZByteArray operator+(const ZByteArray &a, char b)
{
    return ZByteArray(a) += b;
}
inline ZByteArray operator+(const char *a, const ZByteArray &b)
{
    return ZByteArray(a) += b;
}

// Read-only static data built at compile time: never counted, never freed, copied
// before the first change.
#define ZByteArrayLiteral(str)                                                                     \
    ([]() noexcept -> ZByteArray {                                                                 \
        enum { Size = sizeof(str) - 1 };                                                           \
        static const ZStaticArrayData<char, Size> zbytearray_literal                               \
            = { Z_STATIC_ARRAY_DATA_HEADER_INITIALIZER(Size), str };                               \
        return ZByteArray(const_cast<ZArrayData *>(&zbytearray_literal.header));                   \
    }())

#endif // ZBYTEARRAY_H
