// Helpers shared by the variant tests: typed variants of every built-in type,
// printing, and the debug text of a variant as the message output writes it.
#ifndef VARIANT_TEST_SUPPORT_H
#define VARIANT_TEST_SUPPORT_H

#include "zdebug.h"
#include "zvariant.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// A variant of the given type holding value (for the types without a constructor).
template <typename T> ZVariant typed(int type, T value)
{
    return ZVariant(type, &value);
}

inline std::string toStd(const ZString &s)
{
    const ZByteArray utf8 = s.toUtf8();
    return std::string(utf8.constData(), size_t(utf8.size()));
}

// The debug text of what write puts on a fresh warning stream.
template <typename Write> std::string debugText(Write write)
{
    testing::internal::CaptureStderr();
    {
        ZDebug dbg = ZMessageSender("variant_test", 1, "void test()").warning();
        write(dbg);
    }
    std::string text = testing::internal::GetCapturedStderr();
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

inline std::string debugText(const ZVariant &v)
{
    return debugText([&](ZDebug &dbg) { dbg << v; });
}

inline void PrintTo(const ZVariant &v, std::ostream *os)
{
    *os << debugText(v);
}

#endif // VARIANT_TEST_SUPPORT_H
