// The generic views a variant's convertibility test asks the registry about: the
// sequential and associative iterable interfaces and the pair-of-variants
// interface, registered as types on first use, and the type ZPair<ZVariant,ZVariant>
// with its one converter to the pair interface.
//
// Invariants: each id is obtained once and cached (a refused registration caches
// its failure value); the pair converter is registered once and removed at exit.
#ifndef ZVARIANTINTERFACES_H
#define ZVARIANTINTERFACES_H

#include "zglobal.h"
#include "zmetatype.h"
#include "zpair.h"

class ZVariant;

namespace ZuMetaTypePrivate {

// What a getter of the pair interface answers: where one member lies and its type.
struct VariantData
{
    int metaTypeId;
    const void *data;
    uint flags;
};

// Registered only to be a converter target; nothing fills or reads these words.
struct ZSequentialIterableImpl
{
    void *words[14];
};

struct ZAssociativeIterableImpl
{
    void *words[16];
};

struct ZPairVariantInterfaceImpl
{
    typedef VariantData (*Getter)(const void *const *pair, int metaTypeId, uint flags);

    const void *pair;
    int firstTypeId;
    uint firstTypeFlags;
    int secondTypeId;
    uint secondTypeFlags;
    Getter getFirst;
    Getter getSecond;
};

} // namespace ZuMetaTypePrivate

// Registration under a name: with a null dummy the name becomes an alias of the
// type's own id; otherwise the type itself is registered (flag 0x100 when defined).
int zRegisterSequentialIterableImpl(
    const char *name, ZuMetaTypePrivate::ZSequentialIterableImpl *dummy, int defined);
int zRegisterAssociativeIterableImpl(
    const char *name, ZuMetaTypePrivate::ZAssociativeIterableImpl *dummy, int defined);
int zRegisterPairVariantInterfaceImpl(
    const char *name, ZuMetaTypePrivate::ZPairVariantInterfaceImpl *dummy, int defined);
int zRegisterVariantPair(const char *name, ZPair<ZVariant, ZVariant> *dummy, int defined);

// The cached ids, registering on first use.
int zSequentialIterableImplTypeId();
int zAssociativeIterableImplTypeId();
int zPairVariantInterfaceImplTypeId();
int zVariantPairTypeId();

bool zVariantPairToInterface(
    const ZAbstractConverterFunction *converter, const void *pair, void *interface);
ZuMetaTypePrivate::VariantData zVariantPairFirst(
    const void *const *pair, int metaTypeId, uint flags);
ZuMetaTypePrivate::VariantData zVariantPairSecond(
    const void *const *pair, int metaTypeId, uint flags);

#endif // ZVARIANTINTERFACES_H
