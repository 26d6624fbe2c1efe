// ZDir: a directory and the path arithmetic of the whole program.
//
// cleanPath is the one path normaliser of the system: pure text, "/" the only
// separator, "." and ".." segments resolved where they can be, repeated
// separators and a trailing "/" dropped.
#ifndef ZDIR_H
#define ZDIR_H

#include "zstring.h"

class ZDir
{
public:
    // Which entries a listing or a walk yields (32-bit flags).
    enum Filter {
        Dirs = 0x1,
        Files = 0x2,
        Drives = 0x4, // no effect
        NoSymLinks = 0x8,
        Readable = 0x10,
        Writable = 0x20,
        Executable = 0x40,
        Modified = 0x80, // no effect
        Hidden = 0x100,
        System = 0x200,
        AllDirs = 0x400,
        CaseSensitive = 0x800,
        NoDot = 0x2000,
        NoDotDot = 0x4000,
        AllEntries = Dirs | Files | Drives,
        NoFilter = -1
    };
    typedef int Filters;

    static ZString cleanPath(const ZString &path);
};

// The segment normalisation behind ZDir::cleanPath (a trailing "/" survives it).
// ok, when given, tells whether the path stays at or below its root: false for
// an absolute path whose ".." segments climb above "/".
ZString zNormalizePathSegments(const ZString &path, bool *ok = nullptr);

#endif // ZDIR_H
