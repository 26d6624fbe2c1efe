// UnixMakefileGenerator: the generator of Unix makefiles, and the base of the Xcode
// generator. Its set-up turns a bound project into the variables the makefile
// writer prints (target and version names, link flags, compile commands,
// precompiled headers, bundles, sub-libraries); it resolves the libraries a
// project links, escapes paths for make and produces the target's install and
// uninstall commands.
//
// Everything here works on the bound project's variables; the generator keeps one
// flag of its own, compilerWritesDeps, set by init and read by the writers. A
// subclass that changes a virtual operation (the Xcode generator answers false to
// usesPrecompiledHeaders) changes what the set-up does, since the set-up calls the
// virtual forms throughout.
#ifndef UNIXMAKEFILEGENERATOR_H
#define UNIXMAKEFILEGENERATOR_H

#include "generators/makefilegenerator.h"

class UnixMakefileGenerator : public MakefileGenerator
{
public:
    UnixMakefileGenerator();
    ~UnixMakefileGenerator() override;

    // --- Set-up, escaping and precompiled-header dependencies
    //     (unixmakefilegenerator.cpp) ---
    void init() override;
    using MakefileGenerator::escapeFilePath;
    // A backslash before every blank and every tab; nothing else is touched.
    ZString escapeFilePath(const ZString &path) const override;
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
    // The flag through escapeFilePath.
    ProString fixLibFlag(const ProString &flag) override;

    // --- Install commands of the built target (unixmakefilegenerator_install.cpp) ---
    ZString defaultInstallCommands(const ZString &installSet) override;

    // --- Library meta files: the prl hook and the libtool file
    //     (unixmakefilegenerator_libtool.cpp) ---
    // The prl content, then the libtool and pkg-config files of a library that
    // asks for them.
    void writePrlContent(ZTextStream &t) override;
    // False, after a message naming the file, when it cannot be written.
    bool writeLibtoolFile();
    // The libtool file's name; with fixify, the path that is opened, relative to
    // the project's directory.
    ZString libtoolFilePath(bool fixify);

    // --- Sub-target rules: the base rules, then "dist" and "distdir" over every
    //     sub-project (unixmakefilegenerator_clean.cpp) ---
    void writeSubTargetRules(ZTextStream &t, const ZList<SubTarget *> &targets, int flags) override;

    // --- Target names (unixmakefilegenerator_targetnames.cpp) ---
    // The target's file names and link flags from what init prepared; init calls
    // it once, after the bundle names are known.
    void setUpTargetNames();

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

    // --- The closing sections of a build makefile, after the build rules ---
    // The rules of every file of a bundle but the linked one; each file joins
    // ALL_DEPS and VORN_BUNDLED_FILES (unixmakefilegenerator_bundles.cpp).
    void writeBundleRules(ZTextStream &t);
    void writeInfoPlistRules(ZTextStream &t, const ZString &bundleDir, const ZString &typeCode,
        ZHash<ZString, ZString> &symbolicLinks);
    void addBundleFile(const ZString &path);
    // "????", or the first four characters of VORN_PKGINFO_TYPEINFO.
    ZString bundleTypeCode();
    // The reverse-domain identifier of the bundle, from VORN_TARGET_BUNDLE_PREFIX
    // and VORN_BUNDLE.
    ZString bundleIdentifier();
    // "dist", "distdir", "incrclean", "clean" and "distclean"
    // (unixmakefilegenerator_clean.cpp); the two flags are those of the variable
    // block.
    void writeCleanRules(ZTextStream &t, bool incrementalLink, bool incrementalObjects);
    void writeDistcleanRule(ZTextStream &t);
    // The sub-library archives and the precompiled headers
    // (unixmakefilegenerator_sublibs.cpp).
    void writeSubLibraryRules(ZTextStream &t);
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
    };
    void searchLibraries(const ProKey &variable, bool linkMetaFiles, LibrarySearchState &state);
    // Reads the meta file of the first directory that has the library.
    void findLibrary(const ZString &name, LibrarySearchState &state);
    void findFramework(const ZString &text, LibrarySearchState &state);
    bool readMetaFileOnce(const ZString &path, LibrarySearchState &state);
    void mergeLibraries(const ProKey &variable);

    // The compiler writes the dependency files (CONFIG GNUmake with
    // VORN_CFLAGS_DEPS); set by init.
    bool compilerWritesDeps;
};

#endif // UNIXMAKEFILEGENERATOR_H
