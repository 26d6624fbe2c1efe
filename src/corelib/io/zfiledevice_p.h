// The private part of ZFileDevice: the owned engine, the cached size, the error
// code and whether the write buffer may hold bytes that must reach the engine
// first. Subclasses choose the engine by overriding engine().
#ifndef ZFILEDEVICE_P_H
#define ZFILEDEVICE_P_H

#include "zfiledevice.h"
#include "ziodevice_p.h"

class ZAbstractFileEngine;

class ZFileDevicePrivate : public ZIODevicePrivate
{
public:
    ZFileDevicePrivate();
    ~ZFileDevicePrivate() override;

    bool putCharHelper(char c) override;
    // The engine, made on first demand (a native engine without a file name here).
    virtual ZAbstractFileEngine *engine() const;

    // Pending writes go to the engine first; false when that flush failed.
    bool flushPendingWrites();
    void setError(ZFileDevice::FileError err);
    void setError(ZFileDevice::FileError err, const ZString &text);
    // The engine's code (UnspecifiedError becomes fallback) and the engine's text.
    void setErrorFromEngine(ZFileDevice::FileError fallback);

    ZFileDevice *fileDevice() const { return static_cast<ZFileDevice *>(q); }

    mutable ZAbstractFileEngine *fileEngine;
    mutable zint64 cachedSize;
    ZFileDevice::FileError error;
    bool lastWasWrite;
};

#endif // ZFILEDEVICE_P_H
