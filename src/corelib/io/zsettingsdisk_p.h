// The disk side of settings files, through ZFile, ZTemporaryFile and ZFileInfo:
// what a file looks like now, reading it whole, the writability test, the lock
// that keeps one process's change from another's, and replacing it safely.
//
// A file is replaced through a durable ZSaveFile: a new file beside it, its data
// synced, renamed over the old one, so an interrupted or failed write leaves the
// old file whole; readers see the same names, contents and permissions as before.
// Writers that hold ZSettingsFileLock take turns: each reads the file that the one
// before it left, so no change is lost.
#ifndef ZSETTINGSDISK_P_H
#define ZSETTINGSDISK_P_H

#include "zbytearray.h"
#include "zdatetime.h"
#include "zstring.h"

struct ZSettingsDiskState
{
    bool exists = false;
    zint64 size = 0; // 0 when missing
    ZDateTime modified; // null when missing
};

// Each operation that can fail puts the reason of a failure (a system error text
// such as "Permission denied") in errorString when that is not null.
ZSettingsDiskState zSettingsDiskState(const ZString &path);
// False when the file cannot be opened or read, and for what is no regular file
// (a pipe, a device: refused without a wait, "not a regular file"). A name that
// cannot be looked at (a loop of links) exists for zSettingsDiskState, so that the
// read tells why.
bool zSettingsReadFile(const ZString &path, ZByteArray *bytes, ZString *errorString = nullptr);
// An existing file: whether it opens for reading and writing. A missing one: the
// directory where the name leads (through a link that leads nowhere too) is
// created with all missing parents, then whether a new file can be made in it. A
// name that cannot be looked at fails with the system's reason (a loop of links).
bool zSettingsCanWrite(const ZString &path, ZString *errorString = nullptr);
// Replaces the file's contents with text. A new file gets the default mode plus
// read and write for the owner (and read for group and others unless
// userPermissions); a replaced one keeps its mode. False on failure, with the
// old file untouched.
bool zSettingsWriteFile(const ZString &path, const ZByteArray &text, bool existed,
    bool userPermissions, ZString *errorString = nullptr);

// An advisory lock (flock) on a settings file for the life of the object, around
// the read, change and write of one process. The file is replaced by renames, so a
// lock that was taken on a file replaced meanwhile is dropped and taken again on
// the file now under the name. A missing file is made, empty, to be locked (where
// a link that leads nowhere leads: the lock is on the file the name leads to);
// when the change cannot be written, discardCreated() takes that file away again
// and the link stays. What is no regular file is not locked.
class ZSettingsFileLock
{
public:
    explicit ZSettingsFileLock(const ZString &path);
    ~ZSettingsFileLock();
    ZSettingsFileLock(const ZSettingsFileLock &) = delete;
    ZSettingsFileLock &operator=(const ZSettingsFileLock &) = delete;

    // False, with the reason in errorString(), when the file could not be opened
    // or locked. A file system without locks leaves the file usable, unlocked.
    bool isHeld() const { return held; }
    ZString errorString() const { return reason; }
    // Whether the file was made for the lock (it did not exist before).
    bool created() const { return made; }
    // Removes a file made for the lock that is still empty.
    void discardCreated();

private:
    ZByteArray nativePath;
    ZString reason;
    int descriptor = -1;
    bool held = false;
    bool made = false;
};

#endif // ZSETTINGSDISK_P_H
