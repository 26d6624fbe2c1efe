/*
 * Checks the XML elements that VCProjectWriter produces for the compiler, linker and MIDL tools,
 * down to single attributes and their order. Small helpers write a tool through a fresh XmlOutput
 * into a string, and attributesOf cuts away the element's frame so that tables of cases can
 * compare just the attributes. Many cases turn on which value counts as unset, since an unset
 * field leaves its attribute out and that value differs between fields. Some compiler attributes
 * also depend on the version in the configuration, which must be set before writing. The last test
 * hands awkward texts to xmllint.
 */
#include "generators/win32/vcconfiguration.h"
#include "generators/win32/vcprojectwriter.h"

#include "ztextstream.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string.h>

#include <functional>
#include <string>

namespace {

std::string latin1(const ZString &text)
{
    const ZByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// The document that `write` produces through an XmlOutput in XML conversion.
std::string document(const std::function<void(XmlOutput &)> &write)
{
    // The inner block destroys the XmlOutput first and the stream second, both before text is
    // read. Anything they hold back until their end, such as end tags still open, is then in the
    // string.
    ZString text;
    {
        ZTextStream stream(&text, 2);
        XmlOutput xml(stream, XmlOutput::XMLConversion);
        write(xml);
    }
    return latin1(text);
}

std::string element(const VCCLCompilerTool &tool)
{
    VCProjectWriter writer;
    return document([&](XmlOutput &xml) { writer.write(xml, tool); });
}

// The attribute lines of an element, without the Tool start and " />".
std::string attributesOf(const std::string &toolElement)
{
    // A text with another start is returned with a message instead of stopping the test: the
    // caller's comparison then fails and shows the whole element.
    const std::string start = "\n<Tool\n\tName=\"";
    if (toolElement.compare(0, start.size(), start) != 0)
        return "not a tool element: " + toolElement;
    // Finds the line break that ends the Name line; an element with just a name has none and
    // yields an empty string. If a WarningLevel line of 0 follows the name, the result is
    // "\n\tWarningLevel=\"0\"", with its leading line break, so expected texts begin with "\n\t".
    const size_t firstLine = toolElement.find('\n', start.size());
    const size_t end = toolElement.rfind(" />");
    if (firstLine == std::string::npos)
        return "";
    return toolElement.substr(firstLine, end - firstLine);
}

TEST(VCProjectWriter, AttributeFormatters)
{
    struct Case
    {
        XmlItem item;
        int kind;
        const char *value;
    };
    // For numbers the third argument is the unset value: 0 against 0 is left out, -1 against 0 is
    // written. Without it, 0 is written too. An empty list element is kept, so a, empty and b
    // joined by a blank give two blanks. In the rows without a name the second argument is a
    // compiler version: at 0x80 the exception setting is written as its number, at 0x71 and 0x70
    // as a switch, where 1 is "true" and 0 or 2 is "false".
    const Case cases[] = {
        { xmlAttribute("S", ZString()), XmlItem::None, "" },
        { xmlAttribute("S", ZString::fromLatin1("", 0)), XmlItem::None, "" },
        { xmlAttribute("S", ZString("x")), XmlItem::Attribute, "x" },
        { xmlAttribute("L", ZStringList(), ","), XmlItem::None, "" },
        { xmlAttribute("L", ZStringList { "a", "b" }, ","), XmlItem::Attribute, "a,b" },
        { xmlAttribute("L", ZStringList { "a", "", "b" }, " "), XmlItem::Attribute, "a  b" },
        { xmlAttribute("N", 0, 0), XmlItem::None, "" },
        { xmlAttribute("N", -1, 0), XmlItem::Attribute, "-1" },
        { xmlAttribute("N", 17, -1), XmlItem::Attribute, "17" },
        { xmlAttribute("A", 0), XmlItem::Attribute, "0" },
        { xmlAttribute("A", -2), XmlItem::Attribute, "-2" },
        { xmlAttribute("T", TriState::Unset), XmlItem::None, "" },
        { xmlAttribute("T", TriState::No), XmlItem::Attribute, "false" },
        { xmlAttribute("T", TriState::Yes), XmlItem::Attribute, "true" },
        { xmlAttribute("T", TriState(2)), XmlItem::Attribute, "false" },
        { xmlAttribute(-1, 0x80), XmlItem::None, "" },
        { xmlAttribute(-1, 0x71), XmlItem::None, "" },
        { xmlAttribute(1, 0x80), XmlItem::Attribute, "1" },
        { xmlAttribute(2, 0x80), XmlItem::Attribute, "2" },
        { xmlAttribute(0, 0x80), XmlItem::Attribute, "0" },
        { xmlAttribute(1, 0x71), XmlItem::Attribute, "true" },
        { xmlAttribute(2, 0x71), XmlItem::Attribute, "false" },
        { xmlAttribute(0, 0x70), XmlItem::Attribute, "false" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.item.kind, c.kind) << latin1(c.item.text) << " " << c.value;
        if (c.kind == XmlItem::Attribute) {
            EXPECT_EQ(latin1(c.item.value), c.value) << latin1(c.item.text);
        }
    }
    // The loop compares kinds and values but not names, so the name is checked here for both
    // notations.
    EXPECT_EQ(latin1(xmlAttribute(1, 0x80).text), "ExceptionHandling");
    EXPECT_EQ(latin1(xmlAttribute(1, 0x71).text), "ExceptionHandling");
}

TEST(VCProjectWriter, FreshCompilerWritesItsSixRealDefaults)
{
    VCConfiguration configuration;
    configuration.CompilerVersion = MsvcVersion9_0;
    // Zeros and the empty database name are written, because they are not the unset values of
    // these fields. The comparison is exact, so the blank in "Optimization =" belongs to the
    // expected text; XML allows it there.
    EXPECT_EQ(element(configuration.compiler),
        "\n<Tool\n"
        "\tName=\"VCCLCompilerTool\"\n"
        "\tDebugInformationFormat=\"0\"\n"
        "\tGeneratePreprocessedFile=\"0\"\n"
        "\tOptimization =\"4\"\n"
        "\tProgramDataBaseFileName=\"\"\n"
        "\tRuntimeLibrary=\"0\"\n"
        "\tWarningLevel=\"0\" />");
}

TEST(VCProjectWriter, ResetCompilerWritesOnlyItsName)
{
    VCConfiguration configuration;
    VCCLCompilerTool tool;
    // A tool created on its own is tied to a configuration by hand; the tests that use
    // configuration.compiler do without this step.
    tool.config = &configuration;
    tool.BufferSecurityCheck = TriState::Unset;
    tool.DebugInformationFormat = -1;
    tool.ExceptionHandling = -1;
    tool.GeneratePreprocessedFile = -1;
    // The unset value of Optimization is 5, not -1. For the database name it is null: an empty
    // string would still be written.
    tool.Optimization = 5;
    tool.ProgramDataBaseFileName = ZString();
    tool.RuntimeLibrary = -1;
    tool.WarningLevel = -1;
    EXPECT_EQ(element(tool), "\n<Tool\n\tName=\"VCCLCompilerTool\" />");
}

TEST(VCProjectWriter, CompilerSettingsByVersion)
{
    struct Case
    {
        const char *name;
        int version;
        std::function<void(VCCLCompilerTool &)> set;
        const char *attributes; // after the six defaults are unset
    };
    // The precompiled header cases show values that change with the version: 3 becomes 2 at 8.0
    // but stays 3 at 7.1, and 2 becomes 0 at 9.0 but stays 2 at 7.0. The value 1 is the same in
    // both notations.
    const Case cases[] = {
        { "precompiled use, 8.0", 0x80, [](VCCLCompilerTool &t) { t.UsePrecompiledHeader = 3; },
            "\n\tUsePrecompiledHeader=\"2\"" },
        { "precompiled use, 7.1", 0x71, [](VCCLCompilerTool &t) { t.UsePrecompiledHeader = 3; },
            "\n\tUsePrecompiledHeader=\"3\"" },
        { "precompiled automatic, 9.0", 0x90,
            [](VCCLCompilerTool &t) { t.UsePrecompiledHeader = 2; },
            "\n\tUsePrecompiledHeader=\"0\"" },
        { "precompiled automatic, 7.0", 0x70,
            [](VCCLCompilerTool &t) { t.UsePrecompiledHeader = 2; },
            "\n\tUsePrecompiledHeader=\"2\"" },
        { "precompiled create, 8.0", 0x80, [](VCCLCompilerTool &t) { t.UsePrecompiledHeader = 1; },
            "\n\tUsePrecompiledHeader=\"1\"" },
        { "precompiled create, 7.1", 0x71, [](VCCLCompilerTool &t) { t.UsePrecompiledHeader = 1; },
            "\n\tUsePrecompiledHeader=\"1\"" },
        { "precompiled none, 8.0", 0x80, [](VCCLCompilerTool &t) { t.UsePrecompiledHeader = 0; },
            "\n\tUsePrecompiledHeader=\"0\"" },
        { "exceptions, 8.0", 0x80, [](VCCLCompilerTool &t) { t.ExceptionHandling = 1; },
            "\n\tExceptionHandling=\"1\"" },
        { "exceptions, 7.1", 0x71, [](VCCLCompilerTool &t) { t.ExceptionHandling = 1; },
            "\n\tExceptionHandling=\"true\"" },
        { "asynchronous exceptions, 7.1", 0x71,
            [](VCCLCompilerTool &t) { t.ExceptionHandling = 2; },
            "\n\tExceptionHandling=\"false\"" },
        { "lists and their separators", 0x80,
            [](VCCLCompilerTool &t) {
                // Options are joined by a blank, definitions and include directories by a comma.
                // The directory "a b" gets no quotes of its own, while the quotes inside the
                // definition of V must be escaped in the attribute value.
                t.AdditionalOptions << ZStringLiteral("/bigobj") << ZStringLiteral("/Zm200");
                t.PreprocessorDefinitions << ZStringLiteral("UNICODE") << ZStringLiteral("WIN32")
                                          << ZStringLiteral("V=\"1.0\"");
                t.AdditionalIncludeDirectories << ZStringLiteral("a b") << ZStringLiteral("c");
            },
            "\n\tAdditionalIncludeDirectories=\"a b,c\""
            "\n\tAdditionalOptions=\"/bigobj /Zm200\""
            "\n\tPreprocessorDefinitions=\"UNICODE,WIN32,V=&quot;1.0&quot;\"" },
        { "empty strings", 0x80,
            [](VCCLCompilerTool &t) {
                // Both texts are empty but not null. That leaves ObjectFile out, whereas
                // ProgramDataBaseFileName is written when empty and left out when null.
                t.ObjectFile = ZString::fromLatin1("", 0);
                t.ProgramDataBaseFileName = ZString::fromLatin1("", 0);
            },
            "\n\tProgramDataBaseFileName=\"\"" },
        { "unset numbers of their own", 0x80,
            [](VCCLCompilerTool &t) {
                // A fresh compiler holds 4 as well, and it is written all the same: what counts is
                // the unset value 5, not the default.
                t.Optimization = 4;
                t.InlineFunctionExpansion = 2;
            },
            "\n\tInlineFunctionExpansion=\"2\"\n\tOptimization =\"4\"" },
        { "switches", 0x80,
            [](VCCLCompilerTool &t) {
                t.WarnAsError = TriState::No;
                t.InterworkCalls = TriState::Yes;
                // StringPooling is set last but written first, so the order of attributes comes
                // from the writer and not from the order of the assignments.
                t.StringPooling = TriState(2);
            },
            "\n\tStringPooling=\"false\"\n\tWarnAsError=\"false\"\n\tInterworkCalls=\"true\"" },
        { "settings only the MSBuild writer writes", 0xa0,
            [](VCCLCompilerTool &t) {
                t.MultiProcessorCompilation = TriState::Yes;
                t.ProcessorNumber = ZStringLiteral("4");
                t.TreatSpecificWarningsAsErrors << ZStringLiteral("4100");
                t.PreprocessOutputPath = ZStringLiteral("x.i");
                t.CompileAsWinRT = TriState::Yes;
            },
            "" },
    };
    for (const Case &c : cases) {
        VCConfiguration configuration;
        configuration.CompilerVersion = c.version;
        VCCLCompilerTool &tool = configuration.compiler;
        // The attributes that a fresh compiler would write are silenced, so the result holds
        // nothing but what the case sets.
        tool.DebugInformationFormat = -1;
        tool.GeneratePreprocessedFile = -1;
        tool.Optimization = 5;
        tool.ProgramDataBaseFileName = ZString();
        tool.RuntimeLibrary = -1;
        tool.WarningLevel = -1;
        // The case runs after the unsetting, because some cases set Optimization or
        // ProgramDataBaseFileName themselves and would otherwise lose their value.
        c.set(tool);
        EXPECT_EQ(attributesOf(element(tool)), c.attributes) << c.name;
    }
}

TEST(VCProjectWriter, SixtyFourBitNumbersAsPrintfWritesThem)
{
    // Covers numbers beyond 32 bits, such as 1LL << 40 = 1099511627776, and both ends of the
    // range. The smallest is written as a subtraction because 9223372036854775808, without its
    // sign, does not fit in a long long.
    const long long values[] = { 0, 1, -2, 4096, 1048576, 1LL << 40, -(1LL << 40),
        9223372036854775807LL, -9223372036854775807LL - 1 };
    for (long long value : values) {
        char expected[32];
        snprintf(expected, sizeof expected, "%lld", value);
        // The unset value -1 is not among the values, so each of them, 0 included, must become an
        // attribute.
        const XmlItem item = xmlAttribute("Size", zint64(value), zint64(-1));
        EXPECT_EQ(item.kind, XmlItem::Attribute) << expected;
        EXPECT_EQ(latin1(item.value), expected);
    }
    EXPECT_EQ(xmlAttribute("Size", zint64(-1), zint64(-1)).kind, XmlItem::None);
    EXPECT_EQ(xmlAttribute("Size", zint64(0), zint64(0)).kind, XmlItem::None);
}

std::string linkerElement(const VCLinkerTool &tool)
{
    VCProjectWriter writer;
    return document([&](XmlOutput &xml) { writer.write(xml, tool); });
}

TEST(VCProjectWriter, FreshLinkerWritesFourAttributes)
{
    VCConfiguration configuration;
    EXPECT_EQ(linkerElement(configuration.linker),
        "\n<Tool\n"
        "\tName=\"VCLinkerTool\"\n"
        "\tIgnoreImportLibrary=\"true\"\n"
        "\tLinkTimeCodeGeneration=\"0\"\n"
        "\tProgramDatabaseFile=\"\"\n"
        "\tSubSystem=\"0\" />");
}

TEST(VCProjectWriter, LinkerSettings)
{
    struct Case
    {
        const char *name;
        std::function<void(VCLinkerTool &)> set;
        const char *attributes; // besides the four that a fresh linker writes
    };
    // Unset values differ between the number fields: HeapCommitSize 0 is written, while
    // TypeLibraryResourceID 0 means unset. A stack size of -2 goes out unchanged, so being
    // negative does not by itself make a number unset.
    const Case cases[] = {
        { "dependencies by blank, directories by comma",
            [](VCLinkerTool &t) {
                t.AdditionalDependencies << ZStringLiteral("a.lib") << ZStringLiteral("b.lib");
                t.AdditionalLibraryDirectories << ZStringLiteral("C:\\x")
                                               << ZStringLiteral("C:\\y");
            },
            "\n\tAdditionalDependencies=\"a.lib b.lib\""
            "\n\tAdditionalLibraryDirectories=\"C:\\x,C:\\y\"" },
        { "reserve without commit", [](VCLinkerTool &t) { t.HeapReserveSize = 1048576; },
            "\n\tHeapReserveSize=\"1048576\"" },
        { "a commit of 0 is written", [](VCLinkerTool &t) { t.HeapCommitSize = 0; },
            "\n\tHeapCommitSize=\"0\"" },
        { "type library 0 is unset", [](VCLinkerTool &t) { t.TypeLibraryResourceID = 0; }, "" },
        { "type library 1", [](VCLinkerTool &t) { t.TypeLibraryResourceID = 1; },
            "\n\tTypeLibraryResourceID=\"1\"" },
        { "negative stack", [](VCLinkerTool &t) { t.StackReserveSize = -2; },
            "\n\tStackReserveSize=\"-2\"" },
        { "map lines", [](VCLinkerTool &t) { t.MapLines = TriState::Yes; },
            "\n\tMapLines =\"true\"" },
        { "a switch at 0 and a number",
            [](VCLinkerTool &t) {
                // No differs from Unset: the switch is written as "false" instead of being left
                // out.
                t.GenerateDebugInformation = TriState::No;
                t.EnableCOMDATFolding = 2;
            },
            "\n\tEnableCOMDATFolding=\"2\"\n\tGenerateDebugInformation=\"false\"" },
        { "machine", [](VCLinkerTool &t) { t.TargetMachine = 17; }, "\n\tTargetMachine=\"17\"" },
        { "an empty base address is left out",
            [](VCLinkerTool &t) { t.BaseAddress = ZString::fromLatin1("", 0); }, "" },
        { "settings only the MSBuild writer writes",
            [](VCLinkerTool &t) {
                t.DebugFastLink = true;
                t.TreatLinkerWarningAsErrors = TriState::Yes;
                t.SectionAlignment = 4096;
                t.UACExecutionLevel = ZStringLiteral("AsInvoker");
                t.PreventDllBinding = TriState::Yes;
            },
            "" },
    };
    VCConfiguration fresh;
    const std::string freshAttributes = attributesOf(linkerElement(fresh.linker));
    for (const Case &c : cases) {
        VCConfiguration configuration;
        c.set(configuration.linker);
        std::string attributes = attributesOf(linkerElement(configuration.linker));
        // Take out the four attributes of a fresh linker, wherever they stand.
        for (const char *line :
            { "\n\tIgnoreImportLibrary=\"true\"", "\n\tLinkTimeCodeGeneration=\"0\"",
                "\n\tProgramDatabaseFile=\"\"", "\n\tSubSystem=\"0\"" }) {
            // A missing line ends the test here, since erase with npos would throw
            // std::out_of_range. The lines are searched by text because a case's own attributes
            // can stand before, between or after them.
            const size_t at = attributes.find(line);
            ASSERT_NE(at, std::string::npos) << c.name << ": " << line;
            attributes.erase(at, strlen(line));
        }
        EXPECT_EQ(attributes, c.attributes) << c.name;
    }
    // SubSystem is always written, ProgramDatabaseFile also when null.
    fresh.linker.SubSystem = 2;
    // Unlike the compiler's ProgramDataBaseFileName, a null name here still gives an empty
    // attribute.
    fresh.linker.ProgramDatabaseFile = ZString();
    EXPECT_NE(
        linkerElement(fresh.linker).find("\n\tProgramDatabaseFile=\"\"\n"), std::string::npos);
    EXPECT_NE(linkerElement(fresh.linker).find("\n\tSubSystem=\"2\" />"), std::string::npos);
}

std::string midlElement(const VCMIDLTool &tool)
{
    VCProjectWriter writer;
    return document([&](XmlOutput &xml) { writer.write(xml, tool); });
}

TEST(VCProjectWriter, MidlElement)
{
    VCConfiguration configuration;
    EXPECT_EQ(midlElement(configuration.idl),
        "\n<Tool\n"
        "\tName=\"VCMIDLTool\"\n"
        "\tDefaultCharType=\"0\"\n"
        "\tEnableErrorChecks=\"1\"\n"
        "\tWarningLevel=\"0\" />");

    // The options build up in one tool: the two /D give "A,B", /env win64 gives 2, and /Zp 8 gives
    // 4, not the 8 itself. /newtlb adds no attribute to the expected text, and DefaultCharType,
    // EnableErrorChecks and WarningLevel keep their fresh values.
    configuration.CompilerVersion = MsvcVersion10_0;
    for (const char *option : { "/notlb", "/env win64", "/D A", "/D B", "/Zp 8", "/newtlb" })
        configuration.idl.parseOption(option);
    EXPECT_EQ(attributesOf(midlElement(configuration.idl)),
        "\n\tDefaultCharType=\"0\""
        "\n\tEnableErrorChecks=\"1\""
        "\n\tGenerateTypeLibrary=\"false\""
        "\n\tPreprocessorDefinitions=\"A,B\""
        "\n\tStructMemberAlignment=\"4\""
        "\n\tTargetEnvironment=\"2\""
        "\n\tWarningLevel=\"0\"");
}

TEST(VCProjectWriter, EveryToolElementIsWellFormed)
{
    if (system("command -v xmllint >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs xmllint (libxml2-utils)";
    // A tool with every field set, awkward characters in every text.
    VCConfiguration configuration;
    // 7.1 applies while the options are parsed and for the first write. Since tool is a reference
    // into this configuration, the later change of version affects the same tool.
    configuration.CompilerVersion = MsvcVersion7_1;
    VCCLCompilerTool &tool = configuration.compiler;
    // The texts mix quotes, angle brackets, ampersands, tabs and control characters. Character
    // 0x01 is not allowed in XML 1.0 even as a reference, so it cannot simply be passed through.
    // The b after it is spelled \x62 because a hex escape takes in following hex digits: \x01b
    // would be the single character 0x1b.
    const char *const options[] = { "/I\"a<b>\"", "/DX='&'", "/Fo\tobj", "/Fd", "/EHsc", "/Ycx.h",
        "/RTC1", "/clr", "/GL", "/Zc:wchar_t-", "/Qunknown", "/Ob1", "/Gz", "/fp:fast", "/W4",
        "/FAcs", "/FR\x01\x62" };
    const char *const linkerOptions[] = { "/OUT:\"a&b<c>\".exe", "/LIBPATH:x\ty", "/HEAP:1,2",
        "/MAP:'m'", "/SUBSYSTEM:WINDOWS", "/DEF:\x02x" };
    const char *const midlOptions[] = { "/D A=\"<x>\"", "/h \n.h", "/out '&'", "/notlb" };
    // Whatever the parsers print about unusual options stays out of the test log.
    // GetCapturedStderr ends the capture and must be reached before another one starts.
    testing::internal::CaptureStderr();
    for (const char *option : options)
        tool.parseOption(option);
    for (const char *option : linkerOptions)
        configuration.linker.parseOption(option);
    for (const char *option : midlOptions)
        configuration.idl.parseOption(option);
    testing::internal::GetCapturedStderr();
    VCProjectWriter writer;
    const std::string written = document([&](XmlOutput &xml) {
        // XML needs a single root element around the tools. Nothing in this lambda closes it, so
        // the end tag has to come from the XmlOutput itself before document() reads the text.
        xml << XmlItem::openTag("Root");
        writer.write(xml, tool);
        configuration.CompilerVersion = MsvcVersion14_0;
        writer.write(xml, tool);
        writer.write(xml, VCCLCompilerTool(tool));
        writer.write(xml, configuration.linker);
        writer.write(xml, configuration.idl);
    });
    // mkstemp replaces the X characters in place, so the path must be a writable array; afterwards
    // it holds the real file name.
    char path[] = "/tmp/vcprojectwriter-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, written.data(), written.size()), ssize_t(written.size()));
    close(fd);
    EXPECT_EQ(system((std::string("xmllint --noout ") + path).c_str()), 0) << written;
    unlink(path);
}

} // namespace
