// UnixMakefileGenerator: the generator of Unix makefiles, and the base of the Xcode
// generator. Its set-up turns a bound project into the variables the makefile
// writer prints (target and version names, link flags, compile commands,
// precompiled headers, bundles, sub-libraries); it resolves the libraries a
// project links, escapes paths for make and produces the target's install and
// uninstall commands.
//
// Everything here works on the bound project's variables; the generator keeps one
// flag of its own, includeDepFiles, set by init and read by the writers. A
// subclass that changes a virtual operation (the Xcode generator answers false to
// usesPrecompiledHeaders) changes what the set-up does, since the set-up calls the
// virtual forms throughout.
#ifndef UNIXMAKEFILEGENERATOR_H
#define UNIXMAKEFILEGENERATOR_H

#include "generators/makefilegenerator.h"

class LibrarySearchIndex;

class UnixMakefileGenerator : public MakefileGenerator
{
public:
    UnixMakefileGenerator();
    ~UnixMakefileGenerator() override;

    // --- Set-up, escaping and precompiled-header dependencies
    //     (unixmakefilegenerator.cpp) ---
    void init() override;
    using MakefileGenerator::escapeDependencyPath;
    using MakefileGenerator::escapeFilePath;
    // The path as one word of a POSIX shell command (MakeQuoting::commandWord):
    // plain paths unchanged, a backslash before each character the shell treats
    // specially (the wildcards too), "./" before a leading "-".
    ZString escapeFilePath(const ZString &path) const override;
    // The path as a prerequisite of a GNU make rule (MakeQuoting::ruleName).
    ZString escapeDependencyPath(const ZString &path) const override;
    // The path as a target of a GNU make rule: as a prerequisite, "%" escaped.
    ZString escapeTargetPath(const ZString &path) const override;
    // A pattern as one word of a POSIX shell command: its wildcards stay live.
    ZString escapePatternPath(const ZString &path) const override;
    // The project's make text in a GNU make rule (MakeQuoting::ruleText).
    ZString escapeRuleText(const ZString &text) const override;
    // The base list, plus the precompiled-header outputs the source is compiled
    // with; what is added stays in the cached list.
    ZStringList &sourceDependencies(const ZString &file) override;
    // Whether sources are compiled with the project's precompiled header (CONFIG
    // precompile_header). First virtual operation of this class.
    virtual bool usesPrecompiledHeaders();

    // --- Library resolution (unixmakefilegenerator_libraries.cpp) ---
    // VORN_LIBS, then VORN_LIBS_PRIVATE: repeated "-L" options dropped, the
    // libraries named by linked libraries' meta files inserted behind them (with
    // linkMetaFiles), repeated options merged in link order (with mergeFlags).
    bool resolveLibraries(bool linkMetaFiles, bool mergeFlags) override;
    // The flag as one word of a POSIX shell command, its leading "-" kept.
    ProString fixLibFlag(const ProString &flag) override;

    // --- Install commands of the built target (unixmakefilegenerator_install.cpp) ---
    ZString defaultInstallCommands(const ZString &installSet) override;

    // --- Library meta files besides the prl file: the libtool file
    //     (unixmakefilegenerator_libtool.cpp) ---
    // The libtool file of a library that asks for it, then the base's files.
    bool writeLibraryMetaFiles() override;
    // False, after a message naming the file, when it cannot be written.
    bool writeLibtoolFile();
    // The libtool file's name; with fixify, the path that is opened, relative to
    // the project's directory.
    ZString libtoolFilePath(bool fixify);

    // --- The makefile (unixmakefilegenerator_body.cpp) ---
    // The header block, then by TEMPLATE: the build makefile of "app", "lib" and
    // "aux" (or their stub with "-createstub"), the dispatching makefile of
    // "subdirs"; false for any other template. Unmet requirements win over all.
    bool writeMakefileBody(ZTextStream &t) override;
    // The base tools, then TAR, COMPRESS, DISTNAME and DISTDIR; fills in
    // VORN_DISTNAME and VORN_DISTDIR when the project leaves them empty.
    void writeToolVariables(ZTextStream &t) override;
    // Sources are scanned unless "-nodepend" or "-createstub" was given.
    bool wantsDependencies() override;

    // --- Sub-target rules: the base rules, then "dist" and "distdir" over every
    //     sub-project (unixmakefilegenerator_clean.cpp) ---
    void writeSubTargetRules(ZTextStream &t, const ZList<SubTarget *> &targets, int flags) override;

    // --- Target names (unixmakefilegenerator_targetnames.cpp) ---
    // The target's file names and link flags from what init prepared; init calls
    // it once, after the bundle names are known.
    void setUpTargetNames();
    // The name of the file (or bundle) the target's install set puts in its
    // destination.
    ZString installedTargetName();
    // VORN_BUNDLE_LOCATION, the target's place inside its bundle, with "/" at
    // both ends ("/" alone when it is empty).
    ZString bundleLocation();
    // The folder the target is linked into: DESTDIR, and for a bundle the
    // bundle's folder at its location below DESTDIR.
    ZString linkDirectory();

protected:
    // --- The steps of init, in the order it runs them (unixmakefilegenerator.cpp) ---
    // VER_MAJ, VER_MIN and VER_PAT from VERSION (by default 1.0 and the patch).
    void setUpVersion();
    // The project's included files below its root join DISTFILES.
    void collectIncludedFilesForDistribution();
    // "-L" and (on mac) "-F" flags in front of VORN_LIBS.
    void setUpLinkPaths();
    // Run-path and link-time run-path flags in VORN_LFLAGS.
    void setUpRunPaths();
    // VORN_RUN_<compiler> and VORN_RUN_<compiler>_IMP for every built-in compiler.
    void setUpCompileCommands();
    // The compiler's precompile flags with their placeholders filled in.
    ZString precompileFlagsFor(const ProString &compiler);
    // VORN_BUNDLE and its location, extension and files.
    void setUpBundle();
    // The names of the temporary archives a long object list is split into.
    void setUpSubLibraries();

    // --- The body of a build makefile, section by section ---
    // What one section of the body hands on to later ones.
    struct UnixBodyState
    {
        // Incremental linking is in effect; from the end of the file lists on,
        // only when an INCREMENTAL_OBJECTS line was written.
        bool incrementalLink = false;
        // An INCREMENTAL_OBJECTS line was written.
        bool incrementalObjects = false;
        // What "all" depends on before ALL_DEPS: the makefile itself, with the
        // incremental files in front.
        ZString allPrerequisites;
        // What "all" depends on after ALL_DEPS: the linked target or archives.
        ZString allTargets;
        // A blank and the target of each rule that rebuilds a library tracked
        // through its prl file.
        ZString prlDependencies;
    };
    // The sections in their order (unixmakefilegenerator_body.cpp).
    void writeUnixBody(ZTextStream &t);
    // Compiler, tools and options; output directory; files; dependency files
    // (unixmakefilegenerator_variables.cpp).
    void writeUnixVariables(ZTextStream &t, UnixBodyState &state);
    void writeObjectsVariable(ZTextStream &t, UnixBodyState &state);
    void writeTargetNameVariables(ZTextStream &t);
    void writeDependencyFileRules(ZTextStream &t);
    // The build rules up to the regeneration rules (unixmakefilegenerator_rules.cpp).
    void writeBuildRules(ZTextStream &t, UnixBodyState &state);
    void writePrlDependencyRules(ZTextStream &t, UnixBodyState &state);
    void writeApplicationRules(ZTextStream &t, UnixBodyState &state);
    void writeStaticLibraryRules(ZTextStream &t, UnixBodyState &state);
    // Shared libraries, plugins and library bundles with the archive beside them
    // (unixmakefilegenerator_linkrules.cpp).
    void writeLibraryLinkRules(ZTextStream &t, UnixBodyState &state);
    // The link flags of the build's kind: VORN_LFLAGS_DEBUG under CONFIG debug,
    // else those of a release with (CONFIG debug_info) or without debugging
    // information.
    ZString buildKindLinkFlags();
    // The "all" rule (unixmakefilegenerator_body.cpp).
    void writeAllRule(ZTextStream &t, const UnixBodyState &state);

    // --- The closing sections of a build makefile, after the "all" rule's
    //     prerequisites are known ---
    // The rules of every file of a bundle but the linked one; each file joins
    // ALL_DEPS and VORN_BUNDLED_FILES (unixmakefilegenerator_bundles.cpp).
    void writeBundleRules(ZTextStream &t, UnixBodyState &state);
    void writeInfoPlistRules(ZTextStream &t, const ZString &bundleDir, const ZString &typeCode,
        ZHash<ZString, ZString> &symbolicLinks);
    void addBundleFile(const ZString &path);
    // "????", or the first four characters of VORN_PKGINFO_TYPEINFO.
    ZString bundleTypeCode();
    // The reverse-domain identifier of the bundle, from VORN_TARGET_BUNDLE_PREFIX
    // and VORN_BUNDLE.
    ZString bundleIdentifier();
    // "dist", "distdir", "incrclean", "clean" and "distclean"
    // (unixmakefilegenerator_clean.cpp); the incremental flags come from the
    // variable block.
    void writeCleanRules(ZTextStream &t, const UnixBodyState &state);
    void writeDistcleanRule(ZTextStream &t);
    // Where the dist rules copy a file from: in a shadow build the project's own
    // files come from its folder, and the other files of the build folder (made
    // there) from the build folder; in a build in the project's folder or above
    // it, all of them come from the build folder (FromSourceFolder, named so for
    // the DIST variable that holds them).
    enum DistOrigin { FromSourceFolder, FromBuildFolder };
    // The files of the variable that the dist rules copy from the origin, named
    // from that folder as the copy command sees them: values that init did not
    // rebase (all but the compiler inputs) are rebased here, once. Absolute names
    // and names that climb out of the folder are left out, since the copy would
    // put them outside the distribution folder.
    ZStringList distributedFiles(const ProKey &variable, DistOrigin origin = FromSourceFolder);
    // One copy command of "distdir": the files as command words (nothing to copy
    // when empty), and whether they come from the build folder.
    struct DistCopy
    {
        ZString files;
        bool fromBuildFolder;
    };
    // The "dist" and "distdir" rules, the separator before a name in the
    // distribution folder, the prerequisites of "distdir" (" a-distdir ...").
    void writeDistRules(ZTextStream &t, const ZString &separator,
        const ZString &distdirPrerequisites, const ZList<DistCopy> &copies);
    // The command that removes the work folder of dist when it is vorn's own and
    // empty, followed by "; ", or nothing.
    ZString workFolderRemoval();
    // The tail of a copy command of "distdir": when the copy failed, the
    // distribution folder goes, with the work folder, and the command fails.
    ZString distDirRemovalOnFailure();
    // Whether the archive's name and each folder of the distribution's name fit
    // in one file name.
    bool distNameFits();
    static bool fitsInOneName(const ZString &name);
    // The sub-library archives and the precompiled headers
    // (unixmakefilegenerator_sublibs.cpp).
    void writeSubLibraryRules(ZTextStream &t);
    // The archive of one SUBLIBS name: in SUBLIBS_DIR (by default "tmp/"), with
    // the static library's prefix and extension.
    ZString subLibraryArchive(const ProString &name);
    void writePrecompiledHeaderRules(ZTextStream &t);
    // The precompiled files "clean" deletes.
    ZStringList precompiledHeaderFiles();
    // VORN_PCH_ARCHS, or one empty architecture.
    ProStringList precompileArchitectures();

    // --- Library resolution steps (unixmakefilegenerator_libraries.cpp) ---
    // The directories one resolution searches, shared by both library lists.
    struct LibrarySearchState
    {
        // The project's "-L" directories in their order, then the default ones.
        ZList<DepFileName> libraryDirs;
        int libraryInsertion = 0;
        // The given names of the project's directories.
        ZHash<ZString, bool> projectDirs;
        // The project's "-F" directories, then the system's.
        ZList<DepFileName> frameworkDirs;
        int frameworkInsertion = 0;
        // Paths for which no meta file was read.
        ZHash<ZString, bool> noMetaFile;
        // Which of libraryDirs may hold a library: a project directory's rank is
        // its place among them, a default directory's DefaultRank and its place.
        // Every directory of libraryDirs is added to it.
        LibrarySearchIndex &index;
        enum { DefaultRank = 0x40000000 };
        explicit LibrarySearchState(LibrarySearchIndex &searchIndex) : index(searchIndex) { }
        const DepFileName &dirOfRank(int rank) const
        {
            return libraryDirs.at(
                rank < DefaultRank ? rank : libraryInsertion + rank - DefaultRank);
        }
    };
    void searchLibraries(const ProKey &variable, bool linkMetaFiles, LibrarySearchState &state);
    // Reads the meta file of the first directory that has the library.
    void findLibrary(const ZString &name, LibrarySearchState &state);
    // Whether the directory has the library (its file name with the prefix): its
    // meta file read, or a library file with one of the extensions.
    bool libraryInDirectory(const DepFileName &dir, const ZString &fileName,
        const ZStringList &extensions, LibrarySearchState &state);
    // The extensions of library files, in the order they are looked for.
    ZStringList libraryExtensions();
    void findFramework(const ZString &text, LibrarySearchState &state);
    bool readMetaFileOnce(const ZString &path, LibrarySearchState &state);
    void mergeLibraries(const ProKey &variable);

    // The compiler writes the dependency files (CONFIG GNUmake with
    // VORN_CFLAGS_DEPS); set by init.
    bool includeDepFiles;
};

#endif // UNIXMAKEFILEGENERATOR_H
