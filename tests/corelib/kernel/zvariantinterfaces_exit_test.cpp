// The pair converter's removal at exit. A program of its own, so that the child
// process starts with nothing registered.
#include "zvariantinterfaces.h"

#include "zmetatype.h"
#include "zvariant.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string>
#include <unistd.h>

namespace {

// Runs at exit after the pair's own exit handler and before the registry goes.
void checkPairConverterRemoved()
{
    if (ZMetaType::hasRegisteredConverterFunction(
            zVariantPairTypeId(), zPairVariantInterfaceImplTypeId()))
        _exit(3);
}

TEST(ZVariantInterfacesExitTest, PairConverterIsRemovedAtExitSilently)
{
    EXPECT_EXIT(
        {
            ZMetaType::hasRegisteredConverterFunction(0, 0); // the registry exists first
            atexit(checkPairConverterRemoved);
            ZVariant(ZString::fromLatin1("1")).canConvert(ZMetaType::Int);
            exit(0);
        },
        testing::ExitedWithCode(0), testing::Eq(std::string()));
}

} // namespace
