// SubdirsEntryKeys: where the settings of one SUBDIRS value are kept (its .file,
// .subdir, .depends, .makefile, .target and .CONFIG). A value holding characters
// that cannot stand in a target name, such as src/lib, may have them under two
// spellings: the value as written (src/lib.file) or its dashed form
// (src-lib.file). Every reader accepts both, each looking at its own preferred
// spelling first, so that the makefile, the recursion with -r, the Xcode project
// and the solution all follow the same settings.
//
// A plain value over the project; the project must outlive it.
#ifndef SUBDIRSENTRYKEYS_H
#define SUBDIRSENTRYKEYS_H

#include "prostring.h"
#include "zstring.h"

class VornProject;

class SubdirsEntryKeys
{
public:
    enum Spelling { AsWritten, Dashed };

    SubdirsEntryKeys(const VornProject *project, const ZString &value, Spelling preferred);

    // The key of the setting named by suffix (".file", ...): under the preferred
    // spelling when it holds a value there, else under the other one when it
    // holds a value there, else under the preferred spelling.
    ProKey key(const char *suffix) const;

    // Every character that is not an ASCII letter, digit or "_" becomes "-", so
    // that the text can stand in a variable or target name.
    static ZString dashed(const ZString &text);

private:
    const VornProject *project;
    ZString preferredStem;
    ZString otherStem; // null when both spellings are the same
};

#endif // SUBDIRSENTRYKEYS_H
