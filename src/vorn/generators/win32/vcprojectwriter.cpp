/*
 * Turns single settings into XML attribute items for the tool elements. The formatters that know
 * an unset value test for it first and return a default item, and the remaining values go to
 * attributeItem as text.
 */
#include "vcprojectwriter.h"

namespace {

XmlItem attributeItem(const char *name, const ZString &value)
{
    return XmlItem(XmlItem::Attribute, ZString::fromLatin1(name), value);
}

} // namespace

XmlItem xmlAttribute(const char *name, const ZString &value)
{
    if (value.isEmpty())
        return XmlItem();
    return attributeItem(name, value);
}

XmlItem xmlAttribute(const char *name, const ZStringList &values, const char *separator)
{
    // The list is tested, not the joined text: a list holding one empty string still gives an
    // attribute, with an empty value.
    if (values.isEmpty())
        return XmlItem();
    return attributeItem(name, values.join(ZLatin1String(separator)));
}

XmlItem xmlAttribute(const char *name, int value, int unsetValue)
{
    if (value == unsetValue)
        return XmlItem();
    return attributeItem(name, ZString::number(value));
}

// For settings where every number has a meaning, such as ConfigurationType.
XmlItem xmlAttribute(const char *name, int value)
{
    return attributeItem(name, ZString::number(value));
}

XmlItem xmlAttribute(const char *name, zint64 value, zint64 unsetValue)
{
    if (value == unsetValue)
        return XmlItem();
    return attributeItem(name, ZString::number(value));
}

XmlItem xmlAttribute(const char *name, TriState value)
{
    if (value == TriState::Unset)
        return XmlItem();
    return attributeItem(name, ZString::fromLatin1(value == TriState::Yes ? "true" : "false"));
}

// From version code 0x80 on, the number itself is written, 0 included. Below that, 1 gives "true"
// while 0 and 2 both give "false".
XmlItem xmlAttribute(int exceptionHandling, int versionCode)
{
    if (exceptionHandling == -1)
        return XmlItem();
    if (versionCode >= 0x80)
        return xmlAttribute("ExceptionHandling", exceptionHandling);
    return xmlAttribute(
        "ExceptionHandling", ZString::fromLatin1(exceptionHandling == 1 ? "true" : "false"));
}

// Stands between joined commands only, so the last command gets no error check from it.
const ZString &vcprojCommandSeparator()
{
    static const ZString separator
        = ZStringLiteral("&#x000D;&#x000A;if errorlevel 1 goto VCReportError&#x000D;&#x000A;");
    return separator;
}
