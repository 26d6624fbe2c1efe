// ZDir: a directory and the path arithmetic of the whole program: joining names to
// it, making paths absolute or relative to it, changing into other directories,
// creating directory paths, and its filtered, sorted listing.
//
// Copies share one record; a successful cd gives this value a fresh record. The
// path is never empty ("." stands for it). The absolute path and the listing made
// with the directory's own settings are computed once per record and never
// refreshed; exists() asks the file system on every call.
//
// cleanPath is the one path normaliser of the system: pure text, "/" the only
// separator, "." and ".." segments resolved where they can be, repeated
// separators and a trailing "/" dropped.
#ifndef ZDIR_H
#define ZDIR_H

#include "zchar.h"
#include "zstring.h"
#include "zstringlist.h"

class ZDirPrivate;

class ZDir
{
public:
    // Which entries a listing or a walk yields (32-bit flags).
    enum Filter {
        Dirs = 0x1,
        Files = 0x2,
        Drives = 0x4, // no effect
        NoSymLinks = 0x8,
        Readable = 0x10,
        Writable = 0x20,
        Executable = 0x40,
        Modified = 0x80, // no effect
        Hidden = 0x100,
        System = 0x200,
        AllDirs = 0x400,
        CaseSensitive = 0x800,
        NoDot = 0x2000,
        NoDotDot = 0x4000,
        AllEntries = Dirs | Files | Drives,
        NoFilter = -1
    };
    typedef int Filters;

    // How a listing is ordered (32-bit flags); the low two bits and Type pick the key.
    enum SortFlag {
        Name = 0x0,
        Time = 0x1,
        Size = 0x2,
        Unsorted = 0x3,
        SortByMask = 0x3,
        DirsFirst = 0x4,
        Reversed = 0x8,
        IgnoreCase = 0x10,
        DirsLast = 0x20,
        LocaleAware = 0x40,
        Type = 0x80,
        NoSort = -1
    };
    typedef int SortFlags;

    ZDir(const ZString &path = ZString());
    ZDir(const ZDir &other);
    ZDir &operator=(const ZDir &other);
    ~ZDir();

    ZString path() const;
    ZString absolutePath() const;
    // The last segment: "" for "/", "." for ".".
    ZString dirName() const;

    // Joins name to the directory (absolute names come back unchanged); nothing is
    // cleaned.
    ZString filePath(const ZString &name) const;
    ZString absoluteFilePath(const ZString &name) const;
    // name expressed from this directory, both cleaned; a relative name (or a
    // directory whose absolute path is unknown) gives the cleaned name.
    ZString relativeFilePath(const ZString &name) const;

    // False, leaving the directory unchanged, when the target is not an existing
    // directory or climbs above the root.
    bool cd(const ZString &name);
    bool cdUp();

    bool exists() const;
    bool exists(const ZString &name) const;
    bool isRoot() const;
    // Creates the directory name with every missing parent. On failure errno says
    // why; a file in the way of a directory is ENOTDIR.
    bool mkpath(const ZString &name) const;

    // The settings of the directory's own listing.
    ZStringList nameFilters() const;
    Filters filter() const;
    SortFlags sorting() const;

    // NoFilter and NoSort take the directory's own settings. The listing with all
    // of them is cached in the record; any other is made afresh on every call.
    ZStringList entryList(
        const ZStringList &nameFilters, Filters filters = NoFilter, SortFlags sort = NoSort) const;
    ZStringList entryList(Filters filters = NoFilter, SortFlags sort = NoSort) const;
    // The cached listing's size and names (i from 0 to count() - 1).
    int count() const;
    ZString operator[](int i) const;
    // Splits at ";" (or at blanks when there is no ";"), trimming each part.
    static ZStringList nameFiltersFromString(const ZString &nameFilter);

    static ZString cleanPath(const ZString &path);
    static bool isRelativePath(const ZString &path);
    static ZChar separator() { return ZChar(ushort('/')); }
    static bool setCurrent(const ZString &path);
    static ZString currentPath();
    static ZString homePath();
    static ZString tempPath();
    static ZString rootPath();

private:
    friend class ZDirIterator;

    explicit ZDir(ZDirPrivate *record);
    void loadListing() const;

    ZDirPrivate *d;
};

// The segment normalisation behind ZDir::cleanPath (a trailing "/" survives it).
// ok, when given, tells whether the path stays at or below its root: false for
// an absolute path whose ".." segments climb above "/".
ZString zNormalizePathSegments(const ZString &path, bool *ok = nullptr);

#endif // ZDIR_H
