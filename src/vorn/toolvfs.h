// ToolVfs: the tool's file layer: VornVfs with the canonical forms of paths taken
// from CanonicalPathCache, which keeps what it learnt of the run's directories, so
// that the directory of a project file below one already read costs at most one
// lstat() rather than a readlink() per level of its path.
//
// One instance (the driver's) serves the run; the answers are those of VornVfs.
#ifndef TOOLVFS_H
#define TOOLVFS_H

#include "vornvfs.h"

class ToolVfs : public VornVfs
{
public:
    ZString canonicalPath(const ZString &path) override;
};

#endif // TOOLVFS_H
