// ZMessagePattern: the parsed form of the message pattern, which turns every message
// into one output line ("%{message}", "%{type}", "%{if-category}...%{endif}", ...).
//
// One process-wide pattern is built on first use from ZU_MESSAGE_PATTERN (or the
// default "%{if-category}%{category}: %{endif}%{message}") and destroyed at exit; the
// pattern owns its literal pieces and its token sequence. Pattern errors are
// reported once, when the pattern is set, and never stop the program.
#ifndef ZMESSAGEPATTERN_H
#define ZMESSAGEPATTERN_H

#include "zglobal.h"
#include "zlogging.h"

class ZByteArray;
class ZString;

class ZMessagePattern
{
public:
    enum TokenKind {
        EndToken,
        LiteralToken, // the literal text, or nothing for an unknown placeholder
        MessageToken,
        CategoryToken,
        TypeToken,
        FileToken,
        LineToken,
        FunctionToken,
        PidToken,
        AppNameToken,
        ThreadIdToken,
        ThreadPtrToken,
        TimeToken,
        IfCategoryToken,
        IfDebugToken,
        IfInfoToken,
        IfWarningToken,
        IfCriticalToken,
        IfFatalToken,
        EndIfToken
    };
    struct Token
    {
        TokenKind kind;
        const char *literal; // LiteralToken only: one of `literals`, 0-terminated Latin-1
    };

    ZMessagePattern();
    ~ZMessagePattern();
    Z_DISABLE_COPY(ZMessagePattern)

    // Rebuilds literals and tokens; pattern errors are written to standard error.
    void setPattern(const ZString &pattern);

    // The sequence ends with an EndToken.
    const Token *tokens() const noexcept { return m_tokens; }

private:
    void clear();

    char **m_literals; // null-terminated list of owned texts
    Token *m_tokens;
};

// The message as one line through the process-wide pattern, without the newline;
// the bare text once the pattern has been destroyed at exit.
ZString zFormatLogMessage(ZMessageType type, const ZMessageContext &context, const ZString &text);

// The bare qualified name of a compiler function signature: no return type, no
// parameter list, no qualifiers, no template arguments. Text it cannot make sense
// of comes back as it stands.
ZByteArray zShortenFunctionSignature(const ZByteArray &signature);

#endif // ZMESSAGEPATTERN_H
