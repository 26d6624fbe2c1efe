/*
 * Keeps the pattern settings apart from the compiled engine, so that engines are fetched on demand
 * and shared. A search, or a question that only the engine can answer, first calls
 * acquireEngine(), which takes an engine for the current key from the process-wide cache or
 * compiles one. Changing the pattern or the case sensitivity releases the engine under its old key
 * and leaves the next use to fetch another. A search stores its text and capture offsets, and
 * capturedTexts() turns them into strings later. The last functions rewrite wildcards and fixed
 * strings as the regular expressions the compiler reads.
 */
#include "zregexp.h"

#include "zdebug.h"
#include "zregexpengine_p.h"
#include "zregexpenginecache_p.h"
#include "zregexpmatchstate_p.h"

#include <limits.h>

// The changeable half of a ZRegExp. Const methods reach it through a pointer, which lets them
// compile lazily and store match results. engineKey has to describe eng for as long as eng is
// held, because releaseEngine() parks the engine under that key.
struct ZRegExpPrivate
{
    ZRegExpPrivate() : eng(nullptr), minimal(false)
    {
        engineKey.patternSyntax = ZRegExp::RegExp;
        engineKey.cs = Zu::CaseSensitive;
    }

    void acquireEngine();
    void releaseEngine();
    void prepareMatchState() { matchState.prepare(eng); }

    ZRegExpEngine *eng;
    ZRegExpEngineKey engineKey;
    // Passed to each search and not part of engineKey, so changing it keeps the engine.
    bool minimal;
    // The text of the last search, kept until capturedTexts() has cut the captures out of it.
    ZString t;
    // An empty list means that the captures have not been extracted yet.
    ZStringList capturedCache;
    ZRegExpMatchState matchState;
};

namespace {

// The cache lives from its first use to process exit; once it is gone, released
// engines are destroyed at once and acquisitions always compile.
ZRegExpEngineCache *cacheInstance = nullptr;
bool cacheDestroyed = false;

// The single instance has static storage, so its destructor runs at process exit. Setting
// cacheDestroyed there keeps a ZRegExp that outlives the cache from creating a new one that
// nothing would delete.
struct CacheReaper
{
    ~CacheReaper()
    {
        delete cacheInstance;
        cacheInstance = nullptr;
        cacheDestroyed = true;
    }
};
CacheReaper cacheReaper;

bool isTruthy(int cs)
{
    return cs != Zu::CaseInsensitive;
}

} // namespace

ZRegExpEngineCache *zRegExpEngineCacheInstance()
{
    if (cacheDestroyed)
        return nullptr;
    if (!cacheInstance) {
        cacheInstance = new ZRegExpEngineCache;
        Z_CHECK_PTR(cacheInstance);
    }
    return cacheInstance;
}

// Makes eng valid for the current key. An engine already held is kept, and its match state is left
// alone.
void ZRegExpPrivate::acquireEngine()
{
    if (eng)
        return;
    if (ZRegExpEngineCache *cache = zRegExpEngineCacheInstance())
        eng = cache->takeEngine(engineKey);
    if (eng) {
        // An engine is parked when its count has reached zero, so its new holder is counted from
        // one.
        eng->refCount = 1;
    } else {
        eng = new ZRegExpEngine(engineKey);
        Z_CHECK_PTR(eng);
    }
    prepareMatchState();
}

// Gives up this object's share. The last holder hands the engine to the cache, or deletes it when
// the cache is gone. Call this before changing engineKey, or the engine would be filed under a key
// it was not compiled for.
void ZRegExpPrivate::releaseEngine()
{
    if (!eng)
        return;
    if (--eng->refCount == 0) {
        // The cost grows with the pattern: one of 40 units costs 4 + 40 / 4 = 14.
        if (ZRegExpEngineCache *cache = zRegExpEngineCacheInstance())
            cache->insertEngine(engineKey, eng, 4 + engineKey.pattern.size() / 4);
        else
            delete eng;
    }
    eng = nullptr;
    matchState.drop();
}

// --- construction -------------------------------------------------------------------

ZRegExp::ZRegExp() : priv(new ZRegExpPrivate)
{
    Z_CHECK_PTR(priv);
    priv->acquireEngine();
}

ZRegExp::ZRegExp(const ZString &pattern, Zu::CaseSensitivity cs, PatternSyntax syntax)
    : priv(new ZRegExpPrivate)
{
    Z_CHECK_PTR(priv);
    priv->engineKey.pattern = pattern;
    priv->engineKey.patternSyntax = syntax;
    priv->engineKey.cs = cs;
    priv->acquireEngine();
}

ZRegExp::ZRegExp(const ZRegExp &other) : priv(new ZRegExpPrivate)
{
    Z_CHECK_PTR(priv);
    operator=(other);
}

ZRegExp::~ZRegExp()
{
    priv->releaseEngine();
    delete priv;
}

// Shares the other object's engine and copies its last match along with the settings, so cap()
// works on the copy as well.
ZRegExp &ZRegExp::operator=(const ZRegExp &other)
{
    other.priv->acquireEngine();
    ZRegExpEngine *engine = other.priv->eng;
    // Counted before the old engine is released: when both objects already share one engine, the
    // release cannot bring its count to zero and park it.
    ++engine->refCount;
    priv->releaseEngine();
    priv->eng = engine;
    priv->engineKey = other.priv->engineKey;
    priv->minimal = other.priv->minimal;
    priv->t = other.priv->t;
    priv->capturedCache = other.priv->capturedCache;
    // The old match state was dropped with the old engine, so it is set up for the new one before
    // captures are copied into it.
    if (priv->eng)
        priv->prepareMatchState();
    const ZRegExpMatchState &from = other.priv->matchState;
    ZRegExpMatchState &to = priv->matchState;
    for (int i = 0; i < to.capturedSize && i < from.capturedSize; ++i)
        to.captured[i] = from.captured[i];
    to.gaveUp = from.gaveUp;
    return *this;
}

// Compares the settings alone; the results of the last match do not count.
bool ZRegExp::operator==(const ZRegExp &other) const
{
    return priv->engineKey == other.priv->engineKey && priv->minimal == other.priv->minimal;
}

// --- settings ---------------------------------------------------------------------------

bool ZRegExp::isEmpty() const
{
    return priv->engineKey.pattern.isEmpty();
}

ZString ZRegExp::pattern() const
{
    return priv->engineKey.pattern;
}

void ZRegExp::setPattern(const ZString &pattern)
{
    // An unchanged pattern keeps the engine and the results of the last match.
    if (priv->engineKey.pattern == pattern)
        return;
    priv->releaseEngine();
    priv->engineKey.pattern = pattern;
}

Zu::CaseSensitivity ZRegExp::caseSensitivity() const
{
    return Zu::CaseSensitivity(priv->engineKey.cs);
}

void ZRegExp::setCaseSensitivity(Zu::CaseSensitivity cs)
{
    if (isTruthy(cs) == isTruthy(priv->engineKey.cs))
        return;
    priv->releaseEngine();
    priv->engineKey.cs = cs;
}

ZRegExp::PatternSyntax ZRegExp::patternSyntax() const
{
    return PatternSyntax(priv->engineKey.patternSyntax);
}

bool ZRegExp::isMinimal() const
{
    return priv->minimal;
}

void ZRegExp::setMinimal(bool minimal)
{
    priv->minimal = minimal;
}

bool ZRegExp::isValid() const
{
    priv->acquireEngine();
    return priv->eng->isValid();
}

ZString ZRegExp::errorString() const
{
    priv->acquireEngine();
    return priv->eng->errorString();
}

bool ZRegExp::exceedsLimits() const
{
    priv->acquireEngine();
    return priv->eng->exceedsLimits();
}

ZString ZRegExp::remark() const
{
    priv->acquireEngine();
    return priv->eng->remark();
}

// --- matching ---------------------------------------------------------------------------

bool ZRegExp::searchGaveUp() const
{
    return priv->matchState.gaveUp;
}

void ZRegExp::takeSearchOutcome(const ZRegExp &searcher) const
{
    priv->matchState.gaveUp = searcher.priv->matchState.gaveUp;
}

// The budget is computed from the engine, so one has to be held first. indexIn() then draws the
// budget down.
void ZRegExp::shareSearchWork(int length) const
{
    priv->acquireEngine();
    priv->matchState.workLimit = ZRegExpMatchState::searchWork(priv->eng, length);
}

// Succeeds when the match found from the start covers the whole text. On failure the start is set
// to 0 and the length to oneTestLength, which is what matchedLength() then returns.
bool ZRegExp::exactMatch(const ZString &str) const
{
    priv->acquireEngine();
    // acquireEngine() prepares the state when it fetches an engine, but returns early for one
    // already held, so the state is prepared here for each search.
    priv->prepareMatchState();
    priv->t = str;
    priv->capturedCache.clear();
    ZRegExpMatchState &state = priv->matchState;
    state.match(str.unicode(), str.size(), 0, priv->minimal, true, 0);
    if (state.captured[1] == str.size())
        return true;
    state.captured[0] = 0;
    state.captured[1] = state.oneTestLength;
    return false;
}

int ZRegExp::indexIn(const ZString &str, int offset, CaretMode caretMode) const
{
    priv->acquireEngine();
    priv->prepareMatchState();
    priv->t = str;
    priv->capturedCache.clear();
    // A negative offset counts from the end: -2 in a text of 10 units starts at 8. The caret
    // position is taken after this step, so CaretAtOffset refers to the adjusted start.
    if (offset < 0)
        offset += str.size();
    int caretIndex = offset;
    if (caretMode == CaretAtZero)
        caretIndex = 0;
    else if (caretMode == CaretWontMatch)
        caretIndex = -1;
    ZRegExpMatchState &state = priv->matchState;
    state.match(str.unicode(), str.size(), offset, priv->minimal, false, caretIndex);
    // LLONG_MAX marks that no budget is shared and has to stay as it is; a shared budget shrinks
    // by the work of each search.
    if (state.workLimit != LLONG_MAX)
        state.workLimit -= state.workDone;
    return state.captured[0];
}

int ZRegExp::matchedLength() const
{
    const ZRegExpMatchState &state = priv->matchState;
    return state.captured ? state.captured[1] : -1;
}

int ZRegExp::captureCount() const
{
    priv->acquireEngine();
    return priv->eng->captureCount();
}

// Builds the list at the first request after a search. The offsets come in pairs of start and
// length, and pair n becomes text n: entries 2 and 3 give cap(1).
ZStringList ZRegExp::capturedTexts() const
{
    if (priv->capturedCache.isEmpty()) {
        priv->acquireEngine();
        const ZRegExpMatchState &state = priv->matchState;
        for (int i = 0; i + 1 < state.capturedSize; i += 2) {
            const int start = state.captured[i];
            const int length = state.captured[i + 1];
            // The length is tested first, so an empty capture gives an empty text, while a
            // negative start gives a null one.
            if (length == 0)
                priv->capturedCache.append(ZString(""));
            else if (start < 0)
                priv->capturedCache.append(ZString());
            else
                priv->capturedCache.append(ZString(priv->t.unicode() + start, length));
        }
        // The list now holds copies of what is needed, so the searched text is let go.
        priv->t = ZString();
    }
    return priv->capturedCache;
}

ZString ZRegExp::cap(int nth) const
{
    const ZStringList texts = capturedTexts();
    if (nth < 0 || nth >= texts.size())
        return ZString();
    return texts.at(nth);
}

// --- debug text -------------------------------------------------------------------------

ZDebug operator<<(ZDebug debug, const ZRegExp &rx)
{
    ZDebugStateGuard guard(debug);
    debug.nospace() << "ZRegExp(patternSyntax=" << int(rx.patternSyntax()) << ", pattern='"
                    << rx.pattern() << "')";
    return debug;
}

// --- pattern syntaxes ----------------------------------------------------------------------

namespace {

bool isSpecialUnit(ushort unit)
{
    static const char specials[] = "$()*+.?[\\]^{|}";
    if (unit > 0xff || unit == 0)
        return false;
    for (const char *c = specials; *c; ++c) {
        if (unit == ushort(uchar(*c)))
            return true;
    }
    return false;
}

void appendLatin1(ZString *to, const char *text)
{
    to->append(ZString::fromLatin1(text));
}

} // namespace

// Puts a backslash before each unit with a special meaning: "a.b" becomes "a\.b".
ZString ZRegExp::escape(const ZString &str)
{
    ZString quoted;
    quoted.reserve(str.size() * 2);
    const ZChar *unit = str.unicode();
    for (int i = 0; i < str.size(); ++i) {
        if (isSpecialUnit(unit[i].unicode()))
            quoted.append(ZChar('\\'));
        quoted.append(unit[i]);
    }
    // An empty input appends nothing; the result is then made empty instead of null.
    if (quoted.isNull())
        quoted = ZString("");
    return quoted;
}

// Translates unit by unit: "*.txt" becomes ".*\.txt". With escaping enabled, a backslash is held
// back in pendingBackslash until the next unit shows whether it is escaped by it.
ZString zWildcardToRegExp(const ZString &wildcard, bool enableEscaping)
{
    const int length = wildcard.size();
    if (length == 0)
        return ZString();
    const ZChar *wc = wildcard.unicode();
    ZString rx;
    bool pendingBackslash = false;
    int i = 0;
    while (i < length) {
        const ZChar c = wc[i++];
        switch (c.unicode()) {
        case '\\':
            if (!enableEscaping) {
                appendLatin1(&rx, "\\\\");
                break;
            }
            if (pendingBackslash)
                appendLatin1(&rx, "\\\\");
            pendingBackslash = true;
            // A backslash at the end has nothing to escape and is written out as a literal one.
            if (i == length) {
                appendLatin1(&rx, "\\\\");
                pendingBackslash = false;
            }
            break;
        case '*':
            appendLatin1(&rx, pendingBackslash ? "\\*" : ".*");
            pendingBackslash = false;
            break;
        case '?':
            appendLatin1(&rx, pendingBackslash ? "\\?" : ".");
            pendingBackslash = false;
            break;
        case '$':
        case '(':
        case ')':
        case '+':
        case '.':
        case '^':
        case '{':
        case '|':
        case '}':
            // A held backslash does not escape these units: it is written as a literal backslash,
            // and the unit is then quoted by itself.
            if (pendingBackslash)
                appendLatin1(&rx, "\\\\");
            pendingBackslash = false;
            rx.append(ZChar('\\'));
            rx.append(c);
            break;
        case '[':
            if (pendingBackslash) {
                appendLatin1(&rx, "\\[");
                pendingBackslash = false;
                break;
            }
            // A bracket expression is copied as it stands, with its backslashes
            // doubled; its closing bracket is left to the main loop.
            rx.append(c);
            if (i < length && wc[i] == ZChar('^'))
                rx.append(wc[i++]);
            // A ']' in first place is a member of the set, as in "[]a]", and must not end the
            // copy.
            if (i < length && wc[i] == ZChar(']'))
                rx.append(wc[i++]);
            while (i < length && wc[i] != ZChar(']')) {
                if (wc[i] == ZChar('\\'))
                    rx.append(ZChar('\\'));
                rx.append(wc[i++]);
            }
            break;
        case ']':
            if (pendingBackslash)
                rx.append(ZChar('\\'));
            pendingBackslash = false;
            rx.append(c);
            break;
        default:
            if (pendingBackslash)
                appendLatin1(&rx, "\\\\");
            pendingBackslash = false;
            rx.append(c);
            break;
        }
    }
    return rx;
}

ZString zRegExpPatternForSyntax(const ZString &pattern, int syntax)
{
    switch (syntax) {
    case ZRegExp::Wildcard:
        return zWildcardToRegExp(pattern, false);
    case ZRegExp::WildcardWithEscapes:
        return zWildcardToRegExp(pattern, true);
    case ZRegExp::FixedString:
        return ZRegExp::escape(pattern);
    // The remaining syntaxes are already in the compiler's language, so their text goes through
    // unchanged.
    default:
        return pattern;
    }
}
