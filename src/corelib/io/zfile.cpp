/*
 * Connects a file name to an engine and builds opening, removal, renaming and copying on it. The
 * engine is created on first use from the stored name, so name and engine have to change together.
 * Operations that move or delete the file first clear the error, close, and check the error again,
 * so that data which could not be flushed stops them. Renaming and copying try the engine's own
 * operation before they fall back to moving blocks through this device and a second one.
 */
#include "zfile.h"

#include "zabstractfileengine_p.h"
#include "zfile_p.h"
#include "zfilesystemengine_p.h"
#include "zfsfileengine_p.h"
#include "zlogging.h"
#include "zsystemerror.h"
#include "ztemporaryfile.h"
#include "ztemporaryfile_p.h"

namespace {

// Bytes per read in both block copies; the buffer lives on the stack.
constexpr int CopyBlockSize = 4096;
// How many intermediate names renameChangingCase() tries before it gives up.
constexpr int TemporaryNameAttempts = 16;

// Returned by value: the warnings use its constData() within the same statement, while the
// temporary array still lives.
ZByteArray latin1Name(const ZString &name)
{
    return name.toLatin1();
}

} // namespace

// --- ZFilePrivate ---

ZAbstractFileEngine *ZFilePrivate::engine() const
{
    // Created once and kept. setFileName() deletes it and resets the pointer, which makes the next
    // call here choose again for the new name.
    if (!fileEngine)
        fileEngine = ZAbstractFileEngine::create(fileName);
    return fileEngine;
}

// --- ZFile: construction and names ---

ZFile::ZFile() : ZFileDevice(*new ZFilePrivate) { }

ZFile::ZFile(const ZString &name) : ZFileDevice(*new ZFilePrivate)
{
    // Only stores the name; the file system is not touched until an operation needs the engine.
    d_func()->fileName = name;
}

ZFile::ZFile(ZFilePrivate &dd) : ZFileDevice(dd) { }

ZFile::~ZFile() = default;

ZFilePrivate *ZFile::d_func() const
{
    // Valid because the constructors hand the base a ZFilePrivate or a class derived from it.
    return static_cast<ZFilePrivate *>(d);
}

ZString ZFile::fileName() const
{
    // The engine is asked instead of the stored name, so an adopted stream reports what its own
    // engine knows.
    return d_func()->engine()->fileName(ZAbstractFileEngine::DefaultName);
}

void ZFile::setFileName(const ZString &name)
{
    ZFilePrivate *dd = d_func();
    if (isOpen()) {
        zWarning(
            "ZFile::setFileName: File (%s) is already opened", latin1Name(fileName()).constData());
        // Must come before the engine is deleted, since closing writes the buffered data through
        // it.
        close();
    }
    delete dd->fileEngine;
    dd->fileEngine = nullptr;
    dd->fileName = name;
}

// --- Opening ---

bool ZFile::prepareOpen(OpenMode &mode, const char *noAccessWarning)
{
    if (isOpen()) {
        zWarning("ZFile::open: File (%s) already open", latin1Name(fileName()).constData());
        return false;
    }
    // Cleared before the access check, so an error from an earlier operation does not outlive a
    // new attempt.
    unsetError();
    // Append alone becomes Append with WriteOnly and passes the test below. mode is a reference,
    // so the caller opens the engine and the device with the widened value.
    if (mode & (Append | NewOnly))
        mode |= WriteOnly;
    if (!(mode & ReadWrite)) {
        zWarning("%s", noAccessWarning);
        return false;
    }
    return true;
}

bool ZFile::open(OpenMode mode)
{
    ZFilePrivate *dd = d_func();
    if (!prepareOpen(mode, "ZIODevice::open: File access not specified"))
        return false;
    // The device buffers, so the engine never does.
    if (!dd->engine()->open(mode | Unbuffered)) {
        // OpenError is used only where the engine gives no more specific error.
        dd->setErrorFromEngine(OpenError);
        return false;
    }
    // The device is marked open only after the engine has succeeded, and before the seek below,
    // which refuses a closed device.
    ZIODevice::open(mode);
    if (mode & Append)
        seek(size());
    return true;
}

bool ZFile::open(FILE *stream, OpenMode mode, FileHandleFlags handleFlags)
{
    ZFilePrivate *dd = d_func();
    if (!prepareOpen(mode, "ZFile::open: File access not specified"))
        return false;
    // Any engine chosen by name is dropped, because the stream needs a native engine of its own.
    delete dd->fileEngine;
    ZFSFileEngine *engine = new ZFSFileEngine;
    dd->fileEngine = engine;
    if (!engine->open(mode | Unbuffered, stream, handleFlags))
        return false;
    ZIODevice::open(mode);
    // A stream may arrive already partly read. The base class seek is called by name so that only
    // the device's position is set: the stream itself is already there. ftell gives -1 on failure,
    // and the position is then left alone.
    if (!(mode & Append) && !isSequential()) {
        const zint64 streamPos = zint64(ftell(stream));
        if (streamPos != -1)
            ZIODevice::seek(streamPos);
    }
    return true;
}

// --- Existence and removal ---

bool ZFile::exists() const
{
    const uint flags = d_func()->engine()->fileFlags(ZAbstractFileEngine::FlagsMask);
    return (flags & ZAbstractFileEngine::ExistsFlag) != 0;
}

bool ZFile::exists(const ZString &fileName)
{
    ZFileSystemEntry entry(fileName);
    // A handler's engine takes precedence and belongs to this function, so it is deleted before
    // returning. Without one, the native metadata is asked.
    if (ZAbstractFileEngine *engine = ZFileSystemEngine::engineForEntry(entry)) {
        const uint flags = engine->fileFlags(ZAbstractFileEngine::FlagsMask);
        delete engine;
        return (flags & ZAbstractFileEngine::ExistsFlag) != 0;
    }
    if (entry.isEmpty())
        return false;
    ZFileSystemMetaData data;
    return ZFileSystemEngine::fillMetaData(entry, data, ZFileSystemMetaData::ExistsAttribute)
        && data.exists();
}

bool ZFile::remove()
{
    ZFilePrivate *dd = d_func();
    // The cast gives null for a missing engine as well as for another kind, so only a native
    // unnamed file may be removed without a name.
    const ZFSFileEngine *native = dynamic_cast<ZFSFileEngine *>(dd->fileEngine);
    const bool unnamed = native && native->isUnnamedFile();
    if (dd->fileName.isEmpty() && !unnamed) {
        zWarning("ZFile::remove: Empty or null file name");
        return false;
    }
    // close() does nothing on a closed file and would leave an old error in place, which the check
    // below would take for a failed close.
    unsetError();
    close();
    // If buffered data could not be written, the file is kept and the error of the flush stays
    // readable.
    if (error() != NoError)
        return false;
    if (dd->engine()->remove()) {
        unsetError();
        return true;
    }
    dd->setError(RemoveError, dd->fileEngine->errorString());
    return false;
}

bool ZFile::remove(const ZString &fileName)
{
    return ZFile(fileName).remove();
}

// --- Renaming ---

bool ZFile::rename(const ZString &newName)
{
    ZFilePrivate *dd = d_func();
    // 1-3. Names that cannot work.
    if (fileName().isEmpty()) {
        // Only a warning is given here; the stored error is not changed.
        zWarning("ZFile::rename: Empty or null file name");
        return false;
    }
    if (dd->fileName == newName) {
        dd->setError(RenameError, ZString("Destination file is the same file."));
        return false;
    }
    if (!exists()) {
        dd->setError(RenameError, ZString("Source file does not exist."));
        return false;
    }

    // 4. Something is at newName already: only the same file under another case
    // of its name may be renamed onto it.
    const ZByteArray targetId = ZFileSystemEngine::id(ZFileSystemEntry(newName));
    if (!targetId.isNull()) {
        const ZByteArray sourceId = dd->fileEngine
            ? dd->fileEngine->id()
            : ZFileSystemEngine::id(ZFileSystemEntry(dd->fileName));
        // Renaming Readme to README where case is ignored finds the same id under both names and
        // takes this path. Two names that differ in more than case are refused even if their ids
        // agree.
        if (sourceId == targetId && dd->fileName.compare(newName, Zu::CaseInsensitive) == 0)
            return renameChangingCase(newName);
        dd->setError(RenameError, ZString("Destination file exists"));
        return false;
    }

    // 5-6. The file system moves it.
    unsetError();
    close();
    if (error() != NoError)
        return false;
    if (dd->engine()->rename(newName)) {
        unsetError();
        // The engine is kept, so it has to learn the new name as well as the private record;
        // otherwise later operations would use the old one.
        dd->fileEngine->setFileName(newName);
        dd->fileName = newName;
        return true;
    }

    // 7-8. Another file system: copy and remove.
    if (isSequential()) {
        // Reading a sequential source consumes it, so a failed copy could not leave it as it was.
        dd->setError(RenameError, ZString("Will not rename sequential file using block copy"));
        return false;
    }
    return renameByCopying(newName);
}

bool ZFile::renameByCopying(const ZString &newName)
{
    ZFilePrivate *dd = d_func();
    ZFile out(newName);
    if (!open(ReadOnly)) {
        // Any open failure is reported as RenameError, with the text of the original error.
        dd->setError(RenameError, errorString());
        return false;
    }
    // The copy is created exclusively (never through a link planted at newName)
    // and given the source's permissions before any content reaches it.
    const Permissions sourcePermissions = permissions();
    // This exit skips the cleanup at the end on purpose: out.remove() may only delete a file that
    // this call created.
    if (!out.open(WriteOnly | NewOnly)) {
        // close() clears the error when it succeeds, so the rename error is set after it.
        close();
        dd->setError(
            RenameError, ZString("Cannot open destination file: %1").arg(out.errorString()));
        return false;
    }
    bool failed = false;
    if (!out.setPermissions(sourcePermissions)) {
        dd->setError(RenameError, out.errorString());
        failed = true;
    }

    char block[CopyBlockSize];
    while (!failed) {
        const zint64 readBytes = read(block, CopyBlockSize);
        // Zero is the end of the file and -1 a read error; only the latter counts as failure.
        if (readBytes <= 0) {
            if (readBytes == -1) {
                dd->setError(RenameError, errorString());
                failed = true;
            }
            break;
        }
        // A short count is treated as failure, as the remaining bytes of the block would be
        // missing from the copy.
        if (out.write(block, readBytes) != readBytes) {
            dd->setError(RenameError, out.errorString());
            failed = true;
        }
    }
    // Writes to out are buffered. Without this flush a full disk might show only when out is
    // destroyed, after the source has been removed.
    if (!failed && !out.flush()) {
        dd->setError(RenameError, out.errorString());
        failed = true;
    }
    // The source goes last, once the copy is complete. If it cannot be removed, the copy is
    // deleted below, so that one file remains and not two.
    if (!failed && !remove()) {
        dd->setError(RenameError, ZString("Cannot remove source file"));
        failed = true;
    }

    if (failed) {
        out.remove();
    } else {
        dd->engine()->setFileName(newName);
        unsetError();
        setFileName(newName);
    }
    close();
    return !failed;
}

// Renames in two steps, old name to a temporary one and that to the new one, so the file system is
// not asked to move a file onto itself. It works on paths and runs before rename() closes
// anything, so an open file stays open.
bool ZFile::renameChangingCase(const ZString &newName)
{
    ZFilePrivate *dd = d_func();
    const ZFileSystemEntry source(dd->fileName);
    const ZFileSystemEntry target(newName);
    ZTemporaryFileName temporaryName(dd->fileName);
    ZSystemError error;
    for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
        const ZFileSystemEntry middle(
            temporaryName.generateNext(), ZFileSystemEntry::FromNativePath());
        // A failed first step has moved nothing, so another name can be tried. After the last
        // attempt, error holds the reason given below.
        if (!ZFileSystemEngine::renameFile(source, middle, error))
            continue;
        if (ZFileSystemEngine::renameFile(middle, target, error)) {
            dd->engine()->setFileName(newName);
            dd->fileName = newName;
            return true;
        }
        // Back to the old name; when even that fails, say where the file is.
        ZSystemError restoreError;
        // The file is back under its old name; the loop ends and the error of the second step is
        // reported.
        if (ZFileSystemEngine::renameFile(middle, source, restoreError))
            break;
        ZString text = ZString("Error while renaming: %1").arg(error.toString());
        text += ZChar(ushort('\n'));
        text += ZString("Unable to restore from %1: %2")
                    .arg(middle.filePath())
                    .arg(restoreError.toString());
        dd->setError(RenameError, text);
        return false;
    }
    dd->setError(RenameError, ZString("Error while renaming: %1").arg(error.toString()));
    return false;
}

// --- Copying ---

bool ZFile::copy(const ZString &newName)
{
    ZFilePrivate *dd = d_func();
    // 1-4. Names, and the engine's own copy (the native one has none).
    if (fileName().isEmpty()) {
        zWarning("ZFile::copy: Empty or null file name");
        return false;
    }
    // Checked before the source is closed, so a refused copy leaves an open file open.
    if (ZFile::exists(newName)) {
        dd->setError(CopyError, ZString("Destination file exists"));
        return false;
    }
    unsetError();
    // Writes out what is still buffered, so that the copy made below contains it.
    close();
    if (error() != NoError)
        return false;
    if (dd->engine()->copy(newName)) {
        unsetError();
        return true;
    }

    // 5. The source.
    if (!open(ReadOnly)) {
        dd->setError(CopyError, ZString("Cannot open %1 for input").arg(dd->fileName));
        return false;
    }

    bool failed = false;
    {
        // 6. A temporary file beside the target, else in the temporary directory.
        const ZString templateText("%1/zu_temp.XXXXXX");
        // For a target /data/b.txt the template is /data/zu_temp.XXXXXX. In the target's own
        // directory the final rename stays within one file system, and newName does not appear
        // until the content is complete.
        ZTemporaryFile out(templateText.arg(ZFileSystemEntry(newName).path()));
        if (!out.open(ReadWrite)) {
            out.setFileTemplate(templateText.arg(ZFileSystemEngine::tempPath()));
            if (!out.open(ReadWrite)) {
                out.close();
                // The source was opened above and is closed before the error is set, because a
                // successful close() clears it.
                close();
                dd->setError(
                    CopyError, ZString("Cannot open for output: %1").arg(out.errorString()));
                return false;
            }
        }

        // 7. Cloned inside the kernel, else copied block by block.
        ZFile &outFile = out;
        // Both engines are open at this point. Going through the ZFile reference selects ZFile's
        // own d_func(), which this member may call.
        if (!dd->engine()->cloneTo(outFile.d_func()->engine())) {
            char block[CopyBlockSize];
            zint64 totalRead = 0;
            while (!atEnd()) {
                const zint64 readBytes = read(block, CopyBlockSize);
                if (readBytes <= 0)
                    break;
                totalRead += readBytes;
                if (out.write(block, readBytes) != readBytes) {
                    close();
                    dd->setError(
                        CopyError, ZString("Failure to write block: %1").arg(out.errorString()));
                    failed = true;
                    break;
                }
            }
            // Catches a read that stopped early. A source of 10000 bytes arrives as 4096, 4096 and
            // 1808; if the third read fails, the total is 8192 and the copy is rejected.
            if (!failed && totalRead != size())
                failed = true; // the failing read's error stays
        }

        // 8. The temporary file becomes newName.
        if (!failed) {
            if (!out.rename(newName)) {
                close();
                dd->setError(CopyError,
                    ZString("Cannot create %1 for output: %2").arg(newName, out.errorString()));
                failed = true;
            } else {
                // The object now stands for newName, and its destructor would otherwise delete the
                // finished copy.
                out.setAutoRemove(false);
            }
        }
        // 9. Leaving the scope deletes the temporary file unless it was moved.
    }
    if (failed)
        return false;

    // 10. The copy gets the source's permissions.
    ZFile::setPermissions(newName, permissions());
    close();
    unsetError();
    return true;
}

bool ZFile::copy(const ZString &fileName, const ZString &newName)
{
    return ZFile(fileName).copy(newName);
}

// --- The file device's operations ---

zint64 ZFile::size() const
{
    return ZFileDevice::size();
}

bool ZFile::resize(zint64 sz)
{
    return ZFileDevice::resize(sz);
}

ZFile::Permissions ZFile::permissions() const
{
    return ZFileDevice::permissions();
}

bool ZFile::setPermissions(Permissions permissionSpec)
{
    return ZFileDevice::setPermissions(permissionSpec);
}

bool ZFile::setPermissions(const ZString &fileName, Permissions permissionSpec)
{
    // The temporary ZFile is never opened; its engine changes the permissions by name.
    return ZFile(fileName).setPermissions(permissionSpec);
}
