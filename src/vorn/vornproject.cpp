/*
 * Gives the rest of the tool an evaluator that is called by name rather than from project code.
 * The constructors hand the run's shared collaborators to the base class, and read() evaluates a
 * file whose variables end up in the outermost frame. test(), expand() and expandExpression() then
 * work on that state, while isEmpty() and dump() only look at it. Evaluator results are narrowed
 * on the way out: ReturnError ends the process, and the rest becomes a bool or values.
 */
#include "vornproject.h"

#include "ioutils.h"
#include "latin1text.h"
#include "option.h"
#include "profile.h"
#include "standardoutput.h"
#include "vornbuiltins.h"
#include "vornparser.h"
#include "workingdirectory.h"
#include "zfileinfo.h"

#include <stdio.h>
#include <stdlib.h>

namespace {

// An evaluation error ends the run here: the evaluator has reported it already.
Z_NORETURN void exitOnEvaluationError()
{
    exit(3);
}

// One value per argument, its words joined with blanks; an argument without
// words becomes one empty value.
ProStringList joinedArguments(const ProFunctionArgs &args)
{
    // The arguments (a, b) and () give the two values "a b" and "", so positions and count still
    // match what the caller passed.
    ProStringList joined;
    joined.reserve(args.size());
    for (const ProStringList &arg : args)
        joined.append(ProString(arg.join(ZChar(' '))));
    return joined;
}

} // namespace

VornProject::VornProject()
    : VornEvaluator(Option::globals, Option::parser, Option::vfs, &Option::evalHandler)
{ }

VornProject::VornProject(VornProject *other)
    : VornEvaluator(Option::globals, Option::parser, Option::vfs, &Option::evalHandler)
{
    // Only evaluator state is taken over; projectFile() and projectDir() stay null until this
    // object does its own read().
    initFrom(other);
}

bool VornProject::read(const ZString &fileName, LoadFlags flags)
{
    m_projectFile = fileName;
    outputDirectory = Option::outputDir;
    const ZString name = fileName == ZLatin1String("-")
        ? latin1("(stdin)")
        : IoUtils::resolvePath(::currentDirectory(), fileName);
    // With /w as current directory, "sub/a.pro" resolves below /w and gives /w/sub; "(stdin)" has
    // no directory part and gives ".".
    m_projectDir = ZFileInfo(name).path();
    // Cleared before evaluating, so that a syntax error met by an earlier read on this object does
    // not fail this one.
    incompleteEvaluation = false;
    const VisitReturn result = evaluateFile(name, EvalProjectFile, flags);
    if (result == ReturnError)
        exitOnEvaluationError();
    // A file read with syntax errors fails the read as the project file's own do,
    // even where the project went on after its include() gave false.
    return result == ReturnTrue && !incompleteEvaluation;
}

bool VornProject::test(const ProKey &func, const ProFunctionArgs &args)
{
    // The call comes from no project line, so a location left by an earlier evaluation must not
    // stay current.
    currentLocation.clear();
    const int id = builtinTestFunctionId(func);
    // Id 0 means no built-in has this name; only then is the project's own table searched, so a
    // project function named like a built-in is not reached from here.
    if (id) {
        const VisitReturn result = evaluateBuiltinTest(id, func, joinedArguments(args));
        if (result == ReturnError)
            exitOnEvaluationError();
        return result == ReturnTrue;
    }
    const auto it = userTestFunctions.constFind(func);
    if (it != userTestFunctions.constEnd()) {
        const VisitReturn result = userTestResult(it.value(), args, func);
        if (result == ReturnError)
            exitOnEvaluationError();
        return result == ReturnTrue;
    }
    // An unknown name is reported but does not end the run; the caller gets the same false as from
    // a test that failed.
    evalError(latin1("'%1' is not a recognized test function.").arg(func.toZString()));
    return false;
}

ZStringList VornProject::expand(const ProKey &func, const ProFunctionArgs &args)
{
    currentLocation.clear();
    ProStringList values;
    const int id = builtinReplaceFunctionId(func);
    if (id) {
        if (evaluateBuiltinReplace(id, func, joinedArguments(args), values) == ReturnError)
            exitOnEvaluationError();
        return values.toZStringList();
    }
    const auto it = userReplaceFunctions.constFind(func);
    if (it != userReplaceFunctions.constEnd()) {
        if (callUserFunction(it.value(), args, values) == ReturnError)
            exitOnEvaluationError();
        return values.toZStringList();
    }
    evalError(latin1("'%1' is not a recognized replace function.").arg(func.toZString()));
    return ZStringList();
}

ProString VornProject::expandExpression(const ZString &expression, const ZString &where, int line)
{
    ProString result;
    // The parsed block comes with a reference held here, which the deref() at the end releases
    // whether or not the parse succeeded.
    ProFile *pro
        = parser->parsedProBlock(ZStringRef(&expression), 0, where, line, VornParser::GrammarValue);
    if (pro->isOk()) {
        currentLocation = Location(pro, 0);
        const ushort *tokPtr = pro->tokPtr();
        ProStringList values;
        if (expandVariableReferences(tokPtr, 1, &values, true) == ReturnError)
            exitOnEvaluationError();
        if (!values.isEmpty())
            result = values.first();
    }
    // The block goes away with the last reference: the location must not keep
    // pointing at it.
    if (currentLocation.parsedFile == pro)
        currentLocation.clear();
    pro->deref();
    return result;
}

bool VornProject::isEmpty(const ProKey &name) const
{
    const ProValueMap &outermost = frames.bottom();
    const auto it = outermost.constFind(name);
    return it == outermost.constEnd() || it.value().isEmpty();
}

void VornProject::dump() const
{
    ZStringList lines;
    const ProValueMap &outermost = frames.bottom();
    lines.reserve(outermost.size());
    for (auto it = outermost.constBegin(); it != outermost.constEnd(); ++it) {
        const ProKey &name = it.key();
        if (!name.isEmpty() && name.at(0) == ZChar('.'))
            continue;
        ZString line = name.toZString();
        // A variable with the values a and b gives "NAME = a b"; one without values still gets its
        // line, "NAME =".
        line += latin1(" =");
        for (const ProString &value : it.value()) {
            line += ZChar(' ');
            line += formatValue(value);
        }
        lines.append(line);
    }
    lines.sort();
    for (const ZString &line : lines)
        StandardOutput::write(line + ZChar('\n'));
}
