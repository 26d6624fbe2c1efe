// VcprojGenerator: the generator of Visual Studio ".vcproj" project files, and the
// base of the MSBuild generator, which only swaps the project writer. Every
// generator describes one build configuration: its own single-configuration
// project. With several build passes the generator over the project itself
// collects the pass generators and writes one project of all their
// configurations.
//
// The file groups of the model keep a pointer to the generator and read its
// precompiled-header settings and extra-compiler tables while a project file is
// written; those members are public for them. The generator owns its writer; it
// does not own the pass generators it collects (their creator does).
#ifndef VCPROJGENERATOR_H
#define VCPROJGENERATOR_H

#include "generators/win32/vcproject.h"
#include "generators/win32/win32makefilegenerator.h"

#include "zhash.h"
#include "zlist.h"
#include "zstring.h"
#include "zstringlist.h"
#include "zuuid.h"

#include <memory>

class VCProjectWriter;
struct VCSolutionDependency;
struct VCSolutionState;

class VcprojGenerator : public Win32MakefileGenerator
{
public:
    VcprojGenerator();
    ~VcprojGenerator() override;

    // --- Overrides of the bases (vcprojgenerator.cpp) ---
    // The single-configuration project, or the solution of a "vcsubdirs"
    // project; nothing in one pass of several builds (the collecting generator
    // writes those).
    bool writeMakefileBody(ZTextStream &t) override;
    using MakefileGenerator::replaceCompilerPlaceholders;
    // The base expansion, then "$(DEFINES)" and "$(INCPATH)" replaced by the
    // project's defines and include options for extra compilers' commands.
    ZString replaceCompilerPlaceholders(const ZString &text, const ZStringList &inputs,
        const ZStringList &outputs, PlaceholderQuoting quoting) override;
    void init() override;
    // False: the extra compilers' dependencies are worked out per file when the
    // project file is written, not as makefile rules.
    bool wantsDependencies() override;
    // None: a project file has no rule that installs or rewrites a pkg-config
    // file, so the prl file is the only meta file it gets.
    bool writeLibraryMetaFiles() override;
    // The project of every merged pass, in one file.
    bool writeBuildsMakefile() override;
    bool handlesBuildPasses() const override;
    bool canMergeBuilds() const override;
    // Collects the generator of one pass: only a Visual Studio project generator
    // of the same MAKEFILE_GENERATOR; false with a warning for anything else.
    bool mergeBuildPass(MakefileGenerator *other) override;
    // The project file: a file name given by the command line as it is; for a
    // directory or no name, TARGET (or MAKEFILE) with the project or solution
    // extension in that directory. A relative name is looked up below the output
    // directory, where it is opened. The build name is not used.
    bool openOutputFile(ZSaveFile &file, const ZString &buildName) override;

    // --- Virtual operations of this class ---
    // A new writer of this generator's kind of project file.
    virtual std::unique_ptr<VCProjectWriter> createProjectWriter();
    // Fills singleProject from the project: the configuration, the file groups,
    // then the texts.
    virtual void initProject();

    // --- Project identifiers (vcprojgenerator_guid.cpp) ---
    // The GUID of a project: derived from the path when one is given, else the
    // project's GUID when it holds a valid one, else derived from VORN_MAKEFILE.
    // The project's GUID becomes the result, in its stored form.
    ZUuid projectGuid(const ZString &path);
    // The GUID text a project file of this project carries: VORN_UUID as written,
    // else the stored form of projectGuid(""). Project files and solutions take
    // a project's GUID from here.
    ZString projectGuidText();
    // Upper case, with braces.
    static ZString storedGuidForm(const ZUuid &guid);

    // The file as the project files name it: environment references expanded,
    // cleaned, in the target's separators; the "$(...)" of a name found on disk is
    // part of the name and stays.
    ZString projectFileName(const ZString &path) const;

    // Whether Visual Studio compiles the file itself: it ends (case-sensitively)
    // with one of the run's C++ or C source extensions, ".rc" or ".idl".
    static bool hasBuiltinCompiler(const ZString &file);

    // --- Solutions (vcprojgenerator_solution.cpp) ---
    // The ".sln" text over every sub-project of SUBDIRS, nested solutions
    // included; nothing when the project's requirements are not met.
    void writeSolution(ZTextStream &t);
    // Reads every sub-project that SUBDIRS of the "vcsubdirs" project names, in
    // its own directory, into the state; nested solutions are walked in place.
    // inheritedDepends are the ".depends" names the nested solution itself was
    // given. Returns the project paths of this level in SUBDIRS order. The
    // working directory, the output directory and the run mode are as before.
    ProStringList collectSolutionProjects(
        VornProject *subdirsProject, VCSolutionState &state, const ProStringList &inheritedDepends);

    // --- Initialisation (vcprojgenerator_init.cpp) ---
    // Creates the placeholder file that stands for an extra compiler's output which
    // a tool built into Visual Studio compiles; an existing file is left alone. A
    // file that cannot be created is reported and generation goes on.
    void writePlaceholderFile(const ZString &path, const ZString &outputName);
    // Names the files of the lists the file groups show (headers, resource
    // scripts, distribution files, ...) from the build folder, as the base names
    // the compilers' inputs.
    void rebaseListedFiles();

    // --- File groups (vcprojgenerator_filters.cpp) ---
    // Fills the fixed groups of singleProject from the variables that list their
    // files, in a fixed order. It only appends: it runs once per initProject, on
    // fresh groups.
    void initFileGroups();
    // One group per extra compiler, with the input files that carry its custom
    // build step (for a combined compiler, its first input) and that no other
    // group lists.
    void initExtraCompilerOutputs();
    // The first value of the first input variable of the extra compiler that has
    // values; empty when none has.
    ProString firstInputFileName(const ProString &compiler);
    // The compiler's first output name, expanded for firstInputFileName.
    ZString firstExpandedOutputFileName(const ProString &compiler);

    // --- Configuration and tool set-up (vcprojgenerator_configuration.cpp) ---
    // The configuration of singleProject and all its tools, from the project's
    // variables and flags. Runs once per initProject, on a fresh configuration.
    void initConfiguration();
    void initCompilerTool();
    void initLinkerTool();
    void initLibrarianTool();
    void initManifestTool();
    void initResourceTool();
    void initPostBuildEvent();
    void initPreLinkEvent();

    // --- Deployment set-up (vcprojgenerator_deployment.cpp) ---
    // The files the configuration deploys besides its target: the DLLs of the
    // linked libraries found in VORN_DLL_PATHS, the platform plug-in once and the
    // files of INSTALLS; as deployment-tool entries, or in the "Deployment Files"
    // group of a Windows Store configuration. Nothing is reported.
    void initDeployment();
    // The shipwin step over the linked executable when CONFIG holds "shipwin";
    // otherwise the step stays excluded.
    void initShipWinTool();
    // The environment's PlatformToolset, else the toolset of the version code.
    ZString platformToolset();
    // Whether the target suffix is the usual one of the target kind (exe, dll or
    // lib, compared ignoring case): only an unusual one is written.
    bool isStandardTargetSuffix(const ZString &suffix);
    // An absolute folder or file of this host named from the build folder where
    // the two share a folder; any other name as it is.
    ZString projectFolderForm(const ZString &path);
    // Each option, as Latin-1, through the tool's option translation.
    void parseToolOptions(VCToolBase &tool, const ProStringList &options);

    bool targetIs64Bit = false; // VORN_TARGET.arch is x86_64
    ZString pchHeader; // PRECOMPILED_HEADER
    ZString pchHeaderName; // its file-name part
    ZString pchSource; // the source the precompiled header is made from
    ZString pchObject; // the object of the precompiled header
    ZString pchFile; // the precompiled header file
    bool pchSourceGenerated = false; // pchSource is written by the build
    // An input file (or placeholder file) to the extra compilers that take it.
    ZHash<ZString, ZStringList> extraCompilerInputs;
    // A placeholder file to the input that a tool built into Visual Studio
    // compiles; the placeholder's name is the extra compiler's output and
    // placeholderSuffix.
    ZHash<ZString, ZString> placeholderInputs;
    const ZString placeholderSuffix;
    bool pchEnabled = false; // a precompiled header is used
    std::unique_ptr<VCProjectWriter> writer;
    int targetKind = 0; // 0 application, 1 shared library, 2 static library
    VCSingleConfigProject singleProject; // this generator's one configuration
    // The pass generators merged into this one, in merge order; not owned.
    ZList<VcprojGenerator *> mergedPasses;

protected:
    // Whether the first value of TEMPLATE is exactly the text.
    bool templateIs(const char *name) const;
    // Whether the project is one build pass of several.
    bool inBuildPass() const;

private:
    // Points the group at this generator and at singleProject's configuration.
    void attachGroup(VCFilter &group);
    // What the header, generated and resource groups list beside their
    // variables' values (see initFileGroups). addResourceDependencies adds the
    // files that bundc.depend_command reports for each resource file; a command
    // that cannot run adds nothing, silently.
    void addPrecompiledHeader(VCFilter &group);
    void addGeneratedExtras(VCFilter &group);
    void addResourceDependencies(VCFilter &group);
    // The solution entry of one evaluated plain sub-project, when its project
    // file exists; projectPath is the project file (cleaned and absolute) its
    // SUBDIRS value led to, depends are its ".depends" names and those it
    // inherits, each with the solution that wrote it.
    void addSolutionEntry(VornProject *subproject, const ZString &projectPath,
        const ZList<VCSolutionDependency> &depends, VCSolutionState &state);
};

#endif // VCPROJGENERATOR_H
