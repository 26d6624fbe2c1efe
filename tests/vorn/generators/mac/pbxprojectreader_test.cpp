// The reader of project files: the format's strings, escapes, comments, lists
// and dictionaries, the names the writer leaves unquoted, the faults it stops
// at with their lines, and the main product, which must be the one the outside
// reader finds in a file the generator wrote.
#include "xcodefixture.h"

#include "generators/mac/pbxprojectreader.h"

#include "zmetatype.h"

namespace {

using makefilefixture::fromStd;
using makefilefixture::toStd;

// Decodes the bytes as UTF-8, so c3 a9 becomes one character. topString() encodes the other way,
// which lets the tests compare plain byte strings.
ZString utf8(const std::string &text)
{
    return ZString::fromUtf8(text.c_str(), int(text.size()));
}

// The string under the name in the top dictionary in UTF-8, or "<none>".
std::string topString(const PbxProjectReader &reader, const char *name)
{
    const ZVariant value = reader.topLevel().value(ZString::fromLatin1(name));
    if (value.type() != ZMetaType::ZString)
        return "<none>";
    const ZByteArray bytes = value.toString().toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

TEST(PbxProjectReader, ReadsTheFormatsValues)
{
    // The escapes traced: \U41x stops at the x, which is no hex digit, and gives A and x; \101 is
    // octal for 65, an A; \0612 ends after three digits, so \061 gives 1 and the 2 stays as text.
    // The expected value is written in pieces because a C++ hex escape has no length limit: an A
    // right after \xa9 would be taken as a further digit.
    const struct
    {
        const char *text;
        const char *name;
        const char *value;
    } cases[] = {
        { "{ a = bare_word-1.2/x:$+; }", "a", "bare_word-1.2/x:$+" },
        { "{ a = \"q\\\"b\\\\c\\n\\t\\r\\b\\a\\f\\vd\"; }", "a", "q\"b\\c\n\t\r\b\a\f\vd" },
        // \U takes up to four hex digits, an octal escape up to three digits.
        { "{ a = \"\\U00e9\\U41x\\101\\0612\"; }", "a",
            "\xc3\xa9"
            "Ax"
            "A"
            "12" },
        { "// !$*UTF8*$!\n{ /* one */ a /* two */ = // three\n b; }", "a", "b" },
        { "{ \"quoted name\" = v; }", "quoted name", "v" },
        // The writer's unquoted names under no_pb_munge_key hold blanks.
        { "{\n\tCompile Sources = v;\n}", "Compile Sources", "v" },
        { "{ a = (x, \"y\", ); b = { c = (); }; z = last; }", "z", "last" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        PbxProjectReader reader;
        ASSERT_TRUE(reader.parse(fromStd(c.text))) << toStd(reader.errorString());
        EXPECT_EQ(topString(reader, c.name), c.value);
    }

    PbxProjectReader reader;
    // The comma after the last item is allowed and adds no empty third item. The size is asserted
    // first because at(1) relies on a second item.
    ASSERT_TRUE(reader.parse(fromStd("{ a = (x, \"y\", ); }")));
    const ZVariantList list = reader.topLevel().value(ZString::fromLatin1("a")).toList();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(toStd(list.at(1).toString()), "y");
}

TEST(PbxProjectReader, StopsAtTheFirstFaultWithItsLine)
{
    // Seventy lists are opened and none is closed, so the reader has to stop for the depth before
    // it comes to the end of the text, which would be a different fault.
    std::string deep = "{ a = ";
    for (int i = 0; i < 70; ++i)
        deep += "(";
    const struct
    {
        std::string text;
        const char *error;
    } cases[] = {
        { "", "line 1: a project file is a dictionary in braces" },
        { "(a)", "line 1: a project file is a dictionary in braces" },
        { "{\na = b\n}", "line 3: \";\" was expected after a value" },
        { "{\na = \"open;\n}\n", "line 4: a quoted string that never ends" },
        { "{ a = <0fa1>; }", "line 1: data values are not read" },
        { "{ a = b; }\n}", "line 2: text after the closing brace" },
        { "{ a = b; } /* open", "line 1: a comment that never ends" },
        { "{ a = (x y); }", "line 1: \",\" or \")\" was expected in a list" },
        { "{ = b; }", "line 1: a name was expected" },
        { "{ a = b;", "line 1: a dictionary that never ends" },
        { deep, "line 1: values nested too deep" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        PbxProjectReader reader;
        EXPECT_FALSE(reader.parse(fromStd(c.text)));
        EXPECT_EQ(toStd(reader.errorString()), c.error);
        // Nothing read before the fault may remain: in "{ a = b; }\n}" a whole dictionary was
        // closed before the stray brace, and it is dropped too.
        EXPECT_TRUE(reader.topLevel().isEmpty());
    }

    PbxProjectReader reader;
    // A file that cannot be opened has no text and so no line: the message comes without the "line
    // N" of a syntax fault.
    EXPECT_FALSE(reader.readFile(ZString::fromLatin1("/nonexistent/project.pbxproj")));
    EXPECT_EQ(toStd(reader.errorString()), "cannot be opened");
}

// Every value the writer quotes reads back as it was.
TEST(PbxProjectReader, ReadsWhatTheWriterQuotes)
{
    const std::string texts[] = { "plain", "two words", "q\"uote\\back", "tab\tline\ncr\rbs\b",
        "\xc3\xa9t\xc3\xa9 \xe2\x82\xac", "\xf0\x9f\x98\x80 pair", "" };
    for (const std::string &text : texts) {
        SCOPED_TRACE(text);
        const ZString quoted = ProjectBuilderMakefileGenerator::quotedSettingValue(utf8(text));
        PbxProjectReader reader;
        ASSERT_TRUE(
            reader.parse(ZString::fromLatin1("{ a = ") + quoted + ZString::fromLatin1("; }")))
            << toStd(reader.errorString());
        EXPECT_EQ(topString(reader, "a"), text);
    }
}

// The chain runs from rootObject to a PBXProject, through its targets to the first
// PBXNativeTarget, and from that target's productReference to a PBXFileReference with the path and
// type. A text with a broken link still parses; it is mainProduct() that reports the lack by
// returning false.
TEST(PbxProjectReader, MainProductNeedsEveryLinkOfTheChain)
{
    // R has an explicit type and K just a known one, so the two cases that find a product cover
    // both places the type can come from.
    const std::string objects = "R = { isa = PBXFileReference; path = libx.a; "
                                "explicitFileType = archive.ar; };\n"
                                "K = { isa = PBXFileReference; path = tool; "
                                "lastKnownFileType = compiled.mach-o.executable; };\n";
    const struct
    {
        const char *label;
        std::string text;
        const char *product; // "key path type target", or null for none
    } cases[] = {
        { "the first native target",
            "{ objects = { P = { isa = PBXProject; targets = (A, N, M); };\n"
            "A = { isa = PBXAggregateTarget; };\n"
            "N = { isa = PBXNativeTarget; name = x; productReference = R; };\n"
            "M = { isa = PBXNativeTarget; name = m; productReference = K; };\n"
                + objects + "}; rootObject = P; }",
            "R libx.a archive.ar x" },
        { "the known type when there is no explicit one",
            "{ objects = { P = { isa = PBXProject; targets = (M); };\n"
            "M = { isa = PBXNativeTarget; name = m; productReference = K; };\n"
                + objects + "}; rootObject = P; }",
            "K tool compiled.mach-o.executable m" },
        { "no root object", "{ objects = { " + objects + "}; }", nullptr },
        { "a root that is no project", "{ objects = { " + objects + "}; rootObject = R; }",
            nullptr },
        { "no native target",
            "{ objects = { P = { isa = PBXProject; targets = (A); };\n"
            "A = { isa = PBXAggregateTarget; };\n"
                + objects + "}; rootObject = P; }",
            nullptr },
        { "a product that is no file reference",
            "{ objects = { P = { isa = PBXProject; targets = (N); };\n"
            "N = { isa = PBXNativeTarget; name = x; productReference = P; };\n"
                + objects + "}; rootObject = P; }",
            nullptr },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        PbxProjectReader reader;
        ASSERT_TRUE(reader.parse(fromStd(c.text))) << toStd(reader.errorString());
        PbxProjectReader::Product product;
        const bool found = reader.mainProduct(&product);
        EXPECT_EQ(found, c.product != nullptr);
        // The expectation above does not stop the test, so a product found where none is due must
        // be kept from the comparison with a null pointer.
        if (found && c.product) {
            EXPECT_EQ(toStd(product.key) + " " + toStd(product.path) + " " + toStd(product.fileType)
                    + " " + toStd(product.targetName),
                c.product);
        }
    }
}

class PbxProjectReaderFileTest : public XcodeFixture
{ };

// On files the generator wrote the reader finds the product the outside reader
// finds. (That reader cannot take the readable keys of CONFIG no_pb_munge_key,
// whose names hold blanks; the sub-directory writer's golden reads those.)
TEST_F(PbxProjectReaderFileTest, FindsTheProductTheOutsideReaderFinds)
{
    if (xcodetest::npmModules().empty())
        GTEST_SKIP() << xcodetest::npmSkipMessage();
    const char *const projects[] = {
        "TEMPLATE = lib\nTARGET = shout\nVERSION = 1.2.3\n",
        "TEMPLATE = lib\nTARGET = greet\nCONFIG += staticlib\n",
        "TEMPLATE = app\nTARGET = mytool\nCONFIG -= app_bundle\nCONFIG += testcase\n",
        "TEMPLATE = app\nTARGET = viewer\nCONFIG += testcase\n",
    };
    int count = 0;
    for (const char *text : projects) {
        SCOPED_TRACE(text);
        const std::string folder = "p" + std::to_string(++count);
        enter(folder);
        sandbox.write(folder + "/main.cpp", "");
        // The project texts end in a line break, so the SOURCES line put after them starts a line
        // of its own. The folders p1 to p4 keep apart four projects that share the file name
        // p.pro.
        TestXcodeGenerator *generator
            = bindXcode(std::string(text) + "SOURCES = main.cpp\n", folder + "/p.pro");
        testing::internal::CaptureStderr();
        writeProject(generator);
        testing::internal::GetCapturedStderr();

        const xcodetest::PbxTreeReport report = xcodetest::checkPbxTree(projectFilePath());
        ASSERT_EQ(report.status, 0) << report.output;
        // front() below needs at least one product, so an empty report ends the test here.
        ASSERT_FALSE(report.products.empty()) << report.output;
        PbxProjectReader reader;
        ASSERT_TRUE(reader.readFile(fromStd(projectFilePath()))) << toStd(reader.errorString());
        PbxProjectReader::Product product;
        ASSERT_TRUE(reader.mainProduct(&product));
        // The outside reader lists every native target's product: the main
        // target's comes first, before a test bundle's.
        EXPECT_EQ(
            toStd(product.targetName) + " " + toStd(product.fileType) + " " + toStd(product.path),
            report.products.front().target + " " + report.products.front().type + " "
                + report.products.front().path);
    }
}

} // namespace
