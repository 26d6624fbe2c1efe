// WrittenFileRegistry: the build files and meta files this run has written, and
// the files its makefiles install, each with the project file it was written or
// installed for, so that a project never replaces a file that the same run wrote
// or installs for another project (two sub-projects of one folder whose targets
// share a name would otherwise end with one project file, the second's; a static
// and a shared library of one name with one prl file, or on Windows with one
// import library and archive installed over each other).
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

    // Records the install destination (a path below the install root, compared
    // as text: it need not exist) as installed by projectFile, as claim does for
    // a written file: when another project file of this run installs it, says so
    // on standard error, "Cannot install NAME for PROJECT: this run installs it
    // for OTHER", and answers false.
    static bool claimInstalled(const ZString &installedPath, const ZString &projectFile);

    // How many files claim and claimInstalled have refused so far.
    static int refusals();

    // Forgets every file, as at the start of a run.
    static void clear();
};

#endif // WRITTENFILEREGISTRY_H
