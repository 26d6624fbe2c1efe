// The variant's three handlers: the core handler for the built-in ids 0 to 51, the
// placeholder handler for the graphical ids that this program does not contain,
// and the custom-type handler for every other id. Conversion lives with the
// conversion rules.
#include "zchar.h"
#include "zdate.h"
#include "zdatetime.h"
#include "zdebug.h"
#include "zlocale.h"
#include "zlogging.h"
#include "zregexp.h"
#include "ztime.h"
#include "zuuid.h"
#include "zvariant_p.h"

#include <new>
#include <stdlib.h>
#include <string.h>

namespace {

typedef ZVariant::Private Private;

// Reports raised in this source pass one of these two paths as their location instead of the path
// of the file they are compiled in. The custom handler and the placeholder reports use this one,
// and the two warnings in coreConstruct use the header path below.
const char variantSource[] = "src/corelib/kernel/zvariant.cpp";
const char variantHeaderSource[] = "src/corelib/kernel/zvariant_p.h";

// A value held in a shared block of the same allocation, right after the block's
// two fields.
template <typename T> struct SharedValueBlock
{
    // Has to stay the first member: constructShared stores the header's address in data.shared,
    // and clearShared casts that address back to the whole block.
    ZVariant::PrivateShared header;
    T value;
};

// Goes through storage(), so the same call works for an inline ZString and for a ZUuid in a shared
// block. T must be exactly the type that coreConstruct chose for d->type, because the cast is
// unchecked.
template <typename T> const T &valueOf(const Private *d)
{
    return *static_cast<const T *>(d->storage());
}

// Builds the value directly in the variant's data area. Without a source the value is still
// constructed, as T(), so a scalar starts at zero and a class type is a real object that
// clearInline can destroy later. A variant built that way is flagged null: an int without a source
// holds 0 with is_null true, while a copy of an int 0 has is_null false.
template <typename T> void constructInline(Private *d, const void *copy)
{
    if (copy)
        new (&d->data) T(*static_cast<const T *>(copy));
    else
        new (&d->data) T();
    d->is_shared = false;
    d->is_null = !copy;
}

// Uses one malloc for header and value, so the value needs no allocation of its own. Both parts
// are built with placement new, and the block must therefore be released by clearShared with free,
// never with delete. customConstruct also sets is_shared but lays its memory out differently, so a
// value has to be cleared by the handler that constructed it.
template <typename T> void constructShared(Private *d, const void *copy)
{
    typedef SharedValueBlock<T> Block;
    Block *block = static_cast<Block *>(malloc(sizeof(Block)));
    Z_CHECK_PTR(block);
    if (copy)
        new (&block->value) T(*static_cast<const T *>(copy));
    else
        new (&block->value) T();
    // The header is given the address of the value beside it, which is how a reader holding only
    // data.shared reaches the value.
    new (&block->header) ZVariant::PrivateShared(&block->value);
    d->data.shared = &block->header;
    d->is_shared = true;
    d->is_null = !copy;
}

// Runs the destructor only. The memory belongs to the Private itself, so nothing is freed.
template <typename T> void clearInline(Private *d)
{
    reinterpret_cast<T *>(&d->data)->~T();
}

// Destroys the value and then releases header and value together. It consults no count of users,
// so the caller must already know that no other variant still refers to this block.
template <typename T> void clearShared(Private *d)
{
    typedef SharedValueBlock<T> Block;
    Block *block = reinterpret_cast<Block *>(d->data.shared);
    block->value.~T();
    free(block);
}

// Ids that have a registry name but no implementation in this program.
bool isNamedOnly(uint type)
{
    switch (type) {
    case ZMetaType::ZBitArray:
    case ZMetaType::ZUrl:
    case ZMetaType::ZEasingCurve:
        return true;
    default:
        return (type >= ZMetaType::ZRect && type <= ZMetaType::ZPointF)
            || (type >= ZMetaType::ZRegularExpression && type <= ZMetaType::ZByteArrayList);
    }
}

// An invalid variant stands in for a type that cannot be held.
void becomeInvalid(Private *d, const void *copy)
{
    d->type = ZMetaType::UnknownType;
    // There is no block behind an invalid variant, so the flag must be false or data.shared would
    // be taken for a pointer.
    d->is_shared = false;
    d->is_null = !copy;
}

// The caller sets d->type beforehand, and that id alone picks the C++ type placed in the data
// area. The same pairing of id and type is repeated in coreClear, coreIsNull, coreCompare and
// coreDebugStream, so a change to one row here, including a move between inline and shared, has to
// be made in all of them.
void coreConstruct(Private *d, const void *copy)
{
    switch (d->type) {
    case ZMetaType::UnknownType:
        d->is_shared = false;
        d->is_null = !copy;
        return;
    case ZMetaType::Bool:
        return constructInline<bool>(d, copy);
    case ZMetaType::Int:
        return constructInline<int>(d, copy);
    case ZMetaType::UInt:
        return constructInline<uint>(d, copy);
    case ZMetaType::LongLong:
        return constructInline<zlonglong>(d, copy);
    case ZMetaType::ULongLong:
        return constructInline<zulonglong>(d, copy);
    case ZMetaType::Double:
        return constructInline<double>(d, copy);
    case ZMetaType::ZChar:
        return constructInline<ZChar>(d, copy);
    case ZMetaType::ZVariantMap:
        return constructInline<ZVariantMap>(d, copy);
    case ZMetaType::ZVariantList:
        return constructInline<ZVariantList>(d, copy);
    case ZMetaType::ZString:
        return constructInline<ZString>(d, copy);
    case ZMetaType::ZStringList:
        return constructInline<ZStringList>(d, copy);
    case ZMetaType::ZByteArray:
        return constructInline<ZByteArray>(d, copy);
    case ZMetaType::ZVariantHash:
        return constructInline<ZVariantHash>(d, copy);
    case ZMetaType::ZDate:
        return constructInline<ZDate>(d, copy);
    case ZMetaType::ZTime:
        return constructInline<ZTime>(d, copy);
    case ZMetaType::ZDateTime:
        return constructInline<ZDateTime>(d, copy);
    case ZMetaType::ZLocale:
        return constructInline<ZLocale>(d, copy);
    case ZMetaType::ZRegExp:
        return constructInline<ZRegExp>(d, copy);
    case ZMetaType::VoidStar:
        return constructInline<void *>(d, copy);
    case ZMetaType::Long:
        // Long and ULong are held in 32 bits, whatever the width of the platform's own long. This
        // is why coreCompare reads data.u and coreDebugStream reads data.i or data.u for them,
        // together with Int and UInt.
        return constructInline<zint32>(d, copy);
    case ZMetaType::Short:
        return constructInline<short>(d, copy);
    case ZMetaType::Char:
        return constructInline<char>(d, copy);
    case ZMetaType::ULong:
        return constructInline<zuint32>(d, copy);
    case ZMetaType::UShort:
        return constructInline<ushort>(d, copy);
    case ZMetaType::UChar:
        return constructInline<uchar>(d, copy);
    case ZMetaType::Float:
        return constructInline<float>(d, copy);
    case ZMetaType::ZObjectStar:
        return constructInline<ZObject *>(d, copy);
    case ZMetaType::SChar:
        return constructInline<signed char>(d, copy);
    case ZMetaType::ZUuid:
        // From here to Nullptr the values live in a shared block, and coreClear must match each of
        // them with clearShared.
        return constructShared<ZUuid>(d, copy);
    case ZMetaType::ZVariant:
        return constructShared<ZVariant>(d, copy);
    case ZMetaType::Nullptr:
        return constructShared<std::nullptr_t>(d, copy);
    case ZMetaType::Void:
        ZMessageSender(variantHeaderSource, __LINE__,
            "void ZVariantConstructor<(anonymous namespace)::CoreTypesFilter>::delegate("
            "const void *) [Filter = (anonymous namespace)::CoreTypesFilter]")
            .warning("Trying to create a ZVariant instance of ZMetaType::Void type, an invalid "
                     "ZVariant will be constructed instead");
        return becomeInvalid(d, copy);
    case 42:
    case 50:
        // The warning has to come before becomeInvalid, which overwrites the id that the message
        // prints.
        ZMessageSender(variantHeaderSource, __LINE__,
            "void ZVariantConstructor<(anonymous namespace)::CoreTypesFilter>::delegate("
            "const ZMetaTypeSwitcher::UnknownType *) [Filter = (anonymous "
            "namespace)::CoreTypesFilter]")
            .warning(
                "Trying to construct an instance of an invalid type, type id: %i", int(d->type));
        return becomeInvalid(d, copy);
    default:
        break;
    }
    // Only ids without a case above get here. One that isNamedOnly does not list has no business
    // in the core handler and fails the check.
    if (!isNamedOnly(d->type))
        Z_VARIANT_P_CHECK(false);
    // Named but not implemented: Invalid, the other flags as they were.
    d->type = ZMetaType::UnknownType;
}

// Ids fall into two groups: those whose value needs a destructor call or owns a block, and those
// whose bytes can simply be abandoned. A new id must be added to one of them, otherwise it reaches
// the failing check in the default branch.
void coreClear(Private *d)
{
    switch (d->type) {
    case ZMetaType::ZVariantMap:
        clearInline<ZVariantMap>(d);
        break;
    case ZMetaType::ZVariantList:
        clearInline<ZVariantList>(d);
        break;
    case ZMetaType::ZString:
        clearInline<ZString>(d);
        break;
    case ZMetaType::ZStringList:
        clearInline<ZStringList>(d);
        break;
    case ZMetaType::ZByteArray:
        clearInline<ZByteArray>(d);
        break;
    case ZMetaType::ZVariantHash:
        clearInline<ZVariantHash>(d);
        break;
    case ZMetaType::ZDateTime:
        clearInline<ZDateTime>(d);
        break;
    case ZMetaType::ZLocale:
        clearInline<ZLocale>(d);
        break;
    case ZMetaType::ZRegExp:
        clearInline<ZRegExp>(d);
        break;
    case ZMetaType::ZUuid:
        clearShared<ZUuid>(d);
        break;
    case ZMetaType::ZVariant:
        clearShared<ZVariant>(d);
        break;
    case ZMetaType::Nullptr:
        clearShared<std::nullptr_t>(d);
        break;
    case ZMetaType::UnknownType:
    case ZMetaType::Bool:
    case ZMetaType::Int:
    case ZMetaType::UInt:
    case ZMetaType::LongLong:
    case ZMetaType::ULongLong:
    case ZMetaType::Double:
    case ZMetaType::ZChar:
    case ZMetaType::VoidStar:
    case ZMetaType::Long:
    case ZMetaType::Short:
    case ZMetaType::Char:
    case ZMetaType::ULong:
    case ZMetaType::UShort:
    case ZMetaType::UChar:
    case ZMetaType::Float:
    case ZMetaType::ZObjectStar:
    case ZMetaType::SChar:
    case ZMetaType::ZDate:
    case ZMetaType::ZTime:
    case 42:
    case 50:
        break;
    default:
        Z_VARIANT_P_CHECK(false);
    }
    // Leaves a valid, null, invalid variant behind. A second coreClear on it takes the UnknownType
    // case and destroys nothing twice.
    d->type = ZMetaType::UnknownType;
    d->is_shared = false;
    d->is_null = true;
}

// Types with a null state of their own are asked directly and the is_null flag is ignored, so a
// variant copied from a null ZString is null although its flag is false. Types without such a
// state, such as Int, Double or the containers, answer with the flag set at construction.
bool coreIsNull(const Private *d)
{
    switch (d->type) {
    case ZMetaType::ZChar:
        // The character U+0000 counts as null even when it was copied in from a real ZChar.
        return valueOf<ZChar>(d).unicode() == 0;
    case ZMetaType::VoidStar:
    case ZMetaType::ZObjectStar:
        // Either condition is enough: a pointer variant built without a source, or one holding a
        // null pointer.
        return d->is_null || !d->data.ptr;
    case ZMetaType::ZString:
        return valueOf<ZString>(d).isNull();
    case ZMetaType::ZByteArray:
        return valueOf<ZByteArray>(d).isNull();
    case ZMetaType::ZDate:
        return !valueOf<ZDate>(d).isValid();
    case ZMetaType::ZTime:
        return valueOf<ZTime>(d).isNull();
    case ZMetaType::ZDateTime:
        return valueOf<ZDateTime>(d).isNull();
    case ZMetaType::ZUuid:
        return valueOf<ZUuid>(d).isNull();
    case ZMetaType::ZVariant:
        // Asks the inner variant, so a variant that wraps a null variant is null as well.
        return valueOf<ZVariant>(d).isNull();
    case ZMetaType::Nullptr:
        return true;
    case ZMetaType::Void:
        Z_VARIANT_P_CHECK(false);
        return true;
    default:
        break;
    }
    // An id above the core range belongs to another handler, and its flag must not be read as a
    // core answer.
    if (d->type > uint(ZMetaType::LastCoreType))
        Z_VARIANT_P_CHECK(false);
    return d->is_null;
}

// The values of one key's run in a hash, from the node that starts it.
ZVariantList runValues(ZVariantHash::const_iterator &it, const ZVariantHash::const_iterator &end)
{
    ZVariantList values;
    const ZString key = it.key();
    for (; it != end && it.key() == key; ++it)
        values.append(it.value());
    return values;
}

// Whether b holds the values of a in some order, under variant equality.
bool isPermutation(const ZVariantList &a, ZVariantList b)
{
    if (a.size() != b.size())
        return false;
    for (const ZVariant &value : a) {
        const int at = b.indexOf(value);
        if (at < 0)
            return false;
        b.removeAt(at);
    }
    return true;
}

bool mapsEqual(const ZVariantMap &a, const ZVariantMap &b)
{
    if (a.isSharedWith(b))
        return true;
    if (a.size() != b.size())
        return false;
    // Both maps iterate in key order, so equal maps meet the same key at each step, and the size
    // test above keeps j from running past its end. Keys are equal when neither is less than the
    // other: {a:1, b:2} against {a:1, c:2} stops at the second step because b < c.
    for (ZVariantMap::const_iterator i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        if (i.key() < j.key() || j.key() < i.key() || !(i.value() == j.value()))
            return false;
    }
    return true;
}

// Iteration order of a hash says nothing about equality, so each key's values from a are looked up
// in b and matched in any order. With k holding 1 and 2 in a, and 2 and 1 in b, the run [1, 2] is
// matched by removing 1 and then 2.
bool hashesEqual(const ZVariantHash &a, const ZVariantHash &b)
{
    if (a.isSharedWith(b))
        return true;
    // Needed for correctness, not just speed: the loop visits only the keys of a. With equal
    // totals and every run matched in length, b has no room for a key that a lacks.
    if (a.size() != b.size())
        return false;
    ZVariantHash::const_iterator it = a.begin();
    const ZVariantHash::const_iterator end = a.end();
    while (it != end) {
        const ZString key = it.key();
        const ZVariantList values = runValues(it, end);
        if (!isPermutation(values, b.values(key)))
            return false;
    }
    return true;
}

// Position matters here, unlike in hashesEqual. Lists sharing their data are equal without a look
// at the elements.
template <typename List> bool listsEqual(const List &a, const List &b)
{
    if (a.isSharedWith(b))
        return true;
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (!(a.at(i) == b.at(i)))
            return false;
    }
    return true;
}

// Both sides must have the same id, since a's id decides how both data areas are read. The is_null
// flag plays no part: a null Int holding 0 equals a non-null Int 0.
bool coreCompare(const Private *a, const Private *b)
{
    Z_VARIANT_P_CHECK(a->type == b->type);
    switch (a->type) {
    case ZMetaType::UnknownType:
    case 42:
    case 50:
        return true;
    case ZMetaType::Bool:
    case ZMetaType::Char:
    case ZMetaType::UChar:
    case ZMetaType::SChar:
        // Signed and unsigned types of one width share a case, because equal values have equal
        // bits. Two SChar values of -1 are both read as 255 and match.
        return a->data.uc == b->data.uc;
    case ZMetaType::ZChar:
        return valueOf<ZChar>(a) == valueOf<ZChar>(b);
    case ZMetaType::Short:
    case ZMetaType::UShort:
        return a->data.us == b->data.us;
    case ZMetaType::Int:
    case ZMetaType::UInt:
    case ZMetaType::Long:
    case ZMetaType::ULong:
        return a->data.u == b->data.u;
    case ZMetaType::Float:
        // Floating-point values are compared as numbers, not as bits, so 0.0 equals -0.0 and a NaN
        // differs from itself.
        return a->data.f == b->data.f;
    case ZMetaType::LongLong:
    case ZMetaType::ULongLong:
        return a->data.ull == b->data.ull;
    case ZMetaType::Double:
        return a->data.d == b->data.d;
    case ZMetaType::VoidStar:
    case ZMetaType::ZObjectStar:
        return a->data.ptr == b->data.ptr;
    case ZMetaType::ZString:
        return valueOf<ZString>(a) == valueOf<ZString>(b);
    case ZMetaType::ZByteArray:
        return valueOf<ZByteArray>(a) == valueOf<ZByteArray>(b);
    case ZMetaType::ZStringList:
        return listsEqual(valueOf<ZStringList>(a), valueOf<ZStringList>(b));
    case ZMetaType::ZVariantList:
        return listsEqual(valueOf<ZVariantList>(a), valueOf<ZVariantList>(b));
    case ZMetaType::ZVariantMap:
        return mapsEqual(valueOf<ZVariantMap>(a), valueOf<ZVariantMap>(b));
    case ZMetaType::ZVariantHash:
        return hashesEqual(valueOf<ZVariantHash>(a), valueOf<ZVariantHash>(b));
    case ZMetaType::ZDate:
        return valueOf<ZDate>(a) == valueOf<ZDate>(b);
    case ZMetaType::ZTime:
        return valueOf<ZTime>(a) == valueOf<ZTime>(b);
    case ZMetaType::ZDateTime:
        return valueOf<ZDateTime>(a) == valueOf<ZDateTime>(b);
    case ZMetaType::ZLocale:
        return valueOf<ZLocale>(a) == valueOf<ZLocale>(b);
    case ZMetaType::ZRegExp:
        return valueOf<ZRegExp>(a) == valueOf<ZRegExp>(b);
    case ZMetaType::ZUuid:
        return valueOf<ZUuid>(a) == valueOf<ZUuid>(b);
    case ZMetaType::ZVariant:
        return valueOf<ZVariant>(a) == valueOf<ZVariant>(b);
    case ZMetaType::Nullptr:
        return valueOf<std::nullptr_t>(a) == valueOf<std::nullptr_t>(b);
    default:
        break;
    }
    Z_VARIANT_P_CHECK(false);
    return false;
}

// Declared ahead because placeholderDebugStream calls it before its definition. Z_NORETURN is also
// what lets the placeholder functions with a bool result end without a return statement.
Z_NORETURN void unknownTypeReport(const char *where, const char *what);

// The values of a list, separated by ", ", between parentheses.
template <typename List> void writeList(ZDebug dbg, const List &list)
{
    ZDebugStateGuard guard(dbg);
    dbg.nospace() << '(';
    for (int i = 0; i < list.size(); ++i) {
        if (i)
            dbg << ", ";
        dbg << list.at(i);
    }
    dbg << ')';
}

// "(key, value)" per entry, with no separator between entries.
template <typename Container>
void writeEntries(ZDebug dbg, const char *opening, const Container &container)
{
    ZDebugStateGuard guard(dbg);
    dbg.nospace() << opening;
    for (typename Container::const_iterator it = container.begin(); it != container.end(); ++it)
        dbg << '(' << it.key() << ", " << it.value() << ')';
    dbg << ')';
}

// Reads the data member that matches the stored width and sign. Containers and nested variants are
// written through the stream operators of their elements.
void coreDebugStream(ZDebug dbg, const ZVariant &v)
{
    const Private *d = &v.data_ptr();
    switch (d->type) {
    case ZMetaType::Bool:
        dbg << d->data.b;
        return;
    case ZMetaType::Char:
        dbg << d->data.c;
        return;
    case ZMetaType::UChar:
        // Widened to int so that the stream prints a number; a value of 65 appears as 65 and not
        // as the letter A. Char above is streamed as a character.
        dbg << int(d->data.uc);
        return;
    case ZMetaType::SChar:
        dbg << int(d->data.sc);
        return;
    case ZMetaType::ZChar:
        dbg << valueOf<ZChar>(d);
        return;
    case ZMetaType::Short:
        dbg << d->data.s;
        return;
    case ZMetaType::UShort:
        dbg << d->data.us;
        return;
    case ZMetaType::Int:
    case ZMetaType::Long:
        dbg << d->data.i;
        return;
    case ZMetaType::UInt:
    case ZMetaType::ULong:
        dbg << d->data.u;
        return;
    case ZMetaType::Float:
        dbg << double(d->data.f);
        return;
    case ZMetaType::LongLong:
        dbg << d->data.ll;
        return;
    case ZMetaType::ULongLong:
        dbg << d->data.ull;
        return;
    case ZMetaType::Double:
        dbg << d->data.d;
        return;
    case ZMetaType::VoidStar:
    case ZMetaType::ZObjectStar:
        // Cast to a plain const void pointer so that the address is printed and the object behind
        // it is never touched.
        dbg << static_cast<const void *>(d->data.ptr);
        return;
    case ZMetaType::ZString:
        dbg << valueOf<ZString>(d);
        return;
    case ZMetaType::ZByteArray:
        dbg << valueOf<ZByteArray>(d);
        return;
    case ZMetaType::ZStringList:
        writeList(dbg, valueOf<ZStringList>(d));
        return;
    case ZMetaType::ZVariantList:
        writeList(dbg, valueOf<ZVariantList>(d));
        return;
    case ZMetaType::ZVariantMap:
        writeEntries(dbg, "ZMap(", valueOf<ZVariantMap>(d));
        return;
    case ZMetaType::ZVariantHash:
        writeEntries(dbg, "ZHash(", valueOf<ZVariantHash>(d));
        return;
    case ZMetaType::ZDate:
        dbg << valueOf<ZDate>(d);
        return;
    case ZMetaType::ZTime:
        dbg << valueOf<ZTime>(d);
        return;
    case ZMetaType::ZDateTime:
        dbg << valueOf<ZDateTime>(d);
        return;
    case ZMetaType::ZLocale:
        dbg << valueOf<ZLocale>(d);
        return;
    case ZMetaType::ZRegExp:
        dbg << valueOf<ZRegExp>(d);
        return;
    case ZMetaType::ZUuid:
        dbg << valueOf<ZUuid>(d);
        return;
    case ZMetaType::ZVariant:
        dbg << valueOf<ZVariant>(d);
        return;
    case ZMetaType::Nullptr:
        dbg << nullptr;
        return;
    default:
        break;
    }
    // Void, custom ids, named-only ids and ids with handler index 1 or 2 should not arrive here,
    // so they fail the check. UnknownType passes and is printed as invalid.
    if (d->type == ZMetaType::Void || d->type >= uint(ZMetaType::User) || isNamedOnly(d->type)
        || zVariantHandlerIndex(d->type) == 1 || zVariantHandlerIndex(d->type) == 2)
        Z_VARIANT_P_CHECK(false);
    // Ids without a row of their own (42, 50 and the unused ids below 1024).
    dbg << "ZVariant::Invalid";
}

void placeholderDebugStream(ZDebug, const ZVariant &)
{
    unknownTypeReport("ZVariant", "Trying to convert an unknown type");
}

// Registered types have no debug text of their own here.
void customDebugStream(ZDebug, const ZVariant &) { }

Z_NORETURN void unknownTypeReport(const char *where, const char *what)
{
    // __LINE__ is this line for every placeholder report, so the where and what texts are what
    // tell the callers apart.
    zAssertFailureWhere(where, what, variantSource, __LINE__);
}

// The placeholder functions take no action on the variant: each of them ends in unknownTypeReport,
// which does not return.
void placeholderConstruct(Private *, const void *)
{
    unknownTypeReport("ZVariant", "Trying to construct an unknown type");
}

void placeholderClear(Private *)
{
    unknownTypeReport("ZVariant", "Trying to clear an unknown type");
}

bool placeholderIsNull(const Private *)
{
    unknownTypeReport("ZVariant::isNull", "Trying to call isNull on an unknown type");
}

bool placeholderCompare(const Private *, const Private *)
{
    unknownTypeReport("ZVariant", "Trying to compare an unknown types");
}

bool placeholderConvert(const Private *, int, void *, bool *)
{
    unknownTypeReport("ZVariant", "Trying to convert an unknown type");
}

// A registered type that fits the value area and may be moved by its bytes lies
// inline; every other value is created on the heap and held in a shared block.
void customConstruct(Private *d, const void *copy)
{
    const int type = int(d->type);
    const int size = ZMetaType::sizeOf(type);
    // A size of zero means there is nothing to construct. The variant becomes invalid, and its
    // flags stay as the caller left them.
    if (size == 0) {
        ZMessageSender(variantSource, __LINE__,
            "void (anonymous namespace)::customConstruct(ZVariant::Private *, const "
            "void *)")
            .warning("Trying to construct an instance of an invalid type, type id: %i", type);
        d->type = ZMetaType::UnknownType;
        return;
    }
    const ZMetaType metaType(type);
    const ZMetaType::TypeFlags movable = ZMetaType::Relocatable | ZMetaType::Enumeration;
    // Both conditions must hold. A 4-byte enumeration is stored inline, while a 4-byte class
    // without the Relocatable flag goes to the heap, as does a relocatable type larger than the
    // data area.
    if (size_t(size) <= sizeof(d->data) && (metaType.flags() & movable)) {
        metaType.construct(&d->data, copy);
        d->is_shared = false;
        return;
    }
    // Two separate allocations, unlike the single block of constructShared: the value from
    // create() and the PrivateShared that points to it. customClear releases them with destroy()
    // and delete respectively.
    void *value = metaType.create(copy);
    d->data.shared = new ZVariant::PrivateShared(value);
    d->is_shared = true;
}

// Leaves type, flags and data as they were, unlike coreClear, so the Private must be set up again
// before anything reads it.
void customClear(Private *d)
{
    if (!d->is_shared) {
        ZMetaType::destruct(int(d->type), &d->data);
        return;
    }
    // The value goes first, because the only pointer to it is kept in the holder deleted next.
    ZMetaType::destroy(int(d->type), d->data.shared->ptr);
    delete d->data.shared;
}

// A null or empty name gives false, and the length test keeps the index from going below zero.
// "Foo*" gives true, "Foo" gives false.
bool isPointerTypeName(const char *name)
{
    const size_t length = name ? strlen(name) : 0;
    return length > 0 && name[length - 1] == '*';
}

// The flag decides first. After that only pointer types can be null, by holding a null pointer;
// any other registered type with a value is not null.
bool customIsNull(const Private *d)
{
    if (d->is_null)
        return true;
    const char *name = ZMetaType::typeName(int(d->type));
    if (isPointerTypeName(name))
        return *static_cast<void *const *>(d->storage()) == nullptr;
    // A missing name alone is accepted as long as the id is registered; only an id that is neither
    // named nor registered is fatal.
    if (!name && !ZMetaType::isRegistered(int(d->type)))
        ZMessageSender(variantSource, __LINE__,
            "bool (anonymous namespace)::customIsNull(const ZVariant::Private *)")
            .fatal("ZVariant::isNull: type %d unknown to ZVariant.", int(d->type));
    return false;
}

// Only a's id is looked up, so the caller must pass two variants of the same type.
bool customCompare(const Private *a, const Private *b)
{
    const int type = int(a->type);
    const char *name = ZMetaType::typeName(type);
    if (!name && !ZMetaType::isRegistered(type))
        ZMessageSender(variantSource, __LINE__,
            "bool (anonymous namespace)::customCompare(const ZVariant::Private *, const "
            "ZVariant::Private *)")
            .fatal("ZVariant::compare: type %d unknown to ZVariant.", type);
    const void *left = a->storage();
    const void *right = b->storage();
    // Pointers are compared by address, before the flags are considered and without following
    // them.
    if (isPointerTypeName(name))
        return *static_cast<void *const *>(left) == *static_cast<void *const *>(right);
    // Two null values are equal whatever their bytes. If just one is null, the decision falls to
    // the byte comparison.
    if (a->is_null && b->is_null)
        return true;
    // Compares the raw bytes of both values over the registered size; no equality operator of the
    // type is called.
    return memcmp(left, right, size_t(ZMetaType::sizeOf(type))) == 0;
}

} // namespace

// The entries are matched by position, in the order construct, clear, isNull, compare, convert, an
// entry left null in all three tables, and debug stream.
const ZVariant::Handler zCoreVariantHandler = { coreConstruct, coreClear, coreIsNull, coreCompare,
    zCoreVariantConvert, nullptr, coreDebugStream };

// Conversion also ends in a report here, while the other two tables take their convert function
// from the conversion rules.
const ZVariant::Handler zPlaceholderVariantHandler = { placeholderConstruct, placeholderClear,
    placeholderIsNull, placeholderCompare, placeholderConvert, nullptr, placeholderDebugStream };

const ZVariant::Handler zCustomVariantHandler = { customConstruct, customClear, customIsNull,
    customCompare, zCustomVariantConvert, nullptr, customDebugStream };
