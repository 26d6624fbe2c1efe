// The system's answers to what the run asks of the file system.
#include "diskaccess.h"

#include "zdir.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

// One entry as getdents64() gives it.
struct KernelDirectoryEntry
{
    zuint64 inode;
    zint64 offset;
    unsigned short length;
    uchar type;
    char name[1];
};

int failure(int result)
{
    return result == 0 ? 0 : errno;
}

} // namespace

DiskAccess::~DiskAccess() { }

int DiskAccess::status(const char *path, struct stat *info)
{
    return failure(::stat(path, info));
}

int DiskAccess::linkStatus(const char *path, struct stat *info)
{
    return failure(::lstat(path, info));
}

int DiskAccess::existence(const char *path)
{
    return failure(::access(path, F_OK));
}

int DiskAccess::searchRight(const char *path)
{
    return failure(::access(path, X_OK));
}

bool DiskAccess::readFolder(const char *path, const struct stat &info, Names *names)
{
    int handle;
    do {
        handle = ::open(path, O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_CLOEXEC);
    } while (handle == -1 && errno == EINTR);
    if (handle == -1)
        return false;
    // The folder read must be the one stat told of. Besides a replacement in the
    // meantime, a user-mode emulator that lays a target's root over "/" (qemu -L)
    // opens its own copy of a folder where one exists, yet finds a name missing
    // there in the real folder: such a listing would not tell what the system
    // answers.
    struct stat opened;
    if (::fstat(handle, &opened) != 0 || opened.st_dev != info.st_dev
        || opened.st_ino != info.st_ino) {
        ::close(handle);
        return false;
    }
    // The entries straight from the system, as readdir() would read them, without
    // the examination of the folder that opendir() adds.
    static char entries[32768];
    bool failed = false;
    for (;;) {
        const ssize_t got = ::getdents64(handle, entries, sizeof entries);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            failed = got < 0;
            break;
        }
        for (ssize_t at = 0; at < got;) {
            const KernelDirectoryEntry *entry
                = reinterpret_cast<const KernelDirectoryEntry *>(entries + at);
            at += entry->length;
            names->insert(ZByteArray(entry->name), entry->type);
        }
    }
    ::close(handle);
    return !failed;
}

ZByteArray DiskAccess::realPath(const char *path)
{
    char *resolved = ::realpath(path, nullptr);
    if (!resolved)
        return ZByteArray();
    const ZByteArray result(resolved);
    free(resolved);
    return result;
}

ZString DiskAccess::workingDirectory()
{
    return ZDir::currentPath();
}

bool DiskAccess::changeDirectory(const ZString &path)
{
    return ZDir::setCurrent(path);
}
