/*
 * Prints the greeting from one library with the letter count from another.
 */
#include "counter.h"
#include "greeter.h"

#include <cstdio>

int main()
{
    const char *text = greeting();
    std::printf("%s (%d letters)\n", text, countLetters(text));
    return 0;
}
