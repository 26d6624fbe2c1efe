// VCFilter: one file group of one build configuration ("Source Files", "Header
// Files", ... or the group of one extra compiler) with its files, and the scratch
// tool settings of the one file being written: its custom build step and its
// per-file compiler settings.
//
// A filter is a value: copies copy the file records and both tools. `Project` (the
// generator that owns the group) and `Config` (the configuration it belongs to) are
// non-owning and null until the generator sets them. The per-file operations ask
// the generator about the project's extra compilers and precompiled header; a
// group without a generator has no custom build steps and no precompiled-header
// stage.
#ifndef VCFILTER_H
#define VCFILTER_H

#include "vcclcompilertool.h"
#include "vccustombuildtool.h"

#include "zhash.h"
#include "zlist.h"
#include "zstring.h"
#include "zstringlist.h"

class ProStringList;
class VCConfiguration;
class VcprojGenerator;

// One file of a group.
struct VCFilterFile
{
    VCFilterFile() = default;
    explicit VCFilterFile(const ZString &path, bool excluded = false)
        : excludeFromBuild(excluded), file(path)
    { }

    bool excludeFromBuild = false;
    ZString file; // the path as the generator gave it
};

class VCFilter
{
public:
    // Appends a record (not excluded) for the path; a path already listed is
    // listed again.
    void addFile(const ZString &path);
    void addFiles(const ZStringList &paths);
    void addFiles(const ProStringList &paths);
    // The first record of exactly this path, with *found true; an empty record
    // with *found false when there is none. Looked up in an index of the list, so
    // that the writers' lookup of every file stays linear on huge groups.
    VCFilterFile findFile(const ZString &path, bool *found) const;

    // The path a folder layout shows the file under (the file is one of this
    // group's): its path inside the project's folder, else inside the build
    // folder, else its name alone, so that no folder is named after ".." or a part
    // of an absolute path. Without a generator the path is read as it stands.
    ZString layoutPath(const ZString &file) const;

    // Fills CustomBuildTool with the steps of the extra compilers that take the
    // file and sets useCustomBuildTool; returns whether there is a step. Leaves
    // everything as it was for a file that no extra compiler takes.
    bool addCustomBuildForFile(const VCFilterFile &file);
    // The precompiled-header settings of the path when it is the precompiled
    // header, its source or a C source, or the custom build step that writes the
    // generated source of the header; nothing for any other path. Runs after
    // addCustomBuildForFile and adds to its step.
    void addPrecompiledHeaderStage(const ZString &path);

    ZString Name; // display name; empty for the root files
    ZString Filter; // extension list of the group
    ZString UniqueIdentifier; // the group's GUID text
    TriState ParseFiles = TriState::Unset;
    VcprojGenerator *Project = nullptr;
    VCConfiguration *Config = nullptr;
    ZList<VCFilterFile> Files; // in the order added; a path added twice is listed twice

    bool useCustomBuildTool = false; // CustomBuildTool is written for the current file
    VCCustomBuildTool CustomBuildTool;
    bool useCompilerTool = false; // CompilerTool is written for the current file
    VCCLCompilerTool CompilerTool;

private:
    // The step that writes the generated precompiled-header source.
    void addPrecompiledSourceStep();

    // Whether filePositions describes Files as it is now. indexedFiles shares the
    // list block Files had when the index was made; any change to Files (through
    // addFile or directly, the list being public) writes to a shared block and so
    // detaches Files from it. Two empty lists share the static empty block, so an
    // empty list is only described by an empty index.
    bool indexIsCurrent() const
    {
        return Files.isSharedWith(indexedFiles) && (!Files.isEmpty() || filePositions.isEmpty());
    }
    // Makes filePositions describe Files again.
    void rebuildIndex() const;

    // The position in Files of the first record of each path, with the list it
    // was made from; rebuilt on demand, so mutable.
    mutable ZHash<ZString, int> filePositions;
    mutable ZList<VCFilterFile> indexedFiles;
};

#endif // VCFILTER_H
