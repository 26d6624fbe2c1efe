// ZStampedHash: a table of answers about the file system (whether a path exists,
// what a file said) that hold while this process has changed nothing there: the
// first use after ZFileSystemStamp::current() moved finds the table empty, so
// every answer is asked anew. The stamp moves when the process creates, writes,
// renames, links or removes a path, runs a command, and when it says that other
// processes may have changed files (ZFileInfo::noteOutsideChanges).
//
// Answers that depend only on names of one kind (files ending in ".prf") can say
// so: the creation of names of other kinds (build files, folders) then leaves them
// as they are, without asking anything (ZFileSystemStamp::mayHaveMadeNameEndingIn).
// Nothing else keeps them: no time, no version of a folder.
//
// The owner keeps the object and reaches the table through answers() only: a
// reference held across a change of the file system would hold the old answers.
#ifndef ZSTAMPEDHASH_H
#define ZSTAMPEDHASH_H

#include "zfilesystemstamp.h"
#include "zhash.h"

template <class Key, class T> class ZStampedHash
{
public:
    // The answers kept since the file system last changed (none just after).
    ZHash<Key, T> &answers()
    {
        const ZFileSystemStamp now = ZFileSystemStamp::current();
        if (now == stamp)
            return table;
        const bool unchanged = !nameSuffix.isNull() && !stamp.mayHaveAltered()
            && !stamp.mayHaveMadeNameEndingIn(nameSuffix);
        stamp = now;
        if (!unchanged)
            table.clear();
        return table;
    }

    // Ties the answers to names that end as the suffix does (in ASCII case).
    void dependOnlyOnNamesEndingIn(const ZString &suffix) { nameSuffix = suffix; }

private:
    ZString nameSuffix;
    ZHash<Key, T> table;
    ZFileSystemStamp stamp;
};

#endif // ZSTAMPEDHASH_H
