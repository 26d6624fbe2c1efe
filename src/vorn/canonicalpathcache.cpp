#include "canonicalpathcache.h"

#include "option.h"
#include "zdir.h"
#include "zfileinfo.h"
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
    uint stamp = 0;
};

Cache &currentCache()
{
    static Cache cache;
    const uint stamp = ZFileInfo::alterationStamp();
    if (cache.stamp != stamp) {
        cache.components.clear();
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
        const auto known = state.components.constFind(absolute);
        if (known != state.components.constEnd()) {
            *result = known.value().canonical;
            if (directory)
                *directory = known.value().directory;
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
        const auto known = state.components.constFind(name);
        if (known != state.components.constEnd()) {
            component = known.value();
        } else {
            if (!ask)
                return Unknown;
            const LookUp answer = lookUpComponent(name, &component);
            if (answer != Found)
                return answer;
            state.components.insert(name, component);
        }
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

void CanonicalPathCache::noteCanonicalDirectory(const ZString &path)
{
    if (!path.startsWith(ZChar('/')) || path.size() < 2 || path != ZDir::cleanPath(path))
        return;
    Cache &state = currentCache();
    for (int end = path.indexOf(ZChar('/'), 1);; end = path.indexOf(ZChar('/'), end + 1)) {
        const ZString directory = end < 0 ? path : path.left(end);
        Component &component = state.components[directory];
        component.canonical = directory;
        component.directory = true;
        if (end < 0)
            break;
    }
}

bool CanonicalPathCache::knownCanonical(const ZString &absolutePath, ZString *canonical)
{
    if (!absolutePath.startsWith(ZChar('/')))
        return false;
    return walk(currentCache(), absolutePath, false, canonical) == Found;
}
