// The type registry: the built-in table, registered types and typedefs, and the
// converter registry.
#include "zmetatype.h"

#include "zbytearray.h"
#include "zchar.h"
#include "zdate.h"
#include "zdatetime.h"
#include "zhash.h"
#include "zlocale.h"
#include "zlogging.h"
#include "zregexp.h"
#include "zstring.h"
#include "zstringlist.h"
#include "ztime.h"
#include "zuuid.h"
#include "zvariant.h"
#include "zvector.h"

#include <new>
#include <string.h>

namespace {

// Construction and destruction of a built-in type in given storage. Without a
// source, plain types are default-initialised (their storage is not written) and
// classes get their default value.
template <typename T> struct TypeOperations
{
    // The result is the address of the new object, which create passes on as the heap value, so it
    // must stay the start of the given storage.
    static void *construct(void *where, const void *copy)
    {
        // A non-null source must point to a live T, because nothing here can check the type behind
        // the void pointer.
        if (copy)
            return new (where) T(*static_cast<const T *>(copy));
        // The missing parentheses matter: new (where) T() would zero an int, while this form
        // leaves its bytes as they were.
        return new (where) T;
    }
    // Ends the object's life but keeps the storage; freeing is left to ZMetaType::destroy. For
    // plain types such as int the call does nothing.
    static void destruct(void *where) { static_cast<T *>(where)->~T(); }
};

// One row of the built-in table. A null construct marks an id that has at most a name, and code
// that wants to build a value must test for it.
struct CoreType
{
    // Null in the gap rows 0, 42 and 50, so typeName can return null even for an id inside the
    // table.
    const char *name;
    int size;
    // Bits of ZMetaType::TypeFlag: 0x7 is RunConstructor, RunDestructor and Relocatable together,
    // 0xC is Relocatable with PointerToObject.
    uint flags;
    ZMetaType::Constructor construct;
    ZMetaType::Destructor destruct;
};

// The initialisers follow the field order of CoreType. Name and Type are separate because they may
// differ: "long" is stored as a zint32.
#define Z_CORE_TYPE(Name, Type, Flags)                                                             \
    {                                                                                              \
        Name, int(sizeof(Type)), Flags, TypeOperations<Type>::construct,                           \
            TypeOperations<Type>::destruct                                                         \
    }
// A row that answers to its name but has size 0 and no operations, so create and construct return
// null for it.
#define Z_NAMED_TYPE(Name)                                                                         \
    {                                                                                              \
        Name, 0, 0, nullptr, nullptr                                                               \
    }
// Fills an unused id. Rows are found by index, so leaving a gap out would shift each later id by
// one.
#define Z_NO_TYPE                                                                                  \
    {                                                                                              \
        nullptr, 0, 0, nullptr, nullptr                                                            \
    }

// Ids 0 to 51 by id. Handles and pointers take their size from the host; on the
// 32-bit targets every size is the one the table gives there.
const CoreType coreTypes[ZMetaType::LastCoreType + 1] = {
    Z_NO_TYPE,
    Z_CORE_TYPE("bool", bool, 0x4),
    Z_CORE_TYPE("int", int, 0x4),
    Z_CORE_TYPE("uint", uint, 0x4),
    Z_CORE_TYPE("zlonglong", zlonglong, 0x4),
    Z_CORE_TYPE("zulonglong", zulonglong, 0x4),
    Z_CORE_TYPE("double", double, 0x4),
    Z_CORE_TYPE("ZChar", ZChar, 0x7),
    Z_CORE_TYPE("ZVariantMap", ZVariantMap, 0x7),
    Z_CORE_TYPE("ZVariantList", ZVariantList, 0x7),
    Z_CORE_TYPE("ZString", ZString, 0x7),
    Z_CORE_TYPE("ZStringList", ZStringList, 0x7),
    Z_CORE_TYPE("ZByteArray", ZByteArray, 0x7),
    Z_NAMED_TYPE("ZBitArray"),
    Z_CORE_TYPE("ZDate", ZDate, 0x7),
    Z_CORE_TYPE("ZTime", ZTime, 0x7),
    Z_CORE_TYPE("ZDateTime", ZDateTime, 0x7),
    Z_NAMED_TYPE("ZUrl"),
    Z_CORE_TYPE("ZLocale", ZLocale, 0x207),
    Z_NAMED_TYPE("ZRect"),
    Z_NAMED_TYPE("ZRectF"),
    Z_NAMED_TYPE("ZSize"),
    Z_NAMED_TYPE("ZSizeF"),
    Z_NAMED_TYPE("ZLine"),
    Z_NAMED_TYPE("ZLineF"),
    Z_NAMED_TYPE("ZPoint"),
    Z_NAMED_TYPE("ZPointF"),
    Z_CORE_TYPE("ZRegExp", ZRegExp, 0x7),
    Z_CORE_TYPE("ZVariantHash", ZVariantHash, 0x7),
    Z_NAMED_TYPE("ZEasingCurve"),
    Z_CORE_TYPE("ZUuid", ZUuid, 0x4),
    Z_CORE_TYPE("void*", void *, 0x4),
    Z_CORE_TYPE("long", zint32, 0x4),
    Z_CORE_TYPE("short", short, 0x4),
    Z_CORE_TYPE("char", char, 0x4),
    Z_CORE_TYPE("ulong", zuint32, 0x4),
    Z_CORE_TYPE("ushort", ushort, 0x4),
    Z_CORE_TYPE("uchar", uchar, 0x4),
    Z_CORE_TYPE("float", float, 0x4),
    Z_CORE_TYPE("ZObject*", ZObject *, 0xC),
    Z_CORE_TYPE("signed char", signed char, 0x4),
    Z_CORE_TYPE("ZVariant", ZVariant, 0x7),
    Z_NO_TYPE,
    Z_NAMED_TYPE("void"),
    Z_NAMED_TYPE("ZRegularExpression"),
    Z_NAMED_TYPE("ZJsonValue"),
    Z_NAMED_TYPE("ZJsonObject"),
    Z_NAMED_TYPE("ZJsonArray"),
    Z_NAMED_TYPE("ZJsonDocument"),
    Z_NAMED_TYPE("ZByteArrayList"),
    Z_NO_TYPE,
    Z_CORE_TYPE("std::nullptr_t", std::nullptr_t, 0x3),
};

// Ids 64 to 86: output names only.
const char *const guiTypeNames[ZMetaType::LastGuiType - ZMetaType::FirstGuiType + 1] = {
    "ZFont",
    "ZPixmap",
    "ZBrush",
    "ZColor",
    "ZPalette",
    "ZIcon",
    "ZImage",
    "ZPolygon",
    "ZRegion",
    "ZBitmap",
    "ZCursor",
    "ZKeySequence",
    "ZPen",
    "ZTextLength",
    "ZTextFormat",
    "ZMatrix",
    "ZTransform",
    "ZMatrix4x4",
    "ZVector2D",
    "ZVector3D",
    "ZVector4D",
    "ZQuaternion",
    "ZPolygonF",
};
// Id 121 lies outside the run 64 to 86, so it cannot be indexed in guiTypeNames and is handled
// separately.
const char sizePolicyName[] = "ZSizePolicy";

// One spelling of a built-in type. Several rows may share an id, as "uint", "unsigned int" and
// "zuint32" all give 3.
struct NameEntry
{
    const char *name;
    // Length without the terminating zero, which lets the search reject most rows before comparing
    // bytes.
    int length;
    int id;
};

// sizeof of a literal counts the terminating zero, hence the minus one: "int" takes 4 bytes and
// gets length 3.
#define Z_NAME(Text, Id)                                                                           \
    {                                                                                              \
        Text, int(sizeof(Text)) - 1, Id                                                            \
    }

// Names to built-in ids, searched in this order; each id's first entry is its own
// name, the aliases follow at the end.
const NameEntry nameTable[] = {
    Z_NAME("void", 43),
    Z_NAME("bool", 1),
    Z_NAME("int", 2),
    Z_NAME("uint", 3),
    Z_NAME("zlonglong", 4),
    Z_NAME("zulonglong", 5),
    Z_NAME("double", 6),
    Z_NAME("long", 32),
    Z_NAME("short", 33),
    Z_NAME("char", 34),
    Z_NAME("ulong", 35),
    Z_NAME("ushort", 36),
    Z_NAME("uchar", 37),
    Z_NAME("float", 38),
    Z_NAME("signed char", 40),
    Z_NAME("std::nullptr_t", 51),
    Z_NAME("void*", 31),
    Z_NAME("ZChar", 7),
    Z_NAME("ZString", 10),
    Z_NAME("ZStringList", 11),
    Z_NAME("ZByteArray", 12),
    Z_NAME("ZBitArray", 13),
    Z_NAME("ZDate", 14),
    Z_NAME("ZTime", 15),
    Z_NAME("ZDateTime", 16),
    Z_NAME("ZUrl", 17),
    Z_NAME("ZLocale", 18),
    Z_NAME("ZRect", 19),
    Z_NAME("ZRectF", 20),
    Z_NAME("ZSize", 21),
    Z_NAME("ZSizeF", 22),
    Z_NAME("ZLine", 23),
    Z_NAME("ZLineF", 24),
    Z_NAME("ZPoint", 25),
    Z_NAME("ZPointF", 26),
    Z_NAME("ZRegExp", 27),
    Z_NAME("ZEasingCurve", 29),
    Z_NAME("ZUuid", 30),
    Z_NAME("ZVariant", 41),
    Z_NAME("ZRegularExpression", 44),
    Z_NAME("ZJsonValue", 45),
    Z_NAME("ZJsonObject", 46),
    Z_NAME("ZJsonArray", 47),
    Z_NAME("ZJsonDocument", 48),
    Z_NAME("ZObject*", 39),
    Z_NAME("ZVariantMap", 8),
    Z_NAME("ZVariantList", 9),
    Z_NAME("ZVariantHash", 28),
    Z_NAME("ZByteArrayList", 49),
    Z_NAME("ZFont", 64),
    Z_NAME("ZPixmap", 65),
    Z_NAME("ZBrush", 66),
    Z_NAME("ZColor", 67),
    Z_NAME("ZPalette", 68),
    Z_NAME("ZIcon", 69),
    Z_NAME("ZImage", 70),
    Z_NAME("ZPolygon", 71),
    Z_NAME("ZRegion", 72),
    Z_NAME("ZBitmap", 73),
    Z_NAME("ZCursor", 74),
    Z_NAME("ZKeySequence", 75),
    Z_NAME("ZPen", 76),
    Z_NAME("ZTextLength", 77),
    Z_NAME("ZTextFormat", 78),
    Z_NAME("ZMatrix", 79),
    Z_NAME("ZTransform", 80),
    Z_NAME("ZMatrix4x4", 81),
    Z_NAME("ZVector2D", 82),
    Z_NAME("ZVector3D", 83),
    Z_NAME("ZVector4D", 84),
    Z_NAME("ZQuaternion", 85),
    Z_NAME("ZPolygonF", 86),
    Z_NAME("ZSizePolicy", 121),
    Z_NAME("unsigned long", 35),
    Z_NAME("unsigned int", 3),
    Z_NAME("unsigned short", 36),
    Z_NAME("unsigned char", 37),
    Z_NAME("long long", 4),
    Z_NAME("unsigned long long", 5),
    Z_NAME("zint8", 40),
    Z_NAME("zuint8", 37),
    Z_NAME("zint16", 33),
    Z_NAME("zuint16", 36),
    Z_NAME("zint32", 2),
    Z_NAME("zuint32", 3),
    Z_NAME("zint64", 4),
    Z_NAME("zuint64", 5),
    Z_NAME("ZList<ZVariant>", 9),
    Z_NAME("ZMap<ZString,ZVariant>", 8),
    Z_NAME("ZHash<ZString,ZVariant>", 28),
    Z_NAME("ZList<ZByteArray>", 49),
    Z_NAME("zreal", 6),
};
// Catches a row lost or added by accident; a deliberate change to the table must change this
// number too.
static_assert(sizeof(nameTable) / sizeof(nameTable[0]) == 92, "the name table has 92 rows");

// A type registered at run time; a typedef record has alias >= 0, no size and no
// flags, and operations that do nothing.
struct CustomTypeInfo
{
    // Never null in a record: registerNormalizedType refuses null operations, and typedefs get the
    // do-nothing pair.
    ZMetaType::Constructor constructor;
    ZMetaType::Destructor destructor;
    int size;
    ZMetaType::TypeFlags flags;
    const ZMetaObject *metaObject;
    ZByteArray typeName;
    // -1 for a real type, whose id is its index plus 1024; otherwise the id that the typedef name
    // stands for.
    int alias;
};

// Conversions are directional: the key from 10 to 2 is a different entry from 2 to 10.
struct ConverterKey
{
    int from;
    int to;
    bool operator==(const ConverterKey &other) const noexcept
    {
        return from == other.from && to == other.to;
    }
};

// The source id is rotated by 16 bits before the xor so that swapped pairs differ. With seed 0,
// {10, 2} gives 0xA0002 and {2, 10} gives 0x2000A; a plain xor would give 8 for both.
uint zHash(const ConverterKey &key, uint seed) noexcept
{
    const uint from = uint(key.from);
    return (uint(key.to) ^ ((from << 16) | (from >> 16))) ^ seed;
}

// Holds pointers only, so a converter object must outlive its entry, until
// unregisterConverterFunction removes it.
typedef ZHash<ConverterKey, const ZAbstractConverterFunction *> ConverterHash;

// A process-wide registry made on first use. Its state is a plain flag outside the
// object, so that a lookup during exit, after the object is gone, sees that it is
// gone instead of touching it.
template <typename T> struct ExitTornDown
{
    explicit ExitTornDown(signed char *stateFlag) : state(stateFlag) { *state = 1; }
    // The body runs before the member value is destroyed, so code called while the elements are
    // being torn down already sees -1.
    ~ExitTornDown() { *state = -1; }
    // Must point to a variable that outlives this object; the two flags below are plain
    // namespace-scope variables and stay readable throughout exit.
    signed char *state;
    T value;
};

// 0 means not made yet, 1 alive, -1 torn down. The constant initialiser is in place before any
// dynamic initialisation, so registering from another file's static initialiser works.
signed char customTypesState = 0;
signed char convertersState = 0;

// Returns the registered types, or null once they are destroyed; each caller has to handle the
// null. A record's index plus 1024 is its id, so records may only be appended.
ZVector<CustomTypeInfo> *customTypes()
{
    // Tested before the static is reached, because after exit teardown the static would still
    // count as initialised and its dead object would be returned.
    if (customTypesState < 0)
        return nullptr;
    static ExitTornDown<ZVector<CustomTypeInfo>> registry(&customTypesState);
    return &registry.value;
}

// Same scheme as customTypes with a flag of its own, since the two registries are made and
// destroyed independently.
ConverterHash *converters()
{
    if (convertersState < 0)
        return nullptr;
    static ExitTornDown<ConverterHash> registry(&convertersState);
    return &registry.value;
}

// Constructor of typedef records. It returns the storage like a real constructor, so a caller does
// not take the result for a failure.
void *constructNothing(void *where, const void *)
{
    return where;
}

// Gives typedef records a non-null destructor, which ZMetaType::destruct insists on.
void destructNothing(void *) { }

// Returns a row for each id from 0 to 51, gaps and name-only rows included, so a non-null result
// does not mean that the type has a name or operations.
const CoreType *coreType(int type)
{
    if (type < 0 || type > ZMetaType::LastCoreType)
        return nullptr;
    return &coreTypes[type];
}

// The record of a registered id, or null.
const CustomTypeInfo *customType(int type)
{
    // Also keeps the index below from going negative.
    if (type < ZMetaType::User)
        return nullptr;
    const ZVector<CustomTypeInfo> *types = customTypes();
    // With two records the valid ids are 1024 and 1025; 1026 gives index 2, which is not below the
    // size, and yields null.
    if (!types || type - ZMetaType::User >= types->size())
        return nullptr;
    // Points into the vector's storage, which a later append may move, so the pointer should not
    // be kept across a registration.
    return &types->at(type - ZMetaType::User);
}

// Linear search for an exact, case-sensitive match. Names must arrive normalised: "unsigned int"
// with two spaces is not found.
int builtinIdFromName(const ZByteArray &name)
{
    for (const NameEntry &entry : nameTable) {
        // The length test comes first so that memcmp never reads past the end of the shorter name.
        if (entry.length == name.size()
            && memcmp(entry.name, name.constData(), size_t(entry.length)) == 0)
            return entry.id;
    }
    return ZMetaType::UnknownType;
}

// The id a registered name stands for (its alias, or its own id), or 0.
int customIdFromName(const ZVector<CustomTypeInfo> &types, const ZByteArray &name)
{
    for (int i = 0; i < types.size(); ++i) {
        const CustomTypeInfo &info = types.at(i);
        // For the record at index 2, alias -1 gives id 1026, while alias 6 gives 6. Names do not
        // repeat, because both registration methods look the name up before appending.
        if (info.typeName == name)
            return info.alias >= 0 ? info.alias : i + ZMetaType::User;
    }
    return ZMetaType::UnknownType;
}

// Built-in names win, so a run-time registration cannot redefine "int" or one of its aliases.
int idFromName(const ZVector<CustomTypeInfo> &types, const ZByteArray &name)
{
    const int id = builtinIdFromName(name);
    return id != ZMetaType::UnknownType ? id : customIdFromName(types, name);
}

// Makes a name fit for a %s argument, where the null that typeName returns for an unknown id would
// be undefined behaviour.
const char *printableName(int type)
{
    const char *name = ZMetaType::typeName(type);
    return name ? name : "";
}

} // namespace

// Registering a name again is normal and returns the existing id, provided that size and the
// checked flags agree. A new name is appended and gets the next id.
int ZMetaType::registerNormalizedType(const ::ZByteArray &normalizedTypeName, Destructor destructor,
    Constructor constructor, int size, TypeFlags flags, const ZMetaObject *metaObject)
{
    ZVector<CustomTypeInfo> *types = customTypes();
    // Refusing null operations here is what lets the rest of the registry call a record's
    // operations.
    if (!types || !constructor || !destructor || normalizedTypeName.isEmpty())
        return -1;

    // The name may be a typedef, in which case id is the aliased type and the size and flags below
    // are compared with that type.
    const int id = idFromName(*types, normalizedTypeName);
    if (id == UnknownType) {
        types->append(CustomTypeInfo {
            constructor, destructor, size, flags, metaObject, normalizedTypeName, -1 });
        // Typedef records use up an index as well: after a type at 1024 and a typedef in the next
        // slot, a new type gets 1026.
        return types->size() - 1 + User;
    }

    int previousSize;
    TypeFlags previousFlags;
    if (id >= User) {
        CustomTypeInfo &info = (*types)[id - User];
        // Saved before the merge below, because the flag check further down has to compare against
        // the old flags.
        previousSize = info.size;
        previousFlags = info.flags;
        if (flags != info.flags) {
            // Flags are only ever added. The meta object is replaced only in this branch, so
            // passing a new one with unchanged flags has no effect.
            info.flags |= flags;
            if (metaObject)
                info.metaObject = metaObject;
        }
    } else {
        // Built-in rows are constant: they are compared with the new values but never updated.
        previousSize = sizeOf(id);
        previousFlags = typeFlags(id);
    }

    // Two parts of the program that disagree on the size would corrupt each other's values, so
    // this is fatal rather than a -1.
    if (previousSize != size) {
        ZMessageSender(__FILE__, __LINE__, __PRETTY_FUNCTION__)
            .fatal("ZMetaType::registerType: Binary compatibility break -- Size mismatch for "
                   "type '%s' [%i]. Previously registered size %i, now registering size %i.",
                normalizedTypeName.constData(), id, previousSize, size);
    }
    // Covers bits 3 to 7, among them PointerToObject and Enumeration. Differences in the low three
    // bits or above bit 7 are accepted.
    const TypeFlags checkedBits = 0xF8;
    // Registering "ZObject*" with 0x4 against the table's 0xC differs in 0x8 and is fatal; 0x7
    // against 0x4 differs in 0x3 and passes.
    if ((previousFlags ^ flags) & checkedBits) {
        ZMessageSender(__FILE__, __LINE__, __PRETTY_FUNCTION__)
            .fatal("ZMetaType::registerType: Binary compatibility break. \nType flags for type "
                   "'%s' [%i] don't match. Previously registered TypeFlags(0x%x), now "
                   "registering TypeFlags(0x%x). ",
                normalizedTypeName.constData(), id, previousFlags, flags);
    }
    return id;
}

// Stores a second name for aliasId. The alias is resolved by name only, and aliasId itself is not
// checked for being registered.
int ZMetaType::registerNormalizedTypedef(const ::ZByteArray &normalizedTypeName, int aliasId)
{
    ZVector<CustomTypeInfo> *types = customTypes();
    if (!types || normalizedTypeName.isEmpty())
        return -1;

    const int id = idFromName(*types, normalizedTypeName);
    if (id == UnknownType) {
        types->append(CustomTypeInfo {
            constructNothing, destructNothing, 0, 0, nullptr, normalizedTypeName, aliasId });
        // The record's own index is not returned; callers work with the id of the aliased type.
        return aliasId;
    }
    // Built-in names take part too: registering "zreal" for Float (38) warns and returns 6, the id
    // it already has.
    if (id != aliasId) {
        ZMessageSender(__FILE__, __LINE__, __PRETTY_FUNCTION__)
            .warning("ZMetaType::registerTypedef: -- Type name '%s' previously registered as "
                     "typedef of '%s' [%i], now registering as typedef of '%s' [%i].",
                normalizedTypeName.constData(), printableName(id), id, printableName(aliasId),
                aliasId);
    }
    return id;
}

// Looks in the core table, the graphical names, the size policy and then the registered types.
// Null means that the id has no name.
const char *ZMetaType::typeName(int type)
{
    if (const CoreType *core = coreType(type))
        return core->name;
    // The array starts at id 64, so ZColor, 67, is entry 3.
    if (type >= FirstGuiType && type <= LastGuiType)
        return guiTypeNames[type - FirstGuiType];
    if (type == ZSizePolicy)
        return sizePolicyName;
    const CustomTypeInfo *info = customType(type);
    if (!info || info->typeName.isEmpty())
        return nullptr;
    return info->typeName.constData();
}

// 0 covers several cases: an unknown id, a name-only type and a typedef record.
int ZMetaType::sizeOf(int type)
{
    if (const CoreType *core = coreType(type))
        return core->size;
    const CustomTypeInfo *info = customType(type);
    return info ? info->size : 0;
}

ZMetaType::TypeFlags ZMetaType::typeFlags(int type)
{
    if (const CoreType *core = coreType(type))
        return core->flags;
    const CustomTypeInfo *info = customType(type);
    return info ? info->flags : 0;
}

// Asks whether the id is known, not whether values can be made. ZUrl (17) is true here, while
// ZMetaType(17).isRegistered() is false because its row has no operations.
bool ZMetaType::isRegistered(int type)
{
    if ((type >= Bool && type <= LastCoreType) || (type >= FirstGuiType && type <= LastGuiType)
        || type == ZSizePolicy)
        return true;
    const CustomTypeInfo *info = customType(type);
    return info && !info->typeName.isEmpty();
}

const ZMetaObject *ZMetaType::metaObjectForType(int type)
{
    Z_UNUSED(type);
    return nullptr;
}

// The static forms build a temporary description, so the id is looked up again on each call; keep
// a ZMetaType when handling many values of one type.
void *ZMetaType::create(int type, const void *copy)
{
    return ZMetaType(type).create(copy);
}

void ZMetaType::destroy(int type, void *data)
{
    ZMetaType(type).destroy(data);
}

void *ZMetaType::construct(int type, void *where, const void *copy)
{
    return ZMetaType(type).construct(where, copy);
}

// Goes to the tables directly instead of through a description. Null storage, name-only types and
// unknown ids are ignored.
void ZMetaType::destruct(int type, void *where)
{
    if (!where)
        return;
    if (const CoreType *core = coreType(type)) {
        if (core->destruct)
            core->destruct(where);
        return;
    }
    const CustomTypeInfo *info = customType(type);
    if (!info)
        return;
    if (!info->destructor)
        zAssertFailureWhere("void ZMetaType::destruct(int type, void *where)",
            "The type was not properly registered", __FILE__, __LINE__);
    info->destructor(where);
}

// The first converter for a pair stays in place; a second one warns and returns false. To replace
// it, unregister the pair first.
bool ZMetaType::registerConverterFunction(
    const ZAbstractConverterFunction *converter, int from, int to)
{
    ConverterHash *hash = converters();
    if (!hash)
        return false;
    const ConverterKey key { from, to };
    if (hash->contains(key)) {
        ZMessageSender(__FILE__, __LINE__, __PRETTY_FUNCTION__)
            .warning("Type conversion already registered from type %s to type %s",
                printableName(from), printableName(to));
        return false;
    }
    hash->insert(key, converter);
    return true;
}

// After teardown there is nothing to remove, so this may be called from destructors that run
// during exit.
void ZMetaType::unregisterConverterFunction(int from, int to)
{
    if (ConverterHash *hash = converters())
        hash->remove(ConverterKey { from, to });
}

bool ZMetaType::hasRegisteredConverterFunction(int from, int to)
{
    const ConverterHash *hash = converters();
    return hash && hash->contains(ConverterKey { from, to });
}

// Uses only a converter registered for exactly this pair and does not chain through a third type.
// The target must already hold a constructed value of toTypeId.
bool ZMetaType::convert(const void *from, int fromTypeId, void *to, int toTypeId)
{
    const ConverterHash *hash = converters();
    if (!hash)
        return false;
    // A pair without an entry yields a null pointer, which the return below turns into false.
    const ZAbstractConverterFunction *converter
        = hash->value(ConverterKey { fromTypeId, toTypeId });
    return converter && converter->convert(converter, from, to);
}

// The result is left unwritten, so callers must test the return value before reading it.
bool ZMetaType::equals(const void *lhs, const void *rhs, int typeId, int *result)
{
    Z_UNUSED(lhs);
    Z_UNUSED(rhs);
    Z_UNUSED(typeId);
    Z_UNUSED(result);
    return false;
}

bool ZMetaType::debugStream(ZDebug &dbg, const void *rhs, int typeId)
{
    Z_UNUSED(dbg);
    Z_UNUSED(rhs);
    Z_UNUSED(typeId);
    return false;
}

// Copies the record's values, so flags merged by a later registration do not show in an existing
// description. An id without operations keeps NoOperations and is invalid.
ZMetaType::ZMetaType(int typeId)
    : m_constructor(nullptr),
      m_destructor(nullptr),
      m_size(0),
      m_typeFlags(0),
      m_metaObject(nullptr),
      m_extensionFlags(NoOperations),
      m_typeId(typeId)
{
    // Has to come before the table lookup: the row for void has no operations and would leave the
    // description invalid, whereas void counts as valid.
    if (typeId == Void) {
        m_extensionFlags = VoidOperations;
        return;
    }
    if (const CoreType *core = coreType(typeId)) {
        if (!core->construct)
            return;
        m_constructor = core->construct;
        m_destructor = core->destruct;
        m_size = core->size;
        m_typeFlags = core->flags;
        m_extensionFlags = NormalOperations;
        return;
    }
    if (const CustomTypeInfo *info = customType(typeId)) {
        m_constructor = info->constructor;
        m_destructor = info->destructor;
        m_size = info->size;
        m_typeFlags = info->flags;
        m_metaObject = info->metaObject;
        m_extensionFlags = NormalOperations;
    }
}

// The caller owns the result and must release it with destroy for the same id.
void *ZMetaType::create(const void *copy) const
{
    if (!m_constructor)
        return nullptr;
    void *where = ::operator new(size_t(m_size));
    return m_constructor(where, copy);
}

// The storage must come from create, as it goes back through the global operator delete, which
// accepts null. It is freed even when the type has no destructor.
void ZMetaType::destroy(void *data) const
{
    if (m_destructor && data)
        m_destructor(data);
    ::operator delete(data);
}

// The storage must be large enough and aligned for the type, and must not hold a live object,
// whose destructor would be skipped.
void *ZMetaType::construct(void *where, const void *copy) const
{
    if (!where || !m_constructor)
        return nullptr;
    return m_constructor(where, copy);
}

void ZMetaType::destruct(void *data) const
{
    if (data && m_destructor)
        m_destructor(data);
}
