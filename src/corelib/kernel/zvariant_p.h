// The variant's internals shared by its sources: the handler records, the handler
// choice by type id, the number extraction and the comparison steps.
#ifndef ZVARIANT_P_H
#define ZVARIANT_P_H

#include "zvariant.h"

// The variant's fatal checks name the module's two sources (the variant and its
// handler header) whichever file of the module holds the check.
#define Z_VARIANT_CHECK(cond)                                                                      \
    (Z_LIKELY(cond) ? static_cast<void>(0)                                                         \
                    : zAssertFailure(#cond, "src/corelib/kernel/zvariant.cpp", __LINE__))
#define Z_VARIANT_P_CHECK(cond)                                                                    \
    (Z_LIKELY(cond) ? static_cast<void>(0)                                                         \
                    : zAssertFailure(#cond, "src/corelib/kernel/zvariant_p.h", __LINE__))

extern const ZVariant::Handler zCoreVariantHandler;
extern const ZVariant::Handler zPlaceholderVariantHandler;
extern const ZVariant::Handler zCustomVariantHandler;

// Index 0: ids 0 to 51; 1: ids 64 to 86; 2: id 121; 3: every other id.
extern const ZVariant::Handler *const zVariantHandlers[4];

inline int zVariantHandlerIndex(uint type) noexcept
{
    if (type <= uint(ZMetaType::LastCoreType))
        return 0;
    if (type >= uint(ZMetaType::FirstGuiType) && type <= uint(ZMetaType::LastGuiType))
        return 1;
    if (type == uint(ZMetaType::ZSizePolicy))
        return 2;
    return 3;
}

inline const ZVariant::Handler *zVariantHandler(uint type) noexcept
{
    return zVariantHandlers[zVariantHandlerIndex(type)];
}

// Conversion by the core handler's table (the custom handler falls back on it).
bool zCoreVariantConvert(const ZVariant::Private *d, int targetType, void *result, bool *ok);
bool zCustomVariantConvert(const ZVariant::Private *d, int targetType, void *result, bool *ok);

// Numeric types: bool, the integer and char types, float and double (not ZChar).
bool zIsNumericType(uint type) noexcept;
// -1, 0 or 1; both sides must be numeric.
int zNumericCompare(const ZVariant::Private *d1, const ZVariant::Private *d2);

zlonglong zConvertToNumber(const ZVariant::Private *d, bool *ok);
zulonglong zConvertToUnsignedNumber(const ZVariant::Private *d, bool *ok);
double zConvertToRealNumber(const ZVariant::Private *d, bool *ok);

// Equality of two records of one type: a registered comparator, else the handler.
bool zVariantCompareSameType(const ZVariant::Private &d1, const ZVariant::Private &d2);

#endif // ZVARIANT_P_H
