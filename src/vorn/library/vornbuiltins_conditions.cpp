// The condition test functions of the language: requirements, comparisons,
// version tests, existence, definitions, membership, counts and conditions.
#include "vornbuiltins.h"

#include "ioutils.h"
#include "latin1text.h"
#include "vornevaluator.h"
#include "vornevaluator_p.h"
#include "vornglobals.h"
#include "vornlimits.h"
#include "zdir.h"
#include "zregexp.h"
#include "zversionnumber.h"

#include <string.h>

namespace {

// Gives a plain yes or no. It cannot report ReturnError, so the cases below return an error
// directly, before they get here.
VornEvaluator::VisitReturn result(bool condition)
{
    return condition ? VornEvaluator::ReturnTrue : VornEvaluator::ReturnFalse;
}

// The characters that make a contains() or infile() probe a pattern: those
// ZRegExp::escape would escape.
bool hasPatternCharacter(const ProString &probe)
{
    // One of these characters anywhere in the probe is enough: "foo.cpp" is a pattern because of
    // its dot, while "foo_cpp" is plain text.
    static const char specials[] = "$()[]{}*+.?\\^|";
    for (int i = 0; i < probe.size(); ++i) {
        const ushort unit = probe.at(i).unicode();
        // The range test comes before the narrowing cast, which keeps only the low byte: U+0124
        // would otherwise turn into 0x24, the dollar sign. Zero is excluded because strchr also
        // finds the terminator of the string, so a null character would count as special.
        if (unit < 128 && unit && strchr(specials, char(unit)))
            return true;
    }
    return false;
}

// The probe of contains() and infile(): a value matches when the probe, read as a
// regular expression, matches all of it, or when it equals the probe exactly. The
// probe is only a pattern when it holds a character special to patterns.
class ProbeMatcher
{
public:
    // The kind of the probe is decided once here, so testing a long list does not scan the probe
    // again for each value.
    explicit ProbeMatcher(const ProString &probe)
        : m_probe(probe), m_usePattern(hasPatternCharacter(probe))
    {
        // A plain probe leaves m_pattern as constructed, so callers ask usesPattern() before they
        // check or use pattern().
        if (m_usePattern)
            m_pattern.setPattern(probe.toZString());
    }

    bool usesPattern() const { return m_usePattern; }
    const ZRegExp &pattern() const { return m_pattern; }

    // scratch receives a view of the value for the pattern engine.
    bool matches(const ProString &value, ZString &scratch) const
    {
        if (m_usePattern && m_pattern.exactMatch(value.toZString(scratch)))
            return true;
        // Reached by plain probes and by patterns that did not match. The probe "a+b" read as a
        // pattern matches "aab" but not the text "a+b"; this comparison still accepts that text.
        return value == m_probe;
    }

private:
    ProString m_probe;
    bool m_usePattern;
    ZRegExp m_pattern;
};

// The "|"-separated alternatives of contains() and CONFIG(), trimmed, empty ones dropped.
ZStringList alternativesOf(const ProString &text)
{
    // Trimming after the split lets "debug | release" give "debug" and "release", which can then
    // equal values that hold no blanks. An empty text gives an empty list, so no value is found
    // among the alternatives.
    ZStringList result;
    const ZStringList parts = text.toZString().split(ZChar('|'), ZString::SkipEmptyParts);
    for (const ZString &part : parts)
        result.append(part.trimmed());
    return result;
}

// Called with the last part of a path only, so a "*" or "?" in a directory name does not start a
// search.
bool hasWildcard(const ZStringRef &name)
{
    return name.indexOf(ZChar('*')) >= 0 || name.indexOf(ZChar('?')) >= 0;
}

} // namespace

// Each case checks the number of its arguments before it reads one with at(). A wrong number is
// reported and makes the test false, while a refused pattern, a search that gave up or a spent
// budget ends in ReturnError. func serves the messages of cases that share code; id alone selects
// the test.
VornEvaluator::VisitReturn VornEvaluator::evaluateConditionTest(
    int id, const ProKey &func, const ProStringList &args)
{
    switch (id) {
    case TestRequires:
        // Met requirements also give ReturnFalse. Only an error is passed on, so the result does
        // not tell whether the requirements hold.
        return checkRequirements(args) == ReturnError ? ReturnError : ReturnFalse;
    case TestGreaterThan:
    case TestLessThan: {
        if (args.size() != 2) {
            evalError(latin1("%1(variable, value) requires two arguments.").arg(func.toZString()));
            return ReturnFalse;
        }
        // The size is tested before the join, so a list whose text would pass the bound is never
        // put together.
        const ProStringList items = values(mapVariableName(ProKey(args.at(0))));
        if (items.joinedSize(1) > VornLimits::MaxValueSize)
            return boundPassed(func.toZString() + latin1("()"), ValueBound);
        const ZString left = items.join(vornEvaluatorStatics.blank);
        // right may refer to the contents of scratch1, so scratch1 must not be used again before
        // the comparison below.
        const ZString &right = args.at(1).toZString(scratch1);
        bool rightOk = false;
        const int rightNumber = right.toInt(&rightOk, 10);
        // Numbers are compared only when both sides are decimal integers that fit an int;
        // otherwise both are compared as text. With 10 against 9 the numbers make greaterThan
        // true, but "10a" against "9" is decided by the characters, where "1" sorts before "9".
        if (rightOk) {
            bool leftOk = false;
            const int leftNumber = left.toInt(&leftOk, 10);
            if (leftOk)
                return result(
                    id == TestGreaterThan ? leftNumber > rightNumber : leftNumber < rightNumber);
        }
        const int order = left.compare(right);
        return result(id == TestGreaterThan ? order > 0 : order < 0);
    }
    case TestEquals:
        if (args.size() != 2) {
            evalError(latin1("%1(variable, value) requires two arguments.").arg(func.toZString()));
            return ReturnFalse;
        }
        {
            // Texts of different lengths differ: a list longer than the value is not
            // joined at all.
            const ProStringList items = values(mapVariableName(ProKey(args.at(0))));
            // The 1 stands for the blank between two values: "a" and "bc" have a joined size of 4,
            // so only a value of 4 characters goes on to the comparison.
            if (items.joinedSize(1) != args.at(1).size())
                return ReturnFalse;
            return result(args.at(1) == items.join(vornEvaluatorStatics.blank));
        }
    case TestVersionAtLeast:
    case TestVersionAtMost: {
        if (args.size() != 2) {
            evalError(latin1("%1(variable, versionNumber) requires two arguments.")
                          .arg(func.toZString()));
            return ReturnFalse;
        }
        const ProStringList items = values(ProKey(args.at(0)));
        if (items.joinedSize(1) > VornLimits::MaxValueSize)
            return boundPassed(func.toZString() + latin1("()"), ValueBound);
        // A version kept as separate values works too: 5, 15 and 2 are joined to "5.15.2".
        const ZVersionNumber have
            = ZVersionNumber::fromString(items.join(vornEvaluatorStatics.dot));
        const ZVersionNumber wanted = ZVersionNumber::fromString(args.at(1).toZString(scratch1));
        // Segments are compared as numbers, so 5.9 is below 5.15: at least 5.15 is false and at
        // most 5.15 is true. Equal versions pass both tests.
        const int order = ZVersionNumber::compare(have, wanted);
        return result(id == TestVersionAtLeast ? order >= 0 : order <= 0);
    }
    case TestExists: {
        if (args.size() != 1) {
            evalError(latin1("exists(file) requires one argument."));
            return ReturnFalse;
        }
        // Environment variables are expanded first, since they may decide whether the path is
        // relative at all.
        const ZString path = absoluteFilePath(globals->expandEnvVars(args.at(0).toZString()));
        if (IoUtils::fileType(path) != IoUtils::FileTypeNone)
            return ReturnTrue;
        // Only the last part of the path may hold wildcards.
        const ZStringRef name = IoUtils::fileName(path);
        if (!hasWildcard(name))
            return ReturnFalse;
        // The pattern is checked before entryList() gets the same name as its filter, so a refused
        // one never runs over a directory.
        if (checkPattern("exists()", ZRegExp(name.toString(), Zu::CaseSensitive, ZRegExp::Wildcard))
            == ReturnError)
            return ReturnError;
        // "." and ".." would match "*" in every directory, so they are no match.
        const ZString dir = IoUtils::pathName(path).toString();
        const ZStringList filter(name.toString());
        const ZDir::Filters entries = ZDir::AllEntries | ZDir::NoDot | ZDir::NoDotDot;
        return result(!ZDir(dir).entryList(filter, entries).isEmpty());
    }
    case TestIfConfig: {
        if (args.size() < 1 || args.size() > 2) {
            evalError(latin1("CONFIG(config) requires one or two arguments."));
            return ReturnFalse;
        }
        if (args.size() == 1)
            return result(isActiveConfig(ZStringRef(&args.at(0).toZString(scratch1)), false));
        // The last value of CONFIG that is among the alternatives decides, and it must equal the
        // first argument. With "debug release", CONFIG(debug, debug|release) meets "release" first
        // and is false, though "debug" is also set.
        const ZStringList alternatives = alternativesOf(args.at(1));
        const ProStringList &configs = values(vornEvaluatorStatics.configKey);
        // Every value is looked for among the alternatives, which a loop repeats.
        if (fuzzingBudgetSpent(
                1 + static_cast<long long>(configs.size()) * alternatives.size() / 8))
            return ReturnError;
        for (int i = configs.size() - 1; i >= 0; --i) {
            if (alternatives.contains(configs.at(i).toZString(nextScratch())))
                return result(configs.at(i) == args.at(0));
        }
        return ReturnFalse;
    }
    case TestDefined: {
        if (args.size() < 1 || args.size() > 2) {
            evalError(latin1("defined(function, [\"test\"|\"replace\"|\"var\"]) requires one or "
                             "two arguments."));
            return ReturnFalse;
        }
        const ProKey name(args.at(0));
        // Without a type, a function of either kind will do; variables are considered only when
        // "var" is given.
        if (args.size() == 1)
            return result(userReplaceFunctions.contains(name) || userTestFunctions.contains(name));
        const ProString &type = args.at(1);
        if (type == "test")
            return result(userTestFunctions.contains(name));
        if (type == "replace")
            return result(userReplaceFunctions.contains(name));
        if (type == "var") {
            // findValues() needs an iterator to fill, but only whether it found something matters
            // here.
            ProValueMap::iterator it;
            return result(findValues(name, &it) != nullptr);
        }
        evalError(latin1("defined(function, type): unexpected type [%1].").arg(type.toZString()));
        return ReturnFalse;
    }
    case TestContains:
        return testContains(func, args);
    case TestInfile: {
        if (args.size() < 2 || args.size() > 3) {
            evalError(latin1("infile(file, var, [values]) requires two or three arguments."));
            return ReturnFalse;
        }
        // The file's variables go into a map of their own, and the lookups below read that map,
        // not the project's current values.
        ProValueMap fileValues;
        const ZString path = absoluteFilePath(globals->expandEnvVars(args.at(0).toZString()));
        const VisitReturn evaluated = evaluateFileInto(path, &fileValues, LoadProOnly);
        // Anything but success is handed on unchanged, so an error stays distinct from a false
        // test.
        if (evaluated != ReturnTrue)
            return evaluated;
        const ProKey variable = mapVariableName(ProKey(args.at(1)));
        if (args.size() == 2)
            return result(fileValues.contains(variable));
        const ProbeMatcher probe(args.at(2));
        if (probe.usesPattern() && checkPattern("infile()", probe.pattern(), true) == ReturnError)
            return ReturnError;
        // A variable that the file does not set gives an empty list, so the loop is skipped and
        // the test is false.
        const ProStringList items = fileValues.value(variable);
        for (const ProString &value : items) {
            // The search is checked after each match and before its result is used, because a
            // search that gave up proves nothing about the value. An error therefore wins over a
            // match.
            const bool matched = probe.matches(value, nextScratch());
            if (probe.usesPattern()
                && checkSearch("infile()", probe.pattern(), value.size()) == ReturnError)
                return ReturnError;
            if (matched)
                return ReturnTrue;
        }
        return ReturnFalse;
    }
    case TestCount: {
        if (args.size() < 2 || args.size() > 3) {
            evalError(latin1("count(var, count, op=\"equals\") requires two or three arguments."));
            return ReturnFalse;
        }
        const int count = values(mapVariableName(ProKey(args.at(0)))).size();
        bool ok = false;
        int wanted = args.at(1).toZString(scratch1).toInt(&ok, 10);
        // Text that is not a decimal integer counts as 0, so it equals the count of an empty list.
        if (!ok)
            wanted = 0;
        if (args.size() == 2)
            return result(count == wanted);
        // Two arguments mean equality, as "equals" and its other spellings do. The operators are
        // compared exactly, and an unknown one is reported and makes the test false.
        const ProString &op = args.at(2);
        if (op == ">" || op == "greaterThan")
            return result(count > wanted);
        if (op == ">=")
            return result(count >= wanted);
        if (op == "<" || op == "lessThan")
            return result(count < wanted);
        if (op == "<=")
            return result(count <= wanted);
        if (op == "equals" || op == "isEqual" || op == "=" || op == "==")
            return result(count == wanted);
        evalError(latin1("Unexpected modifier to count(%2).").arg(op.toZString()));
        return ReturnFalse;
    }
    case TestIsEmpty:
        if (args.size() != 1) {
            evalError(latin1("isEmpty(var) requires one argument."));
            return ReturnFalse;
        }
        return result(values(mapVariableName(ProKey(args.at(0)))).isEmpty());
    case TestIf:
        if (args.size() != 1) {
            evalError(latin1("if(condition) requires one argument."));
            return ReturnFalse;
        }
        // The outcome is returned as it is, so an error inside the condition is not turned into
        // false.
        return evaluateConditional(
            ZStringRef(&args.at(0).toZString(scratch1)), currentFileName(), currentLine());
    // Reached by identifiers that have no case above, such as TestExport or TestMessage.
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
    // The probe is built once and its pattern checked before any value is tried, so a refused
    // pattern is an error even for an empty list.
    const ProbeMatcher probe(args.at(1));
    if (probe.usesPattern() && checkPattern("contains()", probe.pattern(), true) == ReturnError)
        return ReturnError;
    const ProStringList &items = values(mapVariableName(ProKey(args.at(0))));
    if (probe.usesPattern() && fuzzingBudgetSpentOnMatch(items, args.at(1).size(), false))
        return ReturnFalse;
    // A match, or ReturnError when the search gave up on the value.
    auto matchOf = [&](const ProString &value) {
        const bool matched = probe.matches(value, nextScratch());
        if (probe.usesPattern()
            && checkSearch("contains()", probe.pattern(), value.size()) == ReturnError)
            return ReturnError;
        return result(matched);
    };
    if (args.size() == 2) {
        // The first match ends the loop with true, and an error ends it at once; only a plain
        // mismatch moves on to the next value.
        for (const ProString &value : items) {
            const VisitReturn matched = matchOf(value);
            if (matched != ReturnFalse)
                return matched;
        }
        return ReturnFalse;
    }
    const ZStringList alternatives = alternativesOf(args.at(2));
    // Going backwards finds the value set last among the alternatives, and only that one is tried
    // against the probe. With "debug release", the probe "debug" and "debug|release", it is
    // "release" that is tried, so the test is false.
    for (int i = items.size() - 1; i >= 0; --i) {
        if (alternatives.contains(items.at(i).toZString(nextScratch())))
            return matchOf(items.at(i));
    }
    return ReturnFalse;
}
