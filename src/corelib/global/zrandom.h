// The process-wide random sources: the system generator, which reads the operating
// system's random device and falls back to a twister seeded from process addresses
// and the kernel's auxiliary vector, and the global MT19937 generator seeded once
// from it. They serve identifiers and temporary names only, never secrets.
//
// Invariants: the generators and the device descriptor are process-wide and made on
// first use; the device is opened at most once and closed at process exit.
#ifndef ZRANDOM_H
#define ZRANDOM_H

#include "zglobal.h"

#include <sys/types.h>

class ZRandomGenerator
{
public:
    enum Kind { SystemRNG = 0, MersenneTwister = 1 };
    enum { StateSize = 624 };

    // A twister over the given 624 state words, starting at word `index`.
    static ZRandomGenerator fromState(const zuint32 *words, int index = 0) noexcept;

    static ZRandomGenerator *global() noexcept;

    // Fills every 32-bit word of [start, end); both ends must be 4-byte aligned.
    static void _fillRange(ZRandomGenerator *generator, void *start, void *end) noexcept;

    zuint32 generate() noexcept
    {
        zuint32 word;
        _fillRange(this, &word, &word + 1);
        return word;
    }
    void fillRange(zuint32 *buffer, int count) noexcept
    {
        _fillRange(this, buffer, buffer + count);
    }

    int kind() const noexcept { return type; }

protected:
    int type = SystemRNG;
    struct TwisterState
    {
        zuint32 words[StateSize];
        int index;
    } twister;
};

class ZRandomGenerator64 : public ZRandomGenerator
{
public:
    static ZRandomGenerator64 *system() noexcept;

    zuint64 generate64() noexcept
    {
        zuint32 words[2];
        _fillRange(this, words, words + 2);
        return zuint64(words[0]) | zuint64(words[1]) << 32;
    }
};

// The descriptor of the random device, or a negative value when none can be opened.
int zOpenRandomDevice() noexcept;
// Fills [start, end) from the device; words the device does not deliver come from
// a freshly seeded twister.
void zSystemFill(zuint32 *start, zuint32 *end) noexcept;
// Closes the device; registered to run at process exit.
void zCloseRandomDevice() noexcept;

// The seed-sequence algorithm of the C++ standard ([rand.util.seedseq]): spreads
// `seedCount` seed words over `outCount` output words.
void zSeedSequenceGenerate(const zuint32 *seed, int seedCount, zuint32 *out, int outCount) noexcept;

// Test seam: the system calls behind the random device. A null member uses the
// system's own call. Setting them closes and forgets any device already opened,
// so the next request opens it again through the new calls.
struct ZRandomDeviceCalls
{
    int (*open)(const char *path, int flags);
    ssize_t (*read)(int fd, void *buffer, size_t size);
};
void zSetRandomDeviceCalls(const ZRandomDeviceCalls &calls) noexcept;
// The word mixed from successful device reads and fallback outputs into the next
// fallback seed.
zuint32 zRandomCarryWord() noexcept;

#endif // ZRANDOM_H
