// ZSaveFile: a file that is written whole or not at all. The bytes go to a new
// file beside the target (without a name where the system allows it, so that a
// process that dies leaves nothing behind), and commit() puts that file in the
// target's place with one rename, after every write, the flush and the close
// succeeded. Until then, and after any failure, the target keeps its old content
// and no new file stays beside it. The new file takes the owner, group and mode
// of the file it replaces (the owner and group where the process may set them,
// the set-user and set-group bits never); a file made where there was none has
// the mode of a file made by open(), the umask applied.
//
// Some targets are written directly instead, every write still checked: an
// adopted stream (standard output), a path that exists but is no regular file (a
// device, a pipe) or leads through /proc (/dev/stdout), and, rewritten in place,
// a file with more than one name (a hard link, whose other names must see the new
// text), a writable file in a folder that takes no new file, and a writable file
// that refuses to be replaced (another user's file in a sticky folder such as
// /tmp; this one is found at commit(), from a new file kept for it). A symbolic
// link is written through, also one that leads to no file yet: the file it leads
// to is replaced or made, and the link stays.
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
    // Whether the bytes go straight to the target (see the top of this header); a
    // refused rename found at commit() is not known here yet.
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

    // Removes the new files of every save file still being written that have a
    // name in their folder (most have none until they are renamed into place).
    // Safe in a signal handler: a run that is interrupted leaves none behind.
    static void removeUnfinishedFiles();

protected:
    zint64 readData(char *data, zint64 maxSize) override;
    zint64 writeData(const char *data, zint64 maxSize) override;

private:
    // Keeps the first failure: its text and the end of every later write.
    void fail(const ZString &reason);
    bool openDirect(const ZString &path, OpenMode mode);
    // open() for a target that may be a link, a device or lead through /proc.
    bool openAnyTarget(OpenMode mode);
    // A new file for replacedPath, which replaces the file stat described (null
    // for none).
    bool openReplacement(OpenMode mode, const struct stat *replaced);
    // After no new file could be made: the old file rewritten where it is, when
    // its folder takes no new file.
    bool openInClosedFolder(OpenMode mode);
    // Rewrites the existing file replacedPath where it is.
    bool openInPlace(OpenMode mode);
    // A new file beside path; replaced is the file it is to replace, if any.
    bool openTemporary(const ZString &path, OpenMode mode, const struct stat *replaced);
    // After a refused rename: writes the new file's bytes into the replaced file,
    // failing the save file when a write fails. False, nothing touched, when
    // that file cannot be opened for writing.
    bool rewriteInPlace();
    // Pushes the flushed data of a new file or of one rewritten in place to the
    // disk; false (the file's error set) when the system refuses.
    bool syncData();
    void release();
    // The slot of the registry of unfinished files that holds this file's
    // temporary name, -1 for none.
    int pendingSlot = -1;
    // A second descriptor of a new file that replaces one, for rewriteInPlace.
    int keptDescriptor = -1;

    ZString targetName;
    // Where a new file goes (the target, or the file a link to it leads to).
    ZString replacedPath;
    std::unique_ptr<ZFile> file;
    bool temporary = false;
    // A regular file rewritten in place (several names, a closed folder), the
    // kind of direct write that commit() syncs when durable.
    bool inPlace = false;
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
