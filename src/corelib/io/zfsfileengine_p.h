// ZFSFileEngine: the native engine over POSIX behind every file. It opens a path
// with open(), or adopts a C stream somebody else opened, and reads, writes,
// seeks, resizes, maps and answers questions about that one file.
//
// It keeps no buffer (the file device does) and refuses to open without the
// Unbuffered bit. Offsets handed to the C library are signed 32-bit: seeks and
// mappings beyond 2147483647 are refused. An adopted stream is closed only when
// its handle flags ask for it.
#ifndef ZFSFILEENGINE_P_H
#define ZFSFILEENGINE_P_H

#include "zabstractfileengine_p.h"
#include "zfiledevice.h"
#include "zfilesystementry_p.h"
#include "zfilesystemmetadata_p.h"
#include "zhash.h"
#include "zpair.h"

#include <stdio.h>

class ZFSFileEngine;

class ZFSFileEnginePrivate : public ZAbstractFileEnginePrivate
{
public:
    ZFSFileEnginePrivate();

    bool nativeOpen(ZIODevice::OpenMode mode);
    bool openFh(ZIODevice::OpenMode mode, FILE *stream);
    bool closeFdFh();
    bool flushFh();
    bool nativeSyncToDisk();
    zint64 nativeRead(char *data, zint64 len);
    zint64 readFdFh(char *data, zint64 len);
    zint64 readLineFdFh(char *data, zint64 maxlen);
    zint64 writeFdFh(const char *data, zint64 len);
    zint64 posFdFh() const;
    bool seekFdFh(zint64 pos);
    zint64 sizeFdFh() const;
    bool isSequentialFdFh() const;
    // Refreshes what the metadata lacks of flags; whether the file exists.
    bool doStat(ZFileSystemMetaData::MetaDataFlags flags) const;

    uchar *map(zint64 offset, zint64 size, uint flags);
    bool unmap(uchar *address);
    void unmapAll();

    // The descriptor of the held stream, else fd.
    int nativeHandle() const;
    ZFSFileEngine *engine() const;
    void setError(ZFileDevice::FileError error, const ZString &text);

    ZFileSystemEntry fileEntry;
    ZIODevice::OpenMode openMode;
    mutable ZFileSystemMetaData metaData;
    FILE *fh;
    // address -> (offset of the address within its first page, whole length)
    ZHash<uchar *, ZPair<int, uint>> maps;
    int fd;
    int lastIOCommand; // 0 flush, 1 read, 2 write
    bool lastFlushFailed;
    bool closeFileHandle;
    mutable uint is_sequential : 2; // 0 not known, 1 sequential, 2 random access
    mutable uint tried_stat : 1;
};

class ZFSFileEngine : public ZAbstractFileEngine
{
public:
    ZFSFileEngine();
    explicit ZFSFileEngine(const ZString &fileName);
    ~ZFSFileEngine() override;

    bool open(ZIODevice::OpenMode openMode) override;
    // Adopts an open stream; AutoCloseHandle makes close() close it.
    bool open(ZIODevice::OpenMode openMode, FILE *stream, ZFileDevice::FileHandleFlags handleFlags);
    bool close() override;
    bool flush() override;
    bool syncToDisk() override;
    zint64 size() const override;
    zint64 pos() const override;
    bool seek(zint64 pos) override;
    bool isSequential() const override;
    bool remove() override;
    bool copy(const ZString &newName) override;
    bool rename(const ZString &newName) override;
    bool renameOverwrite(const ZString &newName) override;
    bool link(const ZString &newName) override;
    bool mkdir(const ZString &dirName, bool createParentDirectories) const override;
    bool rmdir(const ZString &dirName, bool recurseParentDirectories) const override;
    bool setSize(zint64 size) override;
    bool caseSensitive() const override;
    bool isRelativePath() const override;
    FileFlags fileFlags(FileFlags type) const override;
    bool setPermissions(uint perms) override;
    ZByteArray id() const override;
    ZString fileName(FileName file) const override;
    uint ownerId(FileOwner owner) const override;
    ZString owner(FileOwner owner) const override;
    void setFileName(const ZString &file) override;
    int handle() const override;
    bool cloneTo(ZAbstractFileEngine *target) override;
    zint64 read(char *data, zint64 maxlen) override;
    zint64 readLine(char *data, zint64 maxlen) override;
    zint64 write(const char *data, zint64 len) override;
    bool extension(
        Extension extension, const void *option = nullptr, void *output = nullptr) override;
    bool supportsExtension(Extension extension) const override;

    // Only the temporary-file engine holds files without a name.
    virtual bool isUnnamedFile() const;

    // Validates and completes a mode in place (Append and NewOnly imply
    // WriteOnly; a plain WriteOnly truncates).
    bool processOpenModeFlags(ZIODevice::OpenMode *mode);

protected:
    explicit ZFSFileEngine(ZFSFileEnginePrivate &dd);
    ZFSFileEnginePrivate *d_func() const { return static_cast<ZFSFileEnginePrivate *>(d_ptr); }

private:
    friend class ZFSFileEnginePrivate;
};

#endif // ZFSFILEENGINE_P_H
