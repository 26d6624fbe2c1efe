#include "canonicalpathcache.h"

#include "workingdirectory.h"
#include "zdir.h"
#include "zfileinfo.h"
#include "zfilesystemstamp.h"
#include "zhash.h"

#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>

namespace {

// One existing component: its canonical form (itself unless it is a link) and
// whether that is a directory.
struct Component
{
    ZString canonical;
    bool directory = false;
};

// Kept for the whole run: an existing component keeps its kind and canonical form
// while the program alters no existing path (ZFileInfo::alterationStamp).
struct Cache
{
    // By the component's name below its parent's canonical form.
    ZHash<ZString, Component> components;
    // Directories the system named (getcwd()) and every directory above them: each
    // is canonical. A directory is noted once with its levels not noted before, so
    // that noting many folders of one tree costs each level once.
    ZHash<ZString, bool> notedOrAbove;
    uint stamp = 0;

    // Whether the clean absolute directory is a noted one or lies above one.
    bool isNotedOrAbove(const ZString &dir) const { return notedOrAbove.contains(dir); }

    void note(const ZString &dir)
    {
        for (ZString level = dir; level.size() > 1 && !notedOrAbove.contains(level);) {
            notedOrAbove.insert(level, true);
            level.truncate(level.lastIndexOf(ZChar('/')));
        }
    }
};

Cache &currentCache()
{
    // Never destroyed: it lives to the end of the run, whose exit need not take
    // it apart.
    static Cache &cache = *new Cache;
    const uint stamp = ZFileInfo::alterationStamp();
    if (cache.stamp != stamp) {
        cache.components.clear();
        cache.notedOrAbove.clear();
        cache.stamp = stamp;
    }
    return cache;
}

enum LookUp { Found, Missing, Unknown };

// Asks the system about one component whose parent is canonical. A link is
// resolved whole by realpath(); anything the component walk cannot vouch for
// (no permission, a loop) is left to the caller.
LookUp lookUpComponent(const ZString &name, Component *component)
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
    if (::lstat(native.constData(), &status) != 0)
        return errno == ENOENT ? Missing : Unknown;
    if (!S_ISLNK(status.st_mode)) {
        component->canonical = name;
        component->directory = S_ISDIR(status.st_mode);
        return Found;
    }
    char *resolved = realpath(native.constData(), nullptr);
    ZString target;
    if (resolved)
        target = ZDir::cleanPath(ZString::fromLocal8Bit(ZByteArray(resolved)));
    free(resolved);
    struct stat targetStatus;
    if (target.isEmpty() || ::stat(native.constData(), &targetStatus) != 0)
        return Unknown;
    component->canonical = target;
    component->directory = S_ISDIR(targetStatus.st_mode);
    return Found;
}

// The component at name (below its parent's canonical form) as the cache knows
// it, or asked from the system and kept when ask is true.
LookUp knownComponent(Cache &state, const ZString &name, bool ask, Component *component)
{
    const auto known = state.components.constFind(name);
    if (known != state.components.constEnd()) {
        *component = known.value();
        return Found;
    }
    if (state.isNotedOrAbove(name)) {
        component->canonical = name;
        component->directory = true;
        return Found;
    }
    if (!ask)
        return Unknown;
    const LookUp answer = lookUpComponent(name, component);
    if (answer == Found)
        state.components.insert(name, *component);
    return answer;
}

// Walks an absolute path component by component from the root. With ask false
// only what is already known is used. Unknown when the walk cannot settle the
// answer (a component not known and not asked, a non-directory before the end,
// an error other than a missing name).
LookUp walk(
    Cache &state, const ZString &absolute, bool ask, ZString *result, bool *directory = nullptr)
{
    const ushort slash = '/';
    const ushort dot = '.';
    // A clean path kept whole (no empty, "." or ".." segment, no final "/"): its
    // parent's canonical form is its own directory part, so one lookup answers.
    if (absolute.size() > 1 && ZDir::cleanPath(absolute) == absolute) {
        Component component;
        LookUp answer = knownComponent(state, absolute, false, &component);
        if (answer != Found) {
            // A path right below a directory already known (the next level of
            // nested sub-projects) takes its last component alone; the walk from
            // the root would cost as much as the path is deep.
            const int lastSlash = absolute.lastIndexOf(ZChar(slash));
            Component parent;
            if (lastSlash > 0
                && knownComponent(state, absolute.left(lastSlash), false, &parent) == Found
                && parent.directory) {
                const ZString &above = parent.canonical;
                answer = knownComponent(state,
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
            // The directory reached so far holds no link: its parent is lexical.
            const int parentEnd = resolved.lastIndexOf(ZChar(slash));
            resolved.truncate(parentEnd < 0 ? 0 : parentEnd);
            at = end;
            continue;
        }
        ZString name = resolved;
        name += ZChar(slash);
        name.append(text + at, length);
        Component component;
        const LookUp answer = knownComponent(state, name, ask, &component);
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

ZString anchored(const ZString &path)
{
    return ZDir::isRelativePath(path) ? currentDirectory() + ZChar('/') + path : path;
}

} // namespace

ZString CanonicalPathCache::canonicalFilePath(const ZString &path)
{
    if (path.isEmpty())
        return ZFileInfo(path).canonicalFilePath();
    const ZString absolute = anchored(path);
    ZString result;
    switch (walk(currentCache(), absolute, true, &result)) {
    case Found:
        return result;
    case Missing:
        return ZString();
    case Unknown:
        break;
    }
    return ZFileInfo(absolute).canonicalFilePath();
}

bool CanonicalPathCache::isDirectory(const ZString &path)
{
    if (path.isEmpty())
        return ZFileInfo(path).isDir();
    const ZString absolute = anchored(path);
    ZString canonical;
    bool directory = false;
    switch (walk(currentCache(), absolute, true, &canonical, &directory)) {
    case Found:
        return directory;
    case Missing:
        return false;
    case Unknown:
        break;
    }
    return ZFileInfo(absolute).isDir();
}

ZString CanonicalPathCache::writtenFilePath(const ZString &path)
{
    const ZString absolute = anchored(path);
    const ZString canonical = canonicalFilePath(absolute);
    if (!canonical.isEmpty())
        return canonical;
    for (int cut = absolute.lastIndexOf(ZChar('/')); cut > 0;
         cut = absolute.lastIndexOf(ZChar('/'), cut - 1)) {
        const ZString folder = canonicalFilePath(absolute.left(cut));
        if (!folder.isEmpty())
            return ZDir::cleanPath(folder + absolute.mid(cut));
    }
    return ZDir::cleanPath(absolute);
}

bool CanonicalPathCache::sameWrittenFile(const ZString &a, const ZString &b)
{
    return a == b || writtenFilePath(a) == writtenFilePath(b);
}

ZString CanonicalPathCache::canonicalOrAbsolutePath(const ZString &path)
{
    const ZString canonical = canonicalFilePath(path);
    if (!canonical.isEmpty() || path.isEmpty())
        return canonical;
    return ZDir::cleanPath(ZFileInfo(anchored(path)).absoluteFilePath());
}

void CanonicalPathCache::noteCanonicalDirectory(const ZString &path)
{
    if (!path.startsWith(ZChar('/')) || path.size() < 2 || path != ZDir::cleanPath(path))
        return;
    Cache &state = currentCache();
    state.note(path);
}

bool CanonicalPathCache::knownCanonical(const ZString &absolutePath, ZString *canonical)
{
    if (!absolutePath.startsWith(ZChar('/')))
        return false;
    return walk(currentCache(), absolutePath, false, canonical) == Found;
}
