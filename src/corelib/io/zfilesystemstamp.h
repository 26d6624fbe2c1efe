// ZFileSystemStamp: where this process stands in its own changes to the file
// system. Every change the process makes is noted here before it is made (the
// file layer notes its own; ZFileInfo forwards the older notes), and an answer
// about the file system taken at one stamp holds while the stamp stays the same:
// the process has made, changed and removed nothing since, and no command ran.
//
// Three kinds of change are told apart, since most answers depend on only one:
//   creation    a path may have come to exist (an answer that one was missing
//               may not hold);
//   alteration  an existing path may be gone or lead elsewhere (a removal, a
//               rename, a link, a command);
//   rewrite     the bytes of an existing file may have changed.
// An alteration counts as a rewrite too, and a command or a change made outside
// the process as all three. The precise notes say more: a creation of one name
// (a new file, an empty folder) can only have made paths of that last part exist
// (mayHaveMade), and a rewrite of one file (by its device and inode) leaves the
// bytes of every other file as they were (mayHaveRewritten). So answers about
// other paths outlive the build files and folders that a run makes one by one.
//
// A plain value. The null stamp (default-constructed) equals no stamp current():
// an answer kept under it is always asked anew, and every query of it answers
// true. The notes are process-wide and not thread-safe, like the rest of the
// file layer.
#ifndef ZFILESYSTEMSTAMP_H
#define ZFILESYSTEMSTAMP_H

#include "zbytearray.h"
#include "zglobal.h"
#include "zstring.h"
#include "zvector.h"

class ZFileSystemStamp
{
public:
    ZFileSystemStamp() = default;

    static ZFileSystemStamp current();

    // --- The notes ---
    // Anything may have come to exist, moved or changed: a command ran, a link
    // or a rename was made, or other processes may have changed files.
    static void noteCreation();
    // Something may have come to exist where nothing was, by a name not told.
    static void noteAddition();
    // Exactly this one name came to exist: a new file or an empty folder (its
    // parents existed). The path as the process gave it to the system.
    static void noteAdditionOf(const ZString &path);
    // An existing path may be gone or lead elsewhere.
    static void noteRemoval();
    // The bytes of some existing file may have changed.
    static void noteRewrite();
    // The bytes of the file of this device and inode changed (written in place,
    // or replaced under its only name by a new file): no other file changed.
    static void noteRewriteOf(zuint64 device, zuint64 inode);

    // An empty folder this process made at the path (its mkdir succeeded), an
    // absolute path without "." or ".." parts; other paths are not kept.
    static void noteFolderMade(const ZString &path);
    // The stamp just after this process made the folder of that text
    // (noteFolderMade), while that still tells what it holds: the names the
    // process made since, checked with mayHaveMadeIn. The null stamp when the
    // folder is not one the process made, or it has altered a path since.
    static ZFileSystemStamp folderMade(const ZString &path);
    // Whether the absolute path is known to name nothing without asking: its
    // folder is one the process made (folderMade) and it has made nothing of the
    // path's last name since.
    static bool knownMissing(const ZString &path);

    // --- The answers since this stamp ---
    bool isNull() const { return !known; }

    bool operator==(const ZFileSystemStamp &other) const
    {
        return known && other.known && creation == other.creation && alteration == other.alteration
            && rewrite == other.rewrite;
    }
    bool operator!=(const ZFileSystemStamp &other) const { return !operator==(other); }

    // Whether the process may have made the path exist since: a creation it did
    // not name, or one of a name equal to the path's last part in ASCII case (a
    // file system may ignore case; names beyond ASCII count as one). A path whose
    // last part is empty, "." or "..", or with "." or ".." after its first
    // plain part, counts as named by every creation.
    bool mayHaveMade(const ZString &path) const;
    // Whether the process may have made any path exist since.
    bool mayHaveMadeAny() const;
    // The same for the path dir + "/" + name, without joining them.
    bool mayHaveMadeIn(const ZString &dir, const ZChar *name, int size) const;
    // The same for a path of plain parts whose last part is the plain name (no
    // "/", not "." or ".."), given as Latin-1 bytes.
    bool mayHaveMadeName(const char *name, int size) const;
    // Whether the process may have made a name exist since that ends as the
    // suffix does (in ASCII case): answers about names of one kind (".prf"
    // files) hold across the creation of others.
    bool mayHaveMadeNameEndingIn(const ZString &suffix) const;
    // Whether an existing path may be gone or lead elsewhere since.
    bool mayHaveAltered() const;
    // Whether the bytes of any file may have changed since.
    bool mayHaveRewrittenAny() const;
    // Whether the bytes of the file of this device and inode may have changed
    // since (an alteration, a rewrite not told, or one of this file).
    bool mayHaveRewritten(zuint64 device, zuint64 inode) const;

    // --- What the process told of its changes since this stamp ---
    // Whether something may have come to exist since by a name the process did
    // not tell (a command, a link, a rename, changes said to be made outside, a
    // creation told without its name), or the names told then are forgotten.
    bool mayHaveMadeUntold() const;
    // Whether the bytes of a file may have changed since without the process
    // telling which file (a command, an alteration, a rewrite not told by file).
    bool mayHaveRewrittenUntold() const;
    // Whether the process told a rewrite of the file of this device and inode
    // since (noteRewriteOf).
    bool rewroteFile(zuint64 device, zuint64 inode) const;
    // The last parts of the paths made one by one since (noteAdditionOf), oldest
    // first, as Latin-1 bytes (units above 255 as "?"); false, with nothing
    // given, when the notes of that time are forgotten. A creation not told by
    // name is not among them (mayHaveMadeUntold).
    bool namesMadeSince(ZVector<ZByteArray> *names) const;

private:
    // What the creations since the stamp say without looking at names: none, any
    // name at all (a general creation, or the null stamp), or only the names
    // noted one by one.
    enum CreationsSince { CreationsNone, CreationsAny, CreationsByName };
    CreationsSince creationsSince() const;

    ZFileSystemStamp(zuint64 creation, zuint64 alteration, zuint64 rewrite)
        : creation(creation), alteration(alteration), rewrite(rewrite), known(true)
    { }

    zuint64 creation = 0;
    zuint64 alteration = 0;
    zuint64 rewrite = 0;
    bool known = false;
};

#endif // ZFILESYSTEMSTAMP_H
