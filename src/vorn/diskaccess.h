// DiskAccess: the calls that what the run knows of the file system
// (DiskKnowledge) makes of the system, and nothing else: the status of a path,
// links followed or not, the existence and search tests, a folder's names, the
// canonical form of a path and the working directory. This class makes them of
// the system; a test derives one that answers from a file system in memory.
//
// Paths are the bytes the system takes (Latin-1 text), NUL-terminated, but for
// the working directory, which the file layer's own calls set and name. Every
// call is a plain question: nothing is kept here.
#ifndef DISKACCESS_H
#define DISKACCESS_H

#include "zbytearray.h"
#include "zglobal.h"
#include "zhash.h"
#include "zstring.h"

#include <sys/stat.h>

class DiskAccess
{
public:
    // A folder's names with the type byte of each (DT_REG, DT_DIR, DT_LNK, ...;
    // DT_UNKNOWN where the system does not tell).
    typedef ZHash<ZByteArray, uchar> Names;

    DiskAccess() = default;
    virtual ~DiskAccess();

    // stat() (links followed) and lstat(): 0, or the errno of the failure.
    virtual int status(const char *path, struct stat *info);
    virtual int linkStatus(const char *path, struct stat *info);
    // access(path, F_OK) and access(path, X_OK): 0, or the errno of the failure.
    virtual int existence(const char *path);
    virtual int searchRight(const char *path);
    // The names of the folder, which must be the one that status() described as
    // info (its device and inode): false when it cannot be read, or another
    // folder is read under the path (replaced meanwhile, or laid over by an
    // emulator's root).
    virtual bool readFolder(const char *path, const struct stat &info, Names *names);
    // realpath(): the canonical form, empty when the path does not resolve.
    virtual ZByteArray realPath(const char *path);
    // The working directory as the system names it, empty when it cannot; and
    // the change to another (false, errno set, when it fails).
    virtual ZString workingDirectory();
    virtual bool changeDirectory(const ZString &path);

private:
    Z_DISABLE_COPY(DiskAccess)
};

#endif // DISKACCESS_H
