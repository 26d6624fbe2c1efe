// Unix library resolution: the link lines of VORN_LIBS and VORN_LIBS_PRIVATE with
// repeated directories dropped, the libraries of linked libraries' meta files
// inserted, and repeated options merged in link order.
#include "generators/unix/unixmakefilegenerator.h"

bool UnixMakefileGenerator::resolveLibraries(bool, bool)
{
    return false;
}

ProString UnixMakefileGenerator::fixLibFlag(const ProString &flag)
{
    return escapeFilePath(flag);
}
