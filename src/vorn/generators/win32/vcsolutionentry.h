// VCSolutionEntry: one project of a ".sln" solution, and VCSolutionState, what
// the walk over a solution's sub-projects collects while it reads them. The
// state owns its entries (they are deleted when the solution has been written);
// the lookups only point at them.
#ifndef VCSOLUTIONENTRY_H
#define VCSOLUTIONENTRY_H

#include "generators/ownedlist.h"

#include "prostringlist.h"

#include "zhash.h"
#include "zlist.h"
#include "zstring.h"
#include "zstringlist.h"

struct VCSolutionEntry
{
    ZString guid; // upper case with braces, or the sub-project's VORN_UUID as written
    ZString projectFile; // the sub-project's project file as the solution names it
    ZString origTarget; // VORN_ORIG_TARGET: the project's name in the solution
    ZString target; // the target file name other projects depend on (".dll" as ".lib")
    ZStringList dependencies; // target names, in the order found; repeats kept
};

struct VCSolutionState
{
    // Every entry in walk order: a nested solution's projects stand where the
    // nested solution stands in SUBDIRS.
    OwnedList<VCSolutionEntry> entries;
    // target to entry; a later entry with the same target replaces the earlier.
    ZHash<ZString, VCSolutionEntry *> entryByTarget;
    // origTarget to target.
    ZHash<ZString, ZString> targetLookup;
    // A SUBDIRS value to the project path it resolves to, and the absolute path of
    // a sub-project directory to the absolute path of its project file.
    ZHash<ZString, ZString> subdirLookup;
    // The project path a SUBDIRS value resolves to (its ".file" or ".subdir"
    // value, else itself) to the target of the entry made from it, so that a
    // ".depends" naming an entry finds its target when the entry is not named
    // after it.
    ZHash<ZString, ZString> targetBySubdirPath;
    // Entries whose ".depends" names named projects not collected yet, each with
    // its complete list of names, resolved once the walk is over.
    ZHash<VCSolutionEntry *, ZStringList> deferredDependencies;
    // The project file of every entry to the project it was made from: two
    // projects that name the same file make one entry.
    ZHash<ZString, ZString> projectOfFile;
    // The project path of a nested solution to the project paths it lists.
    ZHash<ZString, ProStringList> nestedSubdirs;
    // The absolute project files of the solutions being read, outermost first: a
    // solution found here again lists itself.
    ZStringList solutionsOnWalk;
};

#endif // VCSOLUTIONENTRY_H
