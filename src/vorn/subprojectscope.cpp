/*
 * Copies run-wide settings into const members on construction and writes them back on destruction,
 * so nested scopes must close in reverse order.
 */
#include "subprojectscope.h"

#include "option.h"
#include "workingdirectory.h"

SubprojectScope::SubprojectScope()
    : directory(currentDirectory()),
      outputDir(Option::outputDir),
      outputFileName(Option::outputFile.fileName()),
      runMode(Option::runMode)
{ }

SubprojectScope::~SubprojectScope()
{
    if (entered)
        setCurrentDirectory(directory);
    Option::outputDir = outputDir;
    Option::setOutputFileName(outputFileName);
    Option::runMode = runMode;
}

bool SubprojectScope::enterDirectory(const ZString &directoryToEnter)
{
    if (!setCurrentDirectory(directoryToEnter))
        return false;
    // Set only after a successful change; after several, the destructor still returns to the
    // directory the constructor saw.
    entered = true;
    return true;
}
