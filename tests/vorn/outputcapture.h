// Captures what a piece of code writes to standard output or standard error (by
// file descriptor), for the tests of code that prints there directly.
#ifndef OUTPUTCAPTURE_H
#define OUTPUTCAPTURE_H

#include <stdio.h>
#include <unistd.h>

#include <string>

template <typename Code> std::string capturedOutput(int fd, Code code)
{
    fflush(stdout);
    fflush(stderr);
    FILE *capture = tmpfile();
    const int saved = dup(fd);
    dup2(fileno(capture), fd);
    code();
    fflush(stdout);
    fflush(stderr);
    dup2(saved, fd);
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

template <typename Code> std::string capturedStderr(Code code)
{
    return capturedOutput(2, code);
}

template <typename Code> std::string capturedStdout(Code code)
{
    return capturedOutput(1, code);
}

#endif // OUTPUTCAPTURE_H
