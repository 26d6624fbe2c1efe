// EvalHandler: the tool's message handler. The parser and the evaluator send every
// diagnostic here, and it prints them on standard error: errors and information
// as they come, parser and evaluator warnings only when parser warnings are on.
//
// Stateless; one static instance (Option::evalHandler) serves the whole run.
#ifndef EVALHANDLER_H
#define EVALHANDLER_H

#include "vornhandler.h"

class EvalHandler : public VornHandler
{
public:
    // "<file>:<line>: <text>" for a known line, "<file>: <text>" for a negative
    // line, the text alone for line 0; warnings carry "WARNING: " in front.
    void message(int type, const ZString &msg, const ZString &fileName, int lineNo) override;
    // The text of a project's message(), warning() or error() as it stands.
    void fileMessage(int type, const ZString &msg) override;
    void aboutToEval(ProFile *parent, ProFile *proFile, EvalFileType type) override;
    void doneWithEval(ProFile *parent) override;
};

#endif // EVALHANDLER_H
