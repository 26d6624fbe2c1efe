// Path fixing between the project's directory and the output directory, and the
// process-wide cache of information about existing paths.
#include "generators/makefilegenerator.h"

#include "canonicalpathcache.h"

#include "option.h"
#include "vornproject.h"

#include "zdir.h"
#include "zfileinfo_p.h"
#include "zfilesystemmetadata_p.h"
#include "zset.h"

#include <algorithm>

#include <dirent.h>
#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

// The key of the file-information cache: a relative path is only the same entry
// when it was asked for in the same working directory.
struct FileInfoCacheKey
{
    explicit FileInfoCacheKey(const ZString &path)
        : hash(pathHash(path)),
          path(path),
          workingDir(isAbsolute(path) ? ZString() : currentDirectory())
    { }

    // The path's units taken two at a time: the caches hash every path they are
    // asked about, most of them long and alike up to their last parts.
    static uint pathHash(const ZString &path)
    {
        const ZChar *units = path.constData();
        const int size = path.size();
        uint hash = 0x811c9dc5u;
        int i = 0;
        for (; i + 1 < size; i += 2) {
            hash = (hash ^ (uint(units[i].unicode()) | (uint(units[i + 1].unicode()) << 16)))
                * 0x9e3779b1u;
            hash ^= hash >> 15;
        }
        if (i < size)
            hash = (hash ^ units[i].unicode()) * 0x9e3779b1u;
        return hash ^ (hash >> 13);
    }

    // pathHash of dir + "/" + name, without the joined text. The hash of the
    // directory's part is kept for the last few directory texts (by identity:
    // a kept copy holds its text), which the candidates of a search share.
    static uint joinedPathHash(const ZString &dir, const ZString &name)
    {
        struct Prefix
        {
            ZString dir;
            uint hash = 0;
        };
        static Prefix prefixes[8];
        static int nextPrefix = 0;
        const ZChar *units = dir.constData();
        const int size = dir.size();
        uint hash = 0x811c9dc5u;
        bool known = false;
        for (const Prefix &prefix : prefixes) {
            if (!dir.isRawData() && prefix.dir.isSharedWith(dir) && !prefix.dir.isNull()) {
                hash = prefix.hash;
                known = true;
                break;
            }
        }
        const int paired = size & ~1;
        if (!known) {
            for (int i = 0; i < paired; i += 2)
                hash = mix(hash, uint(units[i].unicode()) | (uint(units[i + 1].unicode()) << 16));
            if (!dir.isRawData()) {
                prefixes[nextPrefix].dir = dir;
                prefixes[nextPrefix].hash = hash;
                nextPrefix = (nextPrefix + 1) % 8;
            }
        }
        // The rest: the directory's odd unit and "/", or "/" and the name's
        // first unit, then the name's units two at a time.
        const ZChar *nameUnits = name.constData();
        const int nameSize = name.size();
        int at = 0;
        if (size > paired) {
            hash = mix(hash, uint(units[paired].unicode()) | (uint('/') << 16));
        } else if (nameSize > 0) {
            hash = mix(hash, uint('/') | (uint(nameUnits[0].unicode()) << 16));
            at = 1;
        } else {
            hash = (hash ^ uint('/')) * 0x9e3779b1u;
            return hash ^ (hash >> 13);
        }
        for (; at + 1 < nameSize; at += 2)
            hash = mix(
                hash, uint(nameUnits[at].unicode()) | (uint(nameUnits[at + 1].unicode()) << 16));
        if (at < nameSize)
            hash = (hash ^ nameUnits[at].unicode()) * 0x9e3779b1u;
        return hash ^ (hash >> 13);
    }

    static uint mix(uint hash, uint pair)
    {
        hash = (hash ^ pair) * 0x9e3779b1u;
        return hash ^ (hash >> 15);
    }

    // "/..." and "\..." are absolute, and so is a drive letter followed by ":".
    static bool isAbsolute(const ZString &path)
    {
        if (path.isEmpty())
            return false;
        const ZChar first = path.at(0);
        if (first == ZChar('/') || first == ZChar('\\'))
            return true;
        return path.size() > 1 && path.at(1) == ZChar(':') && first.isLetter();
    }

    uint hash;
    ZString path;
    ZString workingDir;
};

bool operator==(const FileInfoCacheKey &a, const FileInfoCacheKey &b)
{
    return a.hash == b.hash && a.path == b.path && a.workingDir == b.workingDir;
}

uint zHash(const FileInfoCacheKey &key, uint seed = 0)
{
    return key.hash ^ seed;
}

typedef ZHash<FileInfoCacheKey, ZFileInfo> FileInfoCache;
// Paths found missing, each with ZFileInfo::creationStamp at that moment.
typedef ZHash<FileInfoCacheKey, uint> MissingPaths;

FileInfoCache *fileInfoCache = nullptr;
MissingPaths *missingPaths = nullptr;
// The path hashes of the keys in fileInfoCache, whatever their working
// directories: a path whose hash is not among them has no information kept.
ZSet<uint> *cachedPathHashes = nullptr;

void deleteFileInfoCache(void *cache)
{
    delete static_cast<FileInfoCache *>(cache);
}

void deleteCachedPathHashes(void *hashes)
{
    delete static_cast<ZSet<uint> *>(hashes);
}

// Keeps the information of an existing path.
void keepFileInfo(const FileInfoCacheKey &key, const ZFileInfo &info)
{
    fileInfoCache->insert(key, info);
    if (!cachedPathHashes) {
        cachedPathHashes = new ZSet<uint>;
        addCacheClearer(deleteCachedPathHashes, reinterpret_cast<void **>(&cachedPathHashes));
    }
    cachedPathHashes->insert(key.hash);
}

void deleteMissingPaths(void *paths)
{
    delete static_cast<MissingPaths *>(paths);
}

// The names in one directory with the type byte of each, by the directory's
// device and inode (and its name, when absolute), kept for the whole run so that
// the projects of a tree read each directory once or twice. A listing is used again only while stat
// still tells of the same directory (both times unchanged).
typedef ZHash<ZByteArray, uchar> DirectoryNames;

struct DirectoryListing
{
    struct timespec modified = {};
    struct timespec changed = {};
    DirectoryNames names;
    // The names that hold upper case letters, in ASCII lower case, and whether
    // every name is ASCII: a file system that ignores case finds "Config.h" in a
    // listing of "config.h". (A name without upper case letters is its own
    // folded form, in names.)
    DirectoryNames folded;
    bool asciiNames = true;
};

// The name in ASCII lower case; false when it holds other bytes.
bool foldedAscii(const ZByteArray &name, ZByteArray *folded)
{
    *folded = name;
    char *bytes = folded->data();
    for (int i = 0; i < folded->size(); ++i) {
        const uchar byte = uchar(bytes[i]);
        if (byte >= 0x80)
            return false;
        if (byte >= 'A' && byte <= 'Z')
            bytes[i] = char(byte - 'A' + 'a');
    }
    return true;
}

// What a directory path named when it was last asked, within one creation stamp.
struct DirectoryState
{
    enum Kind : uchar {
        Missing, // no such directory: nothing exists below the path
        Listed,
        Unlisted // it could not be listed: every name is asked of the system
    };
    uint stamp = 0;
    Kind kind = Unlisted;
    // Unlisted only because it changed in the last seconds (see listDirectory).
    bool recent = false;
    DirectoryListing listing;
};

typedef ZHash<FileInfoCacheKey, DirectoryState> DirectoryStates;

// The states by directory, and the few looked up last by the directory's text
// alone: the candidates of an include search ask about the same handful of
// directories in turn, and need no key of their own for them. The records stay
// where they are (the table is never copied and nothing is removed from it), and
// the recent ones are dropped with the table.
struct DirectoryStateCache
{
    struct Recent
    {
        ZString dir;
        ZString workingDir; // null for an absolute directory, as in the key
        const DirectoryState *state = nullptr;
    };
    enum { RecentCount = 8 };

    DirectoryStates states;
    Recent recent[RecentCount];
    int nextRecent = 0;
};

DirectoryStateCache *directoryStates = nullptr;

void deleteDirectoryStates(void *states)
{
    delete static_cast<DirectoryStateCache *>(states);
}

bool sameTime(const struct timespec &a, const struct timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The names in the directory that stat described, from an earlier listing while
// it still holds, else read now. False when the directory cannot be read or
// searched, and for a directory changed in the last seconds (*recent set): a
// change within the file system's timestamp granularity could leave its times
// alike, and a directory being filled (the build tree) would be read again and
// again. With readRecent such a directory is read all the same, for the caller's
// creation stamp only: its listing is not kept for a later stamp.
//
// Within the creation stamp (stamp) a listing also serves every other name that
// stat tells of the same directory (device, inode and times): the program has
// made nothing since it was taken, and the names below one directory are the
// same whichever name leads to it.
bool listDirectory(const ZByteArray &path, const struct stat &info, uint stamp, bool readRecent,
    DirectoryListing *result, bool *recent)
{
    static ZHash<ZByteArray, DirectoryListing> listings;
    static ZHash<ZByteArray, DirectoryListing> stampListings;
    static uint stampOfListings = 0;
    ZByteArray id(reinterpret_cast<const char *>(&info.st_dev), int(sizeof info.st_dev));
    id.append(reinterpret_cast<const char *>(&info.st_ino), int(sizeof info.st_ino));
    if (stampOfListings != stamp) {
        stampListings.clear();
        stampOfListings = stamp;
    }
    const ZByteArray directory = id;
    const auto same = stampListings.constFind(directory);
    if (same != stampListings.constEnd() && sameTime(same.value().modified, info.st_mtim)
        && sameTime(same.value().changed, info.st_ctim)) {
        *result = same.value();
        return true;
    }
    // An absolute name keeps a listing of its own from stamp to stamp: an
    // emulator that lays a target's root over "/" (see below) may lead it
    // elsewhere than another name of the same directory.
    if (path.startsWith('/'))
        id.append(path);
    const auto known = listings.constFind(id);
    if (known != listings.constEnd() && sameTime(known.value().modified, info.st_mtim)
        && sameTime(known.value().changed, info.st_ctim)) {
        *result = known.value();
        stampListings.insert(directory, known.value());
        return true;
    }

    // Judged against the time before the read: a change after it gives the
    // directory a later change time than the one kept.
    struct timespec now;
    const bool changedLately = clock_gettime(CLOCK_REALTIME, &now) != 0
        || info.st_ctim.tv_sec >= now.tv_sec - 2 || info.st_mtim.tv_sec >= now.tv_sec - 2;
    *recent = changedLately;
    if (changedLately && !readRecent)
        return false;
    // A name listed in a directory that cannot be searched does not exist for
    // the system's other calls.
    if (::access(path.constData(), X_OK) != 0)
        return false;
    DIR *handle = opendir(path.constData());
    if (!handle)
        return false;
    // The directory read must be the one stat told of. Besides a replacement in
    // the meantime, a user-mode emulator that lays a target's root over "/"
    // (qemu -L) opens its own copy of a directory where one exists, yet finds a
    // name missing there in the real directory: such a listing would not tell
    // what the system answers.
    struct stat opened;
    if (::fstat(dirfd(handle), &opened) != 0 || opened.st_dev != info.st_dev
        || opened.st_ino != info.st_ino) {
        closedir(handle);
        return false;
    }
    DirectoryListing listing;
    listing.modified = info.st_mtim;
    listing.changed = info.st_ctim;
    errno = 0;
    ZByteArray folded;
    while (const struct dirent *entry = readdir(handle)) {
        const ZByteArray name(entry->d_name);
        listing.names.insert(name, uchar(entry->d_type));
        bool upper = false;
        for (const char *byte = entry->d_name; *byte && listing.asciiNames; ++byte) {
            listing.asciiNames = uchar(*byte) < 0x80;
            upper = upper || (*byte >= 'A' && *byte <= 'Z');
        }
        if (upper && listing.asciiNames && foldedAscii(name, &folded))
            listing.folded.insert(folded, 0);
    }
    const bool failed = errno != 0;
    closedir(handle);
    if (failed)
        return false;
    *result = listing;
    if (!changedLately)
        listings.insert(id, listing);
    stampListings.insert(directory, listing);
    return true;
}

// What the directory path names now, asked once per creation stamp (and once
// more when readRecent asks for a directory left unlisted as recently changed).
// The record stays valid until the next call.
const DirectoryState &directoryState(const ZString &dir, uint stamp, bool readRecent = false)
{
    if (!directoryStates) {
        directoryStates = new DirectoryStateCache;
        addCacheClearer(deleteDirectoryStates, reinterpret_cast<void **>(&directoryStates));
    }
    DirectoryStates &states = directoryStates->states;
    const FileInfoCacheKey key(dir);
    const auto known = states.find(key);
    if (known != states.end() && known.value().stamp == stamp
        && !(readRecent && known.value().recent))
        return known.value();

    DirectoryState state;
    state.stamp = stamp;
    const ZByteArray path = dir.toLatin1();
    struct stat info;
    if (::stat(path.constData(), &info) != 0) {
        // Missing when the existence test itself finds nothing there (an
        // emulator may answer it from a target root that stat does not see);
        // anything else (a loop of links, no right to search) is left to the
        // system to answer name by name.
        if ((errno == ENOENT || errno == ENOTDIR) && ::access(path.constData(), F_OK) != 0
            && (errno == ENOENT || errno == ENOTDIR))
            state.kind = DirectoryState::Missing;
    } else if (S_ISDIR(info.st_mode)
        && listDirectory(path, info, stamp, readRecent, &state.listing, &state.recent)) {
        state.kind = DirectoryState::Listed;
        state.recent = false;
    }
    if (known != states.end()) {
        // In place: the recent lookups hold the record's address.
        known.value() = state;
        return known.value();
    }
    return states.insert(key, state).value();
}

// directoryState of the first size units of the path (neither empty nor "/"),
// found among the recent ones by text when it is there.
const DirectoryState &directoryStateOfPrefix(const ZString &path, int size, uint stamp)
{
    const ZChar *units = path.constData();
    const bool absolute = FileInfoCacheKey::isAbsolute(path);
    const ZString workingDir = absolute ? ZString() : currentDirectory();
    if (directoryStates) {
        for (const DirectoryStateCache::Recent &recent : directoryStates->recent) {
            if (!recent.state || recent.dir.size() != size || recent.state->stamp != stamp)
                continue;
            // The last unit first: directories that differ mostly differ in their
            // last part.
            const ZChar *known = recent.dir.constData();
            if (known[size - 1] == units[size - 1]
                && memcmp(known, units, size_t(size) * sizeof(ZChar)) == 0
                && recent.workingDir == workingDir)
                return *recent.state;
        }
    }
    const ZString dir = path.left(size);
    const DirectoryState &state = directoryState(dir, stamp);
    DirectoryStateCache::Recent &slot = directoryStates->recent[directoryStates->nextRecent];
    directoryStates->nextRecent
        = (directoryStates->nextRecent + 1) % DirectoryStateCache::RecentCount;
    slot.dir = dir;
    slot.workingDir = workingDir;
    slot.state = &state;
    return state;
}

enum ListedAnswer { ListedMissing, ListedFound, NotListed };

ListedAnswer nameInDirectory(
    const DirectoryState &state, const ZChar *units, int nameSize, ZFileSystemMetaData *facts);

// What the listing of the path's directory tells of the path: missing, found
// (with the facts its type byte settles in *facts), or nothing (no listing, or a
// name whose type the listing leaves open, such as a link, which may lead
// nowhere).
ListedAnswer listedAnswer(const ZString &path, uint stamp, ZFileSystemMetaData *facts)
{
    const int slash = path.lastIndexOf(ZChar('/'));
    const ZChar *units = path.constData() + slash + 1;
    const int nameSize = path.size() - slash - 1;
    if (nameSize == 0
        || (units[0].unicode() == '.'
            && (nameSize == 1 || (nameSize == 2 && units[1].unicode() == '.'))))
        return NotListed;
    const DirectoryState &state = slash < 0 ? directoryState(ZString(ZLatin1String(".")), stamp)
        : slash == 0                        ? directoryState(ZString(ZLatin1String("/")), stamp)
                                            : directoryStateOfPrefix(path, slash, stamp);
    return nameInDirectory(state, units, nameSize, facts);
}

// What the state of a directory tells of a plain name in it (see listedAnswer).
ListedAnswer nameInDirectory(
    const DirectoryState &state, const ZChar *units, int nameSize, ZFileSystemMetaData *facts)
{
    if (state.kind == DirectoryState::Missing)
        return ListedMissing;
    if (state.kind != DirectoryState::Listed)
        return NotListed;
    // The name's bytes go to a buffer kept from call to call: nothing else holds
    // it once the call is over.
    static ZByteArray bytes;
    if (bytes.capacity() < nameSize)
        bytes.reserve(std::max(nameSize, 256));
    bytes.resize(nameSize);
    char *out = bytes.data();
    for (int i = 0; i < nameSize; ++i) {
        const ushort unit = units[i].unicode();
        out[i] = unit > 0xff ? '?' : char(unit);
    }
    const DirectoryNames &names = state.listing.names;
    const auto listed = names.constFind(bytes);
    if (listed == names.constEnd()) {
        // Missing for certain only where no other spelling could be the same
        // name to a file system that ignores case.
        if (!state.listing.asciiNames)
            return NotListed;
        // A name without upper case letters is its own folded form: no copy.
        bool upper = false;
        for (int i = 0; i < bytes.size() && !upper; ++i) {
            const uchar byte = uchar(bytes.at(i));
            if (byte >= 0x80)
                return NotListed;
            upper = byte >= 'A' && byte <= 'Z';
        }
        ZByteArray folded;
        if (upper && !foldedAscii(bytes, &folded))
            return NotListed;
        if (state.listing.folded.contains(upper ? folded : bytes)
            || (upper && names.contains(folded)))
            return NotListed;
        return ListedMissing;
    }
    if (listed.value() != DT_REG && listed.value() != DT_DIR)
        return NotListed;
    struct dirent entry = {};
    entry.d_type = listed.value();
    facts->fillFromDirEnt(entry);
    return ListedFound;
}

// The path fixer's target form of the text, cleaned or not. A text without
// backslashes or quotes, on a target whose separator is "/", needs at most the
// cleaning, which is worked out here without the fixer's cache lookup.
ZString targetPathForm(const ZString &text, bool clean)
{
    if (Option::dirSeparator == ZLatin1String("/")) {
        const ZChar *units = text.constData();
        const int size = text.size();
        int i = 0;
        while (i < size && units[i].unicode() != '\\' && units[i].unicode() != '"'
            && units[i].unicode() != '\'')
            ++i;
        if (i == size)
            return clean ? ZDir::cleanPath(text) : text;
    }
    return Option::fixPathString(text,
        clean ? uchar(Option::FixPathClean | Option::FixPathToTargetSeparators)
              : uchar(Option::FixPathToTargetSeparators));
}

// The answer for a missing path. Null records never change, so one serves every
// answer and a missing path costs no record of its own. It is never destroyed:
// copies may outlive any static.
const ZFileInfo &nullFileInfo()
{
    static const ZFileInfo *null = new ZFileInfo;
    return *null;
}

// plainAbsoluteSegments of an origin of fixifyPath on a "/" target (else -1),
// kept for the last two texts: a generator's project and output directories,
// which every call joins to. A kept copy holds its text, so a string shared with
// it is the same text.
int originSegments(const ZString &origin)
{
    if (Option::dirSeparator != ZLatin1String("/"))
        return -1;
    if (origin.isRawData())
        return DepFileName::plainAbsoluteSegments(origin);
    static ZString kept[2];
    static int segments[2];
    static int next = 0;
    for (int i = 0; i < 2; ++i) {
        if (!origin.isNull() && kept[i].isSharedWith(origin))
            return segments[i];
    }
    kept[next] = origin;
    segments[next] = DepFileName::plainAbsoluteSegments(origin);
    const int count = segments[next];
    next = 1 - next;
    return count;
}

FileInfoCache &theFileInfoCache()
{
    if (!fileInfoCache) {
        fileInfoCache = new FileInfoCache;
        addCacheClearer(deleteFileInfoCache, reinterpret_cast<void **>(&fileInfoCache));
    }
    return *fileInfoCache;
}

// The information of the path from the cache, or asked for and kept when the
// path exists; *exists tells which, so that the caller need not ask the info
// again (a ZFileInfo forgets a failed answer and would ask the system anew).
ZFileInfo lookUpFileInfo(const FileInfoCacheKey &key, bool *exists)
{
    const auto cached = theFileInfoCache().constFind(key);
    if (cached != fileInfoCache->constEnd()) {
        *exists = true;
        return cached.value();
    }
    const ZFileInfo info(key.path);
    // Only what exists is kept, so a file made later in the run is still seen.
    *exists = info.exists();
    if (*exists)
        keepFileInfo(key, info);
    return info;
}

// The directory with links, "." and ".." resolved when it exists.
ZString canonicalDirectory(const ZString &dir)
{
    const ZFileInfo info = MakefileGenerator::existingFileInfo(dir);
    return info.exists() ? CanonicalPathCache::canonicalFilePath(dir) : dir;
}

// Whether the path is relative for the build file: on a Windows target a drive
// letter and a colon ("C:/x", "c:\\x") begin an absolute path, although this
// machine would read it as a relative one.
bool isRelativeForTarget(const ZString &path, bool windowsTarget)
{
    if (windowsTarget && path.size() > 1 && path.at(1) == ZChar(':') && path.at(0).isLetter())
        return false;
    return ZDir::isRelativePath(path);
}

// A Windows target writes its paths with backslashes, which a Windows file
// system reads like slashes; this host reads them as parts of a name, so it is
// asked with slashes.
ZString hostPath(const ZString &path)
{
    if (Option::dirSeparator != ZLatin1String("\\"))
        return path;
    ZString result = path;
    result.replace(ZChar('\\'), ZChar('/'));
    return result;
}

} // namespace

ZFileInfo MakefileGenerator::existingFileInfo(const ZString &path)
{
    const FileInfoCacheKey key(hostPath(path));
    const auto cached = theFileInfoCache().constFind(key);
    if (cached != fileInfoCache->constEnd())
        return cached.value();
    const uint stamp = ZFileInfo::creationStamp();
    if (missingPaths) {
        const auto missing = missingPaths->constFind(key);
        if (missing != missingPaths->constEnd() && missing.value() == stamp)
            return nullFileInfo();
    }
    ZFileSystemMetaData facts;
    switch (listedAnswer(key.path, stamp, &facts)) {
    case ListedMissing:
        // The listing gives the same answer again within this creation stamp:
        // nothing needs to be kept for the path itself.
        return nullFileInfo();
    case ListedFound: {
        // The record starts with what the listing told, as a directory walk's do.
        const ZFileInfo info(new ZFileInfoPrivate(ZFileSystemEntry(key.path), facts));
        keepFileInfo(key, info);
        if (missingPaths)
            missingPaths->remove(key);
        return info;
    }
    case NotListed: {
        bool exists = false;
        const ZFileInfo info = lookUpFileInfo(key, &exists);
        if (exists) {
            if (missingPaths)
                missingPaths->remove(key);
            return info;
        }
        break;
    }
    }
    if (!missingPaths) {
        missingPaths = new MissingPaths;
        addCacheClearer(deleteMissingPaths, reinterpret_cast<void **>(&missingPaths));
    }
    missingPaths->insert(key, stamp);
    return nullFileInfo();
}

MakefileGenerator::ListedNames MakefileGenerator::listedNames(const ZString &dir, bool readRecent)
{
    ListedNames answer;
    const ZString path = dir.isEmpty() ? ZString(ZLatin1String(".")) : hostPath(dir);
    const DirectoryState &state = directoryState(path, ZFileInfo::creationStamp(), readRecent);
    if (state.kind == DirectoryState::Missing) {
        answer.kind = ListedNames::Missing;
    } else if (state.kind == DirectoryState::Listed && state.listing.asciiNames) {
        answer.kind = ListedNames::Listed;
        answer.names = state.listing.names;
        answer.folded = state.listing.folded;
    }
    return answer;
}

bool MakefileGenerator::knownMissing(const ZString &dir, const ZString &name)
{
    // Only a path whose directory part is dir, as a host path, with nothing kept
    // under its text, is answered by the directory's state alone.
    if (dir.isEmpty() || dir.endsWith(ZChar('/')) || name.isEmpty() || name.indexOf(ZChar('/')) >= 0
        || Option::dirSeparator == ZLatin1String("\\"))
        return false;
    if (cachedPathHashes && cachedPathHashes->contains(FileInfoCacheKey::joinedPathHash(dir, name)))
        return false;
    const uint stamp = ZFileInfo::creationStamp();
    const DirectoryState &state = directoryStateOfPrefix(dir, dir.size(), stamp);
    ZFileSystemMetaData facts;
    return nameInDirectory(state, name.constData(), name.size(), &facts) == ListedMissing;
}

bool MakefileGenerator::joinedCleanPath(
    const ZString &base, const ZString &relative, ZString *result)
{
    if (Option::dirSeparator != ZLatin1String("/"))
        return false;
    bool plainClean = false;
    DepFileName::localForm(relative, &plainClean);
    return DepFileName::joinedClean(
        base, DepFileName::plainAbsoluteSegments(base), relative, result, plainClean);
}

ZFileInfo MakefileGenerator::cachedFileInfo(const ZString &path)
{
    bool exists;
    return lookUpFileInfo(FileInfoCacheKey(hostPath(path)), &exists);
}

bool MakefileGenerator::fileExists(const ZString &path)
{
    return existingFileInfo(path).exists();
}

ZString MakefileGenerator::fixedPathString(const ZString &path)
{
    return Option::fixPathString(path, Option::FixPathExpandEnvVars);
}

namespace {

// Counts the clearings of the run's caches: the file information behind
// canonicalDirectory is asked again after one, and so is fixifyPath's.
uint cacheEpoch = 0;
void *cacheEpochHook = nullptr;

void bumpCacheEpoch(void *)
{
    ++cacheEpoch;
}

uint currentCacheEpoch()
{
    if (!cacheEpochHook) {
        cacheEpochHook = &cacheEpoch;
        addCacheClearer(bumpCacheEpoch, &cacheEpochHook);
    }
    return cacheEpoch;
}

} // namespace

void MakefileGenerator::refreshFixifyContext()
{
    static const ProKey configKey("CONFIG");
    static const ProKey depthKey("VORN_PROJECT_DEPTH");
    FixifyContext &context = fixifyContext;

    const ProStringList config = project->values(configKey);
    const ZString projectDir = project->projectDir();
    const ZString workingDir = currentDirectory();
    const uint stamp = ZFileInfo::creationStamp();
    const uint epoch = currentCacheEpoch();
    const int runMode = int(Option::runMode);
    int depth = 4;
    if (Option::runMode == Option::GenerateMakefile || Option::runMode == Option::GeneratePrl) {
        if (!project->isEmpty(depthKey))
            depth = project->first(depthKey).toZString().toInt();
        else if (Option::outputDirDepth != -1)
            depth = Option::outputDirDepth;
    }

    // The texts kept are mostly the very strings asked about: shared, equal at once.
    const auto same = [](const ZString &kept, const ZString &now) {
        return kept.isSharedWith(now) || kept == now;
    };
    if (context.valid && context.config.isSharedWith(config) && context.stamp == stamp
        && context.epoch == epoch && context.runMode == runMode && context.depth == depth
        && context.targetMode == targetMode && same(context.projectDir, projectDir)
        && same(context.outputDir, Option::outputDir) && same(context.workingDir, workingDir)
        && same(context.separator, Option::dirSeparator))
        return;

    context.config = config;
    context.projectDir = projectDir;
    context.outputDir = Option::outputDir;
    context.workingDir = workingDir;
    context.separator = Option::dirSeparator;
    context.stamp = stamp;
    context.epoch = epoch;
    context.runMode = runMode;
    context.depth = depth;
    context.targetMode = targetMode;
    context.noFixpath = configActive("no_fixpath");

    // A project that was never read (project mode) lives in the current directory.
    const ZString &sourceDir = projectDir.isEmpty() ? workingDir : projectDir;
    context.projectCanonical = canonicalDirectory(sourceDir);
    context.outputCanonical = canonicalDirectory(Option::outputDir);
    context.projectBase = context.projectCanonical;
    if (!context.projectBase.endsWith(ZChar('/')))
        context.projectBase += ZChar('/');
    context.outputBase = context.outputCanonical;
    if (!context.outputBase.endsWith(ZChar('/')))
        context.outputBase += ZChar('/');
    const ZString &separator = Option::dirSeparator;
    for (int toProject = 0; toProject < 2; ++toProject) {
        for (int clean = 0; clean < 2; ++clean) {
            const uchar targetForm = clean
                ? uchar(Option::FixPathClean | Option::FixPathToTargetSeparators)
                : uchar(Option::FixPathToTargetSeparators);
            FixifyContext::Destination &target = context.destinations[toProject][clean];
            target.match = Option::fixPathString(
                toProject ? context.projectCanonical : context.outputCanonical, targetForm);
            // The destination and then its ancestors up to the depth, each with
            // the separator; the root never counts.
            target.climb = ZStringList(target.match + separator);
            ZString ancestor = target.match;
            for (int level = 1; level <= depth; ++level) {
                const int cut = separator.isEmpty() ? -1 : ancestor.lastIndexOf(separator);
                if (cut == -1)
                    break;
                ancestor = ancestor.left(cut);
                if (ancestor.isEmpty())
                    break;
                target.climb.append(ancestor + separator);
            }
        }
    }
    context.valid = true;
}

ZString MakefileGenerator::fixifyPath(const ZString &path, int flags, bool clean)
{
    return fixifyPath(path, nullptr, flags, clean);
}

ZString MakefileGenerator::fixifyPath(
    const ZString &path, const DepFileName *known, int flags, bool clean, bool *plainResult)
{
    if (plainResult)
        *plainResult = false;
    if (path.isEmpty())
        return path;
    if (!fixifyContextFrozen)
        refreshFixifyContext();

    ZString result = path;
    if (result.startsWith(ZChar('~'))) {
        if (result.startsWith(ZLatin1String("~/")))
            result.replace(0, 1, ZDir::homePath());
        else
            warnMessage(WarnLogic, "Unable to expand ~ in %s", path.toLatin1().constData());
    }

    const FixifyContext &context = fixifyContext;
    const bool absoluteRoute
        = (flags & FixifyAbsolute) || (!(flags & FixifyRelative) && context.noFixpath);

    if (absoluteRoute) {
        if ((flags & FixifyAbsolute) && isRelativeForTarget(result, targetMode == TargetWindows))
            result.prepend((flags & FixifyFromBuildDir) ? context.outputBase : context.projectBase);
        result = targetPathForm(result, clean);
    } else {
        const bool toProject = flags & FixifyToSourceDir;
        const ZString &destination = toProject ? context.projectCanonical : context.outputCanonical;
        const ZString &origin
            = (flags & FixifyFromBuildDir) ? context.outputCanonical : context.projectCanonical;
        // A home expansion changed the text: its local form is worked out anew.
        const bool useKnown = known && result.isSharedWith(path);
        bool plainClean = useKnown && known->isPlainLocal();
        const ZString normalised
            = useKnown ? known->local() : DepFileName::localForm(result, &plainClean);
        const bool relative = isRelativeForTarget(normalised, targetMode == TargetWindows);

        // A clean text without "$", backslash or quote stays so through the
        // join to a clean origin without them and the climb (on a "/" target):
        // the result is its own local form, unless it is ".".
        bool plain = false;
        if (destination == origin && relative) {
            // Between identical directories a relative path keeps its shape.
            result = targetPathForm(result, clean);
            plain = plainClean && clean && Option::dirSeparator == ZLatin1String("/");
        } else {
            // A relative path below a clean origin is joined to it as cleaning
            // would, without the full walk over the joined text.
            if (!relative || !clean
                || !DepFileName::joinedClean(
                    origin, originSegments(origin), normalised, &result, plainClean)) {
                if (relative)
                    result = origin + ZChar('/') + normalised;
                result = targetPathForm(result, clean);
            } else {
                plain = plainClean; // the origin joined to is plain too
            }
            const FixifyContext::Destination &target = context.destinations[toProject][clean];
            if (result == target.match) {
                result = ZString();
            } else if (result.startsWith(target.climb.first())) {
                result = result.mid(target.climb.first().size());
            } else {
                // Climb from the destination towards the root until an ancestor
                // holds the path; the root itself never counts.
                // The climbed path is built in one piece: a ".." per level, then
                // what follows the ancestor and its separator.
                const ZString &separator = Option::dirSeparator;
                for (int level = 1; level < target.climb.size(); ++level) {
                    const ZString &ancestor = target.climb.at(level);
                    if (result.startsWith(ancestor)) {
                        const int tailStart = ancestor.size() - separator.size() + 1;
                        const int tailSize = std::max(0, result.size() - tailStart);
                        ZString climbed;
                        climbed.reserve(level * (2 + separator.size()) + tailSize);
                        for (int i = 0; i < level; ++i) {
                            climbed += ZLatin1String("..");
                            climbed += separator;
                        }
                        climbed.append(result.constData() + tailStart, tailSize);
                        result = climbed;
                        break;
                    }
                }
            }
        }
        if (plainResult)
            *plainResult = plain && !result.isEmpty();
    }

    if (result.isEmpty())
        result = ZString(ZLatin1String("."));
    if (Option::debugLevel) {
        debugMessage(3, "Fixed[%d,%d] %s :: to :: %s [%s::%s]", flags, clean ? 1 : 0,
            path.toLatin1().constData(), result.toLatin1().constData(),
            currentDirectory().toLatin1().constData(), Option::outputDir.toLatin1().constData());
    }
    return result;
}
