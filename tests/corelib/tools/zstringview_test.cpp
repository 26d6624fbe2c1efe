#include "fatalreport.h"
#include "zstring.h"
#include "zstringview.h"

#include <gtest/gtest.h>

namespace {

TEST(ZStringView, ViewsOfUnitsAndStrings)
{
    const ZChar units[] = { ZChar('a'), ZChar('b') };
    const ZStringView view(units, 2);
    EXPECT_EQ(view.size(), 2);
    EXPECT_EQ(view.at(1), ZChar('b'));
    EXPECT_TRUE(ZStringView(static_cast<const ZChar *>(nullptr), 0).isNull());
    EXPECT_TRUE(ZStringView(ZString()).isNull());
    EXPECT_FALSE(ZStringView(ZString::fromLatin1("")).isNull());
}

TEST(ZStringViewDeathTest, BadLengthsAreFatal)
{
    const ZChar units[] = { ZChar('a') };
    EXPECT_EXIT(ZStringView(units, -1), testing::KilledBySignal(SIGABRT),
        fatalreport::assertion("len >= 0", "src/corelib/tools/zstringview.h"));
    EXPECT_EXIT(ZStringView(static_cast<const ZChar *>(nullptr), 3),
        testing::KilledBySignal(SIGABRT),
        fatalreport::assertion("str || !len", "src/corelib/tools/zstringview.h"));
}

} // namespace
