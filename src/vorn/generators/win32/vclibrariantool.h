// VCLibrarianTool: the librarian (lib) settings of a build configuration; static
// libraries use it in place of the linker. It translates no options; the
// generators set its fields directly.
#ifndef VCLIBRARIANTOOL_H
#define VCLIBRARIANTOOL_H

#include "vctoolbase.h"

#include "zstringlist.h"

class VCLibrarianTool : public VCToolBase
{
public:
    bool parseOption(const char *option) override;

    ZStringList AdditionalDependencies;
    ZStringList AdditionalLibraryDirectories;
    ZStringList AdditionalOptions;
    ZStringList ExportNamedFunctions;
    ZStringList ForceSymbolReferences;
    TriState IgnoreAllDefaultLibraries = TriState::Unset;
    ZStringList IgnoreDefaultLibraryNames;
    ZString ModuleDefinitionFile;
    ZString OutputFile;
    TriState SuppressStartupBanner = TriState::Yes;
};

#endif // VCLIBRARIANTOOL_H
