// Helpers of the tool tests: the fields of a tool that differ from a fresh tool,
// written as one line, and standard error while something runs.
#ifndef VCTOOLTESTTOOLS_H
#define VCTOOLTESTTOOLS_H

#include "generators/win32/vctoolbase.h"

#include "zstringlist.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

inline std::string latin1(const ZString &text)
{
    const ZByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

inline void describeList(
    const char *name, const ZStringList &value, const ZStringList &fresh, std::string &out)
{
    if (value != fresh)
        out += std::string(" ") + name + "=[" + latin1(value.join(ZLatin1String("|"))) + "]";
}

inline void describeText(
    const char *name, const ZString &value, const ZString &fresh, std::string &out)
{
    if (value == fresh && value.isNull() == fresh.isNull())
        return;
    out += std::string(" ") + name + "=" + (value.isNull() ? "null" : "'" + latin1(value) + "'");
}

inline void describeSwitch(const char *name, TriState value, TriState fresh, std::string &out)
{
    if (value != fresh)
        out += std::string(" ") + name + "=" + std::to_string(int(value));
}

inline void describeNumber(const char *name, long long value, long long fresh, std::string &out)
{
    if (value != fresh)
        out += std::string(" ") + name + "=" + std::to_string(value);
}

inline void describeFlag(const char *name, bool value, bool fresh, std::string &out)
{
    if (value != fresh)
        out += std::string(" ") + name + "=" + (value ? "1" : "0");
}

// The changes collected by the describe functions, without the leading blank.
inline std::string changes(const std::string &out)
{
    return out.empty() ? out : out.substr(1);
}

inline std::string stderrOf(const std::function<void()> &run)
{
    testing::internal::CaptureStderr();
    run();
    return testing::internal::GetCapturedStderr();
}

inline const char unplacedHint[]
    = "WARNING: You can suppress these warnings with CONFIG+=suppress_vcproj_warnings.\n";

// The could-not-parse warning of a tool, with the hint that follows the first one.
inline std::string couldNotParse(const char *tool, const char *option, bool withHint = true)
{
    return std::string("WARNING: Could not parse ") + tool + " option '" + option
        + "'; added to AdditionalOptions.\n" + (withHint ? unplacedHint : "");
}

#endif // VCTOOLTESTTOOLS_H
