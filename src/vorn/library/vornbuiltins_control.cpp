// The variable, control and message test functions of the language: export,
// clear, unset, discard_from, eval, include, load, system, the message family
// and reload_properties.
#include "vornbuiltins.h"

#include "vornevaluator.h"
#include "vornevaluator_p.h"
#include "vornglobals.h"
#include "vornpropertysource.h"

namespace {

ZString latin1(const char *text)
{
    return ZString::fromLatin1(text);
}

} // namespace

VornEvaluator::VisitReturn VornEvaluator::evaluateControlTest(
    int id, const ProKey &func, const ProStringList &args)
{
    switch (id) {
    case TestClear:
    case TestUnset:
        return testClearOrUnset(id, func, args);
    case TestInclude:
        return testInclude(args);
    case TestLoad:
        return testLoad(args);
    case TestMessage:
    case TestWarning:
    case TestError:
        return testShowMessage(id, func, args);
    case TestReloadProperties:
        // Arguments are ignored: the call only makes the store read its sources again.
        if (globals->property)
            globals->property->reload();
        return ReturnTrue;
    default:
        evalError(latin1("Function '%1' is not implemented.").arg(func.toZString()));
        return ReturnFalse;
    }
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
