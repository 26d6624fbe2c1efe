// The process-wide cache of information about existing paths, and what the
// listings of directories tell of the names in them.
#include "generators/depfilename.h"
#include "generators/makefilegenerator.h"

#include "option.h"
#include "vornproject.h"
#include "workingdirectory.h"

#include "zfileinfo_p.h"
#include "zfilesystemmetadata_p.h"
#include "zfilesystemstamp.h"
#include "zset.h"

#include <algorithm>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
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
        : path(path), workingDir(isAbsolute(path) ? ZString() : currentDirectory())
    {
        hash = withWorkingDir(pathHash(path), workingDir);
    }

    // A relative path's hash takes in the working directory's: the caches live
    // for the whole run, and "." or "Makefile" asked in every project's folder
    // would otherwise all fall on one hash.
    static uint withWorkingDir(uint hash, const ZString &workingDir)
    {
        if (workingDir.isEmpty())
            return hash;
        // The working directory changes once per project at most: its hash is kept
        // while the text is the same (shared) one.
        static ZString lastDir;
        static uint lastHash = 0;
        if (lastDir.isNull() || !lastDir.isSharedWith(workingDir)) {
            lastDir = workingDir;
            lastHash = pathHash(workingDir);
        }
        return mix(hash, lastHash);
    }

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

    // The hash of the key of dir + "/" + name, without the joined text.
    static uint joinedPathHash(const ZString &dir, const ZString &name)
    {
        return withWorkingDir(
            joinedTextHash(dir, name), isAbsolute(dir) ? ZString() : currentDirectory());
    }

    // pathHash of dir + "/" + name. The hash of the directory's part is kept for
    // the last few directory texts (by identity: a kept copy holds its text),
    // which the candidates of a search share.
    static uint joinedTextHash(const ZString &dir, const ZString &name)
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

// A path found missing, with the stamp of that moment. A missing path comes to
// exist only when a name of its last part is made, unless its last part is a
// link that leads nowhere yet: the creation of any name may be its target's.
struct MissingPath
{
    ZFileSystemStamp stamp;
    bool danglingLink = false;

    bool holdsFor(const ZString &path) const
    {
        return danglingLink ? !stamp.mayHaveMadeAny() : !stamp.mayHaveMade(path);
    }
};
typedef ZHash<FileInfoCacheKey, MissingPath> MissingPaths;

// The names in one directory with the type byte of each, by the directory's
// device and inode (and its name, when absolute), kept for the whole run so that
// the projects of a tree read each directory once or twice. A listing is used
// again only while stat still tells of the same directory (both times unchanged).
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

// What a directory path named when it was last asked, and when (stamp).
struct DirectoryState
{
    enum Kind : uchar {
        Missing, // no such directory: nothing exists below the path
        Listed,
        Unlisted // it could not be listed: every name is asked of the system
    };
    ZFileSystemStamp stamp;
    Kind kind = Unlisted;
    // Unlisted only because it changed in the last seconds (see listDirectory).
    bool recent = false;
    // Missing as a link that leads nowhere yet (see MissingPath).
    bool danglingLink = false;
    DirectoryListing listing;

    // Whether the state still answers for the name in the directory dir (for
    // the whole listing with a null name): a missing directory while the run has
    // made nothing of its name (nothing at all, for a link), a listed one, for a
    // name, while it has altered no path and made nothing of that name there.
    bool answersFor(const ZString &dir, const ZChar *name, int nameSize) const
    {
        if (stamp == ZFileSystemStamp::current())
            return true;
        if (kind == Missing)
            return danglingLink ? !stamp.mayHaveMadeAny() : !stamp.mayHaveMade(dir);
        return name && kind == Listed && !stamp.mayHaveAltered()
            && !stamp.mayHaveMadeIn(dir, name, nameSize);
    }
};

typedef ZHash<FileInfoCacheKey, DirectoryState> DirectoryStates;

// The states by directory, and the few looked up last by the directory's text
// alone: the candidates of an include search ask about the same handful of
// directories in turn, and need no key of their own for them. The records stay
// where they are (the table is never copied and nothing is removed from it).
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

// What the run knows of paths, kept for the whole run: every table follows the
// run's own changes (ZFileSystemStamp), and none sees what other processes
// change meanwhile.
struct PathKnowledge
{
    // The information of existing paths. It holds while the run neither alters
    // an existing path nor rewrites a file (a size or a time may change then),
    // and is dropped whole when it does.
    FileInfoCache infos;
    // The path hashes of the keys in infos, whatever their working directories:
    // a path whose hash is not among them has no information kept.
    ZSet<uint> infoHashes;
    ZFileSystemStamp infosStamp;
    // A missing path holds while the run makes nothing of its last name.
    MissingPaths missing;
    // A directory's state holds as DirectoryState::answersFor says.
    DirectoryStateCache directories;
};

PathKnowledge &knowledge()
{
    // Never destroyed: it lives to the end of the run, and taking apart some
    // hundred thousand records at exit would cost time the system saves.
    static PathKnowledge &state = *new PathKnowledge;
    const ZFileSystemStamp now = ZFileSystemStamp::current();
    if (state.infosStamp != now) {
        if (state.infosStamp.mayHaveAltered() || state.infosStamp.mayHaveRewrittenAny()) {
            state.infos.clear();
            state.infoHashes.clear();
        }
        state.infosStamp = now;
    }
    return state;
}

// Keeps the information of an existing path.
void keepFileInfo(const FileInfoCacheKey &key, const ZFileInfo &info)
{
    PathKnowledge &known = knowledge();
    known.infos.insert(key, info);
    known.infoHashes.insert(key.hash);
}

// After stat found nothing there (errno set): whether the existence test finds
// nothing either (an emulator may answer it from a target root that stat does
// not see).
bool existenceTestFindsNothing(const ZByteArray &path)
{
    return (errno == ENOENT || errno == ENOTDIR) && ::access(path.constData(), F_OK) != 0
        && (errno == ENOENT || errno == ENOTDIR);
}

// For a path that stat found missing: whether its last part is a link (which
// leads nowhere yet).
bool isDanglingLink(const ZByteArray &path)
{
    struct stat info;
    return ::lstat(path.constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

// One entry as getdents64() gives it.
struct KernelDirectoryEntry
{
    zuint64 inode;
    zint64 offset;
    unsigned short length;
    uchar type;
    char name[1];
};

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
// Within the creation stamp (stamp) a listing also serves every other relative
// name that stat tells of the same directory (device, inode and times): the
// program has made nothing since it was taken, and the names below one directory
// are the same whichever relative name leads to it.
bool listDirectory(const ZByteArray &path, const struct stat &info, uint stamp, bool readRecent,
    DirectoryListing *result, bool *recent)
{
    // Never destroyed, as the rest of the run's knowledge.
    static ZHash<ZByteArray, DirectoryListing> &listings = *new ZHash<ZByteArray, DirectoryListing>;
    static ZHash<ZByteArray, DirectoryListing> &stampListings
        = *new ZHash<ZByteArray, DirectoryListing>;
    static uint stampOfListings = 0;
    ZByteArray id(reinterpret_cast<const char *>(&info.st_dev), int(sizeof info.st_dev));
    id.append(reinterpret_cast<const char *>(&info.st_ino), int(sizeof info.st_ino));
    // An absolute name keeps a listing of its own, within a stamp and from stamp
    // to stamp: an emulator that lays a target's root over "/" (see below) leads
    // its open and access calls to the root's copy of the directory, where stat
    // still tells of the real one that another name lists. Only its own read
    // finds that out.
    if (path.startsWith('/'))
        id.append(path);
    if (stampOfListings != stamp) {
        stampListings.clear();
        stampOfListings = stamp;
    }
    const auto same = stampListings.constFind(id);
    if (same != stampListings.constEnd() && sameTime(same.value().modified, info.st_mtim)
        && sameTime(same.value().changed, info.st_ctim)) {
        *result = same.value();
        return true;
    }
    const auto known = listings.constFind(id);
    if (known != listings.constEnd() && sameTime(known.value().modified, info.st_mtim)
        && sameTime(known.value().changed, info.st_ctim)) {
        *result = known.value();
        stampListings.insert(id, known.value());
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
    int handle;
    do {
        handle = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_CLOEXEC);
    } while (handle == -1 && errno == EINTR);
    if (handle == -1)
        return false;
    // The directory read must be the one stat told of. Besides a replacement in
    // the meantime, a user-mode emulator that lays a target's root over "/"
    // (qemu -L) opens its own copy of a directory where one exists, yet finds a
    // name missing there in the real directory: such a listing would not tell
    // what the system answers.
    struct stat opened;
    if (::fstat(handle, &opened) != 0 || opened.st_dev != info.st_dev
        || opened.st_ino != info.st_ino) {
        ::close(handle);
        return false;
    }
    DirectoryListing listing;
    listing.modified = info.st_mtim;
    listing.changed = info.st_ctim;
    // The entries straight from the system, as readdir() would read them, without
    // the examination of the directory that opendir() adds.
    static char entries[32768];
    bool failed = false;
    for (;;) {
        const ssize_t got = ::getdents64(handle, entries, sizeof entries);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            failed = got < 0;
            break;
        }
        for (ssize_t at = 0; at < got;) {
            const KernelDirectoryEntry *entry
                = reinterpret_cast<const KernelDirectoryEntry *>(entries + at);
            at += entry->length;
            const ZByteArray name(entry->name);
            listing.names.insert(name, entry->type);
            bool upper = false;
            for (const char *byte = entry->name; *byte && listing.asciiNames; ++byte) {
                listing.asciiNames = uchar(*byte) < 0x80;
                upper = upper || (*byte >= 'A' && *byte <= 'Z');
            }
            // Only for an ASCII name, whose lower case is the ASCII one.
            if (upper && listing.asciiNames)
                listing.folded.insert(name.toLower(), 0);
        }
    }
    ::close(handle);
    if (failed)
        return false;
    *result = listing;
    if (!changedLately)
        listings.insert(id, listing);
    stampListings.insert(id, listing);
    return true;
}

// What the directory path names, asked again once the kept state no longer
// answers for the name (a null name: for the whole listing; see
// DirectoryState::answersFor), and once more when readRecent asks for a
// directory left unlisted as recently changed. The record stays valid until the
// next call.
const DirectoryState &directoryState(
    const ZString &dir, const ZChar *name = nullptr, int nameSize = 0, bool readRecent = false)
{
    DirectoryStates &states = knowledge().directories.states;
    // A relative directory that climbs plainly from the working directory (which
    // holds no link) is the directory of its absolute form: one state serves
    // every text of it, from every working directory.
    ZString absolute;
    const bool absoluteKnown = FileInfoCacheKey::isAbsolute(dir)
        ? (absolute = dir, true)
        : DepFileName::joinedClean(currentDirectory(), dir, &absolute);
    const FileInfoCacheKey key(absoluteKnown ? absolute : dir);
    const auto known = states.find(key);
    if (known != states.end() && known.value().answersFor(dir, name, nameSize)
        && !(readRecent && known.value().recent))
        return known.value();
    const auto keep = [&](const DirectoryState &state) -> const DirectoryState & {
        if (known != states.end()) {
            // In place: the recent lookups hold the record's address.
            known.value() = state;
            return known.value();
        }
        return states.insert(key, state).value();
    };

    DirectoryState state;
    if (absoluteKnown) {
        // A folder the run made holds nothing but what the run made there since.
        const ZFileSystemStamp made = ZFileSystemStamp::folderMade(absolute);
        if (!made.isNull()
            && (name ? !made.mayHaveMadeIn(dir, name, nameSize) : !made.mayHaveMadeAny())) {
            state.stamp = made;
            state.kind = DirectoryState::Listed;
            return keep(state);
        }
    }
    // Only an absolute directory has a parent here; its key is built once for
    // every lookup of it below.
    const int slash = absolute.lastIndexOf(ZChar('/'));
    const ZString parent = slash > 0 ? absolute.left(slash) : ZString();
    const FileInfoCacheKey parentKey(parent);
    if (!parent.isEmpty()) {
        // Nothing exists below a directory that is missing.
        const auto above = states.find(parentKey);
        if (above != states.end() && above.value().kind == DirectoryState::Missing
            && above.value().answersFor(parent, nullptr, 0)) {
            state.stamp = ZFileSystemStamp::current();
            state.kind = DirectoryState::Missing;
            return keep(state);
        }
    }
    state.stamp = ZFileSystemStamp::current();
    const uint listingStamp = ZFileInfo::creationStamp();
    const ZByteArray path = dir.toLatin1();
    struct stat info;
    if (::stat(path.constData(), &info) != 0) {
        // Missing when the existence test itself finds nothing there (an
        // emulator may answer it from a target root that stat does not see);
        // anything else (a loop of links, no right to search) is left to the
        // system to answer name by name.
        if (existenceTestFindsNothing(path)) {
            state.kind = DirectoryState::Missing;
            state.danglingLink = isDanglingLink(path);
            // Its parent is asked once too, so that its other names need nothing:
            // the search directories of sibling projects often lie side by side.
            // Any other parent is kept as asked: a record that answers nothing
            // until it is read.
            if (!parent.isEmpty() && !states.contains(parentKey)) {
                DirectoryState parentState;
                const ZByteArray parentPath = parent.toLatin1();
                struct stat parentInfo;
                if (::stat(parentPath.constData(), &parentInfo) != 0
                    && existenceTestFindsNothing(parentPath)) {
                    parentState.stamp = state.stamp;
                    parentState.kind = DirectoryState::Missing;
                    parentState.danglingLink = isDanglingLink(parentPath);
                }
                states.insert(parentKey, parentState);
            }
        }
    } else if (S_ISDIR(info.st_mode)
        && listDirectory(path, info, listingStamp, readRecent, &state.listing, &state.recent)) {
        state.kind = DirectoryState::Listed;
        state.recent = false;
    }
    return keep(state);
}

// directoryState of the first size units of the path (neither empty nor "/") for
// the name, found among the recent ones by text when it is there.
const DirectoryState &directoryStateOfPrefix(
    const ZString &path, int size, const ZChar *name, int nameSize)
{
    const ZChar *units = path.constData();
    const bool absolute = FileInfoCacheKey::isAbsolute(path);
    const ZString workingDir = absolute ? ZString() : currentDirectory();
    DirectoryStateCache &cache = knowledge().directories;
    for (const DirectoryStateCache::Recent &recent : cache.recent) {
        if (!recent.state || recent.dir.size() != size)
            continue;
        // The last unit first: directories that differ mostly differ in their
        // last part.
        const ZChar *known = recent.dir.constData();
        if (known[size - 1] == units[size - 1]
            && memcmp(known, units, size_t(size) * sizeof(ZChar)) == 0
            && recent.workingDir == workingDir) {
            if (recent.state->answersFor(recent.dir, name, nameSize))
                return *recent.state;
            return directoryState(recent.dir, name, nameSize);
        }
    }
    const ZString dir = path.left(size);
    const DirectoryState &state = directoryState(dir, name, nameSize);
    DirectoryStateCache::Recent &slot = cache.recent[cache.nextRecent];
    cache.nextRecent = (cache.nextRecent + 1) % DirectoryStateCache::RecentCount;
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
ListedAnswer listedAnswer(const ZString &path, ZFileSystemMetaData *facts)
{
    const int slash = path.lastIndexOf(ZChar('/'));
    const ZChar *units = path.constData() + slash + 1;
    const int nameSize = path.size() - slash - 1;
    if (nameSize == 0
        || (units[0].unicode() == '.'
            && (nameSize == 1 || (nameSize == 2 && units[1].unicode() == '.'))))
        return NotListed;
    const DirectoryState &state = slash < 0
        ? directoryState(ZString(ZLatin1String(".")), units, nameSize)
        : slash == 0 ? directoryState(ZString(ZLatin1String("/")), units, nameSize)
                     : directoryStateOfPrefix(path, slash, units, nameSize);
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
        // Beyond ASCII the file system's folding is not known.
        bool upper = false;
        for (int i = 0; i < bytes.size(); ++i) {
            const uchar byte = uchar(bytes.at(i));
            if (byte >= 0x80)
                return NotListed;
            upper = upper || (byte >= 'A' && byte <= 'Z');
        }
        // A name without upper case letters is its own folded form: no copy, and
        // not in names.
        const ZByteArray folded = upper ? bytes.toLower() : bytes;
        if (state.listing.folded.contains(folded) || (upper && names.contains(folded)))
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

// The answer for a missing path. Null records never change, so one serves every
// answer and a missing path costs no record of its own. It is never destroyed:
// copies may outlive any static.
const ZFileInfo &nullFileInfo()
{
    static const ZFileInfo *null = new ZFileInfo;
    return *null;
}

// The information of the path from the cache, or asked for and kept when the
// path exists; *exists tells which, so that the caller need not ask the info
// again (a ZFileInfo forgets a failed answer and would ask the system anew).
ZFileInfo lookUpFileInfo(const FileInfoCacheKey &key, bool *exists)
{
    const FileInfoCache &infos = knowledge().infos;
    const auto cached = infos.constFind(key);
    if (cached != infos.constEnd()) {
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

} // namespace

ZString MakefileGenerator::hostPath(const ZString &path)
{
    if (Option::dirSeparator != ZLatin1String("\\"))
        return path;
    ZString result = path;
    result.replace(ZChar('\\'), ZChar('/'));
    return result;
}

ZFileInfo MakefileGenerator::existingFileInfo(const ZString &path)
{
    const FileInfoCacheKey key(hostPath(path));
    PathKnowledge &known = knowledge();
    const auto cached = known.infos.constFind(key);
    if (cached != known.infos.constEnd())
        return cached.value();
    const auto missing = known.missing.find(key);
    if (missing != known.missing.end() && missing.value().holdsFor(key.path))
        return nullFileInfo();
    ZFileSystemMetaData facts;
    // A folder the run made is there, and is a folder.
    if (FileInfoCacheKey::isAbsolute(key.path)
        && !ZFileSystemStamp::folderMade(key.path).isNull()) {
        struct dirent entry = {};
        entry.d_type = DT_DIR;
        facts.fillFromDirEnt(entry);
        const ZFileInfo info(new ZFileInfoPrivate(ZFileSystemEntry(key.path), facts));
        keepFileInfo(key, info);
        if (missing != known.missing.end())
            known.missing.erase(missing);
        return info;
    }
    switch (listedAnswer(key.path, &facts)) {
    case ListedMissing:
        // The listing gives the same answer again while it holds for the name:
        // nothing needs to be kept for the path itself.
        return nullFileInfo();
    case ListedFound: {
        // The record starts with what the listing told, as a directory walk's do.
        const ZFileInfo info(new ZFileInfoPrivate(ZFileSystemEntry(key.path), facts));
        keepFileInfo(key, info);
        if (missing != known.missing.end())
            known.missing.erase(missing);
        return info;
    }
    case NotListed: {
        bool exists = false;
        const ZFileInfo info = lookUpFileInfo(key, &exists);
        if (exists) {
            if (missing != known.missing.end())
                known.missing.erase(missing);
            return info;
        }
        break;
    }
    }
    // Only a name the listing did not settle can be a link.
    MissingPath answer;
    answer.stamp = ZFileSystemStamp::current();
    answer.danglingLink = isDanglingLink(key.path.toLatin1());
    if (missing != known.missing.end())
        missing.value() = answer;
    else
        known.missing.insert(key, answer);
    return nullFileInfo();
}

MakefileGenerator::ListedNames MakefileGenerator::listedNames(const ZString &dir, bool readRecent)
{
    ListedNames answer;
    const ZString path = dir.isEmpty() ? ZString(ZLatin1String(".")) : hostPath(dir);
    const DirectoryState &state = directoryState(path, nullptr, 0, readRecent);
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
    if (knowledge().infoHashes.contains(FileInfoCacheKey::joinedPathHash(dir, name)))
        return false;
    const DirectoryState &state
        = directoryStateOfPrefix(dir, dir.size(), name.constData(), name.size());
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
