// The working storage of one regular-expression search: the thread stacks of the
// automaton run, their capture rows, the sleeping back-reference threads, the slide
// table of the bad-character search and the captured array, which is the match
// record of the owning ZRegExp.
//
// A match state belongs to one ZRegExp (never shared); prepare() sizes its one
// working buffer for an engine, which is only read. Not copyable.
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

private:
    friend class ZRegExpEngine;

    bool isPreferred(
        const int *begins1, const int *ends1, const int *begins2, const int *ends2) const;
    void copyRow(int *toBegins, int *toEnds, const int *fromBegins, const int *fromEnds) const;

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

    ZList<ZVector<int>> sleepers;
    const ZRegExpEngine *eng;
};

#endif // ZREGEXPMATCHSTATE_P_H
