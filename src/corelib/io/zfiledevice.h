// ZFileDevice: the device whose medium is a file engine. It owns its engine,
// gathers writes in a 16384-byte buffer that reaches the engine before any read,
// seek, size query or close, and keeps an error code beside the device's text.
// It opens nothing itself (ZFile and ZTemporaryFile do); it also carries the
// vocabulary that all file code shares: error codes, permission bits, handle flags.
#ifndef ZFILEDEVICE_H
#define ZFILEDEVICE_H

#include "zglobal.h"
#include "ziodevice.h"
#include "zstring.h"

class ZFileDevicePrivate;

class ZFileDevice : public ZIODevice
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

    // Whether the engine closes an adopted C stream when the device closes.
    enum FileHandleFlag { DontCloseHandle = 0, AutoCloseHandle = 0x1 };
    typedef int FileHandleFlags;

    // Options of a memory mapping: a private mapping is a copy-on-write view.
    enum MemoryMapFlag { NoOptions = 0, MapPrivateOption = 0x1 };
    typedef int MemoryMapFlags;

    ~ZFileDevice() override;

    FileError error() const;
    void unsetError();

    bool isSequential() const override;
    void close() override;
    zint64 size() const override;
    bool seek(zint64 pos) override;
    bool atEnd() const override;

    // Hands the write buffer to the engine, then flushes the engine.
    bool flush();

    virtual ZString fileName() const;
    virtual bool resize(zint64 sz);
    virtual Permissions permissions() const;
    virtual bool setPermissions(Permissions permissionSpec);

    // The permissions open() gives a file it creates: read and write for the
    // owner, the group and others (0666) less the process's umask, which stays as
    // it was.
    static Permissions newFilePermissions();

protected:
    explicit ZFileDevice(ZFileDevicePrivate &dd);

    zint64 readData(char *data, zint64 maxSize) override;
    zint64 readLineData(char *data, zint64 maxSize) override;
    zint64 writeData(const char *data, zint64 maxSize) override;

    ZFileDevicePrivate *d_func() const;

private:
    friend class ZFileDevicePrivate;
};

#endif // ZFILEDEVICE_H
