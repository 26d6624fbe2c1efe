// Appending, inserting and copying ZString and ZByteArray against std::u16string
// and std::string. Run by hand: build-host/bench/zstring_bench
#include "zbytearray.h"
#include "zstring.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The reported time is for one pass of the timed loop, so an append result covers all 4096 calls;
// divide by this to get the cost of one.
constexpr int appendCount = 4096;
// An insert at size() / 2 of a contiguous string moves the upper half up, so 512 of them shift
// 65536 characters in all. The work grows with the square of this count, not in line with it.
constexpr int insertCount = 512;

void zstringAppend(benchmark::State &state)
{
    // The string is built and destroyed inside the timed loop, so every pass starts empty and pays
    // for growing the storage again.
    for (auto _ : state) {
        ZString s;
        for (int i = 0; i < appendCount; ++i)
            s.append(ZChar(ushort('a' + i % 26)));
        // Using the pointer here keeps the compiler from discarding a string that nothing else
        // reads.
        benchmark::DoNotOptimize(s.constData());
    }
}

void u16stringAppend(benchmark::State &state)
{
    for (auto _ : state) {
        std::u16string s;
        for (int i = 0; i < appendCount; ++i)
            s.push_back(char16_t('a' + i % 26));
        benchmark::DoNotOptimize(s.data());
    }
}

void zbytearrayAppend(benchmark::State &state)
{
    for (auto _ : state) {
        ZByteArray a;
        for (int i = 0; i < appendCount; ++i)
            a.append(char('a' + i % 26));
        benchmark::DoNotOptimize(a.constData());
    }
}

void stdStringAppend(benchmark::State &state)
{
    for (auto _ : state) {
        std::string a;
        for (int i = 0; i < appendCount; ++i)
            a.push_back(char('a' + i % 26));
        benchmark::DoNotOptimize(a.data());
    }
}

void zstringInsert(benchmark::State &state)
{
    for (auto _ : state) {
        ZString s;
        // The position follows the growing size: a, b, c, d go in at 0, 0, 1, 1 and give "bdca".
        for (int i = 0; i < insertCount; ++i)
            s.insert(s.size() / 2, ZChar(ushort('a' + i % 26)));
        benchmark::DoNotOptimize(s.constData());
    }
}

void u16stringInsert(benchmark::State &state)
{
    for (auto _ : state) {
        // The one-character insert takes an iterator, which the insertion invalidates, so the
        // middle is worked out from begin() on every step.
        std::u16string s;
        for (int i = 0; i < insertCount; ++i)
            s.insert(s.begin() + s.size() / 2, char16_t('a' + i % 26));
        benchmark::DoNotOptimize(s.data());
    }
}

void zbytearrayInsert(benchmark::State &state)
{
    for (auto _ : state) {
        ZByteArray a;
        for (int i = 0; i < insertCount; ++i)
            a.insert(a.size() / 2, char('a' + i % 26));
        benchmark::DoNotOptimize(a.constData());
    }
}

void stdStringInsert(benchmark::State &state)
{
    for (auto _ : state) {
        std::string a;
        for (int i = 0; i < insertCount; ++i)
            a.insert(a.begin() + a.size() / 2, char('a' + i % 26));
        benchmark::DoNotOptimize(a.data());
    }
}

// A copy of a 1000-unit text, then one change that makes the copy private.
void zstringCopy(benchmark::State &state)
{
    const ZString source(1000, ZChar('x'));
    for (auto _ : state) {
        ZString copy = source;
        benchmark::DoNotOptimize(copy.constData());
    }
}

void u16stringCopy(benchmark::State &state)
{
    // Long enough to exceed the string's internal buffer, so each copy allocates and moves 2000
    // bytes.
    const std::u16string source(1000, u'x');
    for (auto _ : state) {
        std::u16string copy = source;
        benchmark::DoNotOptimize(copy.data());
    }
}

void zbytearrayCopy(benchmark::State &state)
{
    const ZByteArray source(1000, 'x');
    for (auto _ : state) {
        ZByteArray copy = source;
        benchmark::DoNotOptimize(copy.constData());
    }
}

void stdStringCopy(benchmark::State &state)
{
    // The same 1000 characters take half the bytes of the u16string case.
    const std::string source(1000, 'x');
    for (auto _ : state) {
        std::string copy = source;
        benchmark::DoNotOptimize(copy.data());
    }
}

// The source is const and outlives every copy, so each pass starts from the same unchanged text.
// The time above that of zstringCopy is the cost of the first write to a fresh copy.
void zstringCopyAndWrite(benchmark::State &state)
{
    const ZString source(1000, ZChar('x'));
    for (auto _ : state) {
        ZString copy = source;
        copy[0] = ZChar('y');
        benchmark::DoNotOptimize(copy.constData());
    }
}

void u16stringCopyAndWrite(benchmark::State &state)
{
    const std::u16string source(1000, u'x');
    for (auto _ : state) {
        std::u16string copy = source;
        copy[0] = u'y';
        benchmark::DoNotOptimize(copy.data());
    }
}

} // namespace

// Only functions registered here are run. Each Z type's entry is followed by its standard
// counterpart, which puts the two results side by side.
BENCHMARK(zstringAppend);
BENCHMARK(u16stringAppend);
BENCHMARK(zbytearrayAppend);
BENCHMARK(stdStringAppend);
BENCHMARK(zstringInsert);
BENCHMARK(u16stringInsert);
BENCHMARK(zbytearrayInsert);
BENCHMARK(stdStringInsert);
BENCHMARK(zstringCopy);
BENCHMARK(u16stringCopy);
BENCHMARK(zbytearrayCopy);
BENCHMARK(stdStringCopy);
BENCHMARK(zstringCopyAndWrite);
BENCHMARK(u16stringCopyAndWrite);
