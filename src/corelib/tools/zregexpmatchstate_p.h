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
//
// For the same reason a lookahead's answer depends only on its sub-engine and the
// position it is asked at: one search keeps every answer given (shared with the
// match states of the lookaheads nested in it), so that a lookahead inside a
// repetition runs once per position, not once per thread and position, and
// lookaheads nested in such lookaheads do not multiply the work by the subject's
// length at every level.
//
// What no memo can keep linear (back-references, whose threads depend on their
// captures, search again from every position and compare the captured text at
// every step) is bounded by the work a search may do: past it the search stops,
// reports no match and sets gaveUp, so that no search runs for minutes.
#ifndef ZREGEXPMATCHSTATE_P_H
#define ZREGEXPMATCHSTATE_P_H

#include "zchar.h"
#include "zglobal.h"
#include "zvector.h"

class ZRegExpEngine;

class ZRegExpMatchState
{
public:
    ZRegExpMatchState();
    ~ZRegExpMatchState();
    Z_DISABLE_COPY(ZRegExpMatchState)

    // The work a search may do: SearchWorkPerPass times the work of one pass of
    // every state and transition over the subject, at least MinSearchWork (about
    // half a second in a release build) and at most MaxSearchWork (twice that, and
    // a few seconds where a large pattern's tables do not fit in the processor's
    // caches), so that the time a search may take is bounded whatever the sizes
    // of the pattern and the subject. One unit is one transition walked (with the
    // captures it updates: a unit for each group it opens or closes and for every
    // eight capture slots it copies), one look into the memo of failed runs, one
    // unit that a back-reference compares, or one state or slot of a lookahead's
    // working storage made ready. A search that
    // the memos keep linear needs at most about two passes.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    // A fuzzer gives an input a few seconds, and its build runs some thirty times
    // slower: searches give up after a few million units there.
    static constexpr long long MinSearchWork = 1LL << 22;
    static constexpr long long MaxSearchWork = MinSearchWork;
    static constexpr long long SearchWorkPerPass = 0;
    // Fuzzing builds only: the work that all searches of the process may still do
    // together, which every search takes from; a fuzz target sets it before each
    // input (one input makes many searches), and it starts unlimited. Once it is
    // spent every search gives up at once.
    static long long fuzzingWork;
#else
    static constexpr long long MinSearchWork = 1LL << 28;
    static constexpr long long MaxSearchWork = 1LL << 29;
    static constexpr long long SearchWorkPerPass = 16;
#endif
    // The work a search over length units may do (above).
    static long long searchWork(const ZRegExpEngine *engine, int length);

    struct SharedSearch;

    void prepare(const ZRegExpEngine *engine);
    // Frees the buffer and forgets the engine and the match record.
    void drop();

    // One search from `from`, or with oneTest one test anchored at `from`; fills the
    // captured array.
    void match(
        const ZChar *subject, int length, int from, bool minimal, bool oneTest, int caretIndex);
    bool runAutomaton();
    // An anchor code at position + offset; an alternation holds when any of its
    // plain codes does (walked without recursion: alternations nest deep).
    bool anchorsHold(int offset, int code, const int *captureBegins) const;

    // The match record: [0] position, [1] length, then start and length of every
    // group; -1 everywhere after a failed search. Null when no engine is prepared.
    int *captured;
    // Whether the last search stopped at its work limit (its record says no match).
    bool gaveUp;
    // The most work the next searches may do, when less than their own bound: a
    // caller that makes several searches of one task lets them share one bound.
    // workDone is what the last search did.
    long long workLimit;
    long long workDone;
    int capturedSize;
    int matchLength;
    int oneTestLength;

    // Whether searches use the memo of failed runs (the default). Off, a search
    // runs every start position in full; the differential tests compare the two.
    bool failedRunMemo;
    // The most bytes the memo may take (a bit per state and position); a longer
    // subject is remembered over a window of positions that slides with the runs.
    // The lookahead answers of a search may take as much again.
    size_t memoLimit;

private:
    friend class ZRegExpEngine;

    bool isPreferred(
        const int *begins1, const int *ends1, const int *begins2, const int *ends2) const;
    void copyRow(int *toBegins, int *toEnds, const int *fromBegins, const int *fromEnds) const;

    void searchOnce(
        const ZChar *subject, int length, int from, bool minimal, bool oneTest, int caretIndex);
    bool plainAnchorsHold(int offset, int code, const int *captureBegins) const;
    bool lookaheadMatches(const ZRegExpEngine *lookaheadEngine, int x) const;
    // Takes work from the search; false once it is spent.
    bool spendWork(long long work);
    bool outOfWork() const;
    void wakeSleepers(int step, int &nnext);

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

    // What the match states of the search in progress share (the lookahead answers
    // and the work left): owned by the outermost match() of a search, lent to the
    // match states of its lookaheads; null between searches. subjectOffset is
    // where this state's subject starts in the outermost one's.
    SharedSearch *search;
    int subjectOffset;

    // The back-reference threads asleep: rows of sleeperStride ints in sleeperRows,
    // each {the step at which it wakes, its order of falling asleep, state, the
    // slot-count begins, the slot-count ends}, rows given up kept in freeSleepers
    // for the next ones, and sleeperHeap the rows in use as a heap ordered by step
    // and order: a step finds the ones it wakes, in the order they fell asleep,
    // without looking at the others, and a search allocates nothing for them once
    // the rows it needs at one time exist.
    void putToSleep(int wakeStep, int state, const int *begins, const int *ends);
    void clearSleepers();
    ZVector<int> sleeperRows;
    ZVector<int> freeSleepers;
    ZVector<int> sleeperHeap;
    int sleeperStride;
    int sleeperOrder;
    const ZRegExpEngine *eng;
};

#endif // ZREGEXPMATCHSTATE_P_H
