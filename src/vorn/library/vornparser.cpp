/*
 * Turns project text into the token stream of a ProFile in one pass over the characters. Lines are
 * cut, stripped of comments and joined where continued, and each character is then handled
 * according to the current context. Words of a condition gather in the scratch buffer m_expr until
 * the statement is known and can be copied to m_tokens; values go straight to m_tokens. Open
 * blocks and calls are kept on two stacks, and a block's length is filled in when it closes. All
 * of this is member state that parse() resets, so one parser handles one text at a time.
 */
#include "vornparser.h"

#include "latin1text.h"
#include "profile.h"
#include "profilecache.h"
#include "prostring.h"
#include "protoken.h"
#include "protokenreader.h"
#include "vornhandler.h"
#include "vornvfs.h"
#include "zstringalgorithms_p.h"

#include <string.h>

namespace {

// The keyword texts, built once by the first parser and kept for the run.
enum Keyword {
    // The order is used by range searches: KwFor to KwBreak are the tests with a syntax of their
    // own, and KwLine to KwLiteralWhitespace the variables replaced while parsing. A new keyword
    // has to go into the right range and at the same place in keywordNames.
    KwElse,
    KwFor,
    KwDefineTest,
    KwDefineReplace,
    KwBypassNesting,
    KwOption,
    KwReturn,
    KwNext,
    KwBreak,
    KwHostBuild,
    KwLine,
    KwFile,
    KwLiteralHash,
    KwLiteralDollar,
    KwLiteralWhitespace,
    KeywordCount
};

const char *const keywordNames[KeywordCount] = { "else", "for", "defineTest", "defineReplace",
    "bypassNesting", "option", "return", "next", "break", "host_build", "_LINE_", "_FILE_",
    "LITERAL_HASH", "LITERAL_DOLLAR", "LITERAL_WHITESPACE" };

// Null until the first parser is constructed; the keyword functions below must not be called
// before that.
ZString *keywordTexts = nullptr;

void initKeywords()
{
    if (keywordTexts)
        return;
    // Being local and static, the texts are constructed on the first call and not at program
    // start.
    static ZString texts[KeywordCount];
    for (int i = 0; i < KeywordCount; ++i)
        texts[i] = ZString::fromLatin1(keywordNames[i]);
    keywordTexts = texts;
}

bool isKeyword(const ushort *units, int length, int keyword)
{
    const ZString &text = keywordTexts[keyword];
    // The length is compared first, so that memcmp reads no further than either text; a unit takes
    // two bytes.
    return length == text.size() && !memcmp(units, text.constData(), size_t(length) * 2);
}

// The keyword among the first..last range that the text is, or -1.
int findKeyword(const ushort *units, int length, int first, int last)
{
    for (int k = first; k <= last; ++k)
        if (isKeyword(units, length, k))
            return k;
    return -1;
}

bool isBlank(ushort c)
{
    // Counting the carriage return as blank removes it from the ends of lines that finish with CR
    // LF. In the middle of a line it is an ordinary character and does not separate words.
    return c == ' ' || c == '\t' || c == '\r';
}

// The characters that a backslash takes literally.
bool isEscapable(ushort c)
{
    switch (c) {
    case '[':
    case ']':
    case '{':
    case '}':
    case '(':
    case ')':
    case '$':
    case '\\':
    case '\'':
    case '"':
        return true;
    default:
        return false;
    }
}

// Characters without a meaning in any context or quote state: they always join
// the literal part being read.
bool isPlainChar(ushort c)
{
    // A character that gets a meaning in processUnquoted() has to be listed here as well, or the
    // fast copy of plain runs would swallow it.
    switch (c) {
    case '\\':
    case '$':
    case '"':
    case '\'':
    case '!':
    case '(':
    case ')':
    case '{':
    case '}':
    case '=':
    case ':':
    case '|':
    case ',':
    case '+':
    case '*':
    case '-':
    case '~':
    case ' ':
    case '\t':
        return false;
    default:
        return true;
    }
}

// The first NUL unit from the position on, or the end.
const ZChar *findNul(const ZChar *from, const ZChar *end)
{
    while (from < end && from->unicode())
        ++from;
    return from;
}

bool isNameChar(ushort c, bool bracketed)
{
    // Letters beyond Latin-1 count as name characters, while those from 0x80 to 0xff do not. A "/"
    // is accepted just inside brackets, so that "$$A/b" is the variable A followed by "/b".
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'
        || c == '_' || c > 0xff || (bracketed && c == '/');
}

ZString decimal(int value)
{
    char digits[16];
    int n = 0;
    // Negating in unsigned arithmetic keeps the smallest int from overflowing. The digits come out
    // last first: -305 fills the buffer with 5, 0, 3, and the loop at the end reads it backwards.
    unsigned magnitude = value < 0 ? 0u - unsigned(value) : unsigned(value);
    do {
        digits[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    ZString result;
    if (value < 0)
        result.append(ZChar('-'));
    while (n)
        result.append(ZChar(digits[--n]));
    return result;
}

} // namespace

VornParser::VornParser(ProFileCache *cache, VornVfs *vfs, VornParserHandler *handler)
    : m_proFile(nullptr),
      m_lineNo(0),
      m_state(StateStatement),
      m_markLine(0),
      m_inError(false),
      m_nestingReported(false),
      m_canElse(false),
      m_invert(0),
      m_operator(OperatorNone),
      m_cache(cache),
      m_vfs(vfs),
      m_handler(handler),
      m_out(&m_expr),
      m_grammar(GrammarStatements),
      m_context(ContextCondition),
      m_quote(0),
      m_parens(0),
      m_braces(0),
      m_wordCount(0),
      m_needSep(true),
      m_litOpen(false),
      m_litNewStr(false),
      m_litHeader(0),
      m_sizeHintPos(0),
      m_valueStart(0),
      m_lineMarked(true),
      m_indent(0),
      m_prevIndent(0)
{
    initKeywords();
}

// --- Files and texts ---

ProFile *VornParser::parsedProFile(const ZString &fileName, int flags)
{
    // The cache is keyed by the file's id. An entry may be null, which records that the file was
    // not found. The result is a reference for the caller to release, or null.
    const int id = m_vfs->idForFileName(fileName);
    if (!(flags & ParseUseCache) || !m_cache)
        return readAndParse(id, fileName, flags);
    const ZHash<int, ProFile *>::const_iterator it = m_cache->parsed_files.constFind(id);
    if (it != m_cache->parsed_files.constEnd()) {
        // A file that failed to read earlier is neither read nor reported again,
        // while it stays as it was.
        if (m_cache->isCurrent(id, m_vfs)) {
            if (it.value())
                it.value()->ref();
            return it.value();
        }
        m_cache->discardFile(id);
    }
    // The entry is made before the read, so that a file that is not found leaves its null entry
    // behind when the function returns early.
    m_cache->parsed_files.insert(id, nullptr);
    ZFileVersion version;
    ProFile *file = readAndParse(id, fileName, flags, &version);
    // The version is noted for a file that was not found too, since the check for null entries
    // above needs something to compare with.
    m_cache->noteRead(id, version);
    if (!file)
        return nullptr;
    file->itemsRef()->squeeze();
    // This reference belongs to the cache; the one the file was created with goes to the caller.
    file->ref();
    m_cache->parsed_files.insert(id, file);
    return file;
}

ProFile *VornParser::readAndParse(int id, const ZString &fileName, int flags, ZFileVersion *version)
{
    ZString contents;
    // The two kinds of failure differ: a missing file gives null, while one that exists but cannot
    // be read gives a ProFile that is marked as not ok. The version pointer is null when the file
    // is not cached.
    const VornVfs::ReadResult result = readFile(id, flags, &contents, version);
    if (result == VornVfs::ReadNotFound) {
        // Missing, but a link that leads nowhere may stand in its place, which
        // any name made later may be the target of.
        if (version && version->isNull())
            *version = ZFileVersion::ofMissing(fileName);
        return nullptr;
    }
    ProFile *file = new ProFile(id, fileName, m_vfs);
    // A file that is there but cannot be read fails as one with a syntax error
    // does: nothing of it is evaluated, and the read that needed it fails.
    if (result == VornVfs::ReadOk)
        parse(file, contents.constData(), contents.size(), 1, GrammarStatements);
    else
        file->setOk(false);
    return file;
}

ProFile *VornParser::parsedProBlock(
    const ZStringRef &contents, int id, const ZString &name, int line, ParseGrammar grammar)
{
    // The id and the name just label the result, and the line is the number of the text's first
    // line, so that messages about a block point into the file it came from. Nothing is looked up
    // or stored in the cache.
    ProFile *file = new ProFile(id, name, m_vfs);
    parse(file, contents.constData(), contents.size(), line, grammar);
    return file;
}

void VornParser::discardFileFromCache(int id)
{
    if (m_cache)
        m_cache->discardFile(id);
}

VornVfs::ReadResult VornParser::readFile(
    int id, int flags, ZString *contents, ZFileVersion *version)
{
    ZString errStr;
    const VornVfs::ReadResult result = m_vfs->readFile(id, contents, &errStr, version);
    if (result == VornVfs::ReadOk)
        return result;
    // A missing file is reported on request only, because callers may probe for optional files;
    // other read failures are reported in any case, provided there is a handler.
    if (m_handler && ((flags & ParseReportMissing) || result != VornVfs::ReadNotFound)) {
        const ZString msg
            = latin1("Cannot read ") + m_vfs->fileNameForId(id) + latin1(": ") + errStr;
        m_handler->message(VornParserHandler::ParserIoError, msg, ZString(), 0);
    }
    return result;
}

void VornParser::parse(ProFile *file, const ZChar *text, int length, int line, ParseGrammar grammar)
{
    m_proFile = file;
    m_lineNo = line;
    m_blockstack.clear();
    // The bottom scope stands for the file level. It keeps m_blockstack.last() valid during the
    // whole parse and is removed by finishText().
    m_blockstack.append(BlockScope());
    m_inError = false;
    m_nestingReported = false;
    m_canElse = false;
    m_state = StateStatement;
    m_invert = 0;
    m_operator = OperatorNone;
    m_markLine = 0;
    m_grammar = grammar;
    m_calls.clear();
    m_calls.reserve(10);

    // The worst case of the token stream is 7 units per character; the writers grow
    // on their own should that ever be exceeded.
    const zint64 worstCase = (zint64(length) + 1) * 7;
    // The product is computed in 64 bits, as it passes the range of int at about 307 million
    // characters. A text of 1000 characters reserves 7007 units here and 4096 in the scratch
    // buffer.
    m_tokens.reset(int(worstCase < 0x10000000 ? worstCase : 0x10000000));
    m_expr.reset(int(worstCase < 4096 ? worstCase : 4096));
    m_quote = 0;
    m_parens = 0;
    m_braces = 0;
    m_wordCount = 0;
    m_needSep = true;
    m_litOpen = false;
    m_lineMarked = true;
    m_indent = m_prevIndent = 0;

    if (grammar == GrammarValue)
        parseWholeValue(text, text + length);
    else
        parseLines(text, text + length);
    finishText();
    *file->itemsRef() = m_tokens.take(false);
    // From here on no message can be sent, since both the location and the ok flag are reached
    // through this pointer.
    m_proFile = nullptr;
}

// --- Lines ---

void VornParser::parseLines(const ZChar *text, const ZChar *end)
{
    m_context = ContextCondition;
    m_out = &m_expr;
    const ZChar *cur = text;
    // A NUL byte is no character of the language (in a file it would have ended
    // the text as a C string): an error at its line, wherever it stands.
    const ZChar *nul = findNul(text, end);
    // Tells whether the line before ended in a backslash, so that the statement is still open.
    bool continued = false;
    // Each turn handles one physical line. The last one needs no line feed, and the line number is
    // not raised past it.
    for (;;) {
        int indent = 0;
        while (cur < end && isBlank(cur->unicode())) {
            ++cur;
            ++indent;
        }
        const ZChar *lineEnd = cur;
        while (lineEnd < end && lineEnd->unicode() != '\n')
            ++lineEnd;
        if (nul < lineEnd) {
            parseError(latin1("Unexpected NUL byte."));
            // The search goes on behind this line, so a line with several NUL bytes is reported
            // once.
            nul = findNul(lineEnd, end);
        }

        if (cur == lineEnd) {
            // A line of white space only ends a continued statement.
            if (continued) {
                endLogicalLine();
                continued = false;
            }
        } else if (cur->unicode() != '#') {
            // (A line that is a comment only is skipped without ending a statement.)
            if (continued)
                m_lineMarked = false;
            else
                startLogicalLine(indent);
            // A "#" ends the content wherever it stands, inside quotes as well; a value gets the
            // character through $$LITERAL_HASH.
            const ZChar *contentEnd = cur;
            while (contentEnd < lineEnd && contentEnd->unicode() != '#')
                ++contentEnd;
            while (contentEnd > cur && isBlank(contentEnd[-1].unicode()))
                --contentEnd;
            const bool continues = contentEnd > cur && contentEnd[-1].unicode() == '\\';
            if (continues)
                --contentEnd;
            m_indent = indent;
            processCharacters(cur, contentEnd);
            m_prevIndent = indent;
            if (continues) {
                // The statement stays open here: quotes, calls and the current context carry over
                // into the next line.
                continueLine();
            } else {
                endLogicalLine();
            }
            continued = continues;
        }
        if (lineEnd == end)
            break;
        cur = lineEnd + 1;
        ++m_lineNo;
    }
    // The text ended right after a backslash, so the statement still has to be finished.
    if (continued)
        endLogicalLine();
}

void VornParser::parseWholeValue(const ZChar *text, const ZChar *end)
{
    // Blanks, commas and parentheses outside calls have no meaning in this context, so the text
    // becomes a single word: "a b" gives one literal of length 3 and the terminator. Quotes,
    // escapes and expansions still work.
    m_context = ContextWholeValue;
    m_out = &m_tokens;
    processCharacters(text, end);
    flushLiteral();
    if (m_quote || !m_calls.isEmpty()) {
        if (m_quote)
            parseError(latin1("Missing closing ") + ZChar(m_quote) + latin1(" quote"));
        else
            parseError(latin1("Missing closing parenthesis in function call"));
        abandonCalls();
    }
    m_tokens.put(TokValueTerminator);
}

void VornParser::startLogicalLine(int indent)
{
    // The number is only remembered; putLineMarker() writes it once the statement produces its
    // first token. A line without output thus leaves no marker.
    m_markLine = m_lineNo;
    m_lineMarked = true;
    m_prevIndent = indent;
}

void VornParser::continueLine()
{
    // Inside quotes the line break counts as one space: x, a backslash and y on the next line give
    // "x y". Elsewhere it separates words like a blank.
    if (m_quote)
        putLiteral(ZChar(ZChar::Space));
    else
        endWord();
}

void VornParser::endLogicalLine()
{
    // The open literal has to be completed first, as the steps below write to or cut the buffer it
    // stands in.
    flushLiteral();
    bool abandoned = false;
    if (m_quote) {
        parseError(latin1("Missing closing ") + ZChar(m_quote) + latin1(" quote"));
        abandoned = true;
    } else if (!m_calls.isEmpty()) {
        parseError(latin1("Missing closing parenthesis in function call"));
        abandoned = true;
    }
    if (abandoned)
        abandonCalls();
    if (m_context == ContextValue) {
        finishValue(abandoned);
    } else if (abandoned) {
        m_expr.truncate(0);
        m_wordCount = 0;
        failedTest();
    } else {
        finishCondition();
        warnOperator("at end of line");
    }
    m_context = ContextCondition;
    m_out = &m_expr;
    m_needSep = true;
    m_wordCount = 0;
    m_quote = 0;
    m_parens = 0;
    // The end of a line ends a chain of conditions, but the blocks it opened stay on the stack
    // until the next statement, because that one may be an else.
    m_state = StateStatement;
    m_invert = 0;
    m_operator = OperatorNone;
    m_inError = false;
}

// --- Characters ---

void VornParser::processCharacters(const ZChar *cur, const ZChar *end)
{
    while (cur < end) {
        const ZChar *run = cur;
        while (run < end && isPlainChar(run->unicode()))
            ++run;
        if (run != cur) {
            if (!m_litOpen)
                openLiteral();
            m_out->putUnits(cur, int(run - cur));
            cur = run;
            continue;
        }
        const ushort c = cur->unicode();
        if (c == '\\') {
            // Backslashes and "$$" are handled before the quotes, so both work inside quotes too.
            // A backslash before any other character stays in the text.
            if (cur + 1 < end && isEscapable(cur[1].unicode())) {
                putLiteral(cur[1]);
                cur += 2;
                continue;
            }
            deprecationWarning(latin1("Unescaped backslashes are deprecated"));
            putLiteral(*cur++);
            continue;
        }
        // A single dollar falls through and becomes an ordinary character.
        if (c == '$' && cur + 1 < end && cur[1].unicode() == '$') {
            cur = parseExpansion(cur + 2, end);
            continue;
        }
        if (m_quote) {
            // Quotes do not split a literal: a"b c"d is the one word "ab cd". An empty pair writes
            // nothing and therefore makes no word.
            if (c == m_quote)
                m_quote = 0;
            else if (c == '!' && m_context == ContextCondition && !m_litOpen)
                ++m_invert;
            else
                putLiteral(*cur);
            ++cur;
            continue;
        }
        if (c == '"' || c == '\'') {
            m_quote = c;
            ++cur;
            continue;
        }
        cur = processUnquoted(cur, end);
    }
}

// Handles one special character outside quotes and returns the position to go on from, which may
// lie further ahead when an operator has two characters or a call is closed.
const ZChar *VornParser::processUnquoted(const ZChar *cur, const ZChar *end)
{
    const ushort c = cur->unicode();
    switch (m_context) {
    case ContextWholeValue:
        putLiteral(*cur);
        return cur + 1;
    case ContextArguments:
        if (c == ' ' || c == '\t') {
            endWord();
        } else if (c == '(') {
            // Nested parentheses are counted, so that their commas stay text: the arguments
            // "a(b,c), d" are two, and the first is "a(b,c)".
            ++m_parens;
            putLiteral(*cur);
        } else if (c == ')') {
            if (!m_parens)
                return closeCall(cur + 1, end);
            --m_parens;
            putLiteral(*cur);
        } else if (c == ',' && !m_parens) {
            flushLiteral();
            m_out->put(TokArgSeparator);
            ++m_calls.last().argc;
            m_needSep = true;
        } else {
            putLiteral(*cur);
        }
        return cur + 1;
    case ContextValue:
        if (c == ' ' || c == '\t') {
            // Braces opened inside the value belong to it. One that was not opened there ends the
            // value and then closes the surrounding block: in "win32 { A = {x} }" the first
            // closing brace is text and the second ends both.
            endWord();
        } else if (c == '}' && !m_braces) {
            finishValue(false);
            onCloseBrace();
        } else {
            if (c == '{')
                ++m_braces;
            else if (c == '}')
                --m_braces;
            else if (c == '=' && m_indent < m_prevIndent)
                languageWarning(latin1("Possible accidental line continuation"));
            putLiteral(*cur);
        }
        return cur + 1;
    case ContextCondition:
        break;
    }

    switch (c) {
    case ' ':
    case '\t':
        endWord();
        break;
    case '!':
        if (m_litOpen)
            putLiteral(*cur);
        else
            ++m_invert;
        break;
    case '(':
        startTestCall();
        break;
    case '=':
        startAssignment(TokAssign);
        break;
    case '+':
    case '*':
    case '-':
    case '~':
        // Without a following "=" these are ordinary characters, so that a condition such as
        // linux-g++ stays one word.
        if (cur + 1 < end && cur[1].unicode() == '=') {
            startAssignment(c == '+' ? TokAppend
                    : c == '*'       ? TokAppendUnique
                    : c == '-'       ? TokRemove
                                     : TokReplace);
            return cur + 2;
        }
        putLiteral(*cur);
        break;
    case ':':
        onAnd();
        break;
    case '|':
        onOr();
        break;
    case '{':
        onOpenBrace();
        break;
    case '}':
        onCloseBrace();
        break;
    default:
        putLiteral(*cur);
        break;
    }
    return cur + 1;
}

const ZChar *VornParser::parseExpansion(const ZChar *cur, const ZChar *end)
{
    // On entry the position is just behind "$$". A brace encloses a variable or a function call, a
    // square bracket a property and a parenthesis an environment variable; without any of them the
    // name ends at the first character that cannot belong to it.
    ushort tok = TokVariable;
    ushort term = 0;
    if (cur < end) {
        switch (cur->unicode()) {
        case '{':
            term = '}';
            break;
        case '[':
            tok = TokProperty;
            term = ']';
            break;
        case '(':
            tok = TokEnvVar;
            term = ')';
            break;
        default:
            break;
        }
        if (term)
            ++cur;
    }
    const ZChar *name = cur;
    // As "." belongs to names, "$$A.b" asks for the variable "A.b"; "$${A}.b" is needed to append
    // ".b" to the value of A.
    while (cur < end && isNameChar(cur->unicode(), term != 0))
        ++cur;
    const int nameLength = int(cur - name);
    if (!nameLength)
        languageWarning(latin1("Missing name in expansion"));

    // The literal before the expansion has to get its length before another token follows it.
    flushLiteral();
    if (!m_lineMarked) {
        // The first expansion of a continuation line carries that line's number.
        m_out->put(TokLine);
        m_out->put(ushort(m_lineNo));
        m_lineMarked = true;
    }
    ushort flags = m_quote ? ushort(TokQuoted) : ushort(0);
    // Only the first piece of a word carries TokNewStr. In "a$$B" the literal has taken it
    // already, so the expansion is joined to the same word.
    if (m_needSep) {
        flags |= TokNewStr;
        ++m_wordCount;
        m_needSep = false;
    }

    if (tok == TokVariable && cur < end && cur->unicode() == '(') {
        m_out->put(TokFuncName | flags);
        const int start = m_out->pos() - 1;
        putHashedName(m_out, name, nameLength);
        pushCall(term, false);
        // pushCall() records the position behind the name; the start is moved back to the
        // TokFuncName, so that abandoning the call removes the name as well.
        m_calls.last().start = start;
        return cur + 1;
    }
    // These have to be tried before the general case, which would write them as ordinary variables
    // to be looked up during evaluation.
    if (tok == TokVariable && writeSpecialVariable(name, nameLength, flags)) {
        // replaced by its text at parse time
    } else if (tok == TokEnvVar) {
        m_out->put(TokEnvVar | flags);
        putLiteralText(m_out, name, nameLength);
    } else {
        m_out->put(tok | flags);
        putHashedName(m_out, name, nameLength);
    }
    return term ? expectTerminator(cur, end, term) : cur;
}

bool VornParser::writeSpecialVariable(const ZChar *name, int length, ushort flags)
{
    // Writes the replacement as a literal and returns true, or writes nothing and returns false
    // for any other name. On a continuation line, _LINE_ gives the number of that physical line
    // and not of the statement's first.
    const ushort *units = reinterpret_cast<const ushort *>(name);
    ZString text;
    switch (findKeyword(units, length, KwLine, KwLiteralWhitespace)) {
    case KwLine:
        text = decimal(m_lineNo);
        break;
    case KwFile:
        text = m_proFile->fileName();
        break;
    case KwLiteralHash:
        text = ZString(ZChar('#'));
        break;
    case KwLiteralDollar:
        text = ZString(ZChar('$'));
        break;
    case KwLiteralWhitespace:
        text = ZString(ZChar('\t'));
        break;
    default:
        return false;
    }
    // The literal is complete with its length at once, so it neither opens nor needs the pending
    // literal of openLiteral().
    m_out->put(TokLiteral | (flags & TokNewStr));
    putLiteralText(m_out, text.constData(), text.size());
    return true;
}

const ZChar *VornParser::expectTerminator(const ZChar *cur, const ZChar *end, ushort term)
{
    if (cur < end && cur->unicode() == term)
        return cur + 1;
    const ZString found = cur < end ? ZString(*cur) : latin1("end-of-line");
    parseError(
        latin1("Missing ") + ZChar(term) + latin1(" terminator [found ") + found + ZChar(']'));
    // Set after the message, which would be held back otherwise. It silences what follows from the
    // same mistake up to the end of the logical line.
    m_inError = true;
    return cur;
}

// --- Words and literal parts ---

void VornParser::putLiteral(ZChar c)
{
    if (!m_litOpen)
        openLiteral();
    m_out->put(c.unicode());
}

void VornParser::openLiteral()
{
    // The header (code and length; in conditions also the hash) is filled in when
    // the part is flushed.
    m_litHeader = m_out->pos();
    // The header size depends on the context, and flushLiteral() computes it again. A literal
    // therefore has to be flushed before the context changes.
    const int headerSize = m_context == ContextCondition ? 4 : 2;
    for (int i = 0; i < headerSize; ++i)
        m_out->put(0);
    // Remembered for the flush, because m_needSep is cleared right away.
    m_litNewStr = m_needSep;
    if (m_needSep) {
        ++m_wordCount;
        m_needSep = false;
    }
    m_litOpen = true;
}

void VornParser::flushLiteral()
{
    if (!m_litOpen)
        return;
    m_litOpen = false;
    const bool hashed = m_context == ContextCondition;
    const int textStart = m_litHeader + (hashed ? 4 : 2);
    const int length = checkedLength(m_out->pos() - textStart);
    // Cuts the text that checkedLength() refused, so that the stored length and the text agree.
    m_out->truncate(textStart + length);
    if (hashed) {
        const ZChar *text = reinterpret_cast<const ZChar *>(m_out->units() + textStart);
        m_out->set(m_litHeader, TokHashLiteral);
        m_out->set32(m_litHeader + 1, ProString::hash(text, length));
        m_out->set(m_litHeader + 3, ushort(length));
    } else {
        m_out->set(m_litHeader, ushort(TokLiteral | (m_litNewStr ? TokNewStr : 0)));
        m_out->set(m_litHeader + 1, ushort(length));
    }
}

void VornParser::endWord()
{
    // Calling this several times in a row is harmless, so any number of blanks separates two words
    // just once.
    flushLiteral();
    m_needSep = true;
}

void VornParser::putHashedName(ProTokenWriter *out, const ZChar *name, int length)
{
    // A name takes two units for the hash, one for the length and then its text: "CONFIG" takes
    // nine. The hash is computed over the text that is really written, hence after the length
    // check.
    length = checkedLength(length);
    out->put32(ProString::hash(name, length));
    out->put(ushort(length));
    out->putUnits(name, length);
}

void VornParser::putLiteralText(ProTokenWriter *out, const ZChar *text, int length)
{
    length = checkedLength(length);
    out->put(ushort(length));
    out->putUnits(text, length);
}

int VornParser::checkedLength(int length)
{
    // A length unit holds at most 65535; longer text would corrupt the stream.
    if (length <= 0xffff)
        return length;
    // The error marks the file as not ok, while the cut length keeps the stream readable for the
    // rest of the parse.
    parseError(latin1("Text of ") + decimal(length)
        + latin1(" characters exceeds the limit of 65535 for one word or name."));
    return 0xffff;
}

// --- Calls ---

void VornParser::pushCall(ushort term, bool discarded)
{
    // Saves what the arguments change, so that closeCall() can restore it. The terminator is "}"
    // for a call in braces, 0 for a bare one and ":" as the mark of a test call. The argument
    // count starts at 1, also for an empty list.
    CallFrame frame;
    frame.parens = m_parens;
    frame.quote = m_quote;
    frame.term = term;
    frame.context = m_context;
    frame.argc = 1;
    frame.wordCount = m_wordCount;
    frame.start = m_out->pos();
    frame.discarded = discarded;
    m_calls.append(frame);
    checkNesting();
    m_context = ContextArguments;
    m_parens = 0;
    m_quote = 0;
    m_needSep = true;
    m_wordCount = 0;
}

const ZChar *VornParser::closeCall(const ZChar *cur, const ZChar *end)
{
    flushLiteral();
    m_out->put(TokFuncTerminator);
    const CallFrame frame = m_calls.takeLast();
    m_parens = frame.parens;
    m_quote = frame.quote;
    m_context = frame.context;
    m_wordCount = frame.wordCount;
    // Text right behind the closing parenthesis joins the word of the call, as in "$$f(x)y".
    m_needSep = false;
    if (frame.term == ':') {
        // The handler reads name and arguments from m_expr, which may be emptied only afterwards.
        finishTestCall(frame);
        m_expr.truncate(0);
        m_wordCount = 0;
        m_needSep = true;
        return cur;
    }
    if (frame.term == '}')
        return expectTerminator(cur, end, '}');
    return cur;
}

void VornParser::abandonCalls()
{
    m_quote = 0;
    if (m_calls.isEmpty())
        return;
    // The tokens of the unfinished outermost call are dropped, so that the stream
    // stays well formed.
    const CallFrame outer = m_calls.first();
    m_calls.clear();
    // The outermost frame is the one that counts: it holds the state from before all of the open
    // calls.
    m_context = outer.context;
    m_parens = outer.parens;
    m_wordCount = outer.wordCount;
    m_out->truncate(outer.start);
}

void VornParser::startTestCall()
{
    flushLiteral();
    bool discarded = false;
    // Exactly one word may stand in front; a blank between it and the parenthesis is accepted. On
    // an error the arguments are still parsed, so that the parentheses stay matched, and closing
    // the call throws the result away.
    if (m_wordCount != 1) {
        parseError(latin1(m_wordCount ? "Extra characters after test expression."
                                      : "Opening parenthesis without prior test name."));
        discarded = true;
    }
    m_expr.put(TokTestCall);
    pushCall(':', discarded);
}

// The word has to be followed directly by the end of its argument, so "a b" and "a$$B" do not
// qualify. Quotes leave no trace in a literal, so a quoted word does.
int VornParser::plainWordEnd(int at) const
{
    // The index after one TokLiteral word that fills a whole argument, or -1.
    if (at >= m_expr.pos() || m_expr.at(at) != (TokLiteral | TokNewStr))
        return -1;
    const ushort *units = m_expr.units();
    const int next = int(ProTokenReader::textEnd(units + at + 1) - units);
    if (next >= m_expr.pos())
        return -1;
    const ushort after = m_expr.at(next);
    return after == TokArgSeparator || after == TokFuncTerminator ? next : -1;
}

void VornParser::finishTestCall(const CallFrame &frame)
{
    if (frame.discarded) {
        failedTest();
        return;
    }
    // The name of the test, when it is one hashed literal right before the call.
    const ushort *units = m_expr.units();
    int keyword = -1;
    int argsStart = 0;
    // A name built from expansions does not start with TokHashLiteral or does not end at the call.
    // It is then no keyword here and is written as an ordinary test.
    if (units[0] == TokHashLiteral) {
        const int nameEnd = int(ProTokenReader::nameEnd(units + 1) - units);
        if (nameEnd < m_expr.pos() && units[nameEnd] == TokTestCall) {
            argsStart = nameEnd + 1;
            const ushort *name = ProTokenReader::nameText(units + 1);
            keyword = findKeyword(
                ProTokenReader::textUnits(name), ProTokenReader::textLength(name), KwFor, KwBreak);
        }
    }
    switch (keyword) {
    case KwFor:
        finishForLoop(frame.argc, argsStart);
        return;
    case KwDefineTest:
    case KwDefineReplace:
        finishDefinition(keyword, frame.argc, argsStart);
        return;
    case KwOption:
        finishOption(frame.argc, argsStart);
        return;
    case KwBypassNesting:
    case KwReturn:
    case KwNext:
    case KwBreak:
        finishControlCall(keyword, frame.argc, argsStart);
        return;
    default:
        break;
    }
    // The order is that of the stream: finished blocks end first, then come the line marker, the
    // operator, the negation and the test itself.
    closeFinishedBlocks();
    putLineMarker();
    putOperator();
    // Two negations cancel each other, so just an odd count is written.
    if (m_invert & 1)
        m_tokens.put(TokNot);
    m_invert = 0;
    m_tokens.putUnits(units, m_expr.pos());
    m_state = StateCondition;
    m_canElse = true;
}

void VornParser::finishForLoop(int argc, int argsStart)
{
    // A loop can be neither negated nor one side of an OR. An AND in front is fine and simply
    // dropped, since the loop goes into the then-block of the condition.
    if (m_invert || m_operator == OperatorOr) {
        failOperator("in front of for()");
        failedTest();
        return;
    }
    m_operator = OperatorNone;
    const int argsEnd = m_expr.pos() - 1; // the TokFuncTerminator
    const int firstEnd = plainWordEnd(argsStart);
    enum { ForEver, ForVarList, ForExpression } shape;
    // One plain word is the endless form, whatever the word; one argument of another kind is an
    // expression without a variable. "for()" and three or more arguments are errors.
    if (argc == 1 && firstEnd >= 0)
        shape = ForEver;
    else if (argc == 2 && firstEnd >= 0)
        shape = ForVarList;
    else if (argc == 1 && argsStart < argsEnd)
        shape = ForExpression;
    else {
        parseError(latin1("Syntax is for(var, list), for(var, forever) or for(ever)."));
        return;
    }

    if (m_state == StateCondition)
        openThenBlock();
    else
        closeFinishedBlocks();
    putLineMarker();
    m_tokens.put(TokForLoop);
    // The first argument's plain word, after its code.
    const ushort *units = m_expr.units();
    // This points into m_expr, which stays unchanged while the loop is written to m_tokens.
    const ZChar *word = ProTokenReader::textChars(units + argsStart + 1);
    const int wordLength = ProTokenReader::textLength(units + argsStart + 1);
    int exprFrom = argsStart;
    if (shape == ForVarList) {
        putHashedName(&m_tokens, word, wordLength);
        exprFrom = firstEnd + 1;
    } else {
        // An empty name, with hash and length zero, keeps the layout the same as with a variable.
        m_tokens.put32(0);
        m_tokens.put(0);
    }
    const int lengthSlot = m_tokens.pos();
    m_tokens.put32(0);
    if (shape == ForEver) {
        m_tokens.put(TokHashLiteral);
        putHashedName(&m_tokens, word, wordLength);
    } else {
        m_tokens.putUnits(units + exprFrom, argsEnd - exprFrom);
    }
    m_tokens.put(TokValueTerminator);
    // The length counts the units behind its own two-unit slot, terminator included. For
    // "for(ever)" these are code, hash, length, four characters and terminator: 1 + 2 + 1 + 4 + 1
    // = 9.
    m_tokens.set32(lengthSlot, uint(m_tokens.pos() - lengthSlot - 2));
    enterScope(true, uchar(m_blockstack.last().nest | InLoop), StateControlHead);
    // The pending line number was used up by the loop, so the body gets a marker of its own.
    m_markLine = m_lineNo;
}

void VornParser::finishDefinition(int keyword, int argc, int argsStart)
{
    if (m_invert) {
        parseError(latin1("Unexpected NOT operator in front of function definition."));
        failedTest();
        return;
    }
    closeFinishedBlocks();
    putLineMarker();
    const int wordEnd = plainWordEnd(argsStart);
    // The name has to be known while parsing, so an expansion or a second argument is refused.
    if (argc != 1 || wordEnd < 0) {
        parseError(keywordTexts[keyword] + latin1("(function) requires one literal argument."));
        return;
    }
    putOperator();
    m_tokens.put(keyword == KwDefineTest ? TokTestDef : TokReplaceDef);
    const ushort *name = m_expr.units() + argsStart + 1;
    putHashedName(&m_tokens, ProTokenReader::textChars(name), ProTokenReader::textLength(name));
    // Loops around a definition do not make break() or next() valid in its body.
    enterScope(true, InFunction, StateControlHead);
    m_markLine = m_lineNo;
}

void VornParser::finishOption(int argc, int argsStart)
{
    // Blocks that are merely waiting for an else have to be closed first, or the stack size would
    // make a valid option() after them look nested.
    closeFinishedBlocks();
    if (m_blockstack.size() > 1 || m_blockstack.last().braceLevel || m_state == StateCondition
        || m_invert || m_operator != OperatorNone) {
        parseError(latin1("option() must appear outside any control structures."));
        failedTest();
        return;
    }
    if (argc != 1 || plainWordEnd(argsStart) < 0) {
        parseError(latin1("option() requires one literal argument."));
        return;
    }
    const ushort *word = m_expr.units() + argsStart + 1;
    if (isKeyword(ProTokenReader::textUnits(word), ProTokenReader::textLength(word), KwHostBuild)) {
        // The option is a flag of the file and leaves no token in the stream.
        m_proFile->setHostBuild(true);
        return;
    }
    parseError(latin1("Unknown option() ") + ProTokenReader::textString(word) + ZChar('.'));
}

void VornParser::finishControlCall(int keyword, int argc, int argsStart)
{
    // An empty list still counts as one argument, so emptiness is seen from the terminator
    // standing first.
    const bool noArguments = m_expr.at(argsStart) == TokFuncTerminator;
    const uchar nest = m_blockstack.last().nest;
    const ZString &name = keywordTexts[keyword];
    ZString error;
    if (keyword == KwReturn) {
        if (nest & InFunction) {
            if (argc > 1)
                error = latin1("return() requires zero or one argument.");
        } else if (!noArguments) {
            error = latin1("Top-level return() requires zero arguments.");
        }
    } else if (!noArguments) {
        error = name + latin1("() requires zero arguments.");
    } else if (!(nest & (keyword == KwBypassNesting ? InFunction : InLoop))) {
        error = latin1("Unexpected ") + name + latin1("().");
    }
    if (error.isEmpty() && m_invert)
        error = latin1("Unexpected NOT operator in front of ") + name + latin1("().");
    if (!error.isEmpty()) {
        parseError(error);
        failedTest();
        return;
    }
    closeFinishedBlocks();
    putLineMarker();
    putOperator();
    if (keyword == KwBypassNesting) {
        m_tokens.put(TokBypassNesting);
        enterScope(true, m_blockstack.last().nest, StateControlHead);
        m_markLine = m_lineNo;
        return;
    }
    // The value of return() goes in front of its TokReturn, without the TokFuncTerminator that
    // ends the list in m_expr.
    if (!noArguments)
        m_tokens.putUnits(m_expr.units() + argsStart, m_expr.pos() - 1 - argsStart);
    m_tokens.put(keyword == KwReturn ? TokReturn : keyword == KwBreak ? TokBreak : TokNext);
    m_state = StateCondition;
    m_canElse = true;
}

// --- Statements ---

void VornParser::startAssignment(ushort op)
{
    flushLiteral();
    // In "win32:A = 1" the assignment becomes the then-block of the condition. The AND is
    // expressed by that block and needs no token.
    if (m_state == StateCondition)
        openThenBlock();
    else
        closeFinishedBlocks();
    if (m_operator == OperatorAnd)
        m_operator = OperatorNone;
    failOperator("in front of assignment");
    putLineMarker();
    if (m_grammar == GrammarConditions)
        parseError(latin1("Assignment not permitted in this context."));
    else if (m_wordCount == 1)
        m_tokens.putUnits(m_expr.units(), m_expr.pos());
    else
        parseError(latin1("Assignment needs exactly one word on the left hand side."));
    m_expr.truncate(0);
    m_tokens.put(op);
    // The slot is filled by finishValue(), when the number of words is known.
    m_sizeHintPos = m_tokens.pos();
    m_tokens.put(0);
    m_valueStart = m_tokens.pos();
    m_context = ContextValue;
    m_out = &m_tokens;
    m_wordCount = 0;
    m_needSep = true;
    m_braces = 0;
}

void VornParser::finishValue(bool abandoned)
{
    flushLiteral();
    // The hint is the word count when there are at least two words and the value starts with
    // literal text: "a.cpp b.cpp c.cpp" gives 3, "$$B c" gives 0. A line marker in front takes two
    // units and is skipped.
    ushort sizeHint = 0;
    if (!abandoned && m_wordCount >= 2) {
        int first = m_valueStart;
        if (m_tokens.at(first) == TokLine)
            first += 2;
        if ((m_tokens.at(first) & TokMask) == TokLiteral)
            sizeHint = ushort(m_wordCount < 0xffff ? m_wordCount : 0xffff);
    }
    m_tokens.set(m_sizeHintPos, sizeHint);
    m_tokens.put(TokValueTerminator);
    if (!abandoned && m_braces)
        languageWarning(latin1("Possible braces mismatch"));
    m_context = ContextCondition;
    m_out = &m_expr;
    m_wordCount = 0;
    m_needSep = true;
}

void VornParser::finishCondition()
{
    flushLiteral();
    // No word at all is fine and writes nothing, which happens after a test call or a brace. More
    // than one is an error, as words of a condition need an operator between them.
    const int words = m_wordCount;
    m_wordCount = 0;
    m_needSep = true;
    if (words == 1) {
        // A word that is one hashed literal "else", in any case.
        const ushort *units = m_expr.units();
        const ushort *name = ProTokenReader::nameText(units + 1);
        // The literal has to fill the whole expression, so "else$$X" is an ordinary condition.
        if (units[0] == TokHashLiteral && ProTokenReader::nameEnd(units + 1) == units + m_expr.pos()
            && ProTokenReader::textLength(name) == 4
            && !zCompareLatin1(
                4, ProTokenReader::textChars(name), 4, "else", Zu::CaseInsensitive)) {
            handleElse();
        } else {
            writeCondition();
        }
    } else if (words > 1) {
        parseError(latin1("Extra characters after test expression."));
        failedTest();
    }
    m_expr.truncate(0);
}

void VornParser::writeCondition()
{
    closeFinishedBlocks();
    putLineMarker();
    putOperator();
    if (m_invert & 1)
        m_tokens.put(TokNot);
    m_invert = 0;
    m_tokens.putUnits(m_expr.units(), m_expr.pos());
    // The code follows the word it applies to, while the negation stands in front of it.
    m_tokens.put(TokCondition);
    m_state = StateCondition;
    m_canElse = true;
}

void VornParser::handleElse()
{
    if (failOperator("in front of else"))
        return;
    // This case needs the condition to stand directly in the innermost scope. The then-block gets
    // length zero, so that the else-block comes second as usual.
    const BlockScope &top = m_blockstack.last();
    if (m_canElse && (!top.special || top.braceLevel)) {
        // An else right after a bare condition: an empty then-block.
        m_tokens.put(TokBranch);
        m_tokens.put32(0);
        openElseBlock();
        return;
    }
    // Walks outwards to the nearest branch that still lacks its else. After "win32:A = 1" the
    // first turn closes the then-block and the second finds the branch at file level. A branch
    // directly in an unbraced loop or function body is passed over.
    for (;;) {
        BlockScope &scope = m_blockstack.last();
        if (scope.inBranch && (!scope.special || scope.braceLevel)) {
            scope.inBranch = false;
            openElseBlock();
            return;
        }
        // A scope with an open brace, or the file level, cannot be left by an else.
        if (scope.braceLevel || m_blockstack.size() == 1) {
            parseError(latin1("Unexpected 'else'."));
            return;
        }
        closeBlock();
    }
}

void VornParser::onAnd()
{
    // The word before the colon has to be written first, as this sets the state tested below and
    // uses up an earlier operator. In "a::b" nothing is left to use it up, so the first colon is
    // reported as stray.
    finishCondition();
    warnOperator("in front of AND operator");
    if (m_state != StateStatement)
        m_operator = OperatorAnd;
    else
        parseError(latin1("AND operator without prior condition."));
}

void VornParser::onOr()
{
    finishCondition();
    warnOperator("in front of OR operator");
    // Unlike an AND, an OR is not accepted after a control head such as else or for().
    if (m_state == StateCondition)
        m_operator = OperatorOr;
    else
        parseError(latin1("OR operator without prior condition."));
}

void VornParser::onOpenBrace()
{
    finishCondition();
    if (m_grammar == GrammarConditions)
        parseError(latin1("Opening scope not permitted in this context."));
    if (m_operator == OperatorAnd) {
        languageWarning(latin1("Excess colon in front of opening brace."));
        m_operator = OperatorNone;
    }
    failOperator("in front of opening brace");
    // After a condition the brace opens its then-block. After a control head the block is on the
    // stack already, and closeFinishedBlocks() does nothing in that state, so the brace goes to
    // that block.
    if (m_state == StateCondition)
        openThenBlock();
    else
        closeFinishedBlocks();
    m_state = StateStatement;
    ++m_blockstack.last().braceLevel;
}

void VornParser::onCloseBrace()
{
    finishCondition();
    // Setting the state first lets the next call close the unbraced blocks inside these braces, so
    // that the top is the scope the brace belongs to.
    m_state = StateStatement;
    closeFinishedBlocks();
    failOperator("in front of closing brace");
    BlockScope &top = m_blockstack.last();
    if (!top.braceLevel) {
        parseError(latin1("Excess closing brace."));
        return;
    }
    // Plain braces within a scope only lower its level; the block ends when its outermost brace
    // does, and the file level stays on the stack.
    if (--top.braceLevel || m_blockstack.size() == 1)
        return;
    closeBlock();
    m_canElse = false;
    m_state = StateStatement;
    // A statement behind the brace on the same line gets its own marker.
    m_markLine = m_lineNo;
}

void VornParser::putLineMarker()
{
    // Zero means that the number has been written, so a line is marked once however many tokens it
    // gives.
    if (!m_markLine)
        return;
    m_tokens.put(TokLine);
    m_tokens.put(ushort(m_markLine));
    m_markLine = 0;
}

void VornParser::putOperator()
{
    // An AND after a control head only joins the head to its body: nothing to write.
    if (m_operator == OperatorOr)
        m_tokens.put(TokOr);
    else if (m_operator == OperatorAnd && m_state == StateCondition)
        m_tokens.put(TokAnd);
    m_operator = OperatorNone;
}

void VornParser::failedTest()
{
    // Pretend a condition was written, so that what follows attaches quietly.
    closeFinishedBlocks();
    m_invert = 0;
    m_operator = OperatorNone;
    m_state = StateCondition;
    // Lets an else after the failed test attach without a second error.
    m_canElse = true;
}

void VornParser::warnOperator(const char *where)
{
    reportOperators(where, false);
}

bool VornParser::failOperator(const char *where)
{
    return reportOperators(where, true);
}

bool VornParser::reportOperators(const char *where, bool asError)
{
    // Returns whether anything was pending. NOT and a binary operator are reported separately, so
    // a line ending in ":!" gives two messages, and both are cleared so that no later step sees
    // them again.
    if (!m_invert && m_operator == OperatorNone)
        return false;
    const ZString place = latin1(" operator ") + latin1(where) + ZChar('.');
    const char *const kind = asError ? "Unexpected " : "Stray ";
    const auto report = [&](const char *name) {
        const ZString message = latin1(kind) + latin1(name) + place;
        if (asError)
            parseError(message);
        else
            languageWarning(message);
    };
    if (m_invert)
        report("NOT");
    if (m_operator == OperatorAnd)
        report("AND");
    else if (m_operator == OperatorOr)
        report("OR");
    m_invert = 0;
    m_operator = OperatorNone;
    return true;
}

// --- Blocks ---

void VornParser::enterScope(bool special, uchar nest, ParseState state)
{
    BlockScope scope;
    // The position of the block's length, written as zero below and filled in by closeBlock(). The
    // tokens of the head have to be in the stream before this call.
    scope.start = m_tokens.pos();
    scope.special = special;
    scope.nest = nest;
    m_blockstack.append(scope);
    checkNesting();
    m_tokens.put32(0);
    m_state = state;
    m_canElse = false;
}

void VornParser::checkNesting()
{
    // The file level is no block. Parsing itself goes on as deep as the text
    // goes: it keeps its own stacks, and a text with an error is never evaluated.
    const int depth = m_blockstack.size() - 1 + m_calls.size();
    if (depth <= MaxNesting || m_nestingReported)
        return;
    m_nestingReported = true;
    parseError(latin1("Blocks and function calls nested more than ") + decimal(MaxNesting)
        + latin1(" deep."));
}

void VornParser::openThenBlock()
{
    m_tokens.put(TokBranch);
    // The flag belongs to the surrounding scope, so it is set before the new one is pushed. It
    // says that the branch still owes its second part: an else-block or a zero length.
    m_blockstack.last().inBranch = true;
    enterScope(false, m_blockstack.last().nest, StateStatement);
}

void VornParser::openElseBlock()
{
    // The control-head state lets a colon, a brace or a further condition follow the else and join
    // its block.
    enterScope(false, m_blockstack.last().nest, StateControlHead);
}

void VornParser::closeBlock()
{
    const BlockScope scope = m_blockstack.takeLast();
    // An open branch without an else is completed with a zero length, which has to come before the
    // terminator of the block containing it.
    if (scope.inBranch)
        m_tokens.put32(0);
    // The file level has no length slot and ends without a terminator.
    if (scope.start < 0)
        return;
    m_tokens.put(TokTerminator);
    // The length includes the terminator but not its own slot of two units: an empty block has
    // length 1.
    m_tokens.set32(scope.start, uint(m_tokens.pos() - scope.start - 2));
}

void VornParser::closeFinishedBlocks()
{
    // A statement is beginning only in this state. After a condition or a control head, what comes
    // next still belongs to the open blocks.
    if (m_state != StateStatement)
        return;
    while (m_blockstack.size() > 1 && !m_blockstack.last().braceLevel)
        closeBlock();
    BlockScope &top = m_blockstack.last();
    // The scope that remains may have a branch waiting for an else. Another statement follows
    // instead, so the branch is completed without one.
    if (top.inBranch) {
        top.inBranch = false;
        m_tokens.put32(0);
    }
    m_canElse = false;
}

void VornParser::finishText()
{
    closeFinishedBlocks();
    // What is left after closing the finished blocks is held open by a brace. These blocks are
    // closed below in spite of the error, so the lengths in the stream are complete.
    if (m_blockstack.size() > 1 || m_blockstack.first().braceLevel)
        parseError(latin1("Missing closing brace(s)."));
    while (!m_blockstack.isEmpty())
        closeBlock();
}

// --- Messages ---

void VornParser::parseError(const ZString &msg)
{
    sendMessage(VornParserHandler::ParserError, msg);
    // The file is marked even when there is no handler or the message is held back, so that
    // silence does not mean success.
    m_proFile->setOk(false);
}

void VornParser::languageWarning(const ZString &msg)
{
    sendMessage(VornParserHandler::ParserWarning, msg);
}

void VornParser::deprecationWarning(const ZString &msg)
{
    sendMessage(VornParserHandler::ParserDeprecation, msg);
}

void VornParser::sendMessage(int type, const ZString &msg)
{
    // The line is the physical one being read, which in a continued statement may be later than
    // the one where it began.
    if (m_handler && !m_inError)
        m_handler->message(type, msg, m_proFile->fileName(), m_lineNo);
}
