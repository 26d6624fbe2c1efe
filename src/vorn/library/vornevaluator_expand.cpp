// Expression evaluation: the parts of an expression in the token stream become
// words, with variable, property and environment expansions and replace calls.
#include "vornevaluator.h"

#include "protoken.h"
#include "protokenreader.h"
#include "vornevaluator_p.h"
#include "vornglobals.h"
#include "vornpropertysource.h"

namespace {

// Where the parts of one expression go: the word being built and whether the next
// part glues to it.
struct WordBuilder
{
    ProStringList *result;
    bool joined;
    bool wordOpen;

    void addWord(const ProString &word)
    {
        if (joined) {
            result->last().append(word, &wordOpen);
        } else if (!wordOpen) {
            wordOpen = true;
            result->append(word);
        } else {
            result->last().append(word);
        }
    }

    void addList(const ProStringList &list, bool quoted)
    {
        if (list.isEmpty())
            return;
        if (joined) {
            result->last().append(list, &wordOpen, !quoted);
            return;
        }
        if (quoted) {
            // A quoted expansion never splits the word it stands in.
            if (!wordOpen) {
                wordOpen = true;
                result->append(ProString());
            }
            result->last().append(list);
            return;
        }
        int next = 0;
        if (wordOpen) {
            result->last().append(list.at(0));
            next = 1;
        } else if (list.at(0).isEmpty()) {
            next = 1;
        }
        for (; next < list.size(); ++next) {
            wordOpen = true;
            result->append(list.at(next));
        }
    }
};

} // namespace

VornEvaluator::VisitReturn VornEvaluator::evaluateExpression(
    const ushort *&tokPtr, ProStringList *ret, bool joined)
{
    if (traceLevel)
        debugMessage(2, joined ? "evaluating joined expression" : "evaluating expression");
    ProFile *pro = currentLocation.parsedFile;
    if (joined)
        ret->append(ProString());
    WordBuilder words { ret, joined, false };
    for (;;) {
        const ushort tok = *tokPtr++;
        if (tok & TokNewStr) {
            if (traceLevel)
                debugMessage(2, "new string");
            words.wordOpen = false;
        }
        switch (tok & TokMask) {
        case TokLine:
            currentLocation.line = *tokPtr++;
            break;
        case TokLiteral: {
            const ProString word = pro->readString(tokPtr);
            if (traceLevel)
                debugMessage(2, "literal %s", formatValue(word, true).toLatin1().constData());
            if (fuzzingBudgetSpent(1))
                return ReturnError;
            words.addWord(word);
            break;
        }
        case TokHashLiteral: {
            const ProKey word = pro->readKey(tokPtr);
            if (traceLevel)
                debugMessage(
                    2, "hashed literal %s", formatValue(word, true).toLatin1().constData());
            if (fuzzingBudgetSpent(1))
                return ReturnError;
            words.addWord(word);
            break;
        }
        case TokVariable: {
            const ProKey name = mapVariableName(pro->readKey(tokPtr));
            const ProStringList items = values(name);
            if (traceLevel) {
                debugMessage(2, "variable %s => %s", name.toLatin1().constData(),
                    formatValueList(items).toLatin1().constData());
            }
            if (fuzzingBudgetSpent(items))
                return ReturnError;
            words.addList(items, tok & TokQuoted);
            break;
        }
        case TokProperty: {
            const ProKey name = pro->readKey(tokPtr);
            const ProString word = propertyValue(name);
            if (traceLevel) {
                debugMessage(2, "property %s => %s", name.toLatin1().constData(),
                    formatValue(word, true).toLatin1().constData());
            }
            words.addWord(word);
            break;
        }
        case TokEnvVar: {
            const ProString name = pro->readString(tokPtr);
            const ProString word(globals->getEnv(name.toZString()));
            if (traceLevel) {
                debugMessage(2, "env var %s => %s", formatValue(name, true).toLatin1().constData(),
                    formatValue(word, true).toLatin1().constData());
            }
            words.addWord(word);
            break;
        }
        case TokFuncName: {
            const ProKey name = pro->readKey(tokPtr);
            if (traceLevel)
                debugMessage(2, "function %s", name.toLatin1().constData());
            ProStringList items;
            if (evaluateReplaceCall(name, tokPtr, &items) == ReturnError
                || fuzzingBudgetSpent(items))
                return ReturnError;
            words.addList(items, tok & TokQuoted);
            break;
        }
        default:
            --tokPtr;
            if (traceLevel) {
                debugMessage(
                    2, "evaluated expression => %s", formatValueList(*ret).toLatin1().constData());
            }
            return ReturnTrue;
        }
    }
}

VornEvaluator::VisitReturn VornEvaluator::expandVariableReferences(
    const ushort *&tokPtr, int sizeHint, ProStringList *ret, bool joined)
{
    ret->reserve(sizeHint);
    for (;;) {
        if (evaluateExpression(tokPtr, ret, joined) == ReturnError)
            return ReturnError;
        const ushort tok = *tokPtr;
        if (tok == TokValueTerminator || tok == TokFuncTerminator) {
            ++tokPtr;
            return ReturnTrue;
        }
        Z_ASSERT_X(
            joined && tok == TokArgSeparator, "expandVariableReferences", "Unrecognized token");
        ++tokPtr;
    }
}

void VornEvaluator::skipExpression(const ushort *&tokPtr)
{
    for (;;) {
        const ushort tok = *tokPtr++;
        switch (tok) {
        case TokLine:
            currentLocation.line = *tokPtr++;
            continue;
        case TokValueTerminator:
        case TokFuncTerminator:
            return;
        case TokArgSeparator:
            continue;
        default:
            break;
        }
        switch (tok & TokMask) {
        case TokLiteral:
        case TokEnvVar:
            ProTokenReader::skipText(tokPtr);
            break;
        case TokHashLiteral:
        case TokVariable:
        case TokProperty:
            ProTokenReader::skipName(tokPtr);
            break;
        case TokFuncName:
            ProTokenReader::skipName(tokPtr);
            skipExpression(tokPtr);
            break;
        default:
            Z_ASSERT_X(false, "skipExpression", "Unrecognized token");
            return;
        }
    }
}

VornEvaluator::VisitReturn VornEvaluator::evaluateReplaceCall(
    const ProKey &func, const ushort *&tokPtr, ProStringList *ret)
{
    const EvaluationNestingLevel level(this);
    if (level.tooDeep())
        return ReturnError;
    const int id = vornEvaluatorStatics.replaceFunctionIds.value(func);
    if (id) {
        ProStringList args;
        if (expandVariableReferences(tokPtr, 5, &args, true) == ReturnError)
            return ReturnError;
        return evaluateBuiltinReplace(id, func, args, *ret);
    }
    const ZHash<ProKey, ProFunctionDef>::const_iterator it = userReplaceFunctions.constFind(func);
    if (it != userReplaceFunctions.constEnd()) {
        // The definition may be replaced while the function runs; keep its file alive.
        const ProFunctionDef def = it.value();
        ProFunctionArgs args;
        if (collectFunctionArgs(tokPtr, &args) == ReturnError)
            return ReturnError;
        if (traceLevel) {
            traceMessage("calling $$%s(%s)", func.toLatin1().constData(),
                formatArgumentLists(args).toLatin1().constData());
        }
        return callUserFunction(def, args, *ret);
    }
    skipExpression(tokPtr);
    evalError(
        ZString::fromLatin1("'%1' is not a recognized replace function.").arg(func.toZString()));
    return ReturnFalse;
}

ProString VornEvaluator::propertyValue(const ProKey &name) const
{
    if (name == "VORN_MKSPECS")
        return ProString(specDirs.join(globals->dirListSeparator));
    if (!globals->property)
        return ProString();
    return globals->property->value(name);
}
