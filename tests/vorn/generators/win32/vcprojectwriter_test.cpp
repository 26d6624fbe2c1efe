#include "generators/win32/vcconfiguration.h"
#include "generators/win32/vcprojectwriter.h"

#include "ztextstream.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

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
    const std::string start = "\n<Tool\n\tName=\"";
    if (toolElement.compare(0, start.size(), start) != 0)
        return "not a tool element: " + toolElement;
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
    EXPECT_EQ(latin1(xmlAttribute(1, 0x80).text), "ExceptionHandling");
    EXPECT_EQ(latin1(xmlAttribute(1, 0x71).text), "ExceptionHandling");
}

TEST(VCProjectWriter, FreshCompilerWritesItsSixRealDefaults)
{
    VCConfiguration configuration;
    configuration.CompilerVersion = MsvcVersion9_0;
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
    tool.config = &configuration;
    tool.BufferSecurityCheck = TriState::Unset;
    tool.DebugInformationFormat = -1;
    tool.ExceptionHandling = -1;
    tool.GeneratePreprocessedFile = -1;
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
                t.ObjectFile = ZString::fromLatin1("", 0);
                t.ProgramDataBaseFileName = ZString::fromLatin1("", 0);
            },
            "\n\tProgramDataBaseFileName=\"\"" },
        { "unset numbers of their own", 0x80,
            [](VCCLCompilerTool &t) {
                t.Optimization = 4;
                t.InlineFunctionExpansion = 2;
            },
            "\n\tInlineFunctionExpansion=\"2\"\n\tOptimization =\"4\"" },
        { "switches", 0x80,
            [](VCCLCompilerTool &t) {
                t.WarnAsError = TriState::No;
                t.InterworkCalls = TriState::Yes;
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
        tool.DebugInformationFormat = -1;
        tool.GeneratePreprocessedFile = -1;
        tool.Optimization = 5;
        tool.ProgramDataBaseFileName = ZString();
        tool.RuntimeLibrary = -1;
        tool.WarningLevel = -1;
        c.set(tool);
        EXPECT_EQ(attributesOf(element(tool)), c.attributes) << c.name;
    }
}

TEST(VCProjectWriter, EveryCompilerElementIsWellFormed)
{
    if (system("command -v xmllint >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs xmllint (libxml2-utils)";
    // A tool with every field set, awkward characters in every text.
    VCConfiguration configuration;
    configuration.CompilerVersion = MsvcVersion7_1;
    VCCLCompilerTool &tool = configuration.compiler;
    const char *const options[] = { "/I\"a<b>\"", "/DX='&'", "/Fo\tobj", "/Fd", "/EHsc", "/Ycx.h",
        "/RTC1", "/clr", "/GL", "/Zc:wchar_t-", "/Qunknown", "/Ob1", "/Gz", "/fp:fast", "/W4",
        "/FAcs", "/FR\x01\x62" };
    testing::internal::CaptureStderr();
    for (const char *option : options)
        tool.parseOption(option);
    testing::internal::GetCapturedStderr();
    VCProjectWriter writer;
    const std::string written = document([&](XmlOutput &xml) {
        xml << XmlItem::openTag("Root");
        writer.write(xml, tool);
        configuration.CompilerVersion = MsvcVersion14_0;
        writer.write(xml, tool);
        writer.write(xml, VCCLCompilerTool(tool));
    });
    char path[] = "/tmp/vcprojectwriter-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, written.data(), written.size()), ssize_t(written.size()));
    close(fd);
    EXPECT_EQ(system((std::string("xmllint --noout ") + path).c_str()), 0) << written;
    unlink(path);
}

} // namespace
