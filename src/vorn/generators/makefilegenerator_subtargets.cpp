// Makefiles that only dispatch to other makefiles: the sub-targets of a "subdirs"
// project, their rules (re-create the sub-makefile, build, and one rule per
// standard target, optionally chained into a strict order), and the top makefile
// of a project with several build passes, which treats every pass as a
// sub-target whose makefile lies beside it.
#include "generators/makefilegenerator.h"
#include "generators/makefilegenerator_p.h"
#include "generators/projectvariables.h"
#include "generators/subdirsentrykeys.h"
#include "generators/subtarget.h"

#include "messages.h"
#include "option.h"
#include "vornproject.h"

#include "latin1text.h"
#include "zdir.h"
#include "zhash.h"
#include "zset.h"
#include "ztextstream.h"
#include "zvector.h"

namespace {

// The standard targets every sub-target gets a rule for. A subdirs makefile
// installs through its own install rules, which depend on the aggregates
// install_subtargets and uninstall_subtargets.
ZStringList standardSuffixes(bool installs)
{
    ZStringList suffixes;
    for (const char *suffix : { "make_first", "all", "clean", "distclean" })
        suffixes.append(latin1(suffix));
    suffixes.append(latin1(installs ? "install_subtargets" : "install"));
    suffixes.append(latin1(installs ? "uninstall_subtargets" : "uninstall"));
    return suffixes;
}

// What the sub-makefile is run with for a standard target: nothing for
// make_first, so that the sub-makefile's own first target is built.
ZString makeTargetOf(const ZString &suffix)
{
    if (suffix == ZLatin1String("install_subtargets"))
        return latin1("install");
    if (suffix == ZLatin1String("uninstall_subtargets"))
        return latin1("uninstall");
    if (suffix == ZLatin1String("make_first"))
        return ZString();
    return suffix;
}

} // namespace

// The texts every recursive call of one sub-target is made of.
struct MakefileGenerator::SubTargetCall
{
    ZString inDirectory; // with a trailing separator unless empty
    ZString outDirectory; // likewise
    ZString changeDirPrefix; // starts the command line, with a cd when needed
    ZString makeArguments; // " -f " and the makefile
    ZString outMakefile; // empty when the tool is not run
    ZString projectPath; // likewise
    // Worked out once for all the calls: the directory creation that comes before
    // each call when the tool is run from another directory, and the text each
    // call's command line starts with (the cd prefix, then the tool's run).
    ZString makeDir;
    ZString callPrefix;
};

MakefileGenerator::SubTargetCall MakefileGenerator::subTargetCall(const SubTarget &subTarget)
{
    SubTargetCall call;
    call.inDirectory = withTrailingSeparator(subTarget.inDirectory);
    call.outDirectory = withTrailingSeparator(subTarget.directory);
    // A build directory named below the absolute source path is built below the
    // output directory instead.
    const ZString sourcePath = project->first(key(Var::VORN_ABSOLUTE_SOURCE_PATH)).toZString();
    if (IoUtils::isAtOrBelow(call.outDirectory, sourcePath))
        call.outDirectory = Option::outputDir + call.outDirectory.mid(sourcePath.size());

    if (call.outDirectory.isEmpty())
        call.changeDirPrefix = latin1("\n\t");
    else
        call.changeDirPrefix
            = latin1("\n\tcd ") + escapeFilePath(call.outDirectory) + latin1(" && ");
    call.makeArguments = latin1(" -f ") + escapeFilePath(subTarget.makefile);

    if (!subTarget.projectFile.isEmpty()) {
        ZString makefile = subTarget.makefile;
        if (makefile.startsWith(call.inDirectory))
            makefile = makefile.mid(call.inDirectory.size());
        call.outMakefile = escapeFilePath(makefile);
        call.projectPath = escapeFilePath(
            fixifyPath(call.inDirectory + subTarget.projectFile, FixifyAbsolute, true));
    }

    call.callPrefix = call.changeDirPrefix;
    if (!call.projectPath.isEmpty()) {
        if (!call.inDirectory.isEmpty())
            call.makeDir = makeDirCommand(call.outDirectory, true);
        call.callPrefix += subMakeToolPrefix(call.outMakefile, call.projectPath);
    }
    return call;
}

OwnedList<SubTarget> MakefileGenerator::collectSubTargets()
{
    OwnedList<SubTarget> targets;
    const ProStringList subdirs = project->values(key(Var::SUBDIRS));
    const uchar normalise
        = Option::FixPathExpandEnvVars | Option::FixPathClean | Option::FixPathToTargetSeparators;
    // Values that lead to one sub-makefile (x, x/ and x/x.pro) are one sub-target:
    // another would write its rules again. Such a value stands for the first one,
    // and its ".depends" names are the first one's too.
    ZHash<ZString, int> targetOfMakefile;
    // The rule names taken: two entries whose dashed texts are alike ("a-b" and
    // "a/b") would write two rules of one name, and make would build one of them
    // twice and the other never.
    ZSet<ZString> takenTargets;
    ZHash<ZString, int> aliasOf;
    ZHash<int, ZStringList> aliasesOf;
    for (const ProString &subdir : subdirs) {
        // The entry's settings are looked for under its dashed form first.
        const SubdirsEntryKeys keys(project, subdir.toZString(), SubdirsEntryKeys::Dashed);
        std::unique_ptr<SubTarget> made = std::make_unique<SubTarget>();
        SubTarget *subTarget = made.get();
        subTarget->name = subdir.toZString();

        // The entry names a project file or a directory holding one.
        const ProKey fileKey = keys.key(Var::Member::file);
        const ProKey subdirKey = keys.key(Var::Member::subdir);
        ZString path;
        bool namesFile;
        if (!project->isEmpty(fileKey)) {
            if (!project->isEmpty(subdirKey)) {
                warnMessage(WarnLogic, "Cannot assign both file and subdir for subdir %s",
                    subdir.toLatin1().constData());
            }
            path = project->first(fileKey).toZString();
            namesFile = true;
        } else if (!project->isEmpty(subdirKey)) {
            path = project->first(subdirKey).toZString();
            namesFile = false;
        } else {
            path = subdir.toZString();
            namesFile = path.endsWith(Option::proExtension);
        }
        // The "$(...)" of a folder or file that exists as the entry names it is
        // part of its name, not an environment reference.
        path = fixedProjectFileName(path, normalise);

        if (namesFile) {
            const int separator = path.lastIndexOf(Option::dirSeparator);
            if (separator == -1) {
                subTarget->projectFile = path;
            } else {
                subTarget->inDirectory = path.left(separator + Option::dirSeparator.size());
                subTarget->projectFile = path.mid(separator + Option::dirSeparator.size());
            }
        } else {
            // The directory's project file is named after it, unless the tool is
            // to find the first one there by itself.
            if (!path.isEmpty() && !configActive("subdir_first_pro"))
                subTarget->projectFile
                    = path.section(Option::dirSeparator, -1, -1) + Option::proExtension;
            subTarget->inDirectory = path;
        }
        while (!Option::dirSeparator.isEmpty()
            && subTarget->inDirectory.endsWith(Option::dirSeparator))
            subTarget->inDirectory.chop(Option::dirSeparator.size());

        if (ZDir::isRelativePath(subTarget->inDirectory))
            subTarget->directory = subTarget->inDirectory;
        else
            subTarget->directory
                = fixifyPath(subTarget->inDirectory, FixifyFromBuildDir | FixifyToSourceDir, true);

        // Makefile, or Makefile.<name> when the project file is not named after
        // its directory, so that several projects can share one directory.
        const ProKey makefileKey = keys.key(Var::Member::makefile);
        if (!project->isEmpty(makefileKey)) {
            subTarget->makefile = project->first(makefileKey).toZString();
        } else {
            subTarget->makefile = latin1("Makefile");
            if (!subTarget->projectFile.isEmpty()) {
                const ZString directoryName
                    = subTarget->inDirectory.section(Option::dirSeparator, -1, -1);
                if (subTarget->projectFile != directoryName + Option::proExtension) {
                    subTarget->makefile += ZChar('.');
                    subTarget->makefile += subTarget->projectFile.left(
                        subTarget->projectFile.size() - Option::proExtension.size());
                }
            }
        }

        const ZString makefile = subTarget->directory + ZChar(u'\0') + subTarget->makefile;
        const auto first = targetOfMakefile.constFind(makefile);
        if (first != targetOfMakefile.constEnd()) {
            if (!aliasOf.contains(subTarget->name))
                aliasOf.insert(subTarget->name, first.value());
            aliasesOf[first.value()].append(subTarget->name);
            continue;
        }

        const ProKey targetKey = keys.key(Var::Member::target);
        if (!project->isEmpty(targetKey)) {
            subTarget->target = project->first(targetKey).toZString();
        } else {
            const ZString dashed = SubdirsEntryKeys::dashed(latin1("sub-") + path);
            subTarget->target = dashed;
            for (int number = 2; takenTargets.contains(subTarget->target); ++number)
                subTarget->target = dashed + ZChar('-') + ZString::number(number);
        }
        takenTargets.insert(subTarget->target);
        targetOfMakefile.insert(makefile, targets.size());
        targets.append(std::move(made));
    }

    // A dependency on another entry names that entry's target, found among all
    // entries (a later one too, the first of equal ones); any other dependency
    // names a target of the makefile by its dashed text. No entry depends on
    // itself.
    ZHash<ZString, int> entryIndex = aliasOf;
    for (int i = targets.size() - 1; i >= 0; --i)
        entryIndex.insert(targets.at(i)->name, i);
    for (int index = 0; index < targets.size(); ++index) {
        SubTarget *subTarget = targets.at(index);
        ZStringList names = aliasesOf.value(index);
        names.prepend(subTarget->name);
        for (const ZString &entryName : std::as_const(names)) {
            const SubdirsEntryKeys keys(project, entryName, SubdirsEntryKeys::Dashed);
            const ProStringList depends = project->values(keys.key(Var::Member::depends));
            for (const ProString &dependency : depends) {
                const ZString name = dependency.toZString();
                const auto match = entryIndex.constFind(name);
                if (match == entryIndex.constEnd())
                    subTarget->depends.append(ProString(SubdirsEntryKeys::dashed(name)));
                else if (match.value() != index)
                    subTarget->depends.append(ProString(targets.at(match.value())->target));
            }
        }
    }
    return targets;
}

void MakefileGenerator::writeSubdirsMakefile(ZTextStream &t)
{
    const OwnedList<SubTarget> targets = collectSubTargets();
    t << "first: make_first\n";
    int flags = SubTargetInstalls;
    if (configActive("ordered"))
        flags |= SubTargetOrdered;
    writeSubTargetRules(t, targets.list(), flags);
}

void MakefileGenerator::makeCallText(ZTextStream &t, const ZString &prefix, const ZString &args)
{
    t << prefix << "$(MAKE)" << args << endl;
}

void MakefileGenerator::writeSubMakeCall(ZTextStream &t, const ZString &inDirectory,
    const ZString &projectFile, const ZString &outDirectory, const ZString &outMakefile,
    const ZString &changeDirPrefix, const ZString &makeArguments)
{
    // With a project file the sub-makefile is created first when it is missing.
    ZString toolPrefix;
    if (!projectFile.isEmpty()) {
        if (!inDirectory.isEmpty())
            t << "\n\t" << makeDirCommand(outDirectory, true);
        toolPrefix = subMakeToolPrefix(outMakefile, projectFile);
    }
    makeCallText(t, changeDirPrefix + toolPrefix, makeArguments);
}

void MakefileGenerator::writeSubMakeCall(
    ZTextStream &t, const SubTargetCall &call, const ZString &makeArguments)
{
    if (!call.makeDir.isEmpty())
        t << "\n\t" << call.makeDir;
    makeCallText(t, call.callPrefix, makeArguments);
}

ZString MakefileGenerator::subMakeToolPrefix(const ZString &outMakefile, const ZString &projectFile)
{
    ZString checkExists = checkExistsTemplate;
    checkExists.replace(ZLatin1String("%1"), outMakefile);
    return latin1("( ") + checkExists + latin1(" $(VORN) -o ") + outMakefile + ZChar(' ')
        + projectFile + shellQuoteArgs(false) + latin1(" ) && ");
}

void MakefileGenerator::writeSubTargetRules(
    ZTextStream &t, const ZList<SubTarget *> &targets, int flags)
{
    const bool installs = flags & SubTargetInstalls;
    const bool ordered = flags & SubTargetOrdered;
    const ZStringList suffixes = standardSuffixes(installs);

    // 1. Extra includes.
    for (const ProString &include : project->values(key(Var::VORN_EXTRA_INCLUDES)))
        t << "include " << include << "\n";

    // 2. Tools and the list of sub-targets.
    writeToolVariables(t);
    t << "SUBTARGETS    = ";
    for (const SubTarget *subTarget : targets)
        t << " \\\n\t\t" << subTarget->target;
    t << endl << endl;

    // 3. The project's own variables.
    writeCustomVariables(t);

    // Which sub-targets stay out of the default build and of the default install
    // is asked once for each.
    struct LeftOut
    {
        bool ofDefaultTarget;
        bool ofDefaultInstall;
    };
    ZVector<LeftOut> leftOut;
    leftOut.reserve(targets.size());
    ZHash<ZString, int> indexOfTarget;
    for (int i = 0; i < targets.size(); ++i) {
        const SubdirsEntryKeys keys(project, targets.at(i)->name, SubdirsEntryKeys::AsWritten);
        const ProStringList config = project->values(keys.key(Var::Member::CONFIG));
        leftOut.append(
            { config.contains("no_default_target"), config.contains("no_default_install") });
        if (!indexOfTarget.contains(targets.at(i)->target))
            indexOfTarget.insert(targets.at(i)->target, i);
    }
    const auto installedByDefault = [&](const ZString &target) {
        const auto found = indexOfTarget.constFind(target);
        return found == indexOfTarget.constEnd() || !leftOut.at(found.value()).ofDefaultInstall;
    };

    // 4. The rules of each sub-target. Installing builds what the sub-target
    // needs first, whatever those install: a sub-target that another one needs
    // is built before it is installed (its own install may install nothing), and
    // one left out of the default install is built, neither installed nor
    // uninstalled, for the one that needs it. No sub-target is built and
    // installed at the same time. Which sub-targets others name is asked once.
    ZSet<ZString> needed;
    for (const SubTarget *subTarget : targets) {
        for (const ProString &dependency : subTarget->depends)
            needed.insert(dependency.toZString());
    }
    for (int i = 0; i < targets.size(); ++i) {
        const SubTarget &subTarget = *targets.at(i);
        const SubTargetCall call = subTargetCall(subTarget);
        const SubTarget *previous = i > 0 ? targets.at(i - 1) : nullptr;

        // a. Re-create the sub-makefile and have it re-create its own.
        if (!subTarget.projectFile.isEmpty()) {
            t << subTarget.target << "-vorn_all: ";
            if (ordered) {
                if (previous)
                    t << previous->target << "-vorn_all";
            } else if (!subTarget.depends.isEmpty()) {
                t << glueValues(
                    subTarget.depends, ZString(), latin1("-vorn_all "), latin1("-vorn_all"));
            }
            t << " FORCE\n\t";
            if (!call.inDirectory.isEmpty())
                t << call.makeDir << call.changeDirPrefix;
            t << "$(VORN) -o " << call.outMakefile << ' ' << call.projectPath
              << shellQuoteArgs(false);
            if (configActive("dont_recurse"))
                t << endl;
            else
                makeCallText(t, call.changeDirPrefix, call.makeArguments + latin1(" vorn_all"));
        }

        // b. Build the sub-target.
        t << subTarget.target << ':';
        if (!subTarget.depends.isEmpty())
            t << ' ' << valueBlock(subTarget.depends);
        t << " FORCE";
        writeSubMakeCall(t, call, call.makeArguments);

        // c. One rule per standard target; in order, each also after the previous
        // sub-target's.
        for (const ZString &suffix : suffixes) {
            const ZString arguments = call.makeArguments + ZChar(' ') + makeTargetOf(suffix);
            const bool install = suffix == ZLatin1String("install_subtargets");
            const bool installing = install || suffix == ZLatin1String("uninstall_subtargets");
            if (ordered) {
                // The chain of (un)installs passes over the sub-targets left out of
                // the default install. A sub-target is installed once it and
                // everything before it is built, and never while it is built.
                const SubTarget *before = previous;
                if (installing) {
                    before = nullptr;
                    for (int j = i - 1; j >= 0 && !before; --j) {
                        if (!leftOut.at(j).ofDefaultInstall)
                            before = targets.at(j);
                    }
                }
                t << subTarget.target << '-' << suffix << "-ordered:";
                if (before)
                    t << ' ' << before->target << '-' << suffix << "-ordered ";
                if (install)
                    t << ' ' << subTarget.target << "-make_first-ordered";
                t << " FORCE";
                writeSubMakeCall(t, call, arguments);
            }
            t << subTarget.target << '-' << suffix << ':';
            const ZString dashSuffix = ZChar('-') + suffix;
            for (const ProString &dependency : subTarget.depends) {
                if (!installing || installedByDefault(dependency.toZString()))
                    t << ' ' << dependency.toZString() << dashSuffix;
                else if (install)
                    t << ' ' << dependency.toZString();
            }
            if (install && needed.contains(subTarget.target))
                t << ' ' << subTarget.target;
            t << " FORCE";
            writeSubMakeCall(t, call, arguments);
        }
    }

    // 5 and 6. The makefile's own regeneration, and re-creating every sub-makefile.
    t << endl;
    writeRegenerateRules(t, true);
    t << "vorn_all:";
    for (const SubTarget *subTarget : targets) {
        if (!subTarget->projectFile.isEmpty())
            t << ' ' << subTarget->target << "-vorn_all";
    }
    t << " FORCE\n\n";

    // 7. The standard targets over every sub-target.
    for (const ZString &suffix : suffixes) {
        const bool installSuffix = suffix.endsWith(ZLatin1String("install"));
        if (!installs && installSuffix)
            continue;
        const bool defaultTarget = suffix == ZLatin1String("make_first");
        const bool defaultInstall = suffix == ZLatin1String("install_subtargets")
            || suffix == ZLatin1String("uninstall_subtargets");
        t << suffix << ':';
        for (int i = 0; i < targets.size(); ++i) {
            if (defaultTarget && leftOut.at(i).ofDefaultTarget)
                continue;
            if (defaultInstall && leftOut.at(i).ofDefaultInstall)
                continue;
            const SubTarget *subTarget = targets.at(i);
            t << ' ' << subTarget->target << '-' << suffix;
            if (ordered)
                t << "-ordered";
        }
        if (defaultTarget || suffix == ZLatin1String("all"))
            t << ' ' << dependencyVariableLine(key(Var::ALL_DEPS));
        else if (suffix == ZLatin1String("clean"))
            t << ' ' << dependencyVariableLine(key(Var::CLEAN_DEPS));
        else if (suffix == ZLatin1String("distclean"))
            t << ' ' << dependencyVariableLine(key(Var::DISTCLEAN_DEPS));
        t << " FORCE\n";
        if (suffix == ZLatin1String("clean")) {
            t << fixedVariableGlue(key(Var::VORN_CLEAN), latin1("\t-$(DEL_FILE) "),
                latin1("\n\t-$(DEL_FILE) "), latin1("\n"));
        } else if (suffix == ZLatin1String("distclean")) {
            const ZString makefile = fixifyPath(Option::outputFile.fileName(), FixifyDefault, true);
            if (!makefile.isEmpty())
                t << "\t-$(DEL_FILE) " << escapeFilePath(makefile) << endl;
            t << fixedVariableGlue(
                key(Var::VORN_DISTCLEAN), latin1("\t-$(DEL_FILE) "), latin1(" "), latin1("\n"));
        }
    }

    // 8. The project's extra targets, recursing into the sub-targets when asked.
    for (const ProString &extraTarget : project->values(key(Var::VORN_EXTRA_TARGETS))) {
        const ZString extra = extraTarget.toZString();
        const ProStringList config = project->values(key(extra, Var::Member::CONFIG));
        ZString ruleName = variableLine(key(extra, Var::Member::target));
        if (ruleName.isEmpty())
            ruleName = extra;
        const ZString command = variableLine(key(extra, Var::Member::commands));

        t << endl;
        ZString dependencies;
        for (const ProString &dependency : project->values(key(extra, Var::Member::depends))) {
            ZString name = variableLine(key(dependency.toZString(), Var::Member::target));
            if (name.isEmpty())
                name = dependency.toZString();
            dependencies += ZChar(' ');
            dependencies += projectRuleText(Option::fixPathString(
                name, Option::FixPathClean | Option::FixPathToTargetSeparators));
        }

        if (config.contains("recursive"))
            writeRecursiveExtraTarget(t, targets, flags, extra, ruleName, &dependencies);
        if (config.contains("phony"))
            dependencies += latin1(" FORCE");
        t << projectRuleText(Option::fixPathString(
            ruleName, Option::FixPathClean | Option::FixPathToTargetSeparators))
          << ':' << dependencies << "\n";
        if (!command.isEmpty())
            t << '\t' << command << endl;
    }

    // 9. The project's install sets; none of them needs the project built.
    if (installs) {
        project->valuesRef(key(Var::INSTALLDEPS)).append(ProString("install_subtargets"));
        project->valuesRef(key(Var::UNINSTALLDEPS)).append(ProString("uninstall_subtargets"));
        writeInstallRules(t, true);
    }

    t << "FORCE:\n\n";
}

void MakefileGenerator::writeRecursiveExtraTarget(ZTextStream &t, const ZList<SubTarget *> &targets,
    int flags, const ZString &extra, const ZString &ruleName, ZString *dependencies)
{
    const bool ordered = flags & SubTargetOrdered;

    // The sub-targets to recurse into: those the .recurse key names when it is
    // defined at all (it may name none), else every one.
    const ProKey recurseKey = key(extra, Var::Member::recurse);
    const bool recurseNamed = project->variables().contains(recurseKey);
    ZSet<ZString> recurse;
    for (const ProString &name : project->values(recurseKey))
        recurse.insert(name.toZString());
    ZList<const SubTarget *> chosen;
    ZSet<ZString> skippedTargets;
    for (const SubTarget *subTarget : targets) {
        if (!recurseNamed || recurse.contains(subTarget->name))
            chosen.append(subTarget);
        else
            skippedTargets.insert(subTarget->target);
    }

    const ProKey recurseTargetKey = key(extra, Var::Member::recurse_target);
    const ZString makeTarget = project->variables().contains(recurseTargetKey)
        ? project->first(recurseTargetKey).toZString()
        : ruleName;
    const ZString dashExtra = ZChar('-') + extra;

    for (int i = 0; i < chosen.size(); ++i) {
        const SubTarget &subTarget = *chosen.at(i);
        const SubTargetCall call = subTargetCall(subTarget);
        ZString subRule;
        if (ordered) {
            // Chained to the sub-target recursed into before this one: only the
            // chosen ones have such a rule.
            subRule = subTarget.target + dashExtra + latin1("_ordered");
            t << subRule << ':';
            if (i > 0)
                t << ' ' << chosen.at(i - 1)->target << dashExtra << "_ordered ";
        } else {
            subRule = subTarget.target + dashExtra;
            t << subRule << ':';
            // Dependencies on sub-targets that are not recursed into would name
            // rules that do not exist.
            ProStringList depends;
            for (const ProString &dependency : subTarget.depends) {
                if (!skippedTargets.contains(dependency.toZString()))
                    depends.append(dependency);
            }
            if (!depends.isEmpty())
                t << ' ' << glueValues(depends, ZString(), dashExtra + ZChar(' '), dashExtra);
        }
        *dependencies += ZChar(' ');
        *dependencies += subRule;
        writeSubMakeCall(t, call, call.makeArguments + ZChar(' ') + makeTarget);
    }
}

bool MakefileGenerator::writeBuildsMakefile()
{
    ZTextStream t(&Option::outputFile);
    writeHeaderBlock(t);

    // One sub-target per pass, its makefile beside this one.
    OwnedList<SubTarget> passes;
    for (const ProString &build : project->values(key(Var::BUILDS))) {
        SubTarget *pass = passes.append(std::make_unique<SubTarget>());
        pass->name = build.toZString();
        const ProKey targetKey = key(pass->name, Var::Member::target);
        pass->target
            = project->isEmpty(targetKey) ? pass->name : project->first(targetKey).toZString();
        pass->makefile = latin1("$(MAKEFILE).") + pass->name;
    }

    // The entry targets: every pass with build_all, else the first one only.
    if (configActive("build_all")) {
        t << "first: all\n";
        t << "install: ";
        for (const SubTarget *pass : passes)
            t << pass->target << "-install ";
        t << endl;
        t << "uninstall: ";
        for (const SubTarget *pass : passes)
            t << pass->target << "-uninstall ";
        t << endl;
    } else if (!passes.isEmpty()) {
        const ZString &first = passes.first()->target;
        t << "first: " << first << endl;
        t << "install: " << first << "-install\n";
        t << "uninstall: " << first << "-uninstall\n";
    }

    writeSubTargetRules(t, passes.list(), 0);

    // Every pass's makefile is regenerated with this one.
    if (!configActive("no_autovorn")) {
        const ZString makefile
            = escapeDependencyPath(fixifyPath(Option::outputFile.fileName(), FixifyDefault, true));
        for (const SubTarget *pass : passes)
            t << escapeTargetPath(pass->makefile) << ": " << makefile << endl;
    }

    t.flush();
    return true;
}
