// Storage, growth and editing of the byte array, and the C-string helpers.
#include "zbytearray.h"
#include "zbytearraymatcher.h"
#include "zlocale_p.h"
#include "zlocale_tools_p.h"
#include "zstring.h"

#include <math.h>
#include <stdlib.h>

namespace {

// Deallocation receives the same alignment as allocation, so every block handed to
// Data::deallocate() here must have been allocated with this value.
constexpr size_t byteAlignment = 4;

uchar latin1Lower(uchar c) noexcept
{
    // In Latin-1 the capitals lie 0x20 below their small letters: 'A' (0x41) becomes 0x61 and 0xc0
    // becomes 0xe0. 0xd7 is the multiplication sign, which would wrongly turn into the division
    // sign 0xf7.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xc0 && c <= 0xde && c != 0xd7))
        return uchar(c + 0x20);
    return c;
}

bool isTrimmedSpace(char c) noexcept
{
    // The range '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage return.
    // The test does not depend on the locale, and the Latin-1 no-break space (0xa0) does not count
    // as white space.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The run [start, end) left after stripping white space from both ends.
void trimmedRange(const char *data, int size, int *start, int *end) noexcept
{
    int first = 0;
    int last = size;
    // For " ab " this gives start 1 and end 3. If all bytes are white space, this loop runs up to
    // size and the next one does not start, so start == end marks an empty result.
    while (first < last && isTrimmedSpace(data[first]))
        ++first;
    while (last > first && isTrimmedSpace(data[last - 1]))
        --last;
    *start = first;
    *end = last;
}

// The capacity includes the terminating 0, so callers pass the size plus 1.
ZArrayData *allocateBytes(
    uint capacity, ZArrayData::AllocationOptions options = ZArrayData::Default)
{
    ZArrayData *block = ZArrayData::allocate(1, byteAlignment, capacity, options);
    Z_CHECK_PTR(block);
    return block;
}

} // namespace

// --- C-string helpers ---

char *zstrdup(const char *text)
{
    if (!text)
        return nullptr;
    const size_t len = strlen(text);
    // The caller owns the copy and must release it with delete[], not free().
    char *copy = new char[len + 1];
    memcpy(copy, text, len + 1);
    return copy;
}

int zstrcmp(const char *s1, const char *s2)
{
    if (s1 && s2)
        return strcmp(s1, s2);
    // A null pointer also sorts before "", so the two are different here, while two null pointers
    // are equal.
    if (s1)
        return 1;
    return s2 ? -1 : 0;
}

// Compares by the array's size instead of searching for a terminator, so it also works on external
// bytes that have none. Unlike the pointer version, it treats null text as equal to any empty
// array.
int zstrcmp(const ZByteArray &bytes, const char *text)
{
    if (!text)
        return bytes.isEmpty() ? 0 : 1;
    const uchar *a = reinterpret_cast<const uchar *>(bytes.constData());
    const uchar *s = reinterpret_cast<const uchar *>(text);
    const int size = bytes.size();
    for (int i = 0; i < size; ++i, ++s) {
        // The text ended first, so the array is greater. This also holds if the array's next byte
        // is itself 0: the two bytes "a\0" compare greater than "a".
        if (!*s)
            return 1;
        if (a[i] != *s)
            return int(a[i]) - int(*s);
    }
    return *s ? -1 : 0;
}

int zstricmp(const char *s1, const char *s2)
{
    if (!s1 || !s2)
        return zstrcmp(s1, s2);
    const uchar *a = reinterpret_cast<const uchar *>(s1);
    const uchar *b = reinterpret_cast<const uchar *>(s2);
    for (;; ++a, ++b) {
        const int diff = int(latin1Lower(*a)) - int(latin1Lower(*b));
        // Equal folded bytes with *a at 0 mean that both texts end here, because no other byte
        // folds to 0.
        if (diff || !*a)
            return diff;
    }
}

// --- Construction and lifetime ---

ZByteArray::ZByteArray(const char *data, int size)
{
    // A null pointer gives the null array whatever the size says, whereas a non-null pointer with
    // size 0 gives the empty array.
    if (!data) {
        d = Data::sharedNull();
        return;
    }
    if (size < 0)
        size = int(strlen(data));
    if (size == 0) {
        d = Data::sharedEmpty();
        return;
    }
    d = allocateBytes(uint(size) + 1);
    memcpy(d->data(), data, size_t(size));
    static_cast<char *>(d->data())[size] = '\0';
    d->size = size;
}

ZByteArray::ZByteArray(int size, char ch)
{
    if (size < 1) {
        d = Data::sharedEmpty();
        return;
    }
    d = allocateBytes(uint(size) + 1);
    memset(d->data(), ch, size_t(size));
    static_cast<char *>(d->data())[size] = '\0';
    d->size = size;
}

// Reserves the bytes without setting them, so the caller must fill all of them before reading.
// Only the terminator is written. Even size 0 gets a block of its own here, not the shared empty
// header.
ZByteArray::ZByteArray(int size, Zu::Initialization)
{
    Z_ASSERT(size >= 0);
    d = allocateBytes(uint(size) + 1);
    d->size = size;
    static_cast<char *>(d->data())[size] = '\0';
}

ZByteArray::~ZByteArray()
{
    // deref() returns false once the last reference is gone, and only then is the block released.
    if (!d->ref.deref())
        Data::deallocate(d, 1, byteAlignment);
}

ZByteArray &ZByteArray::operator=(const ZByteArray &other) noexcept
{
    // The new reference is taken before the old one is dropped; otherwise assigning an array to
    // itself could free the block it is about to keep.
    other.d->ref.ref();
    if (!d->ref.deref())
        Data::deallocate(d, 1, byteAlignment);
    d = other.d;
    return *this;
}

ZByteArray &ZByteArray::operator=(const char *text)
{
    // Null text gives the null array and "" the empty one, so isNull() can still tell them apart
    // afterwards.
    if (!text) {
        *this = ZByteArray();
        return *this;
    }
    if (!*text) {
        *this = ZByteArray(text, 0);
        return *this;
    }
    const int len = int(strlen(text));
    const uint needed = uint(len) + 1;
    if (d->ref.isShared() || !isOwnStorage() || needed > d->alloc
        || (len < d->size && needed < d->alloc / 2))
        reallocData(needed, d->detachFlags());
    // memmove: text may lie in this array's own bytes.
    memmove(d->data(), text, needed);
    d->size = len;
    return *this;
}

ZByteArray ZByteArray::fromRawData(const char *data, int size)
{
    if (!data)
        return ZByteArray();
    if (size <= 0)
        return ZByteArray(data, 0);
    // Only a header is allocated, with capacity 0. Any later request for room therefore exceeds
    // the capacity and leads to a copy into a block of its own.
    Data *header = Data::allocate(1, byteAlignment, 0, Data::RawData);
    Z_CHECK_PTR(header);
    header->size = size;
    header->setRawData(data);
    return ZByteArray(header);
}

// --- Size and capacity ---

void ZByteArray::reallocData(uint alloc, Data::AllocationOptions options)
{
    // A block that others use, or that may not be written, is left as it is: the bytes go to a new
    // block and only this array's reference is dropped.
    if (d->ref.isShared() || !isOwnStorage() || !d->isMutable()) {
        Data *block = allocateBytes(alloc, options);
        // Cuts the content when the new block is smaller: with alloc 4 and size 10, 3 bytes are
        // kept and the terminator takes the fourth place.
        const int kept = int(alloc - 1) < d->size ? int(alloc - 1) : d->size;
        memcpy(block->data(), d->data(), size_t(kept));
        block->size = kept;
        static_cast<char *>(block->data())[kept] = '\0';
        if (!d->ref.deref())
            Data::deallocate(d, 1, byteAlignment);
        d = block;
        return;
    }
    // This branch touches neither the size nor the terminator. A caller that changes the size must
    // set both afterwards, as resize() does.
    Data *block = Data::reallocate(d, 1, alloc, options);
    Z_CHECK_PTR(block);
    d = block;
}

void ZByteArray::growTo(uint alloc)
{
    // Ownership needs no test of its own: external bytes have capacity 0, and each request is at
    // least 1.
    if (d->ref.isShared() || alloc > d->alloc)
        reallocData(alloc, d->detachFlags() | Data::Grow);
}

void ZByteArray::detach()
{
    if (d->ref.isShared() || !isOwnStorage())
        reallocData(uint(d->size) + 1, d->detachFlags());
}

void ZByteArray::reserve(int size)
{
    // A request below the current size is raised to it, so reserving cannot cut off content.
    const uint wanted = uint(size > d->size ? size : d->size) + 1;
    if (d->ref.isShared() || !isOwnStorage() || wanted > d->alloc) {
        reallocData(wanted, d->detachFlags() | Data::CapacityReserved);
        return;
    }
    // The room is already there, so only the flag is set. It makes resize() keep the block when
    // the array shrinks.
    d->capacityReserved = 1;
}

void ZByteArray::squeeze()
{
    if (d->ref.isShared() || !isOwnStorage() || uint(d->size) + 1 < d->alloc) {
        // Default options, unlike detachFlags() elsewhere, leave out the request to keep reserved
        // capacity.
        reallocData(uint(d->size) + 1, Data::Default);
        return;
    }
    if (d->capacityReserved)
        d->capacityReserved = 0;
}

// Bytes gained by growing have no defined value until the caller writes them; insert(), for
// example, fills its gap itself.
void ZByteArray::resize(int size)
{
    if (size < 0)
        size = 0;
    // Unshared external bytes can shrink without a copy by lowering the size alone. No 0 can be
    // written into them, so the result may lack a terminator, which is why number conversions go
    // through terminatedCopy().
    if (!isOwnStorage() && !d->ref.isShared() && size < d->size) {
        d->size = size;
        return;
    }
    // Shrinking to nothing gives the block back, unless reserve() asked for it to be kept.
    if (size == 0 && !d->capacityReserved) {
        *this = ZByteArray(Data::sharedEmpty());
        return;
    }
    // There is nothing to copy from a static header of size 0, so the first block is allocated at
    // the exact size without extra room for growth.
    if (d->ref.isStatic() && d->size == 0) {
        Data *block = allocateBytes(uint(size) + 1);
        if (!d->ref.deref())
            Data::deallocate(d, 1, byteAlignment);
        d = block;
    } else {
        const uint needed = uint(size) + 1;
        // The block stays unless it is too small or would end up less than half used. With alloc
        // 100 and size 80, resize(60) needs 61 and stays, while resize(30) needs 31, below 50, and
        // reallocates unless the capacity is reserved.
        const bool keep = !d->ref.isShared() && isOwnStorage() && needed <= d->alloc
            && (d->capacityReserved || size >= d->size || needed >= d->alloc / 2);
        if (!keep)
            reallocData(needed, d->detachFlags() | Data::Grow);
    }
    d->size = size;
    static_cast<char *>(d->data())[size] = '\0';
}

void ZByteArray::truncate(int pos)
{
    // A negative pos passes this test and is raised to 0 by resize(), which empties the array.
    if (pos < d->size)
        resize(pos);
}

void ZByteArray::chop(int n)
{
    // If n exceeds the size, the difference is negative and resize() takes it as 0.
    if (n > 0)
        resize(d->size - n);
}

// The result is the null array, not the empty one. The move assignment swaps, so the temporary
// takes the old block and drops its reference.
void ZByteArray::clear()
{
    *this = ZByteArray();
}

ZByteArray ZByteArray::terminatedCopy() const
{
    if (isOwnStorage())
        return *this;
    return ZByteArray(constData(), size());
}

// Detaches first, so writes through the pointer do not show in other copies. Fetch the pointer
// again after any call that may replace the block.
char *ZByteArray::data()
{
    detach();
    return static_cast<char *>(d->data());
}

// --- Editing ---

ZByteArray &ZByteArray::append(const ZByteArray &bytes)
{
    // Sharing the static empty header would turn a null array non-null although
    // nothing was added, so only blocks with bytes (or own empty blocks) are shared.
    const bool staticEmpty = bytes.d->isStatic() && bytes.d->size == 0;
    // An array with no block of its own can take over the other's block by reference instead of
    // copying. External bytes are excluded and get copied below, so the result does not depend on
    // the caller's memory.
    if (d->size == 0 && d->ref.isStatic() && bytes.isOwnStorage() && !staticEmpty) {
        *this = bytes;
        return *this;
    }
    if (bytes.d->size == 0)
        return *this;
    // Read the size first: bytes may be this very array.
    const int extra = bytes.d->size;
    growTo(uint(d->size + extra) + 1);
    // Both data pointers are read after growTo(), because appending an array to itself may have
    // replaced the block that both refer to.
    memcpy(static_cast<char *>(d->data()) + d->size, bytes.d->data(), size_t(extra));
    d->size += extra;
    static_cast<char *>(d->data())[d->size] = '\0';
    return *this;
}

ZByteArray &ZByteArray::append(const char *text)
{
    if (!text)
        return *this;
    const int len = int(strlen(text));
    growTo(uint(d->size + len) + 1);
    // The text's own terminator is copied along. The overload with a length has to write one
    // itself, since its text need not end there.
    memcpy(static_cast<char *>(d->data()) + d->size, text, size_t(len) + 1);
    d->size += len;
    return *this;
}

ZByteArray &ZByteArray::append(const char *text, int len)
{
    if (!text)
        return *this;
    if (len < 0)
        len = int(strlen(text));
    if (len == 0)
        return *this;
    growTo(uint(d->size + len) + 1);
    memcpy(static_cast<char *>(d->data()) + d->size, text, size_t(len));
    d->size += len;
    static_cast<char *>(d->data())[d->size] = '\0';
    return *this;
}

// The slow half of append(char): a shared block, static or raw data, or a full one.
ZByteArray &ZByteArray::appendGrowing(char ch)
{
    // One place for the new byte and one for the 0 after it.
    const uint needed = uint(d->size) + 2;
    if (Z_UNLIKELY(d->ref.isShared() || needed > d->alloc))
        reallocData(needed, d->detachFlags() | Data::Grow);
    char *out = static_cast<char *>(d->data()) + d->size;
    out[0] = ch;
    out[1] = '\0';
    ++d->size;
    return *this;
}

ZByteArray &ZByteArray::prepend(char ch)
{
    growTo(uint(d->size) + 2);
    char *bytes = static_cast<char *>(d->data());
    // The old terminator is not moved; a new one is written at the increased size.
    memmove(bytes + 1, bytes, size_t(d->size));
    bytes[0] = ch;
    bytes[++d->size] = '\0';
    return *this;
}

// A position past the end is allowed and the gap is filled with blanks: inserting 'x' at 4 into
// "ab" gives "ab", two blanks and 'x', size 5.
ZByteArray &ZByteArray::insert(int pos, char ch)
{
    Z_ASSERT(pos >= 0);
    const int oldSize = d->size;
    resize((pos > oldSize ? pos : oldSize) + 1);
    detach();
    char *bytes = static_cast<char *>(d->data());
    if (pos > oldSize)
        memset(bytes + oldSize, ' ', size_t(pos - oldSize));
    else
        memmove(bytes + pos + 1, bytes + pos, size_t(oldSize - pos));
    bytes[pos] = ch;
    return *this;
}

ZByteArray &ZByteArray::remove(int pos, int len)
{
    // As an unsigned value a negative pos becomes very large, so one comparison rejects both ends
    // of the range.
    if (len <= 0 || uint(pos) >= uint(d->size))
        return *this;
    detach();
    // Subtracting avoids the overflow that pos + len could have with a very large len. If the
    // range reaches the end, cutting at pos is enough.
    if (len < d->size - pos) {
        char *bytes = static_cast<char *>(d->data());
        // The extra byte is the terminator. Removing 2 bytes at 1 from "abcdef" moves 4 bytes,
        // "def" and the 0, down to 1.
        memmove(bytes + pos, bytes + pos + len, size_t(d->size - pos - len) + 1);
        d->size -= len;
    } else {
        resize(pos);
    }
    return *this;
}

// --- Substrings, case and trimming ---

ZByteArray ZByteArray::mid(int pos, int len) const
{
    switch (zMidRange(size(), &pos, &len)) {
    case ZMidResult::Null:
        return ZByteArray();
    case ZMidResult::Empty:
        return ZByteArray(Data::sharedEmpty());
    case ZMidResult::Full:
        return *this;
    case ZMidResult::Subset:
        return ZByteArray(constData() + pos, len);
    }
    zAssertFailureWhere("Z_UNREACHABLE()", "Z_UNREACHABLE was reached", __FILE__, __LINE__);
}

ZByteArray ZByteArray::left(int n) const
{
    if (n >= d->size)
        return *this;
    return ZByteArray(constData(), n > 0 ? n : 0);
}

bool ZByteArray::startsWith(const char *text) const noexcept
{
    // Null or empty text is a prefix of every array, including the null one.
    if (!text || !*text)
        return true;
    const size_t len = strlen(text);
    // This check also keeps strncmp() inside the array's bytes, which matters for external data
    // without a terminator.
    if (len > size_t(d->size))
        return false;
    return strncmp(constData(), text, len) == 0;
}

ZByteArray ZByteArray::toLower() const
{
    const uchar *bytes = reinterpret_cast<const uchar *>(constData());
    const int size = d->size;
    int first = 0;
    // Looks for the first byte that would change. If there is none, the result shares this block
    // and nothing is allocated.
    while (first < size && latin1Lower(bytes[first]) == bytes[first])
        ++first;
    if (first == size)
        return *this;
    ZByteArray result(constData(), size);
    uchar *out = reinterpret_cast<uchar *>(result.data());
    for (int i = first; i < size; ++i)
        out[i] = latin1Lower(out[i]);
    return result;
}

ZByteArray ZByteArray::trimmed() const &
{
    int start;
    int end;
    trimmedRange(constData(), size(), &start, &end);
    // Tested before the all-blank case, so a null array comes back null, while an array of nothing
    // but white space becomes the empty one.
    if (start == 0 && end == size())
        return *this;
    if (start == end)
        return ZByteArray(Data::sharedEmpty());
    return ZByteArray(constData() + start, end - start);
}

// Called on an expiring array, this version reuses the block by moving the bytes to its front.
// That needs a block which is unshared and writable; otherwise the copying version does the work.
ZByteArray ZByteArray::trimmed() &&
{
    if (d->ref.isShared() || !isOwnStorage())
        return static_cast<const ZByteArray &>(*this).trimmed();
    int start;
    int end;
    trimmedRange(constData(), size(), &start, &end);
    if (start == end) {
        clear();
        return ZByteArray(Data::sharedEmpty());
    }
    if (start > 0)
        memmove(d->data(), constData() + start, size_t(end - start));
    // Sets the new size and writes the terminator, which the move above did not bring along.
    resize(end - start);
    ZByteArray result;
    result.swap(*this);
    return result;
}

// --- Comparison ---

bool operator==(const ZByteArray &a, const ZByteArray &b) noexcept
{
    // Zero bytes count like any others, and a null array equals an empty one because only size and
    // content are compared.
    return a.size() == b.size() && memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

bool operator<(const ZByteArray &a, const ZByteArray &b) noexcept
{
    const int common = a.size() < b.size() ? a.size() : b.size();
    const int diff = memcmp(a.constData(), b.constData(), size_t(common));
    // If the common part is equal, the shorter array comes first: "ab" < "abc".
    return diff ? diff < 0 : a.size() < b.size();
}

// --- Search, replacement and number conversion ---

int ZByteArray::indexOf(char ch, int from) const noexcept
{
    if (from < 0) {
        from += d->size;
        // A start before the beginning is raised to 0 here, whereas lastIndexOf() finds nothing in
        // that case.
        if (from < 0)
            from = 0;
    }
    if (from >= d->size)
        return -1;
    const char *start = constData();
    const void *hit = memchr(start + from, ch, size_t(d->size - from));
    return hit ? int(static_cast<const char *>(hit) - start) : -1;
}

int ZByteArray::indexOf(const char *text, int from) const noexcept
{
    // Null text has length 0 and is treated like empty text, so it is not dereferenced below.
    const int length = int(zstrlen(text));
    if (length == 1)
        return indexOf(*text, from);
    if (from > d->size || from + length > d->size)
        return -1;
    // Empty text is found at the start position itself, even when that is the end of the array.
    if (length == 0)
        return from;
    return zFindByteArray(constData(), d->size, from, text, length);
}

int ZByteArray::indexOf(const ZByteArray &bytes, int from) const noexcept
{
    const int length = bytes.size();
    if (length == 1)
        return indexOf(bytes.at(0), from);
    if (from > d->size || from + length > d->size)
        return -1;
    if (length == 0)
        return from;
    return zFindByteArray(constData(), d->size, from, bytes.constData(), length);
}

int ZByteArray::lastIndexOf(char ch, int from) const noexcept
{
    if (from < 0) {
        // With size 5, from -1 becomes 4, the last byte, and the search runs down from there.
        from += d->size;
        if (from < 0)
            return -1;
    } else if (from > d->size) {
        from = d->size - 1;
    }
    const char *start = constData();
    for (int i = from < d->size ? from : d->size - 1; i >= 0; --i) {
        if (start[i] == ch)
            return i;
    }
    return -1;
}

namespace {

// A private copy of bytes that lie inside the array being changed; freed on scope exit.
class DetachedBytes
{
public:
    DetachedBytes(const char *text, int size, const char *ownStart, int ownSize) : m_copy(nullptr)
    {
        m_text = text;
        // Only the start of text is tested against the array's own bytes. Text from elsewhere is
        // used in place and must outlive this object.
        if (size > 0 && text >= ownStart && text < ownStart + ownSize) {
            m_copy = static_cast<char *>(malloc(size_t(size)));
            Z_CHECK_PTR(m_copy);
            memcpy(m_copy, text, size_t(size));
            m_text = m_copy;
        }
    }
    ~DetachedBytes() { free(m_copy); }
    Z_DISABLE_COPY(DetachedBytes)
    const char *text() const { return m_text; }

private:
    const char *m_text;
    char *m_copy;
};

} // namespace

ZByteArray &ZByteArray::replace(
    const char *before, int beforeSize, const char *after, int afterSize)
{
    if (isNull() || (before == after && beforeSize == afterSize))
        return *this;

    // Both copies must be made before detach() and the edits below, which may release or overwrite
    // the bytes they come from. They are also declared before the matcher, so the pattern outlives
    // it.
    const DetachedBytes afterBytes(after, afterSize, constData(), d->size);
    const DetachedBytes beforeBytes(before, beforeSize, constData(), d->size);
    after = afterBytes.text();
    const ZByteArrayMatcher matcher(beforeBytes.text(), beforeSize);
    detach();

    int index = 0;
    int length = d->size;
    if (beforeSize == afterSize) {
        // An empty pattern matches without advancing the index, so the loop below would not end.
        if (beforeSize == 0)
            return *this;
        char *bytes = data();
        while ((index = matcher.indexIn(*this, index)) != -1) {
            memcpy(bytes + index, after, size_t(afterSize));
            // Continuing behind the replacement means that inserted text is not searched again.
            index += beforeSize;
        }
        return *this;
    }

    // The write position stays at or below the search position, so the part still to be searched
    // is intact. For "a--b--c" with "--" replaced by ",", 'b' moves from 3 to 2, 'c' from 6 to 4,
    // and the size drops from 7 to 5.
    if (afterSize < beforeSize) {
        // One pass: the text between matches moves down over the gaps.
        char *bytes = data();
        int to = 0;
        int moveStart = 0;
        int matches = 0;
        while ((index = matcher.indexIn(*this, index)) != -1) {
            if (matches) {
                memmove(bytes + to, bytes + moveStart, size_t(index - moveStart));
                to += index - moveStart;
            } else {
                to = index;
            }
            if (afterSize) {
                memcpy(bytes + to, after, size_t(afterSize));
                to += afterSize;
            }
            index += beforeSize;
            moveStart = index;
            ++matches;
        }
        if (matches) {
            // Moves the rest behind the last match; resize() then sets the size and terminator.
            memmove(bytes + to, bytes + moveStart, size_t(length - moveStart));
            resize(length - matches * (beforeSize - afterSize));
        }
        return *this;
    }

    // Growing: matches are collected in batches; each batch grows the array once and
    // then fills it from its last match backwards, so every byte moves once.
    const int growth = afterSize - beforeSize;
    while (index != -1) {
        enum { BatchSize = 4095 };
        int indices[BatchSize];
        int count = 0;
        while (count < BatchSize) {
            index = matcher.indexIn(*this, index);
            if (index == -1)
                break;
            indices[count++] = index;
            // An empty pattern steps by one byte, so "ab" matches at 0, 1 and 2, and inserting "-"
            // gives "-a-b-".
            index += beforeSize ? beforeSize : 1;
        }
        if (count == 0)
            break;
        // The batch is full and the search will go on. All its matches lie before index, so that
        // position shifts by their total growth.
        if (index != -1)
            index += count * growth;

        int moveEnd = length;
        length += count * growth;
        resize(length);
        char *bytes = data();
        while (count) {
            --count;
            const int moveStart = indices[count] + beforeSize;
            // Each earlier match in the batch shifts this one by growth. For "a,b,c" with ","
            // replaced by "--", the matches 1 and 3 are written at 1 and 4, and the length goes
            // from 5 to 7.
            const int insertStart = indices[count] + count * growth;
            const int moveTo = insertStart + afterSize;
            // Working backwards, the target lies above all text still to be moved, so nothing is
            // overwritten before it has been read.
            memmove(bytes + moveTo, bytes + moveStart, size_t(moveEnd - moveStart));
            memcpy(bytes + insertStart, after, size_t(afterSize));
            moveEnd = moveStart - beforeSize;
        }
    }
    return *this;
}

zlonglong ZByteArray::toLongLong(bool *ok, int base) const
{
    if (isEmpty()) {
        if (ok)
            *ok = false;
        return 0;
    }
    // The temporary copy lives until the end of the full expression, so its pointer stays valid
    // during the conversion.
    return ZLocaleData::bytearrayToLongLong(terminatedCopy().constData(), base, ok);
}

zulonglong ZByteArray::toULongLong(bool *ok, int base) const
{
    if (isEmpty()) {
        if (ok)
            *ok = false;
        return 0;
    }
    return ZLocaleData::bytearrayToUnsLongLong(terminatedCopy().constData(), base, ok);
}

int ZByteArray::toInt(bool *ok, int base) const
{
    bool converted = false;
    const zlonglong value = toLongLong(&converted, base);
    // A value that fits 64 bits but not int is a failure too: "ffffffff" in base 16 is 4294967295
    // and gives 0 with *ok false.
    if (!converted || value < INT32_MIN || value > INT32_MAX) {
        if (ok)
            *ok = false;
        return 0;
    }
    if (ok)
        *ok = true;
    return int(value);
}

double ZByteArray::toDouble(bool *ok) const
{
    const ZByteArray text = terminatedCopy();
    bool converted = false;
    int processed = 0;
    // Empty text skips the parser, leaving converted false and the value 0.
    const double value = isEmpty()
        ? 0.0
        : zAsciiToDouble(text.constData(), text.size(), converted, processed, TrailingJunkRefused);
    if (ok)
        *ok = converted;
    return value;
}

float ZByteArray::toFloat(bool *ok) const
{
    bool converted = false;
    const double value = toDouble(&converted);
    // An infinity is passed on with its sign, while a finite value too large for float fails in
    // the next test and gives 0.
    if (zIsInf(value)) {
        if (ok)
            *ok = converted;
        return value < 0 ? -HUGE_VALF : HUGE_VALF;
    }
    if (fabs(value) > 3.4028234663852886e38) {
        if (ok)
            *ok = false;
        return 0.0f;
    }
    if (ok)
        *ok = converted;
    return float(value);
}

namespace {

// The digits of value in base (2...36), lower case, most significant first, written
// backwards into a buffer that ends at end; returns the first digit.
char *unsignedDigits(char *end, zulonglong value, int base)
{
    char *p = end;
    // The body runs at least once, so 0 yields the digit "0". For 255 in base 16 it writes 'f'
    // twice, the lowest digit first.
    do {
        const int digit = int(value % zulonglong(base));
        *--p = char(digit < 10 ? '0' + digit : 'a' + digit - 10);
        value /= zulonglong(base);
    } while (value);
    return p;
}

} // namespace

ZByteArray &ZByteArray::setNum(zlonglong n, int base)
{
    // A minus sign is produced only in base 10. Otherwise the 64 bits are shown as they are, so -1
    // in base 16 gives sixteen 'f' digits.
    if (base != 10 || n >= 0)
        return setNum(zulonglong(n), base);
    char buffer[66];
    char *end = buffer + sizeof buffer;
    // The magnitude of the most negative value only exists in unsigned arithmetic.
    char *first = unsignedDigits(end, 0 - zulonglong(n), base);
    *--first = '-';
    *this = ZByteArray(first, int(end - first));
    return *this;
}

ZByteArray &ZByteArray::setNum(zulonglong n, int base)
{
    // Base 2 needs the most room, 64 digits for a 64-bit value, and no terminator is stored
    // because the length is passed on.
    char buffer[66];
    char *end = buffer + sizeof buffer;
    char *first = unsignedDigits(end, n, base);
    *this = ZByteArray(first, int(end - first));
    return *this;
}

ZByteArray &ZByteArray::setNum(double n, char format, int precision)
{
    uint flags = ZLocaleData::PadExponent;
    const char lower = format >= 'A' && format <= 'Z' ? char(format - 'A' + 'a') : format;
    if (lower != format)
        flags |= ZLocaleData::Capital;
    // Any format letter other than 'g' or 'e', in either case, ends up as plain decimal notation.
    ZLocaleData::DoubleForm form = ZLocaleData::DFDecimal;
    if (lower == 'g')
        form = ZLocaleData::DFSignificantDigits;
    else if (lower == 'e')
        form = ZLocaleData::DFExponent;
    *this = ZLocaleData::c()->doubleToString(n, precision, form, -1, flags).toLatin1();
    return *this;
}

ZByteArray ZByteArray::number(int n, int base)
{
    // The int overload of setNum() widens through uint in bases other than 10, so -1 in base 16
    // gives eight 'f' digits instead of sixteen.
    return ZByteArray().setNum(n, base);
}

ZByteArray ZByteArray::number(uint n, int base)
{
    return ZByteArray().setNum(n, base);
}

ZByteArray ZByteArray::number(zlonglong n, int base)
{
    return ZByteArray().setNum(n, base);
}

ZByteArray ZByteArray::number(zulonglong n, int base)
{
    return ZByteArray().setNum(n, base);
}

ZByteArray ZByteArray::number(double n, char format, int precision)
{
    return ZByteArray().setNum(n, format, precision);
}

ZByteArray ZByteArray::toHex(char separator) const
{
    if (isEmpty())
        return ZByteArray();
    static const char digits[] = "0123456789abcdef";
    // Three bytes need 6 digits, or 8 characters with the two separators between them. The loop
    // writes exactly this many, so the buffer can start uninitialized.
    const int length = separator ? d->size * 3 - 1 : d->size * 2;
    ZByteArray hex(length, Zu::Uninitialized);
    char *out = hex.data();
    const uchar *in = reinterpret_cast<const uchar *>(constData());
    for (int i = 0; i < d->size; ++i) {
        if (separator && i > 0)
            *out++ = separator;
        *out++ = digits[in[i] >> 4];
        *out++ = digits[in[i] & 0xf];
    }
    return hex;
}
