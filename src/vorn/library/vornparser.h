// VornParser: the one-pass translation of project files and in-memory texts into
// token streams (see protoken.h), with every error and warning sent to the handler.
//
// One parser serves the whole run; parses never nest. The parser neither owns the
// cache, the file layer nor the handler (cache and handler may be null). A parse
// always produces a well-formed stream; a text with errors gives a ProFile whose ok
// flag is cleared, and parsing goes on after every error so that all are reported.
#ifndef VORNPARSER_H
#define VORNPARSER_H

#include "protokenwriter.h"
#include "vornvfs.h"
#include "zstring.h"
#include "zstringref.h"
#include "zvector.h"

class ProFile;
class ProFileCache;
class VornParserHandler;

class VornParser
{
public:
    enum ParseFlag { ParseDefault = 0, ParseUseCache = 0x1, ParseReportMissing = 0x4 };
    enum ParseGrammar { GrammarStatements = 0, GrammarConditions = 1, GrammarValue = 2 };
    // Deepest nesting of blocks and function calls (together) that one text may
    // have; a deeper one is a syntax error. The evaluator recurses once for every
    // level, and its own limit (VornEvaluator::MaxEvaluationNesting) leaves room
    // above this one for the levels of the files and calls around the text.
    enum { MaxNesting = 500 };

    VornParser(ProFileCache *cache, VornVfs *vfs, VornParserHandler *handler);

    // A counted reference to the parsed file, or null when it does not exist. A
    // file that exists but cannot be read gives a file whose ok flag is cleared,
    // as syntax errors do, after the message that says why. With ParseUseCache
    // the cache's entry answers while it still stands for the file
    // (ProFileCache::isCurrent); a file changed since is read again.
    ProFile *parsedProFile(const ZString &fileName, int flags = ParseDefault);
    // A new ProFile (one reference) parsed from the text; nothing is read or cached.
    ProFile *parsedProBlock(const ZStringRef &contents, int id, const ZString &name, int line = 0,
        ParseGrammar grammar = GrammarStatements);
    void discardFileFromCache(int id);

    // Translates the text into the file's token stream.
    void parse(ProFile *file, const ZChar *text, int length, int line, ParseGrammar grammar);

private:
    Z_DISABLE_COPY(VornParser)

    enum ParseState { StateStatement = 0, StateControlHead = 1, StateCondition = 2 };
    enum ParseOperator { OperatorNone = 0, OperatorAnd = 1, OperatorOr = 2 };
    enum ParseContext {
        ContextCondition = 0,
        ContextValue = 1,
        ContextWholeValue = 2,
        ContextArguments = 3
    };
    enum Nesting { InLoop = 1, InFunction = 2 };

    struct BlockScope
    {
        int start = -1; // index of the block's 2-unit length slot; -1 at file level
        int braceLevel = 0;
        bool special = false; // body of a for(), a function definition or a bypass
        bool inBranch = false; // a TokBranch of this block waits for its else part
        uchar nest = 0;
    };

    struct CallFrame
    {
        int parens;
        ushort quote;
        ushort term; // 0, '}' (inside $${...}) or ':' (a test call at statement level)
        ParseContext context;
        int argc;
        int wordCount;
        int start; // where the call's tokens begin in their buffer
        bool discarded; // a test call whose name was wrong: its tokens are dropped
    };

    // The read's result; every failure but a missing file is reported, a
    // missing one with ParseReportMissing.
    // version (may be null) receives the version of what was read.
    VornVfs::ReadResult readFile(int id, int flags, ZString *contents, ZFileVersion *version);
    ProFile *readAndParse(
        int id, const ZString &fileName, int flags, ZFileVersion *version = nullptr);

    // --- Characters ---
    void parseLines(const ZChar *text, const ZChar *end);
    void parseWholeValue(const ZChar *text, const ZChar *end);
    void startLogicalLine(int indent);
    void continueLine();
    void endLogicalLine();
    void processCharacters(const ZChar *cur, const ZChar *end);
    const ZChar *processUnquoted(const ZChar *cur, const ZChar *end);
    const ZChar *parseExpansion(const ZChar *cur, const ZChar *end);
    const ZChar *expectTerminator(const ZChar *cur, const ZChar *end, ushort term);
    bool writeSpecialVariable(const ZChar *name, int length, ushort flags);

    // --- Words and literal parts ---
    void putLiteral(ZChar c);
    void openLiteral();
    void flushLiteral();
    void endWord();
    void putHashedName(ProTokenWriter *out, const ZChar *name, int length);
    void putLiteralText(ProTokenWriter *out, const ZChar *text, int length);
    int checkedLength(int length);

    // --- Calls ---
    void pushCall(ushort term, bool discarded);
    const ZChar *closeCall(const ZChar *cur, const ZChar *end);
    void abandonCalls();
    void startTestCall();
    void finishTestCall(const CallFrame &frame);
    void finishControlCall(int keyword, int argc, int argsStart);
    void finishForLoop(int argc, int argsStart);
    void finishDefinition(int keyword, int argc, int argsStart);
    void finishOption(int argc, int argsStart);
    int plainWordEnd(int at) const;

    // --- Statements ---
    void startAssignment(ushort op);
    void finishValue(bool abandoned);
    void finishCondition();
    void writeCondition();
    void handleElse();
    void onAnd();
    void onOr();
    void onOpenBrace();
    void onCloseBrace();
    void putLineMarker();
    void putOperator();
    void failedTest();
    // A NOT, AND or OR with nothing after it to act on, met at where ("in front
    // of else"): reported and dropped. warnOperator warns; failOperator makes it
    // an error and says whether there was one.
    void warnOperator(const char *where);
    bool failOperator(const char *where);
    bool reportOperators(const char *where, bool asError);

    // --- Blocks ---
    void enterScope(bool special, uchar nest, ParseState state);
    void checkNesting();
    void openThenBlock();
    void openElseBlock();
    void closeBlock();
    void closeFinishedBlocks();
    void finishText();

    // --- Messages ---
    void parseError(const ZString &msg);
    void languageWarning(const ZString &msg);
    void deprecationWarning(const ZString &msg);
    void sendMessage(int type, const ZString &msg);

    ProFile *m_proFile;
    int m_lineNo;
    ZVector<BlockScope> m_blockstack;
    ParseState m_state;
    int m_markLine;
    bool m_inError;
    bool m_nestingReported; // the text went past MaxNesting, which is said once
    bool m_canElse;
    int m_invert;
    ParseOperator m_operator;
    ProFileCache *m_cache;
    VornVfs *m_vfs;
    VornParserHandler *m_handler;

    // --- Scratch of the parse in progress ---
    ProTokenWriter m_tokens; // the token stream
    ProTokenWriter m_expr; // the statement-level expression being collected
    ProTokenWriter *m_out; // where expression tokens go in the current context
    ParseGrammar m_grammar;
    ParseContext m_context;
    ZVector<CallFrame> m_calls;
    ushort m_quote;
    int m_parens;
    int m_braces;
    int m_wordCount;
    bool m_needSep;
    bool m_litOpen;
    bool m_litNewStr;
    int m_litHeader; // index of the open literal part's header in *m_out
    int m_sizeHintPos;
    int m_valueStart;
    bool m_lineMarked;
    int m_indent;
    int m_prevIndent;
};

#endif // VORNPARSER_H
