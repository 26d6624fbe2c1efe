// The string replace functions: sizes, formatting, numbers, sections, path parts, case and escapes
// of the language.
#include "vornbuiltins.h"

#include "vornevaluator.h"

namespace {

ZString latin1(const char *text)
{
    return ZString::fromLatin1(text);
}

} // namespace

VornEvaluator::VisitReturn VornEvaluator::evaluateStringReplace(
    int id, const ProKey &func, const ProStringList &args, ProStringList &ret)
{
    Z_UNUSED(args);
    Z_UNUSED(ret);
    switch (id) {
    default:
        evalError(latin1("Function '%1' is not implemented.").arg(func.toZString()));
        return ReturnTrue;
    }
}
