// Message digests. SHA-1 (160-bit digest) is the only method built in; the
// generators use it to turn names and paths into stable 20-byte keys.
//
// Each computation runs over a private record that lives for that call only; asking
// for any other method is a fatal report.
#ifndef ZCRYPTOGRAPHICHASH_H
#define ZCRYPTOGRAPHICHASH_H

#include "zglobal.h"

class ZCryptographicHash
{
public:
    enum Algorithm { Sha1 = 2 };
    enum { Sha1Length = 20 };

    // The digest of `length` bytes at `data`, written as 20 raw bytes to `digest`.
    static void hash(const void *data, size_t length, int method, uchar *digest);

private:
    struct Private;
    static void addData(Private *d, const uchar *bytes, size_t length);
    static const uchar *result(Private *d);
};

#endif // ZCRYPTOGRAPHICHASH_H
