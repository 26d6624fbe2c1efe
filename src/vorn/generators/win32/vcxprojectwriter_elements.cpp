// The element builders of the MSBuild writer: one XmlItem per setting, None for a
// setting without a value. Escaping is left to the XmlOutput that receives them.
#include "vcxprojectwriter.h"

#include "vcconfiguration.h"

namespace {

XmlItem childElement(const char *name, const ZString &value)
{
    return XmlItem::tagWithValue(ZString::fromLatin1(name), value);
}

ZString trueOrFalse(TriState value)
{
    return value == TriState::Yes ? ZStringLiteral("true") : ZStringLiteral("false");
}

} // namespace

XmlItem listElement(const char *name, const ZStringList &values, const char *separator)
{
    if (values.isEmpty())
        return XmlItem();
    // Each entry stands for itself: a ";" in a folder name splits no entry and a
    // "%" is no escape. The inherited value comes last, so that settings made
    // elsewhere (property sheets, the defaults of the build tools) still apply
    // after these.
    ZStringList entries;
    entries.reserve(values.size() + 1);
    for (const ZString &value : values)
        entries.append(msbuildEscaped(value, true));
    entries.append(ZStringLiteral("%(") + ZString::fromLatin1(name) + ZChar(u')'));
    return childElement(name, entries.join(ZLatin1String(separator)));
}

XmlItem textElement(const char *name, const ZString &value)
{
    if (value.isEmpty())
        return XmlItem();
    return childElement(name, value);
}

XmlItem boolElement(const char *name, TriState value)
{
    if (value == TriState::Unset)
        return XmlItem();
    return childElement(name, trueOrFalse(value));
}

XmlItem numberElement(const char *name, zint64 value, zint64 defaultValue)
{
    if (value == defaultValue)
        return XmlItem();
    return childElement(name, ZString::number(value));
}

XmlItem enumElement(const char *name, int value, const char *const *texts, int count)
{
    if (value < 0 || value >= count || !texts[value])
        return XmlItem();
    return textElement(name, ZString::fromLatin1(texts[value]));
}

XmlItem boolValue(TriState value)
{
    if (value == TriState::Unset)
        return XmlItem();
    return XmlItem::valueTag(trueOrFalse(value));
}

ZString configCondition(const VCConfiguration &config)
{
    return ZStringLiteral("'$(Configuration)|$(Platform)'=='") + config.Name + ZChar(u'\'');
}

XmlItem toolsVersionAttr(const VCConfiguration &config)
{
    if (config.CompilerVersion >= MsvcVersion12_0)
        return XmlItem();
    return XmlItem::attributeSameLine(ZStringLiteral("ToolsVersion"), ZStringLiteral("4.0"));
}

const ZString &commandSeparator()
{
    static const ZString separator
        = ZStringLiteral("&#x000D;&#x000A;if errorlevel 1 goto VCEnd&#x000D;&#x000A;");
    return separator;
}
