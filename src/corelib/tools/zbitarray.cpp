// Construction of bit arrays: the count byte, then the bits filled with one value.
#include "zbitarray.h"

#include <string.h>

ZBitArray::ZBitArray(int size, bool value)
    : d(size <= 0 ? 0 : 1 + (size + 7) / 8, Zu::Uninitialized)
{
    Z_ASSERT_X(size >= 0, "ZBitArray::ZBitArray", "Size must be greater than or equal to 0.");
    if (size <= 0)
        return;
    char *bytes = d.data();
    memset(bytes + 1, value ? 0xFF : 0, size_t(d.size() - 1));
    bytes[0] = char(8 * d.size() - size);
    if (value && size % 8)
        bytes[d.size() - 1] = char((1 << (size % 8)) - 1);
}
