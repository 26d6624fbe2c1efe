/*
 * Turns each diagnostic into one line on standard error: message() filters warnings by
 * Option::warningMask and picks the prefix by line number, while fileMessage() prints without any
 * filter.
 */
#include "evalhandler.h"

#include "messages.h"
#include "option.h"

#include <stdio.h>

void EvalHandler::message(int type, const ZString &msg, const ZString &fileName, int lineNo)
{
    const bool isWarning = (type & MessageCategoryMask) == WarningMessage;
    // The whole type is compared, not just its kind, so WarnLogic alone decides here: a logic
    // warning still shows with WarnParser off.
    if (isWarning && type == EvalWarnLogic) {
        if (!(Option::warningMask & WarnLogic))
            return;
    } else if (isWarning && !(Option::warningMask & WarnParser)) {
        // Parser and evaluator warnings are general (0) or deprecations (1): both
        // belong to the parser warnings. Any other kind but the logic warnings is
        // always shown.
        const int kind = type & MessageKindMask;
        if (kind == 0 || kind == WarningMessageDeprecated)
            return;
    }
    const char *prefix = isWarning ? "WARNING: " : "";
    const ZByteArray text = msg.toLatin1();
    if (lineNo > 0) {
        fprintf(stderr, "%s%s:%d: %s\n", prefix, fileName.toLatin1().constData(), lineNo,
            text.constData());
    } else if (lineNo < 0) {
        fprintf(stderr, "%s%s: %s\n", prefix, fileName.toLatin1().constData(), text.constData());
    } else {
        fprintf(stderr, "%s%s\n", prefix, text.constData());
    }
}

void EvalHandler::fileMessage(int type, const ZString &msg)
{
    Z_UNUSED(type);
    // Passed as an argument, not as the format, so a percent sign in the project's text prints
    // unchanged.
    fprintf(stderr, "%s\n", msg.toLatin1().constData());
}

// Keeps no file stack: message() receives file name and line with each call.
void EvalHandler::aboutToEval(ProFile *parent, ProFile *proFile, EvalFileType type)
{
    Z_UNUSED(parent);
    Z_UNUSED(proFile);
    Z_UNUSED(type);
}

void EvalHandler::doneWithEval(ProFile *parent)
{
    Z_UNUSED(parent);
}
