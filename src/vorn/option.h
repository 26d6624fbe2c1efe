// Option: the run-wide option state, filled once from the program's name, VORNFLAGS
// and the command line, and refreshed from each project as it is set up; every part
// of the tool reads it, and it fixes the paths the generators write. Beside it
// live the pieces of the command line that the driver and the tests use on their
// own (the words of VORNFLAGS, the mode of a program name, the project file of a
// directory, the file patterns of project mode).
//
// Option has static members only; nothing owns it. The pointers to the run's file
// layer, globals and parser are set by the driver and stay valid until it returns.
// The statics are grouped below by who writes them. Work that changes them for a
// while gives them back through a scope: SubprojectScope for one sub-project,
// save() and restore() for all of them (a test).
#ifndef OPTION_H
#define OPTION_H

#include "evalhandler.h"
#include "zsavefile.h"
#include "zstring.h"
#include "zstringlist.h"

class VornGlobals;
class VornParser;
class VornProject;
class VornVfs;
struct VornCmdLineState;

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
    // The depth of the output directory below the project's build root; -1 for
    // a project whose output lies outside its root (or that has none).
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

#endif // OPTION_H
