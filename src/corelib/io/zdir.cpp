/*
 * Joins, cleans and compares directory paths as text, and turns to ZFileSystemEngine or ZFileInfo
 * where the disk or the process matters. cleanPath returns text that is already clean and hands
 * the rest to zNormalizePathSegments, which rebuilds it from the last segment to the first. A ZDir
 * is a counted pointer to a ZDirPrivate, whose setPath drops whatever was derived from the
 * previous path. cd builds and tests a new record before swapping it in, so copies sharing the old
 * one keep their directory.
 */
#include "zdir.h"

#include "zdir_p.h"
#include "zfileinfo.h"
#include "zfilesystemengine_p.h"
#include "zlogging.h"
#include "zstringref.h"
#include "zvector.h"

namespace {

const ushort Slash = '/';
const ushort Dot = '.';

// Output built from its end towards its start, never longer than the input.
class ReverseBuffer
{
public:
    explicit ReverseBuffer(int capacity)
        : m_text(capacity, Zu::Uninitialized), m_units(m_text.data()), m_start(capacity)
    { }
    bool isEmpty() const { return m_start == m_text.size(); }
    int size() const { return m_text.size() - m_start; }
    bool startsWithSlash() const { return !isEmpty() && m_units[m_start].unicode() == Slash; }
    void prepend(ZChar unit)
    {
        Z_ASSERT(m_start > 0);
        m_units[--m_start] = unit;
    }
    void dropFirst() { ++m_start; }
    ZString text() const { return ZString(m_units + m_start, size()); }

private:
    // Must stay declared before m_units: members are initialised in declaration order, and m_units
    // is taken from m_text.data(). The pointer also relies on m_text keeping its storage.
    ZString m_text;
    ZChar *m_units;
    int m_start;
};

bool endsWithSlash(const ZString &text)
{
    return !text.isEmpty() && text.at(text.size() - 1).unicode() == Slash;
}

// cleanPath that also tells whether the path stays at or below its root.
ZString cleanPathChecked(const ZString &path, bool *ok)
{
    ZString name = zNormalizePathSegments(path, ok);
    // The size test keeps the root: "/" stays, while "/a/" becomes "/a".
    if (name.size() > 1 && endsWithSlash(name))
        name.resize(name.size() - 1);
    return name;
}

// The path's segments without the empty ones.
ZVector<ZStringRef> segments(const ZString &path)
{
    return path.splitRef(ZChar(Slash), ZString::SkipEmptyParts);
}

// Whether the entry exists and is a directory, asked of the file system now.
bool isExistingDirectory(const ZFileSystemEntry &entry, ZFileSystemMetaData &data)
{
    const ZFileSystemMetaData::MetaDataFlags wanted
        = ZFileSystemMetaData::DirectoryType | ZFileSystemMetaData::ExistsAttribute;
    // Cleared first so that flags from an earlier query cannot answer for the disk as it is now.
    data.clear();
    ZFileSystemEngine::fillMetaData(entry, data, wanted);
    return (data.entryFlags & wanted) == wanted;
}

} // namespace

// Walks from the last segment to the first, so a ".." is met before the name it removes and a
// counter is enough. For "/a/b/../c", "c" is kept, ".." sets up to 1, "b" is skipped and sets it
// back to 0, and "a" goes in front, giving "/a/c".
ZString zNormalizePathSegments(const ZString &path, bool *ok)
{
    const int length = path.size();
    if (length == 0) {
        if (ok)
            *ok = true;
        return path;
    }
    const ZChar *units = path.constData();
    const int prefix = (length > 0 && units[0].unicode() == Slash) ? 1 : 0;
    // Positions below are counted after the prefix.
    const ZChar *text = units + prefix;
    auto at = [text](int i) { return text[i].unicode(); };
    ReverseBuffer out(length);
    int up = 0;
    int i = length - prefix - 1;

    // A trailing separator survives; cleanPath drops it afterwards.
    if (i > 0 && at(i) == Slash) {
        out.prepend(ZChar(Slash));
        --i;
    }
    while (i >= 0) {
        if (at(i) == Slash) {
            --i;
            continue;
        }
        // Here i stands on the last unit of a segment, so a dot that is also the segment's first
        // unit is a whole "." segment.
        const bool segmentStart = i == 0 || at(i - 1) == Slash;
        if (at(i) == Dot && segmentStart) {
            --i;
            continue;
        }
        // The two dots must follow a "/" or begin the text, so "a.." and "..." are kept as names.
        if (at(i) == Dot && i >= 1 && at(i - 1) == Dot && (i == 1 || at(i - 2) == Slash)) {
            ++up;
            i -= 2;
            continue;
        }
        // A name segment, kept unless it cancels a pending "..".
        if (up == 0 && !out.isEmpty() && !out.startsWithSlash())
            out.prepend(ZChar(Slash));
        while (i >= 0 && at(i) != Slash) {
            if (up == 0)
                out.prepend(text[i]);
            --i;
        }
        --i;
        // The skipped name used up one "..". In "a/../../b" the "a" lowers up from 2 to 1, and the
        // result is "../b".
        if (up > 0)
            --up;
    }
    // Taken before the loop below runs up down to zero. "/../a" has one ".." left over, so ok is
    // false and the text stays "/../a".
    if (ok)
        *ok = prefix == 0 || up == 0;
    for (; up > 0; --up) {
        if (!out.isEmpty() && !out.startsWithSlash())
            out.prepend(ZChar(Slash));
        out.prepend(ZChar(Dot));
        out.prepend(ZChar(Dot));
    }
    if (prefix) {
        // When all names cancel, the kept trailing "/" stands alone, as for "/a/../"; it is
        // dropped so that the root is not written twice.
        if (out.startsWithSlash())
            out.dropFirst();
        out.prepend(ZChar(Slash));
    } else if (out.isEmpty() || out.startsWithSlash()) {
        // Keeps a relative path from becoming empty or absolute: "a/.." gives "." and "a/../"
        // gives "./".
        out.prepend(ZChar(Dot));
    }
    // Whatever is left out makes the text shorter, so equal length means equal text.
    if (out.size() == length)
        return path;
    return out.text();
}

namespace {

// Whether cleaning would leave the path as it is: no empty, "." or trailing
// segment, and ".." only in a run at the start of a relative path. Most paths
// are already clean; this spares them the rebuilt copy.
bool isClean(const ZString &path)
{
    // The path must have at least one unit; cleanPath tests for the empty one first.
    const ZChar *units = path.constData();
    const int length = path.size();
    bool climbing = units[0].unicode() != Slash; // ".." is still allowed
    int start = climbing ? 0 : 1;
    if (!climbing && length == 1)
        return true;
    // Runs one step past the last unit, so the end closes the final segment as a "/" would. "a/"
    // therefore ends in a segment of size 0 and is not clean.
    for (int i = start; i <= length; ++i) {
        if (i < length && units[i].unicode() != Slash)
            continue;
        const int size = i - start;
        if (size == 0)
            return false;
        const bool dot = units[start].unicode() == Dot;
        if (dot && size == 1)
            return false;
        if (dot && size == 2 && units[start + 1].unicode() == Dot) {
            if (!climbing)
                return false;
        } else {
            // The first name ends the leading run: "../a" passes, while "a/../b" fails at its
            // "..".
            climbing = false;
        }
        start = i + 1;
    }
    return true;
}

} // namespace

ZString ZDir::cleanPath(const ZString &path)
{
    if (path.isEmpty() || isClean(path))
        return path;
    return cleanPathChecked(path, nullptr);
}

// --- The record ---

ZDirPrivate::ZDirPrivate(const ZString &path) : nameFilters(ZString(ZLatin1String("*")))
{
    setPath(path);
}

// Carries over the settings but no path state: setPath clears the copied metadata, and the count
// and listing are not taken.
ZDirPrivate::ZDirPrivate(const ZDirPrivate &settings, const ZString &path)
    : nameFilters(settings.nameFilters),
      sort(settings.sort),
      filters(settings.filters),
      metaData(settings.metaData)
{
    setPath(path);
}

ZDirPrivate::~ZDirPrivate()
{
    delete fileEngine;
}

// Metadata, engine, listing and absolute entry all belong to the old path and are reset together;
// one left behind would describe another directory.
void ZDirPrivate::setPath(const ZString &path)
{
    ZString text = path.isEmpty() ? ZString(ZLatin1String(".")) : path;
    if (text.size() > 1 && endsWithSlash(text))
        text.chop(1);
    dirEntry = ZFileSystemEntry(text);
    metaData.clear();
    delete fileEngine;
    fileEngine = ZFileSystemEngine::engineForEntry(dirEntry);
    clearListing();
    absoluteDirEntry.clear();
}

// Fills the entry on first use, even though the method is const. The reference points into the
// record, so it must not outlive it.
const ZFileSystemEntry &ZDirPrivate::absoluteEntry() const
{
    if (!absoluteDirEntry.isEmpty())
        return absoluteDirEntry;
    if (dirEntry.isAbsolute() && dirEntry.isClean()) {
        absoluteDirEntry = dirEntry;
        return absoluteDirEntry;
    }
    const ZString absolute = ZFileSystemEngine::absoluteName(dirEntry).filePath();
    absoluteDirEntry = ZFileSystemEntry(ZDir::cleanPath(absolute));
    return absoluteDirEntry;
}

void ZDirPrivate::clearListing()
{
    listsLoaded = false;
    files.clear();
    fileInfos.clear();
}

// --- Construction and sharing ---

ZDir::ZDir(const ZString &path) : ZDir(new ZDirPrivate(path)) { }

ZDir::ZDir(ZDirPrivate *record) : d(record)
{
    ++d->ref;
}

ZDir::ZDir(const ZDir &other) : d(other.d)
{
    ++d->ref;
}

ZDir &ZDir::operator=(const ZDir &other)
{
    // Raised before the old record is released, so that self-assignment, or assignment between
    // copies sharing a record, cannot delete it.
    ++other.d->ref;
    if (--d->ref == 0)
        delete d;
    d = other.d;
    return *this;
}

ZDir::~ZDir()
{
    if (--d->ref == 0)
        delete d;
}

// --- Paths ---

ZString ZDir::path() const
{
    return d->dirEntry.filePath();
}

ZString ZDir::absolutePath() const
{
    return d->absoluteEntry().filePath();
}

ZString ZDir::dirName() const
{
    return d->dirEntry.fileName();
}

ZString ZDir::filePath(const ZString &name) const
{
    if (!isRelativePath(name))
        return name;
    const ZString dirPath = path();
    if (name.isEmpty())
        return dirPath;
    // The root already ends in the separator: "/" and "tmp" give "/tmp", not "//tmp".
    if (dirPath.isEmpty() || endsWithSlash(dirPath))
        return dirPath + name;
    return dirPath + separator() + name;
}

ZString ZDir::absoluteFilePath(const ZString &name) const
{
    if (ZFileSystemEntry(name).isAbsolute())
        return name;
    const ZString absolute = absolutePath();
    if (name.isEmpty())
        return absolute;
    if (endsWithSlash(absolute))
        return absolute + name;
    return absolute + separator() + name;
}

// Drops the shared leading segments, climbs once for each directory segment left, then descends
// through the rest of the name. From "/a/b/c" to "/a/d/e" one segment is shared, giving
// "../../d/e".
ZString ZDir::relativeFilePath(const ZString &name) const
{
    const ZString dirPath = cleanPath(absolutePath());
    const ZString file = cleanPath(name);
    if (isRelativePath(file) || isRelativePath(dirPath))
        return file;

    const ZVector<ZStringRef> dirParts = segments(dirPath);
    const ZVector<ZStringRef> fileParts = segments(file);
    int common = 0;
    while (common < dirParts.size() && common < fileParts.size()
        && dirParts.at(common) == fileParts.at(common))
        ++common;

    ZString result;
    for (int i = common; i < dirParts.size(); ++i)
        result += ZLatin1String("../");
    for (int i = common; i < fileParts.size(); ++i) {
        if (i > common)
            result += separator();
        result.append(fileParts.at(i));
    }
    if (result.isEmpty())
        return ZString(ZLatin1String("."));
    return result;
}

bool ZDir::cd(const ZString &name)
{
    // These succeed without a look at the disk.
    if (name.isEmpty() || name == ZLatin1String("."))
        return true;
    ZString newPath;
    if (!isRelativePath(name)) {
        newPath = cleanPath(name);
    } else {
        const ZString dirPath = path();
        newPath = endsWithSlash(dirPath) ? dirPath + name : dirPath + separator() + name;
        // A plain name joined to any other directory needs no cleaning. From "." it does, so that
        // "./src" is stored as "src".
        if (name.indexOf(separator()) >= 0 || name == ZLatin1String("..")
            || dirPath == ZLatin1String(".")) {
            bool staysBelowRoot = true;
            newPath = cleanPathChecked(newPath, &staysBelowRoot);
            // cdUp from "/" ends here: "/.." has a ".." with nothing to cancel.
            if (!staysBelowRoot)
                return false;
            // Climbs that clean paths cannot express are made absolute, so that
            // cdUp from "." keeps climbing.
            if (newPath.startsWith(ZLatin1String("..")))
                newPath = ZFileInfo(newPath).absoluteFilePath();
        }
    }

    // Takes over this directory's filters and sorting. No ZDir holds the record until the test has
    // passed, so a failure has to delete it directly.
    ZDirPrivate *record = new ZDirPrivate(*d, newPath);
    if (!isExistingDirectory(record->dirEntry, record->metaData)) {
        delete record;
        return false;
    }
    *this = ZDir(record);
    return true;
}

bool ZDir::cdUp()
{
    return cd(ZString(ZLatin1String("..")));
}

// Writes the fresh flags into the record, which copies of this ZDir share.
bool ZDir::exists() const
{
    return isExistingDirectory(d->dirEntry, d->metaData);
}

bool ZDir::exists(const ZString &name) const
{
    // filePath("") is the directory itself, so without this test an empty name would be answered
    // for the directory.
    if (name.isEmpty()) {
        ZMessageSender("src/corelib/io/zdir.cpp", 1873, "bool ZDir::exists(const ZString &) const")
            .warning("ZDir::exists: Empty or null file name");
        return false;
    }
    return ZFileInfo::exists(filePath(name));
}

bool ZDir::isRoot() const
{
    return d->dirEntry.isRoot();
}

bool ZDir::mkpath(const ZString &name) const
{
    if (name.isEmpty()) {
        ZMessageSender("src/corelib/io/zdir.cpp", 1505, "bool ZDir::mkpath(const ZString &) const")
            .warning("ZDir::mkpath: Empty or null file name");
        return false;
    }
    return ZFileSystemEngine::createDirectory(ZFileSystemEntry(filePath(name)), true);
}

ZStringList ZDir::nameFilters() const
{
    return d->nameFilters;
}

ZDir::Filters ZDir::filter() const
{
    return d->filters;
}

ZDir::SortFlags ZDir::sorting() const
{
    return d->sort;
}

// --- The process's directories ---

bool ZDir::isRelativePath(const ZString &path)
{
    return ZFileSystemEntry(path).isRelative();
}

// Changes the whole process. A record whose absolute entry is already filled keeps the path worked
// out before.
bool ZDir::setCurrent(const ZString &path)
{
    return ZFileSystemEngine::setCurrentPath(ZFileSystemEntry(path));
}

ZString ZDir::currentPath()
{
    return ZFileSystemEngine::currentPath().filePath();
}

ZString ZDir::homePath()
{
    return ZFileSystemEngine::homePath();
}

ZString ZDir::tempPath()
{
    return ZFileSystemEngine::tempPath();
}

ZString ZDir::rootPath()
{
    return ZFileSystemEngine::rootPath();
}
