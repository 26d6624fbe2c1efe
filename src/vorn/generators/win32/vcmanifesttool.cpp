/*
 * Reports every command-line option as not handled, changing no setting.
 */
#include "vcmanifesttool.h"

bool VCManifestTool::parseOption(const char *)
{
    return false;
}
