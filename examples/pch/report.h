/*
 * Declares report(), which returns its string by value, so the caller owns it.
 */
#ifndef REPORT_H
#define REPORT_H

#include <string>

std::string report();

#endif
