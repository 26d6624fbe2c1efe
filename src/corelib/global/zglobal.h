// Basic types, compiler helpers and the fatal-check vocabulary of the core library.
//
// Every internal invariant of the library is checked at run time: a failed check
// (Z_ASSERT, Z_ASSERT_X) or an exhausted heap (Z_CHECK_PTR) ends the process with a
// report on standard error. zGetEnv is the only reader of the process environment.
#ifndef ZGLOBAL_H
#define ZGLOBAL_H

#include <stddef.h>
#include <stdint.h>

typedef int8_t zint8;
typedef uint8_t zuint8;
typedef int16_t zint16;
typedef uint16_t zuint16;
typedef int32_t zint32;
typedef uint32_t zuint32;
typedef int64_t zint64;
typedef uint64_t zuint64;
typedef long long zlonglong;
typedef unsigned long long zulonglong;
typedef intptr_t zintptr;
typedef uintptr_t zuintptr;
typedef ptrdiff_t zptrdiff;
typedef double zreal;

typedef unsigned char uchar;
typedef unsigned short ushort;
typedef unsigned int uint;
typedef unsigned long ulong;

#define Z_LIKELY(expr) __builtin_expect(!!(expr), true)
#define Z_UNLIKELY(expr) __builtin_expect(!!(expr), false)
#define Z_ALIGNOF(type) alignof(type)
#define Z_NORETURN [[noreturn]]
#define Z_UNUSED(x) (void)x
#define Z_FALLTHROUGH [[fallthrough]]

#define Z_DISABLE_COPY(Class)                                                                      \
    Class(const Class &) = delete;                                                                 \
    Class &operator=(const Class &) = delete;

// True on hosts whose pointers are wider than the 32-bit targets' (x86_64).
#define Z_POINTER_IS_64BIT (UINTPTR_MAX > 0xffffffffu)

class ZByteArray;

namespace Zu {
enum CaseSensitivity { CaseInsensitive = 0, CaseSensitive = 1 };
enum Initialization { Uninitialized };
} // namespace Zu

Z_NORETURN void zAssertFailure(const char *assertion, const char *file, int line) noexcept;
Z_NORETURN void zAssertFailureWhere(
    const char *where, const char *what, const char *file, int line) noexcept;
Z_NORETURN void zBadAlloc(const char *file, int line) noexcept;
Z_NORETURN void zAbort() noexcept;

// The variable's bytes; the null byte array when it is unset, an empty non-null one
// when it is set to "".
ZByteArray zGetEnv(const char *name);

// A heap block aligned to `alignment` (a power of two); the heap's own address is
// kept in the pointer-sized word just before the returned address. Null on failure.
void *zMallocAligned(size_t size, size_t alignment) noexcept;
void zFreeAligned(void *ptr) noexcept;

bool zIsInf(double d) noexcept;
bool zIsNaN(double d) noexcept;
bool zIsFinite(double d) noexcept;

#define Z_ASSERT(cond)                                                                             \
    (Z_LIKELY(cond) ? static_cast<void>(0) : zAssertFailure(#cond, __FILE__, __LINE__))
#define Z_ASSERT_X(cond, where, what)                                                              \
    (Z_LIKELY(cond) ? static_cast<void>(0) : zAssertFailureWhere(where, what, __FILE__, __LINE__))
#define Z_CHECK_PTR(p)                                                                             \
    do {                                                                                           \
        if (Z_UNLIKELY(!(p)))                                                                      \
            zBadAlloc(__FILE__, __LINE__);                                                         \
    } while (false)

#endif // ZGLOBAL_H
