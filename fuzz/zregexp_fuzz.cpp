// libFuzzer target: a pattern and a subject from the input are searched with the
// memos (of failed runs and of lookahead answers) and without them (every start
// position run in full); the two match records must be the same unless a search
// gave up. A second search from a later offset repeats the
// comparison on the same engine, and replaceRegExp is run for the sanitizers.
//
// Input: a settings byte (bit 0 case-insensitive, bit 1 minimal, bits 2-4 the
// pattern syntax, bit 5 the smallest memo window, bits 6-7 the caret mode), an
// offset byte, then the pattern up to the first newline and the subject after it,
// both read as Latin-1.
#include "zregexp.h"
#include "zregexpengine_p.h"
#include "zregexpenginecache_p.h"
#include "zregexpmatchstate_p.h"
#include "zstring.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

// A plain search is quadratic in the subject; longer subjects add nothing here.
const int MaxSubject = 512;

// The work that the searches of one input may do together (the units of
// ZRegExpMatchState::MaxSearchWork): the four compared searches and the searches
// of the replacement. An input that spends all of it takes at most about 0.3 s in
// the sanitizer build on an idle machine (lookaheads nested in repetitions are the
// costliest work per unit there, some 200 ns), well inside libFuzzer's timeout on
// a machine loaded four times over, so that a timeout points at work that escapes
// the bound, not at a busy machine.
const long long InputWork = 1LL << 20;

[[noreturn]] void fail(const char *what)
{
    fprintf(stderr, "%s\n", what);
    abort();
}

void compareSearches(const ZRegExpEngine &engine, const ZString &subject, int offset, bool minimal,
    int caretIndex, bool smallWindow)
{
    ZRegExpMatchState withMemo;
    withMemo.prepare(&engine);
    if (smallWindow)
        withMemo.memoLimit = 1;
    ZRegExpMatchState plain;
    plain.prepare(&engine);
    plain.failedRunMemo = false;
    withMemo.match(subject.unicode(), subject.size(), offset, minimal, false, caretIndex);
    plain.match(subject.unicode(), subject.size(), offset, minimal, false, caretIndex);
    // A search that stopped at its work limit answers nothing to compare (the plain
    // search, without the memos, gives up first).
    if (withMemo.gaveUp || plain.gaveUp)
        return;
    if (withMemo.capturedSize != plain.capturedSize)
        fail("records of different sizes");
    for (int i = 0; i < plain.capturedSize; ++i) {
        if (withMemo.captured[i] != plain.captured[i])
            fail("the memo search and the plain search disagree");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const unsigned settings = data[0];
    const int offsetByte = int(int8_t(data[1]));
    const char *text = reinterpret_cast<const char *>(data + 2);
    const int length = int(size - 2);
    const char *newline = static_cast<const char *>(memchr(text, '\n', size_t(length)));
    const int patternLength = newline ? int(newline - text) : length;
    const int subjectStart = newline ? patternLength + 1 : length;
    int subjectLength = length - subjectStart;
    if (subjectLength > MaxSubject)
        subjectLength = MaxSubject;

    const ZString pattern = ZString::fromLatin1(text, patternLength);
    const ZString subject = ZString::fromLatin1(text + subjectStart, subjectLength);
    const Zu::CaseSensitivity cs = (settings & 1) ? Zu::CaseInsensitive : Zu::CaseSensitive;
    const bool minimal = (settings & 2) != 0;
    const int syntax = int((settings >> 2) & 7) % 6;
    const bool smallWindow = (settings & 32) != 0;
    const int caretMode = int(settings >> 6) % 3;

    ZRegExpMatchState::fuzzingWork = InputWork;
    const ZRegExpEngine engine(ZRegExpEngineKey { pattern, syntax, cs });
    for (int round = 0; round < 2; ++round) {
        int offset = round == 0 ? 0 : offsetByte;
        if (offset < 0)
            offset += subject.size();
        const int caretIndex = caretMode == ZRegExp::CaretAtZero ? 0
            : caretMode == ZRegExp::CaretAtOffset                ? offset
                                                                 : -1;
        compareSearches(engine, subject, offset, minimal, caretIndex, smallWindow);
    }

    ZRegExp rx(pattern, cs, ZRegExp::PatternSyntax(syntax));
    rx.setMinimal(minimal);
    ZString replaced = subject;
    replaced.replaceRegExp(rx, ZString::fromLatin1("<\\1\\2>"));
    if (replaced.size() < 0)
        fail("negative size");
    return 0;
}
