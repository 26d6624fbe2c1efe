// ZSaveFile: a file that is written whole or not at all. The bytes go to a new
// file beside the target (without a name where the system allows it, so that a
// process that dies leaves nothing behind), and commit() puts that file in the
// target's place with one rename, after every write, the flush and the close
// succeeded. Until then, and after any failure, the target keeps its old content
// and no new file stays beside it. The new file takes the owner, group, mode,
// extended attributes and access ACL of the file it replaces where the process
// may set them, and never grants more than that file did: not the set-user and
// set-group bits, not file capabilities, and a group that cannot be kept gets no
// more than everybody had. A file made where there was none has the mode of a
// file made by open(), the umask applied.
//
// Some targets are written as they are instead, every write still checked: an
// adopted stream (standard output), a name that stands for a descriptor of this
// process (/dev/stdout, /proc/self/fd/1: written through a copy of it, at its
// position and with its append mode), a path that is no regular file or leads
// elsewhere through /proc (a device, a pipe, which is never waited for: one that
// nobody reads fails at once). Some regular files are rewritten in place: a file
// with more than one name (a hard link, whose other names must see the new text),
// a writable file in a folder that takes no new file, and a writable file that
// refuses to be replaced (another user's file in a sticky folder such as /tmp;
// this one is found at commit(), from a new file kept for it). Their new text is
// gathered first (in memory, or in the kept file), and commit() makes sure the
// file system has room for all of it before the first old byte is overwritten,
// then copies it with the interrupting signals held back: a full disk leaves the
// old text, a signal finds the old text or the whole new one. Only a kill that no
// handler sees (SIGKILL) or a disk failure during that copy can leave it part new.
// A symbolic link is written through, also one that leads to no file yet: the
// file it leads to is replaced or made, and the link stays. Each link is followed
// from the folder it really lies in, and a ".." in a name is taken as the system
// takes it, not by cleaning the text.
//
// A durable file (setDurable) is also pushed to the disk at commit(): its data
// before the close, and, after the rename, the folder that holds the new name, so
// that a crash of the system too finds the old content or the whole new one.
//
// The rename into place runs with the interrupting signals (InterruptingSignals)
// held back, so that a signal finds either the old file or the whole new one, and
// no temporary name, in the folder. A new file gets a name before the rename only
// where the system makes no unnamed files, or, for the two system calls between
// the link and the rename, to replace an existing file; a kill that no handler
// sees (SIGKILL) can leave that name behind then.
//
// Invariants: fileName() is the target's name, never the temporary one. The first
// failure stays until the next open: later writes are refused, commit() fails and
// errorString() is the system's text of that failure. Destroying an open file
// that was not committed drops what was written.
#ifndef ZSAVEFILE_H
#define ZSAVEFILE_H

#include "zbytearray.h"
#include "zfile.h"
#include "ziodevice.h"
#include "zstring.h"

#include <signal.h>
#include <stdio.h>

struct stat;

#include <memory>

class ZSaveFile : public ZIODevice
{
public:
    ZSaveFile();
    explicit ZSaveFile(const ZString &name);
    ~ZSaveFile() override;

    ZString fileName() const;
    // Refused (with a warning) while the file is open.
    void setFileName(const ZString &name);

    // WriteOnly, with Text if wanted; the new content always replaces the old, so
    // Append and reading are refused.
    bool open(OpenMode mode) override;
    // Writes to a stream that stays the caller's (standard output), directly.
    bool open(FILE *stream, OpenMode mode);
    // commit() without its answer; the failure stays readable in errorString().
    void close() override;
    bool isSequential() const override;

    // Hands what was written to the system; false once any write failed.
    bool flush();
    // The mode bits the file gets; by default those of a file made by open(), the
    // umask applied. False when not open or when the system refuses; a direct
    // write keeps the target's mode and answers true.
    bool setPermissions(ZFileDevice::Permissions permissions);
    // Whether the target is written as it is rather than replaced by a new file
    // (see the top of this header); a refused rename found at commit() is not
    // known here yet.
    bool isWritingDirectly() const;
    // Whether commit() syncs to the disk (see the top of this header); off until
    // set, and kept from one open to the next.
    void setDurable(bool durable);
    // Whether the target's name was a symbolic link when the file was opened
    // (the file it leads to is written).
    bool writesThroughLink() const { return throughLink; }
    // A reason found outside the file for not opening it (a name the caller
    // refuses), for those who report the failure through errorString().
    using ZIODevice::setErrorString;

    // Ends the writing: the last bytes are flushed, the file is closed and a new
    // file is renamed over the target. False when any step or any earlier write
    // failed; the target then holds what it held before (a direct write keeps what
    // reached it), and errorString() says why.
    bool commit();
    // Ends the writing and drops a new file; the target stays as it was.
    void cancelWriting();

    // The signals that end a run: held back during the rename into place, and
    // the ones whose handler calls removeUnfinishedFiles.
    static constexpr int InterruptingSignals[] = { SIGINT, SIGTERM, SIGHUP, SIGQUIT };

    // The name of the file that writing name writes: the symbolic links at its
    // end followed, each from the folder it really lies in, also to a name where
    // no file is yet; name itself when it is no link and holds no "..". False,
    // errno set (ELOOP for links that loop), when there is none.
    static bool writtenName(const ZString &name, ZString *written);

    // The reason to give for an open for writing that failed with error: the
    // system's text, and for a pipe (name) that no process reads, that.
    static ZString openFailureReason(int error, const ZString &name);

    // Removes the new files of every save file still being written that have a
    // name in their folder (most have none until they are renamed into place).
    // Safe in a signal handler: a run that is interrupted leaves none behind.
    static void removeUnfinishedFiles();

protected:
    zint64 readData(char *data, zint64 maxSize) override;
    zint64 writeData(const char *data, zint64 maxSize) override;

private:
    // How the bytes reach the target.
    enum Way {
        NotOpen,
        Replacing, // a new file (file), renamed over the target at commit()
        Adopted, // a stream of the caller's (file)
        Direct, // the target's own descriptor (targetDescriptor)
        InPlace, // gathered (staged), copied into targetDescriptor at commit()
    };

    // Keeps the first failure: its text and the end of every later write.
    void fail(const ZString &reason);
    // The target as replacedPath names it, a regular file that stat described
    // (null for none): rewritten in place, replaced, or, where no new file can
    // be made, written as it is.
    bool openRegular(OpenMode mode, const struct stat *replaced);
    // open() for a target that may be a link, a device or lead through /proc.
    bool openAnyTarget(OpenMode mode);
    // Writes the target as it is: a copy of the process's own descriptor that
    // the name stands for, else the file opened without a wait.
    bool openDirect(OpenMode mode);
    // A new file for replacedPath, which replaces the file stat described (null
    // for none).
    bool openReplacement(OpenMode mode, const struct stat *replaced);
    // After no new file could be made: the old file rewritten where it is, when
    // its folder takes no new file.
    bool openInClosedFolder(OpenMode mode, const struct stat *replaced);
    // Gathers the new text for the regular file replacedPath, which stat
    // described, to rewrite it where it is at commit().
    bool openInPlace(OpenMode mode, const struct stat &replaced);
    // A new file beside path; replaced is the file it is to replace, if any.
    bool openTemporary(const ZString &path, OpenMode mode, const struct stat *replaced);
    // After a refused rename: writes the kept new file's bytes into the
    // replaced file, failing the save file when that fails. False, nothing
    // touched, when that file cannot be opened for writing.
    bool rewriteRefusedTarget();
    // Pushes the flushed data of a new file to the disk; false (the file's error
    // set) when the system refuses.
    bool syncData();
    void release();
    // The slot of the registry of unfinished files that holds this file's
    // temporary name, -1 for none.
    int pendingSlot = -1;
    // A second descriptor of a new file that replaces one, for
    // rewriteRefusedTarget.
    int keptDescriptor = -1;
    // The target, where it is written as it is or rewritten in place.
    int targetDescriptor = -1;
    Way way = NotOpen;
    // How often this open started again after the target changed under it.
    int lookedAgain = 0;

    ZString targetName;
    // Where a new file goes (the target, or the file a link to it leads to).
    ZString replacedPath;
    std::unique_ptr<ZFile> file;
    // The new text of a file rewritten in place.
    ZByteArray staged;
    bool throughLink = false;
    // A new file that is to take the place of an existing one (replacedPath),
    // which stat told of when the file was opened.
    bool replacedExisting = false;
    zuint64 replacedDevice = 0;
    zuint64 replacedInode = 0;
    bool durable = false;
    bool failed = false;
};

#endif // ZSAVEFILE_H
