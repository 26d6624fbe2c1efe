// The cache() test function: assignments appended to the cache, super-cache and
// stash files, seen at once by later projects of the run.
#include "vornbuiltins.h"

#include "vornevaluator.h"

VornEvaluator::VisitReturn VornEvaluator::testCache(const ProKey &func, const ProStringList &args)
{
    Z_UNUSED(args);
    evalError(ZString::fromLatin1("Function '%1' is not implemented.").arg(func.toZString()));
    return ReturnFalse;
}
