// Helpers of the MSBuild writer tests: the text a writer call produces, the child
// elements of a written group in a compact form, and running xmllint and Python
// over written text.
#ifndef VCXWRITERTESTTOOLS_H
#define VCXWRITERTESTTOOLS_H

#include "generators/win32/vcconfiguration.h"
#include "generators/win32/vcxprojectwriter.h"

#include "ztextstream.h"

#include "../externaltools.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

inline std::string latin1(const ZString &text)
{
    const ZByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// What `write` puts into an XmlOutput set up as the MSBuild documents set up theirs:
// XML conversion, two blanks per level.
inline std::string writtenBy(const std::function<void(XmlOutput &)> &write)
{
    ZString text;
    {
        ZTextStream stream(&text, 2);
        XmlOutput xml(stream, XmlOutput::XMLConversion);
        xml.setIndentString(ZStringLiteral("  "));
        write(xml);
    }
    return latin1(text);
}

template <typename Record> std::string written(const Record &record)
{
    VCXProjectWriter writer;
    return writtenBy([&](XmlOutput &xml) { writer.write(xml, record); });
}

// The children of a group written at the outermost level, as "Name=text" joined by
// " | ", or the group's text itself when it does not have that shape.
inline std::string childrenOf(const std::string &group)
{
    const size_t nameEnd = group.find_first_of(" >", 2);
    if (group.compare(0, 2, "\n<") != 0 || nameEnd == std::string::npos)
        return "not a group: " + group;
    const std::string name = group.substr(2, nameEnd - 2);
    if (group == "\n<" + name + " />")
        return "";
    const std::string head = "\n<" + name + ">";
    const std::string tail = "\n</" + name + ">";
    if (group.compare(0, head.size(), head) != 0 || group.size() < head.size() + tail.size()
        || group.compare(group.size() - tail.size(), tail.size(), tail) != 0)
        return "not a group: " + group;
    std::string result;
    size_t pos = head.size();
    const size_t end = group.size() - tail.size();
    while (pos < end) {
        // Each child: "\n  <Name>text</Name>".
        const size_t open = group.find("\n  <", pos);
        const size_t close = group.find('>', open);
        if (open != pos || close == std::string::npos)
            return "not a group: " + group;
        const std::string child = group.substr(open + 4, close - open - 4);
        const std::string endTag = "</" + child + ">";
        const size_t textEnd = group.find(endTag, close);
        if (textEnd == std::string::npos)
            return "not a group: " + group;
        if (!result.empty())
            result += " | ";
        result += child + "=" + group.substr(close + 1, textEnd - close - 1);
        pos = textEnd + endTag.size();
    }
    return result;
}

#endif // VCXWRITERTESTTOOLS_H
