// ZFile: a named file. For now only its place in the class tree, so that the
// shared permission bits read as ZFile::Permissions.
#ifndef ZFILE_H
#define ZFILE_H

#include "zfiledevice.h"

class ZFile : public ZFileDevice
{
};

#endif // ZFILE_H
