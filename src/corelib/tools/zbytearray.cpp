// Storage, growth and editing of the byte array, and the C-string helpers.
#include "zbytearray.h"

#include <stdlib.h>

namespace {

constexpr size_t byteAlignment = 4;

uchar latin1Lower(uchar c) noexcept
{
    if ((c >= 'A' && c <= 'Z') || (c >= 0xc0 && c <= 0xde && c != 0xd7))
        return uchar(c + 0x20);
    return c;
}

bool isTrimmedSpace(char c) noexcept
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The run [start, end) left after stripping white space from both ends.
void trimmedRange(const char *data, int size, int *start, int *end) noexcept
{
    int first = 0;
    int last = size;
    while (first < last && isTrimmedSpace(data[first]))
        ++first;
    while (last > first && isTrimmedSpace(data[last - 1]))
        --last;
    *start = first;
    *end = last;
}

ZArrayData *allocateBytes(uint capacity, ZArrayData::AllocationOptions options = ZArrayData::Default)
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
    char *copy = new char[len + 1];
    memcpy(copy, text, len + 1);
    return copy;
}

int zstrcmp(const char *s1, const char *s2)
{
    if (s1 && s2)
        return strcmp(s1, s2);
    if (s1)
        return 1;
    return s2 ? -1 : 0;
}

int zstrcmp(const ZByteArray &bytes, const char *text)
{
    if (!text)
        return bytes.isEmpty() ? 0 : 1;
    const uchar *a = reinterpret_cast<const uchar *>(bytes.constData());
    const uchar *s = reinterpret_cast<const uchar *>(text);
    const int size = bytes.size();
    for (int i = 0; i < size; ++i, ++s) {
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
        if (diff || !*a)
            return diff;
    }
}

// --- Construction and lifetime ---

ZByteArray::ZByteArray(const char *data, int size)
{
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

ZByteArray::ZByteArray(int size, Zu::Initialization)
{
    Z_ASSERT(size >= 0);
    d = allocateBytes(uint(size) + 1);
    d->size = size;
    static_cast<char *>(d->data())[size] = '\0';
}

ZByteArray::~ZByteArray()
{
    if (!d->ref.deref())
        Data::deallocate(d, 1, byteAlignment);
}

ZByteArray &ZByteArray::operator=(const ZByteArray &other) noexcept
{
    other.d->ref.ref();
    if (!d->ref.deref())
        Data::deallocate(d, 1, byteAlignment);
    d = other.d;
    return *this;
}

ZByteArray &ZByteArray::operator=(const char *text)
{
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
    Data *header = Data::allocate(1, byteAlignment, 0, Data::RawData);
    Z_CHECK_PTR(header);
    header->size = size;
    header->setRawData(data);
    return ZByteArray(header);
}

// --- Size and capacity ---

void ZByteArray::reallocData(uint alloc, Data::AllocationOptions options)
{
    if (d->ref.isShared() || !isOwnStorage() || !d->isMutable()) {
        Data *block = allocateBytes(alloc, options);
        const int kept = int(alloc - 1) < d->size ? int(alloc - 1) : d->size;
        memcpy(block->data(), d->data(), size_t(kept));
        block->size = kept;
        static_cast<char *>(block->data())[kept] = '\0';
        if (!d->ref.deref())
            Data::deallocate(d, 1, byteAlignment);
        d = block;
        return;
    }
    Data *block = Data::reallocate(d, 1, alloc, options);
    Z_CHECK_PTR(block);
    d = block;
}

void ZByteArray::growTo(uint alloc)
{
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
    const uint wanted = uint(size > d->size ? size : d->size) + 1;
    if (d->ref.isShared() || !isOwnStorage() || wanted > d->alloc) {
        reallocData(wanted, d->detachFlags() | Data::CapacityReserved);
        return;
    }
    d->capacityReserved = 1;
}

void ZByteArray::squeeze()
{
    if (d->ref.isShared() || !isOwnStorage() || uint(d->size) + 1 < d->alloc) {
        reallocData(uint(d->size) + 1, Data::Default);
        return;
    }
    if (d->capacityReserved)
        d->capacityReserved = 0;
}

void ZByteArray::resize(int size)
{
    if (size < 0)
        size = 0;
    if (!isOwnStorage() && !d->ref.isShared() && size < d->size) {
        d->size = size;
        return;
    }
    if (size == 0 && !d->capacityReserved) {
        *this = ZByteArray(Data::sharedEmpty());
        return;
    }
    if (d->ref.isStatic() && d->size == 0) {
        Data *block = allocateBytes(uint(size) + 1);
        if (!d->ref.deref())
            Data::deallocate(d, 1, byteAlignment);
        d = block;
    } else {
        const uint needed = uint(size) + 1;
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
    if (pos < d->size)
        resize(pos);
}

void ZByteArray::chop(int n)
{
    if (n > 0)
        resize(d->size - n);
}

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
    if (d->size == 0 && d->ref.isStatic() && bytes.isOwnStorage() && !staticEmpty) {
        *this = bytes;
        return *this;
    }
    if (bytes.d->size == 0)
        return *this;
    // Read the size first: bytes may be this very array.
    const int extra = bytes.d->size;
    growTo(uint(d->size + extra) + 1);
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

ZByteArray &ZByteArray::append(char ch)
{
    growTo(uint(d->size) + 2);
    char *bytes = static_cast<char *>(d->data());
    bytes[d->size++] = ch;
    bytes[d->size] = '\0';
    return *this;
}

ZByteArray &ZByteArray::prepend(char ch)
{
    growTo(uint(d->size) + 2);
    char *bytes = static_cast<char *>(d->data());
    memmove(bytes + 1, bytes, size_t(d->size));
    bytes[0] = ch;
    bytes[++d->size] = '\0';
    return *this;
}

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
    if (len <= 0 || uint(pos) >= uint(d->size))
        return *this;
    detach();
    if (len < d->size - pos) {
        char *bytes = static_cast<char *>(d->data());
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
    if (!text || !*text)
        return true;
    const size_t len = strlen(text);
    if (len > size_t(d->size))
        return false;
    return strncmp(constData(), text, len) == 0;
}

ZByteArray ZByteArray::toLower() const
{
    const uchar *bytes = reinterpret_cast<const uchar *>(constData());
    const int size = d->size;
    int first = 0;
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
    if (start == 0 && end == size())
        return *this;
    if (start == end)
        return ZByteArray(Data::sharedEmpty());
    return ZByteArray(constData() + start, end - start);
}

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
    resize(end - start);
    ZByteArray result;
    result.swap(*this);
    return result;
}

// --- Comparison ---

bool operator==(const ZByteArray &a, const ZByteArray &b) noexcept
{
    return a.size() == b.size() && memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

bool operator<(const ZByteArray &a, const ZByteArray &b) noexcept
{
    const int common = a.size() < b.size() ? a.size() : b.size();
    const int diff = memcmp(a.constData(), b.constData(), size_t(common));
    return diff ? diff < 0 : a.size() < b.size();
}
