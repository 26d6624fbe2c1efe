// The condition test functions of the language: requirements, comparisons,
// version tests, existence, definitions, membership, counts and conditions.
#include "vornbuiltins.h"

#include "vornevaluator.h"
#include "vornevaluator_p.h"
#include "zregexp.h"

#include <string.h>

namespace {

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

VornEvaluator::VisitReturn VornEvaluator::evaluateConditionTest(
    int id, const ProKey &func, const ProStringList &args)
{
    switch (id) {
    case TestRequires:
        return checkRequirements(args) == ReturnError ? ReturnError : ReturnFalse;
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
    case TestIsEmpty:
        if (args.size() != 1) {
            evalError(latin1("isEmpty(var) requires one argument."));
            return ReturnFalse;
        }
        return values(mapVariableName(ProKey(args.at(0)))).isEmpty() ? ReturnTrue : ReturnFalse;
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
