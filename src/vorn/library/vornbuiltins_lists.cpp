// The list replace functions of the language: member and friends, list building,
// joining and splitting, ordering and dependency sorting.
#include "vornbuiltins.h"

#include "vornevaluator.h"

namespace {

ZString latin1(const char *text)
{
    return ZString::fromLatin1(text);
}

} // namespace

VornEvaluator::VisitReturn VornEvaluator::evaluateListReplace(
    int id, const ProKey &func, const ProStringList &args, ProStringList &ret)
{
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
