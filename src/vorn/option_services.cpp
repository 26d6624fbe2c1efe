// The option services: path fixing with its run-wide cache, the cache registry,
// the debug and warning output and the location of "zu.conf".
#include "option.h"

#include "vornglobals.h"
#include "vornvfs.h"
#include "zdir.h"
#include "zfile.h"
#include "zfileinfo.h"
#include "zhash.h"
#include "zlist.h"
#include "zregexp.h"
#include "zset.h"
#include "ztextstream.h"

#include "zsystemerror.h"

#include <errno.h>
#include <stdarg.h>
#include <stdio.h>

namespace {

// One remembered answer of fixPathString: the same text with the same flags may
// fix differently in another working directory, and, when it turns separators
// into the target's, under another target separator (a run may read a Windows
// spec after a Unix one). The separator is only part of the key when the flags
// use it, so that the other answers are shared.
struct FixPathCacheKey
{
    FixPathCacheKey(const ZString &text, const ZString &workingDir, uchar flags)
        : hash(zHash(text, 0) ^ flags),
          text(text),
          workingDir(workingDir),
          separator((flags & Option::FixPathToTargetSeparators) ? Option::dirSeparator : ZString()),
          flags(flags)
    { }

    uint hash;
    ZString text;
    ZString workingDir;
    ZString separator;
    uchar flags;
};

bool operator==(const FixPathCacheKey &a, const FixPathCacheKey &b)
{
    return a.hash == b.hash && a.flags == b.flags && a.text == b.text
        && a.workingDir == b.workingDir && a.separator == b.separator;
}

uint zHash(const FixPathCacheKey &key, uint seed = 0)
{
    return key.hash ^ seed;
}

typedef ZHash<FixPathCacheKey, ZString> FixPathCache;

FixPathCache *fixPathCache = nullptr;

void deleteFixPathCache(void *cache)
{
    delete static_cast<FixPathCache *>(cache);
}

struct CacheClearer
{
    VornCacheClearFunction clear;
    void **cachePointer;
};

ZList<CacheClearer> &cacheClearers()
{
    static ZList<CacheClearer> registry;
    return registry;
}

// "$(NAME)" references replaced by the variables' values, an unset one by nothing.
// The search goes on after each inserted value, so a value that names itself (or
// any other reference) is inserted as it stands and never loops.
// Whether text holds a "$(" that may start an environment reference.
bool hasEnvironmentReference(const ZString &text)
{
    const ZChar *units = text.constData();
    const int size = text.size();
    for (int i = 0; i + 1 < size; ++i) {
        if (units[i].unicode() == '$' && units[i + 1].unicode() == '(')
            return true;
    }
    return false;
}

ZString expandEnvironmentReferences(ZString text)
{
    // Most paths hold no reference: no match to look for.
    if (!hasEnvironmentReference(text))
        return text;
    static const ZRegExp reference = [] {
        ZRegExp rx(ZString(ZLatin1String("\\$\\(.*\\)")), Zu::CaseSensitive, ZRegExp::RegExp);
        rx.setMinimal(true);
        return rx;
    }();
    int from = 0;
    for (;;) {
        const int at = reference.indexIn(text, from);
        if (at < 0)
            break;
        const int length = reference.matchedLength();
        const ZString name = text.mid(at + 2, length - 3);
        const ZString value = ZString::fromLatin1(zGetEnv(name.toLatin1().constData()));
        text.replace(at, length, value);
        from = at + value.size();
    }
    return text;
}

// The steps of fixPathString after the environment references were expanded.
ZString fixPathText(ZString text, uchar flags)
{
    if (flags & Option::FixPathClean)
        text = ZDir::cleanPath(text);

    if (((flags & Option::FixPathToLocalSeparators) != 0)
            + ((flags & Option::FixPathToTargetSeparators) != 0)
            + ((flags & Option::FixPathToNormalSeparators) != 0)
        > 1) {
        zAssertFailure("((flags & Option::FixPathToLocalSeparators) != 0) + ((flags & "
                       "Option::FixPathToTargetSeparators) != 0) + ((flags & "
                       "Option::FixPathToNormalSeparators) != 0) <= 1",
            __FILE__, __LINE__);
    }
    if (flags & (Option::FixPathToLocalSeparators | Option::FixPathToNormalSeparators)) {
        text.replace(ZChar('\\'), ZChar('/'));
    } else if (flags & Option::FixPathToTargetSeparators) {
        text.replace(ZChar('/'), Option::dirSeparator);
        text.replace(ZChar('\\'), Option::dirSeparator);
    }

    if ((text.startsWith(ZChar('"')) && text.endsWith(ZChar('"')))
        || (text.startsWith(ZChar('\'')) && text.endsWith(ZChar('\''))))
        text = text.mid(1, text.size() - 2);
    return text;
}

// The folder the program really lies in, symbolic links to it resolved, for the
// own path given; a path that does not exist gives its own folder. Remembered for
// the last path asked about, as the install-path lookup asks again and again.
ZString realProgramDirectory(const ZString &ownPath)
{
    static ZString askedFor;
    static ZString directory;
    if (directory.isNull() || ownPath != askedFor) {
        const ZFileInfo program(ownPath);
        const ZString realPath = program.canonicalFilePath();
        askedFor = ownPath;
        directory = realPath.isEmpty() ? program.absolutePath() : ZFileInfo(realPath).path();
    }
    return directory;
}

} // namespace

ZString Option::fixPathString(ZString text, uchar flags)
{
    // Only the answers that read the environment can change while a run goes on
    // (a project may set a variable): those are remembered until the caches are
    // cleared, so that every use of one text in a project sees one value. Any
    // other answer follows from the text, the flags and the separator alone, and
    // working it out again costs less than a lookup in the cache.
    const bool readsEnvironment = (flags & FixPathExpandEnvVars) && hasEnvironmentReference(text);
    if (!readsEnvironment)
        return fixPathText(text, flags);

    if (!fixPathCache) {
        fixPathCache = new FixPathCache;
        addCacheClearer(deleteFixPathCache, reinterpret_cast<void **>(&fixPathCache));
    }
    const FixPathCacheKey key(text, currentDirectory(), flags);
    const auto cached = fixPathCache->constFind(key);
    if (cached != fixPathCache->constEnd())
        return cached.value();

    text = fixPathText(expandEnvironmentReferences(text), flags);
    fixPathCache->insert(key, text);
    return text;
}

void addCacheClearer(VornCacheClearFunction clear, void **cachePointer)
{
    cacheClearers().append(CacheClearer { clear, cachePointer });
}

void clearCaches()
{
    // What the file layer found searching up the tree is asked again too.
    if (Option::vfs)
        Option::vfs->forgetSearches();
    ZList<CacheClearer> &registry = cacheClearers();
    for (const CacheClearer &record : registry) {
        record.clear(*record.cachePointer);
        *record.cachePointer = nullptr;
    }
    registry.clear();
    // The caches tied to the file system's stamp, which outlive a project, ask
    // again too: a change another process made is seen from the next project on.
    ZFileInfo::noteOutsideChanges();
}

void debugMessage(int level, const char *format, ...)
{
    if (Option::debugLevel < level)
        return;
    fprintf(stderr, "DEBUG %d: ", level);
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    fputc('\n', stderr);
}

void warnMessage(int kind, const char *format, ...)
{
    if (!(kind & Option::warningMask))
        return;
    fputs("WARNING: ", stderr);
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    fputc('\n', stderr);
}

void warnProjectOnce(int kind, const ZString &projectFile, const char *format, ...)
{
    if (!(kind & Option::warningMask))
        return;
    // The text as the message functions write it: Latin-1 bytes, not decoded.
    va_list args;
    va_start(args, format);
    va_list measuring;
    va_copy(measuring, args);
    const int length = vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    ZByteArray text = projectFile.toLatin1() + ": ";
    const int start = text.size();
    text.resize(start + (length > 0 ? length : 0));
    if (length > 0)
        vsnprintf(text.data() + start, size_t(length) + 1, format, args);
    va_end(args);
    // What the run has said; it only grows, and a text is a few hundred bytes.
    static ZSet<ZByteArray> said;
    if (said.contains(text))
        return;
    said.insert(text);
    fprintf(stderr, "WARNING: %s\n", text.constData());
}

namespace {

bool reportFileFailure(const char *what, const ZString &name, const ZString &reason)
{
    fprintf(stderr, "Failure to %s file: %s: %s\n", what,
        name.isEmpty() ? "(stdout)" : name.toLatin1().constData(), reason.toLatin1().constData());
    return false;
}

} // namespace

bool reportOpenFailure(const ZSaveFile &file)
{
    return reportFileFailure("open", file.fileName(), file.errorString());
}

bool reportWriteFailure(const ZSaveFile &file)
{
    return reportFileFailure("write", file.fileName(), file.errorString());
}

bool reportReadFailure(const ZFile &file)
{
    return reportReadFailure(file.fileName(), file.errorString());
}

bool reportReadFailure(const ZString &fileName, const ZString &reason)
{
    return reportFileFailure("read", fileName, reason);
}

bool reportStandardOutputFailure(const ZString &reason)
{
    return reportFileFailure("write", ZString(), reason);
}

void reportDirectoryNotEntered(const ZString &directory)
{
    const int error = errno;
    const ZByteArray name = directory.toLatin1();
    if (error == ENOENT || error == ENOTDIR)
        fprintf(stderr, "Cannot find directory: %s\n", name.constData());
    else
        fprintf(stderr, "Cannot enter directory: %s: %s\n", name.constData(),
            ZSystemError::stdString(error).toLatin1().constData());
}

bool commitWrittenFile(ZSaveFile &file)
{
    return file.commit() || reportWriteFailure(file);
}

WholeFile writeWholeFile(const ZString &fileName, const ZString &text)
{
    ZSaveFile file(fileName);
    if (!file.open(ZIODevice::WriteOnly | ZIODevice::Text))
        return WholeFile::NotOpened;
    {
        ZTextStream out(&file);
        out << text;
    }
    return commitWrittenFile(file) ? WholeFile::Written : WholeFile::WriteFailed;
}

ZString configFileLocation()
{
    const VornGlobals *globals = Option::globals;
    if (!globals)
        return ZString();
    if (!globals->zuConfFile.isEmpty())
        return globals->zuConfFile;
    if (globals->vornPath.isEmpty())
        return ZString();
    // The installation lies around the program itself, not around a symbolic link
    // to it (say in /usr/local/bin).
    return ZDir(realProgramDirectory(globals->vornPath)).filePath(ZLatin1String("zu.conf"));
}
