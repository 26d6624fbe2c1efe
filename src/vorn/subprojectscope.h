// SubprojectScope: the run-wide state that handling one sub-project changes,
// taken when the scope opens and given back when it closes, however the work
// inside it ends: the output directory, the build file's name, the run mode and,
// when the scope entered another one, the working directory.
//
// Scopes nest: each gives back what it found, so a sub-project's changes never
// reach the project that named it. The build file's name goes back through
// Option::setOutputFileName, which keeps an open file of that name open.
#ifndef SUBPROJECTSCOPE_H
#define SUBPROJECTSCOPE_H

#include "zstring.h"

class SubprojectScope
{
public:
    SubprojectScope();
    ~SubprojectScope();
    SubprojectScope(const SubprojectScope &) = delete;
    SubprojectScope &operator=(const SubprojectScope &) = delete;

    // Makes the directory the working directory, which the scope then sets back;
    // false, with nothing changed, when it cannot be entered.
    bool enterDirectory(const ZString &directory);

    // The working and output directories as the scope found them.
    const ZString &savedDirectory() const { return directory; }
    const ZString &savedOutputDir() const { return outputDir; }

private:
    const ZString directory;
    const ZString outputDir;
    const ZString outputFileName;
    const int runMode;
    bool entered = false;
};

#endif // SUBPROJECTSCOPE_H
