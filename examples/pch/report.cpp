/*
 * Joins REPORT_TITLE, a macro from common.h, and a second word into "precompiled header".
 */
#include "report.h"

std::string report()
{
    std::vector<std::string> parts = { REPORT_TITLE, "header" };
    return parts[0] + " " + parts[1];
}
