// The option state: its statics with their saving and restoring, option
// initialisation with the VORNFLAGS splitter, the command-line parser and its
// usage text, the default project file of a directory, the hand-over of a
// project's settings and the naming of the build file.
#include "option.h"

#include "canonicalpathcache.h"
#include "generators/projectvariables.h"
#include "ioutils.h"
#include "latin1text.h"
#include "messages.h"
#include "workingdirectory.h"

#include "standardoutput.h"
#include "vornevaluator.h"
#include "vornglobals.h"
#include "vornproject.h"
#include "vornversion.h"
#include "zdir.h"
#include "zfileinfo.h"
#include "zlibraryinfo.h"
#include "zsystemerror.h"

#include <errno.h>
#include <stdio.h>

// Stays ModeUnset until something picks a mode: init() asks the program's name only while it is
// unset, so a mode set beforehand is kept. A mode switch as first argument still replaces it.
int Option::runMode = Option::ModeUnset;
// Starts as 2 | 4 = 6. The -W options add their bit to it, and -Wnone sets it back to 0.
int Option::warningMask = WarnLogic | WarnDeprecated;
int Option::debugLevel = 0;
bool Option::recursive = false;
bool Option::doDependencies = true;
bool Option::doDependencyHeuristics = true;
bool Option::doStubMakefile = false;
bool Option::preprocessOnly = false;
bool Option::doPwd = true;
ZStringList Option::propertyNames;
ZStringList Option::projectDirs;
ZStringList Option::projectFiles;
ZString Option::proExtension;
char Option::fieldSeparator = 0;

ZSaveFile Option::outputFile;
ZString Option::outputDir;

// The number of folder levels from the build root down to outputDir, or -1 when the project has no
// build root above it. applyProjectSettings() works it out anew for each project.
int Option::outputDirDepth = -1;
ZString Option::dirSeparator;
// From here to lexModifier the values come from the variables of a project. applyProjectSettings()
// overwrites them all, so they describe the project set up last.
ZStringList Option::cppExtensions;
ZStringList Option::hExtensions;
ZStringList Option::cExtensions;
ZString Option::objcExtension;
ZString Option::objcxxExtension;
ZString Option::resExtension;
ZString Option::pkgconfigExtension;
ZString Option::libtoolExtension;
ZString Option::prlExtension;
ZString Option::uiExtension;
ZString Option::cppReflcExtension;
ZString Option::lexExtension;
ZString Option::yaccExtension;
ZString Option::objExtension;
ZString Option::hReflcModifier;
ZString Option::lexModifier;

// Plain pointers that this class neither creates nor deletes. init() and the parser use globals
// without a null check, so it must be set before init() is called.
VornGlobals *Option::globals = nullptr;
VornVfs *Option::vfs = nullptr;
VornParser *Option::parser = nullptr;
// Not part of State: save() and restore() leave the handler as it is.
EvalHandler Option::evalHandler;

namespace {

// The program's own path: as given when absolute, against the working directory
// when it has a directory part, else the first match along PATH; the install
// location of host programs when none of these finds it.
ZString findOwnPath(const ZString &name)
{
    ZString found;
    if (!name.isEmpty() && name.startsWith(ZChar('/'))) {
        // A name with a directory part is taken at its word. Whether a file is there is tested
        // only for the matches along PATH.
        found = name;
    } else if (name.indexOf(ZChar('/')) >= 0) {
        // Started as "bin/vorn" from "/w", the program is taken to be "/w/bin/vorn".
        found = ZDir(ZDir::currentPath()).absoluteFilePath(name);
    } else {
        const ZByteArray pathVariable = zGetEnv("PATH");
        if (!pathVariable.isNull()) {
            const ZDir workingDir(ZDir::currentPath());
            const ZStringList entries = ZString::fromLatin1(pathVariable).split(ZChar(':'));
            for (const ZString &entry : entries) {
                // An empty entry, as in "/a::/b", is passed over. It does not stand for the
                // working directory here, and with it the candidate would be "/vorn".
                if (entry.isEmpty())
                    continue;
                // A relative entry is taken against the working directory: "tools" under "/w"
                // gives "/w/tools/vorn". An absolute entry stays as it is.
                const ZString candidate = workingDir.absoluteFilePath(entry + ZChar('/') + name);
                if (ZFile::exists(candidate)) {
                    found = candidate;
                    break;
                }
            }
        }
    }
    // Reached with found still empty when the program name is empty, PATH is unset or no entry of
    // it holds the name.
    if (found.isEmpty()) {
        return ZLibraryInfo::rawPath(ZLibraryInfo::HostBinaries, ZLibraryInfo::GroupEffectivePaths)
            + ZLatin1String("/vorn");
    }
    return ZDir::cleanPath(found);
}

// The folder named is the libraries' folder of the prefix this program really uses:
// the one it lies in (or the one a zu.conf names), where it finds its specs too,
// not the prefix the build was configured with.
void printVersion()
{
    StandardOutput::print("Vorn version %s\nUsing Zu version %s in %s\n", vornVersion, zuVersion,
        ZLibraryInfo::path(ZLibraryInfo::HostLibraries).toLatin1().constData());
}

// The mode switches: words that select a mode when they come first.
const struct ModeSwitch
{
    // The table serves modeSwitch() and Option::knownOptionWords() alike, so a switch added here
    // is recognised and listed at once.
    const char *name;
    int mode;
} modeSwitches[] = {
    { "-project", Option::GenerateProject },
    { "-prl", Option::GeneratePrl },
    { "-set", Option::SetProperty },
    { "-unset", Option::UnsetProperty },
    { "-query", Option::QueryProperty },
    { "-makefile", Option::GenerateMakefile },
};

// The mode a first argument switches to, or ModeUnset when it is no mode switch.
int modeSwitch(const ZString &word)
{
    for (const ModeSwitch &entry : modeSwitches) {
        if (word == ZLatin1String(entry.name))
            return entry.mode;
    }
    return Option::ModeUnset;
}

bool isPropertyMode(int mode)
{
    return mode == Option::SetProperty || mode == Option::UnsetProperty
        || mode == Option::QueryProperty;
}

// The modes that cannot work without a project file: init() looks for a default one in them, and
// the options marked ProjectFileModes are known in them alone.
bool readsProjectFiles(int mode)
{
    return mode == Option::GenerateMakefile || mode == Option::GeneratePrl;
}

// A word that does not begin with "-": a property name, a project file (a
// directory stands for its project file when it has one) or a directory to scan.
void takeWord(const ZString &word)
{
    // The mode of this moment decides where the word goes. Words from VORNFLAGS are therefore
    // sorted by the mode of the program's name, before a switch such as -query on the command line
    // is seen.
    if (isPropertyMode(Option::runMode)) {
        Option::propertyNames.append(word);
    } else if (Option::runMode == Option::GenerateProject) {
        Option::projectDirs.append(word);
    } else {
        ZString file = word;
        if (ZFileInfo(word).isDir()) {
            // A null answer means no project file or no clear choice among several. The directory
            // itself is then recorded, so the word is not lost.
            const ZString inDir = findProjectFileInDir(word);
            if (!inDir.isNull())
                file = inDir;
        }
        Option::projectFiles.append(file);
    }
}

// What parseCommandLine() does with the word. Kept words stay in the list and so reach
// globals->vornArgs; removed ones do not. OptionOutput makes the caller take the next word as the
// file name, and OptionStop ends the parsing with the flags in result.
enum OptionOutcome { OptionKept, OptionRemoved, OptionOutput, OptionStop };

enum OptionAction {
    ActionDebug,
    ActionVersion,
    ActionHelp,
    ActionWarnAll,
    ActionWarnParser,
    ActionWarnLogic,
    ActionWarnDeprecated,
    ActionWarnNone,
    ActionRecursive,
    ActionNoRecursive,
    ActionOutput,
    ActionNoDepend,
    ActionNoReflc,
    ActionCreateStub,
    ActionNoDependHeuristics,
    ActionPreprocess,
    ActionNoPwd
};

// The modes in which an option word is known; elsewhere it is an unknown option
// (and ignored in the property modes).
enum OptionModes { AllModes, ProjectFileModes, ProjectModeOnly };

// Several spellings may share one action. handleOption() goes on searching after an entry whose
// mode does not fit, so the same word could stand here twice with different modes.
const struct OptionWord
{
    const char *name;
    OptionAction action;
    OptionModes modes;
} optionWords[] = {
    { "-d", ActionDebug, AllModes },
    { "-v", ActionVersion, AllModes },
    { "-version", ActionVersion, AllModes },
    { "--version", ActionVersion, AllModes },
    { "-h", ActionHelp, AllModes },
    { "-help", ActionHelp, AllModes },
    { "--help", ActionHelp, AllModes },
    { "-Wall", ActionWarnAll, AllModes },
    { "-Wparser", ActionWarnParser, AllModes },
    { "-Wlogic", ActionWarnLogic, AllModes },
    { "-Wdeprecated", ActionWarnDeprecated, AllModes },
    { "-Wnone", ActionWarnNone, AllModes },
    { "-r", ActionRecursive, AllModes },
    { "-recursive", ActionRecursive, AllModes },
    { "-nr", ActionNoRecursive, AllModes },
    { "-norecursive", ActionNoRecursive, AllModes },
    { "-o", ActionOutput, AllModes },
    { "-output", ActionOutput, AllModes },
    { "-nodepend", ActionNoDepend, ProjectFileModes },
    { "-nodepends", ActionNoDepend, ProjectFileModes },
    { "-noreflc", ActionNoReflc, ProjectFileModes },
    { "-createstub", ActionCreateStub, ProjectFileModes },
    { "-nodependheuristics", ActionNoDependHeuristics, ProjectFileModes },
    { "-E", ActionPreprocess, ProjectFileModes },
    { "-nopwd", ActionNoPwd, ProjectModeOnly },
};

// Reads Option::runMode when the word is handled, so the mode has to be settled before the words
// are parsed.
bool knownInRunMode(OptionModes modes)
{
    switch (modes) {
    case AllModes:
        return true;
    case ProjectFileModes:
        return readsProjectFiles(Option::runMode);
    case ProjectModeOnly:
        return Option::runMode == Option::GenerateProject;
    }
    return false;
}

// An option word of this parser; result holds the flags when it says stop.
OptionOutcome handleOption(const ZString &word, int *result)
{
    for (const OptionWord &entry : optionWords) {
        // An option outside its modes is treated like one that is not in the table: "-nopwd" while
        // makefiles are generated ends at the unknown option message below.
        if (word != ZLatin1String(entry.name) || !knownInRunMode(entry.modes))
            continue;
        switch (entry.action) {
        case ActionDebug:
            ++Option::debugLevel;
            return OptionKept;
        // Stops with CmdlineBail, so init() returns before it commits any arguments or looks for a
        // project file.
        case ActionVersion:
            printVersion();
            *result = Option::CmdlineBail;
            return OptionStop;
        // No error flag here, unlike the unknown option below: the usage text was asked for.
        case ActionHelp:
            *result = Option::CmdlineShowUsage;
            return OptionStop;
        case ActionWarnAll:
            Option::warningMask |= WarnAll;
            return OptionKept;
        case ActionWarnParser:
            Option::warningMask |= WarnParser;
            return OptionKept;
        case ActionWarnLogic:
            Option::warningMask |= WarnLogic;
            return OptionKept;
        case ActionWarnDeprecated:
            Option::warningMask |= WarnDeprecated;
            return OptionKept;
        // Assigns instead of adding a bit, so the order of the options counts: "-Wnone -Wparser"
        // leaves 1, while "-Wparser -Wnone" leaves 0.
        case ActionWarnNone:
            Option::warningMask = WarnNone;
            return OptionKept;
        // Both recursion options are taken out of the list, so that they do not show up in the
        // recorded arguments; the other switches stay in it.
        case ActionRecursive:
            Option::recursive = true;
            return OptionRemoved;
        case ActionNoRecursive:
            Option::recursive = false;
            return OptionRemoved;
        case ActionOutput:
            return OptionOutput;
        case ActionNoDepend:
            Option::doDependencies = false;
            return OptionKept;
        // Accepted without changing any option state; the word just stays in the argument list.
        case ActionNoReflc:
            return OptionKept;
        case ActionCreateStub:
            Option::doStubMakefile = true;
            return OptionKept;
        case ActionNoDependHeuristics:
            Option::doDependencyHeuristics = false;
            return OptionKept;
        case ActionPreprocess:
            Option::preprocessOnly = true;
            return OptionKept;
        case ActionNoPwd:
            Option::doPwd = false;
            return OptionKept;
        }
    }
    // In the property modes an unknown option is left in the list and parsing goes on. It is not
    // taken as a property name, since only takeWord() adds those.
    if (isPropertyMode(Option::runMode))
        return OptionKept;
    fprintf(stderr, "***Unknown option %s\n", word.toLatin1().constData());
    *result = Option::CmdlineShowUsage | Option::CmdlineError;
    return OptionStop;
}

void missingParameter(const ZString &option)
{
    fprintf(stderr, "***Option %s requires a parameter\n", option.toLatin1().constData());
}

// The words of -set (names and values in pairs) and of -unset (names) are all
// there before anything is changed; says what is missing when they are not.
bool propertyWordsComplete()
{
    // Relies on takeWord() having collected the words, so it must run after the command line is
    // parsed. -query passes without any word, as it may show all properties.
    const ZStringList &words = Option::propertyNames;
    if (Option::runMode == Option::SetProperty) {
        if (words.isEmpty()) {
            fputs("***Option -set requires a property name and a value\n", stderr);
            return false;
        }
        // Names and values alternate, so an odd count leaves the last name without a value: "A 1
        // B" has 3 words, and B is the one reported.
        if (words.size() % 2) {
            fprintf(stderr, "***Option -set requires a value for %s\n",
                words.last().toLatin1().constData());
            return false;
        }
    } else if (Option::runMode == Option::UnsetProperty && words.isEmpty()) {
        fputs("***Option -unset requires a property name\n", stderr);
        return false;
    }
    return true;
}

} // namespace

// Splits at spaces outside quotes and drops the quotes. -o "my file" A='x y' gives three words:
// -o, my file and A=x y. A backslash and a tab are ordinary characters, and a quote that is not
// closed runs to the end of the text.
ZStringList splitVornFlags(const ZByteArray &bytes)
{
    ZStringList words;
    ZByteArray word;
    // Set by a character of the word, not by a quote, so runs of spaces and an empty pair of
    // quotes give no word.
    bool hasContent = false;
    char quote = 0;
    for (int i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        // A quote opens only outside another one. Inside double quotes a single quote is text, so
        // "it's" gives it's.
        if (quote == 0 && (c == '"' || c == '\'')) {
            quote = c;
        } else if (quote != 0 && c == quote) {
            quote = 0;
        } else if (quote == 0 && c == ' ') {
            if (hasContent) {
                words.append(ZString::fromLatin1(word));
                word.clear();
            }
            hasContent = false;
        } else {
            word.append(c);
            hasContent = true;
        }
    }
    if (hasContent)
        words.append(ZString::fromLatin1(word));
    return words;
}

// Gathers the words from the tables that the parser itself searches and adds those of VornGlobals,
// so the list follows the tables without a copy to maintain.
ZStringList Option::knownOptionWords()
{
    ZStringList words;
    words.append(ZString::fromLatin1(installSwitch));
    for (const ModeSwitch &entry : modeSwitches)
        words.append(ZString::fromLatin1(entry.name));
    for (const OptionWord &entry : optionWords)
        words.append(ZString::fromLatin1(entry.name));
    words += VornGlobals::optionWords();
    return words;
}

// Cuts the caller's string down to the part after the last slash: "/usr/bin/vorngen" becomes
// "vorngen". Without a slash lastIndexOf() gives -1, and mid(0) keeps the whole name. A caller
// that still needs the path must pass a copy.
int defaultModeFromProgramName(ZString &name)
{
    name = name.mid(name.lastIndexOf(ZChar('/')) + 1);
    if (name == ZLatin1String("vorngen"))
        return Option::GenerateProject;
    if (name == ZLatin1String("zu-config"))
        return Option::QueryProperty;
    return Option::GenerateMakefile;
}

// The file named after the directory wins: "/w/app" is searched for "app.pro" first. Otherwise a
// single file with the extension is taken, and none or several give a null string, which callers
// test with isNull(). Needs proExtension, which init() sets before any word is parsed.
ZString findProjectFileInDir(const ZString &dir)
{
    const ZDir directory(dir);
    const ZString name = directory.dirName();
    if (directory.exists(name + Option::proExtension))
        return directory.filePath(name) + Option::proExtension;
    const ZStringList candidates
        = directory.entryList(ZStringList(ZString(ZLatin1String("*")) + Option::proExtension));
    if (candidates.size() == 1)
        return directory.filePath(candidates.first());
    return ZString();
}

ZString noProjectFileText(const ZString &dir)
{
    // A folder that cannot be listed may well hold one.
    const ZFileInfo info(dir);
    // Listing a folder takes read permission, and reaching its entries takes execute permission.
    // No system call has failed at this point, so the reason is given as EACCES instead of being
    // read from errno.
    if (!info.isReadable() || !info.isExecutable())
        return latin1("Cannot read directory %1: %2").arg(dir, ZSystemError::stdString(EACCES));
    const ZStringList candidates = ZDir(dir).entryList(
        ZStringList(ZString(ZLatin1String("*")) + Option::proExtension), ZDir::Files, ZDir::Name);
    // Two or more files mean that findProjectFileInDir() could not choose; they are listed by name
    // so that the user can pick one.
    if (candidates.size() < 2)
        return latin1("No project file in %1.").arg(dir);
    return latin1("More than one project file in %1, and none named after it: %2.")
        .arg(dir, candidates.join(ZLatin1String(", ")));
}

// Puts "*" before each extension and joins the results: ".c" and ".ui" become "*.c; *.ui". The
// extensions held in Option are read at the time of the call, so the text follows their current
// values.
ZString builtinFilePatterns()
{
    ZStringList extensions = Option::cExtensions;
    extensions.append(Option::uiExtension);
    extensions.append(Option::yaccExtension);
    extensions.append(Option::lexExtension);
    extensions.append(ZString(ZLatin1String(".ts")));
    extensions.append(ZString(ZLatin1String(".xlf")));
    extensions.append(ZString(ZLatin1String(".zrc")));
    extensions += Option::hExtensions;
    extensions += Option::cppExtensions;
    ZStringList patterns;
    for (const ZString &extension : extensions)
        patterns.append(ZChar('*') + extension);
    return patterns.join(ZLatin1String("; "));
}

// Settles the mode, parses VORNFLAGS and then the command line into one state, commits that state
// to globals, and last looks for a project file if the mode needs one. The order matters: the mode
// decides how words are read, and later words override the settings of earlier ones. Anything but
// CmdlineOk means that the setup ended early.
int Option::init(int argc, char **argv)
{
    // Must come before the parsing, because takeWord() may search a directory for a project file
    // by this extension.
    proExtension = ZLatin1String(".pro");
    fieldSeparator = ' ';

    const bool haveArguments = argc > 0 && argv;
    if (haveArguments) {
        const ZString programName = ZString::fromUtf8(argv[0]);
        if (runMode == ModeUnset) {
            // A copy, because the call strips the directory part, which findOwnPath() needs below.
            ZString name = programName;
            runMode = defaultModeFromProgramName(name);
        }
        globals->vornPath = findOwnPath(programName);
    } else {
        runMode = GenerateMakefile;
    }

    // Shared by both parses, so that what VORNFLAGS put into it is still there when the command
    // line is added and all is committed together.
    VornCmdLineState state;
    state.workingDir = ZDir::currentPath();

    // VORNFLAGS is parsed in the mode of the program's name; a problem in it is
    // reported but stops nothing.
    const ZByteArray flags = zGetEnv("VORNFLAGS");
    if (!flags.isNull()) {
        ZStringList words = splitVornFlags(flags);
        // The result is dropped on purpose. A stop, at an unknown option for instance, ends only
        // the parsing of the flags: words before it have taken effect, those after it are not
        // read.
        parseCommandLine(words, state);
        // Undoes a placement option such as -after in VORNFLAGS, so that assignments on the
        // command line start from the default place again.
        state.placement = VornGlobals::PlaceBefore;
    }

    if (haveArguments) {
        ZStringList args;
        for (int i = 1; i < argc; ++i)
            args.append(ZString::fromLatin1(argv[i]));
        if (!args.isEmpty()) {
            // Only the first argument is tried as a mode switch. The mode is set before the rest
            // is parsed, since takeWord() and the mode check of the options depend on it.
            const int mode = modeSwitch(args.first());
            if (mode != ModeUnset) {
                runMode = mode;
                // These are defaults of the mode, set before the other arguments are read, so a
                // later -norecursive still wins. They do override what VORNFLAGS said about the
                // same setting.
                if (mode == GenerateProject)
                    recursive = true;
                else if (mode == GeneratePrl)
                    doDependencies = false;
                // Taken out, as the option table does not know the mode switches and the recorded
                // arguments should not hold it.
                args.removeFirst();
            }
        }
        int result = parseCommandLine(args, state);
        // The property words are checked only after a clean parse, so that one mistake gives one
        // message.
        if (result == CmdlineOk && !propertyWordsComplete())
            result = CmdlineShowUsage | CmdlineError;
        if (result != CmdlineOk) {
            if (result & CmdlineShowUsage)
                printUsage(argv[0]);
            return result;
        }
        // By now the list holds only what the parser left in it: project files, property names,
        // the recursion options and -o with its file are gone.
        globals->vornArgs = args;
        globals->extraArgs = state.extraArgs;
    }

    // Also done without any arguments, since VORNFLAGS may have filled the state.
    globals->commitCommandLineArguments(state);
    globals->debugLevel = debugLevel;

    if (readsProjectFiles(runMode)) {
        globals->useEnvironment();
        // Files named in VORNFLAGS or on the command line come first; the working directory is
        // searched only when there are none.
        if (projectFiles.isEmpty()) {
            const ZString inDir = findProjectFileInDir(currentDirectory());
            if (!inDir.isNull())
                projectFiles.append(inDir);
        }
        if (projectFiles.isEmpty()) {
            fprintf(stderr, "%s\n", noProjectFileText(currentDirectory()).toLatin1().constData());
            // argv may be null here, so a fixed name stands in for argv[0].
            printUsage(haveArguments ? argv[0] : "vorn");
            return CmdlineError;
        }
    }
    return CmdlineOk;
}

// Offers each word to globals first, then takes it as a plain word or looks it up as an option.
// The list is edited in place: index moves on past words that stay, and holds still after a
// removal, because the next word has then slid into its position.
int Option::parseCommandLine(ZStringList &args, VornCmdLineState &state)
{
    int index = 0;
    while (index < args.size()) {
        const int handled = globals->addCommandLineArguments(state, args, index);
        if (handled == VornGlobals::ArgumentValueMissing) {
            // The index already stands one past the option that lacks its value, hence the step
            // back.
            missingParameter(args.at(index - 1));
            return CmdlineShowUsage | CmdlineError;
        }
        if (handled == VornGlobals::ArgumentsAccepted) {
            ++index;
            continue;
        }
        if (handled != VornGlobals::ArgumentUnknown)
            zAssertFailure("cmdRet == VornGlobals::ArgumentUnknown", __FILE__, __LINE__);

        const ZString word = args.at(index);
        if (!word.startsWith(ZChar('-'))) {
            takeWord(word);
            args.removeAt(index);
            continue;
        }
        int result = CmdlineOk;
        switch (handleOption(word, &result)) {
        case OptionKept:
            ++index;
            break;
        case OptionRemoved:
            args.removeAt(index);
            break;
        case OptionOutput:
            if (index + 1 >= args.size()) {
                missingParameter(word);
                return CmdlineShowUsage | CmdlineError;
            }
            // The two removals at the same index take out the option and its file: from "-o out
            // -d" the first leaves "out -d", the second "-d". The check above makes sure that
            // there is a second word.
            outputFile.setFileName(args.at(index + 1));
            args.removeAt(index);
            args.removeAt(index);
            break;
        case OptionStop:
            return result;
        }
    }
    return CmdlineOk;
}

void Option::printUsage(const char *programName)
{
    ZString name = ZString::fromUtf8(programName);
    // The "(default)" mark follows the name the program was started under, not the mode of this
    // run. The call shortens name, but the usage line prints programName as it was given.
    const int mode = defaultModeFromProgramName(name);
    const char *projectDefault = mode == GenerateProject ? " (default)" : "";
    const char *makefileDefault = mode == GenerateMakefile ? " (default)" : "";
    // The text has four %s places, filled in this order: program name, mark of -project, file
    // patterns, mark of -makefile. A place added or moved in the text needs the same change in the
    // arguments.
    StandardOutput::print(
        "Usage: %s [mode] [options] [files]\n"
        "\n"
        "Vorn has two modes, one mode for generating project files based on\n"
        "some heuristics, and the other for generating makefiles. Normally you\n"
        "shouldn't need to specify a mode, as makefile generation is the default\n"
        "mode for vorn, but you may use this to test vorn on an existing project\n"
        "\n"
        "Mode:\n"
        "  -project       Put vorn into project file generation mode%s\n"
        "                 In this mode vorn interprets files as files to\n"
        "                 be built,\n"
        "                 defaults to %s\n"
        "                 Note: The created .pro file probably will \n"
        "                 need to be edited. For example add the ZU variable to \n"
        "                 specify what modules are required.\n"
        "  -makefile      Put vorn into makefile generation mode%s\n"
        "                 In this mode vorn interprets files as project files to\n"
        "                 be processed, if skipped vorn will try to find a project\n"
        "                 file in your current working directory\n"
        "\n"
        "Warnings Options:\n"
        "  -Wnone         Turn off all warnings; specific ones may be re-enabled by\n"
        "                 later -W options\n"
        "  -Wall          Turn on all warnings\n"
        "  -Wparser       Turn on parser warnings\n"
        "  -Wlogic        Turn on logic warnings (on by default)\n"
        "  -Wdeprecated   Turn on deprecation warnings (on by default)\n"
        "\n"
        "Options:\n"
        "   * You can place any variable assignment in options and it will be *\n"
        "   * processed as if it was in [files]. These assignments will be    *\n"
        "   * processed before [files] by default.                            *\n"
        "  -o file        Write output to file\n"
        "  -d             Increase debug level\n"
        "  -t templ       Overrides TEMPLATE as templ\n"
        "  -tp prefix     Overrides TEMPLATE so that prefix is prefixed into the value\n"
        "  -help          This help\n"
        "  -v             Version information\n"
        "  -early         All subsequent variable assignments will be\n"
        "                 parsed right before default_pre.prf\n"
        "  -before        All subsequent variable assignments will be\n"
        "                 parsed right before [files] (the default)\n"
        "  -after         All subsequent variable assignments will be\n"
        "                 parsed after [files]\n"
        "  -late          All subsequent variable assignments will be\n"
        "                 parsed right after default_post.prf\n"
        "  -norecursive   Don't do a recursive search\n"
        "  -recursive     Do a recursive search\n"
        "  -set <prop> <value> Set persistent property\n"
        "  -unset <prop>  Unset persistent property\n"
        "  -query <prop>  Query persistent property. Show all if <prop> is empty.\n"
        "  -zuconf file   Use file instead of looking for zu.conf\n"
        "  -cache file    Use file as cache           [makefile mode only]\n"
        "  -spec spec     Use spec as VORNSPEC       [makefile mode only]\n"
        "  -nocache       Don't use a cache file      [makefile mode only]\n"
        "  -nodepend      Don't generate dependencies [makefile mode only]\n"
        "  -noreflc         Don't generate reflc targets  [makefile mode only]\n"
        "  -nopwd         Don't look for files in pwd [project mode only]\n",
        programName, projectDefault, builtinFilePatterns().toLatin1().constData(), makefileDefault);
}

// Passes on the folder of the project file: "sub/a.pro" with "/w" as working directory gives
// "/w/sub", in canonical form. outputDir is handed over with it, so it must be set for this
// project before the call.
void Option::prepareProjectDir(const ZString &projectFile)
{
    // Taken against the cached working directory: no getcwd(), and the canonical
    // form is worked out from the directories already known.
    const ZString anchored = projectFile.isEmpty() || !ZDir::isRelativePath(projectFile)
        ? projectFile
        : currentDirectory() + ZChar('/') + projectFile;
    const ZString projectDir
        = CanonicalPathCache::canonicalFilePath(ZFileInfo(anchored).absolutePath());
    globals->setDirectories(projectDir, outputDir);
}

bool Option::applyProjectSettings(VornProject *project)
{
    cppExtensions = project->valuesRef(key(Var::VORN_EXT_CPP)).toZStringList();
    hExtensions = project->valuesRef(key(Var::VORN_EXT_H)).toZStringList();
    cExtensions = project->valuesRef(key(Var::VORN_EXT_C)).toZStringList();
    // Pairs each variable with the member it fills. Only the first word of the variable is used,
    // unlike the three lists above, which take all of them.
    struct
    {
        const char *variable;
        ZString *target;
    } const texts[] = {
        { Var::VORN_EXT_OBJC, &objcExtension },
        { Var::VORN_EXT_OBJCXX, &objcxxExtension },
        { Var::VORN_EXT_RES, &resExtension },
        { Var::VORN_EXT_PKGCONFIG, &pkgconfigExtension },
        { Var::VORN_EXT_LIBTOOL, &libtoolExtension },
        { Var::VORN_EXT_PRL, &prlExtension },
        { Var::VORN_EXT_UI, &uiExtension },
        { Var::VORN_EXT_CPP_REFLC, &cppReflcExtension },
        { Var::VORN_EXT_LEX, &lexExtension },
        { Var::VORN_EXT_YACC, &yaccExtension },
        { Var::VORN_EXT_OBJ, &objExtension },
        { Var::VORN_H_MOD_REFLC, &hReflcModifier },
        { Var::VORN_MOD_LEX, &lexModifier },
    };
    for (const auto &entry : texts)
        *entry.target = project->first(key(entry.variable)).toZString();

    dirSeparator = project->targetDirSeparator.toZString();
    // With the root "/b" and outputDir "/b/x/y" the rest is "/x/y", whose two slashes give depth
    // 2; at the root itself the rest is empty and the depth 0. outputDir must already be that of
    // this project.
    const ZString &buildRoot = project->projectBuildRoot;
    // Every project gets its own depth: a project outside a build root has none,
    // whatever the one set up before it had.
    outputDirDepth = IoUtils::isAtOrBelow(outputDir, buildRoot)
        ? outputDir.mid(buildRoot.size()).count(ZChar('/'))
        : -1;
    return true;
}

// A file already open under this name stays open, so that output to it goes on where it was. For
// another name the open file is closed before the new name is set.
void Option::setOutputFileName(const ZString &fileName)
{
    if (outputFile.isOpen()) {
        if (outputFile.fileName() == fileName)
            return;
        outputFile.close();
    }
    outputFile.setFileName(fileName);
}

// The values are matched to the members of State by position alone. Many neighbours have the same
// type, so two swapped ones would still compile; a new member needs its place here and a line in
// restore(). Of outputFile only the name is kept, not whether it was open.
Option::State Option::save()
{
    return State { runMode, warningMask, debugLevel, recursive, doDependencies,
        doDependencyHeuristics, doStubMakefile, preprocessOnly, doPwd, propertyNames, projectDirs,
        projectFiles, proExtension, fieldSeparator, outputFile.fileName(), outputDir,
        outputDirDepth, dirSeparator, cppExtensions, hExtensions, cExtensions, objcExtension,
        objcxxExtension, resExtension, pkgconfigExtension, libtoolExtension, prlExtension,
        uiExtension, cppReflcExtension, lexExtension, yaccExtension, objExtension, hReflcModifier,
        lexModifier, globals, vfs, parser };
}

// Sets every member that save() recorded. The three pointers at the end are copied as they are, so
// the objects behind them must still exist when a state is restored.
void Option::restore(const State &state)
{
    runMode = state.runMode;
    warningMask = state.warningMask;
    debugLevel = state.debugLevel;
    recursive = state.recursive;
    doDependencies = state.doDependencies;
    doDependencyHeuristics = state.doDependencyHeuristics;
    doStubMakefile = state.doStubMakefile;
    preprocessOnly = state.preprocessOnly;
    doPwd = state.doPwd;
    propertyNames = state.propertyNames;
    projectDirs = state.projectDirs;
    projectFiles = state.projectFiles;
    proExtension = state.proExtension;
    fieldSeparator = state.fieldSeparator;
    // An open file belongs to the state being left, so it is closed before the saved name is set.
    // The file of the restored state is not opened again.
    if (outputFile.isOpen())
        outputFile.close();
    outputFile.setFileName(state.outputFileName);
    outputDir = state.outputDir;
    outputDirDepth = state.outputDirDepth;
    dirSeparator = state.dirSeparator;
    cppExtensions = state.cppExtensions;
    hExtensions = state.hExtensions;
    cExtensions = state.cExtensions;
    objcExtension = state.objcExtension;
    objcxxExtension = state.objcxxExtension;
    resExtension = state.resExtension;
    pkgconfigExtension = state.pkgconfigExtension;
    libtoolExtension = state.libtoolExtension;
    prlExtension = state.prlExtension;
    uiExtension = state.uiExtension;
    cppReflcExtension = state.cppReflcExtension;
    lexExtension = state.lexExtension;
    yaccExtension = state.yaccExtension;
    objExtension = state.objExtension;
    hReflcModifier = state.hReflcModifier;
    lexModifier = state.lexModifier;
    globals = state.globals;
    vfs = state.vfs;
    parser = state.parser;
}
