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
    static ZString cleanPath(const ZString &path);
};

// The segment normalisation behind ZDir::cleanPath (a trailing "/" survives it).
// ok, when given, tells whether the path stays at or below its root: false for
// an absolute path whose ".." segments climb above "/".
ZString zNormalizePathSegments(const ZString &path, bool *ok = nullptr);

#endif // ZDIR_H
