#include "generators/unix/unixmakefilegenerator.h"
#include "generators/win32/windows.h"
