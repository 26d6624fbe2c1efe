// User-defined functions: argument collection, calls in a frame of their own with
// ARGS, ARGC and numbered arguments, the recursion limit, test-function results,
// conditions given as text with the REQUIRES check, and the frame-aware lookup.
#include "vornevaluator.h"

#include "latin1text.h"
#include "protoken.h"
#include "vornevaluator_p.h"
#include "vornlimits.h"
#include "vornparser.h"

namespace {

// Calls refused once this many frames exist.
const int maxFrameDepth = 100;

} // namespace

VornEvaluator::VisitReturn VornEvaluator::collectFunctionArgs(
    const ushort *&tokPtr, ProFunctionArgs *args)
{
    // Empty parentheses are no argument at all, unlike a built-in's one empty argument.
    if (*tokPtr == TokFuncTerminator) {
        ++tokPtr;
        return ReturnTrue;
    }
    for (;;) {
        ProStringList words;
        if (evaluateExpression(tokPtr, &words, false) == ReturnError)
            return ReturnError;
        args->append(words);
        const ushort tok = *tokPtr++;
        if (tok == TokFuncTerminator)
            return ReturnTrue;
        Z_ASSERT_X(tok == TokArgSeparator, "collectFunctionArgs", "Unrecognized token");
    }
}

VornEvaluator::VisitReturn VornEvaluator::callUserFunction(
    const ProFunctionDef &func, const ProFunctionArgs &args, ProStringList &ret)
{
    // The call is refused and the evaluation goes on past it, but what the
    // recursion was to compute is missing: the project is not read whole.
    if (frames.size() + bypassedFrames >= maxFrameDepth) {
        evalError(latin1("Ran into infinite recursion (depth > 100)."));
        markIncomplete();
        return ReturnFalse;
    }
    if (fuzzingBudgetSpent(8))
        return ReturnError;
    // ARGS holds the words of all arguments: past the bound the call is refused
    // at the place of the call, before its frame exists.
    zint64 argumentWords = 0;
    for (const ProStringList &arg : args)
        argumentWords += arg.size();
    if (argumentWords > VornLimits::MaxListSize)
        return boundPassed(latin1("Variable ARGS"), ListBound);
    frames.push(ProValueMap());
    savedLocations.push(currentLocation);

    ProValueMap &frame = frames.top();
    ProStringList allArgs;
    for (int i = 0; i < args.size(); ++i) {
        allArgs += args.at(i);
        frame.insert(ProKey(ZString::number(i + 1)), args.at(i));
    }
    frame.insert(vornEvaluatorStatics.argsKey, allArgs);
    frame.insert(
        vornEvaluatorStatics.argcKey, ProStringList(ProString(ZString::number(args.size()))));

    currentLocation = Location(func.proFile(), 0);
    VisitReturn vr = visitProBlock(func.tokPtr());
    if (vr == ReturnReturn)
        vr = ReturnTrue;
    if (vr == ReturnTrue)
        ret = returnedWords;
    returnedWords.clear();

    currentLocation = savedLocations.pop();
    frames.pop();
    return vr;
}

VornEvaluator::VisitReturn VornEvaluator::userTestResult(
    const ProFunctionDef &func, const ProFunctionArgs &args, const ProKey &name)
{
    ProStringList ret;
    const VisitReturn vr = callUserFunction(func, args, ret);
    if (vr != ReturnTrue)
        return vr;
    if (ret.isEmpty())
        return ReturnTrue;
    const ProString &word = ret.at(0);
    if (word == vornEvaluatorStatics.trueText)
        return ReturnTrue;
    if (word == vornEvaluatorStatics.falseText)
        return ReturnFalse;
    bool ok = false;
    const int number = word.toZString().toInt(&ok, 10);
    if (ok)
        return number ? ReturnTrue : ReturnFalse;
    if (ret.joinedSize(4) > VornLimits::MaxValueSize)
        return boundPassed(latin1("Test ") + name.toZString(), ValueBound);
    evalError(latin1("Unexpected return value from test '%1': %2.")
                  .arg(name.toZString(), ret.join(latin1(" :: "))));
    return ReturnFalse;
}

VornEvaluator::VisitReturn VornEvaluator::evaluateConditional(
    const ZStringRef &cond, const ZString &where, int line)
{
    // A level of its own besides the block it visits: the way in through if()
    // takes about twice the stack of other levels.
    const EvaluationNestingLevel level(this);
    if (level.tooDeep())
        return ReturnError;
    ProFile *pro = parser->parsedProBlock(cond, 0, where, line, VornParser::GrammarConditions);
    if (!pro->isOk()) {
        pro->deref();
        return ReturnFalse;
    }
    savedLocations.push(currentLocation);
    currentLocation = Location(pro, 0);
    const VisitReturn ret = visitProBlock(pro->tokPtr());
    currentLocation = savedLocations.pop();
    pro->deref();
    return ret;
}

VornEvaluator::VisitReturn VornEvaluator::checkRequirements(const ProStringList &deps)
{
    const ProKey failedKey("VORN_FAILED_REQUIREMENTS");
    valuesRef(failedKey);
    for (const ProString &dep : deps) {
        const ZString text = dep.toZString();
        const VisitReturn ret
            = evaluateConditional(ZStringRef(&text), currentFileName(), currentLine());
        if (ret == ReturnError)
            return ReturnError;
        // Looked up again each time: the condition may have changed the frame.
        if (ret != ReturnTrue)
            valuesRef(failedKey).append(dep);
    }
    return ReturnTrue;
}

ProValueMap *VornEvaluator::findValues(const ProKey &variableName, ProValueMap::iterator *it)
{
    const int topIndex = frames.size() - 1;
    for (int i = topIndex; i >= 0; --i) {
        ProValueMap &frame = frames[i];
        const ProValueMap::iterator found = frame.find(variableName);
        if (found != frame.end()) {
            if (isUnsetMarker(found.value()))
                return nullptr;
            *it = found;
            return &frame;
        }
        if (i == topIndex && isDigitsOnly(variableName))
            return nullptr;
    }
    return nullptr;
}

ZString VornEvaluator::formatArgumentLists(const ProFunctionArgs &lists)
{
    ZString result;
    for (const ProStringList &list : lists) {
        const ZString text = formatValueList(list);
        if (!result.isEmpty())
            result += latin1(", ");
        result += text;
    }
    return result;
}
