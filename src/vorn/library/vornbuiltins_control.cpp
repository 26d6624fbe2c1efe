// The variable, control and message test functions of the language: export,
// clear, unset, discard_from, eval, include, load, system, the message family
// and reload_properties.
#include "vornbuiltins.h"

#include "latin1text.h"
#include "profile.h"
#include "vornevaluator.h"
#include "vornevaluator_p.h"
#include "vornglobals.h"
#include "vornparser.h"
#include "vornpropertysource.h"
#include "vornvfs.h"

#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>

namespace {

// export(): the nearest entry above the outermost frame moves to the outermost
// frame (an unset one as an empty value), and every copy between the two goes,
// so that the outermost value shows through from the current call.
VornEvaluator::VisitReturn exportVariable(VornEvaluator &evaluator, const ProStringList &args)
{
    if (args.size() != 1)
        return usage(evaluator, latin1("export(variable) requires one argument."));
    const ProKey name = evaluator.mapVariableName(ProKey(args.at(0)));
    ProValueMapStack &frames = evaluator.frames;
    for (int i = frames.size() - 1; i > 0; --i) {
        const ProValueMap::const_iterator it = frames.at(i).constFind(name);
        if (it == frames.at(i).constEnd())
            continue;
        const ProStringList exported = isUnsetMarker(it.value()) ? ProStringList() : it.value();
        for (int j = i; j > 0; --j)
            frames[j].remove(name);
        frames.bottom()[name] = exported;
        break;
    }
    return VornEvaluator::ReturnTrue;
}

// Removes the values that came from the file; true when the list held any.
bool dropValuesFrom(ProStringList &list, int fileId)
{
    int kept = 0;
    const int count = list.size();
    while (kept < count && list.at(kept).sourceFile() != fileId)
        ++kept;
    if (kept == count)
        return false;
    for (int i = kept + 1; i < count; ++i) {
        if (list.at(i).sourceFile() != fileId)
            list[kept++] = list.at(i);
    }
    list.resize(kept);
    return true;
}

void dropFunctionsFrom(ZHash<ProKey, ProFunctionDef> &functions, int fileId)
{
    for (ZHash<ProKey, ProFunctionDef>::iterator it = functions.begin(); it != functions.end();) {
        if (it.value().proFile()->id() == fileId)
            it = functions.erase(it);
        else
            ++it;
    }
}

// discard_from(): takes back what the file at path (the absolute form of the
// argument) put into the outermost frame and the function tables.
VornEvaluator::VisitReturn discardFrom(
    VornEvaluator &evaluator, const ProStringList &args, const ZString &path)
{
    if (args.size() != 1 || args.at(0).isEmpty())
        return usage(evaluator, latin1("discard_from(file) requires one argument."));
    if (evaluator.frames.size() != 1)
        return usage(evaluator, latin1("discard_from() cannot be called from functions."));
    const int fileId = evaluator.fileLayer->idForFileName(path, VornVfs::VfsAccessedOnly);
    if (!fileId)
        return VornEvaluator::ReturnFalse;

    ProValueMap &variables = evaluator.frames.bottom();
    for (ProValueMap::iterator it = variables.begin(); it != variables.end();) {
        // Looked at before written, so that untouched lists stay shared.
        ProStringList &list = it.value();
        if (dropValuesFrom(list, fileId) && list.isEmpty())
            it = variables.erase(it);
        else
            ++it;
    }
    dropFunctionsFrom(evaluator.userTestFunctions, fileId);
    dropFunctionsFrom(evaluator.userReplaceFunctions, fileId);

    const ProKey includedKey("VORN_INTERNAL_INCLUDED_FILES");
    const ProValueMap::iterator included = variables.find(includedKey);
    if (included != variables.end()) {
        const int at = included.value().indexOf(ProString(path));
        if (at >= 0)
            included.value().removeAt(at);
    }
    return VornEvaluator::ReturnTrue;
}

// debug(): the message goes out only when the level is within the debug level
// and debugging is on at all.
VornEvaluator::VisitReturn debugOutput(VornEvaluator &evaluator, const ProStringList &args)
{
    if (args.size() != 2)
        return usage(evaluator, latin1("debug(level, message) requires two arguments."));
    const int level = args.at(0).toZString().toInt();
    if (level > evaluator.traceLevel || !evaluator.traceLevel)
        return VornEvaluator::ReturnTrue;
    const ZByteArray text = evaluator.globals->expandEnvVars(args.at(1).toZString()).toLatin1();
    evaluator.debugMessage(level, "Project DEBUG: %s", text.constData());
    return VornEvaluator::ReturnTrue;
}

VornEvaluator::VisitReturn logOutput(
    VornEvaluator &evaluator, const ProKey &func, const ProStringList &args)
{
    if (args.size() != 1)
        return usage(evaluator, latin1("%1(message) requires one argument.").arg(func.toZString()));
    const ZByteArray text = evaluator.globals->expandEnvVars(args.at(0).toZString()).toLatin1();
    fwrite(text.constData(), 1, size_t(text.size()), stderr);
    return VornEvaluator::ReturnTrue;
}

} // namespace

VornEvaluator::VisitReturn VornEvaluator::evaluateControlTest(
    int id, const ProKey &func, const ProStringList &args)
{
    switch (id) {
    case TestExport:
        return exportVariable(*this, args);
    case TestClear:
    case TestUnset:
        return testClearOrUnset(id, func, args);
    case TestDiscardFrom:
        return discardFrom(
            *this, args, args.size() == 1 ? absoluteFilePath(args.at(0).toZString()) : ZString());
    case TestEval: {
        // A level of its own besides the block it visits, as for if(): the way in
        // takes about twice the stack of other levels.
        const EvaluationNestingLevel level(this);
        if (level.tooDeep())
            return ReturnError;
        const ZString text = args.join(ZChar(' '));
        ProFile *pro = parser->parsedProBlock(
            ZStringRef(&text), 0, currentFileName(), currentLine(), VornParser::GrammarStatements);
        const bool parsed = pro->isOk();
        if (parsed) {
            // Whatever the text does (an error, a return, a break), eval() itself
            // succeeded once the text parsed.
            savedLocations.push(currentLocation);
            visitProBlock(pro, pro->tokPtr());
            currentLocation = savedLocations.pop();
        }
        pro->deref();
        return parsed ? ReturnTrue : ReturnFalse;
    }
    case TestSystem: {
        if (args.size() != 1) {
            evalError(latin1("system(exec) requires one argument."));
            return ReturnFalse;
        }
        const int status = runCommand(args.at(0).toZString());
        // A command ended by an interrupt or a quit ends the program the same
        // way, as system() has always done.
        if (status != -1 && WIFSIGNALED(status)
            && (WTERMSIG(status) == SIGINT || WTERMSIG(status) == SIGQUIT))
            raise(WTERMSIG(status));
        return status == 0 ? ReturnTrue : ReturnFalse;
    }
    case TestInclude:
        return testInclude(args);
    case TestLoad:
        return testLoad(args);
    case TestDebug:
        return debugOutput(*this, args);
    case TestLog:
        return logOutput(*this, func, args);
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
