// LibrarySearchIndex: which directories of one library search may hold a library,
// told by the directories' listings, so that a search over many directories asks
// the file system about each directory once instead of once per directory and
// library.
//
// A generator looks for a library in a directory at two places: the meta file,
// which readLibraryPrl looks for at libraryMetaBase(metaPrefix + metaName) (the
// meta extension added, or an extension cut and the meta extension added), and
// the library files, libDir + "/" + libName + "." + extension. For a plain name
// (no separator, quote or "$", not "." or "..") the meta base is the directory's
// meta base of any other plain name with the name in its place, except for the
// last part of the project's own directory: so the two places of a directory are
// listed once, and the candidate names of every library are looked up there. What
// the index rules out cannot be found; what it lets through, the caller searches
// exactly as it would without the index, in the search order, so that the first
// directory that holds the library still wins with the same answer.
//
// The listings are what the run knows of the directories (DiskKnowledge), taken
// at one stamp of the run's changes (ZFileSystemStamp): once the run has made,
// written or changed anything since, the index forgets every listing and takes
// the directories again when asked, so that what the run writes itself (meta
// files, the build files of earlier sub-projects) is never missed.
//
// With few directories each one's listing is asked for the candidate names in
// turn. With many, the listings are merged into one table of names, so that a
// library costs a few lookups whatever the number of directories.
#ifndef LIBRARYSEARCHINDEX_H
#define LIBRARYSEARCHINDEX_H

#include "generators/makefilegenerator.h"

#include "zfilesystemstamp.h"
#include "zhash.h"
#include "zlist.h"
#include "zstring.h"
#include "zstringlist.h"
#include "zvector.h"

class LibrarySearchIndex
{
public:
    // The extensions of the library files, each without its "."; metaFiles: the
    // search reads meta files.
    LibrarySearchIndex(MakefileGenerator *generator, const ZStringList &extensions, bool metaFiles);

    // The extensions the index was made for.
    const ZStringList &extensions() const { return m_extensions; }

    // A directory of the search: its place in the search order (lower ranks are
    // searched first; each rank once), the text the meta file's name is appended
    // to (the directory and a separator), and the directory of the library files.
    void addDirectory(int rank, const ZString &metaPrefix, const ZString &libDir);

    // The ranks, lowest first, of the directories to search for the library, by
    // the name of its meta file (null: none looked for) and of its library files
    // (null: none): those that may hold it, or every directory where the index
    // cannot tell for these names.
    void searchOrder(const ZString &metaName, const ZString &libName, ZVector<int> *ranks);

    // The number of directories up to which each listing is asked in turn.
    enum { DirectLookupLimit = 8 };

private:
    // The ranks, lowest first, of the directories that may hold the library;
    // false when the index cannot tell for these names.
    bool candidates(const ZString &metaName, const ZString &libName, ZVector<int> *ranks);

    struct Directory
    {
        int rank = 0;
        ZString metaPrefix;
        ZString libDir;
        bool prepared = false;
        // Searched for every name: a place could not be listed, or the meta base
        // does not end in the name.
        bool searchAlways = false;
        // The meta file found after cutting the base at its last ".", for a name
        // without one: the cut falls in the directory's part.
        bool metaForDotless = false;
        MakefileGenerator::ListedNames metaListing;
        MakefileGenerator::ListedNames libListing;
    };

    void restartIfStale();
    void prepare(Directory &dir);
    ZString metaSample();
    // Whether the listing holds a name that an ASCII case-insensitive file
    // system could take for the folded name.
    static bool mayHold(const MakefileGenerator::ListedNames &listing, const ZByteArray &folded);
    void indexNames(int index);

    MakefileGenerator *m_generator;
    ZStringList m_extensions;
    bool m_metaFiles;
    bool m_usable;
    // The folded endings that every candidate of a place has.
    ZList<ZByteArray> m_metaEndings;
    ZList<ZByteArray> m_libEndings;
    ZVector<Directory> m_dirs;
    ZFileSystemStamp m_stamp;
    // The merged table: each folded name with the directories (by index) whose
    // meta place or library place lists it, and up to which directory it is built.
    ZHash<ZByteArray, ZVector<int>> m_metaNames;
    ZHash<ZByteArray, ZVector<int>> m_libNames;
    int m_indexed = 0;
    // The indexed directories searched for every name, and those whose meta
    // file every name without a "." finds.
    ZVector<int> m_searchAlways;
    ZVector<int> m_metaForDotless;
    // Whether readLibraryPrl finds a meta file for a base cut at its last ".",
    // by the cut base, in this creation stamp.
    ZHash<ZString, bool> m_cutMetaFiles;
};

#endif // LIBRARYSEARCHINDEX_H
