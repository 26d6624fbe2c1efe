// The install command: the program copies files for the install rules of the
// makefiles it writes ("vorn -install zinstall [-exe] source target"), copies what
// a pattern matches ("-match"), and removes what such a copy made ("-remove") and
// the folders an install made once they are empty ("-remove-empty").
//
// Existing targets are replaced (a file that is its own target stays as it is)
// and copies keep their sources' access and modification times. Every operation
// returns the command's exit code: 0, or 3 after a message on standard error; a
// failed copy leaves in place what was done, a failed removal goes on with the
// other entries first.
//
// A removal learns what the copy took from the source as it is when it runs, by
// the same listing the copy uses; it removes those names below the target, each
// only as the kind the copy makes of it, and then the folders of the copy that
// are left empty. So nothing that was beside or inside the installed files before
// is touched, and an uninstall needs no record kept from the install.
#ifndef VORNINSTALL_H
#define VORNINSTALL_H

#include "zstring.h"

// Copies one file; with makeExecutable the copy gets the execute bits for
// owner, user, group and others on top of the source's permissions.
int installFile(const ZString &source, const ZString &target, bool makeExecutable);
// Re-creates a symbolic link with the same link text, copies a directory tree
// (hidden entries left out, inner links re-created, not followed) or a file.
int installPath(const ZString &source, const ZString &target);
// Copies every entry the pattern's last segment matches in the pattern's folder
// (as the generator lists an install pattern: hidden entries left out, case
// ignored) into the folder under its own name, as installPath does; with
// makeExecutable every match that is not a folder as installFile does with it. A
// pattern that matches nothing copies nothing.
int installMatches(const ZString &pattern, const ZString &folder, bool makeExecutable);
// Undoes installPath(source, target): for a source folder the tree's files and
// links below target and then each folder of the copy that is left empty, target
// included; for a link the link at target; for a file, or a source that is gone,
// target unless it is a folder.
int removeInstalled(const ZString &source, const ZString &target);
// Undoes installMatches for what the pattern matches now.
int removeInstalledMatches(const ZString &pattern, const ZString &folder);
// Removes the folder when it is empty; a folder that is missing or holds
// something, and an empty name, are left as they are.
int removeEmptyFolder(const ZString &folder);

#endif // VORNINSTALL_H
