// VCFilter: one file group of one build configuration ("Source Files", "Header
// Files", ... or the group of one extra compiler) with its files, and the scratch
// tool settings of the one file being written: its custom build step and its
// per-file compiler settings.
//
// A filter is a value: copies copy the file records and both tools. `Project` (the
// generator that owns the group) and `Config` (the configuration it belongs to) are
// non-owning and null until the generator sets them.
#ifndef VCFILTER_H
#define VCFILTER_H

#include "vcclcompilertool.h"
#include "vccustombuildtool.h"

#include "zlist.h"
#include "zstring.h"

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
};

#endif // VCFILTER_H
