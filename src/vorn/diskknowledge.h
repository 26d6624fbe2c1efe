// DiskKnowledge: what the run knows of the file system, with one owner. Each
// table answers one question:
//   paths      what is at a path: its facts, or that nothing is there;
//   folders    which names a folder holds, from its listing;
//   canonical  the canonical form of a path, one component at a time;
//   scanned    the include directives of a file read for them;
//   meta files what a library's meta file said;
// and it keeps the working directory that relative paths are taken against.
//
// One rule keeps every answer true. An answer is kept with the stamp of the
// moment it was taken (ZFileSystemStamp) and holds while the changes that the
// run itself made since, noted where they happen (the file layer notes every
// file and folder it makes, writes, renames or removes, and every command it
// runs), cannot have touched it:
//   - that nothing is at a path, while no name of its last part was made (no
//     name at all, where that part is a link that leads nowhere);
//   - the names a folder holds, while no path was altered; a name made since
//     is asked of the system when it is first asked about there;
//   - what is at a path and what a file holds, while no path was altered and
//     the file was not rewritten; a file the run rewrote is read again;
//   - a canonical form, while no path was altered;
//   - what a meta file said, while the run changed nothing (it rests on other
//     files too, such as a libtool file's library).
// After a change that the run cannot name (a command ran, a rename or removal,
// changes said to be made outside), each answer is checked once against the
// system before it is used again: a folder's names by the folder's stamp (its
// device, inode, modification and change times), a file's by its version (and
// size), anything else asked anew. No answer rests on time.
//
// The calls to the system go through a DiskAccess, which a test replaces with a
// file system in memory. run() is the run's knowledge, asked of the system; it
// is made on first use and lives to the end of the program. Every path is a
// path of this machine (a Windows target's backslashes already turned).
#ifndef DISKKNOWLEDGE_H
#define DISKKNOWLEDGE_H

#include "diskaccess.h"

#include "provaluemap.h"
#include "zbytearray.h"
#include "zfileinfo.h"
#include "zfilesystemstamp.h"
#include "zhash.h"
#include "zstring.h"
#include "zvector.h"

#include <memory>

class DiskKnowledge
{
public:
    // The access is not owned; it must outlive the knowledge.
    explicit DiskKnowledge(DiskAccess *access);
    ~DiskKnowledge();

    // The run's knowledge, of the system.
    static DiskKnowledge &run();

    // --- Paths ---
    // The facts of what is at the path (relative paths from the working
    // directory), or the null info when nothing is there. The null info answers
    // every question without asking the system.
    ZFileInfo existing(const ZString &path);
    // The facts of what is at the path, kept when something is there; for a
    // path found missing, the info of the path, asked of the system again at
    // every call.
    ZFileInfo facts(const ZString &path);
    // True when existing(dir + "/" + name) would answer that nothing is there,
    // told by what is known of the folder without the joined path (a plain
    // name); false says nothing.
    bool knownMissing(const ZString &dir, const ZString &name);

    // --- Folders ---
    // The names a folder holds as what is known of it tells them now: Missing
    // when there is no such folder, Unlisted when it cannot be listed or holds
    // a name that is not ASCII. The tables are copies.
    struct Listing
    {
        enum Kind { Missing, Listed, Unlisted };
        Kind kind = Unlisted;
        // Every name with its type byte, and the ASCII lower-case forms of the
        // names that hold upper-case letters (a name without any is its own).
        ZHash<ZByteArray, uchar> names;
        ZHash<ZByteArray, uchar> folded;
    };
    Listing listing(const ZString &dir);

    // A folder as the include scans name it, asked name after name: found once
    // per folder and scan, then asked by the bytes of each name (nameIn). The
    // record stays valid as long as the knowledge; the hash of the folder's text
    // as named finds the facts kept for a joined path.
    struct Folder;
    struct FolderRef
    {
        Folder *folder = nullptr; // null: no folder to ask
        uint textHash = 0;
        int workingDir = 0;
    };
    FolderRef folder(const ZString &dir);
    // What is known of dir + "/" + name for a plain name (no "/", not "." or
    // "..") as Latin-1 bytes, without the joined path: that nothing is there,
    // that a file or folder is (*directory tells which), or nothing
    // (NameUnknown: ask existing() of the joined path), as existing() answers.
    enum NameAnswer { NameMissing, NameFound, NameUnknown };
    NameAnswer nameIn(const FolderRef &folder, const char *name, int size, bool *directory);

    // --- Canonical forms (CanonicalPathCache) ---
    // Empty when the path is missing; a relative path from the working
    // directory. The answers are those of ZFileInfo::canonicalFilePath().
    ZString canonicalFilePath(const ZString &path);
    // Whether the path leads to a folder, links followed.
    bool isDirectory(const ZString &path);
    // Takes an absolute folder the system named (getcwd()) as canonical: it and
    // every folder above it hold no link.
    void noteCanonicalDirectory(const ZString &path);
    // The canonical form of an absolute path when it is known without asking.
    bool knownCanonical(const ZString &absolutePath, ZString *canonical);

    // --- The working directory ---
    // As last set (or asked once of the system); empty when the system cannot
    // name it (one deeper than its path limit).
    const ZString &workingDirectory();
    // False, with everything as it was, when the change fails; errno tells why
    // (ENAMETOOLONG for a folder too deep for the system to name).
    bool setWorkingDirectory(const ZString &path);
    // The cleaned join of the working directory and a relative path without
    // cleaning the whole text, where both have the plain shape for it (see
    // DepFileName::joinedClean); false (nothing set) otherwise.
    bool joinedToWorkingDirectory(const ZString &relative, ZString *result);

    // --- Scanned files ---
    // The include directives of one file as the scanner found them, in order:
    // their names one after another in names, and where each one lies.
    struct IncludeDirective
    {
        int offset; // of the name in names
        int size;
        int line;
        bool beside;
    };
    struct ScannedFile
    {
        ZByteArray names;
        ZVector<IncludeDirective> directives;
        int length = 0; // the bytes read
    };
    // The directives kept for the key (the scan's kind and the file's absolute
    // path) while they hold for the file at path (its name to open), else null.
    const ScannedFile *scanned(const ZByteArray &key, const ZByteArray &path);
    // Keeps the directives of the file read as info (fstat of the file read)
    // tells, with the stamp taken before the read.
    void keepScanned(const ZByteArray &key, const struct stat &info, const ZFileSystemStamp &before,
        const ScannedFile &file);
    void forgetScanned(const ZByteArray &key);

    // --- Meta files ---
    // What one meta file said: its variables and its kind.
    struct MetaFile
    {
        ProValueMap variables;
        ZString type;
    };
    // What the meta file at the absolute clean path said when it was read, while
    // that holds, else null.
    const MetaFile *metaFile(const ZString &path);
    // Keeps what the file said, read at the stamp before.
    void keepMetaFile(const ZString &path, const ZFileSystemStamp &before, const MetaFile &file);

private:
    Z_DISABLE_COPY(DiskKnowledge)

    struct Tables;
    std::unique_ptr<Tables> tables;
};

#endif // DISKKNOWLEDGE_H
