#include "generators/vornsourcefileinfo.h"

#include "generators/sourcefiletable.h"
#include "generators/vornsourcelexer.h"
#include "messages.h"
#include "option.h"
#include "prostringlist.h"
#include "workingdirectory.h"

#include "zbytearray.h"
#include "zdir.h"
#include "zfile.h"
#include "zfilesystemstamp.h"
#include "zhash.h"
#include "zset.h"
#include "zvarlengtharray.h"
#include "zvector.h"

#include <algorithm>

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

typedef ZVarLengthArray<char, 256> KeyBuffer;

// The Latin-1 bytes of the text, units above 255 as "?", appended to the key.
void appendLatin1(KeyBuffer *key, const ZString &text)
{
    // Through a small buffer: growing the key would first fill the new room.
    const ZChar *units = text.constData();
    const int size = text.size();
    key->reserve(key->size() + size);
    char chunk[64];
    for (int done = 0; done < size;) {
        const int count = std::min(size - done, int(sizeof chunk));
        for (int i = 0; i < count; ++i) {
            const ushort unit = units[done + i].unicode();
            chunk[i] = unit > 0xff ? '?' : char(unit);
        }
        key->append(chunk, count);
        done += count;
    }
}

// The directory part of a non-empty path, as ZFileInfo::dir() takes it: "."
// without a "/", "/" for a name in the root.
ZString dirPart(const ZString &path)
{
    const int slash = path.lastIndexOf(ZChar('/'));
    if (slash < 0)
        return ZString(ZLatin1String("."));
    if (slash == 0)
        return ZString(ZLatin1String("/"));
    return path.left(slash);
}

// Prints the marker comments of the reflection scan at debug level 2.
class MarkerReporter : public VornSourceLexer::ReflcListener
{
public:
    explicit MarkerReporter(const ZByteArray &fileName) : fileName(fileName) { }
    void markerFound(int keyword, int line) override
    {
        debugMessage(2, "Reflcgen: %s:%d Found \"vorn ignore %s\"", fileName.constData(), line,
            VornSourceLexer::reflcKeyword(keyword));
    }

private:
    const ZByteArray &fileName;
};

struct WalkFrame
{
    SourceFileRecord *record;
    int next;
};

// The include directives of the files scanned so far in the run, by scan kind and
// absolute path, so that a header that many projects include is read once. An
// entry holds while the run has rewritten neither its file nor altered any path
// since it was last checked (ZFileSystemStamp): the build files and folders the
// run makes touch no header, and no stat is needed. After a change that may have
// touched it, the entry is used only while stat still tells of the same file:
// device, inode, size and modification and change times, and only when the file
// had not changed in the last seconds before its scan, since a rewrite within the
// file system's timestamp granularity could leave all of these unchanged.
class ScannedIncludes
{
public:
    struct Directive
    {
        int offset; // of the name in names
        int size;
        int line;
        bool beside;
    };

    struct Entry
    {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        struct timespec modified = {};
        struct timespec changed = {};
        int length = 0; // the bytes read
        // Whether stat can vouch for the entry (see above).
        bool settled = false;
        ZFileSystemStamp checked;
        ZByteArray names;
        ZVector<Directive> directives;

        // Whether the entry still holds for its file (stat may refresh info).
        bool holds(const ZByteArray &path, const ZFileSystemStamp &now, struct stat *info)
        {
            if (checked == now
                || (!checked.mayHaveAltered() && !checked.mayHaveRewritten(device, inode))) {
                checked = now;
                return true;
            }
            if (!settled || ::stat(path.constData(), info) != 0 || !describes(*info))
                return false;
            checked = now;
            return true;
        }

        bool describes(const struct stat &info) const
        {
            return device == info.st_dev && inode == info.st_ino && size == info.st_size
                && sameTime(modified, info.st_mtim) && sameTime(changed, info.st_ctim);
        }
    };

    // Records the directives a lexer finds while passing them on.
    class Recorder : public VornSourceLexer::IncludeListener
    {
    public:
        Recorder(Entry *entry, VornSourceLexer::IncludeListener *target)
            : entry(entry), target(target)
        { }

        void includeFound(const char *name, int size, bool beside, int line) override
        {
            entry->directives.append({ entry->names.size(), size, line, beside });
            entry->names.append(name, size);
            target->includeFound(name, size, beside, line);
        }

    private:
        Entry *entry;
        VornSourceLexer::IncludeListener *target;
    };

    static ZHash<ZByteArray, Entry> &entries()
    {
        // Never destroyed: it lives to the end of the run, whose exit need not
        // take apart every scanned file's record.
        static ZHash<ZByteArray, Entry> &table = *new ZHash<ZByteArray, Entry>;
        return table;
    }

    // The kind of scan followed by the absolute path, cleaned so that the names
    // by which the projects of different directories open a file meet. A name
    // that meets another file's (through a symbolic link and "..") is only a
    // miss: the entry must still describe the file that is opened.
    static ZByteArray key(int type, const ZString &path)
    {
        ZString absolute;
        if (!ZDir::isRelativePath(path)) {
            absolute = ZDir::cleanPath(path);
        } else {
            const ZString workingDir = currentDirectory();
            if (!DepFileName::joinedClean(workingDir, path, &absolute))
                absolute = ZDir::cleanPath(workingDir + ZChar('/') + path);
        }
        const int size = absolute.size();
        ZByteArray result(size + 1, Zu::Uninitialized);
        char *out = result.data();
        out[0] = char('0' + type);
        const ZChar *units = absolute.constData();
        for (int i = 0; i < size; ++i) {
            const ushort unit = units[i].unicode();
            out[i + 1] = unit > 0xff ? '?' : char(unit);
        }
        return result;
    }

    static bool settled(const struct stat &info)
    {
        struct timespec now;
        if (clock_gettime(CLOCK_REALTIME, &now) != 0)
            return false;
        return info.st_ctim.tv_sec < now.tv_sec - SettleSeconds;
    }

    static void replay(const Entry &entry, VornSourceLexer::IncludeListener *listener)
    {
        const char *names = entry.names.constData();
        for (const Directive &directive : entry.directives)
            listener->includeFound(
                names + directive.offset, directive.size, directive.beside, directive.line);
    }

private:
    // Two seconds are the coarsest timestamps of common file systems.
    enum { SettleSeconds = 2 };

    static bool sameTime(const struct timespec &a, const struct timespec &b)
    {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    }
};

} // namespace

// Resolves and records the includes of one file while its text is scanned.
//
// A resolution is remembered in includeLookup only under a key whose every
// directive must resolve alike: an absolute name under its text; an angle-bracket
// name found in the search directories under its text; any other name (a quoted
// one, or one found through findDependencyFile) under its text and the includer's
// directory, since the search beside the includer and the generator's heuristics
// depend on that directory. Failures are remembered too, as entries without a
// record. So a "config.h" in one directory never stands for another directory's.
class VornSourceFileInfo::IncludeResolver : public VornSourceLexer::IncludeListener
{
public:
    IncludeResolver(
        VornSourceFileInfo *scanner, SourceFileRecord *includer, const DepFileName &openName)
        : scanner(scanner), includer(includer), openName(openName)
    { }

    void includeFound(const char *name, int size, bool beside, int line) override
    {
        SourceFileRecord *found = resolve(name, size, beside);
        if (!found || found == includer)
            return;
        if (found->includedCount < 255)
            ++found->includedCount;
        if (!(found->flags & SourceFileFlag::Exists))
            return;
        if (Option::debugLevel >= 5)
            debugMessage(5, "%s:%d Found dependency to %s",
                includer->file.givenName().toLatin1().constData(), line,
                found->file.local().toLatin1().constData());
        includer->children->append(found);
    }

private:
    enum KeyKind : char {
        AbsoluteName = 'a',
        SearchedName = '<',
        QuotedInDir = 'q',
        AngleInDir = 'b'
    };

    // The key in key, and its hash: the part before the name is the same for
    // every directive of the includer, and is hashed once per kind.
    zuint32 makeKey(KeyKind kind, const char *name, int size)
    {
        key.clear();
        key.append(char(kind));
        const bool inDir = kind == QuotedInDir || kind == AngleInDir;
        if (inDir) {
            includerDirectory();
            key.append(directoryKey.data(), directoryKey.size());
            key.append('\0');
        }
        const int slot = kind == QuotedInDir ? 0 : kind == AngleInDir ? 1 : -1;
        zuint32 start;
        if (slot < 0) {
            start = SourceFileTable::hash(key.data(), key.size());
        } else {
            if (!havePrefixHash[slot]) {
                prefixHash[slot] = SourceFileTable::hash(key.data(), key.size());
                havePrefixHash[slot] = true;
            }
            start = prefixHash[slot];
        }
        key.append(name, size);
        return SourceFileTable::hash(name, size, start);
    }

    SourceFileRecord *remembered(KeyKind kind, const char *name, int size, bool *found)
    {
        const zuint32 keyHash = makeKey(kind, name, size);
        return scanner->includeLookup->lookup(key.data(), key.size(), keyHash, found);
    }

    SourceFileRecord *remember(KeyKind kind, const char *name, int size, SourceFileRecord *record)
    {
        const zuint32 keyHash = makeKey(kind, name, size);
        scanner->includeLookup->insert(key.data(), key.size(), keyHash, record, false);
        return record;
    }

    // The absolute directory of the includer, worked out once per directory: it
    // follows from the directory part of the name the hook answers with and the
    // working directory alone.
    const ZString &includerDirectory()
    {
        if (!haveDirectory) {
            // A hook may answer for a missing file with the null info, whose
            // directory is not the file's.
            const ZFileInfo info = scanner->scannedFileInfo(openName);
            const ZString &path = info.filePath().isEmpty() ? openName.local() : info.filePath();
            static ZString lastPart;
            static ZString lastWorkingDir;
            static ZString lastAbsolute;
            static bool lastJoinsPlainly = false;
            const ZString part = path.isEmpty() ? ZString(ZLatin1String(".")) : dirPart(path);
            const ZString workingDir = currentDirectory();
            if (lastAbsolute.isNull() || part != lastPart || workingDir != lastWorkingDir) {
                lastAbsolute = ZDir(part).absolutePath();
                lastJoinsPlainly = DepFileName::joinsPlainly(lastAbsolute);
                lastPart = part;
                lastWorkingDir = workingDir;
            }
            directory = lastAbsolute;
            directoryJoinsPlainly = lastJoinsPlainly;
            appendLatin1(&directoryKey, directory);
            haveDirectory = true;
        }
        return directory;
    }

    // The candidate for an include beside the includer, in the includer's
    // absolute directory: the local form of the include joined to it. A make
    // reference in the directive is text of the file's name where the joined
    // name is one found on disk (the compiler expands none); any other is
    // expanded, as in every name.
    DepFileName besideIncluder(const ZString &dir, const DepFileName &include) const
    {
        if (include.givenName().indexOf(ZLatin1String("$(")) != -1) {
            const DepFileName found
                = scanner->scannedName(ZDir(dir).absoluteFilePath(include.givenName()));
            if (found.keepsReferences())
                return found;
        }
        return scanner->scannedName(ZDir(dir).absoluteFilePath(include.local()));
    }

    SourceFileRecord *resolve(const char *name, int size, bool beside)
    {
        if (!scanner->includeLookup)
            scanner->includeLookup = std::make_unique<SourceFileTable>();
        const int unquoted = (size >= 2 && name[0] == '"' && name[size - 1] == '"') ? 1 : 0;
        const bool absolute = size > unquoted && name[unquoted] == '/';
        const KeyKind dirKind = beside ? QuotedInDir : AngleInDir;

        bool found = false;
        SourceFileRecord *record = nullptr;
        if (absolute)
            record = remembered(AbsoluteName, name, size, &found);
        else if (!beside)
            record = remembered(SearchedName, name, size, &found);
        if (!found && !absolute)
            record = remembered(dirKind, name, size, &found);
        if (found)
            return record;

        // Include names are bytes like every other text at the program's edge:
        // Latin-1, so that the name opens the very file the directive names.
        const ZString text = ZString::fromLatin1(name, size);
        DepFileName include = scanner->scannedName(text);
        KeyKind kind = absolute ? AbsoluteName : dirKind;
        bool located;
        if (!absolute) {
            DepFileName hit;
            // A plain name joined to a directory that stays clean is its own local
            // form: nothing is worked out for the candidates.
            const bool plain = DepFileName::isPlainRelative(include.givenName());
            if (beside) {
                const ZString &dir = includerDirectory();
                const DepFileName candidate = plain && directoryJoinsPlainly
                    ? DepFileName::joined(dir, include.givenName())
                    : besideIncluder(dir, include);
                if (scanner->scannedFileInfo(candidate).exists())
                    hit = candidate;
            }
            const bool slashSeparator = Option::dirSeparator == ZLatin1String("/");
            // The search directories hold a name seldom (and the output
            // directory's names, taken from the project's, often not at all):
            // what is known missing is passed over before a candidate is made.
            for (int i = 0; hit.isNull() && i < scanner->searchDirs.size(); ++i) {
                const ZString &dir = scanner->searchDirs.at(i).givenName();
                const bool joins = plain && slashSeparator && scanner->searchDirJoins.at(i);
                if (joins && scanner->scannedNameMissing(dir, include.givenName()))
                    continue;
                const DepFileName candidate = joins
                    ? DepFileName::joined(dir, include.givenName())
                    : scanner->scannedName(dir + Option::dirSeparator + include.givenName());
                const ZFileInfo info = scanner->scannedFileInfo(candidate);
                if (info.exists() && !info.isDir()) {
                    hit = candidate;
                    if (!beside)
                        kind = SearchedName;
                }
            }
            if (hit.isNull()) {
                hit = scanner->findDependencyFile(include, includer->file);
                if (hit.isNull())
                    return remember(kind, name, size, nullptr);
            }
            include = scanner->fixScannedPath(hit, false);
            located = true;
        } else {
            located = ZFile::exists(include.givenName());
        }

        if (scanner->inSystemIncludeDir(include.givenName()))
            return remember(kind, name, size, nullptr);

        KeyBuffer localKey;
        appendLatin1(&localKey, include.local());
        const zuint32 localHash = SourceFileTable::hash(localKey.data(), localKey.size());
        record = scanner->knownFiles->lookup(localKey.data(), localKey.size(), localHash, nullptr);
        if (!record) {
            record = new SourceFileRecord(include);
            record->type = TypeC;
            scanner->knownFiles->insert(localKey.data(), localKey.size(), localHash, record, true);
        }
        if (located)
            record->flags |= SourceFileFlag::Exists;
        else
            record->flags &= zuint8(~SourceFileFlag::Exists);
        return remember(kind, name, size, record);
    }

    VornSourceFileInfo *scanner;
    SourceFileRecord *includer;
    const DepFileName &openName;
    bool haveDirectory = false;
    bool directoryJoinsPlainly = false;
    bool havePrefixHash[2] = { false, false }; // of the quoted and angle keys in the directory
    zuint32 prefixHash[2] = { 0, 0 };
    ZString directory; // absolute
    KeyBuffer directoryKey; // its Latin-1 bytes
    KeyBuffer key;
};

VornSourceFileInfo::VornSourceFileInfo(const ZString &cacheFile)
    : scanBuffer(nullptr),
      scanBufferSize(0),
      cacheFileName(cacheFile),
      recursionMode(ScanRecursive)
{ }

VornSourceFileInfo::~VornSourceFileInfo()
{
    free(scanBuffer);
}

DepFileName VornSourceFileInfo::fixScannedPath(const DepFileName &name, bool)
{
    return name;
}

DepFileName VornSourceFileInfo::findDependencyFile(const DepFileName &, const DepFileName &)
{
    return DepFileName();
}

DepFileName VornSourceFileInfo::scannedName(const ZString &text) const
{
    return DepFileName(text);
}

ZFileInfo VornSourceFileInfo::scannedFileInfo(const DepFileName &name)
{
    return ZFileInfo(name.givenName());
}

bool VornSourceFileInfo::scannedNameMissing(const ZString &, const ZString &)
{
    return false;
}

ZMap<ZString, ZStringList> VornSourceFileInfo::defaultValueMap() const
{
    return ZMap<ZString, ZStringList>();
}

bool VornSourceFileInfo::isDefaultValueMap(const ZMap<ZString, ZStringList> &map) const
{
    return map == defaultValueMap();
}

void VornSourceFileInfo::addSourceFiles(
    const ProStringList &files, zuint8 seek, SourceFileType type)
{
    scansStarting();
    for (int i = 0; i < files.size(); ++i)
        addKnownSourceFile(files.at(i).toZString(), seek, type);
    scansFinished();
}

void VornSourceFileInfo::addSourceFile(const ZString &file, zuint8 seek, SourceFileType type)
{
    scansStarting();
    addKnownSourceFile(file, seek, type);
    scansFinished();
}

void VornSourceFileInfo::addKnownSourceFile(const ZString &file, zuint8 seek, SourceFileType type)
{
    if (!knownFiles)
        knownFiles = std::make_unique<SourceFileTable>();
    const DepFileName name = scannedName(file);
    KeyBuffer key;
    appendLatin1(&key, name.local());
    SourceFileRecord *record = knownFiles->lookup(key.data(), key.size());
    if (record) {
        if (type != TypeUnknown && record->type != TypeUnknown && record->type != type)
            warnMessage(WarnLogic, "%s is marked as %d, then %d!", file.toLatin1().constData(),
                record->type, int(type));
    } else {
        record = new SourceFileRecord(name);
        record->flags = SourceFileFlag::Exists;
        knownFiles->insert(key.data(), key.size(), record, true);
    }
    if (type != TypeUnknown)
        record->type = type;

    if ((seek & SeekReflc) && !(record->flags & SourceFileFlag::ReflcScanned))
        findReflcs(record);
    if ((seek & SeekIncludes) && !(record->flags & SourceFileFlag::IncludesScanned))
        scanDependencies(record);
}

SourceFileRecord *VornSourceFileInfo::knownRecord(const ZString &file) const
{
    if (!knownFiles)
        return nullptr;
    KeyBuffer key;
    appendLatin1(&key, scannedName(file).local());
    return knownFiles->lookup(key.data(), key.size());
}

bool VornSourceFileInfo::hasSourceFile(const ZString &file, SourceFileType type) const
{
    const SourceFileRecord *record = knownRecord(file);
    return record && (record->type == type || type == TypeUnknown || record->type == TypeUnknown);
}

int VornSourceFileInfo::includedCount(const ZString &file) const
{
    const SourceFileRecord *record = knownRecord(file);
    return record ? record->includedCount : 0;
}

bool VornSourceFileInfo::isReflcable(const ZString &file) const
{
    const SourceFileRecord *record = knownRecord(file);
    return record && (record->flags & SourceFileFlag::Reflcable);
}

ZStringList VornSourceFileInfo::dependencies(const ZString &file) const
{
    ZStringList result;
    SourceFileRecord *start = knownRecord(file);
    if (!start || !start->children)
        return result;

    // Depth first, each file before the files it includes; the start itself is not
    // marked, so an include cycle lists it too.
    SourceFileChildren taken;
    ZVarLengthArray<WalkFrame, 256> stack;
    stack.append({ start, 0 });
    while (!stack.isEmpty()) {
        WalkFrame &top = stack.last();
        const SourceFileChildren *children = top.record->children;
        if (!children || top.next >= children->used) {
            stack.removeLast();
            continue;
        }
        SourceFileRecord *child = children->items[top.next++];
        if (!(child->flags & SourceFileFlag::Exists) || (child->flags & SourceFileFlag::Visited))
            continue;
        taken.append(child);
        child->flags |= SourceFileFlag::Visited;
        stack.append({ child, 0 });
    }

    result.reserve(taken.used);
    for (int i = 0; i < taken.used; ++i) {
        taken.items[i]->flags &= zuint8(~SourceFileFlag::Visited);
        result.append(taken.items[i]->file.givenName());
    }
    return result;
}

void VornSourceFileInfo::removeDuplicateFileNames(const ZList<DepFileName> &dirs)
{
    ZList<DepFileName> kept;
    ZVector<bool> joins;
    ZSet<ZString> seen;
    for (int i = 0; i < dirs.size(); ++i) {
        const DepFileName &dir = dirs.at(i);
        if (seen.contains(dir.givenName()))
            continue;
        seen.insert(dir.givenName());
        kept.append(dir);
        joins.append(DepFileName::joinsPlainly(dir.givenName()));
    }
    searchDirs = kept;
    searchDirJoins = joins;
}

bool VornSourceFileInfo::inSystemIncludeDir(const ZString &path) const
{
    if (ZDir::isRelativePath(path))
        return false;
    for (int i = 0; i < systemDirs.size(); ++i) {
        const ZString &dir = systemDirs.at(i);
        const ZString relative = ZDir(dir).relativeFilePath(path);
        // ".." alone is the system directory's parent, which lies outside it.
        if (ZDir::isRelativePath(relative) && relative != ZLatin1String("..")
            && !relative.startsWith(ZLatin1String("../"))) {
            if (Option::debugLevel >= 5)
                debugMessage(5, "File/dir %s is in system dir %s, skipping",
                    path.toLatin1().constData(), dir.toLatin1().constData());
            return true;
        }
    }
    return false;
}

int VornSourceFileInfo::readFile(const ZByteArray &path, struct stat *info)
{
    // Opened without waiting and read only when it is a regular file: a pipe
    // named as a source would keep the scan waiting for a writer.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::fstat(fd, info) != 0 || !S_ISREG(info->st_mode) || zint64(info->st_size) > INT_MAX) {
        ::close(fd);
        return -1;
    }
    const int size = int(info->st_size);
    if (size > 0 && (!scanBuffer || scanBufferSize < size)) {
        // The old contents need not survive: no copy.
        free(scanBuffer);
        scanBuffer = static_cast<char *>(malloc(size_t(size)));
        Z_CHECK_PTR(scanBuffer);
        scanBufferSize = size;
    }
    int length = 0;
    while (length < size) {
        const ssize_t got = ::read(fd, scanBuffer + length, size_t(size - length));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        length += int(got);
    }
    ::close(fd);
    return length;
}

VornSourceFileInfo::ScanOutcome VornSourceFileInfo::scanFileIncludes(SourceFileRecord *record)
{
    if ((record->flags & SourceFileFlag::IncludesScanned) || record->type == TypeUnknown)
        return ScanSkipped;
    // Marked before reading, so a file that cannot be read is never tried again.
    record->flags |= SourceFileFlag::IncludesScanned;
    const DepFileName openName = fixScannedPath(record->file, true);
    const ZByteArray path = openName.local().toLatin1();
    ZHash<ZByteArray, ScannedIncludes::Entry> &scanned = ScannedIncludes::entries();
    const ZByteArray key = ScannedIncludes::key(record->type, openName.local());
    struct stat info;

    const ZFileSystemStamp now = ZFileSystemStamp::current();
    const auto known = scanned.find(key);
    if (known != scanned.end() && known.value().holds(path, now, &info)) {
        // The same outcome as reading the file again: the buffer exists once a
        // file with bytes was read, and an empty file read before that fails.
        const ScannedIncludes::Entry entry = known.value();
        if (!scanBuffer) {
            if (entry.length == 0)
                return ScanFailed;
            scanBuffer = static_cast<char *>(malloc(size_t(entry.length)));
            Z_CHECK_PTR(scanBuffer);
            scanBufferSize = entry.length;
        }
        if (!record->children)
            record->children = new SourceFileChildren;
        IncludeResolver resolver(this, record, openName);
        ScannedIncludes::replay(entry, &resolver);
        return ScanDone;
    }

    const int length = readFile(path, &info);
    if (length < 0 || !scanBuffer)
        return ScanFailed;
    if (!record->children)
        record->children = new SourceFileChildren;

    IncludeResolver resolver(this, record, openName);
    ScannedIncludes::Entry entry;
    ScannedIncludes::Recorder recorder(&entry, &resolver);
    const int start = VornSourceLexer::scanStart(scanBuffer, length);
    if (record->type == TypeC)
        VornSourceLexer::scanCIncludes(scanBuffer, length, start, &recorder);
    else if (record->type == TypeForm)
        VornSourceLexer::scanFormIncludes(scanBuffer, length, start, &recorder);
    if (length == int(info.st_size)) {
        entry.device = info.st_dev;
        entry.inode = info.st_ino;
        entry.size = info.st_size;
        entry.modified = info.st_mtim;
        entry.changed = info.st_ctim;
        entry.length = length;
        entry.settled = ScannedIncludes::settled(info);
        // Taken before the read: the read changed nothing.
        entry.checked = now;
        scanned.insert(key, entry);
    } else {
        scanned.remove(key);
    }
    return ScanDone;
}

bool VornSourceFileInfo::scanDependencies(SourceFileRecord *record)
{
    const ScanOutcome outcome = scanFileIncludes(record);
    if (outcome == ScanFailed)
        return false;
    if (outcome == ScanSkipped || recursionMode != ScanRecursive)
        return true;

    // Depth first over files never read, each file fully scanned before any of its
    // includes is read (they all share scanBuffer). The stack keeps deep include
    // chains off the call stack.
    ZVarLengthArray<WalkFrame, 256> stack;
    stack.append({ record, 0 });
    while (!stack.isEmpty()) {
        WalkFrame &top = stack.last();
        const SourceFileChildren *children = top.record->children;
        if (top.next >= children->used) {
            stack.removeLast();
            continue;
        }
        SourceFileRecord *child = children->items[top.next++];
        if (!child->children && scanFileIncludes(child) == ScanDone)
            stack.append({ child, 0 });
    }
    return true;
}

bool VornSourceFileInfo::findReflcs(SourceFileRecord *record)
{
    if (record->flags & SourceFileFlag::ReflcScanned)
        return true;
    record->flags |= SourceFileFlag::ReflcScanned;
    struct stat info;
    const int length = readFile(fixScannedPath(record->file, true).local().toLatin1(), &info);
    if (length < 0)
        return false;

    const bool debug = Option::debugLevel >= 2;
    const ZByteArray givenName = debug ? record->file.givenName().toLatin1() : ZByteArray();
    if (debug)
        debugMessage(2, "findReflcs: %s", record->file.local().toLatin1().constData());
    MarkerReporter reporter(givenName);
    const VornSourceLexer::ReflcMatch match
        = VornSourceLexer::findReflcKeyword(scanBuffer, length, debug ? &reporter : nullptr);
    if (match.keyword < 0)
        return true;
    if (debug) {
        const ZByteArray keyword(scanBuffer + match.position, match.size);
        debugMessage(2, "Reflcgen: %s:%d Found REFLC symbol %s", givenName.constData(), match.line,
            keyword.constData());
    }
    record->flags |= SourceFileFlag::Reflcable;
    return true;
}
