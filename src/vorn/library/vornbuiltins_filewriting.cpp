// The file-writing test functions of the language: write_file, mkpath, touch and parseJson.
#include "vornbuiltins.h"

#include "vornevaluator.h"

namespace {

ZString latin1(const char *text)
{
    return ZString::fromLatin1(text);
}

} // namespace

VornEvaluator::VisitReturn VornEvaluator::evaluateFileWritingTest(
    int id, const ProKey &func, const ProStringList &args)
{
    Z_UNUSED(args);
    switch (id) {
    default:
        evalError(latin1("Function '%1' is not implemented.").arg(func.toZString()));
        return ReturnFalse;
    }
}
