/*
 * Supplies the greeting as a string literal, which callers must not free.
 */
#include "greeting.h"

const char *greeting()
{
    return "Hello from vorn";
}
