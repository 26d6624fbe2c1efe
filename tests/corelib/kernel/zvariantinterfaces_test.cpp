// The interface and pair types that the first convertibility test registers.
#include "zvariantinterfaces.h"

#include "zmetatype.h"
#include "zvariant.h"

#include "../../freshprocess.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The registered ids in order, by name.
int registeredId(const char *name)
{
    // The walk relies on registered ids following User without a gap, because the first id that
    // has no name ends it. A name that is not found gives 0, which the ASSERT_GE checks against
    // User turn into a failure.
    for (int id = ZMetaType::User; ZMetaType::typeName(id); ++id) {
        if (std::string(ZMetaType::typeName(id)) == name)
            return id;
    }
    return 0;
}

int registeredCount()
{
    // The count is the distance from User to the first id without a name, so two registered types
    // give 2.
    int id = ZMetaType::User;
    while (ZMetaType::typeName(id))
        ++id;
    return id - ZMetaType::User;
}

// In a fresh process, where nothing is registered yet, the first canConvert
// registers the pair machinery.
TEST(ZVariantInterfacesTest, FirstConvertibilityTestRegistersThePairOnce)
{
    // The counts below are absolute, so a type registered earlier in the same process would break
    // them.
    VORN_FRESH_PROCESS_TEST();
    EXPECT_EQ(registeredCount(), 0);
    EXPECT_TRUE(ZVariant(ZString::fromLatin1("1")).canConvert(ZMetaType::Int));
    const int pairId = registeredId("ZPair<ZVariant,ZVariant>");
    const int interfaceId = registeredId("ZuMetaTypePrivate::ZPairVariantInterfaceImpl");
    // The test stops here if a name was not found, since the size, flag and converter checks below
    // need real ids.
    ASSERT_GE(pairId, ZMetaType::User);
    ASSERT_GE(interfaceId, ZMetaType::User);
    EXPECT_EQ(registeredCount(), 2);
    EXPECT_TRUE(ZMetaType::hasRegisteredConverterFunction(pairId, interfaceId));
    EXPECT_EQ(ZMetaType::sizeOf(pairId), int(2 * sizeof(ZVariant)));
    EXPECT_EQ(ZMetaType::typeFlags(pairId), 0x107u);
    EXPECT_EQ(
        ZMetaType::sizeOf(interfaceId), int(sizeof(ZuMetaTypePrivate::ZPairVariantInterfaceImpl)));

    // A later test with other types must add nothing, and the two id functions must return the ids
    // already given out.
    ZVariant(2).canConvert(ZMetaType::ZString);
    EXPECT_EQ(registeredCount(), 2);
    EXPECT_EQ(zVariantPairTypeId(), pairId);
    EXPECT_EQ(zPairVariantInterfaceImplTypeId(), interfaceId);

    // A list or map target for another type registers the iterable interfaces.
    EXPECT_FALSE(ZVariant(2).canConvert(ZMetaType::ZVariantList));
    EXPECT_FALSE(ZVariant(2).canConvert(ZMetaType::ZVariantHash));
    EXPECT_GE(registeredId("ZuMetaTypePrivate::ZSequentialIterableImpl"), ZMetaType::User);
    EXPECT_GE(registeredId("ZuMetaTypePrivate::ZAssociativeIterableImpl"), ZMetaType::User);
    // The two iterable interfaces come on top of the pair and its interface, so the count goes
    // from 2 to 4.
    EXPECT_EQ(registeredCount(), 4);
    // The sizes are counted in pointers: 14 and 16 of them make 112 and 128 bytes where a pointer
    // has 8.
    EXPECT_EQ(ZMetaType::sizeOf(zSequentialIterableImplTypeId()), int(14 * sizeof(void *)));
    EXPECT_EQ(ZMetaType::sizeOf(zAssociativeIterableImplTypeId()), int(16 * sizeof(void *)));
}

TEST(ZVariantInterfacesTest, PairConvertsToItsInterface)
{
    const int pairId = zVariantPairTypeId();
    const int interfaceId = zPairVariantInterfaceImplTypeId();
    const ZPair<ZVariant, ZVariant> pair(ZVariant(), ZVariant(5));

    ZVariant held(pairId, &pair);
    // A pair is two variants long and cannot fit inside one, so the variant has to keep it in a
    // shared block.
    EXPECT_TRUE(held.data_ptr().is_shared);
    EXPECT_TRUE(held.canConvert(pairId));

    ZuMetaTypePrivate::ZPairVariantInterfaceImpl impl;
    // The getters below are called through the converted object, so a failed conversion must end
    // the test here.
    ASSERT_TRUE(ZMetaType::convert(&pair, pairId, &impl, interfaceId));
    EXPECT_EQ(impl.pair, &pair);
    const ZuMetaTypePrivate::VariantData first
        = impl.getFirst(&impl.pair, impl.firstTypeId, impl.firstTypeFlags);
    const ZuMetaTypePrivate::VariantData second
        = impl.getSecond(&impl.pair, impl.secondTypeId, impl.secondTypeFlags);
    // Equal addresses show that the interface points into the original pair and copies nothing, so
    // the pair must outlive it.
    EXPECT_EQ(first.data, &pair.first);
    EXPECT_EQ(second.data, &pair.second);
    EXPECT_EQ(first.metaTypeId, int(ZMetaType::ZVariant));
    EXPECT_EQ(second.metaTypeId, int(ZMetaType::ZVariant));
    EXPECT_EQ(first.flags, 0u);
    EXPECT_EQ(second.flags, 0u);
    EXPECT_EQ(static_cast<const ZVariant *>(second.data)->toInt(), 5);

    // Another name for the pair becomes an alias of its id.
    EXPECT_EQ(zRegisterVariantPair("VariantPairAlias", nullptr, 0), pairId);
    EXPECT_EQ(zRegisterSequentialIterableImpl("SequenceAlias", nullptr, 0),
        zSequentialIterableImplTypeId());
}

} // namespace
