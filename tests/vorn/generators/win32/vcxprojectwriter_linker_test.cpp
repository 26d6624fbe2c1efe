/*
 * Checks the Link element written for a linker tool. The first test compares the whole text for a
 * fresh linker under several configuration types. The second runs a table of small changes through
 * one loop, with a new configuration for each row, and compares a one-line listing of the
 * element's children. Rows change the configuration rather than a bare tool because part of the
 * output, such as LinkDLL, depends on the configuration the linker belongs to.
 */
#include "vcxwritertesttools.h"

namespace {

TEST(VCXProjectWriterLinker, FreshLinkerByConfigurationType)
{
    // A fresh linker is not empty: IgnoreImportLibrary is on from the start.
    VCConfiguration config;
    EXPECT_EQ(written(config.linker),
        "\n<Link>"
        "\n  <IgnoreImportLibrary>true</IgnoreImportLibrary>"
        "\n</Link>");
    // Only the configuration changes, yet the linker's text does too. Type 2 adds LinkDLL, while
    // type 4 below does not.
    config.ConfigurationType = 2;
    EXPECT_EQ(written(config.linker),
        "\n<Link>"
        "\n  <IgnoreImportLibrary>true</IgnoreImportLibrary>"
        "\n  <LinkDLL>true</LinkDLL>"
        "\n</Link>");
    config.ConfigurationType = 4;
    EXPECT_EQ(childrenOf(written(config.linker)), "IgnoreImportLibrary=true");
    config.linker.IgnoreImportLibrary = TriState::Unset;
    // With its one initial setting gone the element is still written, closing itself.
    EXPECT_EQ(written(config.linker), "\n<Link />");
}

// Each case starts from a linker that writes nothing and sets a few fields.
TEST(VCXProjectWriterLinker, SettingsAndTheirTexts)
{
    // A row: its name for failure messages, the change to make, and the expected children as
    // name=value, in written order and joined by a bar.
    struct Case
    {
        const char *what;
        std::function<void(VCConfiguration &)> set;
        const char *children;
    };
    const Case cases[] = {
        { "fast link",
            [](VCConfiguration &c) {
                c.linker.GenerateDebugInformation = TriState::Yes;
                c.linker.DebugFastLink = true;
            },
            "GenerateDebugInformation=DebugFastLink" },
        { "debug information",
            [](VCConfiguration &c) { c.linker.GenerateDebugInformation = TriState::Yes; },
            "GenerateDebugInformation=true" },
        { "no debug information, fast link ignored",
            [](VCConfiguration &c) {
                // Fast linking only refines a switch that is on. With No the result is plain
                // false, and with the switch unset nothing is written.
                c.linker.GenerateDebugInformation = TriState::No;
                c.linker.DebugFastLink = true;
            },
            "GenerateDebugInformation=false" },
        { "debug information unset", [](VCConfiguration &c) { c.linker.DebugFastLink = true; },
            "" },
        { "debug information 2",
            [](VCConfiguration &c) { c.linker.GenerateDebugInformation = TriState(2); }, "" },
        { "metadata file without metadata",
            [](VCConfiguration &c) {
                // The file name is written only when metadata is switched on; with No or Unset it
                // is dropped even though it has a value.
                c.linker.GenerateWindowsMetadata = TriState::No;
                c.linker.WindowsMetadataFile = ZStringLiteral("a.winmd");
            },
            "GenerateWindowsMetadata=false" },
        { "metadata file, metadata unset",
            [](VCConfiguration &c) { c.linker.WindowsMetadataFile = ZStringLiteral("a.winmd"); },
            "" },
        { "metadata file",
            [](VCConfiguration &c) {
                c.linker.GenerateWindowsMetadata = TriState::Yes;
                c.linker.WindowsMetadataFile = ZStringLiteral("a.winmd");
                // Set only to pin the order: the metadata file must come between its switch and
                // the map file.
                c.linker.GenerateMapFile = TriState::Yes;
            },
            "GenerateWindowsMetadata=true | WindowsMetadataFile=a.winmd | GenerateMapFile=true" },
        { "metadata without a file",
            [](VCConfiguration &c) { c.linker.GenerateWindowsMetadata = TriState::Yes; },
            "GenerateWindowsMetadata=true" },
        { "positive forms",
            [](VCConfiguration &c) {
                // These five settings are numbers, not tri-states: 2 writes true, 1 writes false,
                // and anything else tried below writes nothing.
                c.linker.EnableCOMDATFolding = c.linker.LargeAddressAware = 2;
                c.linker.LinkIncremental = c.linker.OptimizeReferences = 2;
                c.linker.TerminalServerAware = 2;
            },
            "EnableCOMDATFolding=true | LargeAddressAware=true | LinkIncremental=true"
            " | OptimizeReferences=true | TerminalServerAware=true" },
        { "negative forms",
            [](VCConfiguration &c) {
                c.linker.EnableCOMDATFolding = c.linker.LargeAddressAware = 1;
                c.linker.LinkIncremental = c.linker.OptimizeReferences = 1;
                c.linker.TerminalServerAware = 1;
            },
            "EnableCOMDATFolding=false | LargeAddressAware=false | LinkIncremental=false"
            " | OptimizeReferences=false | TerminalServerAware=false" },
        { "forms out of range",
            [](VCConfiguration &c) {
                // Covers both sides of the range 1 to 2: -1 and 0 below it, 3 above it.
                c.linker.EnableCOMDATFolding = c.linker.LargeAddressAware = -1;
                c.linker.LinkIncremental = 3;
                c.linker.OptimizeReferences = c.linker.TerminalServerAware = 0;
            },
            "" },
        { "progress", [](VCConfiguration &c) { c.linker.ShowProgress = 2; }, "LinkStatus=true" },
        { "progress 1", [](VCConfiguration &c) { c.linker.ShowProgress = 1; }, "LinkStatus=true" },
        { "progress 3", [](VCConfiguration &c) { c.linker.ShowProgress = 3; }, "" },
        { "x64", [](VCConfiguration &c) { c.linker.TargetMachine = 17; },
            "TargetMachine=MachineX64" },
        { "x86", [](VCConfiguration &c) { c.linker.TargetMachine = 1; },
            "TargetMachine=MachineX86" },
        { "other machine", [](VCConfiguration &c) { c.linker.TargetMachine = 2; }, "" },
        { "windows", [](VCConfiguration &c) { c.linker.SubSystem = 2; }, "SubSystem=Windows" },
        { "console", [](VCConfiguration &c) { c.linker.SubSystem = 1; }, "SubSystem=Console" },
        { "other subsystem", [](VCConfiguration &c) { c.linker.SubSystem = 3; }, "" },
        { "profile-guided", [](VCConfiguration &c) { c.linker.LinkTimeCodeGeneration = 3; },
            "LinkTimeCodeGeneration=PGOptimization" },
        { "profile update", [](VCConfiguration &c) { c.linker.LinkTimeCodeGeneration = 4; },
            "LinkTimeCodeGeneration=PGUpdate" },
        { "sizes",
            [](VCConfiguration &c) {
                c.linker.HeapReserveSize = 1048576;
                // Zero is a real size and is written, because the sizes use -1 for unset.
                c.linker.HeapCommitSize = 0;
                // 1 shifted left by 32 is 4294967296, one more than 32 unsigned bits can hold, so
                // the value must stay 64 bits wide on its way to the text.
                c.linker.StackReserveSize = zint64(1) << 32;
                c.linker.TypeLibraryResourceID = 1;
            },
            "HeapCommitSize=0 | HeapReserveSize=1048576 | StackReserveSize=4294967296"
            " | TypeLibraryResourceID=1" },
        { "sizes at their defaults",
            [](VCConfiguration &c) {
                // The two defaults differ: -1 for the alignment, 0 for the resource identifier.
                // That is why an identifier of -1 is written in the next row.
                c.linker.SectionAlignment = -1;
                c.linker.TypeLibraryResourceID = 0;
            },
            "" },
        { "resource identifier -1", [](VCConfiguration &c) { c.linker.TypeLibraryResourceID = -1; },
            "TypeLibraryResourceID=-1" },
        { "lists",
            [](VCConfiguration &c) {
                // Libraries are joined by semicolons and options by blanks, and the inherited
                // entry is joined in the same way.
                c.linker.AdditionalDependencies << ZStringLiteral("a.lib")
                                                << ZStringLiteral("b.lib");
                c.linker.AdditionalOptions << ZStringLiteral("/DEBUG") << ZStringLiteral("/NOLOGO");
            },
            "AdditionalDependencies=a.lib;b.lib;%(AdditionalDependencies)"
            " | AdditionalOptions=/DEBUG /NOLOGO %(AdditionalOptions)" },
        { "fields under their MSBuild names",
            [](VCConfiguration &c) {
                // The three fields are written under names unlike their own, so a search for the
                // field name will not find the element.
                c.linker.LinkToManagedResourceFile = ZStringLiteral("r.resources");
                c.linker.IgnoreDefaultLibraryNames << ZStringLiteral("libc.lib");
                c.linker.ResourceOnlyDLL = TriState::Yes;
            },
            "EmbedManagedResourceFile=r.resources"
            " | IgnoreSpecificDefaultLibraries=libc.lib;%(IgnoreSpecificDefaultLibraries)"
            " | NoEntryPoint=true" },
        { "a DLL is told by the configuration type",
            [](VCConfiguration &c) { c.linker.LinkDLL = TriState::Yes; }, "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        VCConfiguration config;
        // Cleared before the row's change is made; otherwise every expected text would have to
        // contain IgnoreImportLibrary=true.
        config.linker.IgnoreImportLibrary = TriState::Unset;
        c.set(config);
        EXPECT_EQ(childrenOf(written(config.linker)), c.children);
    }
}

} // namespace
