#include "vcmidltool.h"

bool VCMIDLTool::parseOption(const char *)
{
    return true;
}
