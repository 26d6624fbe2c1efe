// The native engine, part one: the private record, opening and adopting,
// closing, flushing, byte I/O, positions, sizes and the I/O extensions.
#include "zfsfileengine_p.h"

#include "zfileinfo.h"
#include "zfilesystemengine_p.h"
#include "zfilesystemstamp.h"
#include "zlogging.h"
#include "zsystemerror.h"

#include <algorithm>

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The largest count one read or write system call is given.
constexpr zint64 MaxTransferChunk = 2147483647;
// Sizes beyond this do not fit the platform's 32-bit unsigned size.
constexpr zint64 MaxRequestSize = 4294967295LL;
// File offsets handed to the C library are signed 32-bit.
constexpr zint64 MaxFileOffset = 2147483647;

// Reads errno at the moment of the call, so nothing that may change errno can stand between the
// failed call and this one; otherwise save the code and use errorText().
ZString errnoText()
{
    return ZSystemError::stdString(errno);
}

ZString errorText(int code)
{
    return ZSystemError::stdString(code);
}

int closeRetrying(int fd)
{
    int result;
    do {
        result = ::close(fd);
    } while (result == -1 && errno == EINTR);
    return result;
}

void checkUnbuffered(ZIODevice::OpenMode mode)
{
    Z_ASSERT_X((mode & ZIODevice::Unbuffered) != 0, "ZFSFileEngine::open",
        "ZFSFileEngine no longer supports buffered mode; upper layer must buffer");
}

// The flags of open() for a completed mode.
int openFlags(ZIODevice::OpenMode mode)
{
    // The mode has been through processOpenModeFlags(), so Append and NewOnly already carry
    // WriteOnly here, and a plain WriteOnly carries Truncate.
    const bool reading = (mode & ZIODevice::ReadOnly) != 0;
    const bool writing = (mode & ZIODevice::WriteOnly) != 0;
    int flags = reading && writing ? O_RDWR : writing ? O_WRONLY : O_RDONLY;
    if (writing && !(mode & ZIODevice::ExistingOnly))
        flags |= O_CREAT;
    // Append never truncates. Otherwise reading and writing together keep the old bytes unless
    // Truncate is asked for: ReadWrite gives O_RDWR with O_CREAT, while WriteOnly gives O_WRONLY
    // with O_CREAT and O_TRUNC.
    if (mode & ZIODevice::Append)
        flags |= O_APPEND;
    else if (writing && !(reading && !(mode & ZIODevice::Truncate)))
        flags |= O_TRUNC;
    // O_EXCL has a defined meaning only with O_CREAT. NewOnly brings WriteOnly with it and is
    // refused beside ExistingOnly, so both flags are set together here.
    if (mode & ZIODevice::NewOnly)
        flags |= O_EXCL;
    return flags | O_CLOEXEC;
}

} // namespace

// --- ZFSFileEnginePrivate ---

ZFSFileEnginePrivate::ZFSFileEnginePrivate()
    : openMode(ZIODevice::NotOpen),
      fh(nullptr),
      fd(-1),
      lastIOCommand(0),
      lastFlushFailed(false),
      closeFileHandle(false),
      is_sequential(0),
      tried_stat(0)
{ }

ZFSFileEngine *ZFSFileEnginePrivate::engine() const
{
    return static_cast<ZFSFileEngine *>(z_ptr);
}

void ZFSFileEnginePrivate::setError(ZFileDevice::FileError error, const ZString &text)
{
    fileError = error;
    errorString = text;
}

// The stream wins when there is one, since openFh() leaves fd at -1; the result is -1 when neither
// is open.
int ZFSFileEnginePrivate::nativeHandle() const
{
    return fh ? fileno(fh) : fd;
}

// Opens fileEntry by name in a completed mode and takes ownership of the descriptor. The stamp
// notes come before the system call, so no answer kept under an older stamp can outlive the
// change. Each failure leaves fd at -1 with the error set, so there is nothing for the caller to
// close.
bool ZFSFileEnginePrivate::nativeOpen(ZIODevice::OpenMode mode)
{
    // 1-2. The descriptor.
    const ZByteArray path = fileEntry.nativeFilePath();
    const int flags = openFlags(mode);
    // A name made new is told as such; a file opened for writing that may have
    // existed may change its bytes.
    if (flags & O_CREAT)
        ZFileSystemStamp::noteAdditionOf(fileEntry.filePath());
    if ((flags & (O_WRONLY | O_RDWR)) && !(flags & O_EXCL))
        ZFileSystemStamp::noteRewrite();
    // Without O_EXCL, a name that is a link leading nowhere would make the link's
    // target, a name not told: the first open refuses to follow a link at the
    // last part, and only a link is opened again, through it, once that other
    // name is noted.
    const bool mayFollowToNew = (flags & O_CREAT) && !(flags & O_EXCL);
    fd = zOpenRetrying(path.constData(), mayFollowToNew ? flags | O_NOFOLLOW : flags, 0666);
    // ELOOP can also come from a loop of links in the leading parts of the path. The second open
    // then fails the same way, and its errno is the one reported below.
    if (fd == -1 && mayFollowToNew && errno == ELOOP) {
        ZFileSystemStamp::noteAddition();
        fd = zOpenRetrying(path.constData(), flags, 0666);
    }
    if (fd == -1) {
        setError(
            errno == EMFILE ? ZFileDevice::ResourceError : ZFileDevice::OpenError, errnoText());
        return false;
    }

    // 3. A directory cannot be read as a file (opening it for writing already
    // failed with EISDIR).
    if (!(mode & ZIODevice::WriteOnly) && ZFileSystemEngine::fillMetaData(fd, metaData)) {
        if (metaData.isDirectory()) {
            setError(ZFileDevice::OpenError, ZString("file to open is a directory"));
            closeRetrying(fd);
            fd = -1;
            return false;
        }
        // The record describes the open descriptor: its type cannot change, so
        // asking whether it is sequential needs no second fstat().
        tried_stat = 1;
    }

    // 4. Append starts at the end. A descriptor that cannot get there is closed:
    // the caller sees a failed open and would never close it.
    if (mode & ZIODevice::Append) {
        // O_APPEND already sends each write to the end; this seek makes pos() report the end from
        // the start. A pipe has no position, so appending to one by name fails here.
        off_t result;
        do {
            result = ::lseek(fd, 0, SEEK_END);
        } while (result == -1 && errno == EINTR);
        if (result == -1) {
            // Kept before the cleanup, because closeRetrying() may overwrite errno.
            const int savedErrno = errno;
            setError(savedErrno == EMFILE ? ZFileDevice::ResourceError : ZFileDevice::OpenError,
                errorText(savedErrno));
            closeRetrying(fd);
            fd = -1;
            return false;
        }
    }

    // From here on closeFdFh() or the destructor must close the descriptor, as the engine opened
    // it itself.
    closeFileHandle = true;
    fh = nullptr;
    return true;
}

// Adopts a stream opened elsewhere; whether it is closed later was decided in open() through
// closeFileHandle. If an append cannot reach the end, the engine lets go of the stream without
// closing it, even with AutoCloseHandle, so it stays with the caller.
bool ZFSFileEnginePrivate::openFh(ZIODevice::OpenMode mode, FILE *stream)
{
    fh = stream;
    fd = -1;
    if (mode & ZIODevice::Append) {
        int result;
        do {
            result = fseek(fh, 0, SEEK_END);
        } while (result != 0 && errno == EINTR);
        if (result != 0) {
            setError(
                errno == EMFILE ? ZFileDevice::ResourceError : ZFileDevice::OpenError, errnoText());
            fh = nullptr;
            openMode = ZIODevice::NotOpen;
            return false;
        }
    }
    return true;
}

// Returns false when nothing is open, when a flush failed earlier, or when the close itself fails.
// A borrowed stream is left open and fh keeps pointing at it, since both handles are reset only
// when the engine owns them.
bool ZFSFileEnginePrivate::closeFdFh()
{
    if (fd == -1 && !fh)
        return false;
    const bool flushed = !fh || (!lastFlushFailed && engine()->flush());
    tried_stat = 0;

    bool closed = true;
    if (closeFileHandle) {
        int result;
        if (fh)
            result = fclose(fh);
        else
            result = closeRetrying(fd);
        fh = nullptr;
        fd = -1;
        closed = result == 0;
    }

    if (flushed && closed)
        return true;
    // Only a failure of the close is recorded here; after a failed flush the error set by
    // flushFh() stays, as it names the first cause.
    if (flushed)
        setError(ZFileDevice::UnspecifiedError, errnoText());
    return false;
}

// A failed flush sticks: later calls return false without touching the stream, until an open or
// setFileName() resets lastFlushFailed. Success clears lastIOCommand, so the next read or write
// starts in either direction.
bool ZFSFileEnginePrivate::flushFh()
{
    if (lastFlushFailed)
        return false;
    const int result = fflush(fh);
    lastIOCommand = 0;
    lastFlushFailed = result != 0;
    if (result != 0) {
        setError(
            errno == ENOSPC ? ZFileDevice::ResourceError : ZFileDevice::WriteError, errnoText());
        return false;
    }
    return true;
}

bool ZFSFileEnginePrivate::nativeSyncToDisk()
{
    int result;
    do {
        // fdatasync() writes the data and what is needed to read it back, such as a new size, but
        // may leave the time stamps for later.
        result = fdatasync(nativeHandle());
    } while (result == -1 && errno == EINTR);
    if (result == -1) {
        setError(ZFileDevice::WriteError, errnoText());
        return false;
    }
    return true;
}

// Reads from a stream on a pipe or terminal without waiting for all of len; everything else goes
// to readFdFh(). If nothing is there, it blocks for a single byte and then takes what came with
// it. With "abc" arriving later, pass 0 reads nothing, fgetc() returns 'a', pass 1 puts "bc" at
// data + 1, and the result is 3.
zint64 ZFSFileEnginePrivate::nativeRead(char *data, zint64 len)
{
    if (!(fh && isSequentialFdFh()))
        return readFdFh(data, len);

    // A pipe or terminal: what is there now, waiting only when nothing is.
    const int descriptor = fileno(fh);
    const int oldFlags = fcntl(descriptor, F_GETFL);
    const bool blocking = (oldFlags & O_NONBLOCK) == 0;
    zint64 readBytes = 0;
    for (int pass = 0; pass < 2; ++pass) {
        // Non-blocking mode makes fread() return with what is there instead of waiting until the
        // whole request is filled.
        if (blocking)
            fcntl(descriptor, F_SETFL, oldFlags | O_NONBLOCK);
        size_t result;
        do {
            result = fread(data + readBytes, 1, size_t(len - readBytes), fh);
        } while (result == 0 && !feof(fh) && errno == EINTR);
        if (result > 0) {
            readBytes += zint64(result);
            break;
        }
        // In the second pass nothing followed the one byte waited for; that byte alone is the
        // result.
        if (readBytes != 0)
            break;
        if (blocking) {
            fcntl(descriptor, F_SETFL, oldFlags);
            // Nothing was there: wait for one byte, then take what follows it.
            int c;
            do {
                // The empty non-blocking attempt leaves the stream's error mark set, and an
                // interrupted fgetc() does too; both marks are cleared so that each try starts
                // afresh.
                clearerr(fh);
                c = fgetc(fh);
            } while (c == EOF && errno == EINTR);
            if (c == EOF)
                break;
            data[0] = char(c);
            readBytes = 1;
        }
    }
    // The flag belongs to the open file description, which other descriptors and processes may
    // share, such as a terminal with the shell; it must not stay non-blocking after the call.
    if (blocking)
        fcntl(descriptor, F_SETFL, oldFlags);
    // No bytes at the end of input is a result of 0; no bytes without the end reached is a
    // failure.
    if (readBytes == 0 && !feof(fh)) {
        setError(ZFileDevice::ReadError, errnoText());
        return -1;
    }
    return readBytes;
}

// Reads until len bytes are there, the end is reached or an error stops it. It returns 0 at the
// end, and -1 only when an error came before the first byte; after some bytes, their count is
// returned and no error is set. On the descriptor of a pipe this waits for all of len, unlike the
// stream path in nativeRead().
zint64 ZFSFileEnginePrivate::readFdFh(char *data, zint64 len)
{
    if (len < 0 || len > MaxRequestSize) {
        setError(ZFileDevice::ReadError, errorText(EINVAL));
        return -1;
    }
    if (len == 0)
        return 0;

    zint64 readBytes = 0;
    bool eof = false;
    if (fh) {
        size_t result;
        do {
            result = fread(data + readBytes, 1, size_t(len - readBytes), fh);
            eof = feof(fh) != 0;
            if (result == 0 && eof) {
                // Past the end the stream must be set back to its own position
                // before it can be read again once the file grows.
                fseek(fh, ftell(fh), SEEK_SET);
                break;
            }
            readBytes += zint64(result);
        } while (!eof && ((result == 0 && errno == EINTR) || (result > 0 && readBytes < len)));
    } else if (fd != -1) {
        ssize_t result;
        do {
            // A request of 3000000000 bytes asks first for 2147483647 and, if that is filled, then
            // for the remaining 852516353. A short read simply leads to another round.
            const size_t chunk = size_t(std::min(len - readBytes, MaxTransferChunk));
            do {
                result = ::read(fd, data + readBytes, chunk);
            } while (result == -1 && errno == EINTR);
            if (result > 0)
                readBytes += result;
        } while (result > 0 && readBytes < len);
        // read() returns 0 only at the end of the file here, because chunk is never 0; this keeps
        // the end apart from the -1 of a failure below.
        eof = result == 0;
    }

    if (readBytes == 0 && !eof) {
        setError(ZFileDevice::ReadError, errnoText());
        return -1;
    }
    return readBytes;
}

zint64 ZFSFileEnginePrivate::readLineFdFh(char *data, zint64 maxlen)
{
    // Without a stream there is no fgets(); the base class supplies the line instead.
    if (!fh)
        return engine()->ZAbstractFileEngine::readLine(data, maxlen);

    const long oldPos = ftell(fh);
    // The caller keeps room for the terminating zero that fgets writes.
    if (!fgets(data, int(std::min(maxlen + 1, MaxFileOffset)), fh)) {
        if (!feof(fh))
            setError(ZFileDevice::ReadError, errnoText());
        return -1;
    }
    // The distance in the stream counts zero bytes inside the line, which strlen() would stop at.
    // On a pipe ftell() returns -1 both times, the distance is 0, and strlen() has to do.
    const zint64 lineLength = zint64(ftell(fh)) - oldPos;
    return lineLength > 0 ? lineLength : zint64(strlen(data));
}

zint64 ZFSFileEnginePrivate::writeFdFh(const char *data, zint64 len)
{
    if (len < 0 || len > MaxRequestSize) {
        setError(ZFileDevice::WriteError, errorText(EINVAL));
        return -1;
    }
    if (len == 0) {
        // Leaves early because a count of 0 is taken for a failure further down.
        metaData.clearFlags(ZFileSystemMetaData::SizeAttribute);
        return 0;
    }

    zint64 written = 0;
    if (fh) {
        size_t result;
        do {
            result = fwrite(data + written, 1, size_t(len - written), fh);
            written += zint64(result);
        } while ((result == 0 && errno == EINTR) || (result > 0 && written < len));
    } else if (fd != -1) {
        ssize_t result;
        do {
            // Chunks are cut as in readFdFh(), and the loop goes on after a partial write from the
            // first byte not yet written.
            const size_t chunk = size_t(std::min(len - written, MaxTransferChunk));
            do {
                result = ::write(fd, data + written, chunk);
            } while (result == -1 && errno == EINTR);
            if (result > 0)
                written += result;
        } while (result > 0 && written < len);
    }

    if (written == 0) {
        setError(
            errno == ENOSPC ? ZFileDevice::ResourceError : ZFileDevice::WriteError, errnoText());
        return -1;
    }
    // A short count is a failure too (a full disk after the first blocks): the
    // caller that sees it reads why here.
    if (written < len)
        setError(
            errno == ENOSPC ? ZFileDevice::ResourceError : ZFileDevice::WriteError, errnoText());
    // The cached size no longer holds; the next question about it must ask the system again.
    metaData.clearFlags(ZFileSystemMetaData::SizeAttribute);
    return written;
}

zint64 ZFSFileEnginePrivate::posFdFh() const
{
    // -1 on failure; on 32-bit targets the offset is a signed 32-bit value.
    if (fh)
        return zint64(ftell(fh));
    return zint64(::lseek(fd, 0, SEEK_CUR));
}

bool ZFSFileEnginePrivate::seekFdFh(zint64 pos)
{
    // Bytes still buffered belong to the old position, so they go out first, and a failed flush
    // stops the seek. A lastIOCommand of 0 means nothing was read or written since the last stream
    // flush.
    if (lastIOCommand != 0 && !engine()->flush())
        return false;
    if (pos < 0 || pos > MaxFileOffset)
        return false;

    if (fh) {
        int result;
        do {
            result = fseek(fh, long(pos), SEEK_SET);
        } while (result != 0 && errno == EINTR);
        if (result != 0) {
            setError(ZFileDevice::ReadError, errnoText());
            return false;
        }
        return true;
    }
    if (::lseek(fd, off_t(pos), SEEK_SET) == -1) {
        // zWarning() may change errno before the text is made from it.
        const int savedErrno = errno;
        zWarning("ZFile::at: Cannot set file position %lld", zlonglong(pos));
        setError(ZFileDevice::PositionError, errorText(savedErrno));
        return false;
    }
    return true;
}

// Asks anew on each call: the flush brings buffered bytes into the file, and clearing both the
// flag and tried_stat makes doStat() go to the system. With 10 bytes in the file and 5 more
// buffered at its end, the answer is 15. A file that cannot be examined has size 0.
zint64 ZFSFileEnginePrivate::sizeFdFh() const
{
    engine()->flush();
    tried_stat = 0;
    metaData.clearFlags(ZFileSystemMetaData::SizeAttribute);
    if (!doStat(ZFileSystemMetaData::SizeAttribute))
        return 0;
    return metaData.size();
}

bool ZFSFileEnginePrivate::doStat(ZFileSystemMetaData::MetaDataFlags flags) const
{
    // Goes to the system only on the first question or when a wanted flag is not cached. The open
    // descriptor is asked first, as it stays right when the name is moved; the path fills in only
    // what is still missing.
    if (!tried_stat || !metaData.hasFlags(flags)) {
        tried_stat = 1;
        int descriptor = fd;
        // An adopted stream has no path, since open() cleared the entry, so its own descriptor is
        // the one source.
        if (fh && fileEntry.isEmpty())
            descriptor = fileno(fh);
        if (descriptor != -1)
            ZFileSystemEngine::fillMetaData(descriptor, metaData);
        const ZFileSystemMetaData::MetaDataFlags missing = metaData.missingFlags(flags);
        if (missing && !fileEntry.isEmpty())
            ZFileSystemEngine::fillMetaData(fileEntry, metaData, missing);
    }
    return metaData.exists();
}

bool ZFSFileEnginePrivate::isSequentialFdFh() const
{
    // is_sequential has three states: 0 not asked yet, 1 sequential, 2 not. A file that cannot be
    // examined counts as sequential.
    if (is_sequential == 0) {
        const bool sequential
            = !doStat(ZFileSystemMetaData::SequentialType) || metaData.isSequential();
        is_sequential = sequential ? 1 : 2;
    }
    return is_sequential == 1;
}

// --- ZFSFileEngine: construction, opening and closing ---

ZFSFileEngine::ZFSFileEngine() : ZAbstractFileEngine(*new ZFSFileEnginePrivate) { }

ZFSFileEngine::ZFSFileEngine(const ZString &fileName)
    : ZAbstractFileEngine(*new ZFSFileEnginePrivate)
{
    d_func()->fileEntry = ZFileSystemEntry(fileName);
}

ZFSFileEngine::ZFSFileEngine(ZFSFileEnginePrivate &dd) : ZAbstractFileEngine(dd) { }

ZFSFileEngine::~ZFSFileEngine()
{
    ZFSFileEnginePrivate *d = d_func();
    // Only an owned handle is closed, and errors go unreported, as no caller is left to see them.
    // Mappings do not depend on the descriptor, so they can be released after it.
    if (d->closeFileHandle) {
        if (d->fh)
            fclose(d->fh);
        else if (d->fd != -1)
            closeRetrying(d->fd);
    }
    d->unmapAll();
}

// Checks the mode and adds what it implies; *mode is rewritten only on success. WriteOnly becomes
// WriteOnly with Truncate, Append becomes Append with WriteOnly and keeps the old bytes, and
// ReadWrite stays as it is.
bool ZFSFileEngine::processOpenModeFlags(ZIODevice::OpenMode *mode)
{
    ZIODevice::OpenMode openMode = *mode;
    if ((openMode & ZIODevice::NewOnly) && (openMode & ZIODevice::ExistingOnly)) {
        const char *text = "NewOnly and ExistingOnly are mutually exclusive";
        zWarning("%s", text);
        setError(ZFileDevice::OpenError, ZString(text));
        return false;
    }
    // Tested before Append adds WriteOnly below, so ExistingOnly with Append alone is refused; the
    // caller must name the access itself.
    if ((openMode & ZIODevice::ExistingOnly) && !(openMode & ZIODevice::ReadWrite)) {
        const char *text
            = "ExistingOnly must be specified alongside ReadOnly, WriteOnly, or ReadWrite";
        zWarning("%s", text);
        setError(ZFileDevice::OpenError, ZString(text));
        return false;
    }
    if (openMode & (ZIODevice::Append | ZIODevice::NewOnly))
        openMode |= ZIODevice::WriteOnly;
    if ((openMode & ZIODevice::WriteOnly)
        && !(openMode & (ZIODevice::ReadOnly | ZIODevice::Append | ZIODevice::NewOnly)))
        openMode |= ZIODevice::Truncate;
    *mode = openMode;
    return true;
}

// Opens by the name set earlier. The old handles are forgotten here, not closed, so an engine that
// is still open must be closed first.
bool ZFSFileEngine::open(ZIODevice::OpenMode openMode)
{
    checkUnbuffered(openMode);
    ZFSFileEnginePrivate *d = d_func();
    if (d->fileEntry.isEmpty()) {
        zWarning("ZFSFileEngine::open: No file name specified");
        setError(ZFileDevice::OpenError, ZString("No file name specified"));
        return false;
    }
    if (!processOpenModeFlags(&openMode))
        return false;
    d->openMode = openMode;
    d->lastFlushFailed = false;
    d->tried_stat = 0;
    d->fh = nullptr;
    d->fd = -1;
    return d->nativeOpen(openMode);
}

bool ZFSFileEngine::open(
    ZIODevice::OpenMode openMode, FILE *stream, ZFileDevice::FileHandleFlags handleFlags)
{
    checkUnbuffered(openMode);
    if (!processOpenModeFlags(&openMode))
        return false;
    ZFSFileEnginePrivate *d = d_func();
    d->lastFlushFailed = false;
    d->openMode = openMode;
    d->closeFileHandle = (handleFlags & ZFileDevice::AutoCloseHandle) != 0;
    // With the entry empty, doStat() asks the stream's descriptor and not a path left from an
    // earlier name.
    d->fileEntry.clear();
    d->fd = -1;
    d->tried_stat = 0;
    return d->openFh(openMode, stream);
}

bool ZFSFileEngine::close()
{
    ZFSFileEnginePrivate *d = d_func();
    d->openMode = ZIODevice::NotOpen;
    return d->closeFdFh();
}

bool ZFSFileEngine::flush()
{
    ZFSFileEnginePrivate *d = d_func();
    if (!(d->openMode & ZIODevice::WriteOnly))
        return true;
    if (d->fh)
        return d->flushFh();
    // Writes to a bare descriptor are not buffered here, so there is nothing to send; the answer
    // just tells whether it is open.
    return d->fd != -1;
}

bool ZFSFileEngine::syncToDisk()
{
    ZFSFileEnginePrivate *d = d_func();
    if (!(d->openMode & ZIODevice::WriteOnly))
        return true;
    return d->nativeSyncToDisk();
}

// Returns the record to its unopened state under a new name. Handles are dropped without being
// closed, so call close() before this.
void ZFSFileEngine::setFileName(const ZString &file)
{
    ZFSFileEnginePrivate *d = d_func();
    d->openMode = ZIODevice::NotOpen;
    d->fh = nullptr;
    d->fd = -1;
    d->lastIOCommand = 0;
    d->lastFlushFailed = false;
    d->closeFileHandle = false;
    d->is_sequential = 0;
    d->tried_stat = 0;
    d->fileEntry = ZFileSystemEntry(file);
}

bool ZFSFileEngine::isUnnamedFile() const
{
    return false;
}

// --- Byte I/O ---

zint64 ZFSFileEngine::read(char *data, zint64 maxlen)
{
    ZFSFileEnginePrivate *d = d_func();
    // The C library wants a flush or a seek between writing to a stream and reading from it.
    // lastIOCommand (1 read, 2 write) makes that happen only when the direction changes. It is set
    // after flush(), because flushFh() puts it back to 0.
    if (d->lastIOCommand != 1) {
        flush();
        d->lastIOCommand = 1;
    }
    return d->nativeRead(data, maxlen);
}

zint64 ZFSFileEngine::readLine(char *data, zint64 maxlen)
{
    ZFSFileEnginePrivate *d = d_func();
    if (d->lastIOCommand != 1) {
        flush();
        d->lastIOCommand = 1;
    }
    return d->readLineFdFh(data, maxlen);
}

zint64 ZFSFileEngine::write(const char *data, zint64 len)
{
    ZFSFileEnginePrivate *d = d_func();
    if (d->lastIOCommand != 2) {
        flush();
        d->lastIOCommand = 2;
    }
    // A write changes the file's times, so the cached ones are dropped; writeFdFh() does the same
    // for the size.
    d->metaData.clearFlags(ZFileSystemMetaData::Times);
    return d->writeFdFh(data, len);
}

zint64 ZFSFileEngine::pos() const
{
    return d_func()->posFdFh();
}

bool ZFSFileEngine::seek(zint64 pos)
{
    return d_func()->seekFdFh(pos);
}

zint64 ZFSFileEngine::size() const
{
    return d_func()->sizeFdFh();
}

bool ZFSFileEngine::setSize(zint64 size)
{
    ZFSFileEnginePrivate *d = d_func();
    // The truncate calls take a signed 32-bit size: a larger one is refused.
    if (size < 0 || size > MaxFileOffset) {
        setError(ZFileDevice::ResizeError, errorText(EINVAL));
        return false;
    }
    int result;
    // Noted before the change and without naming a file, so every stamp taken earlier stops
    // vouching for the bytes of any file.
    ZFileSystemStamp::noteRewrite();
    // Works on the open descriptor or stream if there is one, and by path otherwise, so an
    // unopened engine can resize its file too. Growing a file fills the new part with zero bytes.
    if (d->fd != -1)
        result = ::ftruncate(d->fd, off_t(size));
    else if (d->fh)
        result = ::ftruncate(fileno(d->fh), off_t(size));
    else
        result = ::truncate(d->fileEntry.nativeFilePath().constData(), off_t(size));
    if (result != 0) {
        setError(ZFileDevice::ResizeError, errnoText());
        return false;
    }
    return true;
}

bool ZFSFileEngine::isSequential() const
{
    return d_func()->isSequentialFdFh();
}

int ZFSFileEngine::handle() const
{
    return d_func()->nativeHandle();
}

// --- Extensions ---

bool ZFSFileEngine::extension(Extension extension, const void *option, void *output)
{
    ZFSFileEnginePrivate *d = d_func();
    switch (extension) {
    case AtEndExtension:
        return d->fh && isSequential() && feof(d->fh);
    // Only a question for supportsExtension(); there is no action to carry out.
    case FastReadLineExtension:
        return false;
    case MapExtension: {
        const auto *mapOption = static_cast<const MapExtensionOption *>(option);
        auto *mapReturn = static_cast<MapExtensionReturn *>(output);
        // A null address is the sign of failure, so the result of the extension follows from it.
        mapReturn->address = d->map(mapOption->offset, mapOption->size, mapOption->flags);
        return mapReturn->address != nullptr;
    }
    case UnMapExtension:
        return d->unmap(static_cast<const UnMapExtensionOption *>(option)->address);
    }
    return false;
}

bool ZFSFileEngine::supportsExtension(Extension extension) const
{
    const ZFSFileEnginePrivate *d = d_func();
    switch (extension) {
    case AtEndExtension:
        return d->fh && isSequential();
    case FastReadLineExtension:
        // A stream has fgets() to read a line in one go, and a sequential source cannot step back
        // after reading past the line's end.
        return d->fh || isSequential();
    case MapExtension:
    case UnMapExtension:
        return true;
    }
    return false;
}
