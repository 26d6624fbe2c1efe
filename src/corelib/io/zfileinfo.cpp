/*
 * Answers questions about one path out of a reference-counted record. Questions about the path's
 * text go straight to the record's entry, while kinds, rights, size and times pass through
 * hasAttributes, and absolute, canonical and link names through getFileName. Both test what the
 * record already holds before they turn to ZFileSystemEngine. Queries on an info check isNull
 * before either, because a null record has no path to ask about. The note functions touch no
 * record and go straight to ZFileSystemStamp.
 */
#include "zfileinfo.h"

#include "zfileinfo_p.h"
#include "zfilesystemengine_p.h"
#include "zfilesystemstamp.h"

namespace {

typedef ZFileSystemMetaData Meta;

ZString emptyString()
{
    return ZString(ZLatin1String(""));
}

// Null marks a name not computed yet in fileNames, so an empty result must be stored as non-null
// or each call would compute it again.
ZString nonNull(const ZString &text)
{
    return text.isNull() ? emptyString() : text;
}

// The count is raised here because the default constructor, unlike the others, does not raise it.
ZFileInfoPrivate *newNullRecord()
{
    ZFileInfoPrivate *record = new ZFileInfoPrivate;
    ++record->ref;
    return record;
}

} // namespace

// --- The record ---

ZFileInfoPrivate::ZFileInfoPrivate() : isNull(true) { }

// engineForEntry reads and may rewrite fileEntry, so fileEntry must stay declared before
// fileEngine in the class.
ZFileInfoPrivate::ZFileInfoPrivate(const ZString &path)
    : fileEntry(path),
      fileEngine(ZFileSystemEngine::engineForEntry(fileEntry)),
      isNull(path.isEmpty())
{ }

ZFileInfoPrivate::ZFileInfoPrivate(const ZFileSystemEntry &entry, const ZFileSystemMetaData &data)
    : fileEntry(entry), metaData(data), fileEngine(ZFileSystemEngine::engineForEntry(fileEntry))
{ }

ZFileInfoPrivate::~ZFileInfoPrivate()
{
    delete fileEngine;
}

bool ZFileInfoPrivate::hasAttributes(ZFileSystemMetaData::MetaDataFlags flags) const
{
    // The fill's result can be ignored: it clears the asked flags before it queries, so a failure
    // leaves them unset and the test below gives false.
    if (!metaData.hasFlags(flags))
        ZFileSystemEngine::fillMetaData(fileEntry, metaData, flags);
    return (metaData.entryFlags & flags) == flags;
}

ZString ZFileInfoPrivate::getFileName(ZAbstractFileEngine::FileName kind) const
{
    typedef ZAbstractFileEngine Engine;
    if (!fileNames[kind].isNull())
        return fileNames[kind];
    ZString name;
    switch (kind) {
    case Engine::AbsoluteName:
    case Engine::AbsolutePathName: {
        // A relative path is resolved against the current directory of this first request. Storing
        // both names at once keeps them consistent, and a later change of directory does not alter
        // them.
        const ZFileSystemEntry absolute = ZFileSystemEngine::absoluteName(fileEntry);
        fileNames[Engine::AbsoluteName] = nonNull(absolute.filePath());
        fileNames[Engine::AbsolutePathName] = nonNull(absolute.path());
        return fileNames[kind];
    }
    case Engine::CanonicalName:
    case Engine::CanonicalPathName: {
        const ZFileSystemEntry canonical = ZFileSystemEngine::canonicalName(fileEntry, metaData);
        // A missing file has no canonical directory either.
        fileNames[Engine::CanonicalName] = nonNull(canonical.filePath());
        fileNames[Engine::CanonicalPathName]
            = canonical.isEmpty() ? emptyString() : nonNull(canonical.path());
        return fileNames[kind];
    }
    case Engine::LinkName:
        name = ZFileSystemEngine::getLinkTarget(fileEntry, metaData).filePath();
        break;
    default:
        break;
    }
    fileNames[kind] = nonNull(name);
    return fileNames[kind];
}

// --- Construction and sharing ---

ZFileInfo::ZFileInfo() : d(newNullRecord()) { }

ZFileInfo::ZFileInfo(const ZString &path) : d(new ZFileInfoPrivate(path))
{
    ++d->ref;
}

ZFileInfo::ZFileInfo(const ZFile &file) : ZFileInfo(file.fileName()) { }

// The last info to let go deletes the record, so it must come from new and its maker must not
// delete it.
ZFileInfo::ZFileInfo(ZFileInfoPrivate *record) : d(record)
{
    ++d->ref;
}

ZFileInfo::ZFileInfo(const ZFileInfo &other) : d(other.d)
{
    ++d->ref;
}

ZFileInfo &ZFileInfo::operator=(const ZFileInfo &other)
{
    // Raise before lowering: when both sides share a record with count 1, it goes to 2 and back to
    // 1, where the reverse order would delete it while still in use.
    ++other.d->ref;
    if (--d->ref == 0)
        delete d;
    d = other.d;
    return *this;
}

ZFileInfo::~ZFileInfo()
{
    if (--d->ref == 0)
        delete d;
}

// Other infos that share the old record keep it. The new record has count 1 in the temporary, 2
// after the assignment and 1 again when the temporary ends.
void ZFileInfo::setFile(const ZString &path)
{
    *this = ZFileInfo(path);
}

bool ZFileInfo::makeAbsolute()
{
    if (d->isNull || !d->fileEntry.isRelative())
        return false;
    setFile(absoluteFilePath());
    return true;
}

bool ZFileInfo::operator==(const ZFileInfo &other) const
{
    if (d == other.d)
        return true;
    // This must precede the text test, which would find two null infos equal by their empty paths.
    if (d->isNull || other.d->isNull)
        return false;
    if (d->fileEntry.filePath() == other.d->fileEntry.filePath())
        return true;
    const ZString canonical = d->getFileName(ZAbstractFileEngine::CanonicalName);
    return canonical.compare(other.d->getFileName(ZAbstractFileEngine::CanonicalName)) == 0;
}

// --- Names ---

ZString ZFileInfo::filePath() const
{
    return d->isNull ? emptyString() : nonNull(d->fileEntry.filePath());
}

ZString ZFileInfo::fileName() const
{
    return d->isNull ? emptyString() : nonNull(d->fileEntry.fileName());
}

ZString ZFileInfo::path() const
{
    return d->isNull ? emptyString() : nonNull(d->fileEntry.path());
}

ZString ZFileInfo::baseName() const
{
    return d->isNull ? emptyString() : nonNull(d->fileEntry.baseName());
}

ZString ZFileInfo::completeBaseName() const
{
    return d->isNull ? emptyString() : nonNull(d->fileEntry.completeBaseName());
}

ZString ZFileInfo::suffix() const
{
    // Not wrapped in nonNull like its neighbours, so a null suffix from the entry reaches the
    // caller.
    return d->isNull ? emptyString() : d->fileEntry.suffix();
}

ZString ZFileInfo::absoluteFilePath() const
{
    return d->isNull ? emptyString() : d->getFileName(ZAbstractFileEngine::AbsoluteName);
}

ZString ZFileInfo::absolutePath() const
{
    return d->isNull ? emptyString() : d->getFileName(ZAbstractFileEngine::AbsolutePathName);
}

ZString ZFileInfo::canonicalFilePath() const
{
    return d->isNull ? emptyString() : d->getFileName(ZAbstractFileEngine::CanonicalName);
}

ZString ZFileInfo::symLinkTarget() const
{
    return d->isNull ? emptyString() : d->getFileName(ZAbstractFileEngine::LinkName);
}

ZDir ZFileInfo::dir() const
{
    // The null info's entry path is "." as for any path without a "/".
    return ZDir(d->isNull ? ZString(ZLatin1String(".")) : d->fileEntry.path());
}

ZDir ZFileInfo::absoluteDir() const
{
    return ZDir(absolutePath());
}

// --- Tests and values ---

bool ZFileInfo::isRelative() const
{
    return d->isNull || d->fileEntry.isRelative();
}

bool ZFileInfo::isRoot() const
{
    return !d->isNull && d->fileEntry.isRoot();
}

bool ZFileInfo::exists() const
{
    return !d->isNull && d->hasAttributes(Meta::ExistsAttribute);
}

void ZFileInfo::noteCreation()
{
    ZFileSystemStamp::noteCreation();
}

void ZFileInfo::noteAddition()
{
    ZFileSystemStamp::noteAddition();
}

void ZFileInfo::noteRemoval()
{
    ZFileSystemStamp::noteRemoval();
}

void ZFileInfo::noteOutsideChanges()
{
    ZFileSystemStamp::noteCreation();
}

bool ZFileInfo::exists(const ZString &path)
{
    ZFileSystemEntry entry(path);
    ZFileSystemMetaData data;
    // Handlers are consulted as for a record, but their engine is dropped at once, since the
    // answer comes from the native query below.
    delete ZFileSystemEngine::engineForEntry(entry);
    ZFileSystemEngine::fillMetaData(entry, data, Meta::ExistsAttribute);
    return data.exists();
}

bool ZFileInfo::isFile() const
{
    return !d->isNull && d->hasAttributes(Meta::FileType);
}

bool ZFileInfo::isDir() const
{
    return !d->isNull && d->hasAttributes(Meta::DirectoryType);
}

// The link itself is examined, not its target: a link to a missing file gives true here and false
// from exists().
bool ZFileInfo::isSymLink() const
{
    return !d->isNull && d->hasAttributes(Meta::LinkType);
}

bool ZFileInfo::isHidden() const
{
    return !d->isNull && d->hasAttributes(Meta::HiddenAttribute);
}

bool ZFileInfo::isReadable() const
{
    return !d->isNull && d->hasAttributes(Meta::UserReadPermission);
}

// Asks access(), which judges by the real user and group IDs. A refusal (EACCES) on an existing
// file counts as an answer and is kept, whereas a missing file is asked about again.
bool ZFileInfo::isWritable() const
{
    return !d->isNull && d->hasAttributes(Meta::UserWritePermission);
}

bool ZFileInfo::isExecutable() const
{
    return !d->isNull && d->hasAttributes(Meta::UserExecutePermission);
}

ZFile::Permissions ZFileInfo::permissions() const
{
    if (d->isNull)
        return 0;
    // The result is no use here, as it is true only when all permission bits are set: a file of
    // mode 0644 gives false although its bits were fetched.
    d->hasAttributes(Meta::Permissions);
    return d->metaData.permissions();
}

zint64 ZFileInfo::size() const
{
    if (d->isNull)
        return 0;
    d->hasAttributes(Meta::SizeAttribute);
    // A failed fill leaves the size unknown, which gives 0, the same as for an empty file.
    return d->metaData.hasFlags(Meta::SizeAttribute) ? d->metaData.size() : 0;
}

ZDateTime ZFileInfo::fileTime(ZAbstractFileEngine::FileTime kind) const
{
    if (d->isNull)
        return ZDateTime();
    d->hasAttributes(Meta::Times);
    if (!d->metaData.hasFlags(Meta::Times))
        return ZDateTime();
    const zint64 msecs = d->metaData.fileTimeMSecs(kind);
    // Zero stands for a time the system did not give, so a file stamped exactly 1970-01-01
    // 00:00:00 UTC also yields an invalid date-time; 1 ms later is valid.
    if (msecs == 0)
        return ZDateTime();
    return ZDateTime::fromMSecsSinceEpoch(msecs).toTimeSpec(Zu::LocalTime);
}

ZDateTime ZFileInfo::lastModified() const
{
    return fileTime(ZAbstractFileEngine::ModificationTime);
}
