#include "zdate.h"

#include <gtest/gtest.h>

TEST(ZDate, Smoke)
{
    EXPECT_EQ(ZDate(1970, 1, 1).toJulianDay(), 2440588);
    EXPECT_EQ(ZDate(2026, 12, 19).toString(Zu::TextDate).toLatin1().constData(), std::string("Sat Dec 19 2026"));
}
