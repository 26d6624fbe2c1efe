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

// Shapes where every start position fails after a long run of the automaton: a
// search over N units of them that restarts at every position walks about N * N / 2
// units, one that remembers the failed runs about N.
struct LongRunCase
{
    const char *pattern;
    const char *unit;
};

const LongRunCase longRunCases[] = {
    { "a.*b", "a" }, // no "b" anywhere
    { "\\w+\\s*=", "ab" }, // one long word, not followed by "="
    { "x[^;]*;", "x1" }, // an opening unit at every other position, no closing one
};

void BM_ZRegExpLongFailedRuns(benchmark::State &state)
{
    const LongRunCase &c = longRunCases[state.range(0)];
    const int length = int(state.range(1));
    const ZString unit = ZString::fromLatin1(c.unit);
    ZString subject;
    while (subject.size() < length)
        subject += unit;
    const ZRegExp rx { ZString::fromLatin1(c.pattern) };
    int at = 0;
    for (auto _ : state) {
        at = rx.indexIn(subject);
        benchmark::DoNotOptimize(at);
    }
    state.counters["found"] = double(at != -1);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(length));
}

// Replacement with back-references at every other unit: the text rewritten in place
// at each match moves its tail once per match.
void BM_ZStringReplaceBackReferences(benchmark::State &state)
{
    const int length = int(state.range(0));
    const ZString text(length, ZChar('a'));
    const ZRegExp rx(ZString::fromLatin1("(a)a"));
    const ZString after = ZString::fromLatin1("<\\1>");
    int size = 0;
    for (auto _ : state) {
        ZString s = text;
        s.replaceRegExp(rx, after);
        size = s.size();
        benchmark::DoNotOptimize(size);
    }
    state.counters["size"] = double(size);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(length));
}

} // namespace

BENCHMARK(BM_ZRegExpLongFailedRuns)
    ->ArgsProduct({ { 0, 1, 2 }, { 1 << 12, 1 << 14, 1 << 16 } })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZStringReplaceBackReferences)
    ->Arg(1 << 14)
    ->Arg(1 << 16)
    ->Arg(1 << 18)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZRegExp)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdRegex)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PosixRegexec)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
