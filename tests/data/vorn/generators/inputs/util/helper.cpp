// Returns 2; other/helper.cpp has the same base name, so object files named by that alone would
// collide.
int helper() { return 2; }
