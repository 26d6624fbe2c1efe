#include "vornbuiltins.h"

#include "vornevaluator.h"
#include "vornevaluator_p.h"
#include "vornglobals.h"
#include "zregexp.h"

namespace {

struct FunctionName
{
    const char *name;
    int id;
};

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

template <int N> void fillTable(ZHash<ProKey, int> *table, const FunctionName (&names)[N])
{
    table->reserve(N);
    for (const FunctionName &entry : names)
        table->insert(ProKey(entry.name), entry.id);
}

ZString latin1(const char *text)
{
    return ZString::fromLatin1(text);
}

// The characters that make a contains() probe a pattern: those ZRegExp::escape
// would escape.
bool hasPatternCharacter(const ProString &probe)
{
    static const char specials[] = "$()[]{}*+.?\\^|";
    for (int i = 0; i < probe.size(); ++i) {
        const ushort unit = probe.at(i).unicode();
        if (unit < 128 && unit && strchr(specials, char(unit)))
            return true;
    }
    return false;
}

// The "|"-separated alternatives of contains() and CONFIG(), trimmed, empty ones dropped.
ZStringList alternativesOf(const ProString &text)
{
    ZStringList result;
    const ZStringList parts = text.toZString().split(ZChar('|'), ZString::SkipEmptyParts);
    for (const ZString &part : parts)
        result.append(part.trimmed());
    return result;
}

} // namespace

void initBuiltinFunctionTables()
{
    fillTable(&vornEvaluatorStatics.replaceFunctionIds, replaceFunctionNames);
    fillTable(&vornEvaluatorStatics.testFunctionIds, testFunctionNames);
}

ZString quoteValue(const ProString &value)
{
    if (value.isEmpty())
        return latin1("\"\"");
    ZString result;
    result.reserve(value.size() + 2);
    bool quote = false;
    bool escapeRun = false;
    for (int i = 0; i < value.size(); ++i) {
        const ZChar c = value.at(i);
        const ushort unit = c.unicode();
        if (unit < 32) {
            if (!escapeRun) {
                result += latin1("$$escape_expand(");
                escapeRun = true;
            }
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
        case '$':
            result += latin1("\\$");
            break;
        case '\'':
            result += latin1("\\'");
            break;
        case '\\':
            result += latin1("\\\\");
            break;
        default:
            result += c;
            break;
        }
    }
    if (escapeRun)
        result += ZChar(')');
    if (quote) {
        result.prepend(ZChar('"'));
        result += ZChar('"');
    }
    return result;
}

VornEvaluator::VisitReturn VornEvaluator::evaluateBuiltinReplace(
    int id, const ProKey &func, const ProStringList &args, ProStringList &ret)
{
    if (traceLevel) {
        traceMessage("calling built-in $$%s(%s)", func.toLatin1().constData(),
            formatValueList(args, true).toLatin1().constData());
    }
    switch (id) {
    case ReplaceFirst:
    case ReplaceLast: {
        if (args.size() != 1) {
            evalError(latin1("%1(var) requires one argument.").arg(func.toZString()));
            return ReturnTrue;
        }
        const ProStringList &items = values(mapVariableName(ProKey(args.at(0))));
        if (!items.isEmpty())
            ret.append(id == ReplaceFirst ? items.first() : items.last());
        return ReturnTrue;
    }
    case ReplaceSize:
        if (args.size() != 1) {
            evalError(latin1("size(var) requires one argument."));
            return ReturnTrue;
        }
        ret.append(ProString(ZString::number(values(mapVariableName(ProKey(args.at(0)))).size())));
        return ReturnTrue;
    case ReplaceQuote:
        ret += args;
        return ReturnTrue;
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
    switch (id) {
    case TestRequires:
        return checkRequirements(args) == ReturnError ? ReturnError : ReturnFalse;
    case TestClear:
    case TestUnset:
        return testClearOrUnset(id, func, args);
    case TestIfConfig: {
        if (args.size() < 1 || args.size() > 2) {
            evalError(latin1("CONFIG(config) requires one or two arguments."));
            return ReturnFalse;
        }
        if (args.size() == 1)
            return isActiveConfig(ZStringRef(&args.at(0).toZString(scratch1)), false) ? ReturnTrue
                                                                                      : ReturnFalse;
        const ZStringList alternatives = alternativesOf(args.at(1));
        const ProStringList &configs = values(vornEvaluatorStatics.configKey);
        for (int i = configs.size() - 1; i >= 0; --i) {
            if (alternatives.contains(configs.at(i).toZString(nextScratch())))
                return configs.at(i) == args.at(0) ? ReturnTrue : ReturnFalse;
        }
        return ReturnFalse;
    }
    case TestContains:
        return testContains(func, args);
    case TestInclude:
        return testInclude(args);
    case TestLoad:
        return testLoad(args);
    case TestIsEmpty:
        if (args.size() != 1) {
            evalError(latin1("isEmpty(var) requires one argument."));
            return ReturnFalse;
        }
        return values(mapVariableName(ProKey(args.at(0)))).isEmpty() ? ReturnTrue : ReturnFalse;
    case TestMessage:
    case TestWarning:
    case TestError:
        return testShowMessage(id, func, args);
    case TestIf:
        if (args.size() != 1) {
            evalError(latin1("if(condition) requires one argument."));
            return ReturnFalse;
        }
        return evaluateConditional(
            ZStringRef(&args.at(0).toZString(scratch1)), currentFileName(), currentLine());
    default:
        evalError(latin1("Function '%1' is not implemented.").arg(func.toZString()));
        return ReturnFalse;
    }
}

VornEvaluator::VisitReturn VornEvaluator::testContains(
    const ProKey &func, const ProStringList &args)
{
    Z_UNUSED(func);
    if (args.size() < 2 || args.size() > 3) {
        evalError(latin1("contains(var, val) requires two or three arguments."));
        return ReturnFalse;
    }
    const ProString &probe = args.at(1);
    ZRegExp pattern;
    const bool usePattern = hasPatternCharacter(probe);
    if (usePattern)
        pattern.setPattern(probe.toZString());
    auto matches = [&](const ProString &value) {
        if (usePattern && pattern.exactMatch(value.toZString(nextScratch())))
            return true;
        return value == probe;
    };
    const ProStringList &items = values(mapVariableName(ProKey(args.at(0))));
    if (args.size() == 2) {
        for (const ProString &value : items) {
            if (matches(value))
                return ReturnTrue;
        }
        return ReturnFalse;
    }
    const ZStringList alternatives = alternativesOf(args.at(2));
    for (int i = items.size() - 1; i >= 0; --i) {
        if (alternatives.contains(items.at(i).toZString(nextScratch())))
            return matches(items.at(i)) ? ReturnTrue : ReturnFalse;
    }
    return ReturnFalse;
}

VornEvaluator::VisitReturn VornEvaluator::testClearOrUnset(
    int id, const ProKey &func, const ProStringList &args)
{
    if (args.size() != 1) {
        evalError(latin1("%1(variable) requires one argument.").arg(func.toZString()));
        return ReturnFalse;
    }
    const ProKey name = mapVariableName(ProKey(args.at(0)));
    ProValueMap::iterator it;
    ProValueMap *frame = findValues(name, &it);
    if (!frame)
        return ReturnFalse;
    const bool innermost = frame == &frames.top();
    if (id == TestClear) {
        if (innermost)
            it.value().clear();
        else
            frames.top().insert(name, ProStringList());
        return ReturnTrue;
    }
    if (frames.size() == 1)
        frame->erase(it);
    else if (innermost)
        it.value() = vornEvaluatorStatics.unsetMarker;
    else
        frames.top().insert(name, vornEvaluatorStatics.unsetMarker);
    return ReturnTrue;
}

VornEvaluator::VisitReturn VornEvaluator::testShowMessage(
    int id, const ProKey &func, const ProStringList &args)
{
    if (args.size() != 1) {
        evalError(latin1("%1(message) requires one argument.").arg(func.toZString()));
        return ReturnFalse;
    }
    const ZString text = globals->expandEnvVars(args.at(0).toZString());
    if (id != TestError || !text.isEmpty()) {
        const int type = id == TestMessage ? VornHandler::InfoMessage
            : id == TestWarning            ? VornHandler::WarningMessage
                                           : VornHandler::ErrorMessage;
        handler->fileMessage(type, latin1("Project %1: %2").arg(func.toZString().toUpper(), text));
    }
    return id == TestError ? ReturnError : ReturnTrue;
}
