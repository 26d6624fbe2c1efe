/*
 * Declares the greeting function that the application calls.
 */
#ifndef GREETER_H
#define GREETER_H

const char *greeting();

#endif
