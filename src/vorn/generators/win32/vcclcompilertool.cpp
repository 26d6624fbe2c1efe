// Translation of cl command-line options into compiler settings. Options are read
// character by character from position 1 (the leading slash or dash is never
// looked at); a position past the end of the option reads as no character.
#include "vcclcompilertool.h"

#include "vcconfiguration.h"
#include "vcoptiontext.h"

#include "messages.h"

#include "zlogging.h"

#include <string.h>

namespace {

// The core-library warnings of the translation name it as their function.
const char parseOptionFunction[] = "virtual bool VCCLCompilerTool::parseOption(const char *)";

// Sends a warning under the signature of parseOption, whichever helper raised it. File and line
// come from the one statement below, so they don't tell the callers apart either. The text travels
// as an argument of "%s", so a percent sign in it is printed and not read as a format.
void coreWarning(const char *text)
{
    ZMessageSender(__FILE__, __LINE__, parseOptionFunction, "default").warning("%s", text);
}

// One option under translation, with the ways a rule can end.
class CompilerOption : public VCOptionText
{
public:
    // The tool is held by reference, so each rule writes straight into the caller's settings and
    // nothing has to be copied back when the rule ends.
    CompilerOption(VCCLCompilerTool &compilerTool, const char *option)
        : VCOptionText(option), tool(compilerTool)
    { }

    // A switch: off when position 3 is "-".
    TriState switchValue() const { return at(3) == '-' ? TriState::No : TriState::Yes; }
    // Goes through the tool's config pointer, as unplaced() does too, which is why parseOption
    // asserts that pointer before any rule runs.
    int version() const { return tool.config->CompilerVersion; }

    // Ends a rule for an option that is known but has no setting of its own: the full text is kept
    // and no warning is given.
    void added() { tool.AdditionalOptions.append(whole()); }
    // Ends a rule for an option that no setting takes: it is reported first and then kept like any
    // added one, so the compiler still receives it.
    void unplaced()
    {
        VCToolBase::warnUnplacedOption(
            tool.config->suppressUnknownOptionWarnings, "Compiler", text);
        added();
    }

    VCCLCompilerTool &tool;
};

// Where the value of a ":value" option ends: at the end, a blank or a "-" from
// `from` on; true when it is a "-" (the value's negative form).
bool valueEndsWithDash(const CompilerOption &option, int from)
{
    // For "/Zc:wchar_t-" with `from` 4 the scan passes "wchar_t" and stops at position 11 on the
    // dash, giving true; "/Zc:wchar_t" runs to the end and gives false. It relies on the value
    // names holding no dash of their own. The test for '\0' ends the loop, as positions past the
    // end read as that.
    int position = from;
    while (option.at(position) != '\0' && option.at(position) != ' ' && option.at(position) != '-')
        ++position;
    return option.at(position) == '-';
}

// /EH: asynchronous (a), synchronous (s) and extern "C" nothrow (c) exceptions,
// each turned off by a "-" after its letter; the last mention of a letter counts.
// Visual Studio's setting holds no, synchronous with nothrow C functions, or
// asynchronous; any other combination is kept as given in AdditionalOptions.
void translateExceptionHandling(CompilerOption &option)
{
    // Three states are needed because a letter that is missing and a letter that is turned off
    // lead to different results below: "/EHs-c-" is a plain "no", while "/EHs-" alone is not.
    enum { NotGiven = -1, Off = 0, On = 1 };
    int async = NotGiven;
    int sync = NotGiven;
    int externC = NotGiven;
    // Starts behind "/EH". The dash after a letter is read by looking one position ahead; when the
    // loop reaches the dash itself, it matches no letter and changes nothing. In "/EHsc-", 's'
    // sees 'c' next and is on, and 'c' sees the dash and is off.
    for (int position = 3; position < option.length; ++position) {
        const char letter = option.at(position);
        const int state = option.at(position + 1) == '-' ? Off : On;
        if (letter == 'a')
            async = state;
        else if (letter == 's')
            sync = state;
        else if (letter == 'c')
            externC = state;
    }

    // Examples: "/EHa" gives 2, "/EHsc" gives 1 and "/EHs-c-" gives 0. "/EHs" matches no row
    // because c was not given, so the value stays 0 and the text is kept as well.
    int value = 0;
    bool add = false;
    if (async == On && sync == NotGiven && externC == NotGiven)
        value = 2;
    else if (async == NotGiven && sync == Off && externC == Off)
        value = 0;
    else if (async == NotGiven && sync == On && externC == On)
        value = 1;
    else
        add = true;
    // Before 8.0 the value 2 is not written: "/EHa" becomes 0 plus the option text, so the request
    // lives on in AdditionalOptions alone.
    if (option.version() < MsvcVersion8_0 && value == 2) {
        value = 0;
        add = true;
    }
    // Assigned even when the option is also kept as text, so an earlier /EH or /GX no longer shows
    // in the setting.
    option.tool.ExceptionHandling = value;
    if (add)
        option.added();
}

// /MP[n]: parallel compilation, a setting of its own from 10.0 on.
void translateMultiProcessor(CompilerOption &option)
{
    // Three outcomes by version: "/MP4" fills the two settings, with "4" as the processor number,
    // from 10.0 on; from 8.0 up to that it is kept as text; before 8.0 it is dropped after a
    // warning and not added anywhere.
    if (option.version() >= MsvcVersion10_0) {
        option.tool.MultiProcessorCompilation = TriState::Yes;
        option.tool.ProcessorNumber = option.rest(3);
    } else if (option.version() >= MsvcVersion8_0) {
        option.added();
    } else {
        warnMessage(WarnLogic, "/MP option is not supported in Visual C++ < 2005, ignoring.");
    }
}

// /RTC followed by 1, s, u and c in any mix.
void translateRuntimeChecks(CompilerOption &option)
{
    // Starts from the present setting, so several options add up: "/RTCs" followed by "/RTCu"
    // gives 1 and then 1 | 2 = 3, the same as "/RTCsu" or "/RTC1". A local copy is used, so each
    // way out of the function has to store it.
    int checks = option.tool.BasicRuntimeChecks;
    for (int position = 4; position < option.length; ++position) {
        switch (option.at(position)) {
        case '1':
            checks = 3;
            break;
        case 's':
            checks |= 1;
            break;
        case 'u':
            checks |= 2;
            break;
        case 'c':
            option.tool.SmallerTypeCheck = TriState::Yes;
            break;
        default:
            // An unknown letter ends the scan. What was read before it counts, and the whole
            // option is kept too: "/RTCsx" stores 1 and keeps "/RTCsx". The letters after the
            // unknown one are not looked at.
            option.tool.BasicRuntimeChecks = checks;
            option.unplaced();
            return;
        }
    }
    option.tool.BasicRuntimeChecks = checks;
}

// /clr[:kind], decided by the first character of the kind.
void translateManagedCode(CompilerOption &option)
{
    // Position 5 is the first character behind "/clr:". For a bare "/clr" it lies past the end and
    // reads as no character, which leads to the default case in both switches.
    const char kind = option.at(5);
    VCCLCompilerTool &tool = option.tool;
    // The numbers depend on the version: from 8.0 on, 2 stands for the "p" kind and a bare "/clr"
    // gives 1, while before 8.0 a bare "/clr" gives 2. Code that reads CompileAsManaged has to
    // know the version as well.
    if (option.version() >= MsvcVersion8_0) {
        switch (kind) {
        case 'n':
            tool.TurnOffAssemblyGeneration = TriState::Yes;
            tool.CompileAsManaged = 1;
            break;
        case 'o':
            tool.CompileAsManaged = 4;
            break;
        case 's':
            tool.CompileAsManaged = 3;
            break;
        case 'p':
            tool.CompileAsManaged = 2;
            break;
        default:
            tool.CompileAsManaged = 1;
            if (kind == 'i')
                warnMessage(WarnLogic, "initialAppDomain enum value unknown, using /crl default");
            break;
        }
        return;
    }
    // Older versions have one managed setting, so it is stored before the kind is looked at. Of
    // the kinds, "n" alone adds something; the others named below only warn.
    tool.CompileAsManaged = 2;
    switch (kind) {
    case 'n':
        tool.TurnOffAssemblyGeneration = TriState::Yes;
        break;
    case 'o':
        warnMessage(WarnLogic, "/clr:oldSyntax option only for .NET >= 2005, using /clr");
        break;
    case 's':
        warnMessage(WarnLogic, "/clr:safe option only for .NET >= 2005, using /clr");
        break;
    case 'p':
        warnMessage(WarnLogic, "/clr:pure option only for .NET >= 2005, using /clr");
        break;
    case 'i':
        warnMessage(WarnLogic, "initialAppDomain enum value unknown, using /crl");
        break;
    default:
        break;
    }
}

// /fp:model and /fp:except[-].
void translateFloatingPoint(CompilerOption &option)
{
    switch (option.at(4)) {
    case 'e':
        // The scan starts at the "e" of "except", so "/fp:except-" gives No and "/fp:except" gives
        // Yes. Exceptions and model are separate fields, so "/fp:except" leaves a model chosen by
        // another option as it is.
        option.tool.FloatingPointExceptions
            = valueEndsWithDash(option, 4) ? TriState::No : TriState::Yes;
        break;
    case 'p':
        option.tool.FloatingPointModel = 0;
        break;
    case 's':
        option.tool.FloatingPointModel = 1;
        break;
    case 'f':
        option.tool.FloatingPointModel = 2;
        break;
    default:
        option.unplaced();
        break;
    }
}

// /F followed by a letter; the rest from position 3 is a file or directory name.
void translateFileOption(CompilerOption &option)
{
    VCCLCompilerTool &tool = option.tool;
    const char letter = option.at(2);
    // A digit right after "/F", as in "/F4096", means a number and no file letter follows, so it
    // is taken out before the letters are told apart.
    if (letter >= '0' && letter <= '9') {
        option.added();
        return;
    }
    switch (letter) {
    case 'A':
        // The listing kinds by letters: "/FA" gives 1, "/FAcs" 2, "/FAc" 3 and "/FAs" 4. "/FAu"
        // changes the Unicode setting only and leaves AssemblerOutput as an earlier option set it.
        switch (option.at(3)) {
        case 'u':
            tool.UseUnicodeForAssemblerListing = TriState::Yes;
            break;
        case 's':
            tool.AssemblerOutput = 4;
            break;
        case 'c':
            tool.AssemblerOutput = option.at(4) == 's' ? 2 : 3;
            break;
        default:
            tool.AssemblerOutput = 1;
            break;
        }
        break;
    case 'C':
        tool.UseFullPaths = TriState::Yes;
        break;
    case 'I':
        // Forced includes, forced usings and the preprocess output path are appended, so repeated
        // options add up. The other names in this switch are assigned, so the last option wins, as
        // with two "/Fo".
        tool.ForcedIncludeFiles.append(option.rest(3));
        break;
    case 'R':
        // "/FR" and "/Fr" share both browse fields and differ in the number, 1 or 2; the later of
        // the two replaces kind and file name together.
        tool.BrowseInformation = 1;
        tool.BrowseInformationFile = option.rest(3);
        break;
    case 'S':
        // From 12.0 on the option is accepted with neither a setting nor a kept text; before that
        // it is reported and kept.
        if (option.version() < MsvcVersion12_0)
            option.unplaced();
        break;
    case 'U':
        tool.ForcedUsingFiles.append(option.rest(3));
        break;
    case 'a':
        tool.AssemblerListingLocation = option.rest(3);
        break;
    case 'd':
        tool.ProgramDataBaseFileName = option.rest(3);
        break;
    case 'e':
        tool.OutputFile = option.rest(3);
        break;
    case 'i':
        tool.PreprocessOutputPath.append(option.rest(3));
        break;
    case 'm':
        option.added();
        break;
    case 'o':
        tool.ObjectFile = option.rest(3);
        break;
    case 'p':
        tool.PrecompiledHeaderFile = option.rest(3);
        break;
    case 'r':
        tool.BrowseInformation = 2;
        tool.BrowseInformationFile = option.rest(3);
        break;
    case 'x':
        tool.ExpandAttributedSource = TriState::Yes;
        break;
    default:
        option.unplaced();
        break;
    }
}

// /G followed by a letter: code generation.
void translateCodeGeneration(CompilerOption &option)
{
    VCCLCompilerTool &tool = option.tool;
    // The letters are case-sensitive and the cases differ in meaning: "/GS" is a switch with a
    // setting, while "/Gs" is merely kept.
    switch (option.at(2)) {
    case '3':
    case '4':
        coreWarning("Option '/G3' and '/G4' were phased out in Visual C++ 5.0");
        option.unplaced();
        break;
    case '5':
        // The processor options write one field, so the last of "/G5", "/G6", "/GB" and "/G7"
        // decides; "/G6" and "/GB" give the same value.
        tool.OptimizeForProcessor = 1;
        break;
    case '6':
    case 'B':
        tool.OptimizeForProcessor = 2;
        break;
    case '7':
        tool.OptimizeForProcessor = 3;
        break;
    case 'A':
        tool.OptimizeForWindowsApplication = TriState::Yes;
        break;
    case 'F':
        tool.StringPooling = TriState::Yes;
        break;
    case 'f':
        // The setting alone would look just like that of "/GF", so the text is kept beside it to
        // preserve which of the two was asked for.
        tool.StringPooling = TriState::Yes;
        option.added();
        break;
    case 'H':
    case 'Z':
    case 'e':
    case 'h':
    case 's':
        option.added();
        break;
    case 'L':
        // Switches such as this one read the dash at position 3: "/GL-" gives No, and "/GL" with
        // nothing at that position gives Yes.
        tool.WholeProgramOptimization = option.switchValue();
        break;
    case 'R':
        tool.RuntimeTypeInfo = option.switchValue();
        break;
    case 'S':
        tool.BufferSecurityCheck = option.switchValue();
        break;
    case 'T':
        tool.EnableFiberSafeOptimizations = TriState::Yes;
        break;
    case 'X':
        // Writes the same field as "/EH", so whichever of the two options comes later decides.
        tool.ExceptionHandling = int(option.switchValue());
        break;
    case 'd':
        // "/Gd", "/Gr" and "/Gz" exclude each other and share one field as 0, 1 and 2; the last
        // one given stands.
        tool.CallingConvention = 0;
        break;
    case 'r':
        tool.CallingConvention = 1;
        break;
    case 'z':
        tool.CallingConvention = 2;
        break;
    case 'm':
        tool.MinimalRebuild = option.switchValue();
        break;
    case 'y':
        tool.EnableFunctionLevelLinking = TriState::Yes;
        break;
    default:
        option.unplaced();
        break;
    }
}

// /O followed by a letter: optimisation.
void translateOptimization(CompilerOption &option)
{
    VCCLCompilerTool &tool = option.tool;
    switch (option.at(2)) {
    case '1':
        // "/O1", "/O2", "/Od" and "/Ox" overwrite one another in this field. The finer options
        // below write fields of their own and can be combined with it in any order.
        tool.Optimization = 1;
        break;
    case '2':
        tool.Optimization = 2;
        break;
    case 'd':
        tool.Optimization = 0;
        break;
    case 'x':
        tool.Optimization = 3;
        break;
    case 'a':
    case 'w':
        option.added();
        break;
    case 'b':
        // The level is the digit's distance from '0', so "/Ob2" gives 2. The range is tested
        // first, which keeps a missing digit, as in "/Ob", or "/Ob3" from turning into a bogus
        // number.
        if (option.at(3) >= '0' && option.at(3) <= '2')
            tool.InlineFunctionExpansion = option.at(3) - '0';
        else
            option.unplaced();
        break;
    case 'g':
        tool.GlobalOptimizations = TriState::Yes;
        break;
    case 'i':
        tool.EnableIntrinsicFunctions = TriState::Yes;
        break;
    case 'p':
        tool.ImproveFloatingPointConsistency = option.switchValue();
        break;
    case 's':
        // "/Os" and "/Ot" share one field, so giving both leaves the later choice.
        tool.FavorSizeOrSpeed = 2;
        break;
    case 't':
        tool.FavorSizeOrSpeed = 1;
        break;
    case 'y':
        tool.OmitFramePointers = option.switchValue();
        break;
    default:
        option.unplaced();
        break;
    }
}

// /Z followed by a letter: debug information, language and packing.
void translateLanguage(CompilerOption &option)
{
    VCCLCompilerTool &tool = option.tool;
    switch (option.at(2)) {
    case '7':
        // The four debug formats exclude each other, and the last one given stands. Case matters
        // here: "/Zi" gives 3 and "/ZI" gives 4.
        tool.DebugInformationFormat = 1;
        break;
    case 'd':
        tool.DebugInformationFormat = 2;
        break;
    case 'i':
        tool.DebugInformationFormat = 3;
        break;
    case 'I':
        tool.DebugInformationFormat = 4;
        break;
    case 'W':
        tool.CompileAsWinRT = option.switchValue();
        break;
    case 'a':
        // "/Za" and "/Ze" are two ends of one setting, so the later of them decides.
        tool.DisableLanguageExtensions = TriState::Yes;
        break;
    case 'e':
        tool.DisableLanguageExtensions = TriState::No;
        break;
    case 'c':
        // Three ways out: without a colon the option is reported; with one, a value starting with
        // "w" or "f" has a setting, with a closing dash turning it off; any other value is kept
        // without a warning, so a new /Zc value passes through quietly.
        if (option.at(3) != ':') {
            option.unplaced();
        } else if (option.at(4) == 'w') {
            tool.TreatWChar_tAsBuiltInType
                = valueEndsWithDash(option, 4) ? TriState::No : TriState::Yes;
        } else if (option.at(4) == 'f') {
            tool.ForceConformanceInForLoopScope
                = valueEndsWithDash(option, 4) ? TriState::No : TriState::Yes;
        } else {
            option.added();
        }
        break;
    case 'g':
    case 'm':
    case 's':
        option.added();
        break;
    case 'l':
        tool.OmitDefaultLibName = TriState::Yes;
        break;
    case 'p':
        // The field holds an index and not the byte count: 1, 2, 4, 8 and 16 become 1 to 5. "/Zp1"
        // and "/Zp16" share their first digit and are told apart at position 4. A bare "/Zp" joins
        // them and gives 1, as position 4 then reads as no character.
        switch (option.at(3)) {
        case '1':
        case '\0':
            tool.StructMemberAlignment = option.at(4) == '6' ? 5 : 1;
            break;
        case '2':
            tool.StructMemberAlignment = 2;
            break;
        case '4':
            tool.StructMemberAlignment = 3;
            break;
        case '8':
            tool.StructMemberAlignment = 4;
            break;
        default:
            option.unplaced();
            break;
        }
        break;
    default:
        option.unplaced();
        break;
    }
}

// /QR and /QM: the architectures of the embedded compilers, by their whole names.
void translateArchitecture(CompilerOption &option)
{
    static const char *const armNames[] = { "arch4", "arch5", "arch4T", "arch5T" };
    static const char *const mipsNames[]
        = { "mips1", "mips2", "mips3", "mips4", "mips5", "mips16", "mips32", "mips64" };
    // The pointer is held to the terminating zero at the furthest, so an option shorter than three
    // characters compares as an empty name and matches none.
    const char *const rest = option.text + (option.length > 3 ? 3 : option.length);
    switch (option.at(2)) {
    case 'R':
        if (strcmp(rest, "interwork-return") == 0) {
            option.tool.InterworkCalls = TriState::Yes;
            return;
        }
        // The place in the table is the stored value, so the order of the names must not change:
        // "/QRarch4T" gives 2. The names are compared whole, since "arch4" is also the beginning
        // of "arch4T".
        for (int i = 0; i < 4; ++i) {
            if (strcmp(rest, armNames[i]) == 0) {
                option.tool.CompileForArchitecture = i;
                return;
            }
        }
        option.unplaced();
        break;
    case 'M':
        // Here too the index is stored, so "/QMmips16" gives 5. Both tables write the same field,
        // and a 2 means "arch4T" under "/QR" but "mips3" under "/QM".
        for (int i = 0; i < 8; ++i) {
            if (strcmp(rest, mipsNames[i]) == 0) {
                option.tool.CompileForArchitecture = i;
                return;
            }
        }
        option.unplaced();
        break;
    case 'I':
        option.added();
        break;
    default:
        option.unplaced();
        break;
    }
}

// /W followed by a level or a letter.
void translateWarnings(CompilerOption &option)
{
    VCCLCompilerTool &tool = option.tool;
    const char level = option.at(2);
    switch (level) {
    case '0':
    case '1':
    case '2':
    case '3':
        // The digit becomes its number, so "/W3" gives 3. "/W4" and "/Wall" meet in the next case
        // at 4, and "/w" sets the same field to 0 from translateLowerCase.
        tool.WarningLevel = level - '0';
        break;
    case '4':
    case 'a':
        tool.WarningLevel = 4;
        break;
    case 'L':
        option.added();
        break;
    case 'X':
        tool.WarnAsError = TriState::Yes;
        break;
    case 'p':
        // From 10.0 on the setting is left alone and "/Wp64" is passed on as text. Anything else
        // after "/Wp" is reported.
        if (option.spells(3, "64")) {
            if (option.version() < MsvcVersion10_0)
                tool.Detect64BitPortabilityProblems = TriState::Yes;
            else
                option.added();
        } else {
            option.unplaced();
        }
        break;
    default:
        option.unplaced();
        break;
    }
}

// /Y followed by a letter: precompiled headers.
void translatePrecompiledHeader(CompilerOption &option)
{
    VCCLCompilerTool &tool = option.tool;
    switch (option.at(2)) {
    case 'c':
        // "/Yc", "/YX" and "/Yu" write the same two fields, with 1, 2 and 3 as the mode, so the
        // last one given replaces mode and header together: "/Yustdafx.h" gives 3 and "stdafx.h".
        tool.UsePrecompiledHeader = 1;
        tool.PrecompiledHeaderThrough = option.rest(3);
        break;
    case 'u':
        tool.UsePrecompiledHeader = 3;
        tool.PrecompiledHeaderThrough = option.rest(3);
        break;
    case 'X':
        tool.UsePrecompiledHeader = 2;
        tool.PrecompiledHeaderThrough = option.rest(3);
        break;
    case 'd':
    case 'l':
    case '\0':
    case '-':
        option.added();
        break;
    default:
        option.unplaced();
        break;
    }
}

// The options that begin with a lower-case letter.
// /std:LEVEL: the language standard, a setting of its own from 14.0 on (for C
// from the C levels' first version on, which only MSBuild project files name).
void translateLanguageStandard(CompilerOption &option)
{
    static const struct
    {
        const char *level;
        const char *setting;
        bool isC;
    } levels[] = {
        { "c++14", "stdcpp14", false },
        { "c++17", "stdcpp17", false },
        { "c++20", "stdcpp20", false },
        { "c++latest", "stdcpplatest", false },
        { "c11", "stdc11", true },
        { "c17", "stdc17", true },
    };
    // Older versions have no such setting, so the text is kept without a check of the level, and a
    // misspelt level gets no warning there.
    if (option.version() < MsvcVersion14_0) {
        option.added();
        return;
    }
    const ZString level = option.rest(5);
    for (const auto &entry : levels) {
        // The level must match whole, so "/std:c++17" is placed as "stdcpp17", while a level
        // absent from the table falls through to the report at the end.
        if (level != ZLatin1String(entry.level))
            continue;
        (entry.isC ? option.tool.LanguageStandard_C : option.tool.LanguageStandard)
            = ZString::fromLatin1(entry.setting);
        return;
    }
    option.unplaced();
}

// Handles what parseOption has no case for. That is mostly lower-case letters, but any other first
// character, or none at all, arrives here too and ends in the default case, which keeps the option
// as given.
void translateLowerCase(CompilerOption &option)
{
    VCCLCompilerTool &tool = option.tool;
    switch (option.at(1)) {
    case 'a':
        if (option.spells(2, "rch")) {
            // Only position 9 tells the sets apart: "/arch:SSE2" gives 2 and "/arch:SSE" gives 1.
            // Values that do not begin with "SSE" are reported and kept.
            if (option.spells(5, ":SSE"))
                tool.EnableEnhancedInstructionSet = option.at(9) == '2' ? 2 : 1;
            else
                option.unplaced();
        } else if (option.spells(2, "nal")) {
            tool.EnablePREfast = TriState::Yes;
        } else {
            option.unplaced();
        }
        break;
    case 'b':
        if (option.spells(2, "igobj"))
            option.added();
        else
            option.unplaced();
        break;
    case 'c':
        if (option.at(2) == 'l')
            translateManagedCode(option);
        else if (option.at(2) == '\0')
            tool.CompileOnly = TriState::Yes;
        else
            option.unplaced();
        break;
    case 'd':
        if (option.spells(2, "oc")) {
            tool.GenerateXMLDocumentationFiles = TriState::Yes;
            tool.XMLDocumentationFileName.append(option.rest(4));
        } else if (option.at(2) == 'r') {
            tool.CompileAsManaged = 1;
        } else {
            option.unplaced();
        }
        break;
    case 'e':
        // Checks the first letters and the colon at position 12, where "/errorReport:" ends; the
        // middle of the name is not compared. The character at 13 then picks the setting.
        if (option.spells(2, "rro") && option.at(12) == ':') {
            switch (option.at(13)) {
            case 'n':
                tool.ErrorReporting = ZStringLiteral("None");
                break;
            case 'p':
                tool.ErrorReporting = ZStringLiteral("Prompt");
                break;
            case 'q':
                tool.ErrorReporting = ZStringLiteral("Queue");
                break;
            case 's':
                tool.ErrorReporting = ZStringLiteral("Send");
                break;
            default:
                option.unplaced();
                break;
            }
        } else {
            option.unplaced();
        }
        break;
    case 'f':
        if (option.at(2) == 'p' && option.at(3) == ':')
            translateFloatingPoint(option);
        break;
    case 'h':
        if (option.spells(2, "otp")) {
            tool.CreateHotpatchableImage = TriState::Yes;
        } else {
            coreWarning("Generator: Option '/?', '/help': MSVC.NET projects do not support "
                        "outputting help info");
            option.unplaced();
        }
        break;
    case 'l':
        coreWarning("Generator: Option '/link': vorn generator does not support passing link "
                    "options through the compiler tool");
        option.unplaced();
        break;
    case 'n':
        if (option.at(2) == 'o' && option.at(4) == 'o' && option.at(3) == 'B')
            tool.AdditionalOptions.append(ZStringLiteral("/noBool"));
        else if (option.at(2) == 'o' && option.at(4) == 'o' && option.at(3) == 'l')
            tool.SuppressStartupBanner = TriState::Yes;
        else
            option.unplaced();
        break;
    case 'o': {
        // The length without slash and first letter: 5 for "/openmp", 6 for "/openmp-". Testing it
        // first keeps longer spellings such as "/openmp:llvm" from being taken for the plain
        // switch; they are reported and kept.
        const int restLength = option.length - 2;
        if ((restLength == 5 || restLength == 6) && option.spells(2, "penmp")) {
            if (restLength == 5)
                tool.OpenMP = TriState::Yes;
            else if (option.at(7) == '-')
                tool.OpenMP = TriState::No;
            else
                option.unplaced();
        } else {
            option.unplaced();
        }
        break;
    }
    case 's':
        if (option.spells(2, "how"))
            tool.ShowIncludes = TriState::Yes;
        else if (option.spells(2, "td:"))
            translateLanguageStandard(option);
        else
            option.unplaced();
        break;
    case 'u':
        // "/u" stands alone only when nothing follows. "/utf-8" begins with the same letter and is
        // compared whole, so a longer or different ending is reported.
        if (option.at(2) == '\0')
            tool.UndefineAllPreprocessorDefinitions = TriState::Yes;
        else if (strcmp(option.text + 2, "tf-8") == 0)
            option.added();
        else
            option.unplaced();
        break;
    case 'v':
        if (option.at(2) == 'd' || option.at(2) == 'm')
            option.added();
        else
            option.unplaced();
        break;
    case 'w':
        switch (option.at(2)) {
        case 'e':
            // After 9.0, "/we4996" adds "4996" to the list; up to and including 9.0 the whole
            // option is kept as text.
            if (option.version() > MsvcVersion9_0)
                tool.TreatSpecificWarningsAsErrors.append(option.rest(3));
            else
                option.added();
            break;
        case 'd':
            tool.DisableSpecificWarnings.append(option.rest(3));
            break;
        case '\0':
            tool.WarningLevel = 0;
            break;
        default:
            // Forms that put a level before the number, such as "/w14996", are known but have no
            // setting, so they are kept without a warning.
            option.added();
            break;
        }
        break;
    default:
        option.added();
        break;
    }
}

} // namespace

// Translates one option and returns true whether it was placed, kept or reported, so the result
// does not tell a caller if a setting was found. Options are to be given in command-line order,
// because single-valued settings take the last one.
bool VCCLCompilerTool::parseOption(const char *optionText)
{
    Z_ASSERT(config);
    CompilerOption option(*this, optionText);
    switch (option.at(1)) {
    case '?':
        coreWarning("Generator: Option '/?', '/help': MSVC.NET projects do not support "
                    "outputting help info");
        option.unplaced();
        break;
    case '@':
        coreWarning("Generator: Option '/@': MSVC.NET projects do not support the use of a "
                    "response file");
        option.unplaced();
        break;
    case 'A':
        if (option.at(2) == 'I')
            AdditionalUsingDirectories.append(option.rest(3));
        else
            option.unplaced();
        break;
    case 'C':
        KeepComments = TriState::Yes;
        break;
    case 'D':
        PreprocessorDefinitions.append(option.rest(2));
        break;
    case 'E':
        // "/EH" shares its first letter with the preprocessor options and has to be told apart
        // here. "/EP" sets both preprocessor fields; anything else that starts with "E" counts as
        // plain "/E".
        if (option.at(2) == 'P') {
            PreprocessSuppressLineNumbers = TriState::Yes;
            GeneratePreprocessedFile = 1;
        } else if (option.at(2) == 'H') {
            translateExceptionHandling(option);
        } else {
            GeneratePreprocessedFile = 1;
        }
        break;
    case 'F':
        translateFileOption(option);
        break;
    case 'G':
        translateCodeGeneration(option);
        break;
    case 'H':
    case 'V':
        option.added();
        break;
    case 'I':
        AdditionalIncludeDirectories.append(option.rest(2));
        break;
    case 'J':
        DefaultCharIsUnsigned = TriState::Yes;
        break;
    case 'L':
        if (option.at(2) == 'D')
            option.added();
        else
            option.unplaced();
        break;
    case 'M':
        switch (option.at(2)) {
        case 'D':
            // A "d" at position 3 picks the debug variant, which is one above the plain value in
            // each pair: "/MT" 0 and "/MTd" 1, "/MD" 2 and "/MDd" 3, "/ML" 4 and "/MLd" 5.
            RuntimeLibrary = option.at(3) == 'd' ? 3 : 2;
            break;
        case 'L':
            RuntimeLibrary = option.at(3) == 'd' ? 5 : 4;
            break;
        case 'T':
            RuntimeLibrary = option.at(3) == 'd' ? 1 : 0;
            break;
        case 'P':
            translateMultiProcessor(option);
            break;
        default:
            option.unplaced();
            break;
        }
        break;
    case 'O':
        translateOptimization(option);
        break;
    case 'P':
        GeneratePreprocessedFile = 1;
        break;
    case 'Q':
        translateArchitecture(option);
        break;
    case 'R':
        if (option.at(2) == 'T' && option.at(3) == 'C')
            translateRuntimeChecks(option);
        break;
    case 'T':
        // Case decides: "/TP" and "/TC" apply to the whole compilation and have a setting, while
        // "/Tp" and "/Tc" name a single file and end in the warning below.
        if (option.at(2) == 'P') {
            CompileAs = 2;
        } else if (option.at(2) == 'C') {
            CompileAs = 1;
        } else {
            coreWarning("Generator: Options '/Tp<filename>' and '/Tc<filename>' are not "
                        "supported by vorn");
            option.unplaced();
        }
        break;
    case 'U':
        UndefinePreprocessorDefinitions.append(option.rest(2));
        break;
    case 'W':
        translateWarnings(option);
        break;
    case 'X':
        IgnoreStandardIncludePath = TriState::Yes;
        break;
    case 'Y':
        translatePrecompiledHeader(option);
        break;
    case 'Z':
        translateLanguage(option);
        break;
    default:
        translateLowerCase(option);
        break;
    }
    return true;
}
