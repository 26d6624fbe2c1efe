// The disk side of settings files, through ZFile, ZTemporaryFile and ZFileInfo:
// what a file looks like now, reading it whole, the writability test, and
// replacing it safely.
//
// A file is replaced through a durable ZSaveFile: a new file beside it, its data
// synced, renamed over the old one, so an interrupted or failed write leaves the
// old file whole; readers see the same names, contents and permissions as before.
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
// False when the file cannot be opened or read.
bool zSettingsReadFile(const ZString &path, ZByteArray *bytes, ZString *errorString = nullptr);
// An existing file: whether it opens for reading and writing. A missing one: its
// directory is created with all missing parents, then whether a new file can be
// made in it.
bool zSettingsCanWrite(const ZString &path, ZString *errorString = nullptr);
// Replaces the file's contents with text. A new file gets the default mode plus
// read and write for the owner (and read for group and others unless
// userPermissions); a replaced one keeps its mode. False on failure, with the
// old file untouched.
bool zSettingsWriteFile(const ZString &path, const ZByteArray &text, bool existed,
    bool userPermissions, ZString *errorString = nullptr);

#endif // ZSETTINGSDISK_P_H
