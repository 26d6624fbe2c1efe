/*
 * Exits with 0 at once, while including inc.cpp compiles included() into this same translation
 * unit.
 */
#include "ui_form.h"
#include "inc.cpp"
#include "skipped/ui_form.h"
int main() { return 0; }
