// Expression evaluation: the parts of an expression in the token stream become
// words, with variable, property and environment expansions and replace calls.
#include "vornevaluator.h"

#include "latin1text.h"
#include "protoken.h"
#include "protokenreader.h"
#include "vornevaluator_p.h"
#include "vornglobals.h"
#include "vornlimits.h"
#include "vornpropertysource.h"

namespace {

using VornLimits::MaxListSize;
using VornLimits::MaxListText;
using VornLimits::MaxValueSize;

// Where the parts of one expression go: the word being built and whether the next
// part glues to it. Every addition is checked against the bounds: a word past the
// longest value, a list past the most words or, for the words this expression
// added, past the most text of a list. A refused addition leaves the bound it
// would have passed in passed, and the evaluation stops; only the text of a list's
// words, which they share with the list, is counted while they go in.
struct WordBuilder
{
    ProStringList *result;
    bool joined;
    bool wordOpen;
    zint64 text = 0;
    VornEvaluator::Bound passed = VornEvaluator::ValueBound;

    bool refuse(VornEvaluator::Bound bound)
    {
        passed = bound;
        return false;
    }
    // Whether the open word can grow by extra characters.
    bool wordTakes(zint64 extra)
    {
        return result->last().size() + extra <= MaxValueSize || refuse(VornEvaluator::ValueBound);
    }
    // Whether the list can take words more words of characters in all.
    bool listTakes(zint64 words, zint64 characters)
    {
        if (result->size() + words > MaxListSize)
            return refuse(VornEvaluator::ListBound);
        if (text + characters > MaxListText)
            return refuse(VornEvaluator::ListTextBound);
        return true;
    }
    // Whether joined mode puts a blank between the open word and the next part:
    // ProString::append does when a new word starts after text already there.
    bool blankBefore() const { return joined && !wordOpen && !result->last().isEmpty(); }

    bool addWord(const ProString &word)
    {
        if (joined) {
            const zint64 blank = blankBefore() && !word.isEmpty() ? 1 : 0;
            if (!wordTakes(zint64(word.size()) + blank))
                return false;
            result->last().append(word, &wordOpen);
        } else if (!wordOpen) {
            if (!listTakes(1, word.size()))
                return false;
            wordOpen = true;
            result->append(word);
        } else {
            if (!wordTakes(word.size()) || !listTakes(0, word.size()))
                return false;
            result->last().append(word);
        }
        text += word.size();
        return true;
    }

    bool addList(const ProStringList &list, bool quoted)
    {
        if (list.isEmpty())
            return true;
        if (joined || quoted) {
            // The whole list goes into one word, a blank between its words: the
            // open one, or a new one.
            // Exactly what ProString::append adds: a blank between words, and in
            // joined mode one before them after text already there (an empty
            // first word then adds nothing).
            const zint64 characters = list.joinedSize(0);
            const zint64 base = joined || wordOpen ? result->last().size() : 0;
            const bool separate = joined && !wordOpen;
            const int first = separate && !quoted && list.at(0).isEmpty() ? 1 : 0;
            const int added = list.size() - first;
            const zint64 blanks
                = (added > 1 ? added - 1 : 0) + (separate && base > 0 && added > 0 ? 1 : 0);
            if (base + characters + blanks > MaxValueSize)
                return refuse(VornEvaluator::ValueBound);
            if (joined) {
                result->last().append(list, &wordOpen, !quoted);
                return true;
            }
            if (!listTakes(wordOpen ? 0 : 1, characters))
                return false;
            // A quoted expansion never splits the word it stands in.
            if (!wordOpen) {
                wordOpen = true;
                result->append(ProString());
            }
            result->last().append(list);
            text += characters;
            return true;
        }
        int next = 0;
        if (wordOpen || list.at(0).isEmpty())
            next = 1;
        if ((wordOpen && !wordTakes(list.at(0).size())) || !listTakes(list.size() - next, 0))
            return false;
        // The text is counted as the words go in, which share it: past the bound
        // the evaluation stops, and what was added goes with it.
        zint64 characters = 0;
        if (wordOpen) {
            characters += list.at(0).size();
            result->last().append(list.at(0));
        }
        for (; next < list.size(); ++next) {
            wordOpen = true;
            const ProString &word = list.at(next);
            // A word made by a function (a quoted or joined value) is bounded as
            // every value is.
            if (word.size() > MaxValueSize)
                return refuse(VornEvaluator::ValueBound);
            characters += word.size();
            result->append(word);
        }
        if (!listTakes(0, characters))
            return false;
        text += characters;
        return true;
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
            if (!words.addWord(word))
                return boundPassed(latin1("Literal text"), words.passed);
            break;
        }
        case TokHashLiteral: {
            const ProKey word = pro->readKey(tokPtr);
            if (traceLevel)
                debugMessage(
                    2, "hashed literal %s", formatValue(word, true).toLatin1().constData());
            if (fuzzingBudgetSpent(1))
                return ReturnError;
            if (!words.addWord(word))
                return boundPassed(latin1("Literal text"), words.passed);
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
            if (!words.addList(items, tok & TokQuoted))
                return boundPassed(latin1("Variable ") + name.toZString(), words.passed);
            break;
        }
        case TokProperty: {
            const ProKey name = pro->readKey(tokPtr);
            const ProString word = propertyValue(name);
            // Stored properties that cannot be read would make the word empty
            // without a word of why: the project fails, as for any file it needs.
            const ZString unreadable
                = globals->property ? globals->property->storedPropertiesFailure() : ZString();
            if (!unreadable.isEmpty()) {
                evalError(ZString::fromLatin1("Cannot read ") + unreadable);
                markIncomplete();
            }
            if (traceLevel) {
                debugMessage(2, "property %s => %s", name.toLatin1().constData(),
                    formatValue(word, true).toLatin1().constData());
            }
            if (!words.addWord(word))
                return boundPassed(latin1("Property ") + name.toZString(), words.passed);
            break;
        }
        case TokEnvVar: {
            const ProString name = pro->readString(tokPtr);
            const ProString word(globals->getEnv(name.toZString()));
            if (traceLevel) {
                debugMessage(2, "env var %s => %s", formatValue(name, true).toLatin1().constData(),
                    formatValue(word, true).toLatin1().constData());
            }
            if (!words.addWord(word))
                return boundPassed(
                    latin1("Environment variable ") + name.toZString(), words.passed);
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
            if (!words.addList(items, tok & TokQuoted))
                return boundPassed(latin1("$$%1()").arg(name.toZString()), words.passed);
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
