// Included first by every source, through the precompiled form.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#define REPORT_TITLE "precompiled"
