// The location of "zu.conf" for the install-path lookup.
#include "configfilelocation.h"

#include "option.h"
#include "vornglobals.h"
#include "zdir.h"
#include "zfileinfo.h"

namespace {

// The folder the program really lies in, symbolic links to it resolved, for the
// own path given; a path that does not exist gives its own folder. Remembered for
// the last path asked about, as the install-path lookup asks again and again.
ZString realProgramDirectory(const ZString &ownPath)
{
    static ZString askedFor;
    static ZString directory;
    if (directory.isNull() || ownPath != askedFor) {
        const ZFileInfo program(ownPath);
        const ZString realPath = program.canonicalFilePath();
        askedFor = ownPath;
        directory = realPath.isEmpty() ? program.absolutePath() : ZFileInfo(realPath).path();
    }
    return directory;
}

} // namespace

ZString configFileLocation()
{
    const VornGlobals *globals = Option::globals;
    if (!globals)
        return ZString();
    if (!globals->zuConfFile.isEmpty())
        return globals->zuConfFile;
    if (globals->vornPath.isEmpty())
        return ZString();
    // The installation lies around the program itself, not around a symbolic link
    // to it (say in /usr/local/bin).
    return ZDir(realProgramDirectory(globals->vornPath)).filePath(ZLatin1String("zu.conf"));
}
