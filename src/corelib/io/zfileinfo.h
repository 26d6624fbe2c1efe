// ZFileInfo: what one path is: the parts of its name, its absolute and canonical
// forms, its kind, permissions, size and times.
//
// Copies share one record. Every fact that needs the file system is fetched on
// first demand and kept for the life of the record, never refreshed (a failed
// query is not kept, so it is asked again); setFile makes a fresh record. The
// null info (default-constructed, or made from the empty path) answers every
// question at once: empty names, false, 0, an invalid date-time, and it equals no
// info but one sharing its record.
#ifndef ZFILEINFO_H
#define ZFILEINFO_H

#include "zabstractfileengine_p.h"
#include "zdatetime.h"
#include "zdir.h"
#include "zfile.h"
#include "zstring.h"

class ZFileInfoPrivate;

class ZFileInfo
{
public:
    ZFileInfo();
    ZFileInfo(const ZString &path);
    // The file's current name (asked through the device, so a temporary file
    // reports the name it was given); the null info for a file without a name.
    explicit ZFileInfo(const ZFile &file);
    // Shares a record made elsewhere (directory walks hand out records that start
    // with what the directory read learnt).
    explicit ZFileInfo(ZFileInfoPrivate *record);
    ZFileInfo(const ZFileInfo &other);
    ZFileInfo &operator=(const ZFileInfo &other);
    ~ZFileInfo();

    void setFile(const ZString &path);
    // A relative info moves to its absolute path (true); else nothing changes.
    bool makeAbsolute();

    // Same record, same path text, or the same canonical path (so two missing
    // paths are equal). Null infos equal only themselves.
    bool operator==(const ZFileInfo &other) const;
    bool operator!=(const ZFileInfo &other) const { return !operator==(other); }

    ZString filePath() const;
    ZString fileName() const;
    ZString path() const;
    ZString baseName() const;
    ZString completeBaseName() const;
    // Null when the file name has no ".".
    ZString suffix() const;
    ZString absoluteFilePath() const;
    ZString absolutePath() const;
    // Empty when the file does not exist.
    ZString canonicalFilePath() const;
    // Empty when the path is not a symbolic link.
    ZString symLinkTarget() const;
    ZDir dir() const;
    ZDir absoluteDir() const;

    bool isRelative() const;
    bool isRoot() const;
    bool exists() const;
    // Asks the file system without keeping anything.
    static bool exists(const ZString &path);
    // Notes of this process's changes for ZFileSystemStamp, which keeps them and
    // tells what each may have changed. noteCreation: anything may have come to
    // exist, moved or changed (a command ran, a link or a rename was made).
    static void noteCreation();
    // Something may have come to exist where nothing was, by a name not told.
    static void noteAddition();
    // An existing path may be gone or lead elsewhere.
    static void noteRemoval();
    // Moves every count for changes this process did not make: other processes
    // may have changed any path since, so every answer tied to the counts is
    // asked anew.
    static void noteOutsideChanges();
    bool isFile() const;
    // Follows links.
    bool isDir() const;
    bool isSymLink() const;
    bool isHidden() const;
    bool isReadable() const;
    bool isWritable() const;
    bool isExecutable() const;
    ZFile::Permissions permissions() const;
    zint64 size() const;
    // In local time; invalid when the system gives no such time.
    ZDateTime fileTime(ZAbstractFileEngine::FileTime kind) const;
    ZDateTime lastModified() const;

private:
    ZFileInfoPrivate *d;
};

#endif // ZFILEINFO_H
