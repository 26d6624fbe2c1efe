// Reading and writing a 100 MB file line by line and in 64 KiB blocks, through
// ZFile and through stdio. The file lives in /tmp and is removed at exit.
// Run by hand: build-host/bench/zfile_bench
#include "zbytearray.h"
#include "zfile.h"
#include "zstring.h"

#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace {

// A whole multiple of LineLength, giving exactly 1,000,000 lines. It is not a multiple of
// BlockSize: 1525 full blocks leave 57,600 bytes over.
constexpr zint64 FileSize = 100 * 1000 * 1000;
constexpr int LineLength = 100; // 99 characters and a newline
constexpr int BlockSize = 64 * 1024;

const std::string &benchPath()
{
    // The process id keeps two benchmark processes running at the same time from using the same
    // file.
    static const std::string path = "/tmp/vorn-zfile-bench-" + std::to_string(getpid()) + ".dat";
    return path;
}

ZString benchName()
{
    // The path holds only ASCII characters, so the Latin-1 conversion leaves it unchanged.
    return ZString::fromLatin1(benchPath().c_str());
}

void removeBenchFile()
{
    ::unlink(benchPath().c_str());
}

const std::string &line()
{
    // 99 letters and the newline make exactly LineLength bytes, which the write loops rely on when
    // they pass that length.
    static const std::string text = std::string(LineLength - 1, 'l') + "\n";
    return text;
}

const std::string &block()
{
    static const std::string bytes(BlockSize, 'b');
    return bytes;
}

// The file to read, written once with stdio.
void ensureInput()
{
    // Every benchmark calls this function before its timed loop, but only the first call in the
    // process writes the file.
    static bool made = false;
    if (made)
        return;
    atexit(removeBenchFile);
    FILE *out = fopen(benchPath().c_str(), "w");
    for (zint64 written = 0; written < FileSize; written += LineLength)
        fwrite(line().data(), 1, LineLength, out);
    fclose(out);
    made = true;
}

void report(benchmark::State &state)
{
    // Call it after the timed loop, when state.iterations() holds the number of passes done.
    state.SetBytesProcessed(state.iterations() * FileSize);
}

void zfileWriteLines(benchmark::State &state)
{
    ensureInput();
    for (auto _ : state) {
        // Opening and closing belong to each pass, so their cost is in the result, spread over 100
        // MB.
        ZFile file(benchName());
        file.open(ZIODevice::WriteOnly);
        for (zint64 written = 0; written < FileSize; written += LineLength)
            file.write(line().data(), LineLength);
        file.close();
    }
    report(state);
}

void stdioWriteLines(benchmark::State &state)
{
    ensureInput();
    for (auto _ : state) {
        FILE *out = fopen(benchPath().c_str(), "w");
        // fputs finds the length of the string itself on each call, whereas the ZFile loop is
        // handed the length.
        for (zint64 written = 0; written < FileSize; written += LineLength)
            fputs(line().c_str(), out);
        fclose(out);
    }
    report(state);
}

void zfileWriteBlocks(benchmark::State &state)
{
    ensureInput();
    for (auto _ : state) {
        ZFile file(benchName());
        file.open(ZIODevice::WriteOnly);
        // The loop ends once FileSize is reached, and each write is a full block: 1526 blocks, or
        // 100,007,936 bytes.
        for (zint64 written = 0; written < FileSize; written += BlockSize)
            file.write(block().data(), BlockSize);
        file.close();
    }
    report(state);
}

void stdioWriteBlocks(benchmark::State &state)
{
    ensureInput();
    for (auto _ : state) {
        FILE *out = fopen(benchPath().c_str(), "w");
        for (zint64 written = 0; written < FileSize; written += BlockSize)
            fwrite(block().data(), 1, BlockSize, out);
        fclose(out);
    }
    report(state);
}

void zfileReadLines(benchmark::State &state)
{
    ensureInput();
    // Room for a full line and a terminating null. With one byte less, fgets would need two calls
    // for each line.
    char buffer[LineLength + 1];
    // Counts across all passes; handing it to DoNotOptimize afterwards keeps the counting from
    // being removed as unused.
    zint64 lines = 0;
    for (auto _ : state) {
        ZFile file(benchName());
        file.open(ZIODevice::ReadOnly);
        while (file.readLine(buffer, sizeof buffer) > 0)
            ++lines;
        file.close();
    }
    benchmark::DoNotOptimize(lines);
    report(state);
}

void stdioReadLines(benchmark::State &state)
{
    ensureInput();
    char buffer[LineLength + 1];
    zint64 lines = 0;
    for (auto _ : state) {
        FILE *in = fopen(benchPath().c_str(), "r");
        while (fgets(buffer, sizeof buffer, in))
            ++lines;
        fclose(in);
    }
    benchmark::DoNotOptimize(lines);
    report(state);
}

void zfileReadBlocks(benchmark::State &state)
{
    ensureInput();
    // Static, which keeps 64 KiB off the stack.
    static char buffer[BlockSize];
    for (auto _ : state) {
        ZFile file(benchName());
        file.open(ZIODevice::ReadOnly);
        // The last block is short but still above zero, so the loop stops only at the read after
        // it.
        while (file.read(buffer, BlockSize) > 0) { }
        file.close();
    }
    benchmark::DoNotOptimize(buffer);
    report(state);
}

void stdioReadBlocks(benchmark::State &state)
{
    ensureInput();
    static char buffer[BlockSize];
    for (auto _ : state) {
        FILE *in = fopen(benchPath().c_str(), "r");
        // With an item size of 1, fread returns a byte count, so the final 57,600 bytes count as a
        // successful read. With the block as the item, that partial read would return 0.
        while (fread(buffer, 1, BlockSize, in) > 0) { }
        fclose(in);
    }
    benchmark::DoNotOptimize(buffer);
    report(state);
}

} // namespace

// Lines are 100 bytes whatever a write benchmark left, so the reads run first.
BENCHMARK(zfileReadLines)->Unit(benchmark::kMillisecond)->Iterations(5);
// A fixed five passes, or 500 MB for each read benchmark, replaces the library's own choice of
// iteration count.
BENCHMARK(stdioReadLines)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(zfileReadBlocks)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(stdioReadBlocks)->Unit(benchmark::kMillisecond)->Iterations(5);
// From here on the input file is overwritten. The block writers leave it without a single newline,
// so a line reader placed after them would no longer measure real lines.
BENCHMARK(zfileWriteLines)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(stdioWriteLines)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(zfileWriteBlocks)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(stdioWriteBlocks)->Unit(benchmark::kMillisecond)->Iterations(5);
