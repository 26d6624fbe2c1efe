// The private part of ZFile: the file name, and the engine chosen for it.
#ifndef ZFILE_P_H
#define ZFILE_P_H

#include "zfile.h"
#include "zfiledevice_p.h"

class ZFilePrivate : public ZFileDevicePrivate
{
public:
    // The engine the handlers or the native layer give for fileName.
    ZAbstractFileEngine *engine() const override;

    ZString fileName;
};

#endif // ZFILE_P_H
