#include "generators/vornsourcefileinfo.h"

#include "diskknowledge.h"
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

// What the run keeps of the include directives of the files scanned so far
// (DiskKnowledge::scanned), by scan kind and absolute path, so that a header that
// many projects include is read once.
namespace ScannedIncludes {

// Records the directives a lexer finds while passing them on.
class Recorder : public VornSourceLexer::IncludeListener
{
public:
    Recorder(DiskKnowledge::ScannedFile *file, VornSourceLexer::IncludeListener *target)
        : file(file), target(target)
    { }

    void includeFound(const char *name, int size, bool beside, int line) override
    {
        file->directives.append({ file->names.size(), size, line, beside });
        file->names.append(name, size);
        target->includeFound(name, size, beside, line);
    }

private:
    DiskKnowledge::ScannedFile *file;
    VornSourceLexer::IncludeListener *target;
};

// The kind of scan followed by the absolute path, cleaned so that the names by
// which the projects of different directories open a file meet. A name that
// meets another file's (through a symbolic link and "..") is only a miss: the
// entry must still describe the file that is opened.
ZByteArray key(int type, const ZString &path)
{
    ZString absolute;
    if (!ZDir::isRelativePath(path))
        absolute = ZDir::cleanPath(path);
    else if (!DiskKnowledge::run().joinedToWorkingDirectory(path, &absolute))
        absolute = ZDir::cleanPath(currentDirectory() + ZChar('/') + path);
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

void replay(const DiskKnowledge::ScannedFile &file, VornSourceLexer::IncludeListener *listener)
{
    const char *names = file.names.constData();
    for (const DiskKnowledge::IncludeDirective &directive : file.directives)
        listener->includeFound(
            names + directive.offset, directive.size, directive.beside, directive.line);
}

} // namespace ScannedIncludes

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

    // The absolute directory of the includer, worked out once per file: it
    // follows from the directory part of the name the hook answers with and the
    // working directory alone.
    const ZString &includerDirectory()
    {
        if (!haveDirectory) {
            // A hook may answer for a missing file with the null info, whose
            // directory is not the file's.
            const ZFileInfo info = scanner->scannedFileInfo(openName);
            const ZString &path = info.filePath().isEmpty() ? openName.local() : info.filePath();
            const ZString part = path.isEmpty() ? ZString(ZLatin1String(".")) : dirPart(path);
            // The cleaned join where the texts have the shape for it, else the
            // directory's own cleaning.
            if (!ZDir::isRelativePath(part))
                directory = ZDir::cleanPath(part);
            else if (!DiskKnowledge::run().joinedToWorkingDirectory(part, &directory))
                directory = ZDir::cleanPath(currentDirectory() + ZChar('/') + part);
            directoryJoinsPlainly = DepFileName::joinsPlainly(directory);
            appendLatin1(&directoryKey, directory);
            haveDirectory = true;
        }
        return directory;
    }

    // What the scan knows of the includer's directory, found once per file.
    const KnownDirectory *besideDirectory()
    {
        if (!besideKnown) {
            besideKnown = &scanner->knownDirectory(includerDirectory());
        }
        return besideKnown;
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

    // A single plain segment (DepFileName::isPlainRelative without a "/"): the
    // name is its own local form, and the names of its directory tell of it.
    static bool isPlainSegment(const char *name, int size)
    {
        if (size == 0 || (name[0] == '.' && (size == 1 || (size == 2 && name[1] == '.'))))
            return false;
        for (int i = 0; i < size; ++i) {
            const char c = name[i];
            if (c == '/' || c == '$' || c == '\\' || c == '"' || c == '\'')
                return false;
        }
        return true;
    }

    // What the directory's names tell of the plain segment: missing, a file, a
    // folder, or nothing (the hooks are asked of the joined name).
    enum Lookup { LookupMissing, LookupFile, LookupFolder, LookupUnknown };
    static Lookup lookUp(const KnownDirectory *dir, const char *name, int size)
    {
        if (!dir || !dir->directory.folder.folder)
            return LookupUnknown;
        bool isFolder = false;
        switch (DiskKnowledge::run().nameIn(dir->directory.folder, name, size, &isFolder)) {
        case DiskKnowledge::NameMissing:
            return LookupMissing;
        case DiskKnowledge::NameFound:
            return isFolder ? LookupFolder : LookupFile;
        case DiskKnowledge::NameUnknown:
            break;
        }
        return LookupUnknown;
    }

    // The record of a file found as a plain segment in a directory whose prefix
    // is known: its key is made of the prefix's bytes and the name's, and the
    // name is made only for a file not known yet.
    SourceFileRecord *recordIn(const KnownDirectory &dir, const char *name, int size)
    {
        KeyBuffer localKey;
        localKey.append(dir.prefixBytes.constData(), dir.prefixBytes.size());
        localKey.append(name, size);
        const zuint32 localHash = SourceFileTable::hash(name, size, dir.prefixHash);
        SourceFileRecord *record
            = scanner->knownFiles->lookup(localKey.data(), localKey.size(), localHash, nullptr);
        if (!record) {
            record = new SourceFileRecord(
                DepFileName::ofPlainText(dir.directory.prefix + ZString::fromLatin1(name, size)));
            record->type = TypeC;
            scanner->knownFiles->insert(localKey.data(), localKey.size(), localHash, record, true);
        }
        return record;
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
        // Latin-1, so that the name opens the very file the directive names. A
        // single plain segment is looked up by its bytes in the names of each
        // directory, and its name made only where a hook needs it.
        DepFileName include;
        const auto includeName = [&]() -> const DepFileName & {
            if (include.isNull())
                include = scanner->scannedName(ZString::fromLatin1(name, size));
            return include;
        };
        KeyKind kind = absolute ? AbsoluteName : dirKind;
        bool located;
        if (!absolute) {
            const bool segment = isPlainSegment(name, size);
            DepFileName hit;
            // The directory of a file found by its names (and its text), whose
            // prefix then makes the recorded name.
            const KnownDirectory *hitDirectory = nullptr;
            const ZString *hitDirectoryText = nullptr;
            // A plain name joined to a directory that stays clean is its own local
            // form: nothing is worked out for the candidates.
            const bool plain = segment || DepFileName::isPlainRelative(includeName().givenName());
            if (beside) {
                const ZString &dir = includerDirectory();
                const bool joins = plain && directoryJoinsPlainly;
                const KnownDirectory *known = joins && segment ? besideDirectory() : nullptr;
                const Lookup answer = lookUp(known, name, size);
                if (answer == LookupFile) {
                    hitDirectory = known;
                    hitDirectoryText = &dir;
                } else if (answer == LookupFolder) {
                    hit = DepFileName::joined(dir, includeName().givenName());
                } else if (answer == LookupUnknown) {
                    const DepFileName candidate = joins
                        ? DepFileName::joined(dir, includeName().givenName())
                        : besideIncluder(dir, includeName());
                    if (scanner->scannedFileInfo(candidate).exists())
                        hit = candidate;
                }
            }
            const bool slashSeparator = Option::dirSeparator == ZLatin1String("/");
            // The search directories hold a name seldom (and the output
            // directory's names, taken from the project's, often not at all):
            // what is known missing is passed over before a candidate is made.
            for (int i = 0; hit.isNull() && !hitDirectory && i < scanner->searchDirs.size(); ++i) {
                const ZString &dir = scanner->searchDirs.at(i).givenName();
                const bool joins = plain && slashSeparator && scanner->searchDirJoins.at(i);
                const Lookup answer
                    = lookUp(joins && segment ? &scanner->searchDirectory(i) : nullptr, name, size);
                if (answer == LookupMissing || answer == LookupFolder)
                    continue;
                if (answer == LookupFile) {
                    hitDirectory = &scanner->searchDirectory(i);
                    hitDirectoryText = &dir;
                } else {
                    if (joins && scanner->scannedNameMissing(dir, includeName().givenName()))
                        continue;
                    const DepFileName candidate = joins
                        ? DepFileName::joined(dir, includeName().givenName())
                        : scanner->scannedName(
                            dir + Option::dirSeparator + includeName().givenName());
                    const ZFileInfo info = scanner->scannedFileInfo(candidate);
                    if (!info.exists() || info.isDir())
                        continue;
                    hit = candidate;
                }
                if (!beside)
                    kind = SearchedName;
            }
            if (hitDirectory && hitDirectory->directory.prefixKnown) {
                if (hitDirectory->inSystem)
                    return remember(kind, name, size, nullptr);
                record = recordIn(*hitDirectory, name, size);
                record->flags |= SourceFileFlag::Exists;
                return remember(kind, name, size, record);
            }
            if (hitDirectory)
                hit = DepFileName::joined(*hitDirectoryText, includeName().givenName());
            if (hit.isNull()) {
                hit = scanner->findDependencyFile(includeName(), includer->file);
                if (hit.isNull())
                    return remember(kind, name, size, nullptr);
            }
            include = scanner->fixScannedPath(hit, false);
            located = true;
        } else {
            located = ZFile::exists(includeName().givenName());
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
    const KnownDirectory *besideKnown = nullptr;
    bool havePrefixHash[2] = { false, false }; // of the quoted and angle keys in the directory
    zuint32 prefixHash[2] = { 0, 0 };
    ZString directory; // absolute
    KeyBuffer directoryKey; // its Latin-1 bytes
    KeyBuffer key;
};

VornSourceFileInfo::VornSourceFileInfo(const ZString &cacheFile)
    : scanBuffer(nullptr), scanBufferSize(0), cacheFileName(cacheFile), recursionMode(ScanRecursive)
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

VornSourceFileInfo::ScanDirectory VornSourceFileInfo::scannedDirectory(const ZString &)
{
    return ScanDirectory();
}

const VornSourceFileInfo::KnownDirectory &VornSourceFileInfo::knownDirectory(const ZString &dir)
{
    const auto known = knownDirectories.constFind(dir);
    if (known != knownDirectories.constEnd())
        return known.value();
    KnownDirectory &made = knownDirectories[dir];
    made.directory = scannedDirectory(dir);
    if (made.directory.prefixKnown) {
        KeyBuffer bytes;
        appendLatin1(&bytes, made.directory.prefix);
        made.prefixBytes = ZByteArray(bytes.data(), bytes.size());
        made.prefixHash = SourceFileTable::hash(bytes.data(), bytes.size());
        // Below a system directory are all its files, or none: the sample
        // stands for every plain name.
        made.inSystem
            = inSystemIncludeDir(made.directory.prefix + ZLatin1String("vorn-scan-sample"));
    }
    return made;
}

const VornSourceFileInfo::KnownDirectory &VornSourceFileInfo::searchDirectory(int index)
{
    if (searchDirectories.size() != searchDirs.size())
        searchDirectories = ZVector<const KnownDirectory *>(searchDirs.size(), nullptr);
    const KnownDirectory *&known = searchDirectories[index];
    if (!known)
        known = &knownDirectory(searchDirs.at(index).givenName());
    return *known;
}

void VornSourceFileInfo::startScans()
{
    // What a directory's names tell holds for these scans only: the hooks'
    // answers may change between them.
    knownDirectories.clear();
    searchDirectories.clear();
    scansStarting();
}

void VornSourceFileInfo::addSourceFiles(
    const ProStringList &files, zuint8 seek, SourceFileType type)
{
    startScans();
    for (int i = 0; i < files.size(); ++i)
        addKnownSourceFile(files.at(i).toZString(), seek, type);
    scansFinished();
}

void VornSourceFileInfo::addSourceFile(const ZString &file, zuint8 seek, SourceFileType type)
{
    startScans();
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
    searchDirectories.clear();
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
    DiskKnowledge &disk = DiskKnowledge::run();
    const ZByteArray key = ScannedIncludes::key(record->type, openName.local());

    const ZFileSystemStamp before = ZFileSystemStamp::current();
    if (const DiskKnowledge::ScannedFile *known = disk.scanned(key, path)) {
        // The same outcome as reading the file again: the buffer exists once a
        // file with bytes was read, and an empty file read before that fails.
        const DiskKnowledge::ScannedFile file = *known;
        if (!scanBuffer) {
            if (file.length == 0)
                return ScanFailed;
            scanBuffer = static_cast<char *>(malloc(size_t(file.length)));
            Z_CHECK_PTR(scanBuffer);
            scanBufferSize = file.length;
        }
        if (!record->children)
            record->children = new SourceFileChildren;
        IncludeResolver resolver(this, record, openName);
        ScannedIncludes::replay(file, &resolver);
        return ScanDone;
    }

    struct stat info;
    const int length = readFile(path, &info);
    if (length < 0 || !scanBuffer)
        return ScanFailed;
    if (!record->children)
        record->children = new SourceFileChildren;

    IncludeResolver resolver(this, record, openName);
    DiskKnowledge::ScannedFile file;
    ScannedIncludes::Recorder recorder(&file, &resolver);
    const int start = VornSourceLexer::scanStart(scanBuffer, length);
    if (record->type == TypeC)
        VornSourceLexer::scanCIncludes(scanBuffer, length, start, &recorder);
    else if (record->type == TypeForm)
        VornSourceLexer::scanFormIncludes(scanBuffer, length, start, &recorder);
    if (length == int(info.st_size)) {
        file.length = length;
        // Taken before the read: the read changed nothing.
        disk.keepScanned(key, info, before, file);
    } else {
        disk.forgetScanned(key);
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
