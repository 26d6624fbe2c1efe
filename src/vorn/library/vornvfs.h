// VornVfs: the file layer of the language. It gives every file name a process-wide
// identifier (from 1, never reused; 0 is no file), reads whole files for the parser
// and writes whole files for the built-in functions, leaving unchanged ones untouched.
//
// The identifier maps are process-wide statics: every VornVfs object sees the same
// names. Names are compared exactly as given (no case folding, no cleaning).
// readFile is virtual so that a caller (tests, tools) can serve files from memory,
// canonicalPath so that the tool can answer from what it knows of the run's paths.
//
// The upward searches of nearestDirectoryHolding are kept per object until
// forgetSearches(), each answer with the stamp it was taken at (ZFileSystemStamp):
// one that found no file holds while the process makes no path of the searched
// name, one that found a file while it also alters no existing path.
#ifndef VORNVFS_H
#define VORNVFS_H

#include "zbytearray.h"
#include "zfilesystemstamp.h"
#include "zfileversion.h"
#include "zhash.h"
#include "ziodevice.h"
#include "zstring.h"

class VornVfs
{
public:
    enum ReadResult { ReadOk = 0, ReadNotFound = 1, ReadOtherError = 2 };
    enum VfsFlag { VfsExecutable = 0x1, VfsAccessedOnly = 0x10 };

    VornVfs();

    // With VfsAccessedOnly: the name's identifier or 0, changing nothing.
    // Otherwise the identifier, giving the next one to a name not seen before.
    int idForFileName(const ZString &fileName, int flags = 0);
    // The name recorded for the identifier, or an empty string.
    ZString fileNameForId(int id);

    // The whole file as Latin-1 text, NUL bytes included, without the UTF-8
    // byte-order mark it may begin with. ReadNotFound only when no such file
    // exists; one that exists or may exist (below a folder that cannot be
    // searched) and cannot be read is ReadOtherError. errStr receives the
    // reason of a failure. version (may be null) receives the version of what
    // was read, taken before the read (fileVersion for a file that could not be
    // read); a layer that serves files from memory leaves it null.
    virtual ReadResult readFile(
        int id, ZString *contents, ZString *errStr, ZFileVersion *version = nullptr);
    // Writes the contents as Latin-1 (units above 255 become "?"), creating missing
    // parent directories. Without ZIODevice::Append the file is replaced whole or not
    // at all, and a file that already holds exactly these bytes is not rewritten;
    // with it the bytes are added at the end in one write, whole or not at all too,
    // and writers that append at the same time lose nothing. VfsExecutable sets the
    // execute bits, and a kept file without it loses them. True when the file has
    // the contents afterwards; else errStr receives the system's reason.
    bool writeFile(
        int id, ZIODevice::OpenMode mode, int flags, const ZString &contents, ZString *errStr);
    // True when the absolute path names a file that is no folder: a regular file,
    // or a pipe or a device, which reading then refuses with its reason. The
    // answers are kept for the run (the configuration files are looked for up two
    // folder chains for every project): a file found stays one while the run
    // alters no existing path, and any other answer holds while the run makes
    // nothing of that name (ZFileSystemStamp).
    bool exists(const ZString &fileName);
    // The version of the file of the identifier now, which the parsed-file cache
    // compares with the one taken before the file was read; null for a file that
    // is not on the disk.
    virtual ZFileVersion fileVersion(int id);
    // The nearest of the directory (absolute and clean, as "/" or "/a/b") and the
    // directories above it that holds a file of the name (exists()); an
    // empty string when none does.
    ZString nearestDirectoryHolding(const ZString &dir, const ZString &name);
    // Drops the kept searches and exists() answers: a file that another process
    // made or removed is seen by the next search. A run keeps them to its end.
    void forgetSearches();

    // The canonical form of the path (links, "." and ".." resolved), empty when
    // the path does not exist; a relative path is taken against the working
    // directory. This one asks the system (realpath()).
    virtual ZString canonicalPath(const ZString &path);
    static ZString systemCanonicalPath(const ZString &path);

    virtual ~VornVfs();

private:
    bool appendToFile(const ZString &fileName, int flags, const ZByteArray &bytes, ZString *errStr);
    Z_DISABLE_COPY(VornVfs)

    // An answer of nearestDirectoryHolding: the directory found, or an empty
    // string, and the stamp it was taken at.
    struct NearestHolder
    {
        ZString found;
        ZFileSystemStamp asked;
    };
    // By the name searched for and the directory searched from (name, a NUL, the
    // directory).
    ZHash<ZString, NearestHolder> m_nearestHolders;
};

#endif // VORNVFS_H
