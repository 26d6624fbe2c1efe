#include "zsavefile.h"

#include "zabstractfileengine_p.h"
#include "zfile_p.h"
#include "zfileinfo.h"
#include "zfilesystemengine_p.h"
#include "zfilesystementry_p.h"
#include "zfilesystemstamp.h"
#include "zinterruptionsheld_p.h"
#include "zlogging.h"
#include "zsystemerror.h"
#include "ztemporaryfile.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>
#include <optional>

namespace {

// The temporary names of the files being written that have one, for
// removeUnfinishedFiles. A few files are written at once at most (a build file
// and the meta files or bundle files beside it); a file that finds no free slot
// just goes unlisted. A slot's name is complete before it is marked used.
constexpr int PendingSlots = 8;
char pendingNames[PendingSlots][PATH_MAX];
volatile sig_atomic_t pendingUsed[PendingSlots];

int registerPending(const ZByteArray &path)
{
    if (path.isEmpty() || path.size() >= PATH_MAX)
        return -1;
    for (int slot = 0; slot < PendingSlots; ++slot) {
        if (pendingUsed[slot])
            continue;
        memcpy(pendingNames[slot], path.constData(), size_t(path.size()) + 1);
        // Nothing may move the copy after the mark: a handler that sees the slot
        // in use reads the name.
        std::atomic_signal_fence(std::memory_order_release);
        pendingUsed[slot] = 1;
        return slot;
    }
    return -1;
}

void unregisterPending(int slot)
{
    if (slot >= 0)
        pendingUsed[slot] = 0;
}

// The most symbolic links a name is followed through, as the system does.
constexpr int MaxLinkHops = 40;

// The longest name a folder takes, where the system tells it.
int nameLimit(const ZString &folder)
{
    return zNameLimit(ZFileSystemEntry(folder.isEmpty() ? ZString(ZLatin1String(".")) : folder)
                          .nativeFilePath()
                          .constData());
}

// The name a new file has while it is not yet in place (where it needs one at
// all): hidden, beside the target, and ending in ".tmp", so that neither a later
// run nor a make rule nor a wildcard over the folder takes it for an output. A
// name too long for that is cut (fitted): the random letters keep the names
// apart. A file made without a name uses only the template's folder, so the
// template is fitted only for a name that is really made.
ZString temporaryTemplate(const ZString &path, bool fitted)
{
    const int slash = path.lastIndexOf(ZChar('/'));
    const ZString folder = path.left(slash + 1);
    const ZLatin1String placeholder(".XXXXXX.tmp");
    // Names are one byte per character on disk.
    const int room = fitted ? nameLimit(folder) - 1 - int(strlen(placeholder.data())) : -1;
    return folder + ZChar('.') + path.mid(slash + 1).left(room) + placeholder;
}

// The name a path leads to once the symbolic links at its end are followed, a
// link that leads nowhere too (to the name the new file takes). False, with
// errno ELOOP, for a chain of links that does not end.
bool followLinks(const ZString &path, ZString *followed)
{
    ZByteArray current = ZFileSystemEntry(path).nativeFilePath();
    for (int hop = 0; hop <= MaxLinkHops; ++hop) {
        // No link text: the name is no link (or none that can be followed).
        const ZByteArray link = zReadLink(current.constData());
        if (link.isEmpty()) {
            *followed = hop == 0 ? path : ZString::fromLatin1(current.constData(), current.size());
            return true;
        }
        const int slash = current.lastIndexOf('/');
        current = link.startsWith('/') || slash < 0 ? link : current.left(slash + 1) + link;
    }
    errno = ELOOP;
    return false;
}

// Gives a new file the owner and group of the file it replaces where the process
// may set them (root may; a user may set a group of his own), then its mode. The
// set-user and set-group bits stay off, as a rewrite by its owner would leave
// them. False, errno set, when the mode cannot be set.
bool takeOwnerAndMode(int descriptor, const struct stat &replaced)
{
    struct stat made;
    if (::fstat(descriptor, &made) == 0
        && (made.st_uid != replaced.st_uid || made.st_gid != replaced.st_gid)
        && ::fchown(descriptor, replaced.st_uid, replaced.st_gid) != 0
        && made.st_gid != replaced.st_gid) {
        // Refused too, the file stays in the process's group.
        const int groupTaken = ::fchown(descriptor, uid_t(-1), replaced.st_gid);
        static_cast<void>(groupTaken);
    }
    return ::fchmod(descriptor, replaced.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO | S_ISVTX)) == 0;
}

// The failures of a rename that say it is not allowed (another user's file in a
// sticky folder, an immutable file, a mount point), not that the disk is in
// trouble: only then may the old file be rewritten in place instead.
bool isRefusal(int error)
{
    return error == EPERM || error == EACCES || error == EBUSY;
}

// Writes the whole buffer at the descriptor's position; false, errno set, on a
// failure or a short count.
bool writeAll(int descriptor, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        data += written;
        size -= size_t(written);
    }
    return true;
}

// The file system type that statfs() gives for /proc.
constexpr long processFileSystem = 0x9fa0;

// Whether a name stands for what the process holds open: it lies in /proc
// (/proc/self/fd/1), its folder does (/dev/fd/1), or a link at its end leads
// there (/dev/stdout). Real folders below /dev, such as /dev/shm, hold real files.
// Where the folder lies is asked of the file system it is on, in one call: a
// walk over its path would cost a call per folder above it.
bool leadsThroughProcess(const ZString &absolutePath)
{
    static const char process[] = "/proc/";
    ZByteArray current = ZFileSystemEntry(absolutePath).nativeFilePath();
    for (int hop = 0; hop <= MaxLinkHops; ++hop) {
        if (current.startsWith(process))
            return true;
        const int slash = current.lastIndexOf('/');
        const ZByteArray folder = slash > 0 ? current.left(slash) : ZByteArray("/");
        struct statfs fileSystem;
        if (::statfs(folder.constData(), &fileSystem) == 0
            && long(fileSystem.f_type) == processFileSystem)
            return true;
        const ZByteArray link = zReadLink(current.constData());
        if (link.isEmpty())
            return false;
        current = link.startsWith('/') ? link : current.left(slash + 1) + link;
    }
    return false;
}

// A file whose engine the save file reaches: to push its written bytes to the
// disk (fdatasync), and for its descriptor. A file keeps its engine to itself and
// its subclasses, so the files that a save file writes are made as this.
template <typename File> class DiskFile : public File
{
public:
    using File::File;

    // The device buffer must be flushed already.
    bool syncData()
    {
        ZFilePrivate *d = this->ZFile::d_func();
        if (d->engine()->syncToDisk())
            return true;
        d->setErrorFromEngine(ZFileDevice::WriteError);
        return false;
    }
    int descriptor() { return this->ZFile::d_func()->engine()->handle(); }
};

// Makes a new name in the folder durable. Files open no folders, so this one
// stays with the system calls.
void syncFolder(const ZString &folder)
{
    const ZByteArray native = ZFileSystemEntry(folder).nativeFilePath();
    const int fd = zOpenRetrying(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd == -1)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

ZSaveFile::ZSaveFile() = default;

ZSaveFile::ZSaveFile(const ZString &name) : targetName(name) { }

ZSaveFile::~ZSaveFile()
{
    cancelWriting();
}

ZString ZSaveFile::fileName() const
{
    return targetName;
}

void ZSaveFile::setFileName(const ZString &name)
{
    if (isOpen()) {
        zWarning(
            "ZSaveFile::setFileName: File (%s) is already open", targetName.toLatin1().constData());
        return;
    }
    targetName = name;
}

bool ZSaveFile::isSequential() const
{
    return true;
}

bool ZSaveFile::isWritingDirectly() const
{
    return file && !temporary;
}

void ZSaveFile::setDurable(bool on)
{
    durable = on;
}

bool ZSaveFile::open(OpenMode mode)
{
    if (isOpen()) {
        zWarning("ZSaveFile::open: File (%s) already open", targetName.toLatin1().constData());
        return false;
    }
    if (!(mode & WriteOnly) || (mode & (ReadOnly | Append))) {
        zWarning("ZSaveFile::open: Only writing a whole new content is possible");
        return false;
    }
    if (targetName.isEmpty()) {
        setErrorString(ZLatin1String("No file name specified"));
        return false;
    }
    failed = false;
    throughLink = false;
    // The common targets first, for one lstat() at most: a regular file with no
    // link in its place, or no file at all, outside /proc. Everything else takes
    // the careful way.
    const ZByteArray native = ZFileSystemEntry(targetName).nativeFilePath();
    if (native.startsWith("/proc/"))
        return openAnyTarget(mode);
    struct stat old;
    bool present = false;
    if (!ZFileSystemStamp::knownMissing(targetName)) {
        if (::lstat(native.constData(), &old) == 0)
            present = true;
        else if (errno != ENOENT)
            return openAnyTarget(mode);
        if (present && !S_ISREG(old.st_mode))
            return openAnyTarget(mode);
    }
    replacedPath = targetName;
    // A new file would leave the other names of a file with several keeping the
    // old text: such a file is rewritten where it is.
    if (present && old.st_nlink > 1) {
        inPlace = openInPlace(mode);
        return inPlace;
    }
    if (openReplacement(mode, present ? &old : nullptr))
        return true;
    // A folder below /proc takes no new file, and its names stand for what the
    // process holds open: the target is written as it is.
    if (leadsThroughProcess(ZFileInfo(targetName).absoluteFilePath()))
        return openDirect(targetName, mode);
    return openInClosedFolder(mode);
}

bool ZSaveFile::openAnyTarget(OpenMode mode)
{
    const ZFileInfo target(targetName);
    // A device or a pipe is written as it is; there is nothing to replace. A name
    // that leads through /proc (/dev/stdout, /proc/self/fd/1) stands for what the
    // process holds open, even when that is a regular file: a new file beside it
    // would not be what the name stands for.
    if ((target.exists() && !target.isFile()) || leadsThroughProcess(target.absoluteFilePath()))
        return openDirect(targetName, mode);
    throughLink = target.isSymLink();
    if (!followLinks(targetName, &replacedPath)) {
        setErrorString(ZSystemError::stdString(errno));
        return false;
    }
    struct stat old;
    const bool replacing
        = ::stat(ZFileSystemEntry(replacedPath).nativeFilePath().constData(), &old) == 0
        && S_ISREG(old.st_mode);
    // A new file would leave the other names of a file with several keeping the
    // old text: such a file is rewritten where it is.
    if (replacing && old.st_nlink > 1) {
        inPlace = openInPlace(mode);
        return inPlace;
    }
    if (openReplacement(mode, replacing ? &old : nullptr))
        return true;
    return openInClosedFolder(mode);
}

bool ZSaveFile::openReplacement(OpenMode mode, const struct stat *replaced)
{
    replacedExisting = replaced != nullptr;
    replacedDevice = replaced ? zuint64(replaced->st_dev) : 0;
    replacedInode = replaced ? zuint64(replaced->st_ino) : 0;
    return openTemporary(replacedPath, mode, replaced);
}

bool ZSaveFile::openInClosedFolder(OpenMode mode)
{
    // A folder that takes no new file leaves only the old file itself to
    // rewrite; a full disk must not cost the old content that way.
    const ZFileInfo replaced(replacedPath);
    if (replaced.isFile() && replaced.isWritable() && !ZFileInfo(replaced.path()).isWritable()
        && openInPlace(mode)) {
        inPlace = true;
        return true;
    }
    return false;
}

bool ZSaveFile::open(FILE *stream, OpenMode mode)
{
    if (isOpen()) {
        zWarning("ZSaveFile::open: File (%s) already open", targetName.toLatin1().constData());
        return false;
    }
    failed = false;
    file.reset(new ZFile);
    temporary = false;
    if (!file->open(stream, mode | WriteOnly)) {
        setErrorString(file->errorString());
        file.reset();
        return false;
    }
    ZIODevice::open(mode | WriteOnly);
    return true;
}

bool ZSaveFile::openDirect(const ZString &path, OpenMode mode)
{
    file.reset(new DiskFile<ZFile>(path));
    temporary = false;
    if (!file->open(mode | Truncate)) {
        setErrorString(file->errorString());
        file.reset();
        return false;
    }
    ZIODevice::open(mode);
    return true;
}

bool ZSaveFile::openInPlace(OpenMode mode)
{
    // The file is there: opened without creation, which a sticky folder may refuse
    // for another user's file even where writing it is allowed.
    return openDirect(replacedPath, mode | ExistingOnly);
}

bool ZSaveFile::openTemporary(const ZString &path, OpenMode mode, const struct stat *replaced)
{
    DiskFile<ZTemporaryFile> *created
        = new DiskFile<ZTemporaryFile>(temporaryTemplate(path, false));
    file.reset(created);
    temporary = true;
    // A new file made without a name gets the mode of a file made by open() at
    // once, the umask applied by the system.
    if (!replaced)
        created->setUnnamedFileMode(0666);
    bool opened = created->open(ReadWrite | (mode & Text));
    if (!opened) {
        // Where the file needs a name, the name may be too long as it stands.
        const ZString fitted = temporaryTemplate(path, true);
        if (fitted != created->fileTemplate()) {
            created->setFileTemplate(fitted);
            opened = created->open(ReadWrite | (mode & Text));
        }
    }
    if (!opened) {
        setErrorString(created->errorString());
        file.reset();
        return false;
    }
    // A replaced file's owner, group and mode carry over; a new file gets the mode
    // of a file made by open().
    const int descriptor = created->descriptor();
    const bool named = created->isNamed();
    if (replaced ? !takeOwnerAndMode(descriptor, *replaced)
                 : named && !created->setPermissions(ZFileDevice::newFilePermissions())) {
        setErrorString(replaced ? ZSystemError::stdString(errno) : created->errorString());
        file.reset();
        return false;
    }
    // The bytes stay within reach after the rename's attempt, for a file that
    // refuses to be replaced but lets itself be rewritten.
    if (replaced)
        keptDescriptor = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    // Where the system gave the file a name at once, an interruption must find it.
    if (named)
        pendingSlot = registerPending(ZFileSystemEntry(created->fileName()).nativeFilePath());
    ZIODevice::open(mode);
    return true;
}

bool ZSaveFile::rewriteInPlace()
{
    if (keptDescriptor == -1)
        return false;
    const ZByteArray native = ZFileSystemEntry(replacedPath).nativeFilePath();
    const int target = zOpenRetrying(native.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC, 0);
    if (target == -1)
        return false;
    struct stat info;
    if (::fstat(target, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(target);
        return false;
    }
    // From here on the old content is gone; a failure is the write's.
    ZFileSystemStamp::noteRewriteOf(zuint64(info.st_dev), zuint64(info.st_ino));
    bool written = ::ftruncate(target, 0) == 0;
    char block[65536];
    for (off_t offset = 0; written;) {
        const ssize_t got = ::pread(keptDescriptor, block, sizeof block, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            written = got == 0;
            break;
        }
        written = writeAll(target, block, size_t(got));
        offset += got;
    }
    if (written && durable)
        written = ::fdatasync(target) == 0;
    if (!written)
        fail(ZSystemError::stdString(errno));
    if (::close(target) != 0 && written)
        fail(ZSystemError::stdString(errno));
    return true;
}

void ZSaveFile::fail(const ZString &reason)
{
    if (failed)
        return;
    failed = true;
    setErrorString(reason.isEmpty() ? ZString(ZLatin1String("Unknown error")) : reason);
}

zint64 ZSaveFile::readData(char *, zint64)
{
    return -1;
}

zint64 ZSaveFile::writeData(const char *data, zint64 maxSize)
{
    if (failed || !file)
        return -1;
    const zint64 written = file->write(data, maxSize);
    if (written != maxSize) {
        fail(file->errorString());
        return -1;
    }
    return written;
}

bool ZSaveFile::flush()
{
    if (!file || failed)
        return false;
    if (!file->flush())
        fail(file->errorString());
    return !failed;
}

bool ZSaveFile::setPermissions(ZFileDevice::Permissions permissions)
{
    if (!file)
        return false;
    // A direct write keeps the target's mode: nothing to change.
    if (!temporary)
        return true;
    return file->setPermissions(permissions);
}

bool ZSaveFile::commit()
{
    if (!isOpen()) {
        zWarning("ZSaveFile::commit: File (%s) is not open", targetName.toLatin1().constData());
        return false;
    }
    if (!failed && !file->flush())
        fail(file->errorString());
    if (!failed && durable && (temporary || inPlace) && !syncData())
        fail(file->errorString());
    file->close();
    if (!failed && file->error() != ZFileDevice::NoError)
        fail(file->errorString());
    // The rename, and the removal of a new file that could not take the old one's
    // place, run with the interruptions held back. A new file without a name is
    // linked under the target's name in one step, with nothing to remove: its
    // place is either free or taken by the whole file. Where a file took that name
    // after the open, the temporary file moves the new one over it through a name
    // of its own, and holds the interruptions and fits that name itself.
    ZTemporaryFile *written = temporary ? static_cast<ZTemporaryFile *>(file.get()) : nullptr;
    std::optional<ZInterruptionsHeld> held;
    if (!written || replacedExisting || written->isNamed())
        held.emplace();
    if (!failed && written) {
        // An unnamed file is moved over the old one through a name of its own,
        // which must fit; a named file has one already.
        if (replacedExisting && !written->isNamed())
            written->setFileTemplate(temporaryTemplate(replacedPath, true));
        // The temporary file notes what the move changes: a name added where
        // there was none, or the bytes of the one file it replaces.
        const bool placed = replacedExisting
            ? written->replaceExisting(replacedPath, replacedDevice, replacedInode)
            : written->renameOverwrite(replacedPath);
        if (placed) {
            written->setAutoRemove(false);
            if (durable)
                syncFolder(ZFileInfo(replacedPath).absolutePath());
        } else {
            // A file that may not be replaced (another user's in a sticky folder,
            // say) but may be written takes the bytes in place, as in a folder
            // that takes no new file.
            const int error = errno;
            const ZString reason = written->errorString();
            if (!isRefusal(error) || !rewriteInPlace())
                fail(reason);
        }
    }
    release();
    return !failed;
}

void ZSaveFile::cancelWriting()
{
    if (!isOpen())
        return;
    file->close();
    release();
}

void ZSaveFile::close()
{
    if (isOpen())
        commit();
}

bool ZSaveFile::syncData()
{
    // Both kinds are made by open() as syncable files.
    if (temporary)
        return static_cast<DiskFile<ZTemporaryFile> *>(file.get())->syncData();
    return static_cast<DiskFile<ZFile> *>(file.get())->syncData();
}

void ZSaveFile::release()
{
    // A temporary file that was not renamed goes with its object.
    file.reset();
    if (keptDescriptor != -1)
        ::close(keptDescriptor);
    keptDescriptor = -1;
    unregisterPending(pendingSlot);
    pendingSlot = -1;
    temporary = false;
    inPlace = false;
    replacedExisting = false;
    ZIODevice::close();
}

void ZSaveFile::removeUnfinishedFiles()
{
    for (int slot = 0; slot < PendingSlots; ++slot) {
        if (!pendingUsed[slot])
            continue;
        std::atomic_signal_fence(std::memory_order_acquire);
        ::unlink(pendingNames[slot]);
    }
}
