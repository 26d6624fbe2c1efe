/*
 * The parser answers false for every option and changes no field.
 */
#include "vclibrariantool.h"

bool VCLibrarianTool::parseOption(const char *)
{
    return false;
}
