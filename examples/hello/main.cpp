/*
 * Prints the text from greeting(); puts adds the newline.
 */
#include "greeting.h"

#include <cstdio>

int main()
{
    std::puts(greeting());
    return 0;
}
