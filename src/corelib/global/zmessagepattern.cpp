// Parsing of the message pattern, message formatting and the shortening of function
// signatures for "%{function}".
#include "zmessagepattern.h"

#include "zbytearray.h"
#include "znumberbuffer_p.h"
#include "zstring.h"

#include <stdio.h>
#include <string.h>

namespace {

// Turns a message pattern into a flat token array and renders log messages by walking it. The
// first message formatted builds the process-wide pattern from ZU_MESSAGE_PATTERN or the default
// text; setPattern splits that text into lexemes, maps them to tokens and reports mistakes
// together on standard error. zFormatLogMessage then appends the text of one token after another
// until the end token, using one flag for conditional blocks, and has zShortenFunctionSignature
// reduce a signature to a qualified name. Tokens borrow their literal text from the pattern's own
// array, so the two arrays are built and freed together.
const char DefaultPattern[] = "%{if-category}%{category}: %{endif}%{message}";
// Static text for tokens that own no literal. It is not entered in m_literals, because clear()
// would then delete[] it.
const char EmptyLiteral[] = "";

struct PlaceholderName
{
    const char *text;
    ZMessagePattern::TokenKind kind;
};

// Placeholders that must match exactly, in the order they are tried.
const PlaceholderName ValuePlaceholders[] = {
    { "%{type}", ZMessagePattern::TypeToken },
    { "%{category}", ZMessagePattern::CategoryToken },
    { "%{message}", ZMessagePattern::MessageToken },
    { "%{file}", ZMessagePattern::FileToken },
    { "%{line}", ZMessagePattern::LineToken },
    { "%{function}", ZMessagePattern::FunctionToken },
    { "%{pid}", ZMessagePattern::PidToken },
    { "%{appname}", ZMessagePattern::AppNameToken },
    { "%{threadid}", ZMessagePattern::ThreadIdToken },
    { "%{zthreadptr}", ZMessagePattern::ThreadPtrToken },
};

// These are tried after the value, time and backtrace placeholders, and must match exactly too.
const PlaceholderName BlockPlaceholders[] = {
    { "%{if-category}", ZMessagePattern::IfCategoryToken },
    { "%{if-debug}", ZMessagePattern::IfDebugToken },
    { "%{if-info}", ZMessagePattern::IfInfoToken },
    { "%{if-warning}", ZMessagePattern::IfWarningToken },
    { "%{if-critical}", ZMessagePattern::IfCriticalToken },
    { "%{if-fatal}", ZMessagePattern::IfFatalToken },
    { "%{endif}", ZMessagePattern::EndIfToken },
};

// Indexed by the numeric value of ZMessageType, so the order must follow that enum: info is last
// because ZtInfoMsg is 4.
const char *const TypeTexts[] = { "debug", "warning", "critical", "fatal", "info" };

bool startsWith(const ZString &text, const char *prefix)
{
    const int length = int(strlen(prefix));
    if (text.size() < length)
        return false;
    for (int i = 0; i < length; ++i) {
        // The cast keeps prefix bytes above 0x7f from being sign-extended before they are compared
        // with a UTF-16 unit.
        if (text.at(i).unicode() != uchar(prefix[i]))
            return false;
    }
    return true;
}

// The prefix test comes first and guarantees at least two characters, so the index of the last one
// is valid even for an empty lexeme.
bool isPlaceholder(const ZString &lexeme)
{
    return startsWith(lexeme, "%{") && lexeme.at(lexeme.size() - 1) == ZChar(u'}');
}

bool isBlockOpening(ZMessagePattern::TokenKind kind)
{
    // The range test needs the enum to keep the opening kinds contiguous, with the category kind
    // first and the fatal kind last; EndIfToken must stay outside it.
    return kind >= ZMessagePattern::IfCategoryToken && kind <= ZMessagePattern::IfFatalToken;
}

// The lexemes of a pattern: literal runs and "%{...}" placeholders. A "%{" without
// its "}" before the end stays part of a literal.
template <typename Emit> void splitLexemes(const ZString &pattern, Emit emit)
{
    const ZChar *units = pattern.constData();
    const int size = pattern.size();
    bool inside = false;
    int start = 0;
    for (int i = 0; i < size; ++i) {
        const ushort unit = units[i].unicode();
        // For "ab%{type}c" the calls to emit are "ab", "%{type}" and "c". While a placeholder is
        // open another "%{" is not special, so "%{a%{b}" comes out as one lexeme.
        if (unit == '%' && !inside && i + 1 < size && units[i + 1].unicode() == '{') {
            if (i > start)
                emit(ZString(units + start, i - start));
            start = i;
            inside = true;
        }
        if (unit == '}' && inside) {
            emit(ZString(units + start, i + 1 - start));
            start = i + 1;
            inside = false;
        }
    }
    // The rest is a trailing literal or an unclosed placeholder: "ab%{cd" gives "ab" and then
    // "%{cd", which isPlaceholder rejects for want of the brace. An empty pattern emits nothing.
    if (start < size)
        emit(ZString(units + start, size - start));
}

// The copy includes the terminating zero and belongs to the caller; setPattern hands it to
// m_literals, and clear() releases it with delete[].
char *copyLiteral(const ZString &lexeme)
{
    const ZByteArray latin1 = lexeme.toLatin1();
    char *copy = new char[size_t(latin1.size()) + 1];
    memcpy(copy, latin1.constData(), size_t(latin1.size()) + 1);
    return copy;
}

// The process-wide pattern; the holder's destruction at exit leaves formatting to
// the bare text.
bool patternDestroyed = false;

struct PatternHolder
{
    ZMessagePattern *pattern = nullptr;
    ~PatternHolder()
    {
        delete pattern;
        pattern = nullptr;
        patternDestroyed = true;
    }
};

// Returns null once the holder is destroyed, so messages sent by later static destructors still
// get out. The flag is tested before the holder is touched; it is a plain bool outside the holder
// and stays readable after the holder is gone.
ZMessagePattern *globalPattern()
{
    if (patternDestroyed)
        return nullptr;
    static PatternHolder holder;
    if (!holder.pattern)
        holder.pattern = new ZMessagePattern;
    return holder.pattern;
}

void appendLatin1(ZString &out, const char *text)
{
    out.append(ZLatin1String(text));
}

} // namespace

// Both pointers must be null before setPattern runs, since it begins by calling clear(). A
// variable set to the empty string counts as unset.
ZMessagePattern::ZMessagePattern() : m_literals(nullptr), m_tokens(nullptr)
{
    const ZByteArray fromEnvironment = zGetEnv("ZU_MESSAGE_PATTERN");
    if (fromEnvironment.isEmpty())
        setPattern(ZString(ZLatin1String(DefaultPattern)));
    else
        setPattern(ZString::fromLatin1(fromEnvironment));
}

ZMessagePattern::~ZMessagePattern()
{
    clear();
}

// The literal array ends with a null pointer, which is what stops the loop. Resetting both members
// to null makes a second call harmless, as when the destructor follows an explicit clear().
void ZMessagePattern::clear()
{
    if (m_literals) {
        for (char **literal = m_literals; *literal; ++literal)
            delete[] * literal;
        delete[] m_literals;
        m_literals = nullptr;
    }
    delete[] m_tokens;
    m_tokens = nullptr;
}

void ZMessagePattern::setPattern(const ZString &pattern)
{
    clear();

    ZNumberBuffer<char *, 256> literals;
    ZNumberBuffer<Token, 64> tokens;
    ZString errors;
    bool inBlock = false;
    bool nested = false;

    // The lambda appends one token per lexeme. A token starts as an empty literal, so a
    // placeholder that is unknown or unsupported stays in the array but prints nothing.
    splitLexemes(pattern, [&](const ZString &lexeme) {
        Token token = { LiteralToken, EmptyLiteral };
        if (!isPlaceholder(lexeme)) {
            token.literal = copyLiteral(lexeme);
            literals.append(const_cast<char *>(token.literal));
            tokens.append(token);
            return;
        }
        bool known = false;
        for (const PlaceholderName &name : ValuePlaceholders) {
            if (lexeme == ZLatin1String(name.text)) {
                token.kind = name.kind;
                known = true;
                break;
            }
        }
        // Only the beginning is compared, so a time placeholder with a format after the name is
        // accepted as well.
        if (!known && startsWith(lexeme, "%{time")) {
            token.kind = TimeToken;
            known = true;
        } else if (!known && startsWith(lexeme, "%{backtrace")) {
            errors += ZLatin1String(
                "ZU_MESSAGE_PATTERN: %{backtrace} is not supported by this Zu build\n");
            known = true;
        }
        for (int i = 0; !known && i < int(sizeof BlockPlaceholders / sizeof *BlockPlaceholders);
             ++i) {
            if (lexeme == ZLatin1String(BlockPlaceholders[i].text)) {
                token.kind = BlockPlaceholders[i].kind;
                known = true;
            }
        }
        if (!known) {
            errors += ZString(ZLatin1String("ZU_MESSAGE_PATTERN: Unknown placeholder %1\n"))
                          .arg(lexeme);
        }
        // Blocks do not nest, so one flag is enough to track them. Nesting is remembered and
        // reported once after the whole pattern has been read.
        if (isBlockOpening(token.kind)) {
            if (inBlock)
                nested = true;
            inBlock = true;
        } else if (token.kind == EndIfToken) {
            // After nesting, a surplus "%{endif}" is expected: in
            // "%{if-debug}%{if-info}x%{endif}%{endif}" the first one clears inBlock, and the
            // second would otherwise add a misleading error to the nesting report.
            if (!inBlock && !nested)
                errors += ZLatin1String("ZU_MESSAGE_PATTERN: %{endif} without an %{if-*}\n");
            inBlock = false;
        }
        tokens.append(token);
    });

    if (nested)
        errors += ZLatin1String("ZU_MESSAGE_PATTERN: %{if-*} cannot be nested\n");
    else if (inBlock)
        errors += ZLatin1String("ZU_MESSAGE_PATTERN: missing %{endif}\n");

    // The temporary buffers die with this call, so their contents move to heap arrays with one
    // extra slot each: a null pointer ends the literals and EndToken ends the tokens. Readers get
    // no count and rely on these end marks.
    m_literals = new char *[size_t(literals.size()) + 1];
    memcpy(m_literals, literals.data(), sizeof(char *) * size_t(literals.size()));
    m_literals[literals.size()] = nullptr;
    m_tokens = new Token[size_t(tokens.size()) + 1];
    memcpy(m_tokens, tokens.data(), sizeof(Token) * size_t(tokens.size()));
    m_tokens[tokens.size()] = Token { EndToken, nullptr };

    // Written directly to standard error rather than as a warning, because this code runs while
    // the pattern needed to format a warning is still being built.
    if (!errors.isEmpty()) {
        const ZByteArray report = errors.toLatin1();
        fputs(report.constData(), stderr);
        fflush(stderr);
    }
}

ZString zFormatLogMessage(ZMessageType type, const ZMessageContext &context, const ZString &text)
{
    const ZMessagePattern *pattern = globalPattern();
    if (!pattern)
        return text;

    ZString result;
    bool skipping = false;
    for (const ZMessagePattern::Token *token = pattern->tokens();
         token->kind != ZMessagePattern::EndToken; ++token) {
        // Handled before the skipping test, otherwise a block whose condition failed would never
        // end. The first "%{endif}" ends skipping whatever was opened before it.
        if (token->kind == ZMessagePattern::EndIfToken) {
            skipping = false;
            continue;
        }
        if (skipping)
            continue;
        switch (token->kind) {
        case ZMessagePattern::LiteralToken:
            appendLatin1(result, token->literal);
            break;
        case ZMessagePattern::MessageToken:
            result += text;
            break;
        case ZMessagePattern::CategoryToken:
            // The category, file and function may be null, as they are in the context that
            // zErrnoWarning builds.
            if (context.category)
                appendLatin1(result, context.category);
            break;
        case ZMessagePattern::TypeToken:
            // The unsigned cast lets one comparison reject negative values as well as those past
            // the table.
            if (uint(type) < sizeof TypeTexts / sizeof *TypeTexts)
                appendLatin1(result, TypeTexts[type]);
            break;
        case ZMessagePattern::FileToken:
            appendLatin1(result, context.file ? context.file : "unknown");
            break;
        case ZMessagePattern::LineToken: {
            char number[16];
            snprintf(number, sizeof number, "%d", context.line);
            appendLatin1(result, number);
            break;
        }
        case ZMessagePattern::FunctionToken:
            if (context.function)
                result
                    += ZString::fromLatin1(zShortenFunctionSignature(ZByteArray(context.function)));
            else
                appendLatin1(result, "unknown");
            break;
        case ZMessagePattern::PidToken:
            appendLatin1(result, "%{pid}");
            break;
        case ZMessagePattern::AppNameToken:
            appendLatin1(result, "%{appname}");
            break;
        case ZMessagePattern::ThreadIdToken:
            appendLatin1(result, "%{threadid}");
            break;
        case ZMessagePattern::ThreadPtrToken:
            appendLatin1(result, "%{zthreadptr}");
            break;
        case ZMessagePattern::TimeToken:
            // Times are not formatted: the placeholder leaves its first six characters.
            appendLatin1(result, "%{time");
            break;
        case ZMessagePattern::IfCategoryToken:
            // With the default pattern, a message in category "default" or with none prints as its
            // bare text, while category "net" gives "net: text".
            skipping = !context.category || strcmp(context.category, "default") == 0;
            break;
        case ZMessagePattern::IfDebugToken:
            skipping = type != ZtDebugMsg;
            break;
        case ZMessagePattern::IfInfoToken:
            skipping = type != ZtInfoMsg;
            break;
        case ZMessagePattern::IfWarningToken:
            skipping = type != ZtWarningMsg;
            break;
        case ZMessagePattern::IfCriticalToken:
            skipping = type != ZtCriticalMsg;
            break;
        case ZMessagePattern::IfFatalToken:
            skipping = type != ZtFatalMsg;
            break;
        default:
            break;
        }
    }
    return result;
}

// --- Function signatures ---

namespace {

// True when the first occurrence of `needle` is where the text ends.
bool endsWithFirst(const ZByteArray &text, const char *needle)
{
    const int at = text.indexOf(needle);
    // The test for at >= 0 is needed: a text one character shorter than the needle makes the right
    // side -1, the same value indexOf returns for no match.
    return at >= 0 && at == text.size() - int(strlen(needle));
}

// Cuts the parameter list off; false when the parentheses do not balance.
bool cutParameterList(ZByteArray &text)
{
    // Searching from the last ")" also drops what follows it: "int f() const" becomes "int f". A
    // position of 1 or less, including -1 for none, leaves no room for a name and a list.
    const int close = text.lastIndexOf(')');
    if (close <= 1)
        return false;
    // Depth counts the closing parentheses still unmatched, so the scan passes over nested pairs:
    // in "int f(int (*)(int))" it stops at the parenthesis after f.
    int depth = 1;
    int pos = close - 1;
    for (; pos >= 1; --pos) {
        if (text.at(pos) == ')')
            ++depth;
        else if (text.at(pos) == '(' && --depth == 0)
            break;
    }
    if (depth != 0)
        return false;
    text.truncate(pos);
    return true;
}

// Where the qualified name begins: after the last blank outside parentheses and
// template brackets; -1 when the brackets do not balance.
int nameStart(const ZByteArray &text)
{
    // The scan starts before the symbols of a trailing operator name, so that they are not counted
    // as brackets. In "bool A::operator<" it starts at the "r" and stops at the blank, returning
    // 5.
    int pos = text.size() - 1;
    if (endsWithFirst(text, "operator()") || endsWithFirst(text, "operator<=")
        || endsWithFirst(text, "operator>="))
        pos -= 2;
    else if (endsWithFirst(text, "operator<") || endsWithFirst(text, "operator>"))
        pos -= 1;
    int parens = 0;
    int angles = 0;
    for (; pos >= 0; --pos) {
        // Going right to left, a closing bracket must be met before its opening one, so a negative
        // count means an opening bracket without a partner.
        if (parens < 0 || angles < 0)
            return -1;
        switch (text.at(pos)) {
        case ')':
            ++parens;
            break;
        case '(':
            --parens;
            break;
        case '>':
            ++angles;
            break;
        case '<':
            --angles;
            break;
        case ' ':
            if (parens == 0 && angles == 0)
                return pos + 1;
            break;
        default:
            break;
        }
    }
    // No blank outside brackets means there is no return type, as for a constructor: the name is
    // the whole text.
    return 0;
}

void removeTemplateArguments(ZByteArray &text)
{
    int close;
    // Each pass removes the last ">" with its partner and all between: "A<B<int>>::f" becomes
    // "A::f" in one pass. Both characters must be present, so "A::operator<" and "A::operator->"
    // are left alone.
    while (text.contains('<') && (close = text.lastIndexOf('>')) >= 0) {
        int depth = 1;
        int pos = close - 1;
        for (; pos >= 1; --pos) {
            if (text.at(pos) == '>')
                ++depth;
            else if (text.at(pos) == '<' && --depth == 0)
                break;
        }
        // An unbalanced "<" reaches position 1; a ">" at position 0 goes on its own
        // so that the loop always makes progress.
        const int from = close == 0 ? 0 : (pos < 1 ? 1 : pos);
        text.remove(from, close - from + 1);
    }
}

} // namespace

// Works on a copy in a fixed order, where blanks and brackets in the parameters must go before the
// name is looked for. "static void C<T>::run(int) [with T = int]" loses its suffix, then its
// parameters, then "static void ", and finally "<T>", giving "C::run". When a step finds brackets
// it cannot match, the text as reduced so far is returned.
ZByteArray zShortenFunctionSignature(const ZByteArray &signature)
{
    ZByteArray text = signature;
    if (text.isEmpty())
        return text;

    // GCC appends "[with T = ...]" to template signatures; Objective-C method names
    // ("+[Class method]") keep their brackets.
    if (text.endsWith(']') && !text.startsWith('+') && !text.startsWith('-')) {
        // The loop goes on after a cut, so the text ends at the leftmost "[" past position 0, even
        // when the suffix itself contains brackets, as in "[with T = int [3]]".
        for (int pos = text.size() - 2; pos >= 1; --pos) {
            if (text.at(pos) == '[')
                text.truncate(pos);
        }
    }

    // Joins a conversion operator to its type, so that nameStart does not take the blank for the
    // start of the name: "A::operator bool() const" ends up as "A::operatorbool".
    text.replace("operator ", "operator");

    for (;;) {
        if (!cutParameterList(text))
            return text;
        // The exception for "operator()" keeps the call operator's own parentheses from being cut
        // as a second parameter list.
        if (!text.endsWith(')') || endsWithFirst(text, "operator()"))
            break;
        // A function returning a function pointer: the list just cut belonged to
        // the returned type; unwrap "(* name(params))" and cut again.
        text.remove(0, text.indexOf('('));
        // Drops the ")" that closed the wrapper: "void (* f(int))(char)" is cut to "void (*
        // f(int))", unwrapped to "(* f(int)" and cut again to "(* f", from which nameStart picks
        // "f".
        text.chop(1);
    }

    const int start = nameStart(text);
    if (start < 0)
        return text;
    text = text.mid(start);
    // Pointer and reference marks written against the name belong to the return type: "char
    // **A::get" leaves "**A::get" after the blank, and then "A::get".
    while (!text.isEmpty() && (text.at(0) == '*' || text.at(0) == '&'))
        text.remove(0, 1);

    removeTemplateArguments(text);
    return text;
}
