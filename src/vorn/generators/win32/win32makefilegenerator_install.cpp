// The install and uninstall commands of the built target of a Windows makefile.
#include "generators/win32/win32makefilegenerator.h"

ZString Win32MakefileGenerator::defaultInstallCommands(const ZString &)
{
    return ZString();
}
