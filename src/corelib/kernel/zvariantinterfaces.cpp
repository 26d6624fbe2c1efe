// Registration of the iterable and pair interface types and of the variant pair.
#include "zvariantinterfaces.h"

#include "zbytearray.h"
#include "zvariant.h"

#include <new>
#include <stdlib.h>
#include <string.h>

namespace {

using ZuMetaTypePrivate::VariantData;
typedef ZPair<ZVariant, ZVariant> VariantPair;

// The pair checks name the registry's header, where the pair's id is built.
#define Z_METATYPE_CHECK(cond)                                                                     \
    (Z_LIKELY(cond) ? static_cast<void>(0)                                                         \
                    : zAssertFailure(#cond, "src/corelib/kernel/zmetatype.h", __LINE__))

// A non-null marker for "register the type itself".
template <typename T> T *typeItself()
{
    // The address is never dereferenced. The registration functions only test it for null, so any
    // non-null value selects registering the type over making an alias.
    return reinterpret_cast<T *>(zuintptr(-1));
}

// The interface records are plain words: copied whole, or zero without a source.
template <typename T> void *constructRecord(void *where, const void *copy)
{
    if (copy)
        memcpy(where, copy, sizeof(T));
    else
        memset(where, 0, sizeof(T));
    return where;
}

// The records own nothing they point at, so there is nothing to release; the pair behind a pair
// record is left alone.
void destructNothing(void *) { }

// Builds the pair in storage supplied by the caller, so destructPair ends it without freeing
// memory. Without a source both variants are default-constructed.
void *constructPair(void *where, const void *copy)
{
    if (copy)
        return new (where) VariantPair(*static_cast<const VariantPair *>(copy));
    return new (where) VariantPair;
}

void destructPair(void *where)
{
    // Members in reverse order: second, then first.
    static_cast<VariantPair *>(where)->~VariantPair();
}

ZMetaType::TypeFlags interfaceFlags(int defined)
{
    // The variant pair uses these flags too, and its constructor and destructor do real work, so
    // both Run flags matter although the records' destructor is empty.
    const ZMetaType::TypeFlags flags
        = ZMetaType::RunConstructor | ZMetaType::RunDestructor | ZMetaType::Relocatable;
    return defined ? flags | 0x100 : flags;
}

// A null dummy first gets the type's own id through ownId, which registers the type if needed,
// then makes the name an alias of it. The id functions pass a non-null marker, which skips that
// branch and keeps ownId and this function from calling each other without end.
template <typename T> int registerInterface(const char *name, T *dummy, int defined, int (*ownId)())
{
    const ZByteArray typeName(name);
    if (!dummy) {
        const int id = ownId();
        // If the type's own id could not be had, the given name is registered as the type itself
        // instead.
        if (id != -1)
            return ZMetaType::registerNormalizedTypedef(typeName, id);
    }
    return ZMetaType::registerNormalizedType(typeName, destructNothing, constructRecord<T>,
        int(sizeof(T)), interfaceFlags(defined), nullptr);
}

const char sequentialName[] = "ZuMetaTypePrivate::ZSequentialIterableImpl";
const char associativeName[] = "ZuMetaTypePrivate::ZAssociativeIterableImpl";
const char pairInterfaceName[] = "ZuMetaTypePrivate::ZPairVariantInterfaceImpl";

// Zero means not obtained yet. A refusal of -1 is non-zero, so later calls return it without
// another attempt.
int sequentialId = 0;
int associativeId = 0;
int pairInterfaceId = 0;
int variantPairId = 0;

// An atexit handler takes no arguments, so the ids it needs to remove the converter are kept here.
int cachedPairId = 0;
int cachedPairInterfaceId = 0;

void unregisterPairConverter()
{
    ZMetaType::unregisterConverterFunction(cachedPairId, cachedPairInterfaceId);
}

} // namespace

int zSequentialIterableImplTypeId()
{
    if (!sequentialId)
        sequentialId = zRegisterSequentialIterableImpl(
            sequentialName, typeItself<ZuMetaTypePrivate::ZSequentialIterableImpl>(), 1);
    return sequentialId;
}

int zAssociativeIterableImplTypeId()
{
    if (!associativeId)
        associativeId = zRegisterAssociativeIterableImpl(
            associativeName, typeItself<ZuMetaTypePrivate::ZAssociativeIterableImpl>(), 1);
    return associativeId;
}

int zPairVariantInterfaceImplTypeId()
{
    if (!pairInterfaceId)
        pairInterfaceId = zRegisterPairVariantInterfaceImpl(
            pairInterfaceName, typeItself<ZuMetaTypePrivate::ZPairVariantInterfaceImpl>(), 1);
    return pairInterfaceId;
}

int zRegisterSequentialIterableImpl(
    const char *name, ZuMetaTypePrivate::ZSequentialIterableImpl *dummy, int defined)
{
    return registerInterface(name, dummy, defined, zSequentialIterableImplTypeId);
}

int zRegisterAssociativeIterableImpl(
    const char *name, ZuMetaTypePrivate::ZAssociativeIterableImpl *dummy, int defined)
{
    return registerInterface(name, dummy, defined, zAssociativeIterableImplTypeId);
}

int zRegisterPairVariantInterfaceImpl(
    const char *name, ZuMetaTypePrivate::ZPairVariantInterfaceImpl *dummy, int defined)
{
    return registerInterface(name, dummy, defined, zPairVariantInterfaceImplTypeId);
}

int zVariantPairTypeId()
{
    if (variantPairId)
        return variantPairId;
    const char *tName = ZMetaType::typeName(ZMetaType::ZVariant);
    const char *uName = ZMetaType::typeName(ZMetaType::ZVariant);
    Z_METATYPE_CHECK(tName);
    Z_METATYPE_CHECK(uName);
    ZByteArray typeName("ZPair");
    typeName.append('<').append(tName).append(',').append(uName);
    // A second name ending in '>' gets a space first: "ZPair<A,B<C>" is closed as "ZPair<A,B<C>
    // >", not with ">>".
    if (typeName.endsWith('>'))
        typeName.append(' ');
    typeName.append('>');
    variantPairId = zRegisterVariantPair(typeName.constData(), typeItself<VariantPair>(), 1);
    return variantPairId;
}

int zRegisterVariantPair(const char *name, ZPair<ZVariant, ZVariant> *dummy, int defined)
{
    const ZByteArray typeName(name);
    if (!dummy) {
        const int id = zVariantPairTypeId();
        if (id != -1)
            return ZMetaType::registerNormalizedTypedef(typeName, id);
    }
    const int id = ZMetaType::registerNormalizedType(typeName, destructPair, constructPair,
        int(sizeof(VariantPair)), interfaceFlags(defined), nullptr);
    // Without a valid id there is nothing to attach a converter to, so the failure value goes back
    // unchanged.
    if (id <= 0)
        return id;
    const int interfaceId = zPairVariantInterfaceImplTypeId();
    // The pair may be registered more than once; when its id already has the converter, nothing
    // more is added.
    if (ZMetaType::hasRegisteredConverterFunction(id, interfaceId))
        return id;

    // One converter for the whole run, removed from the registry at exit.
    static const ZAbstractConverterFunction converter = { zVariantPairToInterface };
    static bool exitHandlerInstalled = false;
    if (!exitHandlerInstalled) {
        exitHandlerInstalled = true;
        cachedPairId = id;
        cachedPairInterfaceId = interfaceId;
        atexit(unregisterPairConverter);
    }
    // The converter is passed by address; being static, it stays valid after this function
    // returns.
    ZMetaType::registerConverterFunction(&converter, id, interfaceId);
    return id;
}

bool zVariantPairToInterface(
    const ZAbstractConverterFunction *converter, const void *pair, void *interface)
{
    Z_UNUSED(converter);
    ZuMetaTypePrivate::ZPairVariantInterfaceImpl *target
        = static_cast<ZuMetaTypePrivate::ZPairVariantInterfaceImpl *>(interface);
    // Only the address is stored, so the filled record is usable only as long as the source pair
    // lives.
    target->pair = pair;
    target->firstTypeId = ZMetaType::ZVariant;
    target->firstTypeFlags = 0;
    target->secondTypeId = ZMetaType::ZVariant;
    target->secondTypeFlags = 0;
    target->getFirst = zVariantPairFirst;
    target->getSecond = zVariantPairSecond;
    return true;
}

// The argument points to a pointer to the pair, hence the dereference before the cast. The answer
// points at the member inside the pair, with no variant copied, and hands back the type id and
// flags as given.
VariantData zVariantPairFirst(const void *const *pair, int metaTypeId, uint flags)
{
    const VariantPair *value = static_cast<const VariantPair *>(*pair);
    return VariantData { metaTypeId, &value->first, flags };
}

VariantData zVariantPairSecond(const void *const *pair, int metaTypeId, uint flags)
{
    const VariantPair *value = static_cast<const VariantPair *>(*pair);
    return VariantData { metaTypeId, &value->second, flags };
}
