// The working directory, which what the run knows of the file system keeps
// (DiskKnowledge): asked of the system once, then kept in step with every change
// the run makes through setCurrentDirectory.
#include "workingdirectory.h"

#include "diskknowledge.h"

ZString currentDirectory()
{
    return DiskKnowledge::run().workingDirectory();
}

bool setCurrentDirectory(const ZString &path)
{
    return DiskKnowledge::run().setWorkingDirectory(path);
}
