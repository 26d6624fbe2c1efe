// The process's working directory, kept by the tool so that the many relative
// paths of a run are resolved without asking the system each time.
//
// currentDirectory answers the directory as last set through setCurrentDirectory
// (or asked once from the system). Every change of directory in the run goes
// through setCurrentDirectory, which refreshes the cache with the system's
// canonical form; a change made any other way would leave the cache stale.
#ifndef WORKINGDIRECTORY_H
#define WORKINGDIRECTORY_H

#include "zstring.h"

// Empty when the system cannot name the directory (one deeper than its path limit).
ZString currentDirectory();
// False, the cache and the working directory as they were, when the change fails;
// errno then tells why (ENAMETOOLONG for a directory too deep for the system to
// name).
bool setCurrentDirectory(const ZString &path);

#endif // WORKINGDIRECTORY_H
