// VCSolutionEntry: one project of a ".sln" solution, and VCSolutionState, what
// the walk over a solution's sub-projects collects while it reads them. The
// state owns its entries (they are deleted when the solution has been written);
// the lookups only point at them.
#ifndef VCSOLUTIONENTRY_H
#define VCSOLUTIONENTRY_H

#include "generators/listedprojectfiles.h"
#include "generators/ownedlist.h"

#include "prostringlist.h"

#include "zhash.h"
#include "zlist.h"
#include "zstring.h"
#include "zstringlist.h"

struct VCSolutionEntry
{
    // One project this one depends on: the entry itself where a ".depends" name
    // led to it, else the target file name (a library linked), which stands for
    // the entry of that target. Two projects may build files of one name (a
    // static library and the import library of a DLL): a named entry is that
    // entry.
    struct Dependency
    {
        const VCSolutionEntry *entry = nullptr;
        ZString target;
    };

    ZString guid; // upper case with braces, or the sub-project's VORN_UUID as written
    // The sub-project's project file as the solution names it: from the
    // solution's folder, in the target's separators.
    ZString projectFile;
    ZString origTarget; // VORN_ORIG_TARGET: the project's name in the solution
    ZString target; // the target file name other projects depend on (".dll" as ".lib")
    ZList<Dependency> dependencies; // in the order found; repeats kept
};

// A ".depends" name as one solution of the walk wrote it: a SUBDIRS value of
// that solution, or the name of a project anywhere in the solution.
struct VCSolutionDependency
{
    ZString name;
    ZString solution; // the project file of the solution, as in solutionsOnWalk
};

struct VCSolutionState
{
    // The folder the solution file is written to: its projects are named from
    // there, so that the tree can be moved as a whole.
    ZString solutionDirectory;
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
    // Per solution of the walk (its project file, as in solutionsOnWalk), each of
    // its SUBDIRS values to the project file the value leads to (cleaned and
    // absolute); empty while the value is not reached yet, and for good when it
    // leads to no project file. Two solutions may use one value for different
    // projects.
    ZHash<ZString, ZHash<ZString, ZString>> projectOfSubdir;
    // A project file (cleaned and absolute) to the entry made from it, or to the
    // entry listed already under the same project file name, so that a
    // ".depends" naming an entry finds it when the entry is not named after it.
    ZHash<ZString, const VCSolutionEntry *> entryByProjectPath;
    // The file of every entry (on this host) to the entry.
    ZHash<ZString, const VCSolutionEntry *> entryOfFile;
    // Entries with the ".depends" names that named nothing collected when the
    // entry was made, resolved once the walk is over.
    ZHash<VCSolutionEntry *, ZList<VCSolutionDependency>> deferredDependencies;
    // The file of every entry, with the project it was made from: two projects
    // that name the same file make one entry.
    ListedProjectFiles listedFiles;
    // The project file of a nested solution to what each of its SUBDIRS values
    // leads to, in order: the project file (cleaned and absolute) when it made or
    // reached an entry, else the project path as written.
    ZHash<ZString, ProStringList> nestedSubdirs;
    // The project files of the solutions being read, outermost first (the top
    // one empty when it was read from no file): a solution found here again
    // lists itself.
    ZStringList solutionsOnWalk;
};

#endif // VCSOLUTIONENTRY_H
