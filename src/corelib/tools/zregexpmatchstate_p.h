// The working storage of one regular-expression search: the thread stacks of the
// automaton run, their capture rows, the sleeping back-reference threads, the slide
// table of the bad-character search, the memo of states that failed runs visited
// and the captured array, which is the match record of the owning ZRegExp.
//
// A match state belongs to one ZRegExp (never shared); prepare() sizes its one
// working buffer for an engine, which is only read. Not copyable.
//
// A search runs the automaton from successive start positions until one run
// matches. Without back-references, whether a thread reaches the final state
// depends only on its state and its position in the subject (anchors and
// lookaheads read the subject, not the captures), so a (state, position) pair that
// a failed run reached can never lead to a match: later runs of the same search
// drop threads there. Every pair is then walked at most once over all the failed
// runs, which keeps a search linear in the subject's length where restarting at
// every position would be quadratic (e.g. "a.*b" over a long text with no "b").
#ifndef ZREGEXPMATCHSTATE_P_H
#define ZREGEXPMATCHSTATE_P_H

#include "zchar.h"
#include "zglobal.h"
#include "zlist.h"
#include "zvector.h"

class ZRegExpEngine;

class ZRegExpMatchState
{
public:
    ZRegExpMatchState();
    ~ZRegExpMatchState();
    Z_DISABLE_COPY(ZRegExpMatchState)

    void prepare(const ZRegExpEngine *engine);
    // Frees the buffer and forgets the engine and the match record.
    void drop();

    // One search from `from`, or with oneTest one test anchored at `from`; fills the
    // captured array.
    void match(
        const ZChar *subject, int length, int from, bool minimal, bool oneTest, int caretIndex);
    bool runAutomaton();
    bool anchorsHold(int offset, int code, const int *captureBegins) const;

    // The match record: [0] position, [1] length, then start and length of every
    // group; -1 everywhere after a failed search. Null when no engine is prepared.
    int *captured;
    int capturedSize;
    int matchLength;
    int oneTestLength;

    // Whether searches use the memo of failed runs (the default). Off, a search
    // runs every start position in full; the differential tests compare the two.
    bool failedRunMemo;
    // The most bytes the memo may take (a bit per state and position); a longer
    // subject is remembered over a window of positions that slides with the runs.
    size_t memoLimit;

private:
    friend class ZRegExpEngine;

    bool isPreferred(
        const int *begins1, const int *ends1, const int *begins2, const int *ends2) const;
    void copyRow(int *toBegins, int *toEnds, const int *fromBegins, const int *fromEnds) const;

    void startMemo();
    void releaseMemo();
    bool visitedBefore(int state, int x);
    uchar *memoRow(int x);

    const ZChar *in;
    int pos;
    int caretPos;
    int len;
    bool minimal;

    int *buffer;
    int *inNextStack;
    int *curStack;
    int *nextStack;
    int *curCapBegin;
    int *nextCapBegin;
    int *curCapEnd;
    int *nextCapEnd;
    int *tempCapBegin;
    int *tempCapEnd;
    int *capBegin;
    int *capEnd;
    int *slideTab;
    int slideTabSize;

    // The memo of failed runs: one row of memoStride bytes (a bit per state) for
    // each position of a window of memoMask + 1 positions used as a ring. Rows of
    // positions from memoBase (at most the current run's start) up to memoEnd are
    // valid; rows past memoEnd are cleared as runs reach them, so a search pays
    // only for the positions its runs walk. memoRuns counts the runs of the search:
    // the memo starts with the second, as most searches need only one.
    uchar *memo;
    size_t memoCapacity;
    int memoStride;
    int memoMask;
    int memoBase;
    int memoEnd;
    int memoRuns;
    bool memoAllowed;
    bool memoOn;

    ZList<ZVector<int>> sleepers;
    const ZRegExpEngine *eng;
};

#endif // ZREGEXPMATCHSTATE_P_H
