// WrittenFileRegistry: the build files this run has written, each with the
// project file it was written for, so that a project never replaces a file that
// the same run wrote for another project (two sub-projects of one folder whose
// targets share a name would otherwise end with one project file, the second's).
//
// Run-wide: it lives as long as the process and is not emptied with the caches
// that are cleared after each sub-project.
#ifndef WRITTENFILEREGISTRY_H
#define WRITTENFILEREGISTRY_H

#include "zstring.h"

class WrittenFileRegistry
{
public:
    // Records fileName as written for projectFile and answers true, also when
    // that project file wrote it before. When this run wrote it for another
    // project file, says so on standard error, naming both project files, and
    // answers false: the file is then not to be written. Files and project files
    // are told apart by the files their names lead to, so that a folder reached
    // through a symbolic link, or a name with "..", is the same folder.
    static bool claim(const ZString &fileName, const ZString &projectFile);

    // How many files claim has refused so far.
    static int refusals();

    // Forgets every file, as at the start of a run.
    static void clear();
};

#endif // WRITTENFILEREGISTRY_H
