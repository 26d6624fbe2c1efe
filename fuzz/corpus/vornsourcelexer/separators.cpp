// numbers with digit separators
const long big = 1'000'000;
const unsigned mask = 0xFF'FF;
double e = 1.5e+1'0, f = .5'5;
int t = ae+1'0;
int v = 1\
'000;
#include "after.h"
char c = u8'x';
#include "last.h"
