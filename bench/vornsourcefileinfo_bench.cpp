// The dependency scanner over a generated tree: 5,000 sources in 50 directories
// that share 500 headers in 10 directories, each source with a header of its own
// directory and a dozen shared ones through the search directory, each header with
// a few more. BM_Scan adds every source with the include scan and asks for every
// dependency list, as a generator does; its counters give the files read (each
// header once), the dependencies listed, the scanner's heap at the end of the scan
// and the process's peak memory. BM_GccMM runs "g++ -MM" over the same sources for
// comparison, with the processor time of the compiler processes as a counter. The tree lives in
// /tmp and is removed at exit. Run by hand: build-host/bench/vornsourcefileinfo_bench
#include "generators/vornsourcefileinfo.h"
#include "option.h"

#include "zbytearray.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

constexpr int SourceCount = 5000;
constexpr int SourceDirs = 50;
constexpr int HeaderCount = 500;
constexpr int HeaderDirs = 10;

const std::string &treeRoot()
{
    static const std::string root = "/tmp/vorn-scan-bench-" + std::to_string(getpid());
    return root;
}

void removeTree()
{
    const std::string command = "rm -rf '" + treeRoot() + "'";
    if (system(command.c_str()) != 0)
        fprintf(stderr, "could not remove %s\n", treeRoot().c_str());
}

unsigned nextRandom()
{
    static unsigned state = 12345;
    state = state * 1103515245u + 12345u;
    return (state >> 16) & 0x7fff;
}

std::string headerName(int n)
{
    return "d" + std::to_string(n % HeaderDirs) + "/h" + std::to_string(n) + ".h";
}

// Code around the directives, so that the lexer has text to pass over as in a real
// file: comments, literals, declarations.
std::string filler(int lines)
{
    std::string text;
    for (int i = 0; i < lines; ++i) {
        switch (i % 5) {
        case 0:
            text += "// A comment line about the code that follows, as found in sources.\n";
            break;
        case 1:
            text += "static const char *text" + std::to_string(i)
                + " = \"some \\\"quoted\\\" text\";\n";
            break;
        case 2:
            text += "/* A block comment\n   over two lines */ int value" + std::to_string(i)
                + " = 42;\n";
            break;
        case 3:
            text += "inline int function" + std::to_string(i)
                + "(int a, int b) { return a * b + 'x'; }\n";
            break;
        default:
            text += "struct Type" + std::to_string(i) + " { int member; double other; };\n";
            break;
        }
    }
    return text;
}

void writeFile(const std::string &name, const std::string &text)
{
    FILE *f = fopen(name.c_str(), "wb");
    if (!f) {
        fprintf(stderr, "cannot write %s\n", name.c_str());
        exit(1);
    }
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

std::vector<std::string> &sources()
{
    static std::vector<std::string> names;
    return names;
}

void ensureTree()
{
    if (!sources().empty())
        return;
    const std::string &root = treeRoot(); // built before the handler that needs it
    atexit(removeTree);
    mkdir(root.c_str(), 0755);
    mkdir((root + "/include").c_str(), 0755);
    mkdir((root + "/src").c_str(), 0755);
    for (int d = 0; d < HeaderDirs; ++d)
        mkdir((root + "/include/d" + std::to_string(d)).c_str(), 0755);
    for (int n = 0; n < HeaderCount; ++n) {
        std::string text = "#pragma once\n";
        for (int i = int(nextRandom() % 4); i > 0; --i)
            text += "#include <" + headerName(int(nextRandom() % HeaderCount)) + ">\n";
        writeFile(root + "/include/" + headerName(n), text + filler(80));
    }
    for (int d = 0; d < SourceDirs; ++d) {
        const std::string dir = root + "/src/p" + std::to_string(d);
        mkdir(dir.c_str(), 0755);
        writeFile(
            dir + "/local.h", "#pragma once\n#include <" + headerName(d) + ">\n" + filler(20));
    }
    for (int n = 0; n < SourceCount; ++n) {
        const std::string name
            = root + "/src/p" + std::to_string(n % SourceDirs) + "/f" + std::to_string(n) + ".cpp";
        std::string text = "#include \"local.h\"\n";
        for (int i = 0; i < 12; ++i)
            text += "#include <" + headerName(int(nextRandom() % HeaderCount)) + ">\n";
        writeFile(name, text + filler(150));
        sources().push_back(name);
    }
}

// Counts the files the scanner opens.
class CountingScanner : public VornSourceFileInfo
{
public:
    DepFileName fixScannedPath(const DepFileName &name, bool forOpen) override
    {
        if (forOpen)
            ++reads;
        return name;
    }
    long reads = 0;
};

ZString str(const std::string &s)
{
    return ZString::fromLatin1(s.c_str(), int(s.size()));
}

void BM_Scan(benchmark::State &state)
{
    ensureTree();
    Option::dirSeparator = str("/");
    std::vector<ZString> names;
    for (const std::string &name : sources())
        names.push_back(str(name));
    long reads = 0;
    long listed = 0;
    size_t heap = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        CountingScanner *scanner = new CountingScanner;
        ZList<DepFileName> dirs;
        dirs.append(DepFileName(str(treeRoot() + "/include")));
        scanner->removeDuplicateFileNames(dirs);
        for (const ZString &name : names)
            scanner->addSourceFile(name, VornSourceFileInfo::SeekIncludes, TypeC);
        listed = 0;
        for (const ZString &name : names)
            listed += scanner->dependencies(name).size();
        heap = mallinfo2().uordblks - before;
        reads = scanner->reads;
        delete scanner;
    }
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    state.counters["files_read"] = double(reads);
    state.counters["deps_listed"] = double(listed);
    state.counters["scanner_heap_kb"] = double(heap) / 1024;
    state.counters["peak_rss_kb"] = double(usage.ru_maxrss);
}
BENCHMARK(BM_Scan)->Unit(benchmark::kMillisecond);

void BM_GccMM(benchmark::State &state)
{
    ensureTree();
    const std::string command
        = "cd '" + treeRoot() + "' && find src -name '*.cpp' | xargs g++ -MM -Iinclude > /dev/null";
    struct rusage before;
    getrusage(RUSAGE_CHILDREN, &before);
    for (auto _ : state) {
        if (system(command.c_str()) != 0)
            state.SkipWithError("g++ -MM failed");
    }
    // The compiler's own processor time: the wall time suffers on a busy machine.
    struct rusage after;
    getrusage(RUSAGE_CHILDREN, &after);
    const auto millis
        = [](const timeval &t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    state.counters["children_cpu_ms"] = millis(after.ru_utime) + millis(after.ru_stime)
        - millis(before.ru_utime) - millis(before.ru_stime);
}
BENCHMARK(BM_GccMM)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
