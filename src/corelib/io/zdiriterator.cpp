/*
 * Walks directories with a stack of open native iterators, one for each level being read.
 * advance() reads from the top of the stack, pushes a subdirectory when the flags allow, and stops
 * at an entry that passes matchesFilters(). The match goes into a one-entry lookahead, and the
 * previous lookahead becomes the current entry. The constructor fills the lookahead, so hasNext()
 * can answer without reading, and next() must be called before the current entry means anything.
 */
#include "zdiriterator.h"

#include "zabstractfileengine_p.h"
#include "zdir_p.h"
#include "zfileinfo_p.h"
#include "zfilesystemengine_p.h"
#include "zfilesystementry_p.h"
#include "zfilesystemiterator_p.h"
#include "zfilesystemmetadata_p.h"
#include "zregexp.h"
#include "zset.h"
#include "zvector.h"

class ZDirIteratorPrivate
{
public:
    // selectEngine says whether to ask for a handler's engine: the ZDir constructor passes true
    // only if that directory has one, the path constructors pass true.
    ZDirIteratorPrivate(const ZFileSystemEntry &entry, const ZStringList &nameFilters,
        ZDir::Filters filters, ZDirIterator::IteratorFlags flags, bool selectEngine);
    ~ZDirIteratorPrivate();

    void pushDirectory(const ZFileInfo &info);
    void advance();
    void checkAndPushDirectory(const ZFileInfo &info);
    bool matchesFilters(const ZString &fileName, const ZFileInfo &info) const;

    // Only a registered handler gives an engine; the walk reads natively always.
    ZAbstractFileEngine *engine = nullptr;
    ZFileSystemEntry dirEntry;
    // Empty means that names are not tested at all; nameRegExps is consulted only when this list
    // has entries.
    ZStringList nameFilters;
    ZDir::Filters filters;
    ZDirIterator::IteratorFlags iteratorFlags;
    ZVector<ZRegExp> nameRegExps;
    ZVector<ZAbstractFileEngineIterator *> fileEngineIterators;
    ZVector<ZFileSystemIterator *> nativeIterators;
    // What the public accessors read; empty until the first next() and again once the walk has run
    // past its end.
    ZFileInfo currentFileInfo;
    // The entry read ahead. It is valid exactly while nativeIterators is not empty, which is what
    // hasNext() relies on.
    ZFileInfo nextFileInfo;
    // Canonical paths of the directories entered so far, filled only with FollowSymlinks.
    ZSet<ZString> visitedLinks;

private:
    Z_DISABLE_COPY(ZDirIteratorPrivate)
};

namespace {

bool isDotOrDotDot(const ZString &name)
{
    return name == ZLatin1String(".") || name == ZLatin1String("..");
}

} // namespace

ZDirIteratorPrivate::ZDirIteratorPrivate(const ZFileSystemEntry &entry,
    const ZStringList &givenNameFilters, ZDir::Filters givenFilters,
    ZDirIterator::IteratorFlags flags, bool selectEngine)
    : dirEntry(entry),
      nameFilters(givenNameFilters.contains(ZString(ZLatin1String("*"))) ? ZStringList()
                                                                         : givenNameFilters),
      filters(givenFilters == ZDir::NoFilter ? ZDir::AllEntries : givenFilters),
      iteratorFlags(flags)
{
    if (selectEngine)
        engine = ZFileSystemEngine::engineForEntry(dirEntry);
    const Zu::CaseSensitivity cs
        = (filters & ZDir::CaseSensitive) ? Zu::CaseSensitive : Zu::CaseInsensitive;
    // Patterns are built from the given list even if a "*" in it emptied nameFilters;
    // matchesFilters() looks at nameFilters first, so they then have no effect.
    for (int i = 0; i < givenNameFilters.size(); ++i)
        nameRegExps.append(ZRegExp(givenNameFilters.at(i), cs, ZRegExp::Wildcard));

    // The start directory goes straight onto the stack without passing checkAndPushDirectory(), so
    // neither the Subdirectories flag nor a filter can keep it from being read.
    pushDirectory(ZFileInfo(new ZFileInfoPrivate(dirEntry, ZFileSystemMetaData())));
    advance();
}

ZDirIteratorPrivate::~ZDirIteratorPrivate()
{
    // Iterators remain here only if the walk was abandoned early; advance() deletes each one as it
    // runs out.
    for (int i = 0; i < nativeIterators.size(); ++i)
        delete nativeIterators.at(i);
    for (int i = 0; i < fileEngineIterators.size(); ++i)
        delete fileEngineIterators.at(i);
    delete engine;
}

void ZDirIteratorPrivate::pushDirectory(const ZFileInfo &info)
{
    // Recorded on entry, start directory included. If a/loop links to a, its canonical path is
    // that of a, which is already in the set, so checkAndPushDirectory() turns it down.
    if (iteratorFlags & ZDirIterator::FollowSymlinks)
        visitedLinks.insert(info.canonicalFilePath());
    nativeIterators.append(new ZFileSystemIterator(ZFileSystemEntry(info.filePath())));
}

void ZDirIteratorPrivate::advance()
{
    ZFileSystemEntry entry;
    ZFileSystemMetaData metaData;
    while (!nativeIterators.isEmpty()) {
        ZFileSystemIterator *top = nativeIterators.last();
        // An exhausted level is popped and the loop goes on with its parent, which resumes where
        // it stopped.
        if (!top->advance(entry, metaData)) {
            nativeIterators.removeLast();
            delete top;
            continue;
        }
        const ZFileInfo info(new ZFileInfoPrivate(entry, metaData));
        // Entered before filtering: a directory left out of the listing is still
        // walked.
        checkAndPushDirectory(info);
        // A pushed directory is delivered before its content. With sub (holding y) and x read in
        // that order, the walk gives sub, sub/y, x.
        if (matchesFilters(info.fileName(), info)) {
            currentFileInfo = nextFileInfo;
            nextFileInfo = info;
            return;
        }
        // The same object serves the next read, so the attributes of the rejected entry are
        // emptied first.
        metaData.clear();
    }
    // Nothing is left: the last match becomes current and the lookahead empty. One more call makes
    // the current entry empty too.
    currentFileInfo = nextFileInfo;
    nextFileInfo = ZFileInfo();
}

void ZDirIteratorPrivate::checkAndPushDirectory(const ZFileInfo &info)
{
    if (!(iteratorFlags & ZDirIterator::Subdirectories))
        return;
    if (!info.isDir())
        return;
    // Without FollowSymlinks a link to a directory may still be listed, but it is not entered.
    if (!(iteratorFlags & ZDirIterator::FollowSymlinks) && info.isSymLink())
        return;
    // Entering "." or ".." would read the same directory again or climb out of the start
    // directory.
    if (isDotOrDotDot(info.fileName()))
        return;
    // AllDirs opens hidden directories as Hidden does, although matchesFilters() still leaves them
    // out of the listing unless Hidden is set.
    if (!(filters & (ZDir::AllDirs | ZDir::Hidden)) && info.isHidden())
        return;
    // The set stays empty without FollowSymlinks and is then not consulted.
    if (!visitedLinks.isEmpty() && visitedLinks.contains(info.canonicalFilePath()))
        return;
    pushDirectory(info);
}

bool ZDirIteratorPrivate::matchesFilters(const ZString &fileName, const ZFileInfo &info) const
{
    if (fileName.isEmpty())
        zAssertFailure("!fileName.isEmpty()", "src/corelib/io/zdiriterator.cpp", 323);

    const bool dot = fileName == ZLatin1String(".");
    const bool dotDot = fileName == ZLatin1String("..");
    if ((filters & ZDir::NoDot) && dot)
        return false;
    if ((filters & ZDir::NoDotDot) && dotDot)
        return false;

    // AllDirs exempts directories from the name filters: with "*.txt" a directory src still
    // passes, while a file a.cpp does not.
    if (!nameFilters.isEmpty() && !((filters & ZDir::AllDirs) && info.isDir())) {
        bool matched = false;
        for (int i = 0; i < nameRegExps.size() && !matched; ++i) {
            // Matching records its captures in the pattern, so match on a copy.
            const ZRegExp pattern = nameRegExps.at(i);
            matched = pattern.exactMatch(fileName);
        }
        if (!matched)
            return false;
    }

    const bool system = filters & ZDir::System;
    // With System set, a link whose exists() is false gets past NoSymLinks; other links are
    // dropped.
    if ((filters & ZDir::NoSymLinks) && info.isSymLink()) {
        if (!system || info.exists())
            return false;
    }
    // "." and ".." are spared here because their leading dot does not make them hidden entries;
    // NoDot and NoDotDot decide about them.
    if (!(filters & ZDir::Hidden) && !dot && !dotDot && info.isHidden())
        return false;
    if (!system) {
        if (!info.isFile() && !info.isDir() && !info.isSymLink())
            return false;
        if (info.isSymLink() && !info.exists())
            return false;
    }
    if (!(filters & (ZDir::Dirs | ZDir::AllDirs)) && info.isDir())
        return false;
    if (!(filters & ZDir::Files) && info.isFile())
        return false;

    const ZDir::Filters permissionFilters
        = filters & (ZDir::Readable | ZDir::Writable | ZDir::Executable);
    // No permission bit and all three bits both mean no restriction. Readable with Writable drops
    // a file that cannot be written, but adding Executable to the two turns the test off.
    const bool filterByPermissions = permissionFilters != 0
        && permissionFilters != (ZDir::Readable | ZDir::Writable | ZDir::Executable);
    if (filterByPermissions) {
        if ((filters & ZDir::Readable) && !info.isReadable())
            return false;
        if ((filters & ZDir::Writable) && !info.isWritable())
            return false;
        if ((filters & ZDir::Executable) && !info.isExecutable())
            return false;
    }
    return true;
}

// --- The iterator ---

ZDirIterator::ZDirIterator(const ZDir &dir, IteratorFlags flags)
    : d(new ZDirIteratorPrivate(
        dir.d->dirEntry, dir.d->nameFilters, dir.d->filters, flags, dir.d->fileEngine != nullptr))
{ }

ZDirIterator::ZDirIterator(const ZString &path, ZDir::Filters filters, IteratorFlags flags)
    : d(new ZDirIteratorPrivate(ZFileSystemEntry(path), ZStringList(), filters, flags, true))
{ }

ZDirIterator::ZDirIterator(
    const ZString &path, const ZStringList &nameFilters, ZDir::Filters filters, IteratorFlags flags)
    : d(new ZDirIteratorPrivate(ZFileSystemEntry(path), nameFilters, filters, flags, true))
{ }

ZDirIterator::~ZDirIterator()
{
    delete d;
}

bool ZDirIterator::hasNext() const
{
    // The level that gave the lookahead stays on the stack, so the stack is empty only when there
    // is no lookahead.
    return !d->nativeIterators.isEmpty();
}

ZString ZDirIterator::next()
{
    d->advance();
    return filePath();
}

ZString ZDirIterator::filePath() const
{
    return d->currentFileInfo.filePath();
}

ZString ZDirIterator::fileName() const
{
    return d->currentFileInfo.fileName();
}

ZFileInfo ZDirIterator::fileInfo() const
{
    return d->currentFileInfo;
}
