/*
 * Feeds command-line options to VCCLCompilerTool::parseOption and compares the tool fields that
 * changed, the text written to stderr and, in the table test, the return value. changedFields
 * reduces a tool to one line of name=value entries, so a table row states the full effect of an
 * option on the compared fields, side effects included. The tool is reached through a
 * VCConfiguration whose CompilerVersion must be set before parsing, because the same option can
 * translate differently by version. The hint after an unplaced option is state kept outside the
 * single tool, so tests that expect it reset it first.
 */
#include "generators/win32/vcconfiguration.h"

#include "vctooltesttools.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every field that differs from a fresh tool, in declared order.
std::string changedFields(const VCCLCompilerTool &tool)
{
    // The baseline comes from the constructor instead of being written out here. An option whose
    // result equals the default therefore leaves no entry: /MT and /w expect an empty string
    // because RuntimeLibrary and WarningLevel start at 0.
    const VCCLCompilerTool fresh;
    std::string out;
// Pastes the kind onto "describe" and stringizes the name, so FIELD(Text, ObjectFile) becomes
// describeText("ObjectFile", tool.ObjectFile, fresh.ObjectFile, out). The kind has to suit the
// type of the field. As the calls share one out, the order of the FIELD lines is the order of the
// entries in the expected strings, and moving a line breaks rows that name both fields. A tool
// field that has no line here can change without changedFields showing it.
#define FIELD(kind, name) describe##kind(#name, tool.name, fresh.name, out)
    // clang-format off
    FIELD(List, AdditionalIncludeDirectories);
    // Options passed on as text keep their full spelling, leading character included, as in [/Bx],
    // while a value option such as /Iinc stores only the "inc". An entry here does not imply a
    // warning: /Bx is passed on silently, /Gq with the could-not-parse warning.
    FIELD(List, AdditionalOptions);
    FIELD(List, AdditionalUsingDirectories);
    FIELD(Text, AssemblerListingLocation);
    // The numbers do not follow from the letters: /FA gives 1, /FAcs 2, /FAc 3 and /FAs 4. /FAu
    // leaves this field alone and sets UseUnicodeForAssemblerListing.
    FIELD(Number, AssemblerOutput);
    // The letter s stands for 1 and u for 2, so /RTCsu and /RTC1 both give 3. The letter c goes to
    // SmallerTypeCheck, which makes /RTCcu report 2 here and 1 there. Letters take effect one by
    // one: /RTCsx keeps the 1 from s although x sends the option to AdditionalOptions.
    FIELD(Number, BasicRuntimeChecks);
    FIELD(Number, BrowseInformation);
    FIELD(Text, BrowseInformationFile);
    FIELD(Switch, BufferSecurityCheck);
    FIELD(Number, CallingConvention);
    FIELD(Number, CompileAs);
    // Plain /clr gives 1 at version 0x80 and 2 at 0x71. The pure, safe and oldSyntax forms give 2,
    // 3 and 4 at 0x80, but at 0x71 all three fall back to 2 with a warning, so a 2 alone does not
    // tell which option was given.
    FIELD(Number, CompileAsManaged);
    FIELD(Switch, CompileAsWinRT);
    FIELD(Switch, CompileOnly);
    FIELD(Number, DebugInformationFormat);
    FIELD(Switch, DefaultCharIsUnsigned);
    FIELD(Switch, Detect64BitPortabilityProblems);
    FIELD(Switch, DisableLanguageExtensions);
    FIELD(List, DisableSpecificWarnings);
    FIELD(Number, EnableEnhancedInstructionSet);
    FIELD(Switch, EnableFiberSafeOptimizations);
    FIELD(Switch, EnableFunctionLevelLinking);
    FIELD(Switch, EnableIntrinsicFunctions);
    // The fresh value is none of 0, 1 and 2, since rows report each of them as a change. Where the
    // letters after /EH have no matching value, the field becomes 0 and the option text is passed
    // on as well: /EHsc expects only ExceptionHandling=1, /EHs expects ExceptionHandling=0
    // together with AdditionalOptions=[/EHs].
    FIELD(Number, ExceptionHandling);
    FIELD(Switch, ExpandAttributedSource);
    FIELD(Number, FavorSizeOrSpeed);
    FIELD(Number, FloatingPointModel);
    FIELD(Switch, FloatingPointExceptions);
    FIELD(Switch, ForceConformanceInForLoopScope);
    FIELD(List, ForcedIncludeFiles);
    FIELD(List, ForcedUsingFiles);
    FIELD(Number, GeneratePreprocessedFile);
    FIELD(Switch, PreprocessSuppressLineNumbers);
    FIELD(Switch, GlobalOptimizations);
    FIELD(Switch, IgnoreStandardIncludePath);
    FIELD(Switch, ImproveFloatingPointConsistency);
    FIELD(Number, InlineFunctionExpansion);
    FIELD(Switch, KeepComments);
    FIELD(Switch, MinimalRebuild);
    // /Fo without a name still expects ObjectFile='', so the comparison has to tell an empty value
    // from one that was never set. Treating the two as equal would lose this entry.
    FIELD(Text, ObjectFile);
    FIELD(Switch, OmitDefaultLibName);
    FIELD(Switch, OmitFramePointers);
    FIELD(Switch, OpenMP);
    // Starts at 4, which is why /Od appears as Optimization=0 instead of leaving no entry.
    FIELD(Number, Optimization);
    FIELD(Number, OptimizeForProcessor);
    FIELD(Switch, OptimizeForWindowsApplication);
    FIELD(Text, OutputFile);
    FIELD(Text, PrecompiledHeaderFile);
    FIELD(Text, PrecompiledHeaderThrough);
    // A bare /D expects [] and still counts as a change: the list then holds an empty string,
    // which prints like an empty list but differs from the fresh one.
    FIELD(List, PreprocessorDefinitions);
    FIELD(Text, ProgramDataBaseFileName);
    FIELD(Number, RuntimeLibrary);
    FIELD(Switch, RuntimeTypeInfo);
    FIELD(Switch, ShowIncludes);
    FIELD(Switch, SmallerTypeCheck);
    FIELD(Switch, StringPooling);
    // An index, not a byte count: /Zp1 gives 1, /Zp2 gives 2, /Zp8 gives 4 and /Zp16 gives 5. Bare
    // /Zp gives 1 too. A size such as /Zp3 has no index, so the field stays as it was and the
    // option is unplaced.
    FIELD(Number, StructMemberAlignment);
    FIELD(Switch, SuppressStartupBanner);
    FIELD(Switch, TreatWChar_tAsBuiltInType);
    FIELD(Switch, TurnOffAssemblyGeneration);
    FIELD(Switch, UndefineAllPreprocessorDefinitions);
    FIELD(List, UndefinePreprocessorDefinitions);
    // Starts at -1. /Yc gives 1, /YX gives 2 and /Yu gives 3, and each also stores the rest of the
    // option in PrecompiledHeaderThrough, which for a bare /YX is an empty string.
    FIELD(Number, UsePrecompiledHeader);
    FIELD(Switch, UseUnicodeForAssemblerListing);
    FIELD(List, TreatSpecificWarningsAsErrors);
    FIELD(Switch, WarnAsError);
    FIELD(Number, WarningLevel);
    FIELD(Switch, WholeProgramOptimization);
    FIELD(Number, CompileForArchitecture);
    FIELD(Switch, InterworkCalls);
    FIELD(Switch, EnablePREfast);
    FIELD(Switch, UseFullPaths);
    FIELD(Switch, MultiProcessorCompilation);
    // Kept as text, so /MP4 gives '4' and a bare /MP gives '', both with
    // MultiProcessorCompilation=1 at version 0xa0. At 0x90 the option is passed on unchanged, and
    // at 0x71 it is dropped with a warning, leaving both fields alone.
    FIELD(Text, ProcessorNumber);
    FIELD(Switch, GenerateXMLDocumentationFiles);
    FIELD(Text, XMLDocumentationFileName);
    FIELD(Text, ErrorReporting);
    FIELD(Switch, CreateHotpatchableImage);
    FIELD(Text, PreprocessOutputPath);
    // clang-format on
#undef FIELD
    // The rows compare this text exactly: one space between entries, none before the first or
    // after the last, and an empty string when nothing changed.
    return changes(out);
}

// One table row: the input, then all that is expected of it. Rows fill the members by position, so
// a change of member order must be carried through the table. Exchanging `fields` and `messages`
// would still compile and would compare the wrong texts.
struct Translation
{
    const char *option;
    // Major and minor version as hex digits, 0x71 for 7.1 and 0xa0 for 10.0. The pattern ends
    // after 12.0, as parseMsvcVersion maps 14.0 to 0xd0, but the codes still rise with the
    // version.
    int version;
    // Entries must stand in the order of changedFields, not in the order in which the parser sets
    // the fields.
    const char *fields; // changed fields, AdditionalOptions included
    bool unplaced; // the could-not-parse warning and the hint follow `messages`
    // Exact stderr text with its line ends, without the parts that `unplaced` adds. The row for /?
    // has both: its own message here, then the could-not-parse warning and the hint.
    const char *messages;
};

TEST(VCCLCompilerTool, OptionTranslation)
{
    // Each row is parsed on its own, so the order of the rows has no effect. Where the version
    // decides, rows on both sides pin the limit: /FS is unplaced at 0xb0 and accepted without a
    // field change at 0xc0, /we4100 is passed on at 0x90 and becomes a list entry at 0xa0, and
    // /Wp64 goes the other way, a switch at 0x90 and plain text at 0xa0.
    const Translation cases[] = {
        // The leading character is never examined.
        { "/O2", 0x80, "Optimization=2", false, "" },
        { "-O2", 0x80, "Optimization=2", false, "" },
        { "xO2", 0x80, "Optimization=2", false, "" },
        // Single characters and characters outside "?" to "w" are passed on.
        { "/", 0x80, "AdditionalOptions=[/]", false, "" },
        { "/1", 0x80, "AdditionalOptions=[/1]", false, "" },
        { "/~", 0x80, "AdditionalOptions=[/~]", false, "" },
        { "/Bx", 0x80, "AdditionalOptions=[/Bx]", false, "" },
        { "/i", 0x80, "AdditionalOptions=[/i]", false, "" },
        // Help, response files, link options and file kinds: a warning of their own.
        { "/?", 0x80, "AdditionalOptions=[/?]", true,
            "Generator: Option '/?', '/help': MSVC.NET projects do not support outputting help "
            "info\n" },
        { "/help", 0x80, "AdditionalOptions=[/help]", true,
            "Generator: Option '/?', '/help': MSVC.NET projects do not support outputting help "
            "info\n" },
        { "/hotpatch", 0x80, "CreateHotpatchableImage=1", false, "" },
        { "/@resp.txt", 0x80, "AdditionalOptions=[/@resp.txt]", true,
            "Generator: Option '/@': MSVC.NET projects do not support the use of a response "
            "file\n" },
        { "/link", 0x80, "AdditionalOptions=[/link]", true,
            "Generator: Option '/link': vorn generator does not support passing link options "
            "through the compiler tool\n" },
        { "/Tpfile.c", 0x80, "AdditionalOptions=[/Tpfile.c]", true,
            "Generator: Options '/Tp<filename>' and '/Tc<filename>' are not supported by vorn\n" },
        { "/TP", 0x80, "CompileAs=2", false, "" },
        { "/TC", 0x80, "CompileAs=1", false, "" },
        { "/G3", 0x80, "AdditionalOptions=[/G3]", true,
            "Option '/G3' and '/G4' were phased out in Visual C++ 5.0\n" },
        // Values: the rest of the option, used unchanged.
        { "/AIdir", 0x80, "AdditionalUsingDirectories=[dir]", false, "" },
        { "/Ax", 0x80, "AdditionalOptions=[/Ax]", true, "" },
        { "/DUNICODE", 0x80, "PreprocessorDefinitions=[UNICODE]", false, "" },
        { "/D", 0x80, "PreprocessorDefinitions=[]", false, "" },
        { "/Iinc", 0x80, "AdditionalIncludeDirectories=[inc]", false, "" },
        { "/UNDEBUG", 0x80, "UndefinePreprocessorDefinitions=[NDEBUG]", false, "" },
        { "/Fo", 0x80, "ObjectFile=''", false, "" },
        { "/Foobj\\", 0x80, "ObjectFile='obj\\'", false, "" },
        { "/Fdx.pdb", 0x80, "ProgramDataBaseFileName='x.pdb'", false, "" },
        { "/Fex.exe", 0x80, "OutputFile='x.exe'", false, "" },
        { "/Fpx.pch", 0x80, "PrecompiledHeaderFile='x.pch'", false, "" },
        { "/Falist", 0x80, "AssemblerListingLocation='list'", false, "" },
        { "/FIforced.h", 0x80, "ForcedIncludeFiles=[forced.h]", false, "" },
        { "/FUmod.dll", 0x80, "ForcedUsingFiles=[mod.dll]", false, "" },
        { "/FRb.bsc", 0x80, "BrowseInformation=1 BrowseInformationFile='b.bsc'", false, "" },
        { "/Frb.bsc", 0x80, "BrowseInformation=2 BrowseInformationFile='b.bsc'", false, "" },
        { "/FA", 0x80, "AssemblerOutput=1", false, "" },
        { "/FAcs", 0x80, "AssemblerOutput=2", false, "" },
        { "/FAc", 0x80, "AssemblerOutput=3", false, "" },
        { "/FAs", 0x80, "AssemblerOutput=4", false, "" },
        { "/FAu", 0x80, "UseUnicodeForAssemblerListing=1", false, "" },
        { "/FC", 0x80, "UseFullPaths=1", false, "" },
        { "/Fx", 0x80, "ExpandAttributedSource=1", false, "" },
        { "/F4", 0x80, "AdditionalOptions=[/F4]", false, "" },
        { "/Fmmap", 0x80, "AdditionalOptions=[/Fmmap]", false, "" },
        { "/F", 0x80, "AdditionalOptions=[/F]", true, "" },
        { "/FS", 0xb0, "AdditionalOptions=[/FS]", true, "" },
        { "/FS", 0xc0, "", false, "" },
        { "/Fiout.i", 0x80, "PreprocessOutputPath='out.i'", false, "" },
        // Switches: a "-" at position 3 turns them off.
        { "/GL", 0x80, "WholeProgramOptimization=1", false, "" },
        { "/GL-", 0x80, "WholeProgramOptimization=0", false, "" },
        { "/GR-", 0x80, "RuntimeTypeInfo=0", false, "" },
        { "/GS", 0x80, "BufferSecurityCheck=1", false, "" },
        { "/Gm-", 0x80, "MinimalRebuild=0", false, "" },
        { "/GX", 0x80, "ExceptionHandling=1", false, "" },
        { "/GX-", 0x80, "ExceptionHandling=0", false, "" },
        { "/Gy", 0x80, "EnableFunctionLevelLinking=1", false, "" },
        { "/Gf", 0x80, "AdditionalOptions=[/Gf] StringPooling=1", false, "" },
        { "/GF", 0x80, "StringPooling=1", false, "" },
        { "/Gz", 0x80, "CallingConvention=2", false, "" },
        { "/Gd", 0x80, "CallingConvention=0", false, "" },
        { "/G6", 0x80, "OptimizeForProcessor=2", false, "" },
        { "/GB", 0x80, "OptimizeForProcessor=2", false, "" },
        { "/Gs4096", 0x80, "AdditionalOptions=[/Gs4096]", false, "" },
        { "/Gq", 0x80, "AdditionalOptions=[/Gq]", true, "" },
        { "/Op-", 0x80, "ImproveFloatingPointConsistency=0", false, "" },
        { "/Oy", 0x80, "OmitFramePointers=1", false, "" },
        { "/Ob2", 0x80, "InlineFunctionExpansion=2", false, "" },
        { "/Ob3", 0x80, "AdditionalOptions=[/Ob3]", true, "" },
        { "/Od", 0x80, "Optimization=0", false, "" },
        { "/Ox", 0x80, "Optimization=3", false, "" },
        { "/Os", 0x80, "FavorSizeOrSpeed=2", false, "" },
        { "/Ow", 0x80, "AdditionalOptions=[/Ow]", false, "" },
        { "/Oq", 0x80, "AdditionalOptions=[/Oq]", true, "" },
        // Run-time library.
        { "/MD", 0x80, "RuntimeLibrary=2", false, "" },
        { "/MDd", 0x80, "RuntimeLibrary=3", false, "" },
        { "/MLd", 0x80, "RuntimeLibrary=5", false, "" },
        { "/MT", 0x80, "", false, "" },
        { "/MTd", 0x80, "RuntimeLibrary=1", false, "" },
        { "/Mx", 0x80, "AdditionalOptions=[/Mx]", true, "" },
        // Exception handling: the setting follows what the letters mean.
        { "/EHsc", 0x80, "ExceptionHandling=1", false, "" },
        { "/EHs-c-", 0x80, "ExceptionHandling=0", false, "" },
        { "/EHa", 0x80, "ExceptionHandling=2", false, "" },
        { "/EHa", 0x71, "AdditionalOptions=[/EHa] ExceptionHandling=0", false, "" },
        { "/EHs", 0x80, "AdditionalOptions=[/EHs] ExceptionHandling=0", false, "" },
        { "/EHac", 0x80, "AdditionalOptions=[/EHac] ExceptionHandling=0", false, "" },
        { "/EHs-c", 0x80, "AdditionalOptions=[/EHs-c] ExceptionHandling=0", false, "" },
        { "/EHsc-", 0x80, "AdditionalOptions=[/EHsc-] ExceptionHandling=0", false, "" },
        { "/EHa-", 0x80, "AdditionalOptions=[/EHa-] ExceptionHandling=0", false, "" },
        { "/EP", 0x80, "GeneratePreprocessedFile=1 PreprocessSuppressLineNumbers=1", false, "" },
        { "/E", 0x80, "GeneratePreprocessedFile=1", false, "" },
        { "/P", 0x80, "GeneratePreprocessedFile=1", false, "" },
        // Multi-processor compilation by version.
        { "/MP4", 0xa0, "MultiProcessorCompilation=1 ProcessorNumber='4'", false, "" },
        { "/MP", 0xa0, "MultiProcessorCompilation=1 ProcessorNumber=''", false, "" },
        { "/MP4", 0x90, "AdditionalOptions=[/MP4]", false, "" },
        { "/MP4", 0x71, "", false,
            "WARNING: /MP option is not supported in Visual C++ < 2005, ignoring.\n" },
        // Struct packing.
        { "/Zp", 0x80, "StructMemberAlignment=1", false, "" },
        { "/Zp1", 0x80, "StructMemberAlignment=1", false, "" },
        { "/Zp16", 0x80, "StructMemberAlignment=5", false, "" },
        { "/Zp2", 0x80, "StructMemberAlignment=2", false, "" },
        { "/Zp8", 0x80, "StructMemberAlignment=4", false, "" },
        { "/Zp3", 0x80, "AdditionalOptions=[/Zp3]", true, "" },
        // Language and debug information.
        { "/Z7", 0x80, "DebugInformationFormat=1", false, "" },
        { "/ZI", 0x80, "DebugInformationFormat=4", false, "" },
        { "/Zi", 0x80, "DebugInformationFormat=3", false, "" },
        { "/Za", 0x80, "DisableLanguageExtensions=1", false, "" },
        { "/Ze", 0x80, "DisableLanguageExtensions=0", false, "" },
        { "/ZW-", 0xb0, "CompileAsWinRT=0", false, "" },
        { "/Zl", 0x80, "OmitDefaultLibName=1", false, "" },
        { "/Zm200", 0x80, "AdditionalOptions=[/Zm200]", false, "" },
        { "/Zq", 0x80, "AdditionalOptions=[/Zq]", true, "" },
        { "/Zc:wchar_t-", 0x80, "TreatWChar_tAsBuiltInType=0", false, "" },
        { "/Zc:wchar_t", 0x80, "TreatWChar_tAsBuiltInType=1", false, "" },
        { "/Zc:forScope", 0x80, "ForceConformanceInForLoopScope=1", false, "" },
        { "/Zc:forScope-", 0x80, "ForceConformanceInForLoopScope=0", false, "" },
        { "/Zc:strictStrings", 0x80, "AdditionalOptions=[/Zc:strictStrings]", false, "" },
        { "/Zcx", 0x80, "AdditionalOptions=[/Zcx]", true, "" },
        // Managed code.
        { "/clr", 0x80, "CompileAsManaged=1", false, "" },
        { "/clr", 0x71, "CompileAsManaged=2", false, "" },
        { "/clr:noAssembly", 0x80, "CompileAsManaged=1 TurnOffAssemblyGeneration=1", false, "" },
        { "/clr:noAssembly", 0x71, "CompileAsManaged=2 TurnOffAssemblyGeneration=1", false, "" },
        { "/clr:oldSyntax", 0x80, "CompileAsManaged=4", false, "" },
        { "/clr:safe", 0x80, "CompileAsManaged=3", false, "" },
        { "/clr:pure", 0x80, "CompileAsManaged=2", false, "" },
        { "/clr:pure", 0x71, "CompileAsManaged=2", false,
            "WARNING: /clr:pure option only for .NET >= 2005, using /clr\n" },
        { "/clr:safe", 0x71, "CompileAsManaged=2", false,
            "WARNING: /clr:safe option only for .NET >= 2005, using /clr\n" },
        { "/clr:oldSyntax", 0x71, "CompileAsManaged=2", false,
            "WARNING: /clr:oldSyntax option only for .NET >= 2005, using /clr\n" },
        { "/clr:initialAppDomain", 0x80, "CompileAsManaged=1", false,
            "WARNING: initialAppDomain enum value unknown, using /crl default\n" },
        { "/clr:initialAppDomain", 0x71, "CompileAsManaged=2", false,
            "WARNING: initialAppDomain enum value unknown, using /crl\n" },
        { "/c", 0x80, "CompileOnly=1", false, "" },
        { "/cx", 0x80, "AdditionalOptions=[/cx]", true, "" },
        // Run-time checks.
        { "/RTC1", 0x80, "BasicRuntimeChecks=3", false, "" },
        { "/RTCsu", 0x80, "BasicRuntimeChecks=3", false, "" },
        { "/RTCs", 0x80, "BasicRuntimeChecks=1", false, "" },
        { "/RTCcu", 0x80, "BasicRuntimeChecks=2 SmallerTypeCheck=1", false, "" },
        { "/RTCsx", 0x80, "AdditionalOptions=[/RTCsx] BasicRuntimeChecks=1", true, "" },
        { "/RTC", 0x80, "", false, "" },
        { "/R", 0x80, "", false, "" },
        { "/RX", 0x80, "", false, "" },
        // Floating point.
        { "/fp:precise", 0x80, "FloatingPointModel=0", false, "" },
        { "/fp:strict", 0x80, "FloatingPointModel=1", false, "" },
        { "/fp:fast", 0x80, "FloatingPointModel=2", false, "" },
        { "/fp:except", 0x80, "FloatingPointExceptions=1", false, "" },
        { "/fp:except-", 0x80, "FloatingPointExceptions=0", false, "" },
        { "/fp:x", 0x80, "AdditionalOptions=[/fp:x]", true, "" },
        { "/fpx", 0x80, "", false, "" },
        // Warnings.
        { "/W3", 0x80, "WarningLevel=3", false, "" },
        { "/Wall", 0x80, "WarningLevel=4", false, "" },
        { "/WX", 0x80, "WarnAsError=1", false, "" },
        { "/WL", 0x80, "AdditionalOptions=[/WL]", false, "" },
        { "/Wp64", 0x90, "Detect64BitPortabilityProblems=1", false, "" },
        { "/Wp64", 0xa0, "AdditionalOptions=[/Wp64]", false, "" },
        { "/W9", 0x80, "AdditionalOptions=[/W9]", true, "" },
        { "/w", 0x80, "", false, "" },
        { "/wd4100", 0x80, "DisableSpecificWarnings=[4100]", false, "" },
        { "/we4100", 0xa0, "TreatSpecificWarningsAsErrors=[4100]", false, "" },
        { "/we4100", 0x90, "AdditionalOptions=[/we4100]", false, "" },
        { "/wx", 0x80, "AdditionalOptions=[/wx]", false, "" },
        // Precompiled headers.
        { "/Ycstable.h", 0x80, "PrecompiledHeaderThrough='stable.h' UsePrecompiledHeader=1", false,
            "" },
        { "/Yustable.h", 0x80, "PrecompiledHeaderThrough='stable.h' UsePrecompiledHeader=3", false,
            "" },
        { "/YX", 0x71, "PrecompiledHeaderThrough='' UsePrecompiledHeader=2", false, "" },
        { "/Yd", 0x80, "AdditionalOptions=[/Yd]", false, "" },
        { "/Y-", 0x80, "AdditionalOptions=[/Y-]", false, "" },
        { "/Y", 0x80, "AdditionalOptions=[/Y]", false, "" },
        { "/Yq", 0x80, "AdditionalOptions=[/Yq]", true, "" },
        // Embedded architectures.
        { "/QRarch5T", 0x80, "CompileForArchitecture=3", false, "" },
        { "/QRinterwork-return", 0x80, "InterworkCalls=1", false, "" },
        { "/QRarch6", 0x80, "AdditionalOptions=[/QRarch6]", true, "" },
        { "/QMmips16", 0x80, "CompileForArchitecture=5", false, "" },
        { "/QMmips128", 0x80, "AdditionalOptions=[/QMmips128]", true, "" },
        { "/QIfist", 0x80, "AdditionalOptions=[/QIfist]", false, "" },
        { "/Qspectre", 0x80, "AdditionalOptions=[/Qspectre]", true, "" },
        // The lower-case words.
        { "/arch:SSE2", 0x80, "EnableEnhancedInstructionSet=2", false, "" },
        { "/arch:SSE", 0x80, "EnableEnhancedInstructionSet=1", false, "" },
        { "/arch:AVX", 0x80, "AdditionalOptions=[/arch:AVX]", true, "" },
        { "/analyze", 0xa0, "EnablePREfast=1", false, "" },
        { "/bigobj", 0x80, "AdditionalOptions=[/bigobj]", false, "" },
        { "/big", 0x80, "AdditionalOptions=[/big]", true, "" },
        { "/docdoc.xml", 0xa0, "GenerateXMLDocumentationFiles=1 XMLDocumentationFileName='doc.xml'",
            false, "" },
        { "/dr", 0x80, "CompileAsManaged=1", false, "" },
        { "/dx", 0x80, "AdditionalOptions=[/dx]", true, "" },
        { "/errorReport:queue", 0xa0, "ErrorReporting='Queue'", false, "" },
        { "/errorReport:none", 0xa0, "ErrorReporting='None'", false, "" },
        { "/errorReport:x", 0xa0, "AdditionalOptions=[/errorReport:x]", true, "" },
        { "/errorReport", 0xa0, "AdditionalOptions=[/errorReport]", true, "" },
        { "/nologo", 0x80, "SuppressStartupBanner=1", false, "" },
        { "/noBool", 0x80, "AdditionalOptions=[/noBool]", false, "" },
        { "/noBoolX", 0x80, "AdditionalOptions=[/noBool]", false, "" },
        { "/nox", 0x80, "AdditionalOptions=[/nox]", true, "" },
        { "/openmp", 0x80, "OpenMP=1", false, "" },
        { "/openmp-", 0x80, "OpenMP=0", false, "" },
        { "/openmpx", 0x80, "AdditionalOptions=[/openmpx]", true, "" },
        { "/openmp:experimental", 0x80, "AdditionalOptions=[/openmp:experimental]", true, "" },
        { "/showIncludes", 0x80, "ShowIncludes=1", false, "" },
        { "/u", 0x80, "UndefineAllPreprocessorDefinitions=1", false, "" },
        { "/utf-8", 0x80, "AdditionalOptions=[/utf-8]", false, "" },
        { "/utf-16", 0x80, "AdditionalOptions=[/utf-16]", true, "" },
        { "/vmg", 0x80, "AdditionalOptions=[/vmg]", false, "" },
        { "/vx", 0x80, "AdditionalOptions=[/vx]", true, "" },
        { "/C", 0x80, "KeepComments=1", false, "" },
        { "/J", 0x80, "DefaultCharIsUnsigned=1", false, "" },
        { "/X", 0x80, "IgnoreStandardIncludePath=1", false, "" },
        { "/H", 0x80, "AdditionalOptions=[/H]", false, "" },
        { "/V1", 0x80, "AdditionalOptions=[/V1]", false, "" },
        { "/LD", 0x80, "AdditionalOptions=[/LD]", false, "" },
        { "/LN", 0x80, "AdditionalOptions=[/LN]", true, "" },
    };
    // Traced for "/Gq" at 0x80: parseOption returns true, changedFields yields
    // "AdditionalOptions=[/Gq]", and stderr holds the could-not-parse warning followed by the
    // hint, which is `messages` (empty here) plus couldNotParse.
    for (const Translation &c : cases) {
        // The hint is written once and then held back until this reset, even for another tool.
        // Without the reset only the first unplaced row would see it, and the later ones would
        // fail.
        VCToolBase::resetUnplacedOptionHint();
        // A new configuration per row, because options add to lists and texts that are already
        // set. A reused one would show the fields of earlier rows as well.
        VCConfiguration configuration;
        configuration.CompilerVersion = c.version;
        // Bound by reference, so the option is parsed by the tool inside the configuration whose
        // version was just set.
        VCCLCompilerTool &tool = configuration.compiler;
        bool result = false;
        // stderrOf returns the captured text, so the return value of parseOption has to leave the
        // lambda through `result`.
        const std::string messages = stderrOf([&] { result = tool.parseOption(c.option); });
        // True is expected for unplaced options too, since they end up in AdditionalOptions. The
        // return value therefore does not tell whether an option was recognized.
        EXPECT_TRUE(result) << c.option;
        // The version is printed in decimal when a row fails: 0x71 shows as 113 and 0x80 as 128.
        EXPECT_EQ(changedFields(tool), c.fields) << c.option << " " << c.version;
        // The order matters: a message specific to the option comes before the could-not-parse
        // warning and its hint.
        EXPECT_EQ(messages,
            c.messages + (c.unplaced ? couldNotParse("Compiler", c.option) : std::string()))
            << c.option << " " << c.version;
    }
}

// Unlike the table, this parses several options with one tool. Lists gain an entry per option,
// giving [A|B]. The /Fi and /doc texts are joined without a separator, so "a" and "b" become 'ab'.
// The run-time checks combine, 1 from /RTCs and 2 from /RTCu making 3.
TEST(VCCLCompilerTool, RepeatedOptionsBuildOnEachOther)
{
    VCConfiguration configuration;
    configuration.CompilerVersion = MsvcVersion9_0;
    VCCLCompilerTool &tool = configuration.compiler;
    for (const char *option : { "/Fia", "/Fib", "/DA", "/DB", "/RTCs", "/RTCu", "/docx", "/docy" })
        tool.parseOption(option);
    // Follows the order of changedFields, so the /Fi result comes last although /Fia is parsed
    // first.
    EXPECT_EQ(changedFields(tool),
        "BasicRuntimeChecks=3 PreprocessorDefinitions=[A|B] GenerateXMLDocumentationFiles=1 "
        "XMLDocumentationFileName='xy' PreprocessOutputPath='ab'");
}

// Runs in three steps on one configuration: could-not-parse warnings silenced, an option with a
// message of its own while still silenced, then warnings enabled for two unplaced options. The
// hint is reset only at the start, so the last step also shows that silenced options do not use it
// up.
TEST(VCCLCompilerTool, UnplacedOptionWarningsAndTheirOneHint)
{
    VCToolBase::resetUnplacedOptionHint();
    VCConfiguration configuration;
    configuration.CompilerVersion = MsvcVersion8_0;
    configuration.suppressUnknownOptionWarnings = true;
    std::string messages = stderrOf([&] { configuration.compiler.parseOption("/Gq"); });
    EXPECT_EQ(messages, "");
    // Silencing affects only the output; the option itself is still kept.
    EXPECT_EQ(configuration.compiler.AdditionalOptions, ZStringList { ZStringLiteral("/Gq") });

    // Core-library warnings are not silenced; only the could-not-parse warning is.
    messages = stderrOf([&] { configuration.compiler.parseOption("/?"); });
    EXPECT_EQ(messages,
        "Generator: Option '/?', '/help': MSVC.NET projects do not support outputting help "
        "info\n");

    // Takes effect on the existing tool, so the setting is read when an option is parsed and not
    // once at construction.
    configuration.suppressUnknownOptionWarnings = false;
    messages = stderrOf([&] {
        configuration.compiler.parseOption("/Gq");
        configuration.compiler.parseOption("/Zq");
    });
    // The hint stands after the first warning only; /Zq gets its warning without it. The explicit
    // std::string in the middle is what lets + join the literals on both sides.
    EXPECT_EQ(messages,
        "WARNING: Could not parse Compiler option '/Gq'; added to AdditionalOptions.\n"
            + std::string(unplacedHint)
            + "WARNING: Could not parse Compiler option '/Zq'; added to AdditionalOptions.\n");
}

} // namespace
