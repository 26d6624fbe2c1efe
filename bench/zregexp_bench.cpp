// Matching throughput of ZRegExp on a 1 MB subject for five typical patterns,
// against std::regex (ECMAScript) and the C library's regexec (REG_EXTENDED).
// Each run counts every non-overlapping match from the start of the subject to its
// end; the three engines find the same matches for these patterns.
#include "zregexp.h"

#include <benchmark/benchmark.h>
#include <regex.h>

#include <regex>
#include <string>

namespace {

const char *const patterns[] = {
    "SOURCES", // a plain literal
    "[A-Z_]+ *\\+?=", // an assignment in a project file
    "[a-z]+\\.(cpp|h)", // a source file name
    "(foo|bar|baz)[0-9]+", // alternation followed by a number
    "^#include", // an anchored literal, never found past position 0
};

const std::string &subjectText()
{
    static std::string text;
    if (text.empty()) {
        static const char *const words[] = {
            "alpha ",
            "beta ",
            "main.cpp ",
            "SOURCES += ",
            "gamma ",
            "x.h ",
            "foo12 ",
            "delta\n",
            "HEADERS = ",
            "bar7 ",
            "epsilon ",
            "quux ",
        };
        unsigned state = 1;
        while (text.size() < 1024 * 1024) {
            state = state * 1103515245u + 12345u;
            text += words[(state >> 16) % 12];
        }
    }
    return text;
}

const ZString &zSubject()
{
    static const ZString subject
        = ZString::fromLatin1(subjectText().c_str(), int(subjectText().size()));
    return subject;
}

void BM_ZRegExp(benchmark::State &state)
{
    const ZRegExp rx { ZString(patterns[state.range(0)]) };
    const ZString &subject = zSubject();
    long matches = 0;
    for (auto _ : state) {
        matches = 0;
        int from = 0;
        int at;
        while ((at = rx.indexIn(subject, from)) != -1) {
            ++matches;
            from = at + (rx.matchedLength() > 0 ? rx.matchedLength() : 1);
        }
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = double(matches);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(subjectText().size()));
}

void BM_StdRegex(benchmark::State &state)
{
    const std::regex rx(patterns[state.range(0)], std::regex::ECMAScript);
    const std::string &subject = subjectText();
    long matches = 0;
    for (auto _ : state) {
        matches = 0;
        for (std::sregex_iterator it(subject.begin(), subject.end(), rx), end; it != end; ++it)
            ++matches;
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = double(matches);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(subjectText().size()));
}

void BM_PosixRegexec(benchmark::State &state)
{
    regex_t rx;
    regcomp(&rx, patterns[state.range(0)], REG_EXTENDED);
    const std::string &subject = subjectText();
    long matches = 0;
    for (auto _ : state) {
        matches = 0;
        // REG_STARTEND spares regexec a strlen of the rest on every call.
        regoff_t from = 0;
        const regoff_t length = regoff_t(subject.size());
        regmatch_t match;
        int flags = REG_STARTEND;
        while (from <= length) {
            match.rm_so = from;
            match.rm_eo = length;
            if (regexec(&rx, subject.c_str(), 1, &match, flags) != 0)
                break;
            ++matches;
            from = match.rm_eo > match.rm_so ? match.rm_eo : match.rm_so + 1;
            flags = REG_STARTEND | REG_NOTBOL;
        }
        benchmark::DoNotOptimize(matches);
    }
    regfree(&rx);
    state.counters["matches"] = double(matches);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(subjectText().size()));
}

} // namespace

BENCHMARK(BM_ZRegExp)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdRegex)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PosixRegexec)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
