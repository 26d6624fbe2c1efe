// Message digests. SHA-1 (160-bit digest) is the only method built in; the
// generators use it to turn names and paths into stable 20-byte keys.
//
// Each computation runs over a private record that lives for that call only; asking
// for any other method is a fatal report.
#ifndef ZCRYPTOGRAPHICHASH_H
#define ZCRYPTOGRAPHICHASH_H

#include "zbytearray.h"

class ZCryptographicHash
{
public:
    enum Algorithm { Sha1 = 2 };
    enum { Sha1Length = 20 };

    // The digest of the data as 20 raw bytes (callers turn it into hexadecimal).
    static ZByteArray hash(const ZByteArray &data, int method);
    // The same for `length` bytes at `data`, written as 20 bytes to `digest`.
    static void hash(const void *data, size_t length, int method, uchar *digest);

private:
    struct Private;
    static Private *create(int method);
    static void destroy(Private *d);
    static void addData(Private *d, const char *bytes, size_t length);
    static ZByteArray result(Private *d);
};

#endif // ZCRYPTOGRAPHICHASH_H
