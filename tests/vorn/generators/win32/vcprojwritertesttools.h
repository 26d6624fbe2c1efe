// Helpers of the ".vcproj" writer tests: the text a writer call produces through
// an XmlOutput in XML conversion with the writer's tab indentation, and the checks
// that run xmllint and Python's xml.etree over a written document.
#ifndef VCPROJWRITERTESTTOOLS_H
#define VCPROJWRITERTESTTOOLS_H

#include "generators/win32/vcprojectwriter.h"

#include "ztextstream.h"

#include "../externaltools.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace vcprojtest {

inline std::string latin1(const ZString &text)
{
    const ZByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// What `write` puts into an XmlOutput over a string; the XmlOutput is destroyed
// (closing what is still open) before the text is returned.
inline std::string writtenBy(const std::function<void(XmlOutput &)> &write)
{
    ZString text;
    {
        ZTextStream stream(&text, 2);
        XmlOutput xml(stream, XmlOutput::XMLConversion);
        write(xml);
    }
    return latin1(text);
}

template <typename Record> std::string written(const Record &record)
{
    VCProjectWriter writer;
    return writtenBy([&](XmlOutput &xml) { writer.write(xml, record); });
}

// Whether xmllint reads the text as well-formed XML: a whole document as it
// stands, anything else as the content of one root element. Succeeds without
// checking when xmllint is not installed; the tests that need it skip instead.
inline testing::AssertionResult wellFormed(const std::string &text)
{
    if (text.empty() || !haveTool("xmllint"))
        return testing::AssertionSuccess();
    const bool document = text.compare(0, 5, "<?xml") == 0;
    TemporaryTextFile file(document ? text : "<Root>" + text + "\n</Root>\n");
    if (file.isValid() && xmllintAccepts(file.path()))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "not well-formed:\n" << text;
}

// Python reads the document with xml.etree and prints one line per element
// below the root: its path of element names from the root, "/"-separated, with
// the Name attribute in brackets where there is one (Tool[VCCLCompilerTool]).
inline const char elementPathsScript[]
    = "import sys, xml.etree.ElementTree as ET\n"
      "def walk(e, path):\n"
      "    for c in e:\n"
      "        n = c.tag\n"
      "        if 'Name' in c.attrib: n += '[' + c.get('Name') + ']'\n"
      "        print(path + n)\n"
      "        walk(c, path + n + '/')\n"
      "root = ET.parse(sys.argv[1]).getroot()\n"
      "print(root.tag)\n"
      "walk(root, root.tag + '/')\n";

// The element paths of the document by Python, or a text starting with "error".
inline std::string elementPaths(const std::string &document)
{
    TemporaryTextFile file(document);
    TemporaryTextFile script(elementPathsScript);
    if (!file.isValid() || !script.isValid())
        return "error: no temporary file";
    int status = 0;
    const std::string paths
        = outputOf(std::string("python3 ") + script.path() + " " + file.path() + " 2>&1", &status);
    return status == 0 ? paths : "error: " + paths;
}

} // namespace vcprojtest

#endif // VCPROJWRITERTESTTOOLS_H
