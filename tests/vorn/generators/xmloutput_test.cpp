/*
 * Checks the exact text an XmlOutput writer produces, what it reports on misuse, and whether
 * outside XML readers get the written values back. The tests of whole documents pass a callback to
 * written(), which puts a text stream and a writer over a string, runs the callback and reads the
 * string only after the writer is gone, so closing tags added on destruction belong to the result.
 * The misuse test wraps that call in stderrOf() to pair the document with its messages. The random
 * test builds documents and the expected reader output side by side, saves the documents in a
 * scratch directory and runs xmllint and a Python script over them.
 */
#include "generators/xmloutput.h"

#include "externaltools.h"

#include "zstring.h"
#include "ztextstream.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

std::string latin1(const ZString &text)
{
    // The array needs a name because constData() points into it until the string has copied the
    // bytes. The explicit size keeps zero bytes, where a plain C string would stop at the first
    // one.
    const ZByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// What a writer over a string puts into it while `write` runs, the writer's own
// destruction included.
std::string written(
    XmlOutput::XmlConversion conversion, const std::function<void(XmlOutput &)> &write)
{
    // Declared outside the inner block so that it outlives both objects over it. They die in
    // reverse order: the writer first, closing its open elements through the still living stream,
    // then the stream, and only then is the string read.
    ZString document;
    {
        ZTextStream stream(&document, 2 /* write-only */);
        XmlOutput xml(stream, conversion);
        write(xml);
    }
    return latin1(document);
}

std::string written(const std::function<void(XmlOutput &)> &write)
{
    return written(XmlOutput::XMLConversion, write);
}

// googletest allows one stderr capture at a time, so the callback must not start another.
std::string stderrOf(const std::function<void()> &run)
{
    testing::internal::CaptureStderr();
    run();
    return testing::internal::GetCapturedStderr();
}

// Shows the layout rules together: attribute() puts each attribute on its own line one level
// deeper, while attributeSameLine() adds it after a space. An element without content ends in "
// />", and no line feed follows the last closing tag. The line feed before an element belongs to
// its start, which is why expectations without a declaration begin with one.
TEST(XmlOutput, WorkedExampleByteForByte)
{
    const std::string document = written([](XmlOutput &xml) {
        xml << XmlItem::declaration("1.0", "utf-8") << XmlItem::openTag("Project")
            << XmlItem::attribute("Name", "a&b") << XmlItem::openTag("Files")
            << XmlItem::openTag("File") << XmlItem::attributeSameLine("RelativePath", "x.cpp")
            << XmlItem::close() << XmlItem::tagWithValue("Kind", "C<1>") << XmlItem::closeAll();
    });
    EXPECT_EQ(document,
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<Project\n"
        "\tName=\"a&amp;b\">\n"
        "\t<Files>\n"
        "\t\t<File RelativePath=\"x.cpp\" />\n"
        "\t\t<Kind>C&lt;1></Kind>\n"
        "\t</Files>\n"
        "</Project>");
}

TEST(XmlOutput, Conversions)
{
    struct Case
    {
        XmlOutput::XmlConversion conversion;
        const char *text;
        const char *expected;
    };
    // The text with control characters is split into two literals because a hex escape takes every
    // hex digit that follows, so "\x1fb" would be read as a single escape. Only the ">" that ends
    // "]]>" is escaped; in "]>z >" both stay as they are.
    const Case cases[] = {
        { XmlOutput::XMLConversion, "", "" },
        { XmlOutput::XMLConversion, "plain", "plain" },
        { XmlOutput::XMLConversion, "a<b>c", "a&lt;b>c" },
        { XmlOutput::XMLConversion, "\"q\" 'a'", "&quot;q&quot; &apos;a&apos;" },
        { XmlOutput::XMLConversion, "&#x000D;&#x000A;", "&#x000D;&#x000A;" },
        { XmlOutput::XMLConversion, "&#x00aF;", "&#x00aF;" },
        // Fewer than four digits, or not hex digits, or too near the end.
        { XmlOutput::XMLConversion, "&#x0D;", "&amp;#x0D;" },
        { XmlOutput::XMLConversion, "&#xzzzz;", "&amp;#xzzzz;" },
        { XmlOutput::XMLConversion, "&#x000D", "&amp;#x000D" },
        { XmlOutput::XMLConversion, "&#X000D;", "&amp;#X000D;" },
        // A reference to a character that XML forbids would make the file malformed.
        { XmlOutput::XMLConversion, "&#x0001;", "&amp;#x0001;" },
        { XmlOutput::XMLConversion, "&#xFFFE;", "&amp;#xFFFE;" },
        { XmlOutput::XMLConversion, "&amp;", "&amp;amp;" },
        { XmlOutput::XMLConversion, "a\nb\tc\rd", "a&#x0a;b&#x09;c&#x0d;d" },
        { XmlOutput::XMLConversion,
            "a\x01\x08\x0b\x1f"
            "b",
            "ab" },
        // "]]>" may not stand in character data.
        { XmlOutput::XMLConversion, "x]]>y ]>z >", "x]]&gt;y ]>z >" },
        { XmlOutput::EscapeConversion, "say \"hi\" & 'bye' <\\>",
            "say \\\"hi\\\" & \\'bye\\' <\\>" },
        { XmlOutput::EscapeConversion, "a\nb", "a\nb" },
        { XmlOutput::NoConversion, "&<\"'\x01", "&<\"'\x01" },
    };
    // convert() is called directly and its return value compared, so the document here only gives
    // the stream something to write to.
    for (const Case &c : cases) {
        ZString document;
        ZTextStream stream(&document, 2);
        XmlOutput xml(stream, c.conversion);
        EXPECT_EQ(latin1(xml.convert(ZString::fromLatin1(c.text))), c.expected)
            << c.conversion << " " << c.text;
    }
}

TEST(XmlOutput, ElementForms)
{
    struct Case
    {
        const char *name;
        std::function<void(XmlOutput &)> write;
        const char *expected;
    };
    // A start tag stays unfinished until content or a close decides its form. Closing at once
    // gives "<A />", while an empty value still finishes it and gives "<A></A>".
    const Case cases[] = {
        { "empty element", [](XmlOutput &xml) { xml << XmlItem::openTag("A") << XmlItem::close(); },
            "\n<A />" },
        { "value tag with empty text",
            [](XmlOutput &xml) { xml << XmlItem::openTag("A") << XmlItem::valueTag(""); },
            "\n<A></A>" },
        { "value tag keeps its content on the start tag's line",
            [](XmlOutput &xml) {
                // The value tag also closes B, so C becomes B's sibling inside A, not its child.
                xml << XmlItem::openTag("A") << XmlItem::openTag("B") << XmlItem::valueTag("x<y")
                    << XmlItem::openTag("C");
            },
            "\n<A>\n\t<B>x&lt;y</B>\n\t<C />\n</A>" },
        { "empty text only finishes the start tag",
            [](XmlOutput &xml) { xml << XmlItem::openTag("A") << XmlItem::textItem(""); },
            "\n<A>\n</A>" },
        { "tag with value and import start a line without a flush",
            [](XmlOutput &xml) {
                // The import's value keeps its bare "&", while the quote in U becomes "&quot;":
                // import() writes its value unconverted, tagWithValue() converts it.
                xml << XmlItem::tagWithValue("T", "v") << XmlItem::openTag("A")
                    << XmlItem::import("Project", "a&b.props") << XmlItem::tagWithValue("U", "\"");
            },
            "\n<T>v</T>\n<A>\n\t<Import Project=\"a&b.props\" />\n\t<U>&quot;</U>\n</A>" },
        { "comment and cdata are written unconverted",
            [](XmlOutput &xml) {
                xml << XmlItem::openTag("A") << XmlItem::comment("<&>") << XmlItem::cdata("a<b");
            },
            "\n<A><!--<&>--><![CDATA[\na<b\n]]>\n</A>" },
        { "raw text finishes a pending start tag, even when empty",
            [](XmlOutput &xml) {
                xml << XmlItem::openTag("A") << XmlItem::raw("") << XmlItem::raw("<&>");
            },
            "\n<A><&>\n</A>" },
        { "close to a name closes the innermost of that name and what it holds",
            [](XmlOutput &xml) {
                // With F, F and G open, close("F") ends G and the inner F. The outer F stays open
                // and takes H as its child.
                xml << XmlItem::openTag("F") << XmlItem::openTag("F") << XmlItem::openTag("G")
                    << XmlItem::close("F") << XmlItem::openTag("H");
            },
            "\n<F>\n\t<F>\n\t\t<G />\n\t</F>\n\t<H />\n</F>" },
        { "a second top-level element starts on a new line",
            [](XmlOutput &xml) {
                xml << XmlItem::openTag("A") << XmlItem::close() << XmlItem::openTag("B");
            },
            "\n<A />\n<B />" },
        { "items of unknown kinds write nothing",
            [](XmlOutput &xml) {
                // The result "<A />" also shows that such items leave the pending start tag
                // unfinished.
                xml << XmlItem::openTag("A") << XmlItem(XmlItem::None, "x", "y")
                    << XmlItem(13, "x", "y") << XmlItem(-1, "x");
            },
            "\n<A />" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(written(c.write), c.expected) << c.name;

    // The same items run under three conversions. XML conversion turns the line feed into a
    // reference, so the text stays on one line; the other two keep it, and each resulting line is
    // indented on its own.
    const auto textItems = [](XmlOutput &xml) {
        xml << XmlItem::openTag("A") << XmlItem::openTag("B") << XmlItem::textItem("one\ntwo");
    };
    EXPECT_EQ(written(textItems), "\n<A>\n\t<B>\n\t\tone&#x0a;two\n\t</B>\n</A>");
    EXPECT_EQ(written(XmlOutput::NoConversion, textItems),
        "\n<A>\n\t<B>\n\t\tone\n\t\ttwo\n\t</B>\n</A>");
    EXPECT_EQ(written(XmlOutput::EscapeConversion, textItems),
        "\n<A>\n\t<B>\n\t\tone\n\t\ttwo\n\t</B>\n</A>");
}

TEST(XmlOutput, DestructorClosesEveryOpenElementInnermostFirst)
{
    const std::string document = written([](XmlOutput &xml) {
        xml << XmlItem::openTag("A") << XmlItem::openTag("B") << XmlItem::openTag("C")
            << XmlItem::textItem("t");
        // Checked inside the callback, as the writer no longer exists once written() returns.
        EXPECT_EQ(xml.openElementCount(), 3);
    });
    EXPECT_EQ(document, "\n<A>\n\t<B>\n\t\t<C>\n\t\t\tt\n\t\t</C>\n\t</B>\n</A>");
}

TEST(XmlOutput, IndentChangeTakesEffectAtTheNextOpenOrClose)
{
    // B's own line and x still use the tab that was in force when A was opened. Opening B works
    // out the indent anew as two levels of two spaces, so y and C stand four spaces in, and
    // closing B brings it down to two.
    const std::string document = written([](XmlOutput &xml) {
        xml << XmlItem::openTag("A");
        xml.setIndentString("  ");
        xml << XmlItem::attribute("x", "1") << XmlItem::openTag("B") << XmlItem::attribute("y", "2")
            << XmlItem::openTag("C");
    });
    EXPECT_EQ(document, "\n<A\n\tx=\"1\">\n\t<B\n    y=\"2\">\n    <C />\n  </B>\n</A>");
}

TEST(XmlOutput, MisuseIsReportedAndWritesNothing)
{
    struct Case
    {
        const char *name;
        std::function<void(XmlOutput &)> write;
        const char *document;
        const char *message;
    };
    // Each message starts with the innermost open element, or with <Root> when there is none. The
    // second case expects a single line for two calls: close() complains with nothing open,
    // closeAll() stays silent.
    const Case cases[] = {
        { "declaration inside an element",
            [](XmlOutput &xml) {
                xml << XmlItem::openTag("Project") << XmlItem::declaration("1.0", "utf-8");
            },
            "\n<Project />", "<Project>: Cannot add declaration when not in bare state\n" },
        { "close with nothing open",
            [](XmlOutput &xml) { xml << XmlItem::close() << XmlItem::closeAll(); }, "",
            "<Root>: Cannot close tag, no tags on stack\n" },
        { "close to a name that is not open",
            [](XmlOutput &xml) {
                // The attribute afterwards proves that the refused close left A open with its
                // start tag still pending.
                xml << XmlItem::openTag("A") << XmlItem::close("B") << XmlItem::attribute("x", "1");
            },
            "\n<A\n\tx=\"1\" />", "<A>: Cannot close to tag <B>, not on stack\n" },
        { "close to a name with nothing open", [](XmlOutput &xml) { xml << XmlItem::close("B"); },
            "", "<Root>: Cannot close to tag <B>, not on stack\n" },
        { "attribute after a child element",
            [](XmlOutput &xml) {
                // Opening B finished A's start tag, and closing B does not reopen it, so both
                // kinds of attribute are refused.
                xml << XmlItem::openTag("A") << XmlItem::openTag("B") << XmlItem::close()
                    << XmlItem::attribute("x", "1") << XmlItem::attributeSameLine("y", "2");
            },
            "\n<A>\n\t<B />\n</A>",
            "<A>: Cannot add attribute (x) since tag's not open\n"
            "<A>: Cannot add attribute (y) since tag's not open\n" },
        { "attribute with nothing open",
            [](XmlOutput &xml) { xml << XmlItem::attribute("x", "1"); }, "",
            "<Root>: Cannot add attribute (x) since tag's not open\n" },
    };
    for (const Case &c : cases) {
        std::string document;
        // The whole life of the writer lies within the capture, so anything its destructor
        // reported would show up as an extra line.
        const std::string messages = stderrOf([&] { document = written(c.write); });
        EXPECT_EQ(document, c.document) << c.name;
        EXPECT_EQ(messages, c.message) << c.name;
    }
}

// The statement runs in a child process, whose stderr must match the text. googletest runs suites
// whose names end in DeathTest before the others.
TEST(XmlOutputDeathTest, OpeningAnEmptyTagIsFatal)
{
    EXPECT_DEATH(written([](XmlOutput &xml) { xml << XmlItem::openTag(""); }),
        "ASSERT failure in XmlOutput: \"Cannot open an empty tag\"");
}

// --- Round trip through outside XML readers ---

std::string hexOf(const std::string &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    // The unsigned type keeps bytes above 127 from becoming negative indexes. Byte 0x0a gives
    // "0a", the lower-case form that Python's hex() prints too.
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

class ScratchDirectory
{
public:
    ScratchDirectory()
    {
        const char *tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/xmloutput-XXXXXX";
        // mkdtemp() replaces the X's in place, so it needs a writable, zero-terminated copy.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        // Never an empty path, which would name files at the root.
        if (!mkdtemp(buffer.data()))
            abort();
        path = buffer.data();
    }
    ~ScratchDirectory()
    {
        if (!path.empty())
            system(("rm -rf '" + path + "'").c_str());
    }
    std::string path;
};

bool writeFile(const std::string &path, const std::string &bytes)
{
    FILE *file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed even after a short write, and a failing close counts as failure because
    // buffered bytes may reach the disk only then.
    return fclose(file) == 0 && ok;
}

// What a reader gets back from a value: the control characters that XML cannot
// hold are dropped, everything else survives.
std::string readBack(const std::string &value)
{
    std::string result;
    for (unsigned char c : value) {
        if (c >= 32 || c == '\t' || c == '\n' || c == '\r')
            result += char(c);
    }
    return result;
}

TEST(XmlOutput, RandomDocumentsAreWellFormedAndReadBackAsWritten)
{
    if (!haveTool("xmllint") || !haveTool("python3"))
        GTEST_SKIP() << "needs xmllint (libxml2-utils) and python3";
    ScratchDirectory scratch;
    ASSERT_FALSE(scratch.path.empty());

    // Every attribute and every tag-with-value gets a name of its own, so the reader
    // can report the value behind each name.
    // No hex digits among the pieces, so no character reference can form by chance.
    const char *const pieces[] = { "z", "q ", "<", ">", "&", "\"", "'", ";", "]", "]]>", "&#x",
        "\t", "\n", "\r", "\x01", "\x08", "\x0b", "\x1f", "\x7f" };
    // The fixed seed gives the same documents on every run, so a failure can be repeated.
    std::mt19937 random(20240601);
    const auto randomValue = [&] {
        std::string value;
        // Zero to seven pieces, so empty values occur as well.
        const int length = int(random() % 8);
        for (int i = 0; i < length; ++i)
            value += pieces[random() % (sizeof pieces / sizeof *pieces)];
        return value;
    };

    // Twenty documents, then one xmllint run and one reader run over all of them.
    std::string files;
    std::string expectedOutput;
    for (int round = 0; round < 20; ++round) {
        int names = 0;
        const std::string document = written([&](XmlOutput &xml) {
            // The declared encoding must agree with the Latin-1 bytes that written() returns.
            xml << XmlItem::declaration("1.0", "ISO-8859-1") << XmlItem::openTag("root");
            for (int step = 0; step < 60; ++step) {
                // The number advances on every step, used or not, so no attribute name can repeat
                // within an element, which XML forbids.
                const std::string name = "n" + std::to_string(names++);
                const std::string value = randomValue();
                const ZString zvalue = ZString::fromLatin1(value.data(), int(value.size()));
                // For example, "q " followed by \x01 and "<" as n5 gives "n5 71203c": the control
                // character is dropped and the rest is kept.
                const std::string expectedLine = name + " " + hexOf(readBack(value)) + "\n";
                switch (random() % 7) {
                case 0:
                    // The "e" in front keeps the script from printing these elements, since it
                    // reports only tags that start with "n".
                    xml << XmlItem::openTag(ZString::fromLatin1(("e" + name).c_str()));
                    break;
                case 1:
                case 2:
                    // Outside a pending start tag the writer would refuse the attribute, so the
                    // step is skipped before anything is added to the expected output.
                    if (xml.currentState() != XmlOutput::AttributesPending)
                        break;
                    xml << (random() % 2 ? XmlItem::attribute(name.c_str(), zvalue)
                                         : XmlItem::attributeSameLine(name.c_str(), zvalue));
                    expectedOutput += expectedLine;
                    break;
                case 3:
                    xml << XmlItem::tagWithValue(name.c_str(), zvalue);
                    expectedOutput += expectedLine;
                    break;
                case 4:
                    // Plain text is not compared with what the reader returns; it only has to
                    // leave the document well-formed.
                    xml << XmlItem::textItem(zvalue);
                    break;
                case 5:
                    // The root must stay open to the end, since a second top-level element would
                    // make the document malformed. The value tag below closes its element too,
                    // hence the same guard.
                    if (xml.openElementCount() > 1)
                        xml << XmlItem::close();
                    break;
                case 6:
                    if (xml.openElementCount() > 1)
                        xml << XmlItem::valueTag(zvalue);
                    break;
                }
            }
        });
        const std::string file = scratch.path + "/doc" + std::to_string(round) + ".xml";
        ASSERT_TRUE(writeFile(file, document));
        files += " '" + file + "'";
    }
    // With --noout xmllint only parses, and its exit status is zero only if every file is
    // well-formed.
    EXPECT_EQ(system(("xmllint --noout" + files).c_str()), 0);

    // Attributes and tag-with-value elements by name in document order (the order
    // in which they were written), each value as hex.
    const std::string script = "import sys, xml.etree.ElementTree as ET\n"
                               "for f in sys.argv[1:]:\n"
                               "  for e in ET.parse(f).iter():\n"
                               "    for k, v in e.attrib.items():\n"
                               "      print(k, v.encode('latin-1').hex())\n"
                               "    if e.tag.startswith('n'):\n"
                               "      print(e.tag, (e.text or '').encode('latin-1').hex())\n";
    const std::string scriptFile = scratch.path + "/read.py";
    ASSERT_TRUE(writeFile(scriptFile, script));
    int status = 0;
    // The files are passed in the order they were written, so the reader's lines can be compared
    // with the expected ones as a single string.
    EXPECT_EQ(outputOf("python3 '" + scriptFile + "'" + files, &status), expectedOutput);
}

} // namespace
