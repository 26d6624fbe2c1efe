#ifndef COUNTER_H
#define COUNTER_H

// The number of letters in the text.
int countLetters(const char *text);

#endif
