// Returns 3; the function name differs from helper() in util/helper.cpp, so both can be linked
// into one program.
int helper2() { return 3; }
