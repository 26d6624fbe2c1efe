// The two pieces of ZSaveFile that stand apart from the choice of how a file is
// written: what a new file takes over from the file it replaces (owner, group,
// mode, extended attributes, the access ACL), and the rewrite of a file in place,
// which reserves the room for the new text before it overwrites the old one and
// holds the interrupting signals back while it copies.
#ifndef ZSAVEFILE_P_H
#define ZSAVEFILE_P_H

#include "zglobal.h"

#include <sys/types.h>

struct stat;

// Writes the whole buffer at the offset, or at the descriptor's position for a
// negative offset; false, errno set, on a failure or a write that makes no
// progress (EIO then).
bool zWriteAll(int descriptor, const char *data, size_t size, off_t offset = -1);

// Gives the new file (descriptor) what it takes from the file it replaces, which
// stat described under the name replacedPath (links followed): the owner and
// group where the process may set them (root may; a user may set a group of his
// own), the mode without the set-user and set-group bits, then the extended
// attributes the process may set, the access ACL among them, but never file
// capabilities or integrity records, which belong to the old bytes. A group that cannot be kept
// gets no more than others had, and where the ACL cannot be copied the owning group keeps only its
// own entry's rights, not those of the ACL's mask; an ACL that the new file got from its folder,
// where the old file had none, goes. False, errno set, only when the mode cannot be set.
bool zTakeReplacedAttributes(const char *replacedPath, int descriptor, const struct stat &replaced);

// Where the new text of a file rewritten in place comes from: bytes in memory
// (bytes non-null), or the first size bytes of a file read by descriptor.
struct ZRewriteSource
{
    const char *bytes = nullptr;
    int descriptor = -1;
    zint64 size = 0;
};

// Rewrites the regular file open for writing (target) with the source's text:
// first makes sure the file system has room for the whole text (reserved with
// fallocate; where a file system has no reservation, the part past the old end
// is written first, and taken back when that fails), and only then overwrites
// the old bytes and cuts the file to the new length, syncing it when durable.
// The signals that end a run are held back from the first change on, so that one
// finds the old text or the whole new one. False, errno set, on a failure:
// before the copy began (no room), the file holds its old text.
bool zRewriteInPlace(int target, const ZRewriteSource &source, bool durable);

#endif // ZSAVEFILE_P_H
