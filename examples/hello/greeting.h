/*
 * Declares the function that main() calls to get its text.
 */
#ifndef GREETING_H
#define GREETING_H

const char *greeting();

#endif
