// VCConfiguration: one Visual Studio build configuration with all its tools, owned
// by value. The compiler, linker and MIDL tools read the configuration's
// CompilerVersion and warning switch through their `config` back-reference, which
// always points at the configuration that holds them, also after copies and moves.
//
// Also here: the version codes of the supported Visual Studio versions and their
// parser. Codes grow with the version, so comparing codes compares versions.
#ifndef VCCONFIGURATION_H
#define VCCONFIGURATION_H

#include "vcclcompilertool.h"
#include "vccustombuildtool.h"
#include "vcdeploymenttool.h"
#include "vceventtool.h"
#include "vclibrariantool.h"
#include "vclinkertool.h"
#include "vcmanifesttool.h"
#include "vcmidltool.h"
#include "vcresourcecompilertool.h"
#include "vcshipwintool.h"

#include "zstring.h"

#include <utility>

enum MsvcVersion {
    MsvcVersionUnknown = 0,
    MsvcVersion7_0 = 0x70,
    MsvcVersion7_1 = 0x71,
    MsvcVersion8_0 = 0x80,
    MsvcVersion9_0 = 0x90,
    MsvcVersion10_0 = 0xa0,
    MsvcVersion11_0 = 0xb0,
    MsvcVersion12_0 = 0xc0,
    MsvcVersion14_0 = 0xd0,
    MsvcVersion15_0 = 0xe0
};

// The version code of an MSVC_VER value ("7.0" ... "15.0", compared exactly), or
// MsvcVersionUnknown (0) for any other text.
int parseMsvcVersion(const ZString &version);

// The settings and tools of one configuration, in their declared order.
struct VCConfigurationData
{
    // Set by the generator before any option is translated.
    bool suppressUnknownOptionWarnings = false; // CONFIG holds suppress_vcproj_warnings
    int CompilerVersion = MsvcVersionUnknown;
    bool WinRT = false;

    TriState ATLMinimizesCRunTimeLibraryUsage = TriState::Unset;
    TriState BuildBrowserInformation = TriState::Unset;
    int CharacterSet = 0; // 0 none, 1 Unicode, 2 multi-byte
    int ConfigurationType = 1; // 1 application, 2 dynamic library, 4 static library
    ZString DeleteExtensionsOnClean;
    ZString ImportLibrary;
    ZString IntermediateDirectory;
    ZString Name; // configuration name, "|" and platform
    ZString ConfigurationName; // configuration name without the platform
    ZString OutputDirectory;
    ZString PrimaryOutput; // base name of the target
    ZString PrimaryOutputExtension; // with its leading "."
    ZString ProgramDatabase;
    ZString PlatformToolset;
    TriState RegisterOutput = TriState::Unset;
    int UseOfATL = 0; // 0 none, 1 static, 2 dynamic
    int UseOfMfc = 0; // 0 none, 1 static, 2 dynamic
    TriState WholeProgramOptimization = TriState::Unset;

    VCCLCompilerTool compiler;
    VCLinkerTool linker;
    VCLibrarianTool librarian;
    VCManifestTool manifestTool;
    VCMIDLTool idl;
    VCPostBuildEventTool postBuild;
    VCPreBuildEventTool preBuild;
    VCDeploymentTool deployment;
    VCPreLinkEventTool preLink;
    VCResourceCompilerTool resource;
    VCShipWinTool shipwin;
};

class VCConfiguration : public VCConfigurationData
{
public:
    VCConfiguration() { pointToolsHere(); }
    VCConfiguration(const VCConfiguration &other) : VCConfigurationData(other) { pointToolsHere(); }
    VCConfiguration(VCConfiguration &&other) : VCConfigurationData(std::move(other))
    {
        pointToolsHere();
    }
    VCConfiguration &operator=(const VCConfiguration &other)
    {
        VCConfigurationData::operator=(other);
        pointToolsHere();
        return *this;
    }
    VCConfiguration &operator=(VCConfiguration &&other)
    {
        VCConfigurationData::operator=(std::move(other));
        pointToolsHere();
        return *this;
    }

private:
    // The version-dependent tools read this configuration, never the one they were
    // copied or moved from.
    void pointToolsHere()
    {
        compiler.config = this;
        linker.config = this;
        idl.config = this;
        // The deployment step has its link only once it is prepared; a copy's
        // step belongs to the copy.
        if (shipwin.config)
            shipwin.config = this;
    }
};

#endif // VCCONFIGURATION_H
