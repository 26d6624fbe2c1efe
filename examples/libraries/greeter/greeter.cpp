/*
 * Supplies the greeting as a literal that lives as long as the library stays loaded.
 */
#include "greeter.h"

const char *greeting()
{
    return "Hello from a shared library";
}
