// Entry point of vorn. The tool's driver is not in place yet: for now the program
// runs a short self-check of the core library and reports it.
#include "zarraydata.h"

#include <stdio.h>

int main(int argc, char **argv)
{
    Z_UNUSED(argc);
    Z_UNUSED(argv);
    ZArrayData *block = ZArrayData::allocate(2, 4, 3, ZArrayData::Grow);
    Z_CHECK_PTR(block);
    const bool ok
        = block->alloc == 8 && block->offset == 16 && ZArrayData::sharedNull()->isStatic();
    ZArrayData::deallocate(block, 2, 4);
    printf("vorn core self-check: %s\n", ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}
