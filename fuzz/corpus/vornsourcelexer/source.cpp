// a source
#include "a.h"
#  include <sys/b.h>
#/*c*/import "c.h"
#inc\
lude "d\
.h"
auto s = R"x(
#include "no.h"
)x";
const char *t = "\"#include";
char c = '\'';
/* #include "no.h" */
#include "cut
#include_next <e.h>
