#include "zfilesystemstamp.h"

#include "zbytearray.h"
#include "zfilesystementry_p.h"
#include "zhash.h"
#include "zvector.h"

#include <algorithm>

#include <string.h>

namespace {

// What the precise notes keep is bounded: past these sizes the oldest notes are
// forgotten, and every stamp taken before them answers as if a change not told
// had happened (true: ask again).
constexpr int KeptNames = 1 << 16;
constexpr int KeptAdditions = 1 << 12;
constexpr int KeptFiles = 1 << 16;

// The hash of every last part beyond ASCII: such names are compared as one.
constexpr uint NonAsciiName = 0x9e3779b9u;

struct Addition
{
    zuint64 count; // the creation count it made
    ZByteArray folded; // its last part in ASCII lower case
    ZByteArray name; // its last part as given
};

struct Journal
{
    zuint64 creation = 0;
    zuint64 alteration = 0;
    zuint64 rewrite = 0;
    // The counts that the last change not told by name or by file made.
    zuint64 lastGeneralCreation = 0;
    zuint64 lastGeneralRewrite = 0;
    // Folded last part's hash -> the creation count of its last addition.
    ZHash<uint, zuint64> namesMade;
    // The additions by name in order, for the queries by suffix and by name; the
    // creation count of the newest one forgotten (0: none).
    ZVector<Addition> additions;
    zuint64 additionsForgotten = 0;
    // File identity's hash -> the rewrite count of its last rewrite.
    ZHash<zuint64, zuint64> filesRewritten;
    // The folders made empty, by their absolute text, with the stamp after.
    ZHash<ZString, ZFileSystemStamp> foldersMade;
};

Journal &journal()
{
    static Journal state;
    return state;
}

bool isDots(const ZChar *units, int size)
{
    return (size == 1 && units[0].unicode() == '.')
        || (size == 2 && units[0].unicode() == '.' && units[1].unicode() == '.');
}

// Whether the path's parts lead plainly to its last one: only leading parts may
// be "." or ".." (they climb from the working directory, which exists); a later
// one could step out of a name that did not exist. With needLast, the last part
// must be a plain name; its start goes to *lastStart.
bool plainParts(const ZChar *units, int size, bool needLast, int *lastStart)
{
    bool leading = true;
    int last = -1;
    bool lastIsDots = false;
    for (int at = 0; at < size;) {
        if (units[at].unicode() == '/') {
            ++at;
            continue;
        }
        int end = at;
        while (end < size && units[end].unicode() != '/')
            ++end;
        const bool dots = isDots(units + at, end - at);
        if (dots && !leading)
            return false;
        leading = leading && dots;
        last = at;
        lastIsDots = dots;
        at = end;
    }
    if (!needLast)
        return true;
    if (last < 0 || lastIsDots || units[size - 1].unicode() == '/')
        return false;
    *lastStart = last;
    return true;
}

// An absolute path of plain parts: no empty, "." or ".." part, no final "/".
bool isCleanAbsolute(const ZString &path)
{
    const ZFileSystemEntry entry(path);
    return entry.isAbsolute() && entry.isClean() && !path.endsWith(ZChar('/'));
}

inline uint unitValue(ZChar unit)
{
    return unit.unicode();
}
inline uint unitValue(char byte)
{
    return uchar(byte);
}

// The hash of the name with ASCII letters folded to lower case, for UTF-16 units
// or the bytes of a Latin-1 name alike; NonAsciiName for any other name.
template <typename Unit> uint foldedHash(const Unit *units, int size)
{
    uint hash = 0x811c9dc5u;
    for (int i = 0; i < size; ++i) {
        uint unit = unitValue(units[i]);
        if (unit >= 0x80)
            return NonAsciiName;
        if (unit >= 'A' && unit <= 'Z')
            unit += 'a' - 'A';
        hash = (hash ^ unit) * 0x01000193u;
    }
    return hash;
}

uint foldedNameHash(const ZChar *units, int size)
{
    return foldedHash(units, size);
}

uint foldedBytesHash(const char *bytes, int size)
{
    return foldedHash(bytes, size);
}

ZByteArray latin1Name(const ZChar *units, int size)
{
    ZByteArray name(size, Zu::Uninitialized);
    for (int i = 0; i < size; ++i) {
        const ushort unit = units[i].unicode();
        name[i] = unit > 0xff ? '?' : char(unit);
    }
    return name;
}

ZByteArray foldedName(const ZChar *units, int size)
{
    ZByteArray folded(size, Zu::Uninitialized);
    for (int i = 0; i < size; ++i) {
        const ushort unit = units[i].unicode();
        folded[i] = unit >= 0x80 ? '\x80' : char(unit >= 'A' && unit <= 'Z' ? unit + 32 : unit);
    }
    return folded;
}

zuint64 fileKey(zuint64 device, zuint64 inode)
{
    return (device * 0x9e3779b97f4a7c15ull) ^ inode;
}

bool madeSince(zuint64 creation, uint nameHash)
{
    const Journal &state = journal();
    const auto made = state.namesMade.constFind(nameHash);
    return made != state.namesMade.constEnd() && made.value() > creation;
}

} // namespace

ZFileSystemStamp ZFileSystemStamp::current()
{
    const Journal &state = journal();
    return ZFileSystemStamp(state.creation, state.alteration, state.rewrite);
}

void ZFileSystemStamp::noteCreation()
{
    Journal &state = journal();
    state.lastGeneralCreation = ++state.creation;
    ++state.alteration;
    state.lastGeneralRewrite = ++state.rewrite;
}

void ZFileSystemStamp::noteAddition()
{
    Journal &state = journal();
    state.lastGeneralCreation = ++state.creation;
}

void ZFileSystemStamp::noteAdditionOf(const ZString &path)
{
    int start = 0;
    if (!plainParts(path.constData(), path.size(), true, &start)) {
        noteAddition();
        return;
    }
    Journal &state = journal();
    const zuint64 count = ++state.creation;
    if (state.namesMade.size() >= KeptNames) {
        state.namesMade.clear();
        state.lastGeneralCreation = count;
    }
    if (state.additions.size() >= KeptAdditions) {
        // The newer half stays; a query from before it answers true.
        const int dropped = KeptAdditions / 2;
        state.additionsForgotten = state.additions.at(dropped - 1).count;
        state.lastGeneralCreation = std::max(state.lastGeneralCreation, state.additionsForgotten);
        state.additions.remove(0, dropped);
    }
    const ZChar *name = path.constData() + start;
    const int size = path.size() - start;
    state.namesMade.insert(foldedNameHash(name, size), count);
    state.additions.append({ count, foldedName(name, size), latin1Name(name, size) });
}

void ZFileSystemStamp::noteRemoval()
{
    Journal &state = journal();
    ++state.alteration;
    state.lastGeneralRewrite = ++state.rewrite;
}

void ZFileSystemStamp::noteRewrite()
{
    Journal &state = journal();
    state.lastGeneralRewrite = ++state.rewrite;
}

void ZFileSystemStamp::noteRewriteOf(zuint64 device, zuint64 inode)
{
    Journal &state = journal();
    const zuint64 count = ++state.rewrite;
    if (state.filesRewritten.size() >= KeptFiles) {
        state.filesRewritten.clear();
        state.lastGeneralRewrite = count;
    }
    state.filesRewritten.insert(fileKey(device, inode), count);
}

void ZFileSystemStamp::noteFolderMade(const ZString &path)
{
    if (!isCleanAbsolute(path))
        return;
    Journal &state = journal();
    if (state.foldersMade.size() >= KeptNames)
        state.foldersMade.clear();
    state.foldersMade.insert(path, current());
}

ZFileSystemStamp ZFileSystemStamp::folderMade(const ZString &path)
{
    const Journal &state = journal();
    const auto made = state.foldersMade.constFind(path);
    if (made == state.foldersMade.constEnd() || made.value().mayHaveAltered()
        || made.value().creation < state.lastGeneralCreation)
        return ZFileSystemStamp();
    return made.value();
}

bool ZFileSystemStamp::knownMissing(const ZString &path)
{
    const Journal &state = journal();
    if (state.foldersMade.isEmpty())
        return false;
    const int slash = path.lastIndexOf(ZChar('/'));
    if (slash <= 0)
        return false;
    const ZFileSystemStamp made = folderMade(path.left(slash));
    return !made.isNull() && !made.mayHaveMade(path);
}

ZFileSystemStamp::CreationsSince ZFileSystemStamp::creationsSince() const
{
    if (!known)
        return CreationsAny;
    const Journal &state = journal();
    if (state.creation == creation)
        return CreationsNone;
    if (state.lastGeneralCreation > creation)
        return CreationsAny;
    return CreationsByName;
}

bool ZFileSystemStamp::mayHaveMade(const ZString &path) const
{
    const CreationsSince since = creationsSince();
    if (since != CreationsByName)
        return since == CreationsAny;
    int start = 0;
    if (!plainParts(path.constData(), path.size(), true, &start))
        return true;
    return madeSince(creation, foldedNameHash(path.constData() + start, path.size() - start));
}

bool ZFileSystemStamp::mayHaveMadeAny() const
{
    return !known || journal().creation != creation;
}

bool ZFileSystemStamp::mayHaveMadeIn(const ZString &dir, const ZChar *name, int size) const
{
    const CreationsSince since = creationsSince();
    if (since != CreationsByName)
        return since == CreationsAny;
    int start = 0;
    if (!plainParts(name, size, true, &start) || start != 0
        || !plainParts(dir.constData(), dir.size(), false, &start))
        return true;
    // "a/.." followed by a name steps out of a: only leading dots are plain, so
    // a directory of dots alone joined to the name keeps them leading.
    return madeSince(creation, foldedNameHash(name, size));
}

bool ZFileSystemStamp::mayHaveMadeName(const char *name, int size) const
{
    const CreationsSince since = creationsSince();
    if (since != CreationsByName)
        return since == CreationsAny;
    return madeSince(creation, foldedBytesHash(name, size));
}

bool ZFileSystemStamp::mayHaveMadeNameEndingIn(const ZString &suffix) const
{
    const CreationsSince since = creationsSince();
    if (since != CreationsByName)
        return since == CreationsAny;
    const Journal &state = journal();
    const ZByteArray ending = foldedName(suffix.constData(), suffix.size());
    const auto first = std::upper_bound(state.additions.constBegin(), state.additions.constEnd(),
        creation, [](zuint64 count, const Addition &addition) { return count < addition.count; });
    for (auto it = first; it != state.additions.constEnd(); ++it) {
        const ZByteArray &name = it->folded;
        if (name.contains('\x80'))
            return true;
        if (name.size() >= ending.size()
            && memcmp(name.constData() + name.size() - ending.size(), ending.constData(),
                   size_t(ending.size()))
                == 0)
            return true;
    }
    return false;
}

bool ZFileSystemStamp::mayHaveAltered() const
{
    return !known || journal().alteration != alteration;
}

bool ZFileSystemStamp::mayHaveRewrittenAny() const
{
    return !known || journal().rewrite != rewrite;
}

bool ZFileSystemStamp::mayHaveRewritten(zuint64 device, zuint64 inode) const
{
    if (!known)
        return true;
    const Journal &state = journal();
    if (state.rewrite == rewrite)
        return false;
    if (state.lastGeneralRewrite > rewrite)
        return true;
    const auto found = state.filesRewritten.constFind(fileKey(device, inode));
    return found != state.filesRewritten.constEnd() && found.value() > rewrite;
}

bool ZFileSystemStamp::mayHaveMadeUntold() const
{
    return !known || journal().lastGeneralCreation > creation;
}

bool ZFileSystemStamp::mayHaveRewrittenUntold() const
{
    return !known || journal().lastGeneralRewrite > rewrite;
}

bool ZFileSystemStamp::rewroteFile(zuint64 device, zuint64 inode) const
{
    if (!known)
        return true;
    const Journal &state = journal();
    if (state.rewrite == rewrite)
        return false;
    const auto found = state.filesRewritten.constFind(fileKey(device, inode));
    return found != state.filesRewritten.constEnd() && found.value() > rewrite;
}

bool ZFileSystemStamp::namesMadeSince(ZVector<ZByteArray> *names) const
{
    names->clear();
    const Journal &state = journal();
    if (!known || state.additionsForgotten > creation)
        return false;
    if (state.creation == creation)
        return true;
    const auto first = std::upper_bound(state.additions.constBegin(), state.additions.constEnd(),
        creation, [](zuint64 count, const Addition &addition) { return count < addition.count; });
    for (auto it = first; it != state.additions.constEnd(); ++it)
        names->append(it->name);
    return true;
}
