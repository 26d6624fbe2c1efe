// The install command: the program copies files for the install rules of the
// makefiles it writes ("vorn -install zinstall [-exe] source target").
//
// Existing targets are replaced and copies keep their sources' access and
// modification times. Both operations return the command's exit code: 0, or 3
// after a message on standard error; a failure leaves in place what was done.
#ifndef VORNINSTALL_H
#define VORNINSTALL_H

#include "zstring.h"

// Copies one file; with makeExecutable the copy gets the execute bits for
// owner, user, group and others on top of the source's permissions.
int installFile(const ZString &source, const ZString &target, bool makeExecutable);
// Re-creates a symbolic link with the same link text, copies a directory tree
// (hidden entries left out, inner links re-created, not followed) or a file.
int installPath(const ZString &source, const ZString &target);

#endif // VORNINSTALL_H
