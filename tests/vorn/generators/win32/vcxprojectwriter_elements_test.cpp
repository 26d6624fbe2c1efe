/*
 * Checks the small helpers that build single XML items: settings turned into elements, a
 * configuration's condition, its tools version attribute and the separator between commands. Most
 * checks look at the returned item's kind, text and value without producing any XML; only the last
 * test also sends an item through an XmlOutput to see what the conversion makes of it. A setting
 * without a value comes back as an item of kind None, which is how it is left out of the output.
 */
#include "vcxwritertesttools.h"

namespace {

TEST(VCXProjectWriterElements, BuildersWriteOnlySettingsWithAValue)
{
    const ZStringList twoDirectories { "a", "b" };
    // One result, built while the table is initialised, and the fields it must have. The two texts
    // are not compared for kind None, so those rows leave them empty.
    struct Case
    {
        const char *what;
        XmlItem item;
        int kind;
        const char *text; // the element name, or the text of a value item
        const char *value;
    };
    // Null and empty texts count as no value, but a single blank is kept. A list with one empty
    // entry still has a value, hence the leading semicolon before the inherited entry. Tri-state
    // values outside the three named ones, such as 2 or 5, come out as false. The last argument of
    // numberElement is the number that means unset, so -1 is dropped when the default is -1 and
    // written when it is 0.
    const Case cases[] = {
        { "empty list", listElement("L", ZStringList(), ";"), XmlItem::None, "", "" },
        { "list", listElement("AdditionalIncludeDirectories", twoDirectories, ";"),
            XmlItem::TagWithValue, "AdditionalIncludeDirectories",
            "a;b;%(AdditionalIncludeDirectories)" },
        { "options", listElement("AdditionalOptions", ZStringList { "/a", "/b" }, " "),
            XmlItem::TagWithValue, "AdditionalOptions", "/a /b %(AdditionalOptions)" },
        { "one empty entry", listElement("L", ZStringList { "" }, ";"), XmlItem::TagWithValue, "L",
            ";%(L)" },
        { "entries as given", listElement("L", ZStringList { " b ", "a", "a", "<&>" }, ";"),
            XmlItem::TagWithValue, "L", " b ;a;a;<&>;%(L)" },
        { "null text", textElement("T", ZString()), XmlItem::None, "", "" },
        { "empty text", textElement("T", ZString::fromLatin1("", 0)), XmlItem::None, "", "" },
        { "blank text", textElement("T", ZStringLiteral(" ")), XmlItem::TagWithValue, "T", " " },
        { "unset switch", boolElement("B", TriState::Unset), XmlItem::None, "", "" },
        { "switch off", boolElement("B", TriState::No), XmlItem::TagWithValue, "B", "false" },
        { "switch on", boolElement("B", TriState::Yes), XmlItem::TagWithValue, "B", "true" },
        { "switch 2", boolElement("B", TriState(2)), XmlItem::TagWithValue, "B", "false" },
        { "number at default", numberElement("N", -1, -1), XmlItem::None, "", "" },
        { "-1, default 0", numberElement("N", -1, 0), XmlItem::TagWithValue, "N", "-1" },
        { "0, default -1", numberElement("N", 0, -1), XmlItem::TagWithValue, "N", "0" },
        { "beyond 32 bits", numberElement("N", zint64(1) << 40, -1), XmlItem::TagWithValue, "N",
            "1099511627776" },
        { "negative 64-bit", numberElement("N", -(zint64(1) << 33), 0), XmlItem::TagWithValue, "N",
            "-8589934592" },
        { "unset value", boolValue(TriState::Unset), XmlItem::None, "", "" },
        { "value off", boolValue(TriState::No), XmlItem::ValueTag, "false", "" },
        { "value on", boolValue(TriState::Yes), XmlItem::ValueTag, "true", "" },
        { "value 5", boolValue(TriState(5)), XmlItem::ValueTag, "false", "" },
        { "choice", enumElement("E", 1, { "zero", "one" }), XmlItem::TagWithValue, "E", "one" },
        { "choice 0", enumElement("E", 0, { "zero", "one" }), XmlItem::TagWithValue, "E", "zero" },
        { "choice beyond", enumElement("E", 2, { "zero", "one" }), XmlItem::None, "", "" },
        { "choice -1", enumElement("E", -1, { "zero", "one" }), XmlItem::None, "", "" },
        { "choice without text", enumElement("E", 0, { nullptr, "one" }), XmlItem::None, "", "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.item.kind, c.kind);
        if (c.kind == XmlItem::None)
            continue;
        EXPECT_EQ(latin1(c.item.text), c.text);
        EXPECT_EQ(latin1(c.item.value), c.value);
    }
    // The list itself gets no inherited entry.
    EXPECT_EQ(twoDirectories, (ZStringList { "a", "b" }));
}

TEST(VCXProjectWriterElements, ConditionAndToolsVersionFollowTheConfiguration)
{
    VCConfiguration config;
    config.Name = ZStringLiteral("Release|x64");
    EXPECT_EQ(latin1(configCondition(config)), "'$(Configuration)|$(Platform)'=='Release|x64'");

    // The attribute is expected up to MsvcVersion11_0 and must be gone from MsvcVersion12_0 on;
    // where present, its value is 4.0 whatever the version.
    const struct
    {
        int version;
        bool attribute;
    } versions[] = { { MsvcVersion7_0, true }, { MsvcVersion10_0, true }, { MsvcVersion11_0, true },
        { MsvcVersion12_0, false }, { MsvcVersion14_0, false }, { MsvcVersion15_0, false } };
    for (const auto &v : versions) {
        config.CompilerVersion = v.version;
        const XmlItem item = toolsVersionAttr(config);
        if (!v.attribute) {
            EXPECT_EQ(item.kind, XmlItem::None) << v.version;
            continue;
        }
        EXPECT_EQ(item.kind, XmlItem::AttributeSameLine) << v.version;
        EXPECT_EQ(latin1(item.text), "ToolsVersion");
        EXPECT_EQ(latin1(item.value), "4.0");
    }
}

TEST(VCXProjectWriterElements, CommandSeparatorIsOneSharedText)
{
    const ZString &separator = commandSeparator();
    EXPECT_EQ(latin1(separator), "&#x000D;&#x000A;if errorlevel 1 goto VCEnd&#x000D;&#x000A;");
    // Two runs of 16 characters for the line ends and 26 for the command between them: 16 + 26 +
    // 16 = 58.
    EXPECT_EQ(separator.size(), 58);
    // Comparing addresses, not texts: a second call must return the same object.
    EXPECT_EQ(&commandSeparator(), &separator);
    // The writer's conversion keeps the references, so the commands stand on lines of
    // their own in the file.
    EXPECT_EQ(writtenBy([](XmlOutput &xml) {
        // The lone ampersand of the second command must still be escaped, so the conversion has to
        // tell it from the start of a character reference.
        xml << XmlItem::tagWithValue(ZStringLiteral("Command"),
            ZStringLiteral("a") + commandSeparator() + ZStringLiteral("b & c"));
    }),
        "\n<Command>a&#x000D;&#x000A;if errorlevel 1 goto VCEnd&#x000D;&#x000A;b &amp; "
        "c</Command>");
}

} // namespace
