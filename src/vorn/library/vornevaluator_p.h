// VornEvaluatorStatics: the data every evaluator of the process shares: fixed
// texts and keys, the built-in function tables, the deprecated variable names and
// the unset marker.
//
// One object, created empty before main and filled by VornEvaluator::initStatics
// on the first construction of an evaluator; read-only after that.
#ifndef VORNEVALUATOR_P_H
#define VORNEVALUATOR_P_H

#include "prostring.h"
#include "prostringlist.h"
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

class VornEvaluator;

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

#endif // VORNEVALUATOR_P_H
