// What the part files of VornEvaluator (vornevaluator*.cpp, vornbuiltins*.cpp)
// share besides the class itself: the statics every evaluator of the process
// reads, the recursion guard and the small helpers that more than one part file
// uses.
//
// VornEvaluatorStatics: fixed texts and keys, the built-in function tables, the
// deprecated variable names and the unset marker. One object, created empty
// before main and filled by VornEvaluator::initStatics on the first construction
// of an evaluator; read-only after that.
#ifndef VORNEVALUATOR_P_H
#define VORNEVALUATOR_P_H

#include "prostring.h"
#include "prostringlist.h"
#include "vornevaluator.h"
#include "vornlimits.h"
#include "zhash.h"
#include "zstring.h"

struct VornEvaluatorStatics
{
    ZString blank;
    ZString trueText;
    ZString falseText;
    ProKey configKey;
    ProKey argsKey;
    ProKey argcKey;
    ZString dot;
    ZString dotDot;
    ZString ever;
    ZString forever;
    ZString hostBuild;
    ProKey templateKey;
    ProKey platformKey;
    ProKey dirSepKey;
    ProKey specKey;
    ProKey requiresKey;
    // Built-in functions by name; 0 (the default value) is no built-in.
    ZHash<ProKey, int> replaceFunctionIds;
    ZHash<ProKey, int> testFunctionIds;
    ZHash<ProKey, ProKey> deprecatedNames;
    // A frame entry sharing this list's data marks the variable unset there.
    ProStringList unsetMarker;
};

extern VornEvaluatorStatics vornEvaluatorStatics;

// True when the entry is the unset marker itself (identity, not text).
inline bool isUnsetMarker(const ProStringList &entry)
{
    return entry.isSharedWith(vornEvaluatorStatics.unsetMarker);
}

// One level of the evaluation's recursion for as long as it lives (see
// VornEvaluator::MaxEvaluationNesting). The level past the limit reports the
// error and marks the evaluation incomplete; it and every level entered after it,
// until the outermost level has ended, are too deep, and their work is not done.
class EvaluationNestingLevel
{
public:
    explicit EvaluationNestingLevel(VornEvaluator *evaluator);
    ~EvaluationNestingLevel();
    bool tooDeep() const { return m_tooDeep; }

private:
    bool m_tooDeep;
};

// Whether every unit of the name is a decimal digit (true for the empty name).
// Numbered names (function arguments) and the empty name are never looked up
// below the top frame.
inline bool isDigitsOnly(const ProString &name)
{
    for (int i = 0; i < name.size(); ++i) {
        const ushort unit = name.at(i).unicode();
        if (unit < '0' || unit > '9')
            return false;
    }
    return true;
}

// The value itself when the text did not change (it keeps its own text and
// source), else a new value from the text with the value's source.
inline ProString derivedValue(const ProString &value, const ZString &text)
{
    if (value == text)
        return value;
    return ProString(text).setSource(value);
}

// What a built-in has put into its result list so far, against the bounds of one
// list (VornLimits): the built-ins that make a new text for every word of a list,
// or many words from one text, count what they make before they keep it.
class ResultBound
{
public:
    // Whether count more words of characters characters in all still fit; the
    // bound they would pass is in passed() otherwise.
    bool take(zint64 count, zint64 characters)
    {
        m_words += count;
        m_characters += characters;
        if (m_words > VornLimits::MaxListSize) {
            m_passed = VornEvaluator::ListBound;
            return false;
        }
        if (m_characters > VornLimits::MaxListText) {
            m_passed = VornEvaluator::ListTextBound;
            return false;
        }
        return true;
    }
    // One word of the text; a word past the longest value does not fit either.
    bool takeWord(zint64 characters)
    {
        if (characters > VornLimits::MaxValueSize) {
            m_passed = VornEvaluator::ValueBound;
            return false;
        }
        return take(1, characters);
    }
    VornEvaluator::Bound passed() const { return m_passed; }

private:
    zint64 m_words = 0;
    zint64 m_characters = 0;
    VornEvaluator::Bound m_passed = VornEvaluator::ListBound;
};

// A built-in's refusal of its arguments: the text as an evaluation error, and
// false as the call's result.
inline VornEvaluator::VisitReturn usage(const VornEvaluator &evaluator, const ZString &text)
{
    evaluator.evalError(text);
    return VornEvaluator::ReturnFalse;
}

#endif // VORNEVALUATOR_P_H
