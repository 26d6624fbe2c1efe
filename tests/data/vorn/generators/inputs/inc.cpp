// Returns 1; main.cpp includes this definition as text, so also linking this file separately would
// define included() twice.
int included() { return 1; }
