// Where the install-path lookup (ZLibraryInfo) finds "zu.conf": the driver hands
// this function to it as the run's locator.
#ifndef CONFIGFILELOCATION_H
#define CONFIGFILELOCATION_H

#include "zstring.h"

// The file given with -zuconf, else the one beside the program, symbolic links to
// it resolved; null when neither is known (no globals published yet, or neither
// set in them).
ZString configFileLocation();

#endif // CONFIGFILELOCATION_H
