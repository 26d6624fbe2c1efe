// ZAbstractFileEngine: the interface through which file devices, file information,
// directories and directory walks reach a file system. Every virtual operation has
// a default body that fails harmlessly; the native engine overrides them.
//
// An engine owns its private record (error state plus the derived engine's own
// state) and keeps the last error as a code and a text; a success never clears
// them. The handler registry is consulted first when an engine is chosen for a
// path; this system registers no handler.
#ifndef ZABSTRACTFILEENGINE_P_H
#define ZABSTRACTFILEENGINE_P_H

#include "zbytearray.h"
#include "zdatetime.h"
#include "zdir.h"
#include "zfile.h"
#include "zfiledevice.h"
#include "zglobal.h"
#include "ziodevice.h"
#include "zstring.h"
#include "zstringlist.h"
#include "zvariant.h"

class ZAbstractFileEngine;
class ZAbstractFileEngineIterator;
class ZFileInfo;

class ZAbstractFileEnginePrivate
{
public:
    virtual ~ZAbstractFileEnginePrivate() = default;

    ZFileDevice::FileError fileError = ZFileDevice::UnspecifiedError;
    ZString errorString;
    ZAbstractFileEngine *z_ptr = nullptr;
};

class ZAbstractFileEngine
{
public:
    // Asked for with a request mask and answered with the bits that hold.
    enum FileFlag {
        ReadOwnerPerm = 0x4000,
        WriteOwnerPerm = 0x2000,
        ExeOwnerPerm = 0x1000,
        ReadUserPerm = 0x0400,
        WriteUserPerm = 0x0200,
        ExeUserPerm = 0x0100,
        ReadGroupPerm = 0x0040,
        WriteGroupPerm = 0x0020,
        ExeGroupPerm = 0x0010,
        ReadOtherPerm = 0x0004,
        WriteOtherPerm = 0x0002,
        ExeOtherPerm = 0x0001,

        LinkType = 0x10000,
        FileType = 0x20000,
        DirectoryType = 0x40000,

        HiddenFlag = 0x0100000,
        LocalDiskFlag = 0x0200000,
        ExistsFlag = 0x0400000,
        RootFlag = 0x0800000,
        Refresh = 0x1000000,

        PermsMask = 0x0000FFFF,
        TypesMask = 0x000F0000,
        // Bits 20 to 27: a request with this mask always refreshes.
        FlagsMask = 0x0FF00000
    };
    typedef uint FileFlags;

    enum FileName {
        DefaultName = 0,
        BaseName = 1,
        PathName = 2,
        AbsoluteName = 3,
        AbsolutePathName = 4,
        LinkName = 5,
        CanonicalName = 6,
        CanonicalPathName = 7,
        EmptyName = 8
    };

    enum FileOwner { OwnerUser = 0, OwnerGroup = 1 };

    enum FileTime { AccessTime = 0, BirthTime = 1, MetadataChangeTime = 2, ModificationTime = 3 };

    enum Extension {
        AtEndExtension = 0,
        FastReadLineExtension = 1,
        MapExtension = 2,
        UnMapExtension = 3
    };

    // The option and output records of MapExtension and UnMapExtension.
    struct MapExtensionOption
    {
        zint64 offset;
        zint64 size;
        uint flags; // ZFile::MemoryMapFlags
    };
    struct MapExtensionReturn
    {
        uchar *address;
    };
    struct UnMapExtensionOption
    {
        uchar *address;
    };

    // The engine for a path: a registered handler's, else a native engine on it.
    // Never null; owned by the caller.
    static ZAbstractFileEngine *create(const ZString &fileName);

    virtual ~ZAbstractFileEngine();

    virtual bool open(ZIODevice::OpenMode openMode);
    virtual bool close();
    virtual bool flush();
    virtual bool syncToDisk();
    virtual zint64 size() const;
    virtual zint64 pos() const;
    virtual bool seek(zint64 pos);
    virtual bool isSequential() const;
    virtual bool remove();
    virtual bool copy(const ZString &newName);
    virtual bool rename(const ZString &newName);
    virtual bool renameOverwrite(const ZString &newName);
    virtual bool link(const ZString &newName);
    virtual bool mkdir(const ZString &dirName, bool createParentDirectories) const;
    virtual bool rmdir(const ZString &dirName, bool recurseParentDirectories) const;
    virtual bool setSize(zint64 size);
    virtual bool caseSensitive() const;
    virtual bool isRelativePath() const;
    // The names in the engine's directory (its DefaultName) that a directory walk
    // with these filters yields, in walk order.
    virtual ZStringList entryList(ZDir::Filters filters, const ZStringList &filterNames) const;
    virtual FileFlags fileFlags(FileFlags type = FileFlags(FlagsMask)) const;
    virtual bool setPermissions(uint perms);
    virtual ZByteArray id() const;
    virtual ZString fileName(FileName file = DefaultName) const;
    virtual uint ownerId(FileOwner owner) const;
    virtual ZString owner(FileOwner owner) const;
    virtual bool setFileTime(const ZDateTime &newDate, FileTime time);
    // An invalid date-time here.
    virtual ZDateTime fileTime(FileTime time) const;
    virtual void setFileName(const ZString &file);
    virtual int handle() const;
    virtual bool cloneTo(ZAbstractFileEngine *target);
    // A new iterator over the engine's directory, owned by the caller; null here.
    virtual ZAbstractFileEngineIterator *beginEntryList(
        ZDir::Filters filters, const ZStringList &filterNames);
    virtual ZAbstractFileEngineIterator *endEntryList();
    virtual zint64 read(char *data, zint64 maxlen);
    // Byte by byte through read; the newline is kept, no zero byte is written.
    virtual zint64 readLine(char *data, zint64 maxlen);
    virtual zint64 write(const char *data, zint64 len);
    virtual bool extension(
        Extension extension, const void *option = nullptr, void *output = nullptr);
    virtual bool supportsExtension(Extension extension) const;

    bool atEnd() const;

    ZFileDevice::FileError error() const;
    ZString errorString() const;

protected:
    void setError(ZFileDevice::FileError error, const ZString &text);

    // Takes ownership of the record and points its back pointer at this engine.
    explicit ZAbstractFileEngine(ZAbstractFileEnginePrivate &dd);

    ZAbstractFileEnginePrivate *d_ptr;

private:
    Z_DISABLE_COPY(ZAbstractFileEngine)
};

// Hands out the entries of one directory: hasNext, then next (which moves to the
// entry and returns its path), then the current entry's name and path. The
// filters and name filters are stored for the engine, not applied here.
class ZAbstractFileEngineIterator
{
public:
    ZAbstractFileEngineIterator(ZDir::Filters filters, const ZStringList &nameFilters);
    virtual ~ZAbstractFileEngineIterator();

    virtual ZString next() = 0;
    virtual bool hasNext() const = 0;
    virtual ZString currentFileName() const = 0;
    // The current entry's information, kept while the entry stays the same.
    virtual ZFileInfo currentFileInfo() const;
    enum EntryInfoType {};
    // Further facts about the current entry: none here, an invalid variant.
    virtual ZVariant entryInfo(EntryInfoType type) const;

    ZString path() const { return m_path; }
    // The directory listed; set right after the iterator is made.
    void setPath(const ZString &path) { m_path = path; }
    ZStringList nameFilters() const { return m_nameFilters; }
    ZDir::Filters filters() const { return m_filters; }
    // The path, one "/" unless it already ends with one, and the current name;
    // the bare name for an empty path; null when there is no current name.
    ZString currentFilePath() const;

private:
    Z_DISABLE_COPY(ZAbstractFileEngineIterator)

    ZString m_path;
    ZDir::Filters m_filters;
    ZStringList m_nameFilters;
    // Owned; through a pointer because file information includes this header.
    ZFileInfo *m_fileInfo;
};

// Makes engines for the paths it recognises. Handlers are asked in list order;
// the destructor takes a handler out of the registry.
class ZAbstractFileEngineHandler
{
public:
    // Registered at the end of the list.
    ZAbstractFileEngineHandler();
    virtual ~ZAbstractFileEngineHandler();
    // A new engine for the name, owned by the caller, or null.
    virtual ZAbstractFileEngine *create(const ZString &fileName) const = 0;

private:
    Z_DISABLE_COPY(ZAbstractFileEngineHandler)
};

// The first engine a registered handler makes for the name; null at once while no
// handler is registered.
ZAbstractFileEngine *zCreateFileEngineFromHandlers(const ZString &fileName);

#endif // ZABSTRACTFILEENGINE_P_H
