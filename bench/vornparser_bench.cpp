// Parse throughput of VornParser on a generated 10 MB project file, against the
// cost of turning the same bytes into text (Latin-1 widening, then a text stream's
// readAll over the result). Run by hand: build-host/bench/vornparser_bench
#include "profile.h"
#include "vornparser.h"
#include "vornvfs.h"
#include "zbytearray.h"
#include "zstring.h"
#include "ztextstream.h"

#include <benchmark/benchmark.h>

#include <stdio.h>
#include <string>

namespace {

// A mix of what real project files hold: comments, continued assignments,
// conditions with scopes and else, test and replace calls, loops and definitions.
const std::string &projectText()
{
    static std::string text;
    if (!text.empty())
        return text;
    char chunk[1024];
    for (int i = 0; text.size() < 10u * 1024 * 1024; ++i) {
        snprintf(chunk, sizeof chunk,
            "# section %d of the generated project\n"
            "VAR_%d = value$$N a/b/c_%d.cpp \\\n"
            "    more/file_%d.cpp \"quoted %d\" $${OTHER}/x\n"
            "contains(CONFIG, debug_%d): DEFINES += DEBUG_%d\n"
            "!isEmpty(X_%d) {\n"
            "    SOURCES += $$PWD/src/file_%d.cpp $$join(LIST, \" \", -I)\n"
            "} else {\n"
            "    HEADERS *= $$[ZU_INSTALL_HEADERS]/x_%d.h $$(HOME)/y\n"
            "}\n"
            "for(f, FILES_%d): message($$f)\n"
            "defineTest(t_%d) {\n"
            "    return(true)\n"
            "}\n\n",
            i, i, i, i, i, i, i, i, i, i, i, i);
        text += chunk;
    }
    return text;
}

class NoFiles : public VornVfs
{
public:
    ReadResult readFile(int, ZString *, ZString *, ZFileVersion *) override { return ReadNotFound; }
};

void parseProject(benchmark::State &state)
{
    const ZString source = ZString::fromLatin1(projectText().data(), int(projectText().size()));
    NoFiles vfs;
    VornParser parser(nullptr, &vfs, nullptr);
    for (auto _ : state) {
        ProFile *file
            = parser.parsedProBlock(ZStringRef(&source), 0, ZString::fromLatin1("(bench)"));
        benchmark::DoNotOptimize(file->items().constData());
        file->deref();
    }
    state.SetBytesProcessed(zint64(state.iterations()) * zint64(projectText().size()));
}

void widenBytes(benchmark::State &state)
{
    const std::string &text = projectText();
    for (auto _ : state) {
        ZString widened = ZString::fromLatin1(text.data(), int(text.size()));
        benchmark::DoNotOptimize(widened.constData());
    }
    state.SetBytesProcessed(zint64(state.iterations()) * zint64(text.size()));
}

void textStreamReadAll(benchmark::State &state)
{
    const std::string &text = projectText();
    for (auto _ : state) {
        ZString widened = ZString::fromLatin1(text.data(), int(text.size()));
        ZTextStream stream(&widened, 0x1);
        ZString all = stream.readAll();
        benchmark::DoNotOptimize(all.constData());
    }
    state.SetBytesProcessed(zint64(state.iterations()) * zint64(text.size()));
}

BENCHMARK(parseProject)->Unit(benchmark::kMillisecond);
BENCHMARK(widenBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(textStreamReadAll)->Unit(benchmark::kMillisecond);

} // namespace
