// ListedProjectFiles: the build files that a Visual Studio solution or an Xcode
// "subdirs" project lists, each once, with the project file it was listed for. A
// file reached again (one sub-project met through two nested projects, or
// another whose target names the same file) is not listed twice; when another
// project file reached it, a logic warning names both.
//
// A plain value, empty when made; one lives for one solution or workspace.
#ifndef LISTEDPROJECTFILES_H
#define LISTEDPROJECTFILES_H

#include "zhash.h"
#include "zstring.h"

class VornProject;

class ListedProjectFiles
{
public:
    // The project's own file as listings and written files name it: its file
    // name in the directory it was read in.
    static ZString projectFileOf(const VornProject *project);

    // True when file is not listed yet; it is then listed for projectFile. False
    // when it is, after the warning "Ignored (listed already for %s) '%s' of %s"
    // when it was listed for another project file; *listedAs (when given) then
    // gets the name it was listed under. Files and project files are told apart
    // by the files their names lead to (CanonicalPathCache::writtenFilePath), so
    // that one file reached through a linked folder is listed once.
    bool listOnce(const ZString &file, const ZString &projectFile, ZString *listedAs = nullptr);

private:
    struct Listing
    {
        ZString file;
        ZString projectFile;
    };
    // By the file each listed name leads to.
    ZHash<ZString, Listing> listings;
};

#endif // LISTEDPROJECTFILES_H
