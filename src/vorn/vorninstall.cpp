// The install command: file, link and directory-tree copies.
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

// Entries in the order the directory lists them; the first failure ends the walk.
int installTree(const ZString &source, const ZString &target)
{
    ZDir(ZDir::currentPath()).mkpath(target);
    ZDirIterator entries(source, ZDir::AllEntries | ZDir::NoDot | ZDir::NoDotDot);
    while (entries.hasNext()) {
        entries.next();
        const int result
            = installPath(entries.filePath(), target + ZDir::separator() + entries.fileName());
        if (result != 0)
            return result;
    }
    return 0;
}

} // namespace

int installFile(const ZString &source, const ZString &target, bool makeExecutable)
{
    ZFile sourceFile(source);
    ZFile targetFile(target);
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
        const ZFile::Permissions executable
            = ZFile::ExeOwner | ZFile::ExeUser | ZFile::ExeGroup | ZFile::ExeOther;
        if (!targetFile.setPermissions(sourceFile.permissions() | executable)) {
            fprintf(stderr, "Error setting execute permissions on %s: %s\n",
                local(target).constData(), local(targetFile.errorString()).constData());
            return InstallFailed;
        }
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
