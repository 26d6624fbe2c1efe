// Solution files: a "vcsubdirs" project becomes a ".sln" over every project its
// SUBDIRS names, nested solutions included, with their GUIDs, their build
// dependencies and the Debug and Release configurations of each.
//
// Each sub-project is read in its own directory as a release configuration and
// bound to a throw-away generator, only to learn its name, target and GUID; its
// project file must have been generated already.
#include "generators/projectvariables.h"
#include "latin1text.h"
#include "vcprojgenerator.h"
#include "vcsolutionentry.h"

#include "generators/subdirsentrykeys.h"

#include "messages.h"
#include "option.h"
#include "subprojectscope.h"
#include "vornglobals.h"
#include "vornproject.h"

#include "zdir.h"
#include "zfileinfo.h"
#include "zset.h"
#include "ztextstream.h"

#include <stdio.h>

namespace {

// The Visual Studio project type of C++ projects.
const char projectTypeGuid[] = "{8BC9CEB8-8B4A-11D0-8D11-00A0C91BC942}";

const char *solutionHeader(int versionCode)
{
    switch (versionCode) {
    case MsvcVersion7_0:
        return "Microsoft Visual Studio Solution File, Format Version 7.00";
    case MsvcVersion7_1:
        return "Microsoft Visual Studio Solution File, Format Version 8.00";
    case MsvcVersion8_0:
        return "Microsoft Visual Studio Solution File, Format Version 9.00\n# Visual Studio 2005";
    case MsvcVersion9_0:
        return "Microsoft Visual Studio Solution File, Format Version 10.00\n# Visual Studio 2008";
    case MsvcVersion10_0:
        return "Microsoft Visual Studio Solution File, Format Version 11.00\n# Visual Studio 2010";
    case MsvcVersion11_0:
        return "Microsoft Visual Studio Solution File, Format Version 12.00\n# Visual Studio 2012";
    case MsvcVersion12_0:
        return "Microsoft Visual Studio Solution File, Format Version 12.00\n# Visual Studio 2013";
    case MsvcVersion14_0:
        return "Microsoft Visual Studio Solution File, Format Version 12.00\n# Visual Studio 2015";
    case MsvcVersion15_0:
        return "Microsoft Visual Studio Solution File, Format Version 12.00\n# Visual Studio 2017";
    default:
        return nullptr;
    }
}

// Libraries every Windows program links; they never name a project of the
// solution.
bool isSystemLibrary(const ZString &library)
{
    static const char *const names[]
        = { "opengl32.lib", "glu32.lib", "kernel32.lib", "user32.lib", "gdi32.lib", "comdlg32.lib",
              "advapi32.lib", "shell32.lib", "ole32.lib", "oleaut32.lib", "uuid.lib", "imm32.lib",
              "winmm.lib", "wsock32.lib", "ws2_32.lib", "winspool.lib", "delayimp.lib" };
    for (const char *name : names) {
        if (library == ZLatin1String(name))
            return true;
    }
    return false;
}

// The part after the last target separator; the whole text when it has none.
ZString lastSection(const ZString &path)
{
    const int at = path.lastIndexOf(Option::dirSeparator);
    return at < 0 ? path : path.mid(at + Option::dirSeparator.size());
}

// Appends to targets what the ".depends" name stands for, as the makefile of the
// solution would take it: the SUBDIRS entry of that name in its own solution (the
// entry its project file made, or every direct sub-project of the nested
// solution it leads to), else the project of that name anywhere in the solution.
// False when it stands for nothing collected yet; a SUBDIRS entry that leads to
// no project stands for nothing, not for a project that carries its name.
bool resolveDependency(const VCSolutionState &state, const VCSolutionDependency &dependency,
    ZList<VCSolutionEntry::Dependency> &dependencies)
{
    const auto solution = state.projectOfSubdir.constFind(dependency.solution);
    if (solution == state.projectOfSubdir.constEnd()
        || !solution.value().contains(dependency.name)) {
        const ZString target = state.targetLookup.value(dependency.name);
        if (target.isEmpty())
            return false;
        dependencies.append(VCSolutionEntry::Dependency { nullptr, target });
        return true;
    }

    const ZString project = solution.value().value(dependency.name);
    if (project.isEmpty())
        return false;
    const auto entry = state.entryByProjectPath.constFind(project);
    if (entry != state.entryByProjectPath.constEnd()) {
        dependencies.append(VCSolutionEntry::Dependency { entry.value(), ZString() });
        return true;
    }
    const auto nested = state.nestedSubdirs.constFind(project);
    if (nested == state.nestedSubdirs.constEnd())
        return false;
    // Every direct sub-project of the nested solution, by the project file it was
    // entered from.
    for (const ProString &child : nested.value()) {
        const VCSolutionEntry *childEntry = state.entryByProjectPath.value(child.toZString());
        if (childEntry) {
            dependencies.append(VCSolutionEntry::Dependency { childEntry, ZString() });
            continue;
        }
        const ZString target
            = state.targetLookup.value(state.subdirLookup.value(child.toZString()));
        if (!target.isEmpty())
            dependencies.append(VCSolutionEntry::Dependency { nullptr, target });
    }
    return true;
}

} // namespace

void VcprojGenerator::writeSolution(ZTextStream &t)
{
    const ProKey failedRequirements = key(Var::VORN_FAILED_REQUIREMENTS);
    if (!project->isEmpty(failedRequirements)) {
        fprintf(stderr, "Project file not generated because all requirements not met:\n\t%s\n",
            variableLine(failedRequirements).toLatin1().constData());
        return;
    }

    const int versionCode = singleProject.Configuration.CompilerVersion;
    const char *header = solutionHeader(versionCode);
    if (header) {
        t << header;
    } else {
        t << solutionHeader(MsvcVersion7_0);
        warnMessage(WarnLogic,
            "Generator: MSVC.NET: Unknown version (%d) of MSVC detected for .sln", versionCode);
    }

    // Every sub-project is read as a release configuration; the command line's
    // after-assignments are given back afterwards, also when the walk fails.
    ZString &afterText = Option::globals->commandTexts[VornGlobals::PlaceAfter];
    const ZString savedAfterText = afterText;
    afterText += ZLatin1String("\nCONFIG+=release");

    VCSolutionState state;
    state.solutionDirectory = Option::outputDir;
    const ZString solutionFile = project->first(key(Var::PRO_FILE_)).toZString();
    state.solutionsOnWalk.append(
        solutionFile.isEmpty() ? ZString() : ZDir::cleanPath(solutionFile));
    collectSolutionProjects(project, state, ProStringList());
    afterText = savedAfterText;

    // The names the walk could not resolve when it met them, now that every
    // project is known; a name that still stands for nothing is left out.
    for (auto it = state.deferredDependencies.cbegin(); it != state.deferredDependencies.cend();
         ++it) {
        for (const VCSolutionDependency &dependency : it.value())
            resolveDependency(state, dependency, it.key()->dependencies);
    }

    for (const VCSolutionEntry *entry : std::as_const(state.entries)) {
        t << "\nProject(\"" << projectTypeGuid << "\") = \"" << entry->origTarget << "\", \""
          << entry->projectFile << "\", \"" << entry->guid << "\"";
        if (Option::debugLevel) {
            ZStringList names;
            for (const VCSolutionEntry::Dependency &dependency : entry->dependencies)
                names.append(dependency.entry ? dependency.entry->target : dependency.target);
            debugMessage(1, "Project %s has dependencies: %s", entry->target.toLatin1().constData(),
                names.join(ZChar(u' ')).toLatin1().constData());
        }
        bool sectionOpen = false;
        // A project named by ".depends" and linked as a library too is one
        // dependency, written once. Two SUBDIRS values that lead to one project
        // make one entry, which a ".depends" between them would make depend on
        // itself: no project depends on itself.
        ZSet<const VCSolutionEntry *> written;
        for (const VCSolutionEntry::Dependency &named : entry->dependencies) {
            const VCSolutionEntry *dependency
                = named.entry ? named.entry : state.entryByTarget.value(named.target);
            if (!dependency || dependency == entry || written.contains(dependency))
                continue;
            written.insert(dependency);
            if (!sectionOpen)
                t << "\n\tProjectSection(ProjectDependencies) = postProject";
            sectionOpen = true;
            t << "\n\t\t" << dependency->guid << " = " << dependency->guid;
        }
        if (sectionOpen)
            t << "\n\tEndProjectSection";
        t << "\nEndProject";
    }

    t << "\nGlobal";

    const ProKey archKey = key(Var::VCPROJ_ARCH);
    const bool hasArch = !project->isEmpty(archKey);
    const ZString machine = targetIs64Bit ? ZStringLiteral("x64") : ZStringLiteral("Win32");
    const ZString archName = hasArch ? project->first(archKey).toZString() : machine;
    ZString configurations = ZStringLiteral(
        "\n\tGlobalSection(SolutionConfigurationPlatforms) = preSolution"
        "\n\t\tDebug|Win32 = Debug|Win32\n\t\tRelease|Win32 = Release|Win32\n\tEndGlobalSection");
    configurations.replace(ZLatin1String("|Win32"), ZChar(u'|') + archName);
    t << configurations;

    t << "\n\tGlobalSection(ProjectConfigurationPlatforms) = postSolution";
    // A host build keeps the machine's platform after the equals sign.
    const ZString platform = project->forHost ? machine : archName;
    static const ZString winrt = ZStringLiteral("winrt");
    const bool deploy = project->isActiveConfig(ZStringRef(&winrt));
    for (const VCSolutionEntry *entry : std::as_const(state.entries)) {
        static const char *const debugLines[] = { ".Debug|%1.ActiveCfg = Debug|",
            ".Debug|%1.Build.0 = Debug|", ".Debug|%1.Deploy.0 = Debug|" };
        static const char *const releaseLines[] = { ".Release|%1.ActiveCfg = Release|",
            ".Release|%1.Build.0 = Release|", ".Release|%1.Deploy.0 = Release|" };
        for (const char *const *lines : { debugLines, releaseLines }) {
            for (int i = 0; i < (deploy ? 3 : 2); ++i)
                t << "\n\t\t" << entry->guid << ZString::fromLatin1(lines[i]).arg(archName)
                  << platform;
        }
    }
    t << "\n\tEndGlobalSection"
      << "\n\tGlobalSection(ExtensibilityGlobals) = postSolution\n\tEndGlobalSection"
      << "\n\tGlobalSection(ExtensibilityAddIns) = postSolution\n\tEndGlobalSection"
      << "\nEndGlobal";
}

ProStringList VcprojGenerator::collectSolutionProjects(
    VornProject *subdirsProject, VCSolutionState &state, const ProStringList &inheritedDepends)
{
    ProStringList result;

    // First pass: what each SUBDIRS value names, and what it depends on.
    struct Pending
    {
        ZString value;
        ZString path;
        ProStringList depends;
    };
    const ProStringList subdirs = subdirsProject->values(key(Var::SUBDIRS));
    ZVector<Pending> pending;
    pending.reserve(subdirs.size());
    // The solution whose SUBDIRS name this level's ".depends" names; each of its
    // values is known from here on, before it leads anywhere.
    const ZString solution = state.solutionsOnWalk.last();
    for (const ProString &subdir : subdirs) {
        // The entry's settings, under the entry as written first.
        const SubdirsEntryKeys keys(
            subdirsProject, subdir.toZString(), SubdirsEntryKeys::AsWritten);
        if (subdirsProject->values(keys.key(Var::Member::CONFIG))
                .contains(ProString("no_default_target")))
            continue;
        ProString path = subdir;
        const ProKey fileKey = keys.key(Var::Member::file);
        const ProKey dirKey = keys.key(Var::Member::subdir);
        if (!subdirsProject->isEmpty(fileKey)) {
            if (!subdirsProject->isEmpty(dirKey))
                warnMessage(WarnLogic, "Cannot assign both file and subdir for subdir %s",
                    subdir.toLatin1().constData());
            path = subdirsProject->first(fileKey);
        } else if (!subdirsProject->isEmpty(dirKey)) {
            path = subdirsProject->first(dirKey);
        }
        result.append(path);
        pending.append(Pending { subdir.toZString(), path.toZString(),
            subdirsProject->values(keys.key(Var::Member::depends)) });
        state.subdirLookup.insert(subdir.toZString(), path.toZString());
        ZHash<ZString, ZString> &projectOfValue = state.projectOfSubdir[solution];
        if (!projectOfValue.contains(subdir.toZString()))
            projectOfValue.insert(subdir.toZString(), ZString());
    }

    // The solution whose SUBDIRS name the names this level was given.
    const ZString parentSolution = state.solutionsOnWalk.size() > 1
        ? state.solutionsOnWalk.at(state.solutionsOnWalk.size() - 2)
        : ZString();
    // What each value leads to, for a ".depends" naming this solution.
    ProStringList listings;
    listings.reserve(pending.size());

    const int locateFlags
        = Option::FixPathExpandEnvVars | Option::FixPathClean | Option::FixPathToNormalSeparators;
    for (const Pending &item : std::as_const(pending)) {
        listings.append(ProString(item.path));
        // Locate the project file: the path itself, or in a directory the file of
        // the directory's base name.
        // A folder found on disk keeps a "$(" of its name: it is no reference.
        ZString path = item.path;
        ZFileInfo info = cachedFileInfo(fixedProjectFileName(path, locateFlags));
        if (!info.exists())
            continue;
        if (info.isDir()) {
            if (!path.endsWith(Option::dirSeparator))
                path += Option::dirSeparator;
            path += info.baseName() + Option::proExtension;
            const ZString directory = info.absoluteFilePath();
            info = cachedFileInfo(fixedProjectFileName(path, locateFlags));
            if (!info.exists())
                continue;
            state.subdirLookup.insert(directory, info.absoluteFilePath());
        }

        const ZString projectPath = ZDir::cleanPath(info.absoluteFilePath());
        state.projectOfSubdir[solution].insert(item.value, projectPath);
        if (state.solutionsOnWalk.contains(projectPath)) {
            warnMessage(WarnLogic, "Ignored (solution lists itself) '%s'",
                projectPath.toLatin1().constData());
            continue;
        }

        // Enter its directory; a directory that cannot be entered skips the
        // sub-project rather than reading a file of that name here.
        SubprojectScope scope;
        const ZString directory = info.absolutePath();
        const ZString name = info.fileName();
        if (!directory.isEmpty() && !scope.enterDirectory(directory)) {
            reportDirectoryNotEntered(directory);
            continue;
        }
        Option::outputDir = Option::globals->shadowedPath(ZDir::cleanPath(directory));

        VornProject subproject;
        if (!subproject.read(name, VornEvaluator::LoadAll))
            continue;
        if (!subproject.isEmpty(key(Var::VORN_FAILED_REQUIREMENTS))) {
            fprintf(stderr,
                "Project file(%s) not added to Solution because all requirements not met:\n\t%s\n",
                name.toLatin1().constData(),
                subproject.values(key(Var::VORN_FAILED_REQUIREMENTS))
                    .join(ZChar(u' '))
                    .toLatin1()
                    .constData());
            continue;
        }

        if (subproject.first(key(Var::TEMPLATE)) == ZLatin1String("vcsubdirs")) {
            // The nested solution's relative paths resolve in its own directory.
            // It records what its values lead to under its project file.
            state.solutionsOnWalk.append(projectPath);
            collectSolutionProjects(&subproject, state, item.depends);
            state.solutionsOnWalk.removeLast();
            continue;
        }

        // Its own names are SUBDIRS values of this solution, the inherited ones
        // of the solution that listed this one.
        ZList<VCSolutionDependency> depends;
        depends.reserve(item.depends.size() + inheritedDepends.size());
        for (const ProString &name : item.depends)
            depends.append(VCSolutionDependency { name.toZString(), solution });
        for (const ProString &name : inheritedDepends)
            depends.append(VCSolutionDependency { name.toZString(), parentSolution });
        addSolutionEntry(&subproject, projectPath, depends, state);
        if (state.entryByProjectPath.contains(projectPath))
            listings.last() = ProString(projectPath);
    }
    state.nestedSubdirs.insert(solution, listings);
    return result;
}

void VcprojGenerator::addSolutionEntry(VornProject *subproject, const ZString &projectPath,
    const ZList<VCSolutionDependency> &depends, VCSolutionState &state)
{
    // Bound without a run mode, the generator only prepares the sub-project's
    // names and target; it writes nothing and links no meta files.
    VcprojGenerator generator;
    generator.setNoIo(true);
    Option::runMode = Option::ModeUnset;
    generator.bindProject(subproject);

    const ZString projectName = subproject->first(key(Var::VORN_PROJECT_NAME)).toZString()
        + project->first(key(Var::VCPROJ_EXTENSION)).toZString();
    // The file is looked for on this host with the host's separator; the solution
    // names it from its own folder with the target's, in the folder as in the
    // name, as every path of the Visual Studio files is written.
    const ZString hostFile = Option::outputDir + ZChar(u'/') + projectName;
    const ZString listedFile = Option::fixPathString(hostFile, Option::FixPathToTargetSeparators);
    if (!fileExists(hostFile)) {
        warnMessage(WarnLogic, "Ignored (not found) '%s'", listedFile.toLatin1().constData());
        return;
    }
    const ZString fromSolution
        = Option::fixPathString(ZDir(state.solutionDirectory).relativeFilePath(hostFile),
            Option::FixPathToTargetSeparators);

    ZString listedAs;
    if (!state.listedFiles.listOnce(
            listedFile, ListedProjectFiles::projectFileOf(subproject), &listedAs)) {
        // The project stands for the entry listed already, for ".depends".
        state.entryByProjectPath.insert(projectPath, state.entryOfFile.value(listedAs));
        return;
    }

    VCSolutionEntry *entry = state.entries.append(std::make_unique<VCSolutionEntry>());
    entry->projectFile = fromSolution;
    entry->origTarget = subproject->first(key(Var::VORN_ORIG_TARGET)).toZString();
    entry->target = lastSection(subproject->first(key(Var::MSVCPROJ_TARGET)).toZString());
    if (entry->target.endsWith(ZLatin1String(".dll"))) {
        entry->target.chop(3);
        entry->target += ZLatin1String("lib");
    }
    // The GUID the sub-project's own project file carries: written there, its
    // generator names VORN_MAKEFILE after the file, so the same name is given here.
    const ProKey makefileKey = key(Var::VORN_MAKEFILE);
    if (subproject->isEmpty(makefileKey))
        subproject->valuesRef(makefileKey) = ProStringList(ProString(hostFile));
    entry->guid = generator.projectGuidText();

    state.targetLookup.insert(entry->origTarget, entry->target);
    state.entryByProjectPath.insert(projectPath, entry);
    state.entryOfFile.insert(listedFile, entry);

    // Each name on its own: one named before it was collected is resolved once
    // the walk is over, and the others stay resolved now.
    ZList<VCSolutionDependency> deferred;
    for (const VCSolutionDependency &dependency : depends) {
        if (!resolveDependency(state, dependency, entry->dependencies))
            deferred.append(dependency);
    }
    if (!deferred.isEmpty())
        state.deferredDependencies.insert(entry, deferred);

    if (subproject->values(key(Var::CONFIG)).contains(ProString("zaxserver")))
        entry->dependencies.append(
            VCSolutionEntry::Dependency { nullptr, ZStringLiteral("typgen.exe") });

    ProStringList libraryVariables;
    const ProKey prlLibsKey = key(Var::VORN_INTERNAL_PRL_LIBS);
    if (!subproject->isEmpty(prlLibsKey))
        libraryVariables = subproject->values(prlLibsKey);
    else
        libraryVariables = { ProString(Var::VORN_LIBS), ProString(Var::VORN_LIBS_PRIVATE) };
    for (const ProString &variable : std::as_const(libraryVariables)) {
        for (const ProString &value : subproject->values(ProKey(variable.toZString()))) {
            const ZString library = fixLibFlag(value).toZString();
            if (library.startsWith(ZChar(u'/')) || library == entry->target
                || isSystemLibrary(library))
                continue;
            entry->dependencies.append(
                VCSolutionEntry::Dependency { nullptr, lastSection(library) });
        }
    }

    state.entryByTarget.insert(entry->target, entry);
}
