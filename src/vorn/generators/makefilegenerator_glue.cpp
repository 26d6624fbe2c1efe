// Joining project values into makefile text and escaping paths for it. The two
// joins skip empty values, so a list never yields doubled or dangling glue; every
// other member is a lookup, a per-value transformation and one of the joins.
#include "generators/makefilegenerator.h"
#include "generators/makefilegenerator_p.h"

#include "option.h"
#include "vornproject.h"

#include "ztextstream.h"

namespace {

// Between values on one continued makefile line each: blank, backslash, line
// break, two tabs.
const char blockGlue[] = " \\\n\t\t";

ZString lineGlueText()
{
    return ZString(ZChar(' '));
}

ZString blockGlueText()
{
    return ZString::fromLatin1(blockGlue);
}

} // namespace

// --- Joining ---

ZString MakefileGenerator::glueValues(
    const ProStringList &values, const ZString &before, const ZString &glue, const ZString &after)
{
    // The text collects only the values; before and after are put around it once at the end. With
    // before "[", glue ", " and after "]", the values "a", "" and "b" give "[a, b]".
    ZString text;
    for (const ProString &value : values) {
        if (value.isEmpty())
            continue;
        // Testing the collected text rather than the position keeps glue from leading the result
        // when the first values are empty.
        if (!text.isEmpty())
            text += glue;
        text.append(value.constData(), value.size());
    }
    // With nothing to join, before and after are dropped too, so the result is truly empty.
    // writeExtraTargetRules relies on this through variableLine when it tests for a missing target
    // name or command.
    if (text.isEmpty())
        return text;
    return before + text + after;
}

// The counterpart of glueValues for plain strings; both must treat empty values and the outer
// texts alike.
ZString MakefileGenerator::glueStrings(
    const ZStringList &values, const ZString &before, const ZString &glue, const ZString &after)
{
    ZString text;
    for (const ZString &value : values) {
        if (value.isEmpty())
            continue;
        if (!text.isEmpty())
            text += glue;
        text += value;
    }
    if (text.isEmpty())
        return text;
    return before + text + after;
}

ZString MakefileGenerator::valueLine(const ProStringList &values)
{
    return glueValues(values, ZString(), lineGlueText(), ZString());
}

// Glue stands only between values, so the last one has no trailing backslash and the line after
// the block is not pulled into the assignment.
ZString MakefileGenerator::valueBlock(const ProStringList &values)
{
    return glueValues(values, ZString(), blockGlueText(), ZString());
}

ZString MakefileGenerator::stringBlock(const ZStringList &values)
{
    return glueStrings(values, ZString(), blockGlueText(), ZString());
}

// --- Variables ---

ZString MakefileGenerator::variableLine(const ProKey &name)
{
    return valueLine(project->valuesRef(name));
}

// The values go out as the project holds them, without escaping; for paths that need it there is
// escapedVariableGlue.
ZString MakefileGenerator::variableGlue(
    const ProKey &name, const ZString &before, const ZString &glue, const ZString &after)
{
    return glueValues(project->valuesRef(name), before, glue, after);
}

ZString MakefileGenerator::escapedVariableLine(const ProKey &name)
{
    return escapedVariableGlue(name, ZString(), lineGlueText(), ZString());
}

ZString MakefileGenerator::escapedVariableBlock(const ProKey &name)
{
    return escapedVariableGlue(name, ZString(), blockGlueText(), ZString());
}

ZString MakefileGenerator::escapedVariableGlue(
    const ProKey &name, const ZString &before, const ZString &glue, const ZString &after)
{
    // The join of the escaped values, each escaped straight into the text rather
    // than into a list first; empty values are skipped as in glueValues.
    const ProStringList &values = project->valuesRef(name);
    ZString text;
    for (const ProString &value : values) {
        const ZString escaped = escapeFilePath(value.toZString());
        // Emptiness is judged on the escaped text, because that is what would be joined.
        if (escaped.isEmpty())
            continue;
        if (!text.isEmpty())
            text += glue;
        text += escaped;
    }
    if (text.isEmpty())
        return text;
    return before + text + after;
}

// Escapes each value for use as a target or prerequisite, where escapeFilePath serves the names in
// commands.
ZString MakefileGenerator::dependencyVariableLine(const ProKey &name)
{
    return valueLine(escapeDependencyPaths(project->valuesRef(name)));
}

ZString MakefileGenerator::fixedVariableGlue(
    const ProKey &name, const ZString &before, const ZString &glue, const ZString &after)
{
    const ProStringList &values = project->valuesRef(name);
    ProStringList fixed;
    fixed.reserve(values.size());
    // The name is fixed first and escaped last, so that fixedFileName sees the plain name and not
    // one with escapes in it.
    for (const ProString &value : values) {
        // The "$(...)" of a name vorn found is part of it (a file below a folder
        // whose name holds one), not an environment reference.
        fixed.append(ProString(escapeFilePath(fixedFileName(value.toZString(), targetForm))));
    }
    return glueValues(fixed, before, glue, after);
}

// --- Escaped and fixed lists ---

ProString MakefileGenerator::escapeFilePath(const ProString &path) const
{
    // Converting to ZString selects the other overload, which does the work; passing the ProString
    // on would call this method again.
    return ProString(escapeFilePath(path.toZString()));
}

ProString MakefileGenerator::escapeDependencyPath(const ProString &path) const
{
    return ProString(escapeDependencyPath(path.toZString()));
}

ZStringList MakefileGenerator::escapeFilePaths(const ZStringList &paths) const
{
    // The result has one entry per path in the same order. Empty entries are not filtered here but
    // later, by the joins.
    ZStringList escaped;
    escaped.reserve(paths.size());
    for (const ZString &path : paths)
        escaped.append(escapeFilePath(path));
    return escaped;
}

ProStringList MakefileGenerator::escapeFilePaths(const ProStringList &paths) const
{
    ProStringList escaped;
    escaped.reserve(paths.size());
    for (const ProString &path : paths)
        escaped.append(escapeFilePath(path));
    return escaped;
}

ZStringList MakefileGenerator::escapeDependencyPaths(const ZStringList &paths) const
{
    ZStringList escaped;
    escaped.reserve(paths.size());
    for (const ZString &path : paths)
        escaped.append(escapeDependencyPath(path));
    return escaped;
}

ProStringList MakefileGenerator::escapeDependencyPaths(const ProStringList &paths) const
{
    ProStringList escaped;
    escaped.reserve(paths.size());
    for (const ProString &path : paths)
        escaped.append(escapeDependencyPath(path));
    return escaped;
}

// --- Variables read both by rule lines and by commands ---

void MakefileGenerator::writeTwoFormVariable(
    ZTextStream &t, const char *label, const ProStringList &values, bool block)
{
    // The rule form is written at once under the label. The command form is only compared with it
    // here and, where it differs, kept for writeCommandFormVariables.
    const ProStringList ruleForms = escapeDependencyPaths(values);
    const ZString ruleText = block ? valueBlock(ruleForms) : valueLine(ruleForms);
    t << label << ruleText << endl;
    ProStringList commandForms;
    commandForms.reserve(values.size());
    for (const ProString &value : values) {
        ZString name = value.toZString();
        // Slashes are replaced before escaping, since afterwards the replacement would also turn
        // any backslash added as an escape into a slash.
        if (commandFormsWithSlashes)
            name.replace(ZChar('\\'), ZChar('/'));
        commandForms.append(ProString(escapeFilePath(name)));
    }
    const ZString commandText = block ? valueBlock(commandForms) : valueLine(commandForms);
    // The kept line assigns the same label again. Make expands prerequisites while reading a rule
    // but commands only when they run, so rules above the second assignment see the first form and
    // their commands the second.
    if (commandText != ruleText)
        commandFormLines.append(ZString::fromLatin1(label) + commandText);
}

// Must be called after every writeTwoFormVariable call whose command form is wanted, and its
// output belongs below the rules that read those variables. The list is not emptied here, so a
// second call would write the lines again.
void MakefileGenerator::writeCommandFormVariables(ZTextStream &t)
{
    if (commandFormLines.isEmpty())
        return;
    t << "####### File names as the commands read them\n\n";
    for (const ZString &line : commandFormLines)
        t << line << endl;
    t << endl;
}

// Unlike the escaping lists, this one drops empty paths, so the result can be shorter than the
// input and positions need not match: "a", "", "b" yields two entries.
ZStringList MakefileGenerator::fixifyPaths(const ZStringList &paths, int flags, bool clean)
{
    if (paths.isEmpty())
        return paths;
    ZStringList fixed;
    fixed.reserve(paths.size());
    for (const ZString &path : paths) {
        if (!path.isEmpty())
            fixed.append(fixifyPath(path, flags, clean));
    }
    return fixed;
}
