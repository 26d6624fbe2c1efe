// ZFileDevice: the device whose medium is a file engine. For now it carries only
// the vocabulary that all file code shares: the error codes of devices and
// engines and the permission bits (ZFile::Permissions reaches them through ZFile).
#ifndef ZFILEDEVICE_H
#define ZFILEDEVICE_H

#include "zglobal.h"

class ZFileDevice
{
public:
    // The codes 3, 6 and 7 are not used.
    enum FileError {
        NoError = 0,
        ReadError = 1,
        WriteError = 2,
        ResourceError = 4,
        OpenError = 5,
        UnspecifiedError = 8,
        RemoveError = 9,
        RenameError = 10,
        PositionError = 11,
        ResizeError = 12,
        PermissionsError = 13,
        CopyError = 14
    };

    // 16 bits; the same layout is the permission part (0xFFFF) of the engines'
    // file flags. The "User" bits are what the system answers for this process.
    enum Permission {
        ReadOwner = 0x4000,
        WriteOwner = 0x2000,
        ExeOwner = 0x1000,
        ReadUser = 0x0400,
        WriteUser = 0x0200,
        ExeUser = 0x0100,
        ReadGroup = 0x0040,
        WriteGroup = 0x0020,
        ExeGroup = 0x0010,
        ReadOther = 0x0004,
        WriteOther = 0x0002,
        ExeOther = 0x0001
    };
    typedef uint Permissions;
};

#endif // ZFILEDEVICE_H
