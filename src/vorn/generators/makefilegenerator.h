// MakefileGenerator: the base of every generator (Unix, MinGW, NMake, Xcode, Visual
// Studio, project mode). It binds once to an evaluated project, fits the
// dependency scanner it inherits to the project's two directories (the project's
// own, where the program runs, and the output directory, where the build file
// lives), prepares the project's variables for the writers, and holds the table
// of virtual operations that the generators override.
//
// Invariants: the bound project changes from null to a project once and never
// again; every operation but construction, setNoIo and bindProject needs it. The
// project is not owned. The caches live as long as the generator; what the run
// knows of paths (behind cachedFileInfo, existingFileInfo and the listings) has
// its own owner for the whole run, DiskKnowledge.
//
// The scanner's hooks come first, then the generators' virtual operations;
// subclasses declare their own after openOutputFile. The writers of the output
// side are declared in separate blocks below, one per concern; each block is
// implemented in its own makefilegenerator_*.cpp.
#ifndef MAKEFILEGENERATOR_H
#define MAKEFILEGENERATOR_H

#include "generators/depfilename.h"
#include "generators/foundfilenames.h"
#include "generators/makequoting.h"
#include "generators/ownedlist.h"
#include "generators/pathfixer.h"
#include "generators/replacementcachekey.h"
#include "generators/vornsourcefileinfo.h"

#include "prostring.h"
#include "prostringlist.h"
#include "zfileinfo.h"
#include "zhash.h"
#include "ziodevice.h"
#include "zlist.h"
#include "zstring.h"
#include "zstringlist.h"

class ExtraCompiler;
class VornProject;
class ZSaveFile;
class ZTextStream;
struct SubTarget;

// What classifyLibFlag makes of one entry of a link line.
enum class LibraryFlagKind { Library = 0, SearchPath = 1, File = 2, Other = 3 };

// One project variable whose values are inputs of a compiler, as initialisation
// collects them; type is a SourceFileType of the scanner.
struct SourceVariable
{
    enum Flag : uint {
        BuiltIn = 1, // OBJECTS, SOURCES or PRECOMPILED_HEADER
        NoDependencyScan = 2, // not handed to the dependency scanner
        DropMissingFiles = 4, // the VPATH search drops what it cannot find
        InputsAsMakefileDeps = 8, // the values are dependencies of the build file too
    };

    ZString name;
    uint flags;
    uint type;
};

class MakefileGenerator : protected VornSourceFileInfo
{
public:
    enum TargetMode { TargetOther = 0, TargetMac = 1, TargetWindows = 2 };

    // Flags of fixifyPath, the path fixer's (PathFixer::Flag).
    enum FixifyFlag {
        FixifyDefault = PathFixer::Default,
        FixifyFromBuildDir = PathFixer::FromBuildDir,
        FixifyToSourceDir = PathFixer::ToSourceDir,
        FixifyAbsolute = PathFixer::Absolute,
        FixifyRelative = PathFixer::Relative,
        FixifyLiteralBackslashes = PathFixer::LiteralBackslashes,
    };

    // Flags of searchVpath.
    enum VpathFlag {
        VpathWarnMissing = 1, // warn about a name that matches nothing...
        VpathRemoveMissing = 2, // ...or drop it silently (this flag wins)
        VpathNoFixify = 4, // take names, directories and results as they are
    };

    // How replaceCompilerPlaceholders writes the file names it puts into a text.
    enum PlaceholderQuoting {
        QuotingNone = 0, // as they are
        QuotingShell = 1, // cleaned, local separators, quoted for a POSIX shell
        QuotingMakefile = 2, // cleaned, target separators, through escapeFilePath
    };

    // Flags of writeSubTargetRules.
    enum SubTargetFlag { SubTargetInstalls = 1, SubTargetOrdered = 2 };

    MakefileGenerator();
    ~MakefileGenerator() override;

    // The generator must not touch the file system (no directories made, no VPATH
    // search, no dependency scan); set before bindProject.
    void setNoIo(bool on) { noIo = on; }
    // Binds the project once and initialises the generator from it; a second call
    // does nothing.
    void bindProject(VornProject *project);
    VornProject *boundProject() const { return project; }

    // --- The scanner's hooks ---
    DepFileName fixScannedPath(const DepFileName &name, bool forOpen) override;
    DepFileName findDependencyFile(
        const DepFileName &include, const DepFileName &includer) override;
    ZFileInfo scannedFileInfo(const DepFileName &name) override;
    bool scannedNameMissing(const ZString &dir, const ZString &name) override;
    // A text relative to the output directory, or absolute.
    DepFileName scannedName(const ZString &text) const override;
    // Under a "/" separator the run's names of folders answer for the joined
    // names (existingFileInfo), and the recorded names share the directory's
    // part (fixScannedPath); under another, and while fixes are traced, the
    // names are asked and fixed one by one.
    ScanDirectory scannedDirectory(const ZString &dir) override;
    // The scans change nothing fixifyPath depends on: its context is worked out
    // once before them and kept while they run.
    void scansStarting() override;
    void scansFinished() override { pathFixer.thaw(); }

    // --- The virtual operations the generators override ---
    virtual bool writeStub(ZTextStream &t);
    virtual bool writeMakefileBody(ZTextStream &t);
    virtual void writeToolVariables(ZTextStream &t);
    // One line: the prefix, "$(MAKE)" and the arguments.
    virtual void makeCallText(ZTextStream &t, const ZString &prefix, const ZString &args);
    virtual void writeSubTargetRules(ZTextStream &t, const ZList<SubTarget *> &targets, int flags);
    // The template with its ${...} placeholders expanded for the inputs and
    // outputs; remembered in replacementCache. A subclass that overrides it adds
    // "using MakefileGenerator::replaceCompilerPlaceholders;" for the one-input form.
    virtual ZString replaceCompilerPlaceholders(const ZString &text, const ZStringList &inputs,
        const ZStringList &outputs, PlaceholderQuoting quoting);
    // A subclass that overrides one of these two adds "using
    // MakefileGenerator::escapeFilePath;" (or escapeDependencyPath), so that the
    // ProString forms below stay visible.
    virtual ZString escapeFilePath(const ZString &path) const;
    virtual ZString escapeDependencyPath(const ZString &path) const;
    // The shell whose quoting escapeFilePath writes (the POSIX shell here).
    virtual MakeQuoting::Shell commandShell() const;
    // The path as a rule's target: escapeDependencyPath, for GNU make with any
    // "%" escaped (a "%" would make the rule a pattern rule).
    virtual ZString escapeTargetPath(const ZString &path) const;
    // A shell pattern as one word of a command (the files of an install set that
    // matched nothing when vorn ran): escapeFilePath with the wildcards left live.
    virtual ZString escapePatternPath(const ZString &path) const;
    // The project's own make text as a target or prerequisite (an extra target's
    // name and prerequisites, an included makefile): escapeDependencyPath, for
    // GNU make with a "%" and the wildcards left to make (MakeQuoting::ruleText).
    virtual ZString escapeRuleText(const ZString &text) const;
    // escapeRuleText of the text, but a text holding a wildcard that names a file
    // of the makefile's folder as written is that file's name, and is written as
    // escapeDependencyPath writes it.
    ZString projectRuleText(const ZString &text) const;
    // The target side of a GNU make rule for the file that a make variable names:
    // reference (in its dependency form) as it is, or, when the file's name holds
    // a "%", the name itself through escapeTargetPath. Make reads a "%" in a
    // target as a pattern rule's stem, and the variable, which prerequisites read
    // too, cannot hold the escape.
    ZString ruleTargetText(const ZString &reference, const ZString &name) const;
    virtual void init();
    // The source's dependencies, computed once and kept for the generator's life;
    // changes through the reference are seen by later calls.
    virtual ZStringList &sourceDependencies(const ZString &file);
    virtual bool wantsDependencies();
    virtual ZString defaultInstallCommands(const ZString &installSet);
    virtual ZString installRoot() const;
    virtual void writePrlContent(ZTextStream &t);
    // The library's meta files besides the prl file, each asked for by its own
    // CONFIG word (create_libtool, create_pc): the base writes the pkg-config file
    // of a library with create_pc. False, after a message naming the file, when
    // one cannot be written.
    virtual bool writeLibraryMetaFiles();
    virtual bool resolveLibraries(bool linkMetaFiles, bool mergeFlags);
    // The variable's values joined by single blanks.
    virtual ZString variableLine(const ProKey &name);
    virtual LibraryFlagKind classifyLibFlag(const ProString &flag, ProString *argument);
    // Must be overridden by every generator that writes link lines: the base ends
    // the program.
    virtual ProString fixLibFlag(const ProString &flag);
    virtual bool writeOutput();
    virtual bool writeBuildsMakefile();
    virtual bool handlesBuildPasses() const;
    virtual bool canMergeBuilds() const;
    virtual bool mergeBuildPass(MakefileGenerator *other);
    virtual bool openOutputFile(ZSaveFile &file, const ZString &buildName);

    // --- Common operations (makefilegenerator.cpp) ---
    // Whether the path exists, through the process-wide cache.
    static bool fileExists(const ZString &path);
    // What a command prints on its standard output, up to the bound of one value;
    // a warning that starts with label and names the command says when it printed
    // more. The shell runs runPrefix followed by the command.
    static ZByteArray dependCommandBytes(const ZString &command,
        const char *label = "The depend command", const ZString &runPrefix = ZString());
    // Creates the directory and its missing parents unless something of that name
    // exists; false when that fails, with the system's reason in reason (may be
    // null). Its environment references are expanded first, unless
    // expandReferences is false.
    static bool ensureDirectory(
        const ZString &path, ZString *reason = nullptr, bool expandReferences = true);
    // ensureDirectory for a directory a project names: the make references of a
    // found name (foundNames) are part of it, not environment references.
    bool ensureNamedDirectory(const ZString &path, ZString *reason = nullptr) const
    {
        return ensureDirectory(path, reason, !referencesOnlyFoundNames(path));
    }
    // Makes the directory (none when empty; ensureNamedDirectory) and opens the
    // file in that mode; when the file cannot be opened because the directory
    // could not be made, its error string is the reason the directory could not be.
    bool openInDirectory(ZSaveFile &file, ZIODevice::OpenMode mode, const ZString &directory) const;
    // "@" and makeDirTemplate for the directory; with escape, the directory in
    // target separators through escapeFilePath first.
    ZString makeDirCommand(const ZString &directory, bool escape) const;
    // Whether the program of the command line (its first word that is no
    // NAME=value) is an existing file; *index gets its position, -1 for none.
    static bool commandFileExists(const ZStringList &commandLine, int *index);
    // replaceCompilerPlaceholders for one input and one output (either may be null).
    ZString replaceCompilerPlaceholders(const ZString &text, const ZString &input,
        const ZString &output, PlaceholderQuoting quoting);

    // --- Path fixing (PathFixer) and cached file information (makefilegenerator_paths.cpp) ---
    // The path rewritten between the project's directory and the output directory
    // (FixifyFlag), in target separators, cleaned when clean is set. An empty path
    // stays empty; a path that names the destination directory itself becomes ".".
    ZString fixifyPath(const ZString &path, int flags = FixifyDefault, bool clean = true)
    {
        return pathFixer.fix(path, nullptr, flags, clean);
    }
    // The information of the path (DiskKnowledge::facts): existing paths are
    // remembered, missing ones asked again each time.
    static ZFileInfo cachedFileInfo(const ZString &path);
    // The information of the path when it exists, else the null info (which
    // answers every question without asking the system): DiskKnowledge::existing.
    static ZFileInfo existingFileInfo(const ZString &path);
    // True when existingFileInfo(dir + "/" + name) would answer missing and the
    // directory's state tells so without the joined path (a plain name, no
    // information kept for that path); false says nothing.
    static bool knownMissing(const ZString &dir, const ZString &name);
    // The cleaned join of a clean absolute base and a relative path, in the target
    // form of a "/" target, without cleaning the whole text: false (and nothing
    // set) where the texts fall outside that shape.
    static bool joinedCleanPath(const ZString &base, const ZString &relative, ZString *result);
    // The path with its $(NAME) environment references expanded, nothing else.
    static ZString fixedPathString(const ZString &path);
    // The path of the target's form as this machine is asked for it: a Windows
    // target writes backslashes, which a Windows file system reads like slashes
    // and this one as parts of a name, so they become slashes.
    static ZString hostPath(const ZString &path);
    // The names a directory holds (a path of the target's form, asked in this
    // machine's separators) as what the run knows of it tells them now
    // (DiskKnowledge::listing). Unlisted when it cannot be listed or holds a name
    // that is not ASCII. The tables are copies: they stay as they are.
    struct ListedNames
    {
        enum Kind { Missing, Listed, Unlisted };
        Kind kind = Unlisted;
        // Every name, and the ASCII lower-case forms of the names that hold upper
        // case letters (a name without any is its own lower-case form).
        ZHash<ZByteArray, uchar> names;
        ZHash<ZByteArray, uchar> folded;
    };
    static ListedNames listedNames(const ZString &dir);

    // --- VPATH search (makefilegenerator_vpath.cpp) ---
    // Each name that exists stays as written; a relative one that does not is
    // looked up in the search path (the variable searchVariable, VPATH,
    // VORN_ABSOLUTE_SOURCE_PATH and the output directory), and what is still
    // missing is expanded as a wildcard (VpathFlag for what matches nothing). The
    // warning for a missing name names the project and the variable namedIn.
    ProStringList searchVpath(ProStringList files, int flags, const ZString &searchVariable,
        const ZString &namedIn = ZString());
    // The folder a wildcard's directory part (ending in a separator) is listed
    // in, relative to the project's directory, with a final "/".
    ZString wildcardDirectory(const ZString &directory);
    // searchVpath of the variable's values, once per variable and generator.
    void resolveThroughVpath(const SourceVariable &variable);
    // The values of a file list for "make dist": a pattern the project wrote (a
    // value with a wildcard that no file is named) stands for the files it
    // matches, which the archive commands name one by one.
    ProStringList distributionMatches(const ProStringList &values);
    // The project's folder when it lies outside the build folder (a shadow
    // build): "make dist" packs the project's files from there. Empty for a build
    // in the project's folder or above it.
    ZString distSourceFolder();

    // --- Object lists (makefilegenerator_objects.cpp) ---
    // One object path per source, in order: the object directory (parallel to the
    // source with CONFIG object_parallel_to_source), the source's complete base
    // name and the object extension.
    ProStringList objectsForSources(const ProStringList &sources);

    // --- Escape forms over text values and lists (makefilegenerator_glue.cpp) ---
    ProString escapeFilePath(const ProString &path) const;
    ProString escapeDependencyPath(const ProString &path) const;
    ZStringList escapeFilePaths(const ZStringList &paths) const;
    ProStringList escapeFilePaths(const ProStringList &paths) const;
    ZStringList escapeDependencyPaths(const ZStringList &paths) const;
    ProStringList escapeDependencyPaths(const ProStringList &paths) const;

    // --- Value gluing (makefilegenerator_glue.cpp) ---
    // The non-empty elements between before and after, separated by glue; an
    // empty text when there is none.
    static ZString glueValues(const ProStringList &values, const ZString &before,
        const ZString &glue, const ZString &after);
    static ZString glueStrings(const ZStringList &values, const ZString &before,
        const ZString &glue, const ZString &after);
    static ZString valueLine(const ProStringList &values);
    static ZString valueBlock(const ProStringList &values);
    static ZString stringBlock(const ZStringList &values);
    ZString variableGlue(
        const ProKey &name, const ZString &before, const ZString &glue, const ZString &after);
    ZString escapedVariableLine(const ProKey &name);
    ZString escapedVariableBlock(const ProKey &name);
    ZString escapedVariableGlue(
        const ProKey &name, const ZString &before, const ZString &glue, const ZString &after);
    ZString dependencyVariableLine(const ProKey &name);
    ZString fixedVariableGlue(
        const ProKey &name, const ZString &before, const ZString &glue, const ZString &after);
    ZStringList fixifyPaths(const ZStringList &paths, int flags, bool clean);

    // --- Variables read both by rule lines and by commands (makefilegenerator_glue.cpp) ---
    // Writes the label and the values in their dependency form (escapeDependencyPath),
    // joined as valueBlock (block) or valueLine, and a line end. When a value's
    // file form (escapeFilePath) differs, the same variable in file forms is kept
    // for writeCommandFormVariables: make reads a rule line at once but expands a
    // command only when it runs, after the whole makefile, so the later definition
    // is the one the commands see.
    void writeTwoFormVariable(
        ZTextStream &t, const char *label, const ProStringList &values, bool block);
    // The variables kept by writeTwoFormVariable, again in file forms; nothing for
    // a makefile whose names read the same in both. The base writeMakefileBody
    // writes them after its last rule.
    void writeCommandFormVariables(ZTextStream &t);

    // --- Makefile output frame (makefilegenerator_output.cpp) ---
    void writeHeaderBlock(ZTextStream &t);
    bool writeFailedRequirementsMakefile(ZTextStream &t);
    // Records the file (or bundle) as written for the bound project's file; false,
    // with a message, when this run wrote it for another project file
    // (WrittenFileRegistry).
    bool claimOutput(const ZString &fileName) const;
    // Records the destination (a path below the install root, as the install
    // command writes it) as installed by the bound project's file; when this run
    // installs it for another project file, says so and fails the output
    // (WrittenFileRegistry::claimInstalled): make install would put one file
    // over the other.
    void claimInstalledFile(const ZString &installedPath) const;
    mutable bool installClaimRefused = false;

    // --- Object rules of the built-in compilers (makefilegenerator_objectrules.cpp) ---
    void writeObjectRules(ZTextStream &t, const char *sourcesVariable);

    // --- Install rules (makefilegenerator_install.cpp) ---
    void writeInstallRules(ZTextStream &t, bool noBuild);
    static ZString installRootPath(const ZString &root, const ZString &path);
    // The path (absolute, in target separators) below the install root as one word
    // of a command: whatever value the root is given on make's command line, the
    // shell reads root and path together as one file name. With pattern, the
    // path's wildcards stay live (escapePatternPath).
    ZString rootedCommandWord(const ZString &path, bool pattern = false) const;
    // The uninstall command that removes a folder the install made (absolute, in
    // target separators, below the install root) once it is empty, and says nothing
    // while it holds something: the install tool's "-remove-empty".
    ZString removeEmptyFolderCommand(const ZString &folder) const;
    // Those commands for the folders an install made for a file of its own in
    // folder (a meta file): the folder and each one between it and the set's
    // destination, deepest first. None for the destination itself, which the
    // set's uninstall rule removes last.
    ZStringList madeFolderRemovals(const ZString &folder, const ZString &destination) const;
    // The install command of one meta file; installed is its path below the
    // install root.
    ZString installMetaFileCommand(
        const ProKey &replaceRules, const ZString &source, const ZString &installed);

    // --- Extra compilers (makefilegenerator_extracompilers.cpp) ---
    // Drops the VORN_EXTRA_COMPILERS entries that cannot make rules and turns an
    // .output_function into an .output.
    void validateExtraCompilers();
    // Warns, naming the variable and its files, about LEXSOURCES and YACCSOURCES
    // when no extra compiler reads them: nothing else builds those files.
    void warnSourcesNoCompilerReads();
    // Whether the extra compiler makes output for the input (empty for a combined
    // compiler); false for every input under noIo.
    bool extraCompilerAccepts(const ProString &compiler, const ZString &input);
    // The make_all, clean and build rules of every entry, then compiler_clean.
    void writeExtraCompilerRules(ZTextStream &t);
    // VORN_COMP_<name> for every name in the entries' .variables.
    void writeCompilerVariables(ZTextStream &t);

    // --- Extra targets and custom variables (makefilegenerator_extratargets.cpp) ---
    void writeExtraTargetRules(ZTextStream &t);
    void writeCustomVariables(ZTextStream &t);

    // --- Regeneration rules and the re-run command (makefilegenerator_regenerate.cpp) ---
    // The build file's name relative to the output directory, as make names the
    // file it reads there.
    ZString makefileAsMakeReadsIt();
    void writeRegenerateRules(ZTextStream &t, bool noDummyAll);
    ZString rerunArguments();
    ZString shellQuoteArgs(bool withExtra);
    // The argument quoted for the target's shell: cmd.exe under a "\\" separator,
    // else a POSIX shell.
    static ZString shellQuote(const ZString &argument);

    // --- Sub-targets, subdirs and build-pass makefiles (makefilegenerator_subtargets.cpp) ---
    // One record per SUBDIRS value, in order.
    OwnedList<SubTarget> collectSubTargets();
    // "first: make_first" and the sub-target rules of the project's SUBDIRS.
    void writeSubdirsMakefile(ZTextStream &t);
    // One recursive call: with a project file (the sub-project's escaped absolute
    // path) the tool first creates the sub-makefile when it is missing.
    void writeSubMakeCall(ZTextStream &t, const ZString &inDirectory, const ZString &projectFile,
        const ZString &outDirectory, const ZString &outMakefile, const ZString &changeDirPrefix,
        const ZString &makeArguments);

protected:
    struct SubTargetCall;
    // The directories, cd prefix, make arguments, makefile and project path of the
    // recursive calls of one sub-target.
    SubTargetCall subTargetCall(const SubTarget &subTarget);
    // One recursive call with the sub-target's texts worked out beforehand.
    void writeSubMakeCall(ZTextStream &t, const SubTargetCall &call, const ZString &makeArguments);
    // "( " check-exists " $(VORN) -o " makefile project arguments " ) && ".
    ZString subMakeToolPrefix(const ZString &outMakefile, const ZString &projectFile);
    // The per-sub-target rules of an extra target marked "recursive"; their names
    // are appended to dependencies.
    void writeRecursiveExtraTarget(ZTextStream &t, const ZList<SubTarget *> &targets, int flags,
        const ZString &extra, const ZString &ruleName, ZString *dependencies);

public:
    // --- Library meta files written (makefilegenerator_prl.cpp, makefilegenerator_pkgconfig.cpp)
    // ---
    // The writers return false, after a message naming the file, when a meta file
    // they should write cannot be written.
    // In makefile and meta-file mode with the requirements met: the prl file
    // (writePrlFileIfWanted), then the others (writeLibraryMetaFiles).
    bool writeMetaFiles();
    bool writePrlFileIfWanted();
    // The prl file's name (in its bundle); with fixify, the path that is opened,
    // relative to the project's directory.
    ZString prlFilePath(bool fixify);
    bool writePkgConfig();
    ZString pkgConfigFilePath(bool fixify);
    // VORN_PKGCONFIG_PREFIX, else the ZU_INSTALL_PREFIX property.
    ZString pkgConfigPrefixDir();
    // The path with the prefix written as "${prefix}" when it begins with it; an
    // empty prefix leaves every path as it is.
    ZString withPrefixVariable(const ZString &path);
    // Where the meta file of that name (relative to the output directory) is
    // opened: below DESTDIR when relative, then relative to the project's directory
    // (in the target's separators, as the other path operations give it).
    ZString metaFileOpenPath(const ZString &name);
    // Opens the meta file at path (relative to the project's directory, in the
    // target's separators) for writing, in this machine's separators, after
    // making its directory; on failure reports it on standard error and returns
    // false. Once open, the file as the build file names it (relative to the
    // output directory, in the target's separators) is among the build file's own
    // dependencies (ALL_DEPS), in the record variable (VORN_INTERNAL_PRL_FILE and
    // its kin, which the regeneration and install rules read) and among the files
    // distclean removes.
    bool openListedMetaFile(ZSaveFile &file, const ZString &path, const char *recordVariable);
    // Puts a written meta file in place (commitFile); false when that fails.
    bool commitMetaFile(ZSaveFile &file);

    // --- Library meta files read and library flags (makefilegenerator_libraries.cpp) ---
    // Merges the prl or libtool file of the library into the project; the file
    // name part of library may be replaced by the library's real file name.
    bool readLibraryPrl(ZString &library);
    // Where readLibraryPrl looks for the meta file of library: the path relative
    // to the project's directory, in this machine's separators, before any
    // extension is added or cut.
    ZString libraryMetaBase(const ZString &library);
    // The last part of the project's directory as the path fixer of
    // libraryMetaBase writes it: the one plain name whose meta base does not end
    // in the name (the project's directory itself becomes ".").
    ZString projectDirectoryName();
    ProStringList fixLibFlags(const ProKey &variable);
    // The project's spec directory, fixed once.
    ZString specDir();

protected:
    // --- Extra-compiler rule steps (makefilegenerator_extracompilers.cpp) ---
    // Each step writes the rules of one entry's record (ExtraCompiler).
    void writeExtraCompilerClean(ZTextStream &t, const ExtraCompiler &compiler);
    void writeExtraCompilerInputRules(ZTextStream &t, const ExtraCompiler &compiler);
    void writeCombinedCompilerRule(ZTextStream &t, const ExtraCompiler &compiler);
    // The files the entry's dependency command prints for one input and output,
    // each resolved against the output directory and DEPENDPATH and fixified.
    ZStringList extraCompilerCommandDependencies(
        const ExtraCompiler &compiler, const ZString &input, const ZString &output);

    // --- Initialisation steps (makefilegenerator_init.cpp, _outputdirs.cpp, _substitutes.cpp) ---
    // The template step of a makefile generator's init: VORN_APP_FLAG for an
    // "app" template, VORN_LIB_FLAG for a "lib" one. A "subdirs" project gets the
    // base set-up and MAKEFILE "Makefile" unless it names one, and the answer is
    // false: its init is done.
    bool initTemplateFlag();
    void setUpOutputDirs();
    void processSubstitutes();
    // Removes from the variable the sources another scanned file includes.
    void dropIncludedSources(const ProKey &variable);
    // Appends an extra compiler's output to the variables that consume it.
    void placeCompilerOutput(const ProString &compiler, const ZString &output);
    // Warns about sources that compile to one and the same object.
    void warnAboutSharedObjects(const ProStringList &sources, const ProStringList &objects);

    // The plain CONFIG test for one Latin-1 word.
    bool configActive(const char *value);

    ZString specDirCache;
    bool noIo;
    ZHash<ZString, bool> initialisedInputs;
    ZString makeDirTemplate;
    ZString checkExistsTemplate;
    ZHash<ZString, DepFileName> dependencyLookupCache;
    ZHash<ZString, ZStringList> dependencyCache;
    ZHash<ReplacementCacheKey, ZString> replacementCache;
    int targetMode;
    VornProject *project;

    // The fixer behind fixifyPath, bound with the project; frozen while the
    // dependency scans run.
    PathFixer pathFixer;
    // fixifyPath of a name whose local form (its normalised text) is known;
    // *plainResult (when given) tells whether the result is known to be its own
    // local form (DepFileName::isPlainLocal).
    ZString fixifyPath(const ZString &path, const DepFileName *known, int flags, bool clean,
        bool *plainResult = nullptr)
    {
        return pathFixer.fix(path, known, flags, clean, plainResult);
    }
    // A substitute's output could not be written while the generator was set up;
    // the generation then fails, as for a build file that cannot be written.
    bool substituteFailed = false;
    // Remembers a name that the escape operations could not write into a
    // makefile; the first one fails the output (reportUnwritableName).
    void noteUnwritableName(const ZString &name) const;
    // The text as one word of a command (MakeQuoting::commandWord) or as a rule's
    // target or prerequisite (MakeQuoting::ruleName), with the make references of
    // the names vorn found on disk taken as text (foundNames); a text the form
    // cannot hold comes back unchanged and is noted, or the name given as noted in
    // its place (the original of a name that was rewritten first).
    // Inline: every file name of a makefile passes here.
    ZString quotedCommandWord(
        const ZString &text, MakeQuoting::Shell shell, MakeQuoting::Word word) const
    {
        bool expressible = true;
        const ZString quoted
            = MakeQuoting::commandWord(text, shell, word, &expressible, &foundNames);
        if (!expressible)
            noteUnwritableName(text);
        return quoted;
    }
    ZString quotedRuleName(
        const ZString &text, MakeQuoting::Shell shell, MakeQuoting::Side side) const
    {
        return quotedRuleName(text, shell, side, text);
    }
    ZString quotedRuleName(const ZString &text, MakeQuoting::Shell shell, MakeQuoting::Side side,
        const ZString &noted) const
    {
        bool expressible = true;
        const ZString name = MakeQuoting::ruleName(text, shell, side, &expressible, &foundNames);
        if (!expressible)
            noteUnwritableName(noted);
        return name;
    }
    // MakeQuoting::ruleText, noted as quotedRuleName notes.
    ZString quotedRuleText(
        const ZString &text, MakeQuoting::Shell shell, const ZString &noted) const
    {
        bool expressible = true;
        const ZString written = MakeQuoting::ruleText(text, shell, &expressible, &foundNames);
        if (!expressible)
            noteUnwritableName(noted);
        return written;
    }
    // The names of files and folders vorn found on disk, filled while the
    // generator initialises (noteFoundNames) and as names are written.
    FoundFileNames foundNames;
    // The extra compilers' inputs as the project wrote them, by the form relative to
    // the output directory that replaces them (setUpOutputDirs): a message names a
    // file as the user wrote it.
    ZHash<ZString, ZString> inputsAsWritten;
    // Records the found names of the project: its folders and files, and the
    // file variables' values that exist as written.
    void noteFoundNames();
    // Notes the name as one no makefile can hold when it holds a backslash and
    // exists on disk as written: the backslash is then a character of a file's
    // name, which make and the shell read as an escape and Windows as a folder
    // separator, so that the makefile would name another file. True when noted.
    bool noteBackslashInFoundName(const ZString &name) const;
    // Option::fixPathString of a file name, but a name whose make references are
    // all text of found names (foundNames) keeps them: no environment reference
    // is expanded in it.
    ZString fixedFileName(const ZString &path, uchar flags) const;
    // fixedFileName of a name the project gives, relative to its directory.
    ZString fixedProjectFileName(const ZString &path, uchar flags) const;
    // The DepFileName of a text relative to the folder (or absolute) that keeps
    // its make references when they are all text of found names.
    DepFileName scannedNameIn(const ZString &text, const ZString &folder) const;
    // When a name was noted: the message naming it and the project on standard
    // error, and true.
    bool reportUnwritableName() const;
    mutable ZString unwritableName;
    mutable bool hasUnwritableName = false;
    // What the note is about when it is no file name ("The value of DEFINES",
    // noteLineBreaksInVariableLines); empty for a file name.
    mutable ZString unwritableSubject;
    // Notes, unless a name is noted already, a reason the makefile would not build
    // what the project asks for (a whole sentence, after the project's name); it
    // fails the output as an unwritable name does.
    void noteRefusal(const ZString &reason) const;
    mutable ZString refusalReason;
    // Notes the first variable that a makefile writes into a "NAME = value" line
    // (flags, defines, include paths, libraries, tools, the extra compilers' and
    // the exported variables) whose value holds a line break, and a command-line
    // argument that does (the makefile's commands re-run the tool with them):
    // make would read the rest of the value as lines of its own. Command texts
    // keep the line breaks escape_expand() puts there; the file lists are checked
    // name by name as they are written.
    void noteLineBreaksInVariableLines();
    // Whether a value written into a field of the meta file (a pkg-config, prl,
    // libtool file, a resource script) holds a line break, which would start a
    // field of its own: then true, after the message "FILE: The value of
    // VARIABLE holds a line break, which cannot be written into META." (META the
    // file's name). The second form looks at every value of the variable.
    bool metaValueHoldsLineBreak(
        const ZString &metaFile, const ZString &variable, const ZString &value) const;
    bool metaValuesHoldLineBreak(const ZString &metaFile, const char *variable) const;
    // The lines writeCommandFormVariables writes.
    ZStringList commandFormLines;
    // writeTwoFormVariable turns backslashes into "/" before the file form.
    bool commandFormsWithSlashes = false;

private:
    Z_DISABLE_COPY(MakefileGenerator)

    // Whether meta files are written: in makefile and meta-file mode, with the
    // project's requirements met (writeMetaFiles, writePrlFileIfWanted).
    bool writesMetaFiles() const;
    // Whether the path holds "$(...)" references and each of them is text of a
    // found name (foundNames), so that none is an environment reference; a
    // relative path is named from the output directory, or from the folder
    // given. Most names hold no "$(" and are told so without the call.
    bool referencesOnlyFoundNames(const ZString &path) const
    {
        return path.indexOf(ZLatin1String("$(")) != -1
            && foundNames.holdsOnlyLiteralEnvironmentReferences(path);
    }
    bool referencesOnlyFoundNames(const ZString &path, const ZString &folder) const
    {
        return path.indexOf(ZLatin1String("$(")) != -1
            && foundNames.holdsOnlyLiteralEnvironmentReferences(path, folder);
    }
};

#endif // MAKEFILEGENERATOR_H
