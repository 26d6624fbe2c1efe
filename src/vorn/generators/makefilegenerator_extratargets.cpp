// Text a project adds to its makefile without an extra compiler: the rules of
// VORN_EXTRA_TARGETS and the EXPORT_ variables named by VORN_EXTRA_VARIABLES.
#include "generators/makefilegenerator.h"

#include "generators/projectvariables.h"
#include "latin1text.h"
#include "vornproject.h"

#include "zregexp.h"
#include "ztextstream.h"

void MakefileGenerator::writeExtraTargetRules(ZTextStream &t)
{
    const ProStringList targets = project->values(key(Var::VORN_EXTRA_TARGETS));
    for (const ProString &target : targets) {
        const ZString entry = target.toZString();
        ZString name = variableLine(key(entry, Var::Member::target));
        if (name.isEmpty())
            name = entry;
        const ZString command = variableLine(key(entry, Var::Member::commands));

        // A prerequisite that is itself an extra target is named by its target.
        // The names are the project's own make text: a "%" makes a pattern rule.
        ZString prerequisites;
        const ProStringList depends = project->valuesRef(key(entry, Var::Member::depends));
        for (const ProString &depend : depends) {
            ZString dependName = variableLine(key(depend.toZString(), Var::Member::target));
            if (dependName.isEmpty())
                dependName = depend.toZString();
            prerequisites += ZChar(' ');
            prerequisites += projectRuleText(dependName);
        }

        const ProStringList config = project->valuesRef(key(entry, Var::Member::CONFIG));
        if (config.contains("fix_target"))
            name = fixifyPath(name, FixifyFromBuildDir, true);
        if (config.contains("phony"))
            prerequisites += ZLatin1String(" FORCE");

        t << projectRuleText(name) << ':' << prerequisites;
        if (!command.isEmpty())
            t << "\n\t" << command;
        t << endl << endl;
    }
}

void MakefileGenerator::writeCustomVariables(ZTextStream &t)
{
    t << endl;

    // Each pattern is compiled once, then matched against every variable name.
    const ProStringList patterns = project->values(key(Var::VORN_EXTRA_VARIABLES));
    ZList<ZRegExp> expressions;
    expressions.reserve(patterns.size());
    for (const ProString &pattern : patterns)
        expressions.append(ZRegExp(pattern.toZString(), Zu::CaseInsensitive, ZRegExp::Wildcard));

    // The variables as evaluated; the order follows the value map, not the names.
    const ProValueMap variables = project->variables();
    ZStringList lines;
    for (const ZRegExp &expression : expressions) {
        for (auto it = variables.constBegin(); it != variables.constEnd(); ++it) {
            const ZString name = it.key().toZString();
            if (!expression.exactMatch(name))
                continue;
            ZString line = ZLatin1String("EXPORT_");
            line += name;
            line += ZLatin1String(" = ");
            line += it.value().join(ZChar(' '));
            lines.append(line);
        }
    }
    if (lines.isEmpty())
        return;
    t << "####### Custom Variables\n" << lines.join(ZChar('\n')) << endl << endl;
}
