// One compiled regular expression: a nondeterministic automaton whose states each
// consume one UTF-16 unit, zero-width conditions (anchors) on its transitions, an
// atom tree that places states inside groups, lookahead sub-engines and the literal
// hints that let a search skip start positions.
//
// An engine is built once (zregexpcompiler.cpp parses the pattern through the
// fragment operations of this file) and only read afterwards. It is reference
// counted with a plain int by the ZRegExp objects that use it and parked in the
// engine cache when none does; it owns its lookahead sub-engines.
#ifndef ZREGEXPENGINE_P_H
#define ZREGEXPENGINE_P_H

#include "zglobal.h"
#include "zmap.h"
#include "zregexpcharclass_p.h"
#include "zstring.h"
#include "zvector.h"

#include <limits.h>

class ZRegExpMatchState;
struct ZRegExpEngineKey;

class ZRegExpEngine
{
public:
    // The largest int plays three parts: a unit that cannot occur (first-occurrence
    // tables), an unbounded length, and a capture that is not set.
    static constexpr int NoOccurrence = INT_MAX;
    static constexpr int InftyLen = INT_MAX;
    static constexpr int EmptyCapture = INT_MAX;
    static constexpr int NumBadChars = 64;
    static constexpr int MaxLookaheads = 13;
    static constexpr int MaxBackRefs = 14;
    // Repetition counts above this are errors; InftyRep stands for "unbounded".
    static constexpr int MaxRep = 1024;
    static constexpr int InftyRep = 1025;

    // Limits that keep a short pattern from taking the stack, the memory or the
    // time of the process; a pattern past one is invalid, and exceedsLimits() says
    // that it was refused for its size rather than for its syntax.
    // Groups and lookaheads nest at most this deep, a lookahead's sub-pattern
    // counting on from its place in the pattern: the parser recurses for every
    // level, and so does the matcher for every nested lookahead. Measured at the
    // limit with the costliest shapes (nested lookaheads, compiled and matched;
    // nested groups around alternatives of anchors at their own limit), a pattern
    // takes at most about 0.3 MiB of stack in a release build on x86_64, 0.2 MiB
    // on i386 and ARM and 0.7 MiB with AddressSanitizer and
    // UndefinedBehaviorSanitizer and in the fuzzing build. Matched in a condition
    // nested to the project language's own limit, the whole run takes at most
    // 0.9 MiB, 2.7 MiB and 3.4 MiB of the main thread's 8 MiB.
    static constexpr int MaxNesting = 256;
    // Alternatives of anchors (such as "(^|\b)") nest at most this deep: their
    // algebra recurses through the alternations.
    static constexpr int MaxAnchorNesting = 1024;
    // The most that one pattern may build, counted in states, transitions,
    // alternations of anchors and units that an interval reads again: this much,
    // and ExpansionPerUnit more for each unit of the pattern. An interval copies its
    // primary, so nested intervals multiply ("(a{1,1000}){1,1000}" would copy "a" a
    // million times), and a search walks every transition at every position.
    static constexpr int MaxExpansion = 1 << 14;
    static constexpr int ExpansionPerUnit = 4;

    static constexpr int InitialState = 0;
    static constexpr int FinalState = 1;

    // Match codes of states.
    static constexpr int CharClassBit = 0x10000;
    static constexpr int BackRefBit = 0x20000;

    // Anchor codes: sets of conditions that must all hold, or (bit 31) an index
    // into the anchor alternations.
    static constexpr int Anchor_Dollar = 0x00000001;
    static constexpr int Anchor_Caret = 0x00000002;
    static constexpr int Anchor_Word = 0x00000004;
    static constexpr int Anchor_NonWord = 0x00000008;
    static constexpr int Anchor_FirstLookahead = 0x00000010;
    static constexpr int Anchor_BackRef0Empty = 0x00010000;
    static constexpr int Anchor_Alternation = int(0x80000000u);
    static constexpr int Anchor_LookaheadMask = 0x0001fff0;
    static constexpr int Anchor_BackRefMask = 0x7ffe0000;

    struct State
    {
        int atom;
        int matchCode;
        ZVector<int> outs;
        ZMap<int, int> reenter;
        ZMap<int, int> anchors;
    };

    struct Atom
    {
        int parent;
        int capture;
    };

    struct AnchorAlternation
    {
        int a;
        int b;
        // 1 for two plain codes, one more than the deeper of a and b otherwise.
        int depth;
    };

    struct Lookahead
    {
        ZRegExpEngine *engine; // a reference counted by refCount
        bool negative;
    };

    // A lookahead's sub-engine compiled from one place of the pattern, and where its
    // parsing stopped (compile's answer). One top-level compile keeps them by the
    // place: a lookahead that failed to compile leaves its text to be parsed again
    // by the engine around it, which meets the nested lookaheads again, and without
    // the memo each level of nesting would double the work.
    struct CompiledLookahead
    {
        ZRegExpEngine *engine;
        int consumed;
    };
    typedef ZMap<const ZChar *, CompiledLookahead> CompiledLookaheads;

    // What the engines of one top-level compile share: the memo of lookaheads, the
    // nesting open at the current token and what may still be built (expansion
    // limit, above). Owned by the top-level compile; its sub-engines point to it.
    struct CompileContext
    {
        explicit CompileContext(int patternLength);

        CompiledLookaheads lookaheads;
        int nesting;
        long long expansionLimit;
        long long expansionLeft;
        // Set when an engine of the compile passed a limit: all of them stop.
        bool stopped;
    };

    // One transition of the flattened table that the matcher walks: the target and
    // the anchor code and re-entered atom of the transition (0 for none).
    struct Transition
    {
        int target;
        int anchors;
        int reenter;
    };

    // A fragment of automaton built by the parser: entry and exit states with the
    // anchors around them, lengths and the literal hints of its matches.
    class Box
    {
    public:
        explicit Box(ZRegExpEngine *engine);

        void setToChar(ZChar ch);
        void setToClass(const ZRegExpCharClass &charClass);
        void setToBackRef(int n);

        void append(const Box &b);
        void alternate(const Box &b);
        void repeat(int atom);
        void makeOptional();
        void appendAnchor(int code);
        void linkAnchors(const Box &to) const;
        void installHeuristics() const;

    private:
        ZRegExpEngine *eng;
        ZVector<int> leftStates;
        ZVector<int> rightStates;
        ZMap<int, int> leftAnchors;
        ZMap<int, int> rightAnchors;
        int skipAnchors;
        int earliestStart;
        int latestStart;
        ZString goodString;
        ZString leftString;
        ZString rightString;
        int maxLength;
        int minLength;
        ZVector<int> occurrences;
    };

    explicit ZRegExpEngine(const ZRegExpEngineKey &key);
    ZRegExpEngine(Zu::CaseSensitivity cs, bool greedyQuantifiers);
    ~ZRegExpEngine();
    Z_DISABLE_COPY(ZRegExpEngine)

    bool isValid() const { return valid; }
    const ZString &errorString() const { return yyError; }
    // Whether the error is one of the limits above rather than a syntax error.
    bool exceedsLimits() const { return limitExceeded; }
    // A mistake that compiled all the same, read leniently (a range of a bracket
    // expression written backwards, taken with its ends swapped); empty when none.
    const ZString &remark() const { return yyRemark; }
    int captureCount() const { return groupCount; }
    int numStates() const { return states.size(); }
    int numCaptureSlots() const { return slotCount; }
    int minimumLength() const { return minLength; }
    bool isTrivial() const { return trivial; }
    bool isCaretAnchored() const { return caretAnchored; }
    bool usesGoodString() const { return useGoodString; }
    const ZString &goodStringHint() const { return goodString; }
    Zu::CaseSensitivity caseSensitivity() const { return cs; }

    // Compiles the pattern into this fresh engine: the index of the token at which
    // parsing stopped (the length when all was read), or -1 after an error.
    int compile(const ZChar *pattern, int length);

    // The two search strategies that skip start positions.
    bool searchByGoodString(ZRegExpMatchState &state) const;
    bool searchByBadCharacters(ZRegExpMatchState &state) const;

    // Building operations used by the parser and the fragments.
    int addState(int matchCode);
    int addClassState(const ZRegExpCharClass &charClass);
    int addBackRefState(int n);
    static void unionInto(ZVector<int> *into, const ZVector<int> &from);
    // Unites the states of `to` into the outs of state `from`.
    void addTransitions(int from, const ZVector<int> &to);
    void addLoopTransitions(const ZVector<int> &from, const ZVector<int> &to, int atom);
    // How deep an anchor code's alternations nest (0 for a plain code).
    int anchorNesting(int code) const;
    int orAnchors(int a, int b);
    int andAnchors(int a, int b);
    void addTransitionAnchor(int from, int to, int a);
    int openAtom(bool capturing);
    void closeAtom(int atom, bool needCapture);
    int storeLookahead(ZRegExpEngine *subEngine, bool negative);
    // Drops one reference to a sub-engine; the last one deletes it.
    static void releaseSubEngine(ZRegExpEngine *engine);

    int refCount;

private:
    friend class ZRegExpMatchState;

    enum Token {
        Tok_Eos,
        Tok_Dollar,
        Tok_LeftParen,
        Tok_MagicLeftParen,
        Tok_PosLookahead,
        Tok_NegLookahead,
        Tok_RightParen,
        Tok_CharClass,
        Tok_Caret,
        Tok_Quantifier,
        Tok_Bar,
        Tok_Word,
        Tok_NonWord,
        Tok_Char = 0x10000,
        Tok_BackRef = 0x20000
    };
    static constexpr int EndOfPattern = -1;

    void setup();
    void chooseSearchStrategy();
    void numberCaptures();
    void buildTransitionTable();
    long long transitionWork(int from, const Transition &transition, const ZVector<int> &inside) const;

    // Tokenizer (zregexpcompiler.cpp).
    void startTokens(const ZChar *pattern, int length);
    int readUnit();
    int readToken();
    int readEscape();
    int readBracketExpression();
    int readInterval();
    int readRepetition(int defaultValue);
    int readSchemaCategory();
    void skipUnits(int n);
    void recordError(const char *text);
    // Records the error of a limit (when no error was recorded yet) and stops the
    // compile: from here the tokenizer gives the end of the pattern only.
    void stopAtLimit(const ZString &text);
    // Takes cost from what the compile may still build; false (and stopped) when
    // that passes the expansion limit.
    bool spendExpansion(long long cost);
    bool enterNesting();
    void leaveNesting();
    bool isCharToken(int token) const { return token >= Tok_Char && token < Tok_BackRef; }

    // Parser (zregexpcompiler.cpp).
    void parseAlternatives(Box *box);
    void parseSequence(Box *box);
    void parseQuantified(Box *box);
    void parsePrimary(Box *box);

    ZVector<State> states;
    ZVector<Atom> atoms;
    int atomCount;
    int currentAtom;
    ZVector<int> captureSlotsOfGroups;
    int groupCount;
    int slotCount;
    ZVector<ZRegExpCharClass> classes;
    ZVector<Lookahead *> lookaheads;
    // The context of the top-level compile while one runs (null otherwise).
    CompileContext *context;
    ZVector<AnchorAlternation> anchorAlternations;
    bool caretAnchored;
    bool trivial;
    bool valid;
    bool limitExceeded;
    Zu::CaseSensitivity cs;
    bool greedyQuantifiers;
    bool schemaEscapes;
    int highestBackRef;
    bool useGoodString;
    int earliestStart;
    int latestStart;
    ZString goodString;
    int minLength;
    ZVector<int> occurrences;

    // Matcher tables derived from the states once compiled: the transitions of
    // state s are transitionTable[firstTransition[s]] up to firstTransition[s + 1].
    ZVector<Transition> transitionTable;
    ZVector<int> firstTransition;
    // The work units (see ZRegExpMatchState::MaxSearchWork) that a thread in
    // state s costs a step at most: its transitions with the captures they update;
    // passWork is that of every state and one step, what one pass over one unit of
    // the subject costs.
    ZVector<long long> stateWork;
    long long passWork;

    // Tokenizer state, live only while compiling.
    const ZChar *yyIn;
    int yyPos0;
    int yyPos;
    int yyLen;
    int yyCh;
    ZRegExpCharClass *yyCharClass;
    int yyMinRep;
    int yyMaxRep;
    ZString yyError;
    ZString yyRemark;
    int yyTok;
    bool yyMayCapture;
};

#endif // ZREGEXPENGINE_P_H
