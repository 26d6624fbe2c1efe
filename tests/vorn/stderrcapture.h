// Captures what a piece of code writes to standard error (file descriptor 2),
// for the tests of code that prints its messages there directly.
#ifndef STDERRCAPTURE_H
#define STDERRCAPTURE_H

#include <stdio.h>
#include <unistd.h>

#include <string>

template <typename Code> std::string capturedStderr(Code code)
{
    fflush(stderr);
    FILE *capture = tmpfile();
    const int saved = dup(2);
    dup2(fileno(capture), 2);
    code();
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string text;
    rewind(capture);
    char buffer[512];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, capture)) > 0)
        text.append(buffer, got);
    fclose(capture);
    return text;
}

#endif // STDERRCAPTURE_H
