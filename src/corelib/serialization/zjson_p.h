// The binary form of a parsed JSON document and the holder that shares it.
//
// One block, written once by the text parser and only read afterwards: the tag
// "zbjs", the version 1, then the root container. Containers, entries and strings
// start at multiples of 4 bytes; offsets are in bytes from the enclosing
// container's start; integers are little-endian. ZJsonPrivate::Data counts the
// documents, arrays, objects and container values that share one block (each
// through its ZJsonDataRef) and frees the block (when it owns it) together with
// itself when the last one lets go.
#ifndef ZJSON_P_H
#define ZJSON_P_H

#include "zglobal.h"

#include <stdint.h>
#include <string.h>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
    "the JSON binary form is read in place and is little-endian");

class ZString;

namespace ZJsonPrivate {

enum { HeaderSize = 8, ContainerHeaderSize = 12, MaxOffset = (1 << 27) - 1 };

// Value types as they are stored in a value word; ZJsonValue uses the same numbers.
enum ValueType {
    NullType = 0,
    BoolType = 1,
    NumberType = 2,
    StringType = 3,
    ArrayType = 4,
    ObjectType = 5
};

// A value word: type in bits 0-2, the Latin-1/integer flag in bit 3, the Latin-1
// key flag in bit 4 and the value (bool, 27-bit signed integer or data offset) in
// bits 5-31.
class Value
{
public:
    Value() noexcept : word(0) { }
    explicit Value(uint32_t w) noexcept : word(w) { }

    uint type() const noexcept { return word & 7u; }
    bool latinOrIntValue() const noexcept { return (word & 8u) != 0; }
    bool latinKey() const noexcept { return (word & 16u) != 0; }
    uint value() const noexcept { return word >> 5; }
    // The value bits as a signed 27-bit integer.
    int intValue() const noexcept { return int32_t(word) >> 5; }

    void setType(uint type) noexcept { word = (word & ~7u) | (type & 7u); }
    void setLatinOrIntValue(bool on) noexcept { setBit(8u, on); }
    void setLatinKey(bool on) noexcept { setBit(16u, on); }
    // Stores the low 27 bits of v (offsets, booleans and integers alike).
    void setValue(uint v) noexcept { word = (word & 31u) | (v << 5); }

    uint32_t word;

private:
    void setBit(uint32_t bit, bool on) noexcept { word = on ? (word | bit) : (word & ~bit); }
};
static_assert(sizeof(Value) == 4, "a value word is 4 bytes");

// The 12-byte header of an array or an object, followed by the contents and the
// table of `length` words (value words for arrays, entry offsets for objects).
struct Base
{
    uint32_t size;
    uint32_t is_object : 1;
    uint32_t length : 31;
    uint32_t tableOffset;

    const char *at(uint offset) const noexcept
    {
        return reinterpret_cast<const char *>(this) + offset;
    }
    uint32_t tableWord(int i) const noexcept
    {
        uint32_t word;
        memcpy(&word, at(tableOffset + 4 * uint(i)), 4);
        return word;
    }
    // The container that a value word of this container points at.
    const Base *container(Value v) const noexcept
    {
        return reinterpret_cast<const Base *>(at(v.value()));
    }
};
static_assert(sizeof(Base) == 12, "a container header is 12 bytes");

// A member entry of an object: its value word, then the key.
struct Entry
{
    Value value;

    const char *key() const noexcept { return reinterpret_cast<const char *>(this) + 4; }
    ZString keyString() const;
};

// Reading the two string forms at a 4-aligned position.
int latinStringLength(const char *form) noexcept;
int utf16StringLength(const char *form) noexcept;
ZString latinString(const char *form);
ZString utf16String(const char *form);
// The bytes a string form occupies, padding included.
inline int paddedSize(int bytes) noexcept
{
    return (bytes + 3) & ~3;
}

// Orders two keys (each in the Latin-1 or UTF-16 form) by UTF-16 code unit, a
// prefix first: negative, 0 or positive.
int compareKeys(const char *keyA, bool latinA, const char *keyB, bool latinB) noexcept;

// The shared holder of one block.
struct Data
{
    Data(char *raw, int size) noexcept
        : ref(0), usedSize(size), block(raw), reserved(0), ownsBlock(1)
    { }
    ~Data();
    Z_DISABLE_COPY(Data)

    const Base *root() const noexcept { return reinterpret_cast<const Base *>(block + HeaderSize); }

    // Lowers the count of d (which may be null) and frees it with the last holder.
    static void release(Data *d) noexcept;

    int ref;
    int usedSize;
    char *block;
    uint32_t reserved : 31;
    uint32_t ownsBlock : 1;
};

} // namespace ZJsonPrivate

#endif // ZJSON_P_H
