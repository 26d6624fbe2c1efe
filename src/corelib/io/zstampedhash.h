// ZStampedHash: a table of answers about the file system (whether a path exists,
// what a file said) that hold while this process has changed nothing there: the
// first use after ZFileSystemStamp::current() moved finds the table empty, so
// every answer is asked anew. The stamp moves when the process creates, writes,
// renames, links or removes a path, runs a command, and when it says that other
// processes may have changed files (ZFileInfo::noteOutsideChanges).
//
// Answers that tell only which names some directories hold (a name looked for in
// a list of folders) can be tied to those directories instead: with watched
// directories, a move of the stamp costs one stat of each, and the answers stay
// while every one still matches its version (ZFileVersion::stillMatches), which
// a name added, removed or renamed in it changes.
//
// Answers that depend only on names of one kind (files ending in ".prf") can say
// so: the creation of names of other kinds (build files, folders) then leaves them
// as they are, without asking anything (ZFileSystemStamp::mayHaveMadeNameEndingIn).
//
// The owner keeps the object (often a static) and reaches the table through
// answers() only: a reference held across a change of the file system would hold
// the old answers.
#ifndef ZSTAMPEDHASH_H
#define ZSTAMPEDHASH_H

#include "zfilesystemstamp.h"
#include "zfileversion.h"
#include "zhash.h"
#include "zstringlist.h"
#include "zvector.h"

template <class Key, class T> class ZStampedHash
{
public:
    // The answers kept since the file system last changed (none just after).
    ZHash<Key, T> &answers()
    {
        const ZFileSystemStamp now = ZFileSystemStamp::current();
        if (now == stamp)
            return table;
        if (!nameSuffix.isNull() && !stamp.mayHaveAltered()
            && !stamp.mayHaveMadeNameEndingIn(nameSuffix)) {
            stamp = now;
            return table;
        }
        stamp = now;
        bool unchanged = !watched.isEmpty();
        for (int i = 0; i < watched.size(); ++i) {
            const ZFileVersion version = ZFileVersion::of(watched.at(i));
            unchanged = unchanged && versions.at(i).stillMatches(version);
            versions[i] = version;
        }
        if (!unchanged)
            table.clear();
        return table;
    }

    // Ties the answers, from now on, to the names held directly in these
    // directories; the answers kept so far go.
    void watchDirectories(const ZStringList &directories)
    {
        table.clear();
        stamp = ZFileSystemStamp();
        watched = directories;
        versions = ZVector<ZFileVersion>(directories.size());
    }

    // Ties the answers to names that end as the suffix does (in ASCII case).
    void dependOnlyOnNamesEndingIn(const ZString &suffix) { nameSuffix = suffix; }

private:
    ZString nameSuffix;
    ZHash<Key, T> table;
    ZFileSystemStamp stamp;
    ZStringList watched;
    ZVector<ZFileVersion> versions;
};

#endif // ZSTAMPEDHASH_H
