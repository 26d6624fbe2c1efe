// Option: the run-wide option state, filled once from the program's name, VORNFLAGS
// and the command line, and refreshed from each project as it is set up; every part
// of the tool reads it. Beside it live the services that the whole tool shares:
// path fixing with its run-wide cache, the cache registry, the debug and warning
// output and the process-wide cached working directory.
//
// Option has static members only; nothing owns it. The pointers to the run's file
// layer, globals and parser are set by the driver and stay valid until it returns.
// The statics are grouped below by who writes them. Work that changes them for a
// while gives them back through a scope: SubprojectScope for one sub-project,
// save() and restore() for all of them (a test).
#ifndef OPTION_H
#define OPTION_H

#include "evalhandler.h"
#include "vornprintfformat.h"
#include "zsavefile.h"
#include "zstring.h"
#include "zstringlist.h"

class VornGlobals;
class VornParser;
class ZFile;
class VornProject;
class VornVfs;
struct VornCmdLineState;

// Warning kinds: the bits of Option::warningMask and the kind given to warnMessage.
enum VornWarningKind {
    WarnNone = 0,
    WarnParser = 1,
    WarnLogic = 2,
    WarnDeprecated = 4,
    WarnAll = 0xff
};

class Option
{
public:
    // Values of runMode.
    enum RunMode {
        ModeUnset = 0,
        GenerateProject = 1,
        GenerateMakefile = 2,
        GeneratePrl = 3,
        SetProperty = 4,
        UnsetProperty = 5,
        QueryProperty = 6
    };

    // Result flags of init and parseCommandLine; 0 means go on.
    enum CmdlineResult { CmdlineOk = 0, CmdlineShowUsage = 1, CmdlineBail = 2, CmdlineError = 4 };

    // Steps of fixPathString; at most one of the three separator flags at a time.
    enum FixPathFlag : uchar {
        FixPathExpandEnvVars = 1,
        FixPathClean = 2,
        FixPathToLocalSeparators = 4,
        FixPathToTargetSeparators = 8,
        FixPathToNormalSeparators = 16
    };

    // Reads the program's name, VORNFLAGS and the command line into the state;
    // prints the usage text where a result asks for it.
    static int init(int argc, char **argv);
    // Handles the words the globals decline; removes what it consumes from args.
    static int parseCommandLine(ZStringList &args, VornCmdLineState &state);
    static void printUsage(const char *programName);
    // Every word the command line knows as an option or a mode switch, the
    // install command's first word included, each once.
    static ZStringList knownOptionWords();

    // The first argument that makes the run the install command (the driver's).
    static constexpr const char *installSwitch = "-install";
    // Hands the project file's directory and the output directory to the globals.
    static void prepareProjectDir(const ZString &projectFile);
    // Copies the file-extension settings and the target's separator from the
    // evaluated project; always true.
    static bool applyProjectSettings(VornProject *project);

    // The text with the steps the flags ask for, then one pair of enclosing quotes
    // removed; answers are remembered per text, flags and working directory until
    // clearCaches.
    static ZString fixPathString(ZString text, uchar flags);

    // Gives the build file a name. An open file that already has that name stays
    // open and is used as it is: standard output, once adopted (its name is
    // empty), serves every later build written to it.
    static void setOutputFileName(const ZString &fileName);

    // Every static below as save() took it, the build file by its name (the
    // message handler holds no state).
    struct State;
    static State save();
    // Puts every static back as the state holds it; an open build file is
    // closed first, so that the name can change.
    static void restore(const State &state);

    // --- Written by the command line (init and parseCommandLine, from the
    // program's name, VORNFLAGS and the arguments), read by every layer ---
    // The run mode; the solution writer switches it off for a moment while it
    // binds a sub-project (inside a SubprojectScope).
    static int runMode;
    static int warningMask;
    static int debugLevel;
    static bool recursive;
    static bool doDependencies;
    static bool doDependencyHeuristics;
    static bool doStubMakefile;
    static bool preprocessOnly;
    static bool doPwd;
    static ZStringList propertyNames;
    static ZStringList projectDirs;
    static ZStringList projectFiles;
    // Fixed by init: ".pro" and a blank.
    static ZString proExtension;
    static char fieldSeparator;

    // --- The output location: named by "-o", settled by the driver, moved to
    // each sub-project's place by the meta generators and the sub-project
    // walkers (inside a SubprojectScope) and by a generator opening its file ---
    // The build file being written: its name ("-" for standard output) until it
    // is opened, then the file written whole or not at all.
    static ZSaveFile outputFile;
    static ZString outputDir;

    // --- Per-project values held run-wide: written by applyProjectSettings from
    // the last project set up, so they describe that project only until the
    // next one is set up ---
    // The depth of the output directory below the project's build root; a
    // project whose output lies outside its root leaves it as it was, and it is
    // -1 until the first one inside.
    static int outputDirDepth;
    // The target's directory separator.
    static ZString dirSeparator;
    // The file extensions and modifiers.
    static ZStringList cppExtensions;
    static ZStringList hExtensions;
    static ZStringList cExtensions;
    static ZString objcExtension;
    static ZString objcxxExtension;
    static ZString resExtension;
    static ZString pkgconfigExtension;
    static ZString libtoolExtension;
    static ZString prlExtension;
    static ZString uiExtension;
    static ZString cppReflcExtension;
    static ZString lexExtension;
    static ZString yaccExtension;
    static ZString objExtension;
    static ZString hReflcModifier;
    static ZString lexModifier;

    // --- The run's objects, published by the driver ---
    static VornGlobals *globals;
    static VornVfs *vfs;
    static VornParser *parser;
    static EvalHandler evalHandler;

    Option() = delete;
};

struct Option::State
{
    int runMode;
    int warningMask;
    int debugLevel;
    bool recursive;
    bool doDependencies;
    bool doDependencyHeuristics;
    bool doStubMakefile;
    bool preprocessOnly;
    bool doPwd;
    ZStringList propertyNames;
    ZStringList projectDirs;
    ZStringList projectFiles;
    ZString proExtension;
    char fieldSeparator;
    ZString outputFileName;
    ZString outputDir;
    int outputDirDepth;
    ZString dirSeparator;
    ZStringList cppExtensions;
    ZStringList hExtensions;
    ZStringList cExtensions;
    ZString objcExtension;
    ZString objcxxExtension;
    ZString resExtension;
    ZString pkgconfigExtension;
    ZString libtoolExtension;
    ZString prlExtension;
    ZString uiExtension;
    ZString cppReflcExtension;
    ZString lexExtension;
    ZString yaccExtension;
    ZString objExtension;
    ZString hReflcModifier;
    ZString lexModifier;
    VornGlobals *globals;
    VornVfs *vfs;
    VornParser *parser;
};

// The words of VORNFLAGS: split at blanks outside double or single quotes, the
// quotes dropped; a word that received no character is no word.
ZStringList splitVornFlags(const ZByteArray &bytes);
// The run mode a program name stands for; name is cut to its last path segment.
int defaultModeFromProgramName(ZString &name);
// The project file of a directory: the one named after it, else the only one
// there; null when neither exists.
ZString findProjectFileInDir(const ZString &dir);
// Why findProjectFileInDir finds none there: "No project file in DIR." or, with
// several and none named after the directory, "More than one project file in
// DIR, and none named after it: a.pro, b.pro." (sorted by name); "Cannot read
// directory DIR: Permission denied" when it cannot be listed.
ZString noProjectFileText(const ZString &dir);
// The wildcard patterns of every file kind project mode knows, joined by "; ".
ZString builtinFilePatterns();

// "DEBUG <level>: " and the text on standard error when the debug level reaches it.
void debugMessage(int level, const char *format, ...) VORN_PRINTF_FORMAT(2, 3);
// "WARNING: " and the text on standard error when the kind is in the warning mask.
void warnMessage(int kind, const char *format, ...) VORN_PRINTF_FORMAT(2, 3);
// "WARNING: PROJECT: " and the text, as warnMessage says it, once in the run for
// each project file and text: the build passes and walks that set one project up
// again say nothing new.
void warnProjectOnce(int kind, const ZString &projectFile, const char *format, ...)
    VORN_PRINTF_FORMAT(3, 4);

// A file written through a ZSaveFile that failed, on standard error: "Failure to
// open file: NAME: REASON" or "Failure to write file: NAME: REASON", NAME being
// "(stdout)" for standard output; and a file read that failed, "Failure to read
// file: NAME: REASON". Always false.
bool reportOpenFailure(const ZSaveFile &file);
bool reportWriteFailure(const ZSaveFile &file);
bool reportReadFailure(const ZFile &file);
bool reportReadFailure(const ZString &fileName, const ZString &reason);
// A write to standard output that failed, with the system's reason: "Failure to
// write file: (stdout): REASON". Always false.
bool reportStandardOutputFailure(const ZString &reason);
// A directory that the working directory could not be changed to, told right
// after the failed change, whose error number it reads: "Cannot find directory:
// NAME" when there is none of that name, else "Cannot enter directory: NAME:
// REASON" (one that may not be searched, say).
void reportDirectoryNotEntered(const ZString &directory);
// Puts a written file in place (ZSaveFile::commit); when that failed, the old file
// stays, reportWriteFailure tells why and the answer is false.
bool commitWrittenFile(ZSaveFile &file);
// Writes the text through a text stream to the file of that name, whole or not at
// all. A file that cannot be opened is not reported (the caller says what it was
// for); one that cannot be put in place is, by commitWrittenFile.
enum class WholeFile { Written, NotOpened, WriteFailed };
WholeFile writeWholeFile(const ZString &fileName, const ZString &text);

// The cache registry: each owner registers the address of its own pointer to a
// cache with a function that destroys such a cache. clearCaches destroys every
// registered cache, sets the owners' pointers to null and empties the registry;
// owners create and register a new cache when they next need one. It is called
// between projects, and clears only what one project knows: what the run knows
// of the file system lives for the whole run, tied to the run's own changes
// (ZFileSystemStamp), since the run takes the files it reads as they were when it
// first looked, bar its own writes and commands.
typedef void (*VornCacheClearFunction)(void *cache);
void addCacheClearer(VornCacheClearFunction clear, void **cachePointer);
void clearCaches();

// Where the install-path lookup finds "zu.conf": the file given with -zuconf, else
// the one beside the program, symbolic links to it resolved; null when neither is
// known.
ZString configFileLocation();

// The process's working directory as last set through setCurrentDirectory (or
// asked once from the system). Every change of directory goes through
// setCurrentDirectory, which refreshes the cache with the system's canonical form;
// a change that fails leaves errno telling why (ENAMETOOLONG for a directory
// too deep for the system to name).
ZString currentDirectory();
bool setCurrentDirectory(const ZString &path);

#endif // OPTION_H
