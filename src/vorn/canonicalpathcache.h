#ifndef CANONICALPATHCACHE_H
#define CANONICALPATHCACHE_H

#include "zstring.h"

// The canonical forms of paths (links, "." and ".." resolved), worked out one
// component at a time and remembered, so that a path below a directory already
// known costs one lstat() for its last component instead of realpath()'s
// readlink() of every component (and a getcwd() for a relative one).
//
// The answers are those of ZFileInfo(path).canonicalFilePath(). What is kept is
// the kind and canonical form of each existing component, keyed by its name
// below its parent's canonical form, in what the run knows of the file system
// (DiskKnowledge, which says what keeps it); a relative path is taken against
// currentDirectory(). Missing paths are never kept.
class CanonicalPathCache
{
public:
    // Empty when the path is missing (as ZFileInfo answers).
    static ZString canonicalFilePath(const ZString &path);
    // Whether the path leads to a directory, links followed (ZFileInfo::isDir).
    static bool isDirectory(const ZString &path);
    // The file that writing the path would write, whether it exists or not: the
    // canonical path of the file when it exists (a link in its place followed, as
    // a save file follows it), else the canonical path of its deepest folder that
    // exists with the rest of the name after it, cleaned. Two names of one file
    // (through a linked folder, or "..") give one answer, also before the file
    // or its folders are made.
    static ZString writtenFilePath(const ZString &path);
    // Whether writing either name writes one file: the same text, or the same
    // writtenFilePath.
    static bool sameWrittenFile(const ZString &a, const ZString &b);
    // The canonical path when the path exists, else its absolute form (a relative
    // path taken against currentDirectory()), cleaned; empty for an empty path.
    static ZString canonicalOrAbsolutePath(const ZString &path);

    // Takes an absolute directory the system named as canonical (getcwd()): it
    // and every directory above it hold no link.
    static void noteCanonicalDirectory(const ZString &path);

    // The canonical form of an absolute path when it is known without asking the
    // system; false otherwise.
    static bool knownCanonical(const ZString &absolutePath, ZString *canonical);
};

#endif // CANONICALPATHCACHE_H
