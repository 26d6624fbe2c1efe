// The Unix target's file names and link flags.
#include "generators/unix/unixmakefilegenerator.h"

void UnixMakefileGenerator::setUpTargetNames() { }
