#include "zbuffer.h"

#include "ziodevice_p.h"

#include <string.h>

#include <algorithm>

class ZBufferPrivate : public ZIODevicePrivate
{
public:
    ZBufferPrivate() : buf(&defaultBuf) { }

    // Copies without moving the position.
    zint64 peek(char *data, zint64 maxSize) override
    {
        const zint64 count = std::min(maxSize, zint64(buf->size()) - pos);
        if (count <= 0)
            return 0;
        memcpy(data, buf->constData() + pos, size_t(count));
        return count;
    }
    // The whole array shared when it is all asked for, else a copy of the part.
    ZByteArray peek(zint64 maxSize) override
    {
        if (pos == 0 && maxSize >= buf->size())
            return *buf;
        const zint64 count = std::max(std::min(maxSize, zint64(buf->size()) - pos), zint64(0));
        return buf->mid(int(pos), int(count));
    }

    ZByteArray *buf; // never null: the caller's array or defaultBuf
    ZByteArray defaultBuf;
};

namespace {

constexpr zint64 MaxByteArraySize = ZRingBuffer::MaxByteArraySize;

} // namespace

ZBuffer::ZBuffer() : ZIODevice(*new ZBufferPrivate) { }

ZBuffer::ZBuffer(ZByteArray *array) : ZIODevice(*new ZBufferPrivate)
{
    if (array)
        d_func()->buf = array;
}

ZBuffer::~ZBuffer() = default;

ZBufferPrivate *ZBuffer::d_func() const
{
    return static_cast<ZBufferPrivate *>(d);
}

ZByteArray &ZBuffer::buffer()
{
    return *d_func()->buf;
}

const ZByteArray &ZBuffer::buffer() const
{
    return *d_func()->buf;
}

void ZBuffer::setData(const ZByteArray &data)
{
    if (isOpen()) {
        zIODeviceWarning("ZBuffer::setData: Buffer is open");
        return;
    }
    *d_func()->buf = data;
}

bool ZBuffer::open(OpenMode mode)
{
    if (mode & (Append | Truncate))
        mode |= WriteOnly;
    if ((mode & ReadWrite) == 0) {
        zIODeviceWarning("ZBuffer::open: Buffer access not specified");
        return false;
    }
    if (mode & Truncate)
        d_func()->buf->resize(0);
    return ZIODevice::open(mode | Unbuffered);
}

zint64 ZBuffer::size() const
{
    return d_func()->buf->size();
}

bool ZBuffer::seek(zint64 pos)
{
    const zint64 currentSize = size();
    if (pos > currentSize && isWritable()) {
        // Seeking past the end of a writable buffer fills the gap with zero bytes.
        // A gap that would take the array past the byte-array limit is refused
        // before anything moves.
        if (pos >= MaxByteArraySize) {
            zIODeviceWarning("ZBuffer::seek: Unable to fill gap");
            return false;
        }
        if (!seek(currentSize))
            return false;
        const zint64 gapSize = pos - currentSize;
        if (write(ZByteArray(int(gapSize), '\0').constData(), gapSize) != gapSize) {
            zIODeviceWarning("ZBuffer::seek: Unable to fill gap");
            return false;
        }
    } else if (pos > currentSize || pos < 0) {
        const ZByteArray text = "ZBuffer::seek: Invalid pos: " + ZByteArray::number(int(pos));
        zIODeviceWarning(text.constData());
        return false;
    }
    return ZIODevice::seek(pos);
}

bool ZBuffer::canReadLine() const
{
    if (!isOpen())
        return false;
    return d_func()->buf->indexOf('\n', int(pos())) != -1 || ZIODevice::canReadLine();
}

zint64 ZBuffer::readData(char *data, zint64 maxSize)
{
    const ZByteArray &bytes = *d_func()->buf;
    const zint64 count = std::min(maxSize, zint64(bytes.size()) - pos());
    if (count <= 0)
        return 0;
    memcpy(data, bytes.constData() + pos(), size_t(count));
    return count;
}

zint64 ZBuffer::writeData(const char *data, zint64 maxSize)
{
    // Positions and sizes in 64 bits: a request that would take the array past
    // the byte-array limit is refused rather than copied past its end.
    ZByteArray &bytes = *d_func()->buf;
    const zint64 writePos = pos();
    const zint64 end = writePos + maxSize;
    if (end >= MaxByteArraySize) {
        zIODeviceWarning("ZBuffer::writeData: Memory allocation error");
        return -1;
    }
    if (end > bytes.size()) {
        bytes.resize(int(end));
        if (bytes.size() != end) {
            zIODeviceWarning("ZBuffer::writeData: Memory allocation error");
            return -1;
        }
    }
    if (maxSize > 0)
        memcpy(bytes.data() + writePos, data, size_t(maxSize));
    return maxSize;
}
