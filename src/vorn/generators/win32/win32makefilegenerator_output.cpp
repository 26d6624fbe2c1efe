// The standard body of Windows makefiles and their clean rules.
#include "generators/win32/win32makefilegenerator.h"

#include "ztextstream.h"

void Win32MakefileGenerator::writeStandardParts(ZTextStream &) { }

void Win32MakefileGenerator::writeCleanRules(ZTextStream &) { }
