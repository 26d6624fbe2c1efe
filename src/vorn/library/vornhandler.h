// The message interface of the parser (VornParserHandler) and of the evaluator
// (VornHandler): every diagnostic and the two notifications around the evaluation
// of a file go through it; parser and evaluator never print.
//
// Neither class owns data or has a virtual destructor: handlers are never deleted
// through the interface, and their creator keeps them alive as long as any parser
// or evaluator holding them.
#ifndef VORNHANDLER_H
#define VORNHANDLER_H

#include "zstring.h"

class ProFile;

class VornParserHandler
{
public:
    // A message type is a category, a source and a kind ORed together.
    enum {
        MessageCategoryMask = 0xf00,
        InfoMessage = 0x100,
        WarningMessage = 0x200,
        ErrorMessage = 0x300,

        MessageSourceMask = 0xf0,
        SourceParser = 0,

        MessageKindMask = 0xf,
        WarningMessageDeprecated = 1, // the kind of a deprecation warning
        ErrorMessageSyntax = 1, // the kind of a parser syntax error

        ParserWarning = WarningMessage | SourceParser, // 0x200
        ParserDeprecation = WarningMessage | SourceParser | WarningMessageDeprecated, // 0x201
        ParserIoError = ErrorMessage | SourceParser, // 0x300
        ParserError = ErrorMessage | SourceParser | ErrorMessageSyntax // 0x301
    };

    // A complete text without location; line >= 1 names a line of the file, a
    // negative line the file alone, line 0 no location at all.
    virtual void message(int type, const ZString &msg, const ZString &fileName, int lineNo) = 0;
};

enum EvalFileType {
    EvalProjectFile,
    EvalIncludeFile,
    EvalConfigFile,
    EvalFeatureFile,
    EvalAuxFile
};

class VornHandler : public VornParserHandler
{
public:
    enum {
        SourceEvaluator = 0x10,

        EvalWarnFeature = WarningMessage | SourceEvaluator, // 0x210
        EvalWarnDeprecated = WarningMessage | SourceEvaluator | WarningMessageDeprecated, // 0x211
        // A built-in that restricted evaluation refused: a kind of its own, so that
        // handlers show it whatever the warning options (the file asked for
        // something that did not happen).
        EvalWarnRefused = WarningMessage | SourceEvaluator | 2, // 0x212
        // A likely mistake in what a project asked for that changes nothing of the
        // result (a pattern that is invalid): shown with the logic warnings.
        EvalWarnLogic = WarningMessage | SourceEvaluator | 3, // 0x213
        EvalError = ErrorMessage | SourceEvaluator // 0x310
    };

    // A text that a project asked to show: the complete line.
    virtual void fileMessage(int type, const ZString &msg) = 0;
    // Brackets of one visit of a file; parent is the innermost file being visited.
    virtual void aboutToEval(ProFile *parent, ProFile *proFile, EvalFileType type) = 0;
    virtual void doneWithEval(ProFile *parent) = 0;
};

#endif // VORNHANDLER_H
