// Searching and matching over a compiled ZRegExpEngine: all threads of the automaton
// run side by side without backtracking, one per state, each with the one set of
// capture positions that the preference rule picks.
#include "zregexpmatchstate_p.h"

#include "zregexpengine_p.h"
#include "zstring.h"
#include "zstringalgorithms_p.h"
#include "zstringmatcher.h"

#include "zmap.h"
#include "zvarlengtharray.h"

#include <algorithm>
#include <limits.h>
#include <stdlib.h>
#include <string.h>

namespace {

const ZChar nullSubject[1] = { ZChar() };

bool isWordUnit(ZChar unit)
{
    const ushort u = unit.unicode();
    if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_')
        return true;
    if (u < 128)
        return false;
    return ZChar::isLetterOrNumber(uint(u)) || ZChar::isMark(uint(u));
}

inline ushort lowered(ushort unit)
{
    return ushort(ZChar::toLower(uint(unit)));
}

} // namespace

// One search: the work it may still do, and for each lookahead sub-engine asked, a
// byte for each position of the outermost subject (and its end): 0 not asked yet,
// else Matches or NoMatch. A row is made when its sub-engine is first asked, while
// the rows fit in the memo limit; past it the sub-engine runs at every question.
// The match state that asks a sub-engine is kept for its next question, so that a
// lookahead asked at every step costs no allocation.
struct ZRegExpMatchState::SharedSearch
{
    enum { NotAsked = 0, Matches = 1, NoMatch = 2 };

    SharedSearch(long long work, int subjectLength, size_t limit, bool keepAnswers)
        : workLeft(work), rowSize(subjectLength + 1), bytesLeft(keepAnswers ? limit : 0)
    { }
    ~SharedSearch()
    {
        for (ZMap<const ZRegExpEngine *, ZRegExpMatchState *>::const_iterator it
             = askers.constBegin();
             it != askers.constEnd(); ++it)
            delete it.value();
    }
    Z_DISABLE_COPY(SharedSearch)

    // The answers of the sub-engine, or null when they are not kept.
    uchar *answers(const ZRegExpEngine *engine)
    {
        ZMap<const ZRegExpEngine *, ZVector<uchar>>::iterator it = rows.find(engine);
        if (it != rows.end())
            return it.value().isEmpty() ? nullptr : it.value().data();
        ZVector<uchar> &made = rows[engine];
        if (size_t(rowSize) > bytesLeft)
            return nullptr;
        bytesLeft -= size_t(rowSize);
        made = ZVector<uchar>(rowSize, uchar(NotAsked));
        return made.data();
    }

    // The match state that asks the sub-engine, prepared for it; null while it is
    // busy with a question (a lookahead is never nested in itself, so that is not
    // expected, but a fresh state answers it then).
    ZRegExpMatchState *asker(const ZRegExpEngine *engine)
    {
        ZRegExpMatchState *&state = askers[engine];
        if (!state) {
            state = new ZRegExpMatchState;
            state->prepare(engine);
        } else if (state->search) {
            return nullptr;
        }
        return state;
    }

    long long workLeft;
    int rowSize;
    size_t bytesLeft;
    ZMap<const ZRegExpEngine *, ZVector<uchar>> rows;
    ZMap<const ZRegExpEngine *, ZRegExpMatchState *> askers;
};

#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
long long ZRegExpMatchState::fuzzingWork = LLONG_MAX;
#endif

long long ZRegExpMatchState::searchWork(const ZRegExpEngine *engine, int length)
{
    const long long passes = SearchWorkPerPass * engine->passWork;
    const long long units = (long long)(std::max(length, 0)) + 1;
    // passes * units, without overflow: past MaxSearchWork it is not needed.
    const long long perPasses
        = passes > 0 && units > MaxSearchWork / passes ? MaxSearchWork : passes * units;
    return std::min(MaxSearchWork, std::max(MinSearchWork, perPasses));
}

ZRegExpMatchState::ZRegExpMatchState()
    : captured(nullptr),
      gaveUp(false),
      workLimit(LLONG_MAX),
      workDone(0),
      capturedSize(0),
      matchLength(0),
      oneTestLength(0),
      failedRunMemo(true),
      memoLimit(size_t(4) << 20),
      in(nullptr),
      pos(0),
      caretPos(0),
      len(0),
      minimal(false),
      buffer(nullptr),
      inNextStack(nullptr),
      curStack(nullptr),
      nextStack(nullptr),
      curCapBegin(nullptr),
      nextCapBegin(nullptr),
      curCapEnd(nullptr),
      nextCapEnd(nullptr),
      tempCapBegin(nullptr),
      tempCapEnd(nullptr),
      capBegin(nullptr),
      capEnd(nullptr),
      slideTab(nullptr),
      slideTabSize(0),
      memo(nullptr),
      memoCapacity(0),
      memoStride(0),
      memoMask(0),
      memoBase(0),
      memoEnd(0),
      memoRuns(0),
      memoAllowed(false),
      memoOn(false),
      search(nullptr),
      subjectOffset(0),
      sleeperStride(0),
      sleeperOrder(0),
      eng(nullptr)
{ }

ZRegExpMatchState::~ZRegExpMatchState()
{
    free(buffer);
    free(memo);
}

void ZRegExpMatchState::drop()
{
    free(buffer);
    buffer = nullptr;
    free(memo);
    memo = nullptr;
    memoCapacity = 0;
    captured = nullptr;
    capturedSize = 0;
    gaveUp = false;
    eng = nullptr;
}

void ZRegExpMatchState::prepare(const ZRegExpEngine *engine)
{
    const int ns = engine->states.size();
    const int ncap = engine->slotCount;
    slideTabSize = std::max(engine->minLength + 1, 16);
    capturedSize = 2 + 2 * engine->groupCount;
    const size_t ints = size_t(3) * ns + size_t(4) * ncap + size_t(4) * ncap * ns
        + size_t(slideTabSize) + size_t(capturedSize);
    int *grown = static_cast<int *>(realloc(buffer, ints * sizeof(int)));
    Z_CHECK_PTR(grown);
    buffer = grown;

    int *next = buffer;
    inNextStack = next;
    next += ns;
    curStack = next;
    next += ns;
    nextStack = next;
    next += ns;
    curCapBegin = next;
    next += ncap * ns;
    nextCapBegin = next;
    next += ncap * ns;
    curCapEnd = next;
    next += ncap * ns;
    nextCapEnd = next;
    next += ncap * ns;
    tempCapBegin = next;
    next += ncap;
    tempCapEnd = next;
    next += ncap;
    capBegin = next;
    next += ncap;
    capEnd = next;
    next += ncap;
    slideTab = next;
    next += slideTabSize;
    captured = next;

    for (int i = 0; i < ns; ++i)
        inNextStack[i] = -1;
    for (int i = 0; i < capturedSize; ++i)
        captured[i] = -1;
    eng = engine;
}

void ZRegExpMatchState::match(
    const ZChar *subject, int length, int from, bool minimalMatch, bool oneTest, int caretIndex)
{
    // The outermost match of a search holds what all of it shares; the lookahead
    // answers are a memo like that of failed runs, and off with it.
    if (search) {
        searchOnce(subject, length, from, minimalMatch, oneTest, caretIndex);
        return;
    }
    long long work = std::min(searchWork(eng, length), std::max(workLimit, 0LL));
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    work = std::min(work, std::max(fuzzingWork, 0LL));
#endif
    SharedSearch shared(work, length, memoLimit, failedRunMemo && !eng->lookaheads.isEmpty());
    search = &shared;
    subjectOffset = 0;
    searchOnce(subject, length, from, minimalMatch, oneTest, caretIndex);
    // A search that gave up found no match, so it left no captures behind.
    gaveUp = shared.workLeft < 0;
    workDone = work - shared.workLeft;
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    if (fuzzingWork != LLONG_MAX)
        fuzzingWork -= workDone;
#endif
    search = nullptr;
}

bool ZRegExpMatchState::spendWork(long long work)
{
    search->workLeft -= work;
    return search->workLeft >= 0;
}

bool ZRegExpMatchState::outOfWork() const
{
    return search->workLeft < 0;
}

void ZRegExpMatchState::searchOnce(
    const ZChar *subject, int length, int from, bool minimalMatch, bool oneTest, int caretIndex)
{
    bool matched = false;
    if (eng->trivial && !oneTest) {
        pos = zFindString(
            subject, length, from, eng->goodString.unicode(), eng->goodString.size(), eng->cs);
        matchLength = eng->goodString.size();
        matched = pos != -1;
    } else {
        in = subject ? subject : nullSubject;
        pos = from;
        caretPos = caretIndex;
        len = length;
        minimal = minimalMatch;
        matchLength = 0;
        oneTestLength = 0;
        if (eng->valid && pos >= 0 && pos <= len) {
            if (oneTest) {
                matched = runAutomaton();
            } else if (pos <= len - eng->minLength) {
                if (eng->caretAnchored) {
                    matched = runAutomaton();
                } else {
                    // A back-reference makes a thread's future depend on its
                    // captures, so the memo of failed runs does not hold then.
                    memoAllowed = failedRunMemo && eng->highestBackRef == 0;
                    memoRuns = 0;
                    if (eng->useGoodString)
                        matched = eng->searchByGoodString(*this);
                    else
                        matched = eng->searchByBadCharacters(*this);
                    memoAllowed = false;
                    memoOn = false;
                    releaseMemo();
                }
            }
        }
    }

    if (!matched) {
        for (int i = 0; i < capturedSize; ++i)
            captured[i] = -1;
        return;
    }
    captured[0] = pos;
    captured[1] = matchLength;
    for (int n = 1; n <= eng->groupCount; ++n) {
        const int slot = eng->captureSlotsOfGroups.at(n - 1);
        if (capBegin[slot] == ZRegExpEngine::EmptyCapture) {
            captured[2 * n] = -1;
            captured[2 * n + 1] = -1;
        } else {
            captured[2 * n] = pos + capBegin[slot];
            captured[2 * n + 1] = capEnd[slot] - capBegin[slot];
        }
    }
}

// The first row is preferred when, at the first slot where the rows differ, it
// begins earlier or, beginning together, ends later. Empty-capture is the largest
// value, so a set capture beats an unset one.
bool ZRegExpMatchState::isPreferred(
    const int *begins1, const int *ends1, const int *begins2, const int *ends2) const
{
    const int ncap = eng->slotCount;
    for (int i = 0; i < ncap; ++i) {
        if (begins1[i] != begins2[i])
            return begins1[i] < begins2[i];
        if (ends1[i] != ends2[i])
            return ends1[i] > ends2[i];
    }
    return false;
}

void ZRegExpMatchState::copyRow(
    int *toBegins, int *toEnds, const int *fromBegins, const int *fromEnds) const
{
    const size_t bytes = size_t(eng->slotCount) * sizeof(int);
    memcpy(toBegins, fromBegins, bytes);
    memcpy(toEnds, fromEnds, bytes);
}

bool ZRegExpMatchState::anchorsHold(int offset, int code, const int *captureBegins) const
{
    if ((code & ZRegExpEngine::Anchor_Alternation) == 0)
        return plainAnchorsHold(offset, code, captureBegins);
    // Code a of an alternation is tried before code b.
    ZVarLengthArray<int, 32> pending;
    pending.append(code);
    while (!pending.isEmpty()) {
        const int next = pending.last();
        pending.removeLast();
        if ((next & ZRegExpEngine::Anchor_Alternation) == 0) {
            if (plainAnchorsHold(offset, next, captureBegins))
                return true;
            continue;
        }
        const ZRegExpEngine::AnchorAlternation &alternation
            = eng->anchorAlternations.at(next ^ ZRegExpEngine::Anchor_Alternation);
        pending.append(alternation.b);
        pending.append(alternation.a);
    }
    return false;
}

bool ZRegExpMatchState::lookaheadMatches(const ZRegExpEngine *lookaheadEngine, int x) const
{
    uchar *known = search->answers(lookaheadEngine);
    if (known) {
        known += subjectOffset + x;
        if (*known != SharedSearch::NotAsked)
            return *known == SharedSearch::Matches;
    }
    ZRegExpMatchState *asker = search->asker(lookaheadEngine);
    ZRegExpMatchState fresh;
    if (!asker) {
        fresh.prepare(lookaheadEngine);
        asker = &fresh;
    }
    ZRegExpMatchState &sub = *asker;
    sub.memoLimit = memoLimit;
    sub.failedRunMemo = failedRunMemo;
    sub.search = search;
    sub.subjectOffset = subjectOffset + x;
    // A question costs its look-ups in the search's tables, like some sixteen
    // transitions, and making the state ready for it like a step of every state.
    search->workLeft -= 16 + lookaheadEngine->states.size() + sub.capturedSize;
    sub.match(in + x, len - x, 0, true, true, caretPos - x);
    sub.search = nullptr;
    const bool matches = sub.captured[0] == 0;
    // An answer cut short by the work limit is not kept (nothing is asked after it).
    if (known && search->workLeft >= 0)
        *known = matches ? SharedSearch::Matches : SharedSearch::NoMatch;
    return matches;
}

bool ZRegExpMatchState::plainAnchorsHold(int offset, int code, const int *captureBegins) const
{
    const int x = pos + offset;
    if ((code & ZRegExpEngine::Anchor_Caret) != 0 && x != caretPos)
        return false;
    if ((code & ZRegExpEngine::Anchor_Dollar) != 0 && x != len)
        return false;
    if ((code & (ZRegExpEngine::Anchor_Word | ZRegExpEngine::Anchor_NonWord)) != 0) {
        const bool before = x > 0 && isWordUnit(in[x - 1]);
        const bool after = x != len && isWordUnit(in[x]);
        if ((code & ZRegExpEngine::Anchor_Word) != 0 && before == after)
            return false;
        if ((code & ZRegExpEngine::Anchor_NonWord) != 0 && before != after)
            return false;
    }
    if ((code & ZRegExpEngine::Anchor_LookaheadMask) != 0) {
        for (int j = 0; j < eng->lookaheads.size(); ++j) {
            if ((code & (ZRegExpEngine::Anchor_FirstLookahead << j)) == 0)
                continue;
            const ZRegExpEngine::Lookahead *lookahead = eng->lookaheads.at(j);
            if (lookaheadMatches(lookahead->engine, x) == lookahead->negative)
                return false;
        }
    }
    if ((code & ZRegExpEngine::Anchor_BackRefMask) != 0) {
        for (int n = 1; n <= eng->highestBackRef; ++n) {
            if ((code & (ZRegExpEngine::Anchor_BackRef0Empty << n)) == 0)
                continue;
            if (captureBegins[eng->captureSlotsOfGroups.at(n - 1)] != ZRegExpEngine::EmptyCapture)
                return false;
        }
    }
    return true;
}

// --- memo of failed runs -----------------------------------------------------------

namespace {

// A larger memo is not kept between searches.
constexpr size_t MemoKept = size_t(4) << 10;
// Rows are cleared this many positions ahead at a time.
constexpr int MemoClearAhead = 256;

} // namespace

// Called for the second run of a search: the window covers every position a run
// from here can reach (up to len + 1: a state may take the end-of-text unit),
// within memoLimit; a run that goes past the window is not remembered there.
void ZRegExpMatchState::startMemo()
{
    memoStride = (eng->states.size() + 7) / 8;
    const long long reach = (long long)(len - pos) + 2;
    long long window = 64;
    while (window < reach && size_t(window * 2) * size_t(memoStride) <= memoLimit)
        window *= 2;
    const size_t bytes = size_t(window) * size_t(memoStride);
    if (bytes > memoCapacity) {
        free(memo);
        memo = static_cast<uchar *>(malloc(bytes));
        Z_CHECK_PTR(memo);
        memoCapacity = bytes;
    }
    memoMask = int(window - 1);
    memoBase = pos;
    memoEnd = pos;
    memoOn = true;
}

void ZRegExpMatchState::releaseMemo()
{
    if (memoCapacity <= MemoKept)
        return;
    free(memo);
    memo = nullptr;
    memoCapacity = 0;
}

// The memo row of position x (never before the current run's start), cleared when
// first reached; null past the window.
uchar *ZRegExpMatchState::memoRow(int x)
{
    if (x < memoBase)
        return nullptr;
    if (x >= memoEnd) {
        const int window = memoMask + 1;
        if (x - memoBase >= window) {
            // The rows before this run's start are no longer needed: the window
            // slides up to it and their ring slots take the next positions.
            memoBase = pos;
            if (memoEnd < pos)
                memoEnd = pos;
            if (x - memoBase >= window)
                return nullptr;
        }
        int clearTo = std::max(x + 1, memoEnd + MemoClearAhead);
        clearTo = std::min(clearTo, memoBase + window);
        clearTo = std::min(clearTo, len + 2);
        for (int p = memoEnd; p < clearTo;) {
            const int slot = p & memoMask;
            const int run = std::min(clearTo - p, window - slot);
            memset(memo + size_t(slot) * size_t(memoStride), 0, size_t(run) * size_t(memoStride));
            p += run;
        }
        memoEnd = clearTo;
    }
    return memo + size_t(x & memoMask) * size_t(memoStride);
}

// Marks (state, x) as reached by this run; true when an earlier run of the search,
// which failed, reached it already.
bool ZRegExpMatchState::visitedBefore(int state, int x)
{
    uchar *row = memoRow(x);
    if (!row)
        return false;
    uchar &cell = row[state >> 3];
    const uchar bit = uchar(1u << (state & 7));
    if ((cell & bit) != 0)
        return true;
    cell = uchar(cell | bit);
    return false;
}

// --- the automaton ---------------------------------------------------------------------

bool ZRegExpMatchState::runAutomaton()
{
    typedef ZRegExpEngine E;
    const int ncap = eng->slotCount;
    const bool caseSensitive = eng->cs != Zu::CaseInsensitive;
    const E::State *states = eng->states.constData();
    const E::Atom *atoms = eng->atoms.constData();
    const E::Transition *transitions = eng->transitionTable.constData();
    const int *firstTransition = eng->firstTransition.constData();
    const long long *stateWork = eng->stateWork.constData();
    const ZRegExpCharClass *classes = eng->classes.constData();
    const int *slotsOfGroups = eng->captureSlotsOfGroups.constData();
    const int rest = len - pos;
    if (memoAllowed && !memoOn && memoRuns++ > 0)
        startMemo();
    const bool useMemo = memoOn;

    int ncur = 1;
    int nnext = 0;
    curStack[0] = E::InitialState;
    for (int k = 0; k < ncap; ++k) {
        curCapBegin[k] = E::EmptyCapture;
        curCapEnd[k] = E::EmptyCapture;
    }
    matchLength = -1;
    oneTestLength = -1;
    int i = 0;
    bool stop = false;

    while ((ncur > 0 || !sleeperHeap.isEmpty()) && i <= rest && !stop) {
        const ushort ch = i < rest ? in[pos + i].unicode() : ushort(0);
        long long work = 1;
        for (int j = 0; j < ncur; ++j) {
            const int cur = curStack[j];
            const int *rowBegins = curCapBegin + j * ncap;
            const int *rowEnds = curCapEnd + j * ncap;
            const E::Transition *t = transitions + firstTransition[cur];
            const E::Transition *tEnd = transitions + firstTransition[cur + 1];
            work += stateWork[cur];
            for (; t != tEnd; ++t) {
                const int next = t->target;
                if (t->anchors != 0 && !anchorsHold(i, t->anchors, rowBegins))
                    continue;

                // Does the target state take the unit at i?
                const int code = states[next].matchCode;
                int sleep = 0;
                bool inside;
                if (code < E::CharClassBit) {
                    inside = caseSensitive ? code == ch : lowered(ushort(code)) == lowered(ch);
                } else if (next == E::FinalState) {
                    matchLength = i;
                    stop = minimal;
                    inside = true;
                } else if (code < E::BackRefBit) {
                    const ZRegExpCharClass &charClass = classes[code ^ E::CharClassBit];
                    if (caseSensitive) {
                        inside = charClass.contains(ch);
                    } else if (charClass.negative()) {
                        inside = charClass.contains(ZChar(lowered(ch)))
                            && charClass.contains(ZChar(ushort(ZChar::toUpper(uint(ch)))));
                    } else {
                        inside = charClass.contains(ZChar(lowered(ch)))
                            || charClass.contains(ZChar(ushort(ZChar::toUpper(uint(ch)))));
                    }
                } else {
                    const int n = code ^ E::BackRefBit;
                    inside = false;
                    if (n <= ncap) {
                        const int slot = slotsOfGroups[n - 1];
                        const int begin = rowBegins[slot];
                        if (begin != E::EmptyCapture) {
                            const ushort first = in[pos + begin].unicode();
                            inside = caseSensitive ? first == ch : lowered(first) == lowered(ch);
                        }
                        if (inside) {
                            const int end = rowEnds[slot];
                            const int delta = end == E::EmptyCapture ? i - begin : end - begin;
                            inside = delta <= len - (pos + i);
                            if (inside)
                                work += delta;
                            for (int c = 1; inside && c < delta; ++c) {
                                const ushort a = in[pos + begin + c].unicode();
                                const ushort b = in[pos + i + c].unicode();
                                inside = caseSensitive ? a == b : lowered(a) == lowered(b);
                            }
                            if (inside && delta > 1)
                                sleep = delta - 1;
                        }
                    }
                }
                if (!inside)
                    continue;

                // The thread moves to the target; a target already reached in this
                // step keeps its row unless the new one is preferred. A target that
                // an earlier failed run reached at the same position cannot match.
                int slot = inNextStack[next];
                const bool newSlot = slot == -1;
                if (newSlot && useMemo && next != E::FinalState) {
                    // A look into the memo costs a unit: its rows are far apart
                    // for a large pattern, and reading them takes the time.
                    ++work;
                    if (visitedBefore(next, pos + i + 1))
                        continue;
                }
                int *begins;
                int *ends;
                if (newSlot) {
                    slot = nnext++;
                    inNextStack[next] = slot;
                    nextStack[slot] = next;
                    begins = nextCapBegin + slot * ncap;
                    ends = nextCapEnd + slot * ncap;
                } else {
                    begins = tempCapBegin;
                    ends = tempCapEnd;
                }

                if (ncap > 0) {
                    copyRow(begins, ends, rowBegins, rowEnds);
                    int a = states[next].atom;
                    int stopAtom;
                    const int reentered = t->reenter;
                    if (reentered > 0) {
                        // Atoms are numbered in opening order, so the atoms inside the
                        // re-entered one follow it as one run: their captures restart.
                        for (int e = reentered + 1;
                             e < eng->atomCount && atoms[e].parent >= reentered; ++e) {
                            const int cap = atoms[e].capture;
                            if (cap >= 0) {
                                begins[cap] = E::EmptyCapture;
                                ends[cap] = E::EmptyCapture;
                            }
                        }
                        stopAtom = atoms[reentered].parent;
                    } else {
                        int x = states[cur].atom;
                        int y = a;
                        while (x != y) {
                            if (x > y) {
                                const int cap = atoms[x].capture;
                                if (cap >= 0) {
                                    if (begins[cap] == i) {
                                        begins[cap] = E::EmptyCapture;
                                        ends[cap] = E::EmptyCapture;
                                    } else {
                                        ends[cap] = i;
                                    }
                                }
                                x = atoms[x].parent;
                            } else {
                                y = atoms[y].parent;
                            }
                        }
                        stopAtom = x;
                    }
                    while (a > stopAtom) {
                        const int cap = atoms[a].capture;
                        if (cap >= 0) {
                            begins[cap] = i;
                            ends[cap] = E::EmptyCapture;
                        }
                        a = atoms[a].parent;
                    }
                    if (!newSlot && sleep == 0
                        && isPreferred(tempCapBegin, tempCapEnd, nextCapBegin + slot * ncap,
                            nextCapEnd + slot * ncap))
                        copyRow(nextCapBegin + slot * ncap, nextCapEnd + slot * ncap, tempCapBegin,
                            tempCapEnd);
                }

                // A back-reference longer than one unit sleeps until its last unit.
                // Only the slot this transition took is given up: a thread that
                // reached the state earlier in this step stays awake.
                if (sleep > 0) {
                    putToSleep(i + sleep, next, begins, ends);
                    work += 1 + (2 * ncap + 7) / 8;
                    if (newSlot) {
                        --nnext;
                        inNextStack[next] = -1;
                    }
                }
            }
        }

        if (ncap > 0 && inNextStack[E::FinalState] != -1) {
            const int slot = inNextStack[E::FinalState];
            copyRow(capBegin, capEnd, nextCapBegin + slot * ncap, nextCapEnd + slot * ncap);
        }

        if (!sleeperHeap.isEmpty() && sleeperRows.at(sleeperHeap.at(0)) == i)
            wakeSleepers(i, nnext);
        for (int k = 0; k < nnext; ++k)
            inNextStack[nextStack[k]] = -1;
        // A lookahead asked in this step may have spent the work too.
        if (!spendWork(work)) {
            clearSleepers();
            return false;
        }
        if (nnext == 1 && nextStack[0] == E::FinalState && sleeperHeap.isEmpty())
            stop = true;

        std::swap(curStack, nextStack);
        std::swap(curCapBegin, nextCapBegin);
        std::swap(curCapEnd, nextCapEnd);
        ncur = nnext;
        nnext = 0;
        ++i;
    }

    clearSleepers();
    oneTestLength = i - 1;
    return matchLength >= 0;
}

namespace {

// The order of the sleeper heap: the row that wakes first, and of those that wake
// together the one that fell asleep first, comes first.
struct WakesLater
{
    const int *rows;
    bool operator()(int a, int b) const
    {
        return rows[a] != rows[b] ? rows[a] > rows[b] : rows[a + 1] > rows[b + 1];
    }
};

} // namespace

void ZRegExpMatchState::putToSleep(int wakeStep, int state, const int *begins, const int *ends)
{
    const int ncap = eng->slotCount;
    sleeperStride = 3 + 2 * ncap;
    int row;
    if (!freeSleepers.isEmpty()) {
        row = freeSleepers.last();
        freeSleepers.removeLast();
    } else {
        row = sleeperRows.size();
        sleeperRows.resize(row + sleeperStride);
    }
    int *data = sleeperRows.data() + row;
    data[0] = wakeStep;
    data[1] = sleeperOrder++;
    data[2] = state;
    memcpy(data + 3, begins, size_t(ncap) * sizeof(int));
    memcpy(data + 3 + ncap, ends, size_t(ncap) * sizeof(int));
    sleeperHeap.append(row);
    std::push_heap(sleeperHeap.begin(), sleeperHeap.end(), WakesLater { sleeperRows.constData() });
}

void ZRegExpMatchState::clearSleepers()
{
    // Sized down, not freed: the next run reuses the rows.
    sleeperHeap.resize(0);
    freeSleepers.resize(0);
    sleeperRows.resize(0);
    sleeperOrder = 0;
}

// The threads that fell asleep to wake at this step, in the order they fell asleep,
// take their place in the next stack.
void ZRegExpMatchState::wakeSleepers(int step, int &nnext)
{
    const int ncap = eng->slotCount;
    while (!sleeperHeap.isEmpty() && sleeperRows.at(sleeperHeap.at(0)) == step) {
        std::pop_heap(
            sleeperHeap.begin(), sleeperHeap.end(), WakesLater { sleeperRows.constData() });
        const int row = sleeperHeap.last();
        sleeperHeap.removeLast();
        freeSleepers.append(row);
        const int *sleeper = sleeperRows.constData() + row;
        const int next = sleeper[2];
        const int *begins = sleeper + 3;
        const int *ends = begins + ncap;
        int slot = inNextStack[next];
        if (slot == -1) {
            slot = nnext++;
            inNextStack[next] = slot;
            nextStack[slot] = next;
            copyRow(nextCapBegin + slot * ncap, nextCapEnd + slot * ncap, begins, ends);
        } else if (isPreferred(
                       begins, ends, nextCapBegin + slot * ncap, nextCapEnd + slot * ncap)) {
            copyRow(nextCapBegin + slot * ncap, nextCapEnd + slot * ncap, begins, ends);
        }
    }
}

// --- search strategies ------------------------------------------------------------------

bool ZRegExpEngine::searchByGoodString(ZRegExpMatchState &state) const
{
    int k = state.pos + earliestStart;
    const ZStringMatcher matcher(goodString.unicode(), goodString.size(), cs);
    while ((k = matcher.indexIn(state.in, state.len, k)) != -1) {
        const int from = k - latestStart;
        const int to = k - earliestStart;
        if (state.pos < from)
            state.pos = from;
        while (state.pos <= to) {
            if (state.runAutomaton())
                return true;
            if (state.outOfWork())
                return false;
            ++state.pos;
        }
        ++k;
    }
    return false;
}

bool ZRegExpEngine::searchByBadCharacters(ZRegExpMatchState &state) const
{
    const int minl = minLength;
    const int slideSize = state.slideTabSize;
    int *slide = state.slideTab;
    const int *table = occurrences.constData();
    const ZChar *in = state.in;
    const int last = state.len - minl;
    memset(slide, 0, size_t(slideSize) * sizeof(int));

    for (int i = 0; i < minl; ++i) {
        int sk = table[in[state.pos + i].unicode() % NumBadChars];
        if (sk == NoOccurrence)
            sk = i + 1;
        if (sk > 0) {
            int k = i + 1 - sk;
            if (k < 0) {
                sk = i + 1;
                k = 0;
            }
            slide[k] = std::max(slide[k], sk);
        }
    }

    if (state.pos > last)
        return false;
    int head = 0;
    int next = 0;
    for (;;) {
        if (++next == slideSize)
            next = 0;
        if (slide[head] > 0) {
            slide[next] = std::max(slide[next], slide[head] - 1);
            slide[head] = 0;
        } else if (state.runAutomaton()) {
            return true;
        } else if (state.outOfWork()) {
            return false;
        }
        if (state.pos == last)
            return false;

        const int sk = table[in[state.pos + minl].unicode() % NumBadChars];
        if (sk == NoOccurrence) {
            slide[next] = minl;
        } else if (sk > 0) {
            int k = next + minl - sk;
            if (k >= slideSize)
                k -= slideSize;
            slide[k] = std::max(slide[k], sk);
        }
        head = next;
        ++state.pos;
    }
}
