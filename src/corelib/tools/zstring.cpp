// Storage, editing, comparison and encoding conversions of the UTF-16 string.
#include "zstring.h"

#include "zutf16.h"
#include "zutf8.h"

#include <stdlib.h>

namespace {

// Sizes and capacities count units of this many bytes. A block must be released with the same unit
// size and alignment it was allocated with.
constexpr size_t unitSize = sizeof(ZChar);
constexpr size_t unitAlignment = 4;

// The capacity includes the terminating 0 unit, so callers ask for size + 1 and then set the size
// and the terminator themselves.
ZArrayData *allocateUnits(
    uint capacity, ZArrayData::AllocationOptions options = ZArrayData::Default)
{
    ZArrayData *block = ZArrayData::allocate(unitSize, unitAlignment, capacity, options);
    Z_CHECK_PTR(block);
    return block;
}

void releaseBlock(ZArrayData *block) noexcept
{
    // A false result from deref() means that the last reference is gone.
    if (!block->ref.deref())
        ZArrayData::deallocate(block, unitSize, unitAlignment);
}

ZChar *unitsOf(ZArrayData *block) noexcept
{
    return static_cast<ZChar *>(block->data());
}

void widenLatin1(ZChar *out, const char *text, int size) noexcept
{
    // Read as unsigned, the byte 0xE9 becomes U+00E9; a signed char would be extended to 0xFFE9.
    const uchar *bytes = reinterpret_cast<const uchar *>(text);
    for (int i = 0; i < size; ++i)
        out[i] = ZChar(ushort(bytes[i]));
}

// Units above 0xFF have no Latin-1 form. A character stored as a surrogate pair gives two question
// marks.
char narrowToLatin1(ZChar c) noexcept
{
    return c.unicode() > 0xff ? '?' : char(c.unicode());
}

// Needs a terminating 0 unit, which is not counted.
int unitLength(const ushort *units) noexcept
{
    int size = 0;
    while (units[size])
        ++size;
    return size;
}

// A heap copy of units that an edit would otherwise read after moving them.
struct UnitCopy
{
    ZChar *units = nullptr;

    // n must be positive, which both users check: malloc(0) may return null and would look like a
    // failed allocation.
    UnitCopy(const ZChar *source, int n)
    {
        units = static_cast<ZChar *>(malloc(size_t(n) * unitSize));
        Z_CHECK_PTR(units);
        memcpy(units, source, size_t(n) * unitSize);
    }
    ~UnitCopy() { free(units); }
    Z_DISABLE_COPY(UnitCopy)
};

} // namespace

// --- Construction and lifetime ---

ZString::ZString(const ZChar *units, int size)
{
    // A null pointer gives a null string, size 0 an empty one, and a negative size means that the
    // units run up to a 0 unit.
    if (!units) {
        d = Data::sharedNull();
        return;
    }
    if (size < 0)
        size = unitLength(reinterpret_cast<const ushort *>(units));
    if (size == 0) {
        d = Data::sharedEmpty();
        return;
    }
    d = allocateUnits(uint(size) + 1);
    d->size = size;
    memcpy(unitsOf(d), units, size_t(size) * unitSize);
    unitsOf(d)[size] = ZChar();
}

ZString::ZString(ZChar c)
{
    d = allocateUnits(2);
    d->size = 1;
    unitsOf(d)[0] = c;
    unitsOf(d)[1] = ZChar();
}

ZString::ZString(int size, ZChar fill)
{
    if (size < 1) {
        d = Data::sharedEmpty();
        return;
    }
    d = allocateUnits(uint(size) + 1);
    d->size = size;
    ZChar *out = unitsOf(d);
    for (int i = 0; i < size; ++i)
        out[i] = fill;
    out[size] = ZChar();
}

// The units stay uninitialized for the caller to fill; only the terminator is written.
ZString::ZString(int size, Zu::Initialization)
{
    Z_ASSERT(size >= 0);
    d = allocateUnits(uint(size) + 1);
    d->size = size;
    unitsOf(d)[size] = ZChar();
}

ZString::ZString(ZLatin1String latin1) : d(fromLatin1_helper(latin1.data(), latin1.size())) { }

ZString::ZString(const char *utf8) : d(fromUtf8_helper(utf8, -1)) { }

ZString::ZString(const ZByteArray &utf8) : d(Data::sharedNull())
{
    *this = fromUtf8(utf8);
}

void ZString::copiedFromItself() noexcept
{
    zAssertFailure("&other != this", __FILE__, __LINE__);
}

ZString &ZString::operator=(ZLatin1String latin1)
{
    const int size = latin1.size();
    // Overwrites in place only when the block is unshared and has room for the text and the
    // terminator. Null text takes the path below, which makes this string null rather than empty.
    if (isDetached() && d->isMutable() && int(d->alloc) - 1 >= size && latin1.data()) {
        d->size = size;
        widenLatin1(units(), latin1.data(), size);
        units()[size] = ZChar();
        return *this;
    }
    *this = fromLatin1(latin1.data(), size);
    return *this;
}

ZString &ZString::operator=(ZChar c)
{
    // Two units hold the character and the terminator; raw data, with capacity 0, does not
    // qualify.
    if (isDetached() && d->alloc >= 2) {
        units()[0] = c;
        units()[1] = ZChar();
        d->size = 1;
        return *this;
    }
    *this = ZString(c);
    return *this;
}

ZString &ZString::operator=(const char *utf8)
{
    *this = ZString(fromUtf8_helper(utf8, -1));
    return *this;
}

// --- Size and capacity ---

void ZString::reallocData(uint alloc, bool grow)
{
    // alloc counts the terminator. On return d is a block that only this string refers to, so
    // callers may write to it.
    Data::AllocationOptions options = d->detachFlags();
    if (grow)
        options |= Data::Grow;

    // Only an unshared own block may be resized where it lies; a raw-data header
    // (capacity 0) must be copied even when its payload offset happens to be 16.
    if (isDetached() && d->isMutable() && d->offset == int(sizeof(Data))) {
        Data *block = Data::reallocate(d, unitSize, alloc, options);
        Z_CHECK_PTR(block);
        d = block;
        return;
    }
    Data *block = allocateUnits(alloc, options);
    // The copy can be shorter than the string when resize() shrinks a shared one: alloc 5 for 10
    // units keeps 4 and puts the terminator at index 4.
    const int kept = int(alloc) - 1 < d->size ? int(alloc) - 1 : d->size;
    block->size = kept;
    memcpy(unitsOf(block), constData(), size_t(kept) * unitSize);
    unitsOf(block)[kept] = ZChar();
    // Released only after the copy, since the old block may own the units just read.
    releaseBlock(d);
    d = block;
}

void ZString::reserve(int size)
{
    // The content is never cut off: reserve(3) on a string of 10 units asks for 11.
    const uint wanted = uint(size > d->size ? size : d->size) + 1;
    reallocData(wanted, false);
    // Set only now that the block is private; earlier, the flag could land in a header shared with
    // other strings.
    d->capacityReserved = 1;
}

void ZString::squeeze()
{
    // Spare capacity is trimmed to the content plus terminator, and shared or raw units are copied
    // into a private block of that size.
    if (d->ref.isShared() || isRawData() || uint(d->size) + 1 < d->alloc)
        reallocData(uint(d->size) + 1, false);
    if (d->isMutable())
        d->capacityReserved = 0;
}

void ZString::resize(int size)
{
    if (size < 0)
        size = 0;
    // Shrinking raw data changes only the header. No terminator is written, because the units
    // belong to the caller of fromRawData() or setRawData().
    if (isRawData() && isDetached() && size < d->size) {
        d->size = size;
        return;
    }
    if (needsRoomFor(uint(size) + 1))
        reallocData(uint(size) + 1, true);
    // With capacity 0 there is no unit of the string's own that could take the terminator.
    if (d->alloc) {
        d->size = size;
        units()[size] = ZChar();
    }
}

void ZString::resize(int size, ZChar fill)
{
    const int oldSize = d->size;
    resize(size);
    // Read back because resize() turns a negative size into 0. Growing "ab" to 5 fills indices 2
    // to 4.
    const int newSize = d->size;
    if (newSize <= oldSize)
        return;
    ZChar *out = units();
    for (int i = oldSize; i < newSize; ++i)
        out[i] = fill;
}

void ZString::detach()
{
    // Raw units belong to someone else, so they are copied before a write even when the header is
    // unshared.
    if (d->ref.isShared() || isRawData())
        reallocData(uint(d->size) + 1, false);
}

void ZString::clear()
{
    // Gives up the block with its capacity, and the string is null afterwards, not just empty.
    if (!isNull())
        *this = ZString();
}

// --- Element access ---

ZChar *ZString::data()
{
    detach();
    return units();
}

const ushort *ZString::utf16()
{
    // Raw data need not end in a 0 unit; the copy does.
    if (isRawData())
        reallocData(uint(d->size) + 1, false);
    return reinterpret_cast<const ushort *>(constData());
}

// --- Editing ---

ZString &ZString::append(const ZString &other)
{
    if (other.isNull())
        return *this;
    // Assignment makes a null string take on an empty other as empty, no longer null.
    if (isNull()) {
        *this = other;
        return *this;
    }
    // Read the size first: other may be this very string.
    const int extra = other.d->size;
    if (needsRoomFor(uint(d->size + extra) + 1))
        reallocData(uint(d->size + extra) + 1, true);
    // The source pointer is fetched after the growth, which may have moved the units when other is
    // this string. The ranges do not overlap then: units before the old size are read, units from
    // it on are written.
    memcpy(units() + d->size, other.constData(), size_t(extra) * unitSize);
    d->size += extra;
    units()[d->size] = ZChar();
    return *this;
}

ZString &ZString::append(const ZChar *source, int n)
{
    if (!source || n < 1)
        return *this;
    if (needsRoomFor(uint(d->size + n) + 1))
        reallocData(uint(d->size + n) + 1, true);
    memcpy(units() + d->size, source, size_t(n) * unitSize);
    d->size += n;
    units()[d->size] = ZChar();
    return *this;
}

ZString &ZString::append(ZLatin1String latin1)
{
    if (!latin1.data())
        return *this;
    const int n = latin1.size();
    if (needsRoomFor(uint(d->size + n) + 1))
        reallocData(uint(d->size + n) + 1, true);
    // Widened straight into the block, without a temporary string.
    widenLatin1(units() + d->size, latin1.data(), n);
    d->size += n;
    units()[d->size] = ZChar();
    return *this;
}

// The slow half of append(ZChar): a shared block, static data or a full one.
ZString &ZString::appendGrowing(ZChar c)
{
    // One unit for c and one for the terminator.
    const uint needed = uint(d->size) + 2;
    if (Z_UNLIKELY(needsRoomFor(needed)))
        reallocData(needed, true);
    ZChar *out = units() + d->size;
    out[0] = c;
    out[1] = ZChar();
    ++d->size;
    return *this;
}

ZString &ZString::append(const char *utf8)
{
    if (!utf8)
        return *this;
    // Decoded first, since the byte count does not tell the number of units: the bytes C3 A9
    // become a single one.
    return append(fromUtf8(utf8, int(strlen(utf8))));
}

ZString &ZString::append(const ZByteArray &utf8)
{
    if (utf8.isNull())
        return *this;
    return append(fromUtf8(utf8));
}

ZString &ZString::prepend(const char *utf8)
{
    if (!utf8)
        return *this;
    return prepend(fromUtf8(utf8, int(strlen(utf8))));
}

ZString &ZString::insert(int i, ZLatin1String latin1)
{
    const char *text = latin1.data();
    // Text starting with a 0 byte counts as empty. A negative index is ignored here, not counted
    // from the end as in insert(int, ZChar).
    if (i < 0 || !text || !*text)
        return *this;
    const int n = latin1.size();
    const int oldSize = d->size;
    // An index past the end is reached by padding with spaces: "xy" at 4 in "ab" gives "ab", two
    // spaces, "xy".
    if (i > oldSize)
        resize(i + n, ZChar(ushort(' ')));
    else
        resize(oldSize + n);
    ZChar *out = units();
    if (i < oldSize)
        memmove(out + i + n, out + i, size_t(oldSize - i) * unitSize);
    widenLatin1(out + i, text, n);
    return *this;
}

void ZString::insertUnits(int i, const ZChar *source, int n)
{
    // source must lie outside this string's block, because the resize and the shift below happen
    // before it is read.
    const int oldSize = d->size;
    if (i > oldSize)
        resize(i + n, ZChar(ushort(' ')));
    else
        resize(oldSize + n);
    // Fetched after resize(), which may have replaced the block. The tail's old and new places can
    // overlap, hence memmove.
    ZChar *out = units();
    if (i < oldSize)
        memmove(out + i + n, out + i, size_t(oldSize - i) * unitSize);
    memcpy(out + i, source, size_t(n) * unitSize);
}

ZString &ZString::insert(int i, const ZChar *source, int n)
{
    if (i < 0 || n <= 0)
        return *this;
    const ZChar *first = constData();
    // For raw data the capacity is 0 and no copy is made; none is needed, as growing leaves the
    // raw units where they are.
    if (source >= first && source < first + d->alloc) {
        // Growing may move or overwrite the units: insert from a copy.
        UnitCopy copy(source, n);
        insertUnits(i, copy.units, n);
        return *this;
    }
    insertUnits(i, source, n);
    return *this;
}

ZString &ZString::insert(int i, ZChar c)
{
    // A negative index counts from the end: -1 in "abc" becomes 2 and inserts before the "c". One
    // that is still negative afterwards is ignored.
    if (i < 0)
        i += d->size;
    if (i < 0)
        return *this;
    const int oldSize = d->size;
    if (i > oldSize)
        resize(i + 1, ZChar(ushort(' ')));
    else
        resize(oldSize + 1);
    ZChar *out = units();
    if (i < oldSize)
        memmove(out + i + 1, out + i, size_t(oldSize - i) * unitSize);
    out[i] = c;
    return *this;
}

ZString &ZString::remove(int position, int n)
{
    if (position < 0)
        position += d->size;
    // The unsigned comparison rejects a position that is still negative as well as one at or past
    // the end.
    if (uint(position) >= uint(d->size))
        return *this;
    // Comparing with the remainder avoids position + n, which would overflow for an n such as
    // INT_MAX.
    if (n >= d->size - position) {
        resize(position);
        return *this;
    }
    if (n <= 0)
        return *this;
    detach();
    // In "abcdef", remove(1, 2) moves 4 units, "def" and the terminator, to index 1 and leaves
    // size 4.
    ZChar *out = units();
    // The terminator moves with the tail.
    memmove(out + position, out + position + n, size_t(d->size - position - n + 1) * unitSize);
    d->size -= n;
    return *this;
}

ZString &ZString::replace(int position, int n, const ZChar *source, int size)
{
    // A position equal to the size is allowed and appends; a negative one becomes a large unsigned
    // value and is rejected.
    if (uint(position) > uint(d->size))
        return *this;
    // With n at 0 nothing is taken out and the call is a plain insertion.
    if (n < 0)
        n = 0;
    if (n > d->size - position)
        n = d->size - position;
    const uint index = uint(position);
    replaceAtIndices(&index, 1, n, source, size);
    return *this;
}

ZString &ZString::replace(int position, int n, const ZString &after)
{
    return replace(position, n, after.constData(), after.size());
}

ZString &ZString::replace(int position, int n, ZChar after)
{
    return replace(position, n, &after, 1);
}

// Replaces the blen units at each of the count indices with the alen units at after. The indices
// must ascend, and the matches must lie inside the string without overlapping, because each pass
// moves the stretches between them.
void ZString::replaceAtIndices(
    const uint *indices, int count, int blen, const ZChar *after, int alen)
{
    if (count <= 0)
        return;
    const ZChar *first = constData();
    // after may point into this string, as in s.replace(0, 1, s), and the moves below would
    // overwrite it. The repeated call gets a copy that lies outside, so it does not branch here
    // again.
    if (alen > 0 && after >= first && after < first + d->size) {
        UnitCopy copy(after, alen);
        replaceAtIndices(indices, count, blen, copy.units, alen);
        return;
    }

    if (blen == alen) {
        detach();
        ZChar *out = units();
        for (int k = 0; k < count; ++k)
            memcpy(out + indices[k], after, size_t(alen) * unitSize);
        return;
    }

    // Compacts from front to back, with to as the write position and moveStart as the read
    // position. For "a--b--c" with matches at 1 and 4 and "+" as replacement, "b" moves to 2 and
    // "c" to 4, and the size drops from 7 to 5.
    if (alen < blen) {
        detach();
        ZChar *out = units();
        uint to = indices[0];
        if (alen)
            memcpy(out + to, after, size_t(alen) * unitSize);
        to += uint(alen);
        uint moveStart = indices[0] + uint(blen);
        for (int k = 1; k < count; ++k) {
            const uint gap = indices[k] - moveStart;
            memmove(out + to, out + moveStart, size_t(gap) * unitSize);
            to += gap;
            if (alen)
                memcpy(out + to, after, size_t(alen) * unitSize);
            to += uint(alen);
            moveStart = indices[k] + uint(blen);
        }
        memmove(out + to, out + moveStart, size_t(uint(d->size) - moveStart) * unitSize);
        // Shrinking comes last, because the moves still read units up to the old end; it also
        // writes the new terminator.
        resize(d->size - count * (blen - alen));
        return;
    }

    // alen > blen: grow first, then move from the last match to the first.
    const int adjust = alen - blen;
    // For "a-b-c" with matches at 1 and 3 and "++" as replacement, the size grows from 5 to 7; "c"
    // moves to 6, then "b" to 3.
    int unmovedEnd = d->size;
    resize(d->size + count * adjust);
    ZChar *out = units();
    for (int k = count - 1; k >= 0; --k) {
        const int index = int(indices[k]);
        const int moveStart = index + blen;
        // The stretch behind match k shifts right by (k + 1) * adjust. Working from the back, it
        // overwrites only units that have already been moved or replaced.
        memmove(out + index + k * adjust + alen, out + moveStart,
            size_t(unmovedEnd - moveStart) * unitSize);
        memcpy(out + index + k * adjust, after, size_t(alen) * unitSize);
        unmovedEnd = index;
    }
}

// --- Encoding conversions ---

ZByteArray zConvertToLatin1(int size, const ZChar *units)
{
    // Null units give a null array, which keeps a null string apart from an empty one.
    if (!units)
        return ZByteArray();
    ZByteArray result(size, Zu::Uninitialized);
    char *out = result.data();
    for (int i = 0; i < size; ++i)
        out[i] = narrowToLatin1(units[i]);
    return result;
}

ZByteArray ZString::toLatin1(const ZChar *units, int size)
{
    Z_ASSERT(size >= 0);
    Z_ASSERT(units || !size);
    return zConvertToLatin1(size, units);
}

ZByteArray ZString::toLatin1() const &
{
    return zConvertToLatin1(size(), isNull() ? nullptr : constData());
}

ZByteArray ZString::toLatin1() &&
{
    if (isNull())
        return ZByteArray();
    // The block can be reused only if this string alone owns it and the units start right behind
    // the header. The cast picks the const overload, which builds a new array.
    if (d->ref.isShared() || isRawData() || d->offset != int(sizeof(Data)))
        return static_cast<const ZString &>(*this).toLatin1();

    // A byte never overtakes the unit it comes from, so narrowing front to back
    // in the same block is safe.
    const int size = d->size;
    const ZChar *source = constData();
    char *out = static_cast<char *>(d->data());
    for (int i = 0; i < size; ++i)
        out[i] = narrowToLatin1(source[i]);
    out[size] = '\0';
    // The capacity now counts bytes: a block for 8 units holds 16.
    d->alloc = d->alloc * 2;
    Data *block = d;
    // The array takes over the block, so this string must let go of it or both would release it.
    d = Data::sharedNull();
    return ZByteArray(block);
}

ZByteArray ZString::toUtf8() const
{
    if (isNull())
        return ZByteArray();
    return ZUtf8::fromUtf16(constData(), size());
}

ZArrayData *ZString::fromLatin1_helper(const char *text, int size)
{
    // The returned block belongs to the caller. Null text stays null, and a negative size means
    // 0-terminated text.
    if (!text)
        return Data::sharedNull();
    if (size == 0 || (size < 0 && !*text))
        return Data::sharedEmpty();
    if (size < 0)
        size = int(strlen(text));
    Data *block = allocateUnits(uint(size) + 1);
    block->size = size;
    widenLatin1(unitsOf(block), text, size);
    unitsOf(block)[size] = ZChar();
    return block;
}

ZArrayData *ZString::fromUtf8_helper(const char *text, int size)
{
    if (!text)
        return Data::sharedNull();
    if (size == -1)
        size = int(strlen(text));
    ZString decoded = ZUtf8::toString(text, size);
    // Takes the block out of the temporary and leaves the shared null there, so the destructor
    // does not release what is returned.
    Data *block = decoded.d;
    decoded.d = Data::sharedNull();
    return block;
}

ZString ZString::fromLatin1(const char *text, int size)
{
    return ZString(fromLatin1_helper(text, size));
}

ZString ZString::fromLatin1(const ZByteArray &bytes)
{
    if (bytes.isNull())
        return ZString();
    return fromLatin1(bytes.constData(), bytes.size());
}

ZString ZString::fromUtf8(const char *text, int size)
{
    if (!text)
        return ZString();
    // Text of unknown length belongs to the overload without a size; other negative sizes count as
    // 0.
    Z_ASSERT(size != -1);
    return ZUtf8::toString(text, size < 0 ? 0 : size);
}

ZString ZString::fromUtf8(const char *text)
{
    if (!text)
        return ZString();
    return ZUtf8::toString(text, int(strlen(text)));
}

ZString ZString::fromUtf8(const ZByteArray &bytes)
{
    if (bytes.isNull())
        return ZString();
    const char *text = bytes.constData();
    // Only the bytes before the first 0 byte are decoded: a, b, 0, c gives "ab".
    const void *nul = memchr(text, 0, size_t(bytes.size()));
    const int size = nul ? int(static_cast<const char *>(nul) - text) : bytes.size();
    return ZUtf8::toString(text, size);
}

ZString ZString::fromUtf16(const ushort *units, int size)
{
    if (!units)
        return ZString();
    if (size < 0)
        size = unitLength(units);
    // The length is passed in bytes, two for each unit.
    return ZUtf16::toString(reinterpret_cast<const char *>(units), size * 2, nullptr, 0);
}

ZString ZString::fromLocal8Bit(const ZByteArray &bytes)
{
    if (bytes.isNull())
        return ZString();
    const char *text = bytes.constData();
    const void *nul = memchr(text, 0, size_t(bytes.size()));
    const int size = nul ? int(static_cast<const char *>(nul) - text) : bytes.size();
    // Each byte becomes the unit of the same value, whatever the locale.
    return fromLatin1(text, size);
}

ZString &ZString::setUnicode(const ZChar *source, int size)
{
    // With a null source only the size changes, and units added by growing are left unset.
    resize(size);
    if (source && size > 0)
        memcpy(units(), source, size_t(size) * unitSize);
    return *this;
}

// --- Raw data ---

ZString ZString::fromRawData(const ZChar *source, int size)
{
    if (!source)
        return ZString();
    if (size <= 0)
        return ZString(Data::sharedEmpty());
    // Only a header is allocated, with capacity 0. The units are not copied, so the source array
    // must outlive the strings that refer to it.
    Data *header = Data::allocate(unitSize, unitAlignment, 0, Data::RawData);
    Z_CHECK_PTR(header);
    header->size = size;
    header->setRawData(source);
    return ZString(header);
}

ZString &ZString::setRawData(const ZChar *source, int size)
{
    // The header is reused only if no other string would see the change and it has no units of its
    // own.
    if (d->ref.isShared() || d->alloc) {
        *this = fromRawData(source, size);
        return *this;
    }
    if (!source || size <= 0) {
        d->size = 0;
        // Points back behind the header, so the string no longer refers to the earlier array.
        d->offset = int(sizeof(Data));
        return *this;
    }
    d->size = size;
    d->setRawData(source);
    return *this;
}

// --- Comparison ---

bool operator==(const ZString &a, const ZString &b) noexcept
{
    // Null and empty strings compare equal, as both have size 0.
    return a.size() == b.size()
        && memcmp(a.constData(), b.constData(), size_t(a.size()) * sizeof(ZChar)) == 0;
}

bool operator<(const ZString &a, const ZString &b) noexcept
{
    const int common = a.size() < b.size() ? a.size() : b.size();
    const ZChar *x = a.constData();
    const ZChar *y = b.constData();
    // Orders by UTF-16 unit, not by code point: U+1F600 starts with the unit D83D and sorts before
    // U+FF01. If one string is a prefix of the other, the shorter comes first.
    for (int i = 0; i < common; ++i) {
        if (x[i] != y[i])
            return x[i] < y[i];
    }
    return a.size() < b.size();
}

bool operator==(const ZString &a, ZLatin1String b) noexcept
{
    if (a.size() != b.size())
        return false;
    const ZChar *units = a.constData();
    // Unsigned bytes let 0xE9 match U+00E9.
    const uchar *bytes = reinterpret_cast<const uchar *>(b.data());
    for (int i = 0; i < a.size(); ++i) {
        if (units[i].unicode() != bytes[i])
            return false;
    }
    return true;
}

bool operator==(const ZString &a, const char *b)
{
    // A null pointer equals both a null and an empty string.
    if (!b)
        return a.isEmpty();
    return a == ZString::fromUtf8(b, int(strlen(b)));
}
