// The record of one extra compiler, read from the project's variables.
#include "generators/extracompiler.h"

#include "generators/makefilegenerator_p.h"
#include "generators/projectvariables.h"

#include "option.h"
#include "vornproject.h"

#include "latin1text.h"
#include "zregexp.h"

bool ExtraCompiler::read(
    VornProject &project, const ProString &entry, const ZString &fixedOutputTemplate)
{
    entryName = entry;
    outputTemplate = fixedOutputTemplate;
    commandTemplate = project.valuesRef(key(entry, Var::Member::commands)).join(ZChar(' '));
    // An entry without output or command makes no rule at all; its inputs are
    // not even checked, so no verify command runs for it.
    if (outputTemplate.isEmpty() || commandTemplate.isEmpty())
        return false;

    dependCommandTemplate
        = project.valuesRef(key(entry, Var::Member::depend_command)).join(ZChar(' '));
    // The prefix is fetched only for an entry that has a dependency command. Otherwise it stays
    // empty.
    if (!dependCommandTemplate.isEmpty()) {
        directoryPrefix = outputDirCommandPrefix();
    }
    variables = project.valuesRef(key(entry, Var::Member::variables));
    extraDepends = project.valuesRef(key(entry, Var::Member::depends));
    const ProStringList config = project.valuesRef(key(entry, Var::Member::CONFIG));
    combine = config.contains("combine");
    skipClean = config.contains("no_clean");
    onlyExplicitDependencies = config.contains("explicit_dependencies");
    return true;
}

bool ExtraCompiler::hasVariableOutput() const
{
    // Matches "${VORN_" at the start or after a unit other than "$", unless "VAR_" follows:
    // "${VORN_FILE_BASE}.o" varies with the input, while "${VORN_VAR_DIR}/all.o" and the escaped
    // "$${VORN_FILE_BASE}" do not.
    static const ZRegExp variableOutput(
        latin1("(^|[^$])\\$\\{VORN_(?!VAR_)"), Zu::CaseSensitive, ZRegExp::RegExp);
    return variableOutput.indexIn(outputTemplate) >= 0;
}

ZString ExtraCompiler::withCompilerVariables(ZString command) const
{
    for (const ProString &variable : variables) {
        const ZString name = variable.toZString();
        // The closing parenthesis belongs to the pattern, so that a variable INC leaves
        // "$(INCPATH)" alone: "$(INC) $(INCPATH)" becomes "$(VORN_COMP_INC) $(INCPATH)".
        command.replace(
            latin1("$(") + name + ZChar(')'), latin1("$(VORN_COMP_") + name + ZChar(')'));
    }
    return command;
}

ZString ExtraCompiler::dependCommandLine(const ZString &expandedCommand) const
{
    // Only environment expansion is asked for, as the text is a whole command line and not one
    // path to be cleaned. The prefix is put in front afterwards and does not pass through the
    // fixer.
    return directoryPrefix + Option::fixPathString(expandedCommand, Option::FixPathExpandEnvVars);
}
