// Fatal reports, the environment lookup, aligned allocation and float classification.
#include "zglobal.h"

#include "zbytearray.h"
#include "zlogging.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

void zAbort() noexcept
{
    abort();
}

// The assertion reports go through the fatal message path: the text through the
// message pattern to standard error, then abort.
void zAssertFailure(const char *assertion, const char *file, int line) noexcept
{
    const ZMessageContext context = { 2, line, file, nullptr, "default" };
    ZMessageSender(context).fatal("ASSERT: \"%s\" in file %s, line %d", assertion, file, line);
}

void zAssertFailureWhere(const char *where, const char *what, const char *file, int line) noexcept
{
    const ZMessageContext context = { 2, line, file, nullptr, "default" };
    ZMessageSender(context).fatal(
        "ASSERT failure in %s: \"%s\", file %s, line %d", where, what, file, line);
}

void zBadAlloc(const char *file, int line) noexcept
{
    // No heap use here: the report must work when no memory is left.
    fwrite("Out of memory", 1, 13, stderr);
    fprintf(stderr, "  in %s, line %d\n", file, line);
    fflush(stderr);
    zAbort();
}

ZByteArray zGetEnv(const char *name)
{
    // The only getenv call of the program: every environment read comes here.
    const char *value = getenv(name);
    if (!value)
        return ZByteArray();
    return ZByteArray(value, int(strlen(value)));
}

void *zMallocAligned(size_t size, size_t alignment) noexcept
{
    const size_t word = sizeof(void *);
    char *heap;
    char *result;
    if (alignment > word) {
        heap = static_cast<char *>(malloc(size + alignment));
        if (!heap)
            return nullptr;
        // The largest multiple of alignment not above heap + alignment: always at
        // least one word above the heap address.
        result = reinterpret_cast<char *>((zuintptr(heap) + alignment) & ~zuintptr(alignment - 1));
    } else {
        heap = static_cast<char *>(malloc(size + word));
        if (!heap)
            return nullptr;
        result = heap + word;
    }
    memcpy(result - word, &heap, word);
    return result;
}

void zFreeAligned(void *ptr) noexcept
{
    if (!ptr)
        return;
    void *heap;
    memcpy(&heap, static_cast<char *>(ptr) - sizeof(void *), sizeof(void *));
    free(heap);
}

bool zIsInf(double d) noexcept
{
    return isinf(d);
}

bool zIsNaN(double d) noexcept
{
    return isnan(d);
}

bool zIsFinite(double d) noexcept
{
    return !isnan(d) && fabs(d) != HUGE_VAL;
}
