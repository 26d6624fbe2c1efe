// Entry point of vorn: the driver runs the whole program.
#include "driver.h"

int main(int argc, char **argv)
{
    return runDriver(argc, argv);
}
