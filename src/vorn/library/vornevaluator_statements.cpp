// Statement execution: blocks with their left-to-right condition logic, branches,
// loops, nesting bypasses, function definitions, the assignment operators and the
// flow-control codes passed up as VisitReturn.
#include "vornevaluator.h"

#include "ioutils.h"
#include "latin1text.h"
#include "protoken.h"
#include "protokenreader.h"
#include "vornevaluator_p.h"
#include "vornlimits.h"
#include "zregexp.h"

namespace {

// Feeds the traces of blocks that are being left. ReturnTrue and ReturnFalse fall to the default,
// because neither of them aborts a block.
const char *statusName(int status)
{
    switch (status) {
    case VornEvaluator::ReturnError:
        return "error";
    case VornEvaluator::ReturnBreak:
        return "break";
    case VornEvaluator::ReturnNext:
        return "next";
    case VornEvaluator::ReturnReturn:
        return "return";
    default:
        return "<invalid>";
    }
}

const char *boolText(bool value)
{
    return value ? "true" : "false";
}

// The word of a condition or test name for traces; "<invalid>" unless there is one.
ZByteArray traceWord(const ProStringList &words)
{
    if (words.size() != 1)
        return ZByteArray("<invalid>");
    return VornEvaluator::formatValue(words.at(0), true).toLatin1();
}

} // namespace

VornEvaluator::VisitReturn VornEvaluator::visitProBlock(ProFile *pro, const ushort *tokPtr)
{
    currentLocation = Location(pro, 0);
    return visitProBlock(tokPtr);
}

// Runs tokens up to TokTerminator. Expressions gather in words until a statement uses and clears
// them. Conditions, test calls, flow control, loops, definitions and bypass blocks run while okey
// differs from joinWithOr: true joined by AND, or false joined by OR. For a:b with a false, okey
// is false and TokAnd clears joinWithOr, so b is skipped; for a|b with a true, both are true and b
// is skipped as well. The result is okey as ReturnTrue or ReturnFalse, or at once the status that
// aborts the block.
VornEvaluator::VisitReturn VornEvaluator::visitProBlock(const ushort *tokPtr)
{
    // Taken before any token is read and held until the return, since branches, loop bodies and
    // bypass blocks all come back into this function.
    const EvaluationNestingLevel level(this);
    if (level.tooDeep())
        return ReturnError;
    ProStringList words;
    bool okey = true;
    bool joinWithOr = false;
    bool negateNext = false;
    VisitReturn ret = ReturnTrue;
    if (traceLevel)
        traceMessage("entering block");
    for (;;) {
        const ushort tok = *tokPtr;
        switch (tok) {
        case TokTerminator:
            if (traceLevel)
                traceMessage("leaving block, okey=%s", boolText(okey));
            return okey ? ReturnTrue : ReturnFalse;
        case TokLine:
            currentLocation.line = tokPtr[1];
            tokPtr += 2;
            continue;
        case TokAssign:
        case TokAppend:
        case TokAppendUnique:
        case TokRemove:
        case TokReplace:
            ++tokPtr;
            // An assignment runs whatever okey says and changes neither okey nor joinWithOr, so a
            // conditional one has to sit inside a TokBranch block.
            ret = visitAssignment(tok, words, tokPtr);
            words.clear();
            if (ret == ReturnError)
                break;
            continue;
        case TokCondition:
            ++tokPtr;
            // A skipped condition leaves okey as it was, which carries a false through a whole AND
            // chain: in a:b:c with a false, neither b nor c is looked at.
            if (okey == joinWithOr) {
                if (traceLevel)
                    traceMessage("skipped condition %s", traceWord(words).constData());
            } else if (words.size() == 1) {
                okey = isActiveConfig(ZStringRef(&words.at(0).toZString(scratch1)), true);
                if (traceLevel) {
                    traceMessage(
                        "condition %s is %s", traceWord(words).constData(), boolText(okey));
                }
                // The negation comes after the trace, which therefore shows the result before NOT.
                okey ^= negateNext;
            } else {
                evalError(latin1("Conditional must expand to exactly one word."));
                // A faulty condition counts as false even behind a NOT, since negateNext is not
                // applied on this path but only cleared below.
                okey = false;
            }
            words.clear();
            // With no operator token in between, the next condition runs whatever this one gave,
            // so joinWithOr becomes the opposite of okey; a following TokAnd or TokOr overwrites
            // it. negateNext is cleared after a skipped condition too, or its NOT would pass to
            // the next one.
            joinWithOr = !okey;
            negateNext = false;
            continue;
        case TokTestCall:
            ++tokPtr;
            if (okey == joinWithOr) {
                // The arguments still lie in the token stream; unless they are stepped over, they
                // would be read as words of the next statement.
                skipExpression(tokPtr);
                if (traceLevel)
                    traceMessage("skipped test function %s", traceWord(words).constData());
            } else if (words.size() == 1) {
                if (traceLevel)
                    traceMessage("evaluating test function %s", traceWord(words).constData());
                ret = evaluateTestCall(ProKey(words.at(0)), tokPtr);
                // Any other status is an error or flow control from within the call. It ends this
                // block too and goes up unchanged, so that an enclosing loop or call can act on
                // it.
                if (ret != ReturnTrue && ret != ReturnFalse) {
                    if (traceLevel)
                        traceMessage("aborting block, function status: %s", statusName(ret));
                    return ret;
                }
                okey = ret == ReturnTrue;
                if (traceLevel)
                    traceMessage("test function returned %s", boolText(okey));
                okey ^= negateNext;
            } else {
                evalError(latin1("Test name must expand to exactly one word."));
                skipExpression(tokPtr);
                okey = false;
            }
            words.clear();
            joinWithOr = !okey;
            negateNext = false;
            continue;
        case TokReturn:
        case TokBreak:
        case TokNext: {
            ++tokPtr;
            const char *what = "return";
            if (tok == TokReturn) {
                // This happens before it is known whether the statement runs. Left in place after
                // a skipped return, the words would join those of the next statement.
                returnedWords = words;
                words.clear();
                ret = ReturnReturn;
            } else {
                what = tok == TokBreak ? "break" : "next";
                ret = tok == TokBreak ? ReturnBreak : ReturnNext;
            }
            if (okey != joinWithOr) {
                if (traceLevel)
                    traceMessage("flow control statement '%s', aborting block", what);
                return ret;
            }
            if (traceLevel)
                traceMessage("skipped flow control statement '%s'", what);
            // After a skipped statement the chain is false but open: okey and joinWithOr differ,
            // so a condition right after it is evaluated, and a TokBranch takes its 'else' part.
            okey = false;
            joinWithOr = true;
            continue;
        }
        case TokNot:
            ++tokPtr;
            if (traceLevel)
                traceMessage("NOT");
            // Toggled rather than set, so two NOTs in a row cancel out.
            negateNext = !negateNext;
            continue;
        case TokAnd:
            ++tokPtr;
            joinWithOr = false;
            if (traceLevel)
                traceMessage("AND");
            continue;
        case TokOr:
            ++tokPtr;
            joinWithOr = true;
            if (traceLevel)
                traceMessage("OR");
            continue;
        case TokBranch: {
            ++tokPtr;
            // ret may still hold the status of a skipped break or next, which is stored before the
            // statement is judged. Without this reset, the check after the branches could abort
            // the block on it.
            ret = ReturnTrue;
            const uint thenLength = ProTokenReader::read32(tokPtr);
            if (okey) {
                if (traceLevel)
                    traceMessage("taking 'then' branch");
                // An empty branch has no tokens, not even a terminator, so visiting it would run
                // whatever follows. The nested call works on its own copy of the pointer; only the
                // length moves this one past the branch.
                if (thenLength)
                    ret = visitProBlock(tokPtr);
                if (traceLevel)
                    traceMessage("finished 'then' branch");
            }
            tokPtr += thenLength;
            const uint elseLength = ProTokenReader::read32(tokPtr);
            if (!okey) {
                if (traceLevel)
                    traceMessage("taking 'else' branch");
                if (elseLength)
                    ret = visitProBlock(tokPtr);
                if (traceLevel)
                    traceMessage("finished 'else' branch");
            }
            tokPtr += elseLength;
            okey = true;
            joinWithOr = false;
            // Depends on the order of the VisitReturn codes: a branch that merely ends false lets
            // this block go on, while error, break, next and return lie above ReturnTrue and end
            // it.
            if (ret > ReturnTrue)
                break;
            continue;
        }
        case TokForLoop:
            ++tokPtr;
            if (okey == joinWithOr) {
                // The two blocks are the loop's expression and its body, in the order in which the
                // other path reads them.
                ProTokenReader::skipName(tokPtr);
                ProTokenReader::skipBlock(tokPtr);
                ProTokenReader::skipBlock(tokPtr);
                if (traceLevel)
                    traceMessage("skipped loop");
                // Clears a status left by an earlier skipped break or next, which the check below
                // would take for the loop's own.
                ret = ReturnTrue;
            } else {
                const ProKey variable = currentLocation.parsedFile->readKey(tokPtr);
                const uint exprLength = ProTokenReader::read32(tokPtr);
                const ushort *exprPtr = tokPtr;
                tokPtr += exprLength;
                const uint bodyLength = ProTokenReader::read32(tokPtr);
                ret = visitLoop(variable, exprPtr, tokPtr);
                tokPtr += bodyLength;
            }
            // A loop closes the condition chain: the next statement starts afresh, even when the
            // last run of the body ended false.
            okey = true;
            joinWithOr = false;
            if (ret > ReturnTrue)
                break;
            continue;
        case TokTestDef:
        case TokReplaceDef:
            ++tokPtr;
            if (okey == joinWithOr) {
                ProTokenReader::skipName(tokPtr);
                ProTokenReader::skipBlock(tokPtr);
                if (traceLevel)
                    traceMessage("skipped function definition");
            } else {
                const ProKey name = currentLocation.parsedFile->readKey(tokPtr);
                const uint bodyLength = ProTokenReader::read32(tokPtr);
                // Only the place of the body is recorded here; its tokens are stepped over below
                // and run when the function is called.
                visitFunctionDefinition(tok, name, tokPtr);
                if (traceLevel) {
                    traceMessage("defined %s function %s", tok == TokTestDef ? "test" : "replace",
                        name.toLatin1().constData());
                }
                tokPtr += bodyLength;
            }
            okey = true;
            joinWithOr = false;
            continue;
        case TokBypassNesting: {
            ++tokPtr;
            const uint length = ProTokenReader::read32(tokPtr);
            if (okey == joinWithOr || !length) {
                if (traceLevel)
                    traceMessage("skipped nesting-bypassing block");
                ret = ReturnTrue;
            } else {
                ret = visitBypassBlock(tokPtr);
            }
            tokPtr += length;
            okey = true;
            joinWithOr = false;
            if (ret > ReturnTrue)
                break;
            continue;
        }
        default: {
            const ushort *start = tokPtr;
            ret = evaluateExpression(tokPtr, &words, false);
            if (ret == ReturnError)
                break;
            // If the expression consumed nothing, the loop would meet the same token for ever.
            Z_ASSERT_X(tokPtr != start, "visitProBlock", "unexpected item type");
            continue;
        }
        }
        // Only an aborting statement leaves the switch with break.
        if (traceLevel)
            traceMessage("aborting block, status: %s", statusName(ret));
        return ret;
    }
}

VornEvaluator::VisitReturn VornEvaluator::visitBypassBlock(const ushort *blockPtr)
{
    // Run the block on the project's bottom frame alone, with the frames of the
    // enclosing calls hidden; they still count towards the recursion limit.
    ProValueMapStack saved;
    saved.swap(frames);
    frames.push(saved.first());
    saved.removeFirst();
    // With four frames on the stack, the block sees one and this adds the other three.
    bypassedFrames += saved.size();
    if (traceLevel)
        traceMessage("visiting nesting-bypassing block");
    const VisitReturn ret = visitProBlock(blockPtr);
    if (traceLevel)
        traceMessage("visited nesting-bypassing block");
    // Subtracted before the bottom frame goes back into saved, while the size is still the one
    // that was added; afterwards it would be one more.
    bypassedFrames -= saved.size();
    // The bottom frame is taken from frames as the block left it, so its assignments there are
    // kept. A failed block passes through here as well, which brings the hidden frames back on
    // every path.
    saved.prepend(frames.first());
    frames.swap(saved);
    return ret;
}

// Runs one test call, with tokPtr at its arguments. Built-ins are looked up first, so a user
// definition of the same name is never reached from here. Where the block can go on, tokPtr has
// been moved past the arguments by expanding, collecting or skipping them.
VornEvaluator::VisitReturn VornEvaluator::evaluateTestCall(
    const ProKey &func, const ushort *&tokPtr)
{
    if (fuzzingBudgetSpent(2))
        return ReturnError;
    const int id = vornEvaluatorStatics.testFunctionIds.value(func);
    if (id) {
        ProStringList args;
        if (expandVariableReferences(tokPtr, 5, &args, true) == ReturnError)
            return ReturnError;
        return evaluateBuiltinTest(id, func, args);
    }
    const ZHash<ProKey, ProFunctionDef>::const_iterator it = userTestFunctions.constFind(func);
    if (it != userTestFunctions.constEnd()) {
        // Copied out of the table, because evaluating the arguments or the body can define further
        // functions, and an insertion may invalidate the iterator.
        const ProFunctionDef def = it.value();
        ProFunctionArgs args;
        if (collectFunctionArgs(tokPtr, &args) == ReturnError)
            return ReturnError;
        if (traceLevel) {
            traceMessage("calling %s(%s)", func.toLatin1().constData(),
                formatArgumentLists(args).toLatin1().constData());
        }
        return userTestResult(def, args, func);
    }
    skipExpression(tokPtr);
    // An unknown test is reported and counts as false, so the block goes on and an 'else' branch
    // can follow.
    evalError(latin1("'%1' is not a recognized test function.").arg(func.toZString()));
    return ReturnFalse;
}

VornEvaluator::VisitReturn VornEvaluator::visitAssignment(
    ushort op, const ProStringList &lhs, const ushort *&tokPtr)
{
    const int sizeHint = *tokPtr++;
    // The size hint has already been read, so skipExpression starts at the right-hand side.
    // ReturnTrue lets the block go on after the reported error, with no variable changed.
    if (lhs.size() != 1) {
        skipExpression(tokPtr);
        evalError(latin1("Left hand side of assignment must expand to exactly one word."));
        return ReturnTrue;
    }
    const ProKey variable = mapVariableName(ProKey(lhs.at(0)));

    if (op == TokReplace) {
        ProStringList expression;
        if (expandVariableReferences(tokPtr, sizeHint, &expression, true) == ReturnError)
            return ReturnError;
        const VisitReturn replaced = replaceInVariable(variable, expression.at(0));
        // Only an error aborts the block. ReturnFalse, a refused expression for instance, ends
        // just this statement and leaves out the assignment effects.
        if (replaced != ReturnTrue)
            return replaced == ReturnError ? ReturnError : ReturnTrue;
        return applyAssignmentEffects(variable);
    }

    ProStringList value;
    if (expandVariableReferences(tokPtr, sizeHint, &value, false) == ReturnError)
        return ReturnError;
    switch (op) {
    case TokAssign:
        value.removeEmpty();
        // Written straight into the top frame; nothing is copied up from below.
        frames.top()[variable] = value;
        if (traceLevel)
            debugMessage(2, "assigning");
        break;
    case TokAppend: {
        value.removeEmpty();
        ProStringList &items = valuesRef(variable);
        // Added in 64 bits, as the sum of two int sizes could overflow, and checked before the
        // append, so a refused one adds nothing to the list.
        if (items.size() + zint64(value.size()) > VornLimits::MaxListSize)
            return boundPassed(latin1("Variable ") + variable.toZString(), ListBound);
        items += value;
        if (traceLevel)
            debugMessage(2, "appending");
        break;
    }
    case TokAppendUnique: {
        ProStringList &items = valuesRef(variable);
        // Words already in the list are counted too: 10 items and 3 new words, 2 of them known,
        // are judged as 13 although 11 would remain.
        if (items.size() + zint64(value.size()) > VornLimits::MaxListSize)
            return boundPassed(latin1("Variable ") + variable.toZString(), ListBound);
        items.insertUnique(value);
        if (traceLevel)
            debugMessage(2, "appending unique");
        break;
    }
    default:
        valuesRef(variable).removeEach(value);
        if (traceLevel)
            debugMessage(2, "removing");
        break;
    }
    return applyAssignmentEffects(variable);
}

// Applies an expression such as s/a/b/g to the variable's values in place. The second character is
// the separator, so s,a,b,g means the same. Values changed before a later bound or budget stops
// the loop keep their change.
VornEvaluator::VisitReturn VornEvaluator::replaceInVariable(
    const ProKey &variable, const ProString &expression)
{
    if (expression.size() < 4 || expression.at(0) != ZChar('s')) {
        evalError(latin1("The ~= operator can handle only the s/// function."));
        return ReturnFalse;
    }
    const ZString text = expression.toZString();
    // Empty parts hold the positions: s/a//g gives s, a, an empty replacement and g, which deletes
    // the matches. The separator cannot be escaped: s/a\/b/c/ falls into five parts and is
    // refused.
    const ZStringList parts = text.split(expression.at(1), ZString::KeepEmptyParts);
    if (parts.size() != 3 && parts.size() != 4) {
        evalError(latin1("The s/// function expects 3 or 4 arguments."));
        return ReturnFalse;
    }
    // Without a trailing separator there are no flags, and the match ignores case.
    bool global = false;
    bool literal = false;
    Zu::CaseSensitivity cs = Zu::CaseInsensitive;
    // s/a/b/ has an empty fourth part, and that alone makes the match case-sensitive; an i among
    // the flags undoes it. Letters other than g, q and i are ignored.
    if (parts.size() == 4) {
        const ZString &flags = parts.at(3);
        global = flags.indexOf(ZChar('g')) >= 0;
        literal = flags.indexOf(ZChar('q')) >= 0;
        cs = flags.indexOf(ZChar('i')) >= 0 ? Zu::CaseInsensitive : Zu::CaseSensitive;
    }
    const ZString pattern = literal ? ZRegExp::escape(parts.at(1)) : parts.at(1);
    const ZString &replacement = parts.at(2);
    // Building the pattern and matching it against every value, which a loop
    // repeats.
    if (fuzzingBudgetSpent(1 + pattern.size() / 8))
        return ReturnFalse;
    const ZRegExp rx(pattern, cs, ZRegExp::RegExp);
    if (checkPattern("~=", rx) == ReturnError)
        return ReturnError;

    ProStringList &items = valuesRef(variable);
    if (fuzzingBudgetSpentOnMatch(items, pattern.size(), true))
        return ReturnFalse;
    // Every value changed is a text of its own: what they take together is
    // counted as for a list built anew.
    ResultBound bound;
    // i moves on only past a value that stays. After a removal the next value has slid into place
    // i, and an increment would pass over it.
    for (int i = 0; i < items.size();) {
        ZString changed = items.at(i).toZString();
        if (!changed.replaceRegExpWithin(rx, replacement, VornLimits::MaxValueSize))
            return boundPassed(latin1("Variable ") + variable.toZString(), ValueBound);
        if (checkSearch("~=", rx, items.at(i).size()) == ReturnError)
            return ReturnError;
        if (items.at(i) == changed) {
            ++i;
            continue;
        }
        if (changed.isEmpty()) {
            items.remove(i);
        } else {
            // take() is enough here, since replaceRegExpWithin was already given the limit for a
            // single value.
            if (!bound.take(1, changed.size()))
                return boundPassed(latin1("Variable ") + variable.toZString(), bound.passed());
            // Read before the assignment below overwrites the value that holds it.
            const int source = items.at(i).sourceFile();
            items[i] = ProString(changed).setSource(source);
            ++i;
            // The text made, which can be many times the text read.
            if (fuzzingBudgetSpent(changed.size() / 32))
                return ReturnFalse;
        }
        // Reached only after a change or a removal. Without g, the first value that changes
        // therefore ends the loop: replacing x by y in the values a, x1, x2 gives a, y1, x2.
        if (!global)
            break;
    }
    if (traceLevel) {
        debugMessage(2, "replaced %s with %s",
            formatValue(ProString(pattern), true).toLatin1().constData(),
            formatValue(ProString(replacement), true).toLatin1().constData());
    }
    return ReturnTrue;
}

// Brings the evaluator's own state in line with a variable just written. It reads the value back
// from the frames, so it has to run after the assignment, and it expects the name as
// mapVariableName returned it.
VornEvaluator::VisitReturn VornEvaluator::applyAssignmentEffects(const ProKey &variable)
{
    const VornEvaluatorStatics &s = vornEvaluatorStatics;
    if (traceLevel) {
        traceMessage("%s := %s", variable.toLatin1().constData(),
            formatValueList(values(variable)).toLatin1().constData());
    }
    if (variable == s.templateKey) {
        setTemplate();
    } else if (variable == s.platformKey) {
        setFeatureSearch(nullptr);
    } else if (variable == s.dirSepKey) {
        targetDirSeparator = first(s.dirSepKey);
    } else if (variable == s.specKey) {
        const ProStringList spec = values(s.specKey);
        if (!spec.isEmpty()) {
            const ZString path = spec.first().toZString();
            // A relative or missing spec leaves specDir, specName and the feature search as they
            // were.
            if (!IoUtils::isRelativePath(path)) {
                specDir = path;
                specName = IoUtils::fileName(specDir).toString();
                setFeatureSearch(nullptr);
            }
        }
    } else if (variable == s.requiresKey) {
        // The one effect whose result can stop the block; the others end in ReturnTrue.
        return checkRequirements(values(s.requiresKey));
    }
    return ReturnTrue;
}

// Runs the body once for each item; the caller steps over the loop's tokens itself. The expression
// is first taken as the name of a variable whose values are walked. Only if that has none is it
// read as the endless loop or as a range such as 1..3. Anything else runs the body not at all and
// reports nothing.
VornEvaluator::VisitReturn VornEvaluator::visitLoop(
    const ProKey &variable, const ushort *exprPtr, const ushort *bodyPtr)
{
    const VornEvaluatorStatics &s = vornEvaluatorStatics;
    ProStringList expression;
    if (expandVariableReferences(exprPtr, 0, &expression, true) == ReturnError)
        return ReturnError;
    ProString listName = expression.at(0);

    const bool hasVariable = !variable.isEmpty();
    ProKey loopVariable;
    ProStringList savedValue;
    if (!hasVariable) {
        if (listName != s.ever) {
            evalError(latin1("Invalid loop expression."));
            return ReturnFalse;
        }
        listName = ProString(s.forever);
    } else {
        loopVariable = mapVariableName(variable);
        savedValue = values(loopVariable);
    }

    // A copy of the list, so the walk is not disturbed when the body assigns to the variable it
    // came from.
    ProStringList items = values(ProKey(listName));
    bool endless = false;
    // A range is counted through rather than built as a list: "0..2000000000"
    // names two billion numbers.
    bool range = false;
    int rangeStart = 0;
    int rangeEnd = 0;
    if (items.isEmpty()) {
        if (listName == s.forever) {
            endless = true;
        } else {
            const ZString text = listName.toZString();
            const int dots = text.indexOf(s.dotDot);
            if (dots >= 0) {
                bool startOk = false;
                bool endOk = false;
                // 3..1 gives 3 and 1, hence a step of -1 below and the items 3, 2, 1. In ..5 the
                // left side is no number, so range stays false and the loop has no items.
                rangeStart = text.left(dots).toInt(&startOk, 10);
                rangeEnd = text.mid(dots + 2).toInt(&endOk, 10);
                range = startOk && endOk;
            }
        }
    }
    const int rangeStep = rangeStart <= rangeEnd ? 1 : -1;

    VisitReturn ret = ReturnTrue;
    if (endless) {
        if (traceLevel)
            traceMessage("entering infinite loop for %s", variable.toLatin1().constData());
        for (int index = 0;; ++index) {
            // index runs from 0 to 999, which makes 1000 iterations. ret keeps the result of the
            // last one, so the enclosing block goes on after the reported error.
            if (index > 999) {
                evalError(latin1("Ran into infinite loop (> 1000 iterations)."));
                break;
            }
            if (traceLevel)
                traceMessage("loop iteration %d", index + 1);
            const ProString counter = hasVariable ? ProString(ZString::number(index)) : ProString();
            if (!visitLoopBody(bodyPtr, hasVariable ? &loopVariable : nullptr, counter, &ret))
                break;
        }
    } else {
        if (traceLevel) {
            // A range is shown number by number while a list could hold them, and
            // as written beyond (a loop ended by break() may count far).
            ProStringList shown = items;
            // For 10..1 this is (1 - 10) * -1 + 1 = 10. The difference needs 64 bits, as the two
            // ends can lie further apart than an int can hold.
            const zint64 count = (zint64(rangeEnd) - rangeStart) * rangeStep + 1;
            if (range && count > VornLimits::MaxListSize)
                shown.append(listName);
            for (int i = rangeStart; range && count <= VornLimits::MaxListSize; i += rangeStep) {
                shown.append(ProString(ZString::number(i)));
                if (i == rangeEnd)
                    break;
            }
            traceMessage("entering loop for %s over %s", variable.toLatin1().constData(),
                formatValueList(shown).toLatin1().constData());
        }
        bool rangeDone = !range;
        int rangeNext = rangeStart;
        for (int index = 0;;) {
            ProString item;
            if (range) {
                if (rangeDone)
                    break;
                item = ProString(ZString::number(rangeNext));
                // Stepping past the end could overflow at the limits of int.
                if (rangeNext == rangeEnd)
                    rangeDone = true;
                else
                    rangeNext += rangeStep;
            } else {
                // Empty items are passed over without running the body: a, empty, b gives two
                // iterations.
                while (index < items.size() && items.at(index).isEmpty())
                    ++index;
                if (index >= items.size())
                    break;
                item = items.at(index++);
            }
            if (traceLevel)
                traceMessage("loop iteration %s", formatValue(item, true).toLatin1().constData());
            if (!visitLoopBody(bodyPtr, &loopVariable, item, &ret))
                break;
        }
    }
    if (traceLevel)
        traceMessage("done looping");
    // The value from before the loop goes back into the top frame, where visitLoopBody wrote the
    // items. Both loops leave by break and not by return, so this also runs after an error or a
    // return in the body.
    if (hasVariable)
        frames.top()[loopVariable] = savedValue;
    return ret;
}

// Runs one iteration and returns whether the loop may go on. next and break are used up here and
// become ReturnTrue, so they affect only the innermost loop; error and return stay in ret, for
// visitLoop to pass up.
bool VornEvaluator::visitLoopBody(
    const ushort *bodyPtr, const ProKey *loopVariable, const ProString &value, VisitReturn *ret)
{
    if (fuzzingBudgetSpent(4)) {
        *ret = ReturnError;
        return false;
    }
    if (loopVariable)
        frames.top()[*loopVariable] = ProStringList(value);
    *ret = visitProBlock(bodyPtr);
    if (*ret == ReturnNext)
        *ret = ReturnTrue;
    if (*ret == ReturnBreak) {
        *ret = ReturnTrue;
        return false;
    }
    // A body that ended false does not stop the loop; an error or a return does.
    return *ret <= ReturnTrue;
}

// Records a function under its name. An earlier definition of the same name is replaced, while a
// test and a replace function may share a name, as each kind has its own table.
void VornEvaluator::visitFunctionDefinition(ushort tok, const ProKey &name, const ushort *bodyPtr)
{
    ProFile *pro = currentLocation.parsedFile;
    // The body is kept as its file and the offset from the start of that file's tokens: a body 40
    // units in is stored as 40.
    const ProFunctionDef def(pro, int(bodyPtr - pro->tokPtr()));
    if (tok == TokTestDef)
        userTestFunctions.insert(name, def);
    else
        userReplaceFunctions.insert(name, def);
}
