// The install and uninstall commands of the built target of a Unix makefile.
#include "generators/unix/unixmakefilegenerator.h"

ZString UnixMakefileGenerator::defaultInstallCommands(const ZString &)
{
    return ZString();
}
