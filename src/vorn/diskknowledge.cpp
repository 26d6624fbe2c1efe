// What the run knows of the file system: the tables, each under the one rule
// of the header, and the few system calls that fill them.
#include "diskknowledge.h"

#include "generators/depfilename.h"

#include "zdir.h"
#include "zfileinfo_p.h"
#include "zfilesystemmetadata_p.h"
#include "zset.h"

#include <dirent.h>
#include <errno.h>
#include <string.h>
#include <unistd.h>

#include <utility>

namespace {

// The hash of a path's text, one unit after another, so that the hash of a
// folder's path goes on into the hash of a name in it.
constexpr uint TextHashStart = 0x811c9dc5u;

inline uint textHashStep(uint hash, uint unit)
{
    return (hash ^ unit) * 0x01000193u;
}

uint textHash(const ZChar *units, int size, uint hash = TextHashStart)
{
    for (int i = 0; i < size; ++i)
        hash = textHashStep(hash, units[i].unicode());
    return hash;
}

// The hash of a key from its text's hash: a relative path's takes in the
// working directory's number, since the same text names another file there.
inline uint keyHash(uint hash, int workingDir)
{
    hash ^= uint(workingDir) * 0x9e3779b1u;
    return hash ^ (hash >> 15);
}

// "/..." and "\..." are absolute, and so is a drive letter followed by ":".
bool isAbsolute(const ZString &path)
{
    if (path.isEmpty())
        return false;
    const ZChar first = path.at(0);
    if (first == ZChar('/') || first == ZChar('\\'))
        return true;
    return path.size() > 1 && path.at(1) == ZChar(':') && first.isLetter();
}

bool isDots(const ZChar *units, int size)
{
    return size > 0 && units[0].unicode() == '.'
        && (size == 1 || (size == 2 && units[1].unicode() == '.'));
}

// A path as the tables take it: its text as asked, and for a relative one the
// working directory it was asked in (by number; 0 for an absolute path).
struct PathKey
{
    PathKey() = default;
    PathKey(const ZString &path, int workingDir)
        : path(path),
          workingDir(isAbsolute(path) ? 0 : workingDir),
          hash(keyHash(textHash(path.constData(), path.size()), this->workingDir))
    { }

    ZString path;
    int workingDir = 0;
    uint hash = 0;
};

bool operator==(const PathKey &a, const PathKey &b)
{
    return a.hash == b.hash && a.workingDir == b.workingDir && a.path == b.path;
}

uint zHash(const PathKey &key, uint seed = 0)
{
    return key.hash ^ seed;
}

bool sameTime(const struct timespec &a, const struct timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The facts that a folder entry's type byte settles.
ZFileSystemMetaData typeFacts(uchar type)
{
    ZFileSystemMetaData facts;
    struct dirent entry = {};
    entry.d_type = type;
    facts.fillFromDirEnt(entry);
    return facts;
}

ZFileInfo infoOf(const ZString &path, const ZFileSystemMetaData &facts)
{
    return ZFileInfo(new ZFileInfoPrivate(ZFileSystemEntry(path), facts));
}

ZFileInfo infoOfStatus(const ZString &path, const struct stat &info)
{
    ZFileSystemMetaData facts;
    facts.fillFromStatBuf(info);
    facts.knownFlagsMask
        |= ZFileSystemMetaData::PosixStatFlags | ZFileSystemMetaData::ExistsAttribute;
    return infoOf(path, facts);
}

// The answer for a missing path. Null records never change, so one serves every
// answer. It is never destroyed: copies may outlive any static.
const ZFileInfo &nullInfo()
{
    static const ZFileInfo *null = new ZFileInfo;
    return *null;
}

// After stat found nothing there (the error given): whether the existence test
// finds nothing either (an emulator may answer it from a target root that stat
// does not see).
bool existenceFindsNothing(DiskAccess *access, const char *path, int error)
{
    if (error != ENOENT && error != ENOTDIR)
        return false;
    const int existence = access->existence(path);
    return existence == ENOENT || existence == ENOTDIR;
}

// For a path that stat found missing: whether its last part is a link (which
// leads nowhere yet).
bool isDanglingLink(DiskAccess *access, const char *path)
{
    struct stat info;
    return access->linkStatus(path, &info) == 0 && S_ISLNK(info.st_mode);
}

// The names of one folder by its identity (device and inode), shared by every
// path that leads to it: what it held when it was read, and the names the run
// found there since. They are whole as of taken, but for the names the run made
// since, each asked of the system when it is asked about here.
struct FolderNames
{
    struct timespec modified = {};
    struct timespec changed = {};
    ZFileSystemStamp taken;
    // The names asked of the system since taken and found missing, each with the
    // stamp of that moment.
    ZHash<ZByteArray, ZFileSystemStamp> missingSince;
    DiskAccess::Names names;
    // The ASCII lower-case forms of the names with upper-case letters, and
    // whether every name is ASCII: a file system that ignores case finds
    // "Config.h" in a listing of "config.h".
    DiskAccess::Names folded;
    bool asciiNames = true;

    void add(const ZByteArray &name, uchar type)
    {
        names.insert(name, type);
        bool upper = false;
        for (const char *byte = name.constData(); *byte && asciiNames; ++byte) {
            asciiNames = uchar(*byte) < 0x80;
            upper = upper || (*byte >= 'A' && *byte <= 'Z');
        }
        // Only for an ASCII name, whose lower case is the ASCII one.
        if (upper && asciiNames)
            folded.insert(name.toLower(), 0);
    }

    // Whether a file system that ignores ASCII case could find the name here
    // under another spelling: the answer "missing" is not certain then.
    bool mayHoldOtherwise(const ZByteArray &name) const
    {
        if (!asciiNames)
            return true;
        bool upper = false;
        for (int i = 0; i < name.size(); ++i) {
            const uchar byte = uchar(name.at(i));
            if (byte >= 0x80)
                return true;
            upper = upper || (byte >= 'A' && byte <= 'Z');
        }
        const ZByteArray lower = upper ? name.toLower() : name;
        return folded.contains(lower) || (upper && names.contains(lower));
    }
};

// A path's facts as the tables keep them.
struct PathFacts
{
    ZFileInfo info; // the null info when nothing is there
    ZFileSystemStamp taken;
    // The file's identity when stat told it: a rewrite of another file leaves
    // these facts as they are.
    zuint64 device = 0;
    zuint64 inode = 0;
    bool identified = false;
    bool danglingLink = false;

    bool holds(const ZString &path) const
    {
        if (taken == ZFileSystemStamp::current())
            return true;
        if (!info.exists())
            return danglingLink ? !taken.mayHaveMadeAny() : !taken.mayHaveMade(path);
        if (taken.mayHaveAltered())
            return false;
        return identified ? !taken.mayHaveRewritten(device, inode) : !taken.mayHaveRewrittenAny();
    }
};

// The include directives of a file with the version of the file they were read
// from, and when they were last found to hold.
struct ScannedEntry
{
    DiskKnowledge::ScannedFile file;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified = {};
    struct timespec changed = {};
    ZFileSystemStamp checked;

    bool describes(const struct stat &info) const
    {
        return device == info.st_dev && inode == info.st_ino && size == info.st_size
            && sameTime(modified, info.st_mtim) && sameTime(changed, info.st_ctim);
    }
};

// One existing component of a canonical walk: its canonical form (itself unless
// it is a link) and whether that is a folder.
struct Component
{
    ZString canonical;
    bool directory = false;
};

} // namespace

struct DiskKnowledge::Folder
{
    enum Kind : uchar {
        Unasked, // nothing known yet
        Missing, // no such folder: nothing exists below the path
        Listed,
        Unlisted // it cannot be listed: every name is asked of the system
    };

    ZString path; // as the system is asked (absolute when it can be)
    ZByteArray native;
    Kind kind = Unasked;
    // Missing as a link that leads nowhere yet: any name made may be its target.
    bool danglingLink = false;
    // When the kind (and which names it has) was last taken from the system.
    ZFileSystemStamp taken;
    FolderNames *names = nullptr;
};

// Every table, one per question, each entry under the rule of the header.
struct DiskKnowledge::Tables
{
    explicit Tables(DiskAccess *access) : access(access) { }
    ~Tables()
    {
        for (Folder *folder : folders)
            delete folder;
        for (FolderNames *names : namesById)
            delete names;
    }
    Z_DISABLE_COPY(Tables)

    DiskAccess *access;

    // What is at a path, by the path as asked.
    ZHash<PathKey, PathFacts> paths;
    // The key hashes of the paths known to exist, whatever their working
    // directories: a path whose hash is not among them has no facts kept that
    // could say more than its folder's names.
    ZSet<uint> existingHashes;
    // The folders by their absolute path where it can be told (else as asked),
    // and their names by the folders' identity. The records stay where they
    // are: the include scans hold them.
    ZHash<PathKey, Folder *> folders;
    ZHash<ZByteArray, FolderNames *> namesById;
    // The canonical forms of existing components, by the component's name below
    // its parent's canonical form, and the folders the system named (getcwd())
    // with every folder above them; both hold while no path is altered.
    ZHash<ZString, Component> components;
    ZHash<ZString, bool> canonicalOrAbove;
    ZFileSystemStamp componentsTaken;
    // The include directives of files, by the scan's kind and absolute path.
    ZHash<ZByteArray, ScannedEntry> scanned;
    // What meta files said, by absolute path, with the stamp of the read.
    ZHash<ZString, std::pair<DiskKnowledge::MetaFile, ZFileSystemStamp>> metaFiles;

    // The working directory, its number (one per distinct text) and the
    // segments of its plain absolute form (-1 for another shape).
    ZString workingDir;
    int workingDirNumber = 0;
    int workingDirSegments = -1;
    ZHash<ZString, int> workingDirNumbers;

    // --- The working directory ---
    const ZString &currentDir()
    {
        if (workingDir.isNull())
            takeWorkingDir(access->workingDirectory());
        return workingDir;
    }
    int currentDirNumber()
    {
        currentDir();
        return workingDirNumber;
    }
    void takeWorkingDir(const ZString &dir);

    // --- Folders ---
    Folder *folderOf(const ZString &dir);
    void askFolder(Folder *folder);
    bool readNames(Folder *folder, const struct stat &info);
    bool readFolder(FolderNames *names, const ZByteArray &native, const struct stat &info);
    bool askMadeNames(FolderNames *names, const ZByteArray &native);
    NameAnswer madeName(
        FolderNames *names, const ZByteArray &native, const ZByteArray &name, bool *directory);
    void bringUpToDate(Folder *folder);
    NameAnswer nameIn(Folder *folder, const ZByteArray &name, bool *directory);

    // --- Paths ---
    ZFileInfo ask(const PathKey &key, PathFacts *facts);

    // --- Canonical forms ---
    // The path against the working directory.
    ZString anchored(const ZString &path)
    {
        return ZDir::isRelativePath(path) ? currentDir() + ZChar('/') + path : path;
    }
    void checkComponents()
    {
        if (componentsTaken.mayHaveAltered()) {
            components.clear();
            canonicalOrAbove.clear();
        }
        componentsTaken = ZFileSystemStamp::current();
    }
    void noteCanonical(const ZString &dir)
    {
        for (ZString level = dir; level.size() > 1 && !canonicalOrAbove.contains(level);) {
            canonicalOrAbove.insert(level, true);
            level.truncate(level.lastIndexOf(ZChar('/')));
        }
    }
    enum LookUp { Found, Missing, Unknown };
    LookUp lookUpComponent(const ZString &name, Component *component);
    LookUp knownComponent(const ZString &name, bool ask, Component *component);
    LookUp walk(const ZString &absolute, bool ask, ZString *result, bool *directory = nullptr);
};

// --- The working directory ---

void DiskKnowledge::Tables::takeWorkingDir(const ZString &dir)
{
    workingDir = dir;
    const auto known = workingDirNumbers.constFind(dir);
    if (known != workingDirNumbers.constEnd()) {
        workingDirNumber = known.value();
    } else {
        workingDirNumber = workingDirNumbers.size() + 1;
        workingDirNumbers.insert(dir, workingDirNumber);
    }
    workingDirSegments
        = DepFileName::joinsPlainly(dir) ? DepFileName::plainAbsoluteSegments(dir) : -1;
    if (!dir.isEmpty())
        noteCanonical(dir);
}

// --- Folders ---

DiskKnowledge::Folder *DiskKnowledge::Tables::folderOf(const ZString &dir)
{
    // A relative folder that climbs plainly from the working directory (which
    // holds no link) is the folder of its absolute form: one record serves
    // every text of it, from every working directory.
    ZString absolute;
    bool joined = isAbsolute(dir);
    if (joined) {
        absolute = dir;
    } else {
        currentDir();
        joined = DepFileName::joinedClean(workingDir, workingDirSegments, dir, &absolute);
    }
    const PathKey key(joined ? absolute : dir, workingDirNumber);
    Folder *&record = folders[key];
    if (!record) {
        record = new Folder;
        record->path = key.path;
        record->native = key.path.toLatin1();
    }
    return record;
}

void DiskKnowledge::Tables::askFolder(Folder *folder)
{
    folder->taken = ZFileSystemStamp::current();
    folder->danglingLink = false;
    // A folder the run made holds nothing but what the run made there since:
    // no names as of its making, and the names made since asked about when
    // they are.
    const ZFileSystemStamp made = isAbsolute(folder->path)
        ? ZFileSystemStamp::folderMade(folder->path)
        : ZFileSystemStamp();
    if (!made.isNull()) {
        FolderNames *&names = namesById[folder->native];
        if (!names)
            names = new FolderNames;
        *names = FolderNames();
        names->taken = made;
        folder->names = names;
        folder->kind = Folder::Listed;
        return;
    }
    folder->names = nullptr;
    // Nothing exists below a folder that is missing.
    const int slash = folder->path.lastIndexOf(ZChar('/'));
    Folder *parent = nullptr;
    if (isAbsolute(folder->path) && slash > 0) {
        const auto known = folders.constFind(PathKey(folder->path.left(slash), 0));
        if (known != folders.constEnd())
            parent = known.value();
    }
    if (parent && parent->kind == Folder::Missing
        && (parent->danglingLink ? !parent->taken.mayHaveMadeAny()
                                 : !parent->taken.mayHaveMade(parent->path))) {
        folder->kind = Folder::Missing;
        return;
    }
    struct stat info;
    const int error = access->status(folder->native.constData(), &info);
    if (error != 0) {
        // Missing when the existence test itself finds nothing there; anything
        // else (a loop of links, no right to search) is left to the system to
        // answer name by name.
        if (!existenceFindsNothing(access, folder->native.constData(), error)) {
            folder->kind = Folder::Unlisted;
            return;
        }
        folder->kind = Folder::Missing;
        folder->danglingLink = isDanglingLink(access, folder->native.constData());
        // Its parent is asked once too, so that its other names need nothing:
        // the search folders of sibling projects often lie side by side.
        if (isAbsolute(folder->path) && slash > 0 && !parent) {
            Folder *above = folderOf(folder->path.left(slash));
            if (above->kind == Folder::Unasked) {
                struct stat aboveInfo;
                const int aboveError = access->status(above->native.constData(), &aboveInfo);
                if (aboveError != 0
                    && existenceFindsNothing(access, above->native.constData(), aboveError)) {
                    above->kind = Folder::Missing;
                    above->taken = folder->taken;
                    above->danglingLink = isDanglingLink(access, above->native.constData());
                }
            }
        }
        return;
    }
    folder->kind
        = S_ISDIR(info.st_mode) && readNames(folder, info) ? Folder::Listed : Folder::Unlisted;
}

// The names of the folder that stat described, from the record of its
// identity while the folder's stamp (its times) still tells of the same names,
// else read now. False when it cannot be read or searched.
bool DiskKnowledge::Tables::readNames(Folder *folder, const struct stat &info)
{
    ZByteArray id(reinterpret_cast<const char *>(&info.st_dev), int(sizeof info.st_dev));
    id.append(reinterpret_cast<const char *>(&info.st_ino), int(sizeof info.st_ino));
    // An absolute name keeps a record of its own: an emulator that lays a
    // target's root over "/" leads its open and access calls to the root's copy
    // of the folder, where stat still tells of the real one that another name
    // lists. Only its own read finds that out.
    if (folder->native.startsWith('/'))
        id.append(folder->native);
    FolderNames *&names = namesById[id];
    if (!names)
        names = new FolderNames;
    // The same times tell of the same names, but for the names the run made
    // within the time stamps' tick, which it told and which are asked.
    const bool same = !names->taken.isNull() && sameTime(names->modified, info.st_mtim)
        && sameTime(names->changed, info.st_ctim);
    if (!(same && askMadeNames(names, folder->native)) && !readFolder(names, folder->native, info))
        return false;
    folder->names = names;
    return true;
}

// Reads the folder's names anew as they are now.
bool DiskKnowledge::Tables::readFolder(
    FolderNames *names, const ZByteArray &native, const struct stat &info)
{
    const ZFileSystemStamp before = ZFileSystemStamp::current();
    // A name listed in a folder that cannot be searched does not exist for the
    // system's other calls.
    if (access->searchRight(native.constData()) != 0)
        return false;
    DiskAccess::Names read;
    if (!access->readFolder(native.constData(), info, &read))
        return false;
    *names = FolderNames();
    names->modified = info.st_mtim;
    names->changed = info.st_ctim;
    names->taken = before;
    for (auto it = read.constBegin(); it != read.constEnd(); ++it)
        names->add(it.key(), it.value());
    return true;
}

// Makes the names whole for the present by asking the system for each name the
// run made since they were taken that they do not hold: true when done, false
// when that would be more than a few names (or the notes of that time are
// gone), which a read of the folder answers for less.
bool DiskKnowledge::Tables::askMadeNames(FolderNames *names, const ZByteArray &native)
{
    if (names->taken == ZFileSystemStamp::current())
        return true;
    ZVector<ZByteArray> made;
    if (!names->taken.namesMadeSince(&made))
        return false;
    // A folder taken long ago may have thousands of names made since: the
    // count stops at the first name past the few.
    enum { FewNames = 4 };
    ZVector<ZByteArray> unlisted;
    for (const ZByteArray &name : made) {
        if (names->names.contains(name) || unlisted.contains(name))
            continue;
        if (unlisted.size() == FewNames)
            return false;
        unlisted.append(name);
    }
    for (const ZByteArray &name : unlisted) {
        bool directory = false;
        madeName(names, native, name, &directory);
    }
    names->taken = ZFileSystemStamp::current();
    names->missingSince.clear();
    return true;
}

// Asks the system whether the name, which the run may have made since the names
// were taken, is in the folder now, and keeps the answer.
DiskKnowledge::NameAnswer DiskKnowledge::Tables::madeName(
    FolderNames *names, const ZByteArray &native, const ZByteArray &name, bool *directory)
{
    ZByteArray path = native;
    if (!path.endsWith('/'))
        path.append('/');
    path.append(name);
    struct stat info;
    if (access->linkStatus(path.constData(), &info) != 0) {
        names->missingSince.insert(name, ZFileSystemStamp::current());
        return NameMissing;
    }
    const uchar type = S_ISLNK(info.st_mode) ? uchar(DT_LNK)
        : S_ISDIR(info.st_mode)              ? uchar(DT_DIR)
        : S_ISREG(info.st_mode)              ? uchar(DT_REG)
                                             : uchar(DT_UNKNOWN);
    names->add(name, type);
    names->missingSince.remove(name);
    if (type != DT_REG && type != DT_DIR)
        return NameUnknown;
    *directory = type == DT_DIR;
    return NameFound;
}

// Asks the folder anew when what is kept of it may not hold any longer: a
// missing folder whose name (any name, for a link) was made since, and any
// folder after an alteration or a creation the run did not name.
void DiskKnowledge::Tables::bringUpToDate(Folder *folder)
{
    const ZFileSystemStamp &taken = folder->taken;
    if (folder->kind == Folder::Unasked || taken.isNull()) {
        askFolder(folder);
        return;
    }
    if (taken == ZFileSystemStamp::current())
        return;
    switch (folder->kind) {
    case Folder::Missing:
        if (folder->danglingLink ? taken.mayHaveMadeAny() : taken.mayHaveMade(folder->path))
            askFolder(folder);
        return;
    case Folder::Listed:
    case Folder::Unlisted:
        // A rewrite changes no names; a creation told by name is asked about
        // by that name.
        if (taken.mayHaveAltered() || taken.mayHaveMadeUntold())
            askFolder(folder);
        return;
    case Folder::Unasked:
        break;
    }
}

DiskKnowledge::NameAnswer DiskKnowledge::Tables::nameIn(
    Folder *folder, const ZByteArray &name, bool *directory)
{
    bringUpToDate(folder);
    if (folder->kind == Folder::Missing)
        return NameMissing;
    if (folder->kind != Folder::Listed)
        return NameUnknown;
    FolderNames *names = folder->names;
    const auto listed = names->names.constFind(name);
    if (listed != names->names.constEnd()) {
        // A name that may be a link (which may lead nowhere) or an odd kind is
        // the system's to answer.
        if (listed.value() != DT_REG && listed.value() != DT_DIR)
            return NameUnknown;
        *directory = listed.value() == DT_DIR;
        return NameFound;
    }
    // A name the run made since the names were taken, or since it was last
    // found missing here, is asked of the system, and kept as it answers.
    const auto missing = names->missingSince.constFind(name);
    const ZFileSystemStamp &since
        = missing != names->missingSince.constEnd() ? missing.value() : names->taken;
    if (since.mayHaveMadeName(name.constData(), name.size())) {
        const NameAnswer answer = madeName(names, folder->native, name, directory);
        if (answer != NameMissing)
            return answer;
    }
    // Missing for certain only where no other spelling could be the same name
    // to a file system that ignores case.
    return names->mayHoldOtherwise(name) ? NameUnknown : NameMissing;
}

// --- Paths ---

// Asks the system what is at the path and keeps the answer in *facts.
ZFileInfo DiskKnowledge::Tables::ask(const PathKey &key, PathFacts *facts)
{
    *facts = PathFacts();
    facts->taken = ZFileSystemStamp::current();
    const ZByteArray native = key.path.toLatin1();
    struct stat info;
    const int error = access->status(native.constData(), &info);
    if (error == 0) {
        facts->info = infoOfStatus(key.path, info);
        facts->device = zuint64(info.st_dev);
        facts->inode = zuint64(info.st_ino);
        facts->identified = true;
        return facts->info;
    }
    if (!existenceFindsNothing(access, native.constData(), error)) {
        // The existence test finds something that stat does not (an emulator's
        // root laid over): the system answers the rest as it asks it.
        const ZFileInfo lazy(key.path);
        if (lazy.exists()) {
            facts->info = lazy;
            return lazy;
        }
    }
    facts->danglingLink = isDanglingLink(access, native.constData());
    facts->info = nullInfo();
    return nullInfo();
}

// --- Canonical forms ---

// Asks the system about one component whose parent is canonical. A link is
// resolved whole by realpath(); anything the component walk cannot vouch for
// (no permission, a loop) is left to the caller.
DiskKnowledge::Tables::LookUp DiskKnowledge::Tables::lookUpComponent(
    const ZString &name, Component *component)
{
    // Nothing is there yet in a folder the run has just made, and such a folder
    // is no link.
    if (ZFileSystemStamp::knownMissing(name))
        return Missing;
    if (!ZFileSystemStamp::folderMade(name).isNull()) {
        component->canonical = name;
        component->directory = true;
        return Found;
    }
    const ZByteArray native = name.toLatin1();
    struct stat status;
    const int error = access->linkStatus(native.constData(), &status);
    if (error != 0)
        return error == ENOENT ? Missing : Unknown;
    if (!S_ISLNK(status.st_mode)) {
        component->canonical = name;
        component->directory = S_ISDIR(status.st_mode);
        return Found;
    }
    const ZByteArray resolved = access->realPath(native.constData());
    const ZString target
        = resolved.isEmpty() ? ZString() : ZDir::cleanPath(ZString::fromLocal8Bit(resolved));
    struct stat targetStatus;
    if (target.isEmpty() || access->status(native.constData(), &targetStatus) != 0)
        return Unknown;
    component->canonical = target;
    component->directory = S_ISDIR(targetStatus.st_mode);
    return Found;
}

// The component at name (below its parent's canonical form) as the table knows
// it, or asked of the system and kept when ask is true.
DiskKnowledge::Tables::LookUp DiskKnowledge::Tables::knownComponent(
    const ZString &name, bool ask, Component *component)
{
    const auto known = components.constFind(name);
    if (known != components.constEnd()) {
        *component = known.value();
        return Found;
    }
    if (canonicalOrAbove.contains(name)) {
        component->canonical = name;
        component->directory = true;
        return Found;
    }
    if (!ask)
        return Unknown;
    const LookUp answer = lookUpComponent(name, component);
    if (answer == Found)
        components.insert(name, *component);
    return answer;
}

// Walks an absolute path component by component from the root. With ask false
// only what is already known is used. Unknown when the walk cannot settle the
// answer (a component not known and not asked, a non-folder before the end,
// an error other than a missing name).
DiskKnowledge::Tables::LookUp DiskKnowledge::Tables::walk(
    const ZString &absolute, bool ask, ZString *result, bool *directory)
{
    const ushort slash = '/';
    const ushort dot = '.';
    // A clean path kept whole (no empty, "." or ".." segment, no final "/"): its
    // parent's canonical form is its own folder part, so one lookup answers.
    if (absolute.size() > 1 && ZDir::cleanPath(absolute) == absolute) {
        Component component;
        LookUp answer = knownComponent(absolute, false, &component);
        if (answer != Found) {
            // A path right below a folder already known (the next level of
            // nested sub-projects) takes its last component alone; the walk from
            // the root would cost as much as the path is deep.
            const int lastSlash = absolute.lastIndexOf(ZChar(slash));
            Component parent;
            if (lastSlash > 0 && knownComponent(absolute.left(lastSlash), false, &parent) == Found
                && parent.directory) {
                const ZString &above = parent.canonical;
                answer = knownComponent(
                    (above.size() == 1 ? ZString() : above) + absolute.mid(lastSlash), ask,
                    &component);
                if (answer == Missing)
                    return Missing;
            }
        }
        if (answer == Found) {
            *result = component.canonical;
            if (directory)
                *directory = component.directory;
            return Found;
        }
    }
    ZString resolved; // empty for the root
    const int size = absolute.size();
    const ZChar *text = absolute.constData();
    int at = 0;
    while (at < size) {
        while (at < size && text[at].unicode() == slash)
            ++at;
        if (at == size)
            break;
        int end = at;
        while (end < size && text[end].unicode() != slash)
            ++end;
        const int length = end - at;
        if (length == 1 && text[at].unicode() == dot) {
            at = end;
            continue;
        }
        if (length == 2 && text[at].unicode() == dot && text[at + 1].unicode() == dot) {
            // The folder reached so far holds no link: its parent is lexical.
            const int parentEnd = resolved.lastIndexOf(ZChar(slash));
            resolved.truncate(parentEnd < 0 ? 0 : parentEnd);
            at = end;
            continue;
        }
        ZString name = resolved;
        name += ZChar(slash);
        name.append(text + at, length);
        Component component;
        const LookUp answer = knownComponent(name, ask, &component);
        if (answer != Found)
            return answer;
        if (component.directory) {
            resolved = component.canonical;
        } else if (end == size) {
            *result = component.canonical;
            if (directory)
                *directory = false;
            return Found;
        } else {
            // "file/", "file/x", "file/..": the system's own error decides.
            return Unknown;
        }
        at = end;
    }
    *result = resolved.isEmpty() ? ZString(ZChar(slash)) : resolved;
    if (directory)
        *directory = true;
    return Found;
}

// --- DiskKnowledge ---

DiskKnowledge::DiskKnowledge(DiskAccess *access) : tables(new Tables(access)) { }

DiskKnowledge::~DiskKnowledge() { }

DiskKnowledge &DiskKnowledge::run()
{
    // Never destroyed: it lives to the end of the run, and taking apart some
    // hundred thousand records at exit would cost time the system saves.
    static DiskAccess *system = new DiskAccess;
    static DiskKnowledge *knowledge = new DiskKnowledge(system);
    return *knowledge;
}

ZFileInfo DiskKnowledge::existing(const ZString &path)
{
    Tables &t = *tables;
    const PathKey key(path, t.currentDirNumber());
    const auto kept = t.paths.find(key);
    if (kept != t.paths.end() && kept.value().holds(key.path))
        return kept.value().info;

    // A folder the run made is there, and is a folder.
    if (isAbsolute(key.path) && !ZFileSystemStamp::folderMade(key.path).isNull()) {
        PathFacts facts;
        facts.info = infoOf(key.path, typeFacts(DT_DIR));
        facts.taken = ZFileSystemStamp::current();
        t.paths.insert(key, facts);
        t.existingHashes.insert(key.hash);
        return facts.info;
    }
    // A plain last part is answered by its folder's names where they tell.
    const int slash = key.path.lastIndexOf(ZChar('/'));
    const ZChar *name = key.path.constData() + slash + 1;
    const int nameSize = key.path.size() - slash - 1;
    if (nameSize > 0 && !isDots(name, nameSize)) {
        Folder *folder = t.folderOf(slash < 0 ? ZString(ZLatin1String("."))
                : slash == 0                  ? ZString(ZLatin1String("/"))
                                              : key.path.left(slash));
        bool directory = false;
        switch (t.nameIn(folder, ZString(name, nameSize).toLatin1(), &directory)) {
        case NameMissing:
            // The folder gives the same answer again while it holds for the name.
            if (kept != t.paths.end())
                t.paths.erase(kept);
            return nullInfo();
        case NameFound: {
            PathFacts facts;
            facts.info = infoOf(key.path, typeFacts(directory ? DT_DIR : DT_REG));
            facts.taken = ZFileSystemStamp::current();
            t.paths.insert(key, facts);
            t.existingHashes.insert(key.hash);
            return facts.info;
        }
        case NameUnknown:
            break;
        }
    }
    PathFacts facts;
    const ZFileInfo info = t.ask(key, &facts);
    t.paths.insert(key, facts);
    if (info.exists())
        t.existingHashes.insert(key.hash);
    return info;
}

ZFileInfo DiskKnowledge::facts(const ZString &path)
{
    Tables &t = *tables;
    const PathKey key(path, t.currentDirNumber());
    const auto kept = t.paths.constFind(key);
    if (kept != t.paths.constEnd() && kept.value().info.exists() && kept.value().holds(key.path))
        return kept.value().info;
    // Only what exists is kept, so a file made later in the run is seen; for a
    // missing one the info of its path, which asks the system itself.
    PathFacts facts;
    const ZFileInfo info = t.ask(key, &facts);
    if (!info.exists())
        return ZFileInfo(key.path);
    t.paths.insert(key, facts);
    t.existingHashes.insert(key.hash);
    return info;
}

bool DiskKnowledge::knownMissing(const ZString &dir, const ZString &name)
{
    // Only a path whose folder part is dir, with no facts kept under its text,
    // is answered by the folder's names alone.
    if (dir.isEmpty() || dir.endsWith(ZChar('/')) || name.isEmpty() || name.indexOf(ZChar('/')) >= 0
        || isDots(name.constData(), name.size()))
        return false;
    for (const ZChar unit : name) {
        if (unit.unicode() > 0xff)
            return false;
    }
    const ZByteArray bytes = name.toLatin1();
    bool directory = false;
    return nameIn(folder(dir), bytes.constData(), bytes.size(), &directory) == NameMissing;
}

DiskKnowledge::Listing DiskKnowledge::listing(const ZString &dir)
{
    Tables &t = *tables;
    Listing answer;
    Folder *folder = t.folderOf(dir.isEmpty() ? ZString(ZLatin1String(".")) : dir);
    t.bringUpToDate(folder);
    if (folder->kind == Folder::Listed && !t.askMadeNames(folder->names, folder->native)) {
        // More names made since than a read of the folder costs: read it.
        struct stat info;
        if (t.access->status(folder->native.constData(), &info) != 0 || !S_ISDIR(info.st_mode)
            || !t.readFolder(folder->names, folder->native, info)) {
            folder->kind = Folder::Unlisted;
            folder->taken = ZFileSystemStamp::current();
        }
    }
    if (folder->kind == Folder::Missing) {
        answer.kind = Listing::Missing;
    } else if (folder->kind == Folder::Listed && folder->names->asciiNames) {
        answer.kind = Listing::Listed;
        answer.names = folder->names->names;
        answer.folded = folder->names->folded;
    }
    return answer;
}

DiskKnowledge::FolderRef DiskKnowledge::folder(const ZString &dir)
{
    Tables &t = *tables;
    FolderRef ref;
    ref.folder = t.folderOf(dir);
    ref.textHash = textHashStep(textHash(dir.constData(), dir.size()), '/');
    ref.workingDir = isAbsolute(dir) ? 0 : t.currentDirNumber();
    return ref;
}

DiskKnowledge::NameAnswer DiskKnowledge::nameIn(
    const FolderRef &folder, const char *name, int size, bool *directory)
{
    Tables &t = *tables;
    // Facts kept for the joined path itself come first, as in existing().
    uint hash = folder.textHash;
    for (int i = 0; i < size; ++i)
        hash = textHashStep(hash, uchar(name[i]));
    if (!folder.folder || t.existingHashes.contains(keyHash(hash, folder.workingDir)))
        return NameUnknown;
    return t.nameIn(folder.folder, ZByteArray::fromRawData(name, size), directory);
}

// --- Canonical forms ---

ZString DiskKnowledge::canonicalFilePath(const ZString &path)
{
    Tables &t = *tables;
    if (path.isEmpty())
        return ZFileInfo(path).canonicalFilePath();
    t.checkComponents();
    const ZString absolute = t.anchored(path);
    ZString result;
    switch (t.walk(absolute, true, &result)) {
    case Tables::Found:
        return result;
    case Tables::Missing:
        return ZString();
    case Tables::Unknown:
        break;
    }
    return ZFileInfo(absolute).canonicalFilePath();
}

bool DiskKnowledge::isDirectory(const ZString &path)
{
    Tables &t = *tables;
    if (path.isEmpty())
        return ZFileInfo(path).isDir();
    t.checkComponents();
    const ZString absolute = t.anchored(path);
    ZString canonical;
    bool directory = false;
    switch (t.walk(absolute, true, &canonical, &directory)) {
    case Tables::Found:
        return directory;
    case Tables::Missing:
        return false;
    case Tables::Unknown:
        break;
    }
    return ZFileInfo(absolute).isDir();
}

void DiskKnowledge::noteCanonicalDirectory(const ZString &path)
{
    if (!path.startsWith(ZChar('/')) || path.size() < 2 || path != ZDir::cleanPath(path))
        return;
    tables->checkComponents();
    tables->noteCanonical(path);
}

bool DiskKnowledge::knownCanonical(const ZString &absolutePath, ZString *canonical)
{
    if (!absolutePath.startsWith(ZChar('/')))
        return false;
    tables->checkComponents();
    return tables->walk(absolutePath, false, canonical) == Tables::Found;
}

// --- The working directory ---

const ZString &DiskKnowledge::workingDirectory()
{
    return tables->currentDir();
}

bool DiskKnowledge::setWorkingDirectory(const ZString &path)
{
    Tables &t = *tables;
    const ZString previous = t.currentDir();
    if (!t.access->changeDirectory(path))
        return false;
    // The system names the new folder in its canonical form: one already known
    // canonical (the folder returned to after a sub-project, with the folders
    // above it) needs no getcwd().
    ZString canonical;
    if (isAbsolute(path) && knownCanonical(path, &canonical)) {
        t.takeWorkingDir(canonical);
        return true;
    }
    const ZString named = t.access->workingDirectory();
    if (named.isEmpty()) {
        // Too deep for the system to name: no path could be made from it, so the
        // change fails and the run stays where it was.
        t.access->changeDirectory(previous);
        errno = ENAMETOOLONG;
        return false;
    }
    t.checkComponents();
    t.takeWorkingDir(named);
    return true;
}

bool DiskKnowledge::joinedToWorkingDirectory(const ZString &relative, ZString *result)
{
    Tables &t = *tables;
    t.currentDir();
    return DepFileName::joinedClean(t.workingDir, t.workingDirSegments, relative, result);
}

// --- Scanned files ---

const DiskKnowledge::ScannedFile *DiskKnowledge::scanned(
    const ZByteArray &key, const ZByteArray &path)
{
    Tables &t = *tables;
    const auto known = t.scanned.find(key);
    if (known == t.scanned.end())
        return nullptr;
    ScannedEntry &entry = known.value();
    const ZFileSystemStamp now = ZFileSystemStamp::current();
    if (entry.checked == now)
        return &entry.file;
    // A file the run rewrote is read again; after a change the run cannot
    // name, the file's version decides.
    if (entry.checked.rewroteFile(zuint64(entry.device), zuint64(entry.inode)))
        return nullptr;
    if (entry.checked.mayHaveAltered() || entry.checked.mayHaveRewrittenUntold()) {
        struct stat info;
        if (t.access->status(path.constData(), &info) != 0 || !entry.describes(info))
            return nullptr;
    }
    entry.checked = now;
    return &entry.file;
}

void DiskKnowledge::keepScanned(const ZByteArray &key, const struct stat &info,
    const ZFileSystemStamp &before, const ScannedFile &file)
{
    ScannedEntry entry;
    entry.file = file;
    entry.device = info.st_dev;
    entry.inode = info.st_ino;
    entry.size = info.st_size;
    entry.modified = info.st_mtim;
    entry.changed = info.st_ctim;
    entry.checked = before;
    tables->scanned.insert(key, entry);
}

void DiskKnowledge::forgetScanned(const ZByteArray &key)
{
    tables->scanned.remove(key);
}

// --- Meta files ---

const DiskKnowledge::MetaFile *DiskKnowledge::metaFile(const ZString &path)
{
    const auto known = tables->metaFiles.constFind(path);
    if (known == tables->metaFiles.constEnd()
        || known.value().second != ZFileSystemStamp::current())
        return nullptr;
    return &known.value().first;
}

void DiskKnowledge::keepMetaFile(
    const ZString &path, const ZFileSystemStamp &before, const MetaFile &file)
{
    tables->metaFiles.insert(path, std::make_pair(file, before));
}
