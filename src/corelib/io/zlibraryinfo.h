// ZLibraryInfo: where the parts of an installation live (prefix, headers,
// libraries, binaries, specs, sysroot, settings directory), for the target and
// for the host, read from the install-path file "zu.conf" or taken from the
// defaults fixed when the program was built.
//
// The file is loaded once, on the first lookup, into one process-wide record;
// reload() reads it again only when that record exists. Nothing here writes it.
#ifndef ZLIBRARYINFO_H
#define ZLIBRARYINFO_H

#include "zstring.h"

class ZLibraryInfo
{
public:
    enum PathKey {
        Prefix = 0,
        Documentation = 1,
        Headers = 2,
        Libraries = 3,
        LibraryExecutables = 4,
        Binaries = 5,
        Plugins = 6,
        Imports = 7,
        Zml2Imports = 8,
        ArchData = 9,
        Data = 10,
        Translations = 11,
        Examples = 12,
        Tests = 13,
        Sysroot = 14,
        SysrootifyPrefix = 15,
        HostBinaries = 16,
        HostLibraries = 17,
        HostData = 18,
        TargetSpec = 19,
        HostSpec = 20,
        HostPrefix = 21,
        LastHostPath = HostPrefix,
        Settings = 100
    };

    enum PathGroup {
        GroupPaths = 0,
        GroupEffectivePaths = 1,
        GroupEffectiveSourcePaths = 2,
        GroupDevicePaths = 3
    };

    // The location in the group (with its fallbacks), absolute where it is a path.
    static ZString rawPath(PathKey key, PathGroup group);
    // rawPath in GroupPaths, with the sysroot put in front where the file asks for it.
    static ZString path(PathKey key);
    static void reload();

    // The path the install-path file is looked for at: by default "zu.conf"
    // beside the running program; the application frame installs its own.
    typedef ZString (*ConfigFileLocator)();
    static ZString configFileLocation();
    // A null locator restores the default.
    static void setConfigFileLocator(ConfigFileLocator locator);
    // "zu.conf" in the directory of /proc/self/exe.
    static ZString defaultConfigFileLocation();

    ZLibraryInfo() = delete;
};

#endif // ZLIBRARYINFO_H
