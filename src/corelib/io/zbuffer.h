// ZBuffer: the device over a ZByteArray in memory, either one the caller owns and
// passes by pointer (it must outlive the device) or the buffer's own. Reading copies
// from the array at the position; writing overwrites and extends it.
//
// Invariants: a random-access device that is always opened unbuffered, so the
// device base never keeps a read-ahead copy of the array's bytes. The array
// survives close; setData works only while the buffer is closed.
#ifndef ZBUFFER_H
#define ZBUFFER_H

#include "zbytearray.h"
#include "ziodevice.h"

class ZBufferPrivate;

class ZBuffer : public ZIODevice
{
public:
    ZBuffer();
    // A null array means the buffer's own.
    explicit ZBuffer(ZByteArray *array);
    ~ZBuffer() override;

    // The array worked on.
    ZByteArray &buffer();
    const ZByteArray &buffer() const;
    const ZByteArray &data() const { return buffer(); }
    void setData(const ZByteArray &data);
    void setData(const char *data, int size) { setData(ZByteArray(data, size)); }

    bool open(OpenMode mode) override;
    zint64 size() const override;
    bool seek(zint64 pos) override;
    bool canReadLine() const override;

protected:
    zint64 readData(char *data, zint64 maxSize) override;
    zint64 writeData(const char *data, zint64 maxSize) override;

private:
    ZBufferPrivate *d_func() const;
};

#endif // ZBUFFER_H
