/*
 * Puts a write buffer and an error record between the generic device and a file engine.
 * writeData() collects small writes and flush() hands them to the engine; reads, seeks, size, end
 * and resize requests first push out pending writes, so the engine sees operations in the order
 * the caller made them. lastWasWrite says whether such a push is due, and cachedSize holds the
 * last size learned, zero when unknown. Engine errors are copied into the device, where error()
 * finds them.
 */
#include "zfiledevice.h"

#include "zabstractfileengine_p.h"
#include "zfiledevice_p.h"
#include "zfsfileengine_p.h"
#include "zlogging.h"

#include <sys/stat.h>

namespace {

// The most that is gathered before a flush; a single write larger than this bypasses the buffer.
constexpr int WriteBufferChunkSize = 16384;

} // namespace

ZFileDevice::Permissions ZFileDevice::newFilePermissions()
{
    // The mask can only be read by setting it.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // With a mask of 022 this gives 0644: read and write for the owner, read for group and others.
    // Execute bits cannot occur, so the table has none.
    const mode_t mode = 0666 & ~mask;
    const struct
    {
        mode_t bit;
        Permission permission;
    } bits[] = {
        { S_IRUSR, ReadOwner },
        { S_IWUSR, WriteOwner },
        { S_IRGRP, ReadGroup },
        { S_IWGRP, WriteGroup },
        { S_IROTH, ReadOther },
        { S_IWOTH, WriteOther },
    };
    Permissions permissions = 0;
    for (const auto &bit : bits) {
        if (mode & bit.bit)
            permissions |= bit.permission;
    }
    return permissions;
}

// --- ZFileDevicePrivate ---

ZFileDevicePrivate::ZFileDevicePrivate()
    : fileEngine(nullptr), cachedSize(0), error(ZFileDevice::NoError), lastWasWrite(false)
{
    writeBufferChunkSize = WriteBufferChunkSize;
}

ZFileDevicePrivate::~ZFileDevicePrivate()
{
    // The private part owns the engine, whoever created it.
    delete fileEngine;
}

bool ZFileDevicePrivate::putCharHelper(char c)
{
    return ZIODevicePrivate::putCharHelper(c);
}

// The fallback is a native engine without a name; ZFilePrivate overrides this to choose by file
// name.
ZAbstractFileEngine *ZFileDevicePrivate::engine() const
{
    if (!fileEngine)
        fileEngine = new ZFSFileEngine;
    return fileEngine;
}

bool ZFileDevicePrivate::flushPendingWrites()
{
    // The flag is set by writeData() alone, so a run of reads or seeks without writes between them
    // costs no flush.
    if (!lastWasWrite)
        return true;
    lastWasWrite = false;
    return fileDevice()->flush();
}

void ZFileDevicePrivate::setError(ZFileDevice::FileError err)
{
    // Leaves errorString as it was; the overload below replaces both.
    error = err;
}

void ZFileDevicePrivate::setError(ZFileDevice::FileError err, const ZString &text)
{
    error = err;
    errorString = text;
}

void ZFileDevicePrivate::setErrorFromEngine(ZFileDevice::FileError fallback)
{
    // A specific engine error is kept, and only an unspecified one becomes the fallback, such as
    // WriteError after a failed flush. An engine must exist.
    const ZFileDevice::FileError engineError = fileEngine->error();
    setError(engineError == ZFileDevice::UnspecifiedError ? fallback : engineError,
        fileEngine->errorString());
}

// --- ZFileDevice ---

ZFileDevice::ZFileDevice(ZFileDevicePrivate &dd) : ZIODevice(dd) { }

ZFileDevice::~ZFileDevice()
{
    // Derived destructors have already run, so the buffered data is written through ZFileDevice's
    // own functions.
    close();
}

ZFileDevicePrivate *ZFileDevice::d_func() const
{
    return static_cast<ZFileDevicePrivate *>(d);
}

ZFileDevice::FileError ZFileDevice::error() const
{
    return d_func()->error;
}

void ZFileDevice::unsetError()
{
    d_func()->setError(NoError, ZString());
}

bool ZFileDevice::isSequential() const
{
    const ZFileDevicePrivate *dd = d_func();
    // Looks at the pointer without creating an engine; before there is one the answer is false.
    return dd->fileEngine && dd->fileEngine->isSequential();
}

bool ZFileDevice::flush()
{
    ZFileDevicePrivate *dd = d_func();
    if (!dd->fileEngine) {
        zWarning("ZFileDevice::flush: No file engine. Is IODevice open?");
        return false;
    }
    // The buffer never holds more than one chunk, but a partly freed ring may
    // split it in two blocks: hand out blocks until it is empty.
    while (dd->writeBuffer && !dd->writeBuffer->isEmpty()) {
        const zint64 blockSize = dd->writeBuffer->nextDataBlockSize();
        const zint64 written = dd->fileEngine->write(dd->writeBuffer->readPointer(), blockSize);
        // Only what the engine took is released. If it takes 3000 of a 5000-byte block, 2000 bytes
        // stay in the buffer and the flush fails. A negative result frees nothing.
        if (written > 0)
            dd->writeBuffer->free(written);
        if (written != blockSize) {
            dd->setErrorFromEngine(WriteError);
            return false;
        }
    }
    if (!dd->fileEngine->flush()) {
        dd->setErrorFromEngine(WriteError);
        return false;
    }
    return true;
}

void ZFileDevice::close()
{
    ZFileDevicePrivate *dd = d_func();
    if (!isOpen())
        return;
    // The result is kept and not acted on at once: the engine has to be closed even if the data
    // could not be written.
    const bool flushed = flush();
    ZIODevice::close();
    dd->lastWasWrite = false;
    // Bytes left by a failed flush are dropped, so they cannot reach a file opened later with this
    // device.
    if (dd->writeBuffer)
        dd->writeBuffer->clear();
    dd->cachedSize = 0;

    const bool closed = dd->fileEngine->close();
    if (!flushed)
        return; // the flush's error stays
    // A clean close wipes any earlier error. Callers that report their own failure therefore close
    // first and set the error afterwards.
    if (closed)
        unsetError();
    else
        dd->setError(dd->fileEngine->error(), dd->fileEngine->errorString());
}

zint64 ZFileDevice::size() const
{
    ZFileDevicePrivate *dd = d_func();
    // Buffered bytes count: with 100 bytes in the file and 20 appended but pending, the flush
    // makes the engine answer 120. If it fails, the result is 0.
    if (!dd->flushPendingWrites())
        return 0;
    // engine() creates the engine if needed, so the size can be asked of a file that is not open.
    dd->cachedSize = dd->engine()->size();
    return dd->cachedSize;
}

bool ZFileDevice::seek(zint64 off)
{
    ZFileDevicePrivate *dd = d_func();
    if (!isOpen()) {
        zWarning("ZFileDevice::seek: IODevice is not open");
        return false;
    }
    if (!dd->flushPendingWrites())
        return false;
    // The engine moves first; the device's position follows only if that worked.
    if (!dd->fileEngine->seek(off) || !ZIODevice::seek(off)) {
        dd->setErrorFromEngine(PositionError);
        return false;
    }
    unsetError();
    return true;
}

bool ZFileDevice::atEnd() const
{
    ZFileDevicePrivate *dd = d_func();
    // Data already read but not yet consumed means the end has not been reached, whatever the
    // engine says.
    if (!dd->isBufferEmpty())
        return false;
    if (!isOpen())
        return true;
    if (!dd->flushPendingWrites())
        return false;
    if (dd->fileEngine->supportsExtension(ZAbstractFileEngine::AtEndExtension))
        return dd->fileEngine->atEnd();
    // A shortcut: at position 40 with a known size of 100 the engine need not be asked. A short
    // read resets the size to 0, and the answer then comes from bytesAvailable().
    if (pos() < dd->cachedSize)
        return false;
    return bytesAvailable() == 0;
}

zint64 ZFileDevice::readData(char *data, zint64 len)
{
    ZFileDevicePrivate *dd = d_func();
    // An empty read returns before the error is cleared, so it leaves the device's state
    // untouched.
    if (len == 0)
        return 0;
    unsetError();
    if (!dd->flushPendingWrites())
        return -1;
    const zint64 readBytes = dd->fileEngine->read(data, len);
    if (readBytes < 0)
        dd->setErrorFromEngine(ReadError);
    if (readBytes < len)
        dd->cachedSize = 0; // the file may have changed size
    return readBytes;
}

zint64 ZFileDevice::readLineData(char *data, zint64 maxlen)
{
    ZFileDevicePrivate *dd = d_func();
    if (!dd->flushPendingWrites())
        return -1;
    zint64 readBytes;
    // An engine with its own line reading is preferred; otherwise the base class assembles the
    // line.
    if (dd->fileEngine->supportsExtension(ZAbstractFileEngine::FastReadLineExtension))
        readBytes = dd->fileEngine->readLine(data, maxlen);
    else
        readBytes = ZIODevice::readLineData(data, maxlen);
    if (readBytes < maxlen)
        dd->cachedSize = 0;
    return readBytes;
}

zint64 ZFileDevice::writeData(const char *data, zint64 len)
{
    ZFileDevicePrivate *dd = d_func();
    unsetError();
    dd->lastWasWrite = true;
    const bool buffered = !(openMode() & Unbuffered);
    const zint64 pending = dd->writeBuffer ? dd->writeBuffer->size() : 0;

    // With 16000 bytes pending, a write of 500 would exceed 16384, so the buffer is flushed first
    // and the 500 bytes start a new one. For a large write the flush also keeps the order, as
    // earlier bytes must reach the engine before the direct write below.
    if (buffered && pending + len > dd->writeBufferChunkSize && !flush())
        return -1;
    if (!buffered || len > dd->writeBufferChunkSize || !dd->writeBuffer) {
        const zint64 written = dd->fileEngine->write(data, len);
        // A short count is a failure too (a full disk after the first blocks): the
        // engine has said why, and the caller that sees the count reads it here.
        if (written < len)
            dd->setErrorFromEngine(WriteError);
        return written;
    }
    dd->writeBuffer->append(data, len);
    // Reported as written although the engine has not seen the bytes; a failure appears at a later
    // flush, or in the error after close().
    return len;
}

ZString ZFileDevice::fileName() const
{
    return ZString();
}

bool ZFileDevice::resize(zint64 sz)
{
    ZFileDevicePrivate *dd = d_func();
    if (!dd->flushPendingWrites())
        return false;
    ZAbstractFileEngine *engine = dd->engine();
    // Moved back before the file shrinks: at position 500, a resize to 200 puts the position at
    // 200 and not beyond the new end.
    if (isOpen() && engine->pos() > sz)
        seek(sz);
    if (engine->setSize(sz)) {
        unsetError();
        dd->cachedSize = sz;
        return true;
    }
    dd->cachedSize = 0;
    dd->setError(ResizeError, engine->errorString());
    return false;
}

ZFileDevice::Permissions ZFileDevice::permissions() const
{
    const uint mask = ZAbstractFileEngine::PermsMask;
    // The mask strips the engine's other flags. The cast relies on engine flags and device
    // permissions using the same bit values.
    return Permissions(d_func()->engine()->fileFlags(mask) & mask);
}

bool ZFileDevice::setPermissions(Permissions permissionSpec)
{
    ZAbstractFileEngine *engine = d_func()->engine();
    if (engine->setPermissions(permissionSpec)) {
        unsetError();
        return true;
    }
    d_func()->setError(PermissionsError, engine->errorString());
    return false;
}
