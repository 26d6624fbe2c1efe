/*
 * Ignores the option it is given and returns false, changing nothing.
 */
#include "vcshipwintool.h"

bool VCShipWinTool::parseOption(const char *)
{
    return false;
}
