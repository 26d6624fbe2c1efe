// The install command: file, link and directory-tree copies, the copies of what a
// pattern matches, and the removals that undo them.
#include "vorninstall.h"

#include "ioutils.h"
#include "zdir.h"
#include "zdiriterator.h"
#include "zfile.h"
#include "zfileinfo.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum { InstallFailed = 3 };

// The filters of every listing here: a tree copy leaves hidden entries and broken
// links out, and a pattern matches what the generator's own listing of install
// patterns matches, so that a removal finds exactly the names a copy took.
const ZDir::Filters copiedEntries = ZDir::AllEntries | ZDir::NoDot | ZDir::NoDotDot;

ZByteArray local(const ZString &text)
{
    return text.toLatin1();
}

ZString systemErrorText(int error)
{
    return ZString::fromLatin1(strerror(error));
}

// Gives target the access and modification times of source (to the nanosecond),
// so that make sees an installed file as old as what it was built from. The
// reasons read as those of the touch() function of the language.
bool copyFileTimes(const ZString &target, const ZString &source, ZString *errorString)
{
    struct stat st;
    if (stat(local(source).constData(), &st) != 0) {
        *errorString = ZString::fromLatin1("Cannot stat() reference file ") + source
            + ZString::fromLatin1(": ") + systemErrorText(errno) + ZChar(u'.');
        return false;
    }
    const struct timespec times[2] = { st.st_atim, st.st_mtim };
    if (utimensat(AT_FDCWD, local(target).constData(), times, 0) != 0) {
        *errorString = ZString::fromLatin1("Cannot touch ") + target + ZString::fromLatin1(": ")
            + systemErrorText(errno) + ZChar(u'.');
        return false;
    }
    return true;
}

int installLink(const ZFileInfo &source, const ZString &target)
{
    ZString linkText;
    if (!IoUtils::readLinkTarget(source.absoluteFilePath(), &linkText)) {
        fprintf(stderr, "Could not read link %s: %s\n",
            local(source.absoluteFilePath()).constData(), strerror(errno));
        return InstallFailed;
    }
    ZFile::remove(target);
    ZFileInfo::noteCreation();
    if (symlink(local(linkText).constData(), local(target).constData()) != 0) {
        fprintf(stderr, "Could not create link: %s\n", strerror(errno));
        return InstallFailed;
    }
    return 0;
}

// A path below a folder; a folder written with a trailing separator gets no second.
ZString below(const ZString &folder, const ZString &name)
{
    if (folder.endsWith(ZDir::separator()))
        return folder + name;
    return folder + ZDir::separator() + name;
}

// The names a tree copy takes from the folder, in the order the folder lists them.
ZStringList treeEntries(const ZString &folder)
{
    ZStringList names;
    ZDirIterator entries(folder, copiedEntries);
    while (entries.hasNext()) {
        entries.next();
        names.append(entries.fileName());
    }
    return names;
}

// Entries in the order the directory lists them; the first failure ends the walk.
int installTree(const ZString &source, const ZString &target)
{
    ZDir(ZDir::currentPath()).mkpath(target);
    for (const ZString &name : treeEntries(source)) {
        const int result = installPath(below(source, name), below(target, name));
        if (result != 0)
            return result;
    }
    return 0;
}

// A pattern split into the folder it is matched in and the names it matches there:
// its last segment is the pattern, the folder part is taken as written.
struct PatternMatches
{
    ZString folder;
    ZStringList names;
};

PatternMatches matchesOf(const ZString &pattern)
{
    PatternMatches matches;
    const int cut = pattern.lastIndexOf(ZDir::separator());
    matches.folder = cut == -1 ? ZString(ZChar(u'.')) : pattern.left(cut + 1);
    matches.names = ZDir(matches.folder)
                        .entryList(ZStringList(cut == -1 ? pattern : pattern.mid(cut + 1)),
                            copiedEntries, ZDir::Name | ZDir::IgnoreCase);
    return matches;
}

// What lstat says of a path: a folder, something else, or nothing there.
enum EntryKind { NoEntry, FolderEntry, OtherEntry };

EntryKind entryKind(const ZString &path)
{
    struct stat st;
    if (lstat(local(path).constData(), &st) != 0)
        return NoEntry;
    return S_ISDIR(st.st_mode) ? FolderEntry : OtherEntry;
}

// Removes a file or link; one that is already gone is no failure. A removal is
// noted, so that no answer about the path kept before it is taken for true.
bool removeEntry(const ZString &path)
{
    if (unlink(local(path).constData()) == 0) {
        ZFileInfo::noteRemoval();
        return true;
    }
    if (errno == ENOENT)
        return true;
    fprintf(stderr, "Could not remove %s: %s\n", local(path).constData(), strerror(errno));
    return false;
}

// Removes the folder when it is empty. A folder that is gone or still holds
// something, or a name that is no folder, is left without a word: uninstalling
// leaves in place what is not its own.
bool removeFolderIfEmpty(const ZString &path)
{
    if (path.isEmpty())
        return true;
    if (rmdir(local(path).constData()) == 0) {
        ZFileInfo::noteRemoval();
        return true;
    }
    if (errno == ENOENT || errno == ENOTEMPTY || errno == EEXIST || errno == ENOTDIR)
        return true;
    fprintf(stderr, "Could not remove %s: %s\n", local(path).constData(), strerror(errno));
    return false;
}

bool removeCopy(const ZString &source, const ZString &target);

// The copy of a tree: the entries the source lists now, each as its kind, then the
// folder itself when nothing else is left in it. Every entry is tried.
bool removeTreeCopy(const ZString &source, const ZString &target)
{
    bool removed = true;
    if (ZFileInfo(target).isDir()) {
        for (const ZString &name : treeEntries(source))
            removed = removeCopy(below(source, name), below(target, name)) && removed;
    }
    return removeFolderIfEmpty(target) && removed;
}

// What a copy of the source put at target: a link for a link, a tree for a folder,
// the file for anything else (also for a source that is gone). A folder at target
// where the copy would have put a file or a link is not the copy's.
bool removeCopy(const ZString &source, const ZString &target)
{
    const ZFileInfo info(source);
    if (info.isSymLink()) {
        if (!ZFileInfo(target).isSymLink())
            return true;
        return removeEntry(target);
    }
    if (info.isDir())
        return removeTreeCopy(source, target);
    if (entryKind(target) != OtherEntry)
        return true;
    return removeEntry(target);
}

// Whether both names reach one file (a copy onto itself would remove its source).
bool sameFile(const ZString &source, const ZString &target)
{
    struct stat sourceInfo;
    struct stat targetInfo;
    return stat(local(source).constData(), &sourceInfo) == 0
        && stat(local(target).constData(), &targetInfo) == 0
        && sourceInfo.st_dev == targetInfo.st_dev && sourceInfo.st_ino == targetInfo.st_ino;
}

// Gives the target the source's permissions with the execute bits for owner,
// user, group and others.
int addExecuteBits(const ZFile &sourceFile, ZFile &targetFile, const ZString &target)
{
    const ZFile::Permissions executable
        = ZFile::ExeOwner | ZFile::ExeUser | ZFile::ExeGroup | ZFile::ExeOther;
    if (targetFile.setPermissions(sourceFile.permissions() | executable))
        return 0;
    fprintf(stderr, "Error setting execute permissions on %s: %s\n", local(target).constData(),
        local(targetFile.errorString()).constData());
    return InstallFailed;
}

} // namespace

int installFile(const ZString &source, const ZString &target, bool makeExecutable)
{
    ZFile sourceFile(source);
    ZFile targetFile(target);
    // A file that is its own target is in place already.
    if (sameFile(source, target))
        return makeExecutable ? addExecuteBits(sourceFile, targetFile, target) : 0;
    // A target that cannot be removed or whose directory cannot be made makes the
    // copy fail, which is reported.
    if (!targetFile.exists())
        ZDir(ZDir::rootPath()).mkpath(ZFileInfo(target).absolutePath());
    else
        targetFile.remove();

    if (!sourceFile.copy(target)) {
        fprintf(stderr, "Error copying %s to %s: %s\n", local(source).constData(),
            local(target).constData(), local(sourceFile.errorString()).constData());
        return InstallFailed;
    }
    if (makeExecutable) {
        const int result = addExecuteBits(sourceFile, targetFile, target);
        if (result != 0)
            return result;
    }
    ZString timeError;
    if (!copyFileTimes(target, source, &timeError)) {
        fputs(local(timeError).constData(), stderr);
        return InstallFailed;
    }
    return 0;
}

int installPath(const ZString &source, const ZString &target)
{
    const ZFileInfo info(source);
    // A link to a directory is re-created as a link, not walked.
    if (info.isSymLink())
        return installLink(info, target);
    if (info.isDir())
        return installTree(source, target);
    return installFile(source, target, false);
}

int installMatches(const ZString &pattern, const ZString &folder, bool makeExecutable)
{
    const PatternMatches matches = matchesOf(pattern);
    for (const ZString &name : matches.names) {
        const ZString source = below(matches.folder, name);
        const ZString target = below(folder, name);
        const int result = makeExecutable && !ZFileInfo(source).isDir()
            ? installFile(source, target, true)
            : installPath(source, target);
        if (result != 0)
            return result;
    }
    return 0;
}

int removeInstalled(const ZString &source, const ZString &target)
{
    return removeCopy(source, target) ? 0 : InstallFailed;
}

int removeInstalledMatches(const ZString &pattern, const ZString &folder)
{
    const PatternMatches matches = matchesOf(pattern);
    bool removed = true;
    for (const ZString &name : matches.names)
        removed = removeCopy(below(matches.folder, name), below(folder, name)) && removed;
    return removed ? 0 : InstallFailed;
}

int removeEmptyFolder(const ZString &folder)
{
    return removeFolderIfEmpty(folder) ? 0 : InstallFailed;
}
