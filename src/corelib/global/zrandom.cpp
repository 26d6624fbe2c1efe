// The system and global random generators, the random device and its fallback.
#include "zrandom.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/auxv.h>
#include <unistd.h>

// Misaligned buffers and an oversized fallback seed are programming errors reported
// by the C library's own assertion, in every build type.
#undef NDEBUG
#include <assert.h>

namespace {

// Offset of the second word mixed into each renewed one. Counting wraps at 624, so word 227 mixes
// in word (227 + 397) % 624 = 0.
constexpr int TwisterM = 397;
constexpr zuint32 TwisterMatrix = 0x9908B0DFu;
constexpr zuint32 UpperMask = 0x80000000u;
constexpr zuint32 LowerMask = 0x7FFFFFFFu;
// fallbackFill adds at most eleven words: four addresses, the carry word, four words of kernel
// bytes and two base addresses. A new seed source must keep the total within this limit or the
// assertion in add stops the program.
constexpr int MaxSeedWords = 12;

ZRandomGenerator64 systemGenerator; // kind SystemRNG for the life of the process
ZRandomGenerator globalGenerator; // kind SystemRNG until first seeded

// 0: not opened yet; otherwise the descriptor plus 1 (-1 records a failed open).
int deviceCache = 0;
// Stays true after the device is closed, so reopening it does not register a second exit handler.
bool closeRegistered = false;
zuint32 carryWord = 0;

ZRandomDeviceCalls deviceCalls = { nullptr, nullptr };

int callOpen(const char *path, int flags)
{
    if (deviceCalls.open)
        return deviceCalls.open(path, flags);
    return ::open(path, flags);
}

ssize_t callRead(int fd, void *buffer, size_t size)
{
    if (deviceCalls.read)
        return deviceCalls.read(fd, buffer, size);
    return ::read(fd, buffer, size);
}

int openRepeating(const char *path, int flags)
{
    // A signal can interrupt the open, so EINTR alone is retried; any other failure goes back to
    // the caller as a negative value.
    int fd;
    do {
        fd = callOpen(path, flags);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Regenerates state word `index` in place and returns it tempered. The state is
// renewed one word at a time, which yields the same sequence as renewing all 624
// words at once.
zuint32 twisterNext(zuint32 *words, int &index)
{
    // The index must be 0 to 623, because words[i] is read without wrapping. Word i + 1 is still
    // the old one here, except at i = 623, where it wraps to word 0, which this round has already
    // renewed.
    const int i = index;
    const zuint32 y
        = (words[i] & UpperMask) | (words[(i + 1) % ZRandomGenerator::StateSize] & LowerMask);
    zuint32 next = words[(i + TwisterM) % ZRandomGenerator::StateSize] ^ (y >> 1);
    if (y & 1)
        next ^= TwisterMatrix;
    words[i] = next;
    index = (i + 1) % ZRandomGenerator::StateSize;

    // Tempering works on a copy: the untempered word stays in the state, since later steps build
    // on it.
    zuint32 out = next;
    out ^= out >> 11;
    out ^= (out << 7) & 0x9D2C5680u;
    out ^= (out << 15) & 0xEFC60000u;
    out ^= out >> 18;
    return out;
}

// A state that is all zero except for a first word without its top bit would make
// the twister produce zeros for ever.
void fixZeroState(zuint32 *words)
{
    if (words[0] & UpperMask)
        return;
    for (int i = 1; i < ZRandomGenerator::StateSize; ++i) {
        if (words[i])
            return;
    }
    // Setting the top bit is enough: starting at index 0, the low 31 bits of word 0 are replaced
    // before any step reads them.
    words[0] = 0xFFFFFFFFu;
}

// Seed words hold 32 bits; on 64-bit hosts an address is folded into one word so
// the seed stays within its twelve words.
zuint32 foldAddress(const volatile void *address)
{
    // For example 0x00007FFF12345678 gives 0x12345678 ^ 0x00007FFF = 0x12342987.
    const zuint64 value = zuintptr(address);
    return zuint32(value ^ (value >> 32));
}

zuint32 foldAddress(zuintptr value)
{
    return zuint32(zuint64(value) ^ (zuint64(value) >> 32));
}

// Fills `count` words from a twister seeded without the device.
void fallbackFill(zuint32 *words, int count)
{
    // Only the array's stack address goes into the seed before it is filled, never its unset
    // contents.
    zuint32 seed[MaxSeedWords];
    int seedCount = 0;
    auto add = [&](zuint32 word) {
        assert(seedCount < MaxSeedWords);
        seed[seedCount++] = word;
    };
    add(foldAddress(&carryWord));
    add(foldAddress(seed));
    add(foldAddress(&errno));
    add(foldAddress(reinterpret_cast<zuintptr>(&strerror)));
    // A zero carry word is left out, which makes the seed one word shorter.
    if (carryWord)
        add(carryWord);
    // getauxval gives 0 when the entry is absent. The 16 bytes are copied with memcpy because the
    // address need not be aligned for 32-bit reads.
    if (const void *kernelRandom = reinterpret_cast<const void *>(getauxval(AT_RANDOM))) {
        zuint32 bytes[4];
        memcpy(bytes, kernelRandom, sizeof bytes);
        for (zuint32 word : bytes)
            add(word);
    }
    if (const zuintptr base = getauxval(AT_BASE))
        add(foldAddress(base));
    if (const zuintptr vdso = getauxval(AT_SYSINFO_EHDR))
        add(foldAddress(vdso));

    zuint32 state[ZRandomGenerator::StateSize];
    zSeedSequenceGenerate(seed, seedCount, state, ZRandomGenerator::StateSize);
    fixZeroState(state);
    int index = 0;
    for (int i = 0; i < count; ++i)
        words[i] = twisterNext(state, index);
    // Makes the next fallback seed differ even when all the addresses stay the same. This reads
    // words[0], so count must be at least 1; zSystemFill calls here only when words are still to
    // be filled.
    carryWord ^= words[0];
}

} // namespace

ZRandomGenerator ZRandomGenerator::fromState(const zuint32 *words, int index) noexcept
{
    ZRandomGenerator generator;
    generator.type = MersenneTwister;
    memcpy(generator.twister.words, words, sizeof generator.twister.words);
    // Must be 0 to 623, as twisterNext uses it directly as a subscript.
    generator.twister.index = index;
    return generator;
}

ZRandomGenerator *ZRandomGenerator::global() noexcept
{
    ZRandomGenerator &generator = globalGenerator;
    // The kind doubles as the "already seeded" mark: once it is MersenneTwister, later calls
    // return the generator without touching its state.
    if (generator.type != SystemRNG)
        return &generator;
    generator.type = MersenneTwister;
    zuint32 buffer[StateSize];
    zSystemFill(buffer, buffer + StateSize);
    memcpy(generator.twister.words, buffer, sizeof buffer);
    generator.twister.index = 0;
    fixZeroState(generator.twister.words);
    return &generator;
}

void ZRandomGenerator::_fillRange(ZRandomGenerator *generator, void *start, void *end) noexcept
{
    assert(zuintptr(start) % sizeof(zuint32) == 0);
    assert(zuintptr(end) % sizeof(zuint32) == 0);
    zuint32 *first = static_cast<zuint32 *>(start);
    zuint32 *last = static_cast<zuint32 *>(end);
    if (generator->type == SystemRNG) {
        zSystemFill(first, last);
        return;
    }
    // An empty range writes nothing and leaves the twister's index where it was.
    for (zuint32 *word = first; word < last; ++word)
        *word = twisterNext(generator->twister.words, generator->twister.index);
}

ZRandomGenerator64 *ZRandomGenerator64::system() noexcept
{
    assert(systemGenerator.type == SystemRNG);
    return &systemGenerator;
}

int zOpenRandomDevice() noexcept
{
    if (deviceCache != 0)
        return deviceCache - 1;
    int fd = openRepeating("/dev/urandom", O_RDONLY | O_CLOEXEC);
    // O_NONBLOCK makes a read fail instead of waiting for entropy; zSystemFill then uses the
    // fallback.
    if (fd < 0)
        fd = openRepeating("/dev/random", O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // A failure becomes -2 because -1 + 1 would store 0, which means "not opened yet", and every
    // call would try again. Stored as -1, it comes back as -2 on later calls, while descriptor 3
    // is stored as 4.
    if (fd < 0)
        fd = -2;
    deviceCache = fd + 1;
    if (fd >= 0 && !closeRegistered) {
        closeRegistered = true;
        atexit(zCloseRandomDevice);
    }
    return fd;
}

void zSystemFill(zuint32 *start, zuint32 *end) noexcept
{
    const int count = int(end - start);
    if (count <= 0)
        return;
    int filled = 0;
    const int fd = zOpenRandomDevice();
    if (fd >= 0) {
        ssize_t got;
        do {
            // One successful read is enough, even a short one; only an interrupted read is
            // repeated.
            got = callRead(fd, start, size_t(count) * sizeof(zuint32));
        } while (got < 0 && errno == EINTR);
        // Only whole words count. If 10 bytes arrive, filled is 2, and the fallback overwrites the
        // third word with its two stray bytes.
        if (got >= ssize_t(sizeof(zuint32))) {
            filled = int(got / ssize_t(sizeof(zuint32)));
            carryWord ^= start[0];
        }
    }
    if (filled < count)
        fallbackFill(start + filled, count - filled);
}

void zCloseRandomDevice() noexcept
{
    // Covers both "not opened" and "open failed". The failure record stays, so a later request
    // does not try the device again.
    if (deviceCache <= 0)
        return;
    const int fd = deviceCache - 1;
    deviceCache = 0;
    while (close(fd) < 0 && errno == EINTR) { }
}

void zSeedSequenceGenerate(const zuint32 *seed, int seedCount, zuint32 *out, int outCount) noexcept
{
    if (outCount <= 0)
        return;
    const int n = outCount;
    const int s = seedCount;
    // The output is overwritten before any seed word is read, so the two arrays must not overlap.
    for (int k = 0; k < n; ++k)
        out[k] = 0x8b8b8b8bu;
    // For n = 624 this gives t = 11, p = 306 and q = 317; with a seed of at most eleven words, m
    // is 624.
    const int t = n >= 623 ? 11 : n >= 68 ? 7 : n >= 39 ? 5 : n >= 7 ? 3 : (n - 1) / 2;
    const int p = (n - t) / 2;
    const int q = p + t;
    const int m = s + 1 > n ? s + 1 : n;
    auto mix = [](zuint32 x) { return x ^ (x >> 27); };

    // As m is at least s + 1, k reaches s and every seed word is used, even when there are more of
    // them than output words.
    for (int k = 0; k < m; ++k) {
        const zuint32 r1 = 1664525u * mix(out[k % n] ^ out[(k + p) % n] ^ out[(k + n - 1) % n]);
        zuint32 r2 = r1;
        if (k == 0)
            r2 += zuint32(s);
        else if (k <= s)
            r2 += zuint32(k % n) + seed[k - 1];
        else
            r2 += zuint32(k % n);
        out[(k + p) % n] += r1;
        out[(k + q) % n] += r2;
        // The assignment must come after both additions: for n = 1, p and q are 0 and all three
        // lines address the same word.
        out[k % n] = r2;
    }
    // The second pass swaps the operators, adding inside mix and using exclusive-or on the output,
    // and takes in no seed words.
    for (int k = m; k < m + n; ++k) {
        const zuint32 r3 = 1566083941u * mix(out[k % n] + out[(k + p) % n] + out[(k + n - 1) % n]);
        const zuint32 r4 = r3 - zuint32(k % n);
        out[(k + p) % n] ^= r3;
        out[(k + q) % n] ^= r4;
        out[k % n] = r4;
    }
}

void zSetRandomDeviceCalls(const ZRandomDeviceCalls &calls) noexcept
{
    zCloseRandomDevice();
    // zCloseRandomDevice leaves a recorded failure in place, so it is cleared here to let the new
    // calls be tried. Closing has no replacement: a descriptor from a replaced open goes to the
    // system's close.
    deviceCache = 0;
    deviceCalls = calls;
}

zuint32 zRandomCarryWord() noexcept
{
    return carryWord;
}
