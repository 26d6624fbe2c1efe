#include "zsavefile.h"

#include "zabstractfileengine_p.h"
#include "zfile_p.h"
#include "zfileinfo.h"
#include "zfilesystementry_p.h"
#include "zlogging.h"
#include "ztemporaryfile.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <atomic>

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

// Holds back the signals that end a run for the life of the object.
class InterruptionsHeld
{
public:
    InterruptionsHeld()
    {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : ZSaveFile::InterruptingSignals)
            sigaddset(&held, signal);
        sigprocmask(SIG_BLOCK, &held, &previous);
    }
    ~InterruptionsHeld() { sigprocmask(SIG_SETMASK, &previous, nullptr); }
    InterruptionsHeld(const InterruptionsHeld &) = delete;
    InterruptionsHeld &operator=(const InterruptionsHeld &) = delete;

private:
    sigset_t previous;
};

// The name a new file has while it is not yet in place (where it needs one at
// all): hidden, beside the target, and ending in ".tmp", so that neither a later
// run nor a make rule nor a wildcard over the folder takes it for an output.
ZString temporaryTemplate(const ZString &path)
{
    const int slash = path.lastIndexOf(ZChar('/'));
    return path.left(slash + 1) + ZChar('.') + path.mid(slash + 1) + ZLatin1String(".XXXXXX.tmp");
}

bool isProcessHandleName(const ZString &absolutePath)
{
    return absolutePath.startsWith(ZLatin1String("/dev/"))
        || absolutePath.startsWith(ZLatin1String("/proc/"));
}

// A file whose written bytes can be pushed to the disk (fdatasync). A file keeps
// its engine to itself and its subclasses, so the files that a durable write may
// sync are made as this.
template <typename File> class SyncableFile : public File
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
};

// Makes a new name in the folder durable. Files open no folders, so this one
// stays with the system calls.
void syncFolder(const ZString &folder)
{
    const ZByteArray native = ZFileSystemEntry(folder).nativeFilePath();
    int fd;
    do {
        fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd == -1 && errno == EINTR);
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
    const ZFileInfo target(targetName);
    // A device or a pipe is written as it is; there is nothing to replace. Names in
    // /dev and /proc (/dev/stdout, /proc/self/fd/1) stand for what the process
    // holds open, even when that is a regular file: a new file beside it would
    // not be what the name stands for.
    if ((target.exists() && !target.isFile()) || isProcessHandleName(target.absoluteFilePath()))
        return openDirect(targetName, mode);
    replacedPath = target.isSymLink() && target.exists() ? target.canonicalFilePath() : targetName;
    if (openTemporary(replacedPath, mode))
        return true;
    // A folder that takes no new file leaves only the old file itself to
    // rewrite; a full disk must not cost the old content that way.
    const ZFileInfo replaced(replacedPath);
    if (replaced.isFile() && replaced.isWritable() && !ZFileInfo(replaced.path()).isWritable()
        && openDirect(replacedPath, mode)) {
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
    file.reset(new SyncableFile<ZFile>(path));
    temporary = false;
    if (!file->open(mode | Truncate)) {
        setErrorString(file->errorString());
        file.reset();
        return false;
    }
    ZIODevice::open(mode);
    return true;
}

bool ZSaveFile::openTemporary(const ZString &path, OpenMode mode)
{
    ZTemporaryFile *created = new SyncableFile<ZTemporaryFile>(temporaryTemplate(path));
    file.reset(created);
    temporary = true;
    if (!created->open(ReadWrite | (mode & Text))
        || !created->setPermissions(ZFileDevice::newFilePermissions())) {
        setErrorString(created->errorString());
        file.reset();
        return false;
    }
    // Where the system gave the file a name at once, an interruption must find it.
    if (created->isNamed())
        pendingSlot = registerPending(ZFileSystemEntry(created->fileName()).nativeFilePath());
    ZIODevice::open(mode);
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
    // place, run with the interruptions held back.
    const InterruptionsHeld held;
    if (!failed && temporary) {
        ZTemporaryFile *written = static_cast<ZTemporaryFile *>(file.get());
        // The name may be new: answers that it is missing no longer hold. A file
        // put in place of another is moved by a rename, which counts itself as
        // an alteration; linked under a name that was free, it only adds one.
        ZFileInfo::noteAddition();
        if (written->renameOverwrite(replacedPath)) {
            written->setAutoRemove(false);
            if (durable)
                syncFolder(ZFileInfo(replacedPath).absolutePath());
        } else {
            fail(written->errorString());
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
        return static_cast<SyncableFile<ZTemporaryFile> *>(file.get())->syncData();
    return static_cast<SyncableFile<ZFile> *>(file.get())->syncData();
}

void ZSaveFile::release()
{
    // A temporary file that was not renamed goes with its object.
    file.reset();
    unregisterPending(pendingSlot);
    pendingSlot = -1;
    temporary = false;
    inPlace = false;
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
