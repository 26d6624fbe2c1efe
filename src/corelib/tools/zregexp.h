// A regular-expression or wildcard pattern: pattern text, pattern syntax, case
// sensitivity and a minimal-matching flag, with its own record of the last match.
//
// Copies share one compiled engine by reference count; an engine that no object uses
// is parked in a process-wide cache (total cost 100) for the next object with the
// same pattern, syntax and case sensitivity. Each object keeps its own match state,
// so objects sharing an engine search independently. A pattern that does not
// compile never matches; errorString() says why.
#ifndef ZREGEXP_H
#define ZREGEXP_H

#include "zglobal.h"
#include "zstring.h"
#include "zstringlist.h"

class ZDebug;
struct ZRegExpPrivate;

class ZRegExp
{
public:
    enum PatternSyntax {
        RegExp = 0,
        Wildcard = 1,
        FixedString = 2,
        RegExp2 = 3,
        WildcardWithEscapes = 4,
        XmlSchemaRegExp = 5
    };
    enum CaretMode { CaretAtZero = 0, CaretAtOffset = 1, CaretWontMatch = 2 };

    ZRegExp();
    explicit ZRegExp(const ZString &pattern, Zu::CaseSensitivity cs = Zu::CaseSensitive,
        PatternSyntax syntax = RegExp);
    ZRegExp(const ZRegExp &other);
    ~ZRegExp();
    ZRegExp &operator=(const ZRegExp &other);

    bool operator==(const ZRegExp &other) const;
    bool operator!=(const ZRegExp &other) const { return !operator==(other); }

    bool isEmpty() const;
    ZString pattern() const;
    void setPattern(const ZString &pattern);
    Zu::CaseSensitivity caseSensitivity() const;
    void setCaseSensitivity(Zu::CaseSensitivity cs);
    PatternSyntax patternSyntax() const;
    bool isMinimal() const;
    void setMinimal(bool minimal);

    // Whether the pattern compiled.
    bool isValid() const;
    // Why the pattern did not compile (the first error found), or an empty string.
    ZString errorString() const;
    // Whether it was refused for a limit of the engine (groups nested too deep for
    // the stack, repetitions that multiply past what may be built) rather than for
    // its syntax.
    bool exceedsLimits() const;
    // A mistake in a pattern that compiled all the same, read leniently (a range
    // written backwards has its ends swapped); an empty string when there is none.
    ZString remark() const;

    // Whether the last search stopped before it could answer: it would have taken
    // far more work than one pass over the text (back-references and lookaheads
    // inside repetitions can take time that grows with the square or the cube of
    // the text's length). It then reported no match.
    bool searchGaveUp() const;

    bool exactMatch(const ZString &str) const;
    int indexIn(const ZString &str, int offset = 0, CaretMode caretMode = CaretAtZero) const;
    int matchedLength() const;
    int captureCount() const;
    ZStringList capturedTexts() const;
    ZString cap(int nth = 0) const;

    static ZString escape(const ZString &str);

private:
    // ZString's replacement (replaceRegExpWithin, which replaceRegExp calls)
    // searches with a copy of the pattern and hands back whether it gave up.
    friend class ZString;
    void takeSearchOutcome(const ZRegExp &searcher) const;
    // From here on the searches of this object share the work that one search over
    // length units may do, as the searches of one replacement do: a replacement
    // that matches at every position of a long text stops as one search over it
    // would.
    void shareSearchWork(int length) const;

    ZRegExpPrivate *priv;
};

// Writes "ZRegExp(patternSyntax=N, pattern='...')", the pattern quoted as strings are.
ZDebug operator<<(ZDebug debug, const ZRegExp &rx);

// The text the compiler reads for a pattern in the given ZRegExp::PatternSyntax.
ZString zRegExpPatternForSyntax(const ZString &pattern, int syntax);
// A shell wildcard rewritten as a regular expression; null for an empty wildcard.
ZString zWildcardToRegExp(const ZString &wildcard, bool enableEscaping);

#endif // ZREGEXP_H
