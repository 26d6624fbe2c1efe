/*
 * Counts letters up to the terminating NUL, so the text must not be null.
 */
#include "counter.h"

#include <cctype>

int countLetters(const char *text)
{
    int count = 0;
    for (; *text; ++text) {
        // A plain char may be negative, which isalpha does not accept.
        if (std::isalpha(static_cast<unsigned char>(*text)))
            ++count;
    }
    return count;
}
