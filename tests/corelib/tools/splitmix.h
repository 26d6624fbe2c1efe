// A small fixed-seed generator for table-generating tests: every run checks the
// same cases.
#ifndef SPLITMIX_H
#define SPLITMIX_H

#include "zglobal.h"

struct SplitMix
{
    zuint64 state;
    zuint64 next()
    {
        zuint64 z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    int below(int n) { return int(next() % zuint64(n)); }
};

#endif // SPLITMIX_H
