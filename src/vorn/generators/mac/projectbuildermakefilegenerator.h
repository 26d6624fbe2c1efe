// ProjectBuilderMakefileGenerator: the Xcode generator. Instead of a makefile it
// writes a ".xcodeproj" bundle: the object graph "project.pbxproj", the auxiliary
// makefiles through which an Xcode build runs this tool and the extra compilers,
// the shared scheme and the workspace settings. It runs the whole Unix set-up it
// inherits and writes its auxiliary makefiles with the inherited makefile writers.
//
// Every object of the project file is named by a key hashed from a stable name
// (objectKey); sections refer to each other's objects by hashing the same name
// again, and pass lists of keys to one another through project variables whose
// names begin with VORN_PBX_, so the order of the sections decides the order of
// every list in the file.
//
// Invariants: bundlePath is null until openOutputFile has run (always so when the
// project file goes to standard output); the key cache only grows, so a name keeps
// its key for the generator's life; writingAuxMakefile is raised only while an
// auxiliary makefile is being written.
#ifndef PROJECTBUILDERMAKEFILEGENERATOR_H
#define PROJECTBUILDERMAKEFILEGENERATOR_H

#include "generators/unix/unixmakefilegenerator.h"

#include "zhash.h"
#include "zmap.h"
#include "zstring.h"
#include "zvariant.h"

class TargetProjectState;
class ZSaveFile;
class ZTextStream;

class ProjectBuilderMakefileGenerator : public UnixMakefileGenerator
{
public:
    // How writeSetting renders the values; 0 is one quoted value.
    enum SettingFlag {
        List = 1, // a parenthesised list, one value a line
        Bare = 2, // the values as they stand, unquoted
    };
    typedef int SettingFlags;

    ProjectBuilderMakefileGenerator();
    ~ProjectBuilderMakefileGenerator() override;

    // --- Frame (projectbuildermakefilegenerator.cpp) ---
    // The Unix set-up, with the project's own headers named from its folder and
    // a library's meta file naming the file this project builds.
    void init() override;
    bool writeMakefileBody(ZTextStream &t) override;
    // True only inside an auxiliary makefile, and then as the command line asks:
    // the extra compilers' depend commands run for those makefiles alone.
    bool wantsDependencies() override;
    // An Xcode project carries its own Debug and Release configurations.
    bool handlesBuildPasses() const override;
    // Chooses the bundle: a name ending in "pbxproj" is taken as it is, anything
    // else names the bundle (or the directory to put it in). Afterwards bundlePath
    // is the ".xcodeproj" directory and Option::outputDir the one holding it, even
    // when the open failed.
    bool openOutputFile(ZSaveFile &file, const ZString &buildName) override;
    // Xcode handles the prefix header itself (GCC_PREFIX_HEADER).
    bool usesPrecompiledHeaders() override;

    // The objectVersion of the project file: VORN_PBUILDER_VERSION read as a
    // decimal number (0 when it is none), 46 when unset or empty.
    int projectFormatVersion() const;
    // The ".xcodeproj" directory; null before openOutputFile.
    ZString bundle() const { return bundlePath; }

    // --- Project-file primitives (projectbuildermakefilegenerator_primitives.cpp) ---
    // 24 upper-case hex digits of the SHA-1 of the name's UTF-8 form, hashed once
    // per name; the name itself under CONFIG no_pb_munge_key.
    ZString objectKey(const ZString &name);
    // "name = value" without the ";": names of other characters than ASCII
    // letters, digits and "_" are quoted; a List puts each non-empty value on its
    // own line at the indent given, a non-list joins the values with blanks.
    ZString writeSetting(
        const ZString &name, const ProString &value, SettingFlags flags = 0, int indent = 0);
    ZString writeSetting(
        const ZString &name, const ProStringList &values, SettingFlags flags = 0, int indent = 0);
    ZString writeSetting(const char *name, const char *value, SettingFlags flags = 0);
    // The text in double quotes with the property-list escapes.
    static ZString quotedSettingValue(const ZString &text);
    // Record every "$(NAME)" reference in VORN_PBX_VARS (once per name; each
    // reference ends at its first ")") and return the input unchanged.
    ZString collectVarRefs(const ZString &text) const;
    ProStringList collectVarRefs(const ProStringList &values) const;
    // The form over a project variable, read through its modifiable list.
    ProStringList collectVarRefs(const ProKey &variable) const;
    // The first PATH entry holding the program, else the program as given; an
    // absolute program is returned as it is.
    ZString findProgramInPath(const ProString &program) const;

    // --- Development team and Info.plist (projectbuildermakefilegenerator_infoplist.cpp) ---
    // VORN_DEVELOPMENT_TEAM, else a team of the user's Xcode preferences (paid teams
    // first); empty when there is none.
    ZString developmentTeam();
    // The team of the records keyed by account name: the first paid team, else
    // the first free one; empty for no records.
    static ZString preferredTeam(const ZVariantMap &teamsByAccount);
    // The INFOPLIST_FILE build-setting line of a bundle, and its Info.plist.
    void writeInfoPlist(ZTextStream &t);

protected:
    // --- The application and library writer, in the order its sections run ---
    bool writeTargetProject(ZTextStream &t);
    // (projectbuildermakefilegenerator_sources.cpp)
    void writeProjectHeader(ZTextStream &t);
    bool writeRegenerationPhase(ZTextStream &t);
    void collectIncludedFiles();
    // An application's ICON, absolute from the project's folder; empty when it
    // has none.
    ZString applicationIconFile();
    void writeSourceGroups(ZTextStream &t);
    // (projectbuildermakefilegenerator_phases.cpp)
    bool writePreprocessPhase(ZTextStream &t);
    // "compilers:" and the output of every input the extra compilers accept.
    void writeCompilersTarget(ZTextStream &t);
    bool writeSublibsPhase(ZTextStream &t);
    void writePrelinkPhase(ZTextStream &t);
    void writePostlinkPhase(ZTextStream &t);
    // (projectbuildermakefilegenerator_bundles.cpp)
    // The copy of the product into DESTDIR and the phases that copy the bundle
    // data; an application bundle's resources, frameworks and plug-ins.
    void writeCopyPhases(ZTextStream &t);
    // With CONFIG testcase and app_bundle, the "Zu Test" unit-test bundle hosted
    // by the application; nothing otherwise.
    void writeTestBundleTarget(ZTextStream &t);
    // (projectbuildermakefilegenerator_libraries.cpp)
    struct LibrarySearch;
    void writeCompileSourcesPhase(ZTextStream &t);
    // Turns the libraries and frameworks the link flags name into references and
    // takes their flags out of VORN_LIBS and VORN_LIBS_PRIVATE.
    void writeLibraryReferences(ZTextStream &t);
    // Looks for the library of "-l" + *name in the search's directories; true when
    // found, with *library its path (and *name trimmed by the suffix setting).
    bool findLinkedLibrary(
        const LibrarySearch &search, const ZString &flag, ZString *library, ZString *name);
    // Puts the build setting VORN_XCODE_LIBRARY_SUFFIX_SETTING names in place of
    // the library's suffix, so one reference serves every configuration.
    void applyLibrarySuffixSetting(ZString *library, ZString *name);
    // The file reference and build file of a library, once per path.
    void writeFoundLibrary(ZTextStream &t, LibrarySearch &search, ZString library, ZString name);
    // The "Frameworks" group (when a library was found) and the link phase.
    void writeLinkPhase(ZTextStream &t);
    // (projectbuildermakefilegenerator_targets.cpp)
    // The file the native target builds, as its product reference names it, and
    // its type (empty for a typed bundle without VORN_PBX_BUNDLE_TYPE); true when
    // the product is one file rather than a bundle.
    bool productFile(ZString *path, ZString *fileType);
    void writeProductsAndTargets(ZTextStream &t);
    // (projectbuildermakefilegenerator_configs.cpp)
    // The sections hand on the levels and the default configuration through
    // state (TargetProjectState).
    void writeBuildConfigurations(ZTextStream &t, TargetProjectState &state);
    // (projectbuildermakefilegenerator_closure.cpp)
    void writeProjectClosure(ZTextStream &t, const TargetProjectState &state);
    bool writeSchemeAndWorkspace();

    // --- The sub-directory writer (projectbuildermakefilegenerator_subdirs.cpp) ---
    // The project file of a "subdirs" project: references to the bundles its
    // sub-projects (nested ones included) have written already, arranged in groups
    // by directory (all in the root group under CONFIG flat), each with a proxy of
    // the product its project file names, and the Debug and Release
    // configurations. A bundle that is missing, or whose project file cannot be
    // read or names no product, is left out with a warning. False,
    // with an error naming the chain, when SUBDIRS lead back to a project already
    // being read; the working and output directories are set back in every case.
    bool writeSubdirsProject(ZTextStream &t);

    // --- Helpers shared by the sections (projectbuildermakefilegenerator.cpp) ---
    // One setting line at the tab depth, ended by ";\n".
    static void writeLine(ZTextStream &t, int tabs, const ZString &setting);
    // A PBXShellScriptBuildPhase object; the path lists only when given.
    void writeShellScriptPhase(ZTextStream &t, const ZString &phaseKey, const ZString &name,
        const ZString &script, const ProStringList *inputPaths = nullptr,
        const ProStringList *outputPaths = nullptr);
    // Opens an auxiliary makefile for writing and raises writingAuxMakefile; an
    // error naming the file when it cannot be opened.
    bool openAuxMakefile(ZSaveFile &makefile);
    // Flushes it, puts it in place and lowers writingAuxMakefile; false (the
    // failure reported) when it could not be written whole.
    bool closeAuxMakefile(ZSaveFile &makefile, ZTextStream &t);
    // The make command of a shell-script phase for an auxiliary makefile.
    ZString auxMakefileCommand(const ZString &makefilePath);
    // The project's VORN_MAC_XCODE_SETTINGS that apply to the configuration ("Debug"
    // or "Release"; a setting's ".build" names the one it is limited to), under
    // their ".name" when renamed, with their ".value".
    void insertCustomSettings(ZMap<ZString, ZString> &settings, const ZString &configuration);

    bool writingAuxMakefile;
    // Raised when a file of the bundle written beside the project file (the
    // Info.plist) could not be written whole; the failure is reported already.
    bool bundleFileFailed;
    ZString bundlePath;
    ZHash<ZString, ZString> objectKeyCache;
};

#endif // PROJECTBUILDERMAKEFILEGENERATOR_H
