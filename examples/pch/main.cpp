/*
 * Prints the report; std::puts is declared through the precompiled common.h.
 */
#include "report.h"

int main()
{
    std::puts(report().c_str());
    return 0;
}
