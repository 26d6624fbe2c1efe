// VORN_PRINTF_FORMAT: marks a function that takes a printf format and its
// arguments, so that the compiler checks every call against the format.
#ifndef VORNPRINTFFORMAT_H
#define VORNPRINTFFORMAT_H

#if defined(__GNUC__)
#define VORN_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define VORN_PRINTF_FORMAT(fmt, args)
#endif

#endif // VORNPRINTFFORMAT_H
