/*
 * Ties the names of the built-in functions to ids and sends each call to the method that carries
 * it out. initBuiltinFunctionTables() fills two hashes, one for replace functions and one for
 * tests, and has to run before the lookups by name can find anything. A call then passes the same
 * steps in both dispatchers: trace, refusal under restricted evaluation, budget test, and a switch
 * on the id. quoteValue() and sizeArgumentFits() stand apart from that path: one writes a value as
 * project-language text, the other holds a number argument to its bound.
 */
#include "vornbuiltins.h"

#include "latin1text.h"
#include "vornevaluator.h"
#include "vornevaluator_p.h"
#include "vornglobals.h"
#include "vornlimits.h"

namespace {

// One row of a name table; the name becomes a hashed key when fillTable() inserts it.
struct FunctionName
{
    const char *name;
    int id;
};

// Replace functions and tests are kept in separate tables because names such as "eval" and
// "system" occur in both with different ids.
const FunctionName replaceFunctionNames[] = {
    { "member", ReplaceMember },
    { "str_member", ReplaceStrMember },
    { "first", ReplaceFirst },
    { "take_first", ReplaceTakeFirst },
    { "last", ReplaceLast },
    { "take_last", ReplaceTakeLast },
    { "size", ReplaceSize },
    { "str_size", ReplaceStrSize },
    { "cat", ReplaceCat },
    { "fromfile", ReplaceFromFile },
    { "eval", ReplaceEval },
    { "list", ReplaceList },
    { "sprintf", ReplaceSprintf },
    { "format_number", ReplaceFormatNumber },
    { "num_add", ReplaceNumAdd },
    { "join", ReplaceJoin },
    { "split", ReplaceSplit },
    { "basename", ReplaceBasename },
    { "dirname", ReplaceDirname },
    { "section", ReplaceSection },
    { "find", ReplaceFind },
    { "system", ReplaceSystem },
    { "unique", ReplaceUnique },
    { "sorted", ReplaceSorted },
    { "reverse", ReplaceReverse },
    { "quote", ReplaceQuote },
    { "escape_expand", ReplaceEscapeExpand },
    { "upper", ReplaceUpper },
    { "lower", ReplaceLower },
    { "title", ReplaceTitle },
    { "files", ReplaceFiles },
    { "prompt", ReplacePrompt },
    { "re_escape", ReplaceReEscape },
    { "val_escape", ReplaceValEscape },
    { "replace", ReplaceReplace },
    { "sort_depends", ReplaceSortDepends },
    { "resolve_depends", ReplaceResolveDepends },
    { "enumerate_vars", ReplaceEnumerateVars },
    { "shadowed", ReplaceShadowed },
    { "absolute_path", ReplaceAbsolutePath },
    { "relative_path", ReplaceRelativePath },
    { "clean_path", ReplaceCleanPath },
    { "system_path", ReplaceSystemPath },
    { "shell_path", ReplaceShellPath },
    { "system_quote", ReplaceSystemQuote },
    { "shell_quote", ReplaceShellQuote },
    { "getenv", ReplaceGetenv },
};

// Two names may share an id: "equals" and "isEqual" both give TestEquals, "CONFIG" and
// "isActiveConfig" both give TestIfConfig. The id does not tell which was written; the func
// argument of the dispatcher does.
const FunctionName testFunctionNames[] = {
    { "requires", TestRequires },
    { "greaterThan", TestGreaterThan },
    { "lessThan", TestLessThan },
    { "equals", TestEquals },
    { "isEqual", TestEquals },
    { "versionAtLeast", TestVersionAtLeast },
    { "versionAtMost", TestVersionAtMost },
    { "exists", TestExists },
    { "export", TestExport },
    { "clear", TestClear },
    { "unset", TestUnset },
    { "eval", TestEval },
    { "CONFIG", TestIfConfig },
    { "isActiveConfig", TestIfConfig },
    { "system", TestSystem },
    { "defined", TestDefined },
    { "discard_from", TestDiscardFrom },
    { "contains", TestContains },
    { "infile", TestInfile },
    { "count", TestCount },
    { "isEmpty", TestIsEmpty },
    { "parseJson", TestParseJson },
    { "include", TestInclude },
    { "load", TestLoad },
    { "debug", TestDebug },
    { "log", TestLog },
    { "message", TestMessage },
    { "warning", TestWarning },
    { "error", TestError },
    { "if", TestIf },
    { "mkpath", TestMkpath },
    { "write_file", TestWriteFile },
    { "touch", TestTouch },
    { "cache", TestCache },
    { "reload_properties", TestReloadProperties },
};

// The largest number each size argument may be, and what is said past it: %1 is
// the number, %2 the largest.
struct SizeArgumentBound
{
    VornSizeArgument argument;
    zint64 largest;
    const char *refusal;
};

const SizeArgumentBound sizeArgumentBounds[] = {
    { SizeFormatNumberWidth, VornLimits::MaxValueSize,
        "format_number(): the width %1 is more than %2 characters." },
};

// N is deduced from the array, so a row added to a table is counted and inserted without any other
// change here.
template <int N> void fillTable(ZHash<ProKey, int> *table, const FunctionName (&names)[N])
{
    table->reserve(N);
    for (const FunctionName &entry : names)
        table->insert(ProKey(entry.name), entry.id);
}

// The built-ins that reach outside the evaluation: they run commands, write or
// touch files, or read the terminal. Restricted evaluation refuses these.
bool replaceHasSideEffects(int id)
{
    return id == ReplaceSystem || id == ReplacePrompt;
}

// Any id not named here runs under restricted evaluation too, so a new test that reaches outside
// has to be added. The list is independent of the groups in evaluateBuiltinTest(): TestSystem is
// dispatched with the control tests, and TestParseJson shares a group with the writing tests
// without being refused.
bool testHasSideEffects(int id)
{
    switch (id) {
    case TestSystem:
    case TestWriteFile:
    case TestTouch:
    case TestMkpath:
    case TestCache:
        return true;
    default:
        return false;
    }
}

// The prefix shows the kind of call: "$$" gives "$$system() refused", an empty one gives "system()
// refused".
void reportRefused(const VornEvaluator &evaluator, const char *prefix, const ProKey &func)
{
    evaluator.message(VornHandler::EvalWarnRefused,
        latin1("%1%2() refused: running commands, writing files and prompting are "
               "switched off for this file.")
            .arg(latin1(prefix), func.toZString()));
}

} // namespace

void initBuiltinFunctionTables()
{
    fillTable(&vornEvaluatorStatics.replaceFunctionIds, replaceFunctionNames);
    fillTable(&vornEvaluatorStatics.testFunctionIds, testFunctionNames);
}

int builtinReplaceFunctionId(const ProKey &name)
{
    return vornEvaluatorStatics.replaceFunctionIds.value(name);
}

int builtinTestFunctionId(const ProKey &name)
{
    return vornEvaluatorStatics.testFunctionIds.value(name);
}

// Writes value as project-language text that stands for it, with special characters escaped. An
// empty result means that the text would exceed maxSize; it cannot be mistaken for an empty value,
// which gives a pair of quotes, and every unit of any other value adds at least one unit to the
// result.
ZString quoteValue(const ProString &value, int maxSize)
{
    if (value.isEmpty())
        return latin1("\"\"");
    ZString result;
    result.reserve(value.size() + 2);
    // quote asks for double quotes around the finished text, added once at the end; escapeRun is
    // true while an "$$escape_expand(" is still open.
    bool quote = false;
    bool escapeRun = false;
    for (int i = 0; i < value.size(); ++i) {
        // A unit takes 16 at most ("$${LITERAL_HASH}"): the text is given up as
        // soon as it is too long, never built far past the bound.
        if (result.size() > maxSize)
            return ZString();
        const ZChar c = value.at(i);
        const ushort unit = c.unicode();
        if (unit < 32) {
            // Neighbouring control characters share one call: a tab and a newline become
            // $$escape_expand(\\t\\n). The backslashes are doubled because the language takes one
            // level of escaping away before the function sees its argument.
            if (!escapeRun) {
                result += latin1("$$escape_expand(");
                escapeRun = true;
            }
            // Control characters without a letter of their own get two hexadecimal digits, padded
            // with 0: unit 1 is written as \\x01.
            if (unit == '\t')
                result += latin1("\\\\t");
            else if (unit == '\n')
                result += latin1("\\\\n");
            else if (unit == '\r')
                result += latin1("\\\\r");
            else
                result += latin1("\\\\x%1").arg(uint(unit), 2, 16, ZChar('0'));
            continue;
        }
        // The first ordinary character closes the open call, so that it is not taken as part of
        // the argument.
        if (escapeRun) {
            result += ZChar(')');
            escapeRun = false;
        }
        switch (unit) {
        case ' ':
            quote = true;
            result += c;
            break;
        case '"':
            result += latin1("\\\"");
            break;
        case '#':
            result += latin1("$${LITERAL_HASH}");
            break;
        // Without the backslash, a dollar sign could begin an expansion when the text is read
        // back.
        case '$':
            result += latin1("\\$");
            break;
        case '\'':
            result += latin1("\\'");
            break;
        case '\\':
            result += latin1("\\\\");
            break;
        case '{':
        case '}':
            // An unescaped closing brace would end the value (and a block).
            result += ZChar('\\');
            result += c;
            break;
        default:
            result += c;
            break;
        }
    }
    // A value that ends in control characters leaves the loop with the call still open.
    if (escapeRun)
        result += ZChar(')');
    // A backslash ending the line would continue it on the next one.
    if (result.endsWith(ZChar('\\')))
        quote = true;
    // The quotes go around the escaped text: a, blank, b becomes "a b", and a value ending in one
    // backslash ends in two of them before the closing quote.
    if (quote) {
        result.prepend(ZChar('"'));
        result += ZChar('"');
    }
    // The test in the loop does not see what the last character, the closing parenthesis and the
    // quotes add. With maxSize 3, "abc" passes, while a, blank, b grows to 5 with its quotes and
    // gives an empty result.
    if (result.size() > maxSize)
        return ZString();
    return result;
}

// A number equal to the bound is accepted, and an argument with no row in sizeArgumentBounds has
// no limit here. A number past the bound is reported as an error and marks the evaluation
// incomplete before false is returned, so the caller need not report it again.
bool VornEvaluator::sizeArgumentFits(int argument, zint64 number)
{
    for (const SizeArgumentBound &bound : sizeArgumentBounds) {
        if (bound.argument != argument)
            continue;
        if (number <= bound.largest)
            return true;
        evalError(
            latin1(bound.refusal).arg(ZString::number(number), ZString::number(bound.largest)));
        markIncomplete();
        return false;
    }
    return true;
}

// The function's values go into ret, while the return value only says how the call ended. func is
// passed along with the id for messages.
VornEvaluator::VisitReturn VornEvaluator::evaluateBuiltinReplace(
    int id, const ProKey &func, const ProStringList &args, ProStringList &ret)
{
    // Formatting the arguments costs time, so it is done only while tracing. The temporary byte
    // arrays live until the call ends, which keeps the pointers passed to it valid.
    if (traceLevel) {
        traceMessage("calling built-in $$%s(%s)", func.toLatin1().constData(),
            formatValueList(args, true).toLatin1().constData());
    }
    if (restrictedEvaluation && replaceHasSideEffects(id)) {
        reportRefused(*this, "$$", func);
        // ret is left as it was and no error is returned: a refused replace call gives a warning
        // and adds no values.
        return ReturnTrue;
    }
    if (fuzzingBudgetSpentOnCall(args))
        return ReturnError;
    // The cases are grouped by the method that handles them. An id added to the name table needs a
    // case here and in that method; without one here it ends in the error below.
    switch (id) {
    case ReplaceMember:
    case ReplaceStrMember:
    case ReplaceFirst:
    case ReplaceTakeFirst:
    case ReplaceLast:
    case ReplaceTakeLast:
    case ReplaceSize:
    case ReplaceEval:
    case ReplaceList:
    case ReplaceJoin:
    case ReplaceSplit:
    case ReplaceFind:
    case ReplaceUnique:
    case ReplaceSorted:
    case ReplaceReverse:
    case ReplaceQuote:
    case ReplaceSortDepends:
    case ReplaceResolveDepends:
    case ReplaceEnumerateVars:
        return evaluateListReplace(id, func, args, ret);
    case ReplaceStrSize:
    case ReplaceSprintf:
    case ReplaceFormatNumber:
    case ReplaceNumAdd:
    case ReplaceBasename:
    case ReplaceDirname:
    case ReplaceSection:
    case ReplaceEscapeExpand:
    case ReplaceUpper:
    case ReplaceLower:
    case ReplaceTitle:
    case ReplaceReEscape:
    case ReplaceValEscape:
    case ReplaceReplace:
        return evaluateStringReplace(id, func, args, ret);
    case ReplaceCat:
    case ReplaceFromFile:
    case ReplaceSystem:
    case ReplaceFiles:
    case ReplacePrompt:
    case ReplaceShadowed:
    case ReplaceAbsolutePath:
    case ReplaceRelativePath:
    case ReplaceCleanPath:
    case ReplaceSystemPath:
    case ReplaceShellPath:
    case ReplaceSystemQuote:
    case ReplaceShellQuote:
    case ReplaceGetenv:
        return evaluateFileReplace(id, func, args, ret);
    default:
        evalError(latin1("Function '%1' is not implemented.").arg(func.toZString()));
        return ReturnTrue;
    }
}

VornEvaluator::VisitReturn VornEvaluator::evaluateBuiltinTest(
    int id, const ProKey &func, const ProStringList &args)
{
    if (traceLevel) {
        traceMessage("calling built-in %s(%s)", func.toLatin1().constData(),
            formatValueList(args, true).toLatin1().constData());
    }
    // This comes after the trace, so refused calls are traced too, and before the budget test,
    // which they never reach.
    if (restrictedEvaluation && testHasSideEffects(id)) {
        reportRefused(*this, "", func);
        // A refused test counts as not fulfilled, so a block that depends on its success is not
        // entered.
        return ReturnFalse;
    }
    if (fuzzingBudgetSpentOnCall(args))
        return ReturnError;
    switch (id) {
    case TestRequires:
    case TestGreaterThan:
    case TestLessThan:
    case TestEquals:
    case TestVersionAtLeast:
    case TestVersionAtMost:
    case TestExists:
    case TestIfConfig:
    case TestDefined:
    case TestContains:
    case TestInfile:
    case TestCount:
    case TestIsEmpty:
    case TestIf:
        return evaluateConditionTest(id, func, args);
    case TestExport:
    case TestClear:
    case TestUnset:
    case TestEval:
    case TestSystem:
    case TestDiscardFrom:
    case TestInclude:
    case TestLoad:
    case TestDebug:
    case TestLog:
    case TestMessage:
    case TestWarning:
    case TestError:
    case TestReloadProperties:
        return evaluateControlTest(id, func, args);
    case TestParseJson:
    case TestMkpath:
    case TestWriteFile:
    case TestTouch:
        return evaluateFileWritingTest(id, func, args);
    case TestCache:
        // This method serves a single id, so the id is not passed on.
        return testCache(func, args);
    // An id without a case is reported and counts as false, where the replace dispatcher returns
    // ReturnTrue with no values added.
    default:
        evalError(latin1("Function '%1' is not implemented.").arg(func.toZString()));
        return ReturnFalse;
    }
}
