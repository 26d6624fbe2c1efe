/*
 * Builds the state machine a regular expression is matched with. The constructor resets the engine
 * through setup() and compiles the pattern; Box objects describe fragments by their entry and exit
 * states, anchors, lengths and known literals, and append(), alternate() and repeat() join them
 * while writing states and transitions into the shared engine. Anchor conditions are bit masks, or
 * indexes into a table of alternatives when no single mask will do. installHeuristics() hands a
 * fragment's search facts to the engine. numberCaptures() has to come before
 * buildTransitionTable(), which flattens the states and estimates matching work from the final
 * slot count.
 */
#include "zregexpengine_p.h"

#include "zregexp.h"
#include "zregexpenginecache_p.h"

#include <algorithm>

namespace {

// Binary search over the half-open range [begin, end); `sorted` must be ascending. For 9 in {2, 5,
// 9} the middle is 5, the range shrinks to {9}, and the next step finds it. An empty vector gives
// false.
bool sortedContains(const ZVector<int> &sorted, int value)
{
    const int *begin = sorted.constData();
    const int *end = begin + sorted.size();
    while (begin < end) {
        const int *middle = begin + (end - begin) / 2;
        if (*middle == value)
            return true;
        if (*middle < value)
            begin = middle + 1;
        else
            end = middle;
    }
    return false;
}

// Copies every entry of `from` into `into`, replacing entries of equal keys.
void takeIn(ZMap<int, int> *into, const ZMap<int, int> &from)
{
    for (ZMap<int, int>::const_iterator it = from.constBegin(); it != from.constEnd(); ++it)
        into->insert(it.key(), it.value());
}

} // namespace

// --- construction ---------------------------------------------------------------

ZRegExpEngine::CompileContext::CompileContext(int patternLength)
    : nesting(0),
      expansionLimit(MaxExpansion + (long long)ExpansionPerUnit * patternLength),
      expansionLeft(expansionLimit),
      stopped(false)
{ }

ZRegExpEngine::ZRegExpEngine(const ZRegExpEngineKey &key)
    : cs(key.cs != Zu::CaseInsensitive ? Zu::CaseSensitive : Zu::CaseInsensitive),
      greedyQuantifiers(key.patternSyntax == ZRegExp::RegExp2),
      schemaEscapes(key.patternSyntax == ZRegExp::XmlSchemaRegExp)
{
    setup();
    const ZString pattern = zRegExpPatternForSyntax(key.pattern, key.patternSyntax);
    // The pattern is valid only if compile() returns its full length. A shorter result for which
    // no error was recorded gets the delimiter message below.
    valid = compile(pattern.unicode(), pattern.size()) == pattern.size();
    if (!valid) {
        trivial = false;
        if (yyError.isEmpty())
            recordError("missing left delim");
    }
}

// Compiles nothing: the engine stays empty and `valid` stays false, as setup() leaves it.
ZRegExpEngine::ZRegExpEngine(Zu::CaseSensitivity caseSensitivity, bool greedy)
    : cs(caseSensitivity), greedyQuantifiers(greedy), schemaEscapes(false)
{
    setup();
}

void ZRegExpEngine::setup()
{
    // The creator holds the first reference; releaseSubEngine() deletes the engine when the count
    // drops to zero.
    refCount = 1;
    context = nullptr;
    // The size must not start at zero, because openAtom() grows the vector by doubling it.
    atoms.resize(32);
    atomCount = 0;
    currentAtom = -1;
    groupCount = 0;
    slotCount = 0;
    caretAnchored = true;
    trivial = true;
    valid = false;
    limitExceeded = false;
    highestBackRef = 0;
    useGoodString = true;
    earliestStart = 0;
    latestStart = 0;
    minLength = 0;
    passWork = 1;
    occurrences = ZVector<int>(NumBadChars, 0);
    yyIn = nullptr;
    yyPos0 = 0;
    yyPos = 0;
    yyLen = 0;
    yyCh = EndOfPattern;
    yyCharClass = nullptr;
    yyMinRep = 0;
    yyMaxRep = 0;
    yyTok = Tok_Eos;
    yyMayCapture = true;
}

ZRegExpEngine::~ZRegExpEngine()
{
    // Each Lookahead record belongs to this engine alone, but the engine inside it is reference
    // counted, so it is released rather than deleted.
    for (int i = 0; i < lookaheads.size(); ++i) {
        releaseSubEngine(lookaheads.at(i)->engine);
        delete lookaheads.at(i);
    }
    delete yyCharClass;
}

// --- building operations ----------------------------------------------------------

int ZRegExpEngine::addState(int matchCode)
{
    spendExpansion(1);
    State state;
    // The state belongs to whichever atom is open now, so openAtom() must run before the states of
    // a group are added.
    state.atom = currentAtom;
    state.matchCode = matchCode;
    states.append(state);
    return states.size() - 1;
}

int ZRegExpEngine::addClassState(const ZRegExpCharClass &charClass)
{
    classes.append(charClass);
    return addState(CharClassBit | (classes.size() - 1));
}

int ZRegExpEngine::addBackRefState(int n)
{
    // The limit is tested against the highest number met so far, not against n. Past it no state
    // is added, and the 0 returned is no new state's index.
    if (n > highestBackRef)
        highestBackRef = n;
    if (highestBackRef > MaxBackRefs) {
        recordError("met internal limit");
        return 0;
    }
    return addState(BackRefBit | n);
}

// Both vectors must be ascending and free of duplicates, and the result is too. Adding {5, 6} to
// {1, 4} is a plain append; adding {4, 6} needs the merge, which keeps a single 4.
void ZRegExpEngine::unionInto(ZVector<int> *into, const ZVector<int> &from)
{
    if (from.isEmpty())
        return;
    // States numbered past all the others (the usual case) need no merge.
    if (into->isEmpty() || from.first() > into->last()) {
        into->append(from);
        return;
    }
    // The fragments of an interval unite sets of hundreds of states copy after copy:
    // the merge writes straight into its result.
    ZVector<int> merged(into->size() + from.size());
    int *end = std::set_union(into->constData(), into->constData() + into->size(), from.constData(),
        from.constData() + from.size(), merged.data());
    // The vector was sized for two sets with nothing in common; shared states leave unused room at
    // the end, which is cut off here.
    merged.resize(int(end - merged.data()));
    *into = merged;
}

void ZRegExpEngine::addTransitions(int from, const ZVector<int> &to)
{
    ZVector<int> &outs = states[from].outs;
    const int before = outs.size();
    unionInto(&outs, to);
    // Only targets that were really new are charged; repeating a known transition costs nothing.
    spendExpansion(outs.size() - before);
}

void ZRegExpEngine::addLoopTransitions(const ZVector<int> &from, const ZVector<int> &to, int atom)
{
    // Only a loop that captures records where its repeats re-enter.
    if (atoms.at(atom).capture == -1) {
        for (int i = 0; i < from.size(); ++i)
            addTransitions(from.at(i), to);
        return;
    }
    for (int i = 0; i < from.size(); ++i) {
        // This copy must be taken before the new transitions go in, since afterwards every target
        // would look old. With outs {3} and `to` {3, 5}, only 5 is marked as re-entering `atom`: 3
        // could already be reached without the loop. A mark left by an earlier loop is kept too.
        const ZVector<int> earlierOuts = states.at(from.at(i)).outs;
        addTransitions(from.at(i), to);
        State &source = states[from.at(i)];
        for (int j = 0; j < to.size(); ++j) {
            const int target = to.at(j);
            if (!source.reenter.contains(target) && !sortedContains(earlierOuts, target))
                source.reenter.insert(target, atom);
        }
    }
}

int ZRegExpEngine::anchorNesting(int code) const
{
    if ((code & Anchor_Alternation) == 0)
        return 0;
    // The exclusive or strips the flag bit, which is known to be set here, and leaves the table
    // index.
    return anchorAlternations.at(code ^ Anchor_Alternation).depth;
}

int ZRegExpEngine::orAnchors(int a, int b)
{
    // When one plain mask contains the other, the smaller one decides: "A, or A and B" holds
    // exactly when A does. Masks 1 and 3 give 1, and 0 with anything plain gives 0. Masks 1 and 2
    // contain neither each other, so they need a table entry.
    if ((a & Anchor_Alternation) == 0 && (b & Anchor_Alternation) == 0
        && ((a & b) == a || (a & b) == b))
        return a & b;
    // Once the compile has stopped the engine is invalid: no anchor is needed.
    if (context && context->stopped)
        return 0;
    const int n = anchorAlternations.size();
    // Only the newest entry is compared, which is enough to share one entry between identical
    // requests made in a row.
    if (n > 0 && anchorAlternations.at(n - 1).a == a && anchorAlternations.at(n - 1).b == b)
        return Anchor_Alternation | (n - 1);
    const int depth = 1 + std::max(anchorNesting(a), anchorNesting(b));
    // Past a limit the engine is invalid: no anchor is needed any more.
    if (depth > MaxAnchorNesting) {
        stopAtLimit(ZString::fromLatin1("alternatives of anchors nested more than %1 deep")
                        .arg(MaxAnchorNesting));
        return 0;
    }
    if (!spendExpansion(1))
        return 0;
    AnchorAlternation alternation;
    alternation.a = a;
    alternation.b = b;
    alternation.depth = depth;
    anchorAlternations.append(alternation);
    return Anchor_Alternation | n;
}

// All bits of a plain mask must hold, so two plain masks are simply united. An alternation is
// distributed instead: "(p or q) and y" becomes "(p and y) or (q and y)", recursively, until plain
// masks are left.
int ZRegExpEngine::andAnchors(int a, int b)
{
    if (((a | b) & Anchor_Alternation) == 0)
        return a | b;
    // As in orAnchors(): nothing is walked once the compile has stopped.
    if (context && context->stopped)
        return 0;
    int x = b;
    int y = a;
    if ((b & Anchor_Alternation) == 0) {
        x = a;
        y = b;
    }
    // Taken by value because the recursive calls may append to anchorAlternations and move its
    // storage.
    const AnchorAlternation alternation = anchorAlternations.at(x ^ Anchor_Alternation);
    return orAnchors(andAnchors(alternation.a, y), andAnchors(alternation.b, y));
}

void ZRegExpEngine::addTransitionAnchor(int from, int to, int a)
{
    ZMap<int, int> &anchors = states[from].anchors;
    // A second way to take the same transition loosens its condition, hence "or". An unconditional
    // transition is stored as 0 for this reason: "or" with a plain mask keeps it 0, whereas a
    // missing entry would let the later anchor restrict it.
    if (anchors.contains(to))
        a = orAnchors(anchors.value(to), a);
    anchors.insert(to, a);
}

int ZRegExpEngine::openAtom(bool capturing)
{
    if (atomCount >= atoms.size())
        atoms.resize(2 * atoms.size());
    Atom &atom = atoms[atomCount];
    atom.parent = currentAtom;
    // Until numberCaptures() runs, `capture` holds a code: -2 for a numbered group, -1 for no
    // capture, and -3, set in closeAtom(), for an atom that needs a slot but has no group number.
    atom.capture = capturing ? -2 : -1;
    currentAtom = atomCount;
    return atomCount++;
}

void ZRegExpEngine::closeAtom(int atom, bool needCapture)
{
    if (greedyQuantifiers && needCapture && atoms.at(atom).capture == -1)
        atoms[atom].capture = -3;
    // Atoms must be closed in the reverse order of opening, or currentAtom would return to the
    // wrong parent.
    currentAtom = atoms.at(atom).parent;
}

void ZRegExpEngine::releaseSubEngine(ZRegExpEngine *engine)
{
    if (--engine->refCount == 0)
        delete engine;
}

// Takes over the caller's reference to subEngine, on failure as well. The result is an anchor mask
// with one bit per lookahead, the third one being Anchor_FirstLookahead << 2; 0 means that none
// was stored.
int ZRegExpEngine::storeLookahead(ZRegExpEngine *subEngine, bool negative)
{
    if (lookaheads.size() >= MaxLookaheads) {
        recordError("met internal limit");
        releaseSubEngine(subEngine);
        return 0;
    }
    Lookahead *lookahead = new Lookahead;
    Z_CHECK_PTR(lookahead);
    lookahead->engine = subEngine;
    lookahead->negative = negative;
    lookaheads.append(lookahead);
    return Anchor_FirstLookahead << (lookaheads.size() - 1);
}

// --- end of compilation -------------------------------------------------------------

void ZRegExpEngine::chooseSearchStrategy()
{
    // Besides ruling out a required literal, this return protects the divisions by minLength
    // below.
    if (minLength == 0) {
        useGoodString = false;
        return;
    }
    if (trivial) {
        useGoodString = true;
        return;
    }
    // A long literal with a well-known position scores high: 4 characters, a minLength of 8 and
    // starts between 0 and 3 give 64 * 4 / 8 - 3 = 29. The rival score sums every second entry of
    // the occurrence table, counting an absent character as minLength, and divides by minLength. A
    // tie goes to the table.
    const int goodScore = 64 * goodString.size() / minLength - (latestStart - earliestStart);
    int badScore = 0;
    for (int i = 1; i < NumBadChars; i += 2) {
        const int entry = occurrences.at(i);
        badScore += entry == NoOccurrence ? minLength : entry;
    }
    badScore /= minLength;
    useGoodString = goodScore > badScore;
}

void ZRegExpEngine::numberCaptures()
{
    // Slots are given out in opening order to groups and to -3 atoms alike, so group and slot
    // numbers can differ. Codes -2, -3, -2 become slots 0, 1, 2, and captureSlotsOfGroups becomes
    // {0, 2}.
    int nextSlot = 0;
    for (int i = 0; i < atomCount; ++i) {
        Atom &atom = atoms[i];
        if (atom.capture == -2) {
            atom.capture = nextSlot++;
            captureSlotsOfGroups.append(atom.capture);
            ++groupCount;
        } else if (atom.capture == -3) {
            atom.capture = greedyQuantifiers ? nextSlot++ : -1;
        }
    }
    slotCount = nextSlot;
    // With no group and no back-reference, captures are dropped altogether, including slots just
    // given to -3 atoms. The atom numbers kept in the states then point into an empty vector, so
    // slotCount has to be checked before they are followed, as transitionWork() does.
    if (groupCount == 0 && highestBackRef == 0) {
        slotCount = 0;
        atomCount = 0;
        atoms.clear();
    }
    // A back-reference to a group that does not exist gets a slot that is never
    // set, so it matches the empty text.
    for (int i = groupCount; i < highestBackRef; ++i)
        captureSlotsOfGroups.append(slotCount++);

    if (yyError.isEmpty()) {
        // The pattern counts as caret-anchored only if every way out of the initial state demands
        // the caret. This must be read before the loop below removes zero entries, because a zero
        // is precisely an unanchored way out. An alternation is taken as not anchored, without
        // looking inside it.
        const ZMap<int, int> &initialAnchors = states.at(InitialState).anchors;
        caretAnchored = !initialAnchors.isEmpty();
        for (ZMap<int, int>::const_iterator it = initialAnchors.constBegin();
             caretAnchored && it != initialAnchors.constEnd(); ++it) {
            if ((it.value() & Anchor_Alternation) != 0 || (it.value() & Anchor_Caret) == 0)
                caretAnchored = false;
        }
    }

    for (int s = 0; s < states.size(); ++s) {
        State &state = states[s];
        ZMap<int, int> kept;
        for (ZMap<int, int>::const_iterator it = state.anchors.constBegin();
             it != state.anchors.constEnd(); ++it) {
            if (it.value() != 0)
                kept.insert(it.key(), it.value());
        }
        state.anchors = kept;
    }
}

void ZRegExpEngine::buildTransitionTable()
{
    transitionTable.clear();
    // The transitions of state s occupy firstTransition[s] up to, but not including,
    // firstTransition[s + 1]. The extra last entry closes the final row: states with 2, 0 and 1
    // transitions give 0, 2, 2, 3.
    firstTransition.resize(states.size() + 1);
    for (int s = 0; s < states.size(); ++s) {
        const State &state = states.at(s);
        firstTransition[s] = transitionTable.size();
        for (int k = 0; k < state.outs.size(); ++k) {
            Transition transition;
            transition.target = state.outs.at(k);
            transition.anchors = state.anchors.value(transition.target, 0);
            transition.reenter = state.reenter.value(transition.target, 0);
            transitionTable.append(transition);
        }
    }
    firstTransition[states.size()] = transitionTable.size();

    // The atoms inside each atom: they follow it as one run (atoms are numbered in
    // opening order, a parent before its children).
    ZVector<int> inside(atomCount, 0);
    // Running backwards completes a child's count before it is added to its parent. If atom 0
    // holds atom 1, which holds atom 2, then inside[1] becomes 1 and inside[0] becomes 2.
    for (int e = atomCount - 1; e > 0; --e) {
        const int parent = atoms.at(e).parent;
        if (parent >= 0)
            inside[parent] += inside.at(e) + 1;
    }
    stateWork.resize(states.size());
    passWork = 1;
    for (int s = 0; s < states.size(); ++s) {
        long long work = 0;
        for (int k = firstTransition.at(s); k < firstTransition.at(s + 1); ++k)
            work += transitionWork(s, transitionTable.at(k), inside);
        stateWork[s] = work;
        // One unit for the state itself on top of its transitions, so passWork covers a pass in
        // which every state is active.
        passWork += work + 1;
    }
}

// What the matcher does for one transition at most: the transition, and with
// captures the groups it leaves, re-enters and opens, walked in the atom tree as
// the matcher walks them, and its rows of capture slots copied (a unit for every
// eight slots).
long long ZRegExpEngine::transitionWork(
    int from, const Transition &transition, const ZVector<int> &inside) const
{
    if (slotCount == 0)
        return 1;
    // Two rows of slots, rounded up to units of eight: 5 slots give (10 + 7) / 8 = 2, plus 1 for
    // the transition.
    long long work = 1 + (2 * slotCount + 7) / 8;
    int stopAtom;
    if (transition.reenter > 0) {
        work += inside.at(transition.reenter);
        stopAtom = atoms.at(transition.reenter).parent;
    } else {
        int x = states.at(from).atom;
        int y = states.at(transition.target).atom;
        // A parent has a smaller number than its children, so moving the larger of the two up
        // leads both to their nearest common ancestor, or to -1. From atoms 3 and 2, both inside
        // atom 1, this takes two steps.
        while (x != y) {
            ++work;
            if (x > y)
                x = atoms.at(x).parent;
            else
                y = atoms.at(y).parent;
        }
        stopAtom = x;
    }
    // Counts the atoms opened on the way in, from the target's atom up to but excluding stopAtom.
    for (int a = states.at(transition.target).atom; a > stopAtom; a = atoms.at(a).parent)
        ++work;
    return work;
}

// --- fragments ------------------------------------------------------------------------

ZRegExpEngine::Box::Box(ZRegExpEngine *engine)
    : eng(engine),
      skipAnchors(0),
      earliestStart(0),
      latestStart(0),
      maxLength(0),
      minLength(0),
      occurrences(NumBadChars, NoOccurrence)
{ }

// A single state is both entry and exit, and the one-character literal serves as left, right and
// best string at once.
void ZRegExpEngine::Box::setToChar(ZChar ch)
{
    const int state = eng->addState(ch.unicode());
    leftStates = ZVector<int>(1, state);
    rightStates = leftStates;
    goodString = ZString(ch);
    leftString = goodString;
    rightString = goodString;
    maxLength = 1;
    // Characters with the same remainder share an entry, so an entry holds the smallest distance
    // for the whole set.
    occurrences[ch.unicode() % NumBadChars] = 0;
    minLength = 1;
}

// The three literals stay empty, since a class does not fix which character is matched.
void ZRegExpEngine::Box::setToClass(const ZRegExpCharClass &charClass)
{
    const int state = eng->addClassState(charClass);
    leftStates = ZVector<int>(1, state);
    rightStates = leftStates;
    maxLength = 1;
    occurrences = charClass.firstOccurrence();
    minLength = 1;
}

void ZRegExpEngine::Box::setToBackRef(int n)
{
    const int state = eng->addBackRefState(n);
    leftStates = ZVector<int>(1, state);
    rightStates = leftStates;
    // The referenced text may be empty, so the fragment can be passed over, but only under the
    // anchor bit belonging to group n. The range check keeps the shift within the bits meant for
    // back-references.
    if (n >= 1 && n <= MaxBackRefs)
        skipAnchors = Anchor_BackRef0Empty << n;
    maxLength = InftyLen;
    minLength = 0;
}

// Gives each pair of exit and entry its condition: what is required after the source and what is
// required before the target must both hold.
void ZRegExpEngine::Box::linkAnchors(const Box &to) const
{
    for (int i = 0; i < to.leftStates.size(); ++i) {
        const int target = to.leftStates.at(i);
        const int after = to.leftAnchors.value(target, 0);
        for (int j = 0; j < rightStates.size(); ++j) {
            const int source = rightStates.at(j);
            const int before = rightAnchors.value(source, 0);
            eng->addTransitionAnchor(source, target, eng->andAnchors(before, after));
        }
    }
}

// The order of the steps matters: the transitions need the old exits, the literal search needs the
// old end strings, and steps 3 to 9 need the lengths from before b was added.
void ZRegExpEngine::Box::append(const Box &b)
{
    // 1-2: every exit of this fragment leads into every entry of b.
    for (int i = 0; i < rightStates.size(); ++i)
        eng->addTransitions(rightStates.at(i), b.leftStates);
    linkAnchors(b);

    // 3: when this fragment can be passed over, b's entries are entries too.
    if (minLength == 0) {
        takeIn(&leftAnchors, b.leftAnchors);
        if (skipAnchors != 0) {
            for (int i = 0; i < b.leftStates.size(); ++i) {
                const int state = b.leftStates.at(i);
                // Entering at b means passing over this fragment, so the condition for doing that
                // joins b's own entry condition.
                leftAnchors.insert(
                    state, eng->andAnchors(leftAnchors.value(state, 0), skipAnchors));
            }
        }
        unionInto(&leftStates, b.leftStates);
    }

    // 4: likewise this fragment's exits stay exits when b can be passed over.
    if (b.minLength == 0) {
        takeIn(&rightAnchors, b.rightAnchors);
        if (b.skipAnchors != 0) {
            for (int i = 0; i < rightStates.size(); ++i) {
                const int state = rightStates.at(i);
                rightAnchors.insert(
                    state, eng->andAnchors(rightAnchors.value(state, 0), b.skipAnchors));
            }
        }
        unionInto(&rightStates, b.rightStates);
    } else {
        rightAnchors = b.rightAnchors;
        rightStates = b.rightStates;
    }

    // 5: the longest literal known to lie inside the concatenation.
    if (maxLength != InftyLen) {
        if (rightString.size() + b.leftString.size()
            > std::max(goodString.size(), b.goodString.size())) {
            // The joined literal begins rightString.size() characters before the seam, and the
            // seam lies between minLength and maxLength. For "ab" followed by "cd", both starts
            // are 2 - 2 = 0 and the literal is "abcd". A literal lying wholly in b is shifted by
            // the two lengths instead.
            earliestStart = minLength - rightString.size();
            latestStart = maxLength - rightString.size();
            goodString = rightString + b.leftString;
        } else if (b.goodString.size() > goodString.size()) {
            earliestStart = minLength + b.earliestStart;
            latestStart = maxLength + b.latestStart;
            goodString = b.goodString;
        }
    }

    // 6-7: the literals at both ends.
    if (leftString.size() == maxLength)
        leftString += b.leftString;
    // The literal can reach back across the seam only if b consists of nothing else. "ab" then "c"
    // ends in "abc", but "ab" then a character class ends in no known literal.
    if (b.rightString.size() == b.maxLength)
        rightString += b.rightString;
    else
        rightString = b.rightString;

    // 8-10: lengths, first occurrences and the anchors of passing over both.
    if (maxLength == InftyLen || b.maxLength == InftyLen)
        maxLength = InftyLen;
    else
        maxLength += b.maxLength;

    for (int i = 0; i < NumBadChars; ++i) {
        const int entry = b.occurrences.at(i);
        // A character found in b at distance `entry` comes no earlier than minLength + entry in
        // the whole. With minLength 2 and entry 1 that is 3, stored only if it beats the present
        // value. The NoOccurrence marker must not enter the sum.
        if (entry != NoOccurrence && minLength + entry < occurrences.at(i))
            occurrences[i] = minLength + entry;
    }

    minLength += b.minLength;
    if (minLength == 0)
        skipAnchors = eng->andAnchors(skipAnchors, b.skipAnchors);
    else
        skipAnchors = 0;
}

void ZRegExpEngine::Box::alternate(const Box &b)
{
    unionInto(&leftStates, b.leftStates);
    takeIn(&leftAnchors, b.leftAnchors);
    unionInto(&rightStates, b.rightStates);
    takeIn(&rightAnchors, b.rightAnchors);
    // This has to be decided before minLength is lowered at the end. If both branches can be
    // empty, either condition will do; if only one can, its condition alone counts.
    if (b.minLength == 0) {
        if (minLength == 0)
            skipAnchors = eng->orAnchors(skipAnchors, b.skipAnchors);
        else
            skipAnchors = b.skipAnchors;
    }
    for (int i = 0; i < NumBadChars; ++i) {
        if (b.occurrences.at(i) < occurrences.at(i))
            occurrences[i] = b.occurrences.at(i);
    }
    // No literal is certain once there are two branches, even if both contain the same one.
    earliestStart = 0;
    latestStart = 0;
    goodString = ZString();
    leftString = ZString();
    rightString = ZString();
    maxLength = std::max(maxLength, b.maxLength);
    minLength = std::min(minLength, b.minLength);
}

// Exits lead back to the entries, under the anchors of both. minLength and the literals stay,
// because one pass is still required; makeOptional() is what lifts that.
void ZRegExpEngine::Box::repeat(int atom)
{
    eng->addLoopTransitions(rightStates, leftStates, atom);
    linkAnchors(*this);
    maxLength = InftyLen;
}

void ZRegExpEngine::Box::makeOptional()
{
    earliestStart = 0;
    latestStart = 0;
    goodString = ZString();
    leftString = ZString();
    rightString = ZString();
    // Passing over now needs no condition, even if the content could be empty only under an
    // anchor.
    skipAnchors = 0;
    minLength = 0;
}

void ZRegExpEngine::Box::appendAnchor(int code)
{
    if (code == 0)
        return;
    for (int i = 0; i < rightStates.size(); ++i) {
        const int state = rightStates.at(i);
        rightAnchors.insert(state, eng->andAnchors(rightAnchors.value(state, 0), code));
    }
    // Without this, an empty pass through the fragment would escape the anchor.
    if (minLength == 0)
        skipAnchors = eng->andAnchors(skipAnchors, code);
}

void ZRegExpEngine::Box::installHeuristics() const
{
    eng->earliestStart = earliestStart;
    eng->latestStart = latestStart;
    eng->goodString = eng->cs != Zu::CaseInsensitive ? goodString : goodString.toLower();
    eng->minLength = minLength;
    if (eng->cs != Zu::CaseInsensitive) {
        ZVector<int> table = occurrences;
        for (int i = 0; i < NumBadChars; ++i) {
            // Distances are capped at the shortest match length: with minLength 3, an entry of 5
            // becomes 3. NoOccurrence stays as a marker, which chooseSearchStrategy() counts as
            // minLength.
            if (table.at(i) != NoOccurrence && table.at(i) >= minLength)
                table[i] = minLength;
        }
        eng->occurrences = table;
    } else {
        // A zero table makes the rival score 0, so for a non-trivial pattern with a positive
        // minLength the literal is chosen whenever its own score is above zero.
        eng->occurrences.fill(0);
    }
    // Comes last because it reads the engine fields set above.
    eng->chooseSearchStrategy();
}
