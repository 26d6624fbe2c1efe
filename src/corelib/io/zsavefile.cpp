#include "zsavefile.h"

#include "zsavefile_p.h"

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
#include <stdlib.h>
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

// How often an open starts again when the target turned out to be another file
// than the one looked at a moment before (a file put in its place meanwhile).
constexpr int MaxLooksAgain = 3;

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

// The folder a path's last part lies in, as the system finds it when it opens
// the path: every link and "." or ".." in the folder's name resolved. False,
// errno set, when the folder cannot be resolved (it does not exist, say).
bool realFolderOf(const ZByteArray &path, ZByteArray *folder)
{
    const int slash = path.lastIndexOf('/');
    const ZByteArray named = slash < 0 ? ZByteArray(".")
        : slash == 0                   ? ZByteArray("/")
                                       : path.left(slash);
    char resolved[PATH_MAX];
    if (!::realpath(named.constData(), resolved))
        return false;
    *folder = ZByteArray(resolved);
    return true;
}

// The path of the last part of path in its real folder (realFolderOf).
bool inRealFolder(const ZByteArray &path, ZByteArray *placed)
{
    ZByteArray folder;
    if (!realFolderOf(path, &folder))
        return false;
    const int slash = path.lastIndexOf('/');
    *placed = folder + (folder.endsWith('/') ? "" : "/") + path.mid(slash + 1);
    return true;
}

// Whether a ".." in the path may lead elsewhere than the text says: after a
// folder that may be a link, the system goes up from where the link leads.
bool hasParentStep(const ZByteArray &path)
{
    for (int at = path.indexOf(".."); at != -1; at = path.indexOf("..", at + 1)) {
        if ((at == 0 || path.at(at - 1) == '/')
            && (at + 2 == path.size() || path.at(at + 2) == '/'))
            return true;
    }
    return false;
}

// The name a path leads to once the symbolic links at its end are followed, a
// link that leads nowhere too (to the name the new file takes). Each link's text
// is taken from the folder the link really lies in, and the name found is put in
// its real folder, so that a ".." behind a linked folder leads where the system
// goes, and a new file made beside it lies on the same file system. A path
// without links and without ".." stays as it is. False, with errno set (ELOOP
// for a chain of links that does not end), when there is no such name.
bool followLinks(const ZString &path, ZString *followed)
{
    ZByteArray current = ZFileSystemEntry(path).nativeFilePath();
    bool asWritten = !hasParentStep(current);
    for (int hop = 0; hop <= MaxLinkHops; ++hop) {
        // No link text: the name is no link (or none that can be followed).
        const ZByteArray link = zReadLink(current.constData());
        if (link.isEmpty()) {
            if (asWritten) {
                *followed
                    = hop == 0 ? path : ZString::fromLatin1(current.constData(), current.size());
                return true;
            }
            ZByteArray placed;
            if (!inRealFolder(current, &placed))
                return false;
            *followed = ZString::fromLatin1(placed.constData(), placed.size());
            return true;
        }
        ZByteArray folder;
        if (!link.startsWith('/') && !realFolderOf(current, &folder))
            return false;
        current = link.startsWith('/') ? link : folder + (folder.endsWith('/') ? "" : "/") + link;
        asWritten = false;
    }
    errno = ELOOP;
    return false;
}

// The failures of a rename that say it is not allowed (another user's file in a
// sticky folder, an immutable file, a mount point), not that the disk is in
// trouble: only then may the old file be rewritten in place instead.
bool isRefusal(int error)
{
    return error == EPERM || error == EACCES || error == EBUSY;
}

// The file system type that statfs() gives for /proc.
constexpr long processFileSystem = 0x9fa0;

// What a name stands for that lies in /proc (/proc/self/fd/1), whose folder does
// (/dev/fd/1), or that a link at its end leads there (/dev/stdout).
enum class ProcessName {
    None, // a name of the file system; real folders below /dev, such as /dev/shm, hold real files
    OwnDescriptor, // a descriptor this process holds open
    Other, // anything else of /proc (another process's descriptor, a setting)
};

// Whether the real folder is the descriptor folder of this process: /proc/PID/fd,
// or /proc/PID/task/TID/fd for one of its threads (what self and thread-self
// lead to).
bool isOwnDescriptorFolder(const ZByteArray &folder)
{
    const ZByteArray own = ZByteArray("/proc/") + ZByteArray::number(int(::getpid()));
    if (!folder.startsWith(own.constData()))
        return false;
    const ZByteArray rest = folder.mid(own.size());
    if (rest == "/fd")
        return true;
    if (!rest.startsWith("/task/") || rest.size() <= 9 || rest.mid(rest.size() - 3) != "/fd")
        return false;
    const ZByteArray thread = rest.mid(6, rest.size() - 9);
    bool numeric = false;
    thread.toInt(&numeric);
    return numeric;
}

// Where the folder lies is asked of the file system it is on, in one call: a walk
// over its path would cost a call per folder above it. descriptor receives the
// number of an own descriptor.
ProcessName processName(const ZString &absolutePath, int *descriptor)
{
    static const char process[] = "/proc/";
    ZByteArray current = ZFileSystemEntry(absolutePath).nativeFilePath();
    for (int hop = 0; hop <= MaxLinkHops; ++hop) {
        const int slash = current.lastIndexOf('/');
        const ZByteArray folder = slash > 0 ? current.left(slash) : ZByteArray("/");
        struct statfs fileSystem;
        if (current.startsWith(process)
            || (::statfs(folder.constData(), &fileSystem) == 0
                && long(fileSystem.f_type) == processFileSystem)) {
            ZByteArray realFolder;
            const ZByteArray leaf = current.mid(slash + 1);
            bool numeric = false;
            const int number = leaf.toInt(&numeric, 10);
            if (numeric && number >= 0 && realFolderOf(current, &realFolder)
                && isOwnDescriptorFolder(realFolder)) {
                *descriptor = number;
                return ProcessName::OwnDescriptor;
            }
            return ProcessName::Other;
        }
        const ZByteArray link = zReadLink(current.constData());
        if (link.isEmpty())
            return ProcessName::None;
        ZByteArray linkFolder = folder;
        if (!link.startsWith('/') && !realFolderOf(current, &linkFolder))
            return ProcessName::None;
        current = link.startsWith('/') ? link
                                       : linkFolder + (linkFolder.endsWith('/') ? "" : "/") + link;
    }
    return ProcessName::None;
}

bool leadsThroughProcess(const ZString &absolutePath)
{
    int descriptor = -1;
    return processName(absolutePath, &descriptor) != ProcessName::None;
}

// A copy of an own descriptor that may be written: shared with the original, its
// position and append mode (a ">> log" of the shell) hold for what is written.
// -1, errno set, when it is not open or not for writing.
int copyOfOwnDescriptor(int descriptor)
{
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags == -1)
        return -1;
    if ((flags & O_ACCMODE) == O_RDONLY) {
        errno = EBADF;
        return -1;
    }
    return ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
}

// Opens a target that is not replaced, for writing, without a wait: a pipe that
// nobody reads fails at once (ENXIO) rather than keeping the run waiting for a
// reader. Once open it is written as any other file, waiting while a pipe is
// full. A name that may not exist yet is created.
int openWithoutWait(const ZByteArray &native, int extraFlags)
{
    const int fd = zOpenRetrying(
        native.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | extraFlags, 0666);
    if (fd == -1)
        return -1;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

// The reason of a failed open for writing; a pipe without a reader says so.
ZString openFailureText(int error, const ZByteArray &native)
{
    return ZSaveFile::openFailureReason(
        error, ZString::fromLatin1(native.constData(), native.size()));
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
    return way == Adopted || way == Direct || way == InPlace;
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
    lookedAgain = 0;
    // The common targets first, for one lstat() at most: a regular file with no
    // link in its place, or no file at all, outside /proc, named without "..".
    // Everything else takes the careful way.
    const ZByteArray native = ZFileSystemEntry(targetName).nativeFilePath();
    if (native.startsWith("/proc/") || hasParentStep(native))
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
    return openRegular(mode, present ? &old : nullptr);
}

bool ZSaveFile::openRegular(OpenMode mode, const struct stat *replaced)
{
    // A new file would leave the other names of a file with several keeping the
    // old text: such a file is rewritten where it is.
    if (replaced && replaced->st_nlink > 1)
        return openInPlace(mode, *replaced);
    if (openReplacement(mode, replaced))
        return true;
    // A folder below /proc takes no new file, and its names stand for what the
    // process holds open: the target is written as it is.
    if (leadsThroughProcess(ZFileInfo(targetName).absoluteFilePath()))
        return openDirect(mode);
    return openInClosedFolder(mode, replaced);
}

bool ZSaveFile::openAnyTarget(OpenMode mode)
{
    const ZFileInfo target(targetName);
    // A device or a pipe is written as it is; there is nothing to replace. A name
    // that leads through /proc (/dev/stdout, /proc/self/fd/1) stands for what the
    // process holds open, even when that is a regular file: a new file beside it
    // would not be what the name stands for.
    if ((target.exists() && !target.isFile()) || leadsThroughProcess(target.absoluteFilePath()))
        return openDirect(mode);
    throughLink = target.isSymLink();
    if (!followLinks(targetName, &replacedPath)) {
        setErrorString(ZSystemError::stdString(errno));
        return false;
    }
    struct stat old;
    const bool replacing
        = ::stat(ZFileSystemEntry(replacedPath).nativeFilePath().constData(), &old) == 0
        && S_ISREG(old.st_mode);
    return openRegular(mode, replacing ? &old : nullptr);
}

bool ZSaveFile::openReplacement(OpenMode mode, const struct stat *replaced)
{
    replacedExisting = replaced != nullptr;
    replacedDevice = replaced ? zuint64(replaced->st_dev) : 0;
    replacedInode = replaced ? zuint64(replaced->st_ino) : 0;
    return openTemporary(replacedPath, mode, replaced);
}

bool ZSaveFile::openInClosedFolder(OpenMode mode, const struct stat *replaced)
{
    // A folder that takes no new file leaves only the old file itself to
    // rewrite.
    const ZFileInfo old(replacedPath);
    if (!replaced || !old.isWritable() || ZFileInfo(old.path()).isWritable())
        return false;
    const ZString reason = errorString();
    if (openInPlace(mode, *replaced))
        return true;
    // Why no new file could be made is the failure to tell.
    setErrorString(reason);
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
    if (!file->open(stream, mode | WriteOnly)) {
        setErrorString(file->errorString());
        file.reset();
        return false;
    }
    way = Adopted;
    ZIODevice::open(mode | WriteOnly);
    return true;
}

bool ZSaveFile::openDirect(OpenMode mode)
{
    const ZString absolute = ZFileInfo(targetName).absoluteFilePath();
    const ZByteArray native = ZFileSystemEntry(absolute).nativeFilePath();
    int own = -1;
    const ProcessName kind = processName(absolute, &own);
    // What is written may be the bytes of a regular file (standard output sent
    // to one, say), and a name that does not exist yet is made.
    ZFileSystemStamp::noteRewrite();
    int fd;
    if (kind == ProcessName::OwnDescriptor) {
        fd = copyOfOwnDescriptor(own);
    } else {
        ZFileSystemStamp::noteAdditionOf(targetName);
        fd = openWithoutWait(native, O_CREAT);
    }
    if (fd == -1) {
        setErrorString(openFailureText(errno, native));
        return false;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        setErrorString(ZSystemError::stdString(errno));
        ::close(fd);
        return false;
    }
    if (S_ISREG(info.st_mode) && kind != ProcessName::OwnDescriptor) {
        // A regular file reached through /proc gets the new text alone, as a
        // shell's ">" gives it. A regular file where a device or pipe was a moment
        // ago is replaced as any other.
        if (kind == ProcessName::None) {
            ::close(fd);
            if (++lookedAgain > MaxLooksAgain) {
                setErrorString(ZSystemError::stdString(EAGAIN));
                return false;
            }
            replacedPath = targetName;
            return openRegular(mode, &info);
        }
        ZFileSystemStamp::noteRewriteOf(zuint64(info.st_dev), zuint64(info.st_ino));
        if (::ftruncate(fd, 0) != 0) {
            setErrorString(ZSystemError::stdString(errno));
            ::close(fd);
            return false;
        }
    }
    targetDescriptor = fd;
    way = Direct;
    ZIODevice::open(mode);
    return true;
}

bool ZSaveFile::openInPlace(OpenMode mode, const struct stat &replaced)
{
    // The file is there: opened without creation, which a sticky folder may refuse
    // for another user's file even where writing it is allowed, and without a
    // wait, in case a pipe took its name meanwhile. Nothing changes before
    // commit().
    const ZByteArray native = ZFileSystemEntry(replacedPath).nativeFilePath();
    const int fd = openWithoutWait(native, 0);
    if (fd == -1) {
        setErrorString(openFailureText(errno, native));
        return false;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_dev != replaced.st_dev
        || info.st_ino != replaced.st_ino) {
        // Another file took the name since it was looked at: start again from it,
        // a few times at most.
        ::close(fd);
        if (++lookedAgain > MaxLooksAgain) {
            setErrorString(ZSystemError::stdString(EAGAIN));
            return false;
        }
        return openAnyTarget(mode);
    }
    targetDescriptor = fd;
    staged.clear();
    way = InPlace;
    ZIODevice::open(mode);
    return true;
}

bool ZSaveFile::openTemporary(const ZString &path, OpenMode mode, const struct stat *replaced)
{
    DiskFile<ZTemporaryFile> *created
        = new DiskFile<ZTemporaryFile>(temporaryTemplate(path, false));
    file.reset(created);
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
    // A replaced file's owner, group, mode and attributes carry over; a new file
    // gets the mode of a file made by open().
    const int descriptor = created->descriptor();
    const bool named = created->isNamed();
    if (replaced ? !zTakeReplacedAttributes(
            ZFileSystemEntry(path).nativeFilePath().constData(), descriptor, *replaced)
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
    way = Replacing;
    ZIODevice::open(mode);
    return true;
}

bool ZSaveFile::rewriteRefusedTarget()
{
    struct stat kept;
    if (keptDescriptor == -1 || ::fstat(keptDescriptor, &kept) != 0)
        return false;
    const ZByteArray native = ZFileSystemEntry(replacedPath).nativeFilePath();
    const int target = openWithoutWait(native, 0);
    if (target == -1)
        return false;
    struct stat info;
    if (::fstat(target, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(target);
        return false;
    }
    ZRewriteSource source;
    source.descriptor = keptDescriptor;
    source.size = zint64(kept.st_size);
    const bool written = zRewriteInPlace(target, source, durable);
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

// The most a file rewritten in place may take: its new text is held in memory
// until commit().
constexpr zint64 MaxStagedSize = zint64(1) << 30;

zint64 ZSaveFile::writeData(const char *data, zint64 maxSize)
{
    if (failed)
        return -1;
    switch (way) {
    case Replacing:
    case Adopted: {
        const zint64 written = file->write(data, maxSize);
        if (written != maxSize) {
            fail(file->errorString());
            return -1;
        }
        return written;
    }
    case Direct:
        if (!zWriteAll(targetDescriptor, data, size_t(maxSize))) {
            fail(ZSystemError::stdString(errno));
            return -1;
        }
        return maxSize;
    case InPlace:
        if (maxSize > MaxStagedSize - staged.size()) {
            fail(ZSystemError::stdString(EFBIG));
            return -1;
        }
        staged.append(data, int(maxSize));
        return maxSize;
    case NotOpen:
        break;
    }
    return -1;
}

bool ZSaveFile::flush()
{
    if (way == NotOpen || failed)
        return false;
    if (file && !file->flush())
        fail(file->errorString());
    return !failed;
}

bool ZSaveFile::setPermissions(ZFileDevice::Permissions permissions)
{
    if (way == NotOpen)
        return false;
    // A file written as it is keeps its mode: nothing to change.
    if (way != Replacing)
        return true;
    return file->setPermissions(permissions);
}

bool ZSaveFile::commit()
{
    if (!isOpen()) {
        zWarning("ZSaveFile::commit: File (%s) is not open", targetName.toLatin1().constData());
        return false;
    }
    if (way == Direct || way == InPlace) {
        if (!failed && way == InPlace) {
            ZRewriteSource source;
            source.bytes = staged.constData();
            source.size = staged.size();
            if (!zRewriteInPlace(targetDescriptor, source, durable))
                fail(ZSystemError::stdString(errno));
        }
        const int closed = ::close(targetDescriptor);
        targetDescriptor = -1;
        if (closed != 0 && errno != EINTR)
            fail(ZSystemError::stdString(errno));
        release();
        return !failed;
    }
    if (!failed && !file->flush())
        fail(file->errorString());
    if (!failed && durable && way == Replacing && !syncData())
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
    ZTemporaryFile *written
        = way == Replacing ? static_cast<ZTemporaryFile *>(file.get()) : nullptr;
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
            // that takes no new file. The copy holds the interruptions itself.
            const int error = errno;
            const ZString reason = written->errorString();
            held.reset();
            if (!isRefusal(error) || !rewriteRefusedTarget())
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
    if (file)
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
    return static_cast<DiskFile<ZTemporaryFile> *>(file.get())->syncData();
}

void ZSaveFile::release()
{
    // A temporary file that was not renamed goes with its object.
    file.reset();
    if (keptDescriptor != -1)
        ::close(keptDescriptor);
    keptDescriptor = -1;
    if (targetDescriptor != -1)
        ::close(targetDescriptor);
    targetDescriptor = -1;
    // The text of an in-place rewrite goes, and its memory with it.
    staged = ZByteArray();
    unregisterPending(pendingSlot);
    pendingSlot = -1;
    way = NotOpen;
    replacedExisting = false;
    ZIODevice::close();
}

ZString ZSaveFile::openFailureReason(int error, const ZString &name)
{
    struct stat info;
    if (error == ENXIO && ::stat(ZFileSystemEntry(name).nativeFilePath().constData(), &info) == 0
        && S_ISFIFO(info.st_mode))
        return ZString::fromLatin1("no process reads the pipe");
    return ZSystemError::stdString(error);
}

bool ZSaveFile::writtenName(const ZString &name, ZString *written)
{
    return followLinks(name, written);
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
