/*
 * Prints the message returned by motd_message(), which is defined outside this source.
 */
#include <cstdio>

const char *motd_message();

int main()
{
    std::puts(motd_message());
    return 0;
}
