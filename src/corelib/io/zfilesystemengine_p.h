// ZFileSystemEngine: the static functions over the POSIX system calls that every
// file class uses, on ZFileSystemEntry values (system calls get their bytes).
//
// No state. The question side fills ZFileSystemMetaData records and answers
// identities, owners, link targets and the absolute, canonical, current, home and
// temporary paths; the changing side makes and removes directories, links,
// renames, removes, changes permissions and clones whole files. Every function
// that takes a path refuses an empty one with the warning "Empty filename passed
// to function" and errno EINVAL.
#ifndef ZFILESYSTEMENGINE_P_H
#define ZFILESYSTEMENGINE_P_H

#include "zbytearray.h"
#include "zfile.h"
#include "zfilesystementry_p.h"
#include "zfilesystemmetadata_p.h"
#include "zstring.h"
#include "zsystemerror.h"

class ZAbstractFileEngine;

class ZFileSystemEngine
{
public:
    // --- Questions ---
    // Marks all stat facts known (and false), then fstat.
    static bool fillMetaData(int fd, ZFileSystemMetaData &data);
    // Fills the asked facts from the path; true when nothing failed. A failed
    // query forgets what it asked for, except a link type learnt from lstat.
    static bool fillMetaData(const ZFileSystemEntry &entry, ZFileSystemMetaData &data,
        ZFileSystemMetaData::MetaDataFlags what);

    // Device number in hexadecimal, ":", inode number in decimal; null when the
    // file cannot be stat'ed.
    static ZByteArray id(const ZFileSystemEntry &entry);
    static ZByteArray id(int fd);

    // The names from the user and group databases; null when there is no entry.
    static ZString resolveUserName(uint userId);
    static ZString resolveGroupName(uint groupId);

    // The absolute, cleaned target of a symbolic link; the empty entry when the
    // path is not a link.
    static ZFileSystemEntry getLinkTarget(const ZFileSystemEntry &link, ZFileSystemMetaData &data);
    // Made absolute against the current directory and cleaned; a trailing "/" stays.
    static ZFileSystemEntry absoluteName(const ZFileSystemEntry &entry);
    // Links, "." and ".." resolved; the empty entry (errno ENOENT) when missing.
    static ZFileSystemEntry canonicalName(const ZFileSystemEntry &entry, ZFileSystemMetaData &data);

    static ZFileSystemEntry currentPath();
    static bool setCurrentPath(const ZFileSystemEntry &entry);
    static ZString homePath();
    static ZString rootPath();
    static ZString tempPath();

    // The engine a registered handler makes for the entry's path, else null: then
    // callers use these static functions directly.
    static ZAbstractFileEngine *engineForEntry(ZFileSystemEntry &entry);

    // --- Changes ---
    // Failures answer false with errno set; the forms with a ZSystemError also
    // record errno there (scope StandardLibraryError). An empty path records nothing.
    static bool createDirectory(const ZFileSystemEntry &entry, bool createParents);
    // With removeEmptyParents the parents go too while they are empty; true once
    // the asked directory itself is gone. The root is never removed.
    static bool removeDirectory(const ZFileSystemEntry &entry, bool removeEmptyParents);
    // A symbolic link at target whose text is source.
    static bool createLink(
        const ZFileSystemEntry &source, const ZFileSystemEntry &target, ZSystemError &error);
    // Not available here: always ENOSYS (files copy through their engines).
    static bool copyFile(
        const ZFileSystemEntry &source, const ZFileSystemEntry &target, ZSystemError &error);
    // Both replace an existing target.
    static bool renameFile(
        const ZFileSystemEntry &source, const ZFileSystemEntry &target, ZSystemError &error);
    static bool renameOverwriteFile(
        const ZFileSystemEntry &source, const ZFileSystemEntry &target, ZSystemError &error);
    static bool removeFile(const ZFileSystemEntry &entry, ZSystemError &error);
    // On success a given record takes the permissions as its known permission bits.
    static bool setPermissions(const ZFileSystemEntry &entry, ZFile::Permissions permissions,
        ZSystemError &error, ZFileSystemMetaData *data = nullptr);
    static bool setPermissions(int fd, ZFile::Permissions permissions, ZSystemError &error,
        ZFileSystemMetaData *data = nullptr);
    // File times are never set here: EINVAL for an invalid date-time or a kind that
    // cannot be set (birth, metadata change), ENOSYS otherwise; always false.
    static bool setFileTime(
        int fd, const ZDateTime &newDate, ZAbstractFileEngine::FileTime time, ZSystemError &error);

    // Copies a whole regular file between descriptors inside the kernel; a failure
    // past the first transfer leaves the target empty and both offsets at 0.
    static bool cloneFile(int srcfd, int dstfd, const ZFileSystemMetaData &knownData);

    // The mode bits of permissions (owner or current-user bits give the owner's).
    static uint toMode(ZFile::Permissions permissions);
};

// The raw text of a symbolic link, at most 4095 bytes (longer: null and errno
// ENAMETOOLONG); null when the path is not a readable link.
ZByteArray zReadLink(const char *path);

// open(), tried again while a signal interrupts it; -1 with errno on failure.
// The mode counts only when the flags may make a file.
int zOpenRetrying(const char *path, int flags, uint mode);

// The longest name the folder takes, where the system tells it; else 255.
int zNameLimit(const char *folder);

#endif // ZFILESYSTEMENGINE_P_H
