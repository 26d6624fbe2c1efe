// The Unix makefile as a whole: the choice of makefile by TEMPLATE, the Unix
// tool variables, and the order of the sections of a build makefile, from the
// variable block to the extra rules; the base body (object rules, install rules,
// "FORCE:") follows it.
#include "generators/unix/unixmakefilegenerator.h"

#include "generators/projectvariables.h"
#include "option.h"
#include "vornproject.h"

#include "latin1text.h"
#include "ztextstream.h"

// Returns true once a makefile has been written. For a TEMPLATE it does not know it returns false,
// with the header block already in the stream.
bool UnixMakefileGenerator::writeMakefileBody(ZTextStream &t)
{
    noteLineBreaksInVariableLines();
    writeHeaderBlock(t);
    // A project with unmet requirements gets the placeholder makefile only,
    // whatever its template.
    if (writeFailedRequirementsMakefile(t))
        return true;

    const ProString templateName = project->first(key(Var::TEMPLATE));
    if (templateName == "app" || templateName == "lib" || templateName == "aux") {
        // A stub ends here, so the base body with its object rules is not added.
        if (Option::doStubMakefile) {
            writeStub(t);
            return true;
        }
        writeUnixBody(t);
        return MakefileGenerator::writeMakefileBody(t);
    }
    if (templateName == "subdirs") {
        writeSubdirsMakefile(t);
        return true;
    }
    return false;
}

void UnixMakefileGenerator::writeToolVariables(ZTextStream &t)
{
    MakefileGenerator::writeToolVariables(t);
    t << "TAR           = " << variableLine(key(Var::VORN_TAR)) << endl;
    t << "COMPRESS      = " << variableLine(key(Var::VORN_GZIP)) << endl;

    // The default is stored in the project, not just printed, because the dist rules read it again
    // later. Target "foo" with VERSION 1.2.0 gives "foo1.2.0", or "foo" under no_dist_version.
    if (project->isEmpty(key(Var::VORN_DISTNAME))) {
        ZString name = project->first(key(Var::VORN_ORIG_TARGET)).toZString();
        if (!configActive("no_dist_version"))
            name += project->first(key(Var::VERSION)).toZString();
        project->valuesRef(key(Var::VORN_DISTNAME)).append(ProString(name));
    }
    t << "DISTNAME      = " << escapedVariableLine(key(Var::VORN_DISTNAME)) << endl;

    // Needs VORN_DISTNAME filled in above. With this default the folder carries the name that
    // "dist" packs.
    if (project->isEmpty(key(Var::VORN_DISTDIR))) {
        const ProString name = project->first(key(Var::VORN_DISTNAME));
        project->valuesRef(key(Var::VORN_DISTDIR)).append(name);
    }
    // workFolderRemoval() tests the same variable and removes ".tmp" only in this fallback case.
    ZString distDir = project->isEmpty(key(Var::OBJECTS_DIR))
        ? ZString::fromLatin1(".tmp/")
        : project->first(key(Var::OBJECTS_DIR)).toZString();
    distDir += project->first(key(Var::VORN_DISTDIR)).toZString();
    // Absolute, because recipes use $(DISTDIR) after a cd into the source folder or a sub-project,
    // where a relative path would lead elsewhere.
    t << "DISTDIR = "
      << escapeFilePath(fixifyPath(distDir, FixifyFromBuildDir | FixifyAbsolute, true)) << endl;
}

bool UnixMakefileGenerator::wantsDependencies()
{
    return Option::doDependencies && !Option::doStubMakefile;
}

void UnixMakefileGenerator::writeUnixBody(ZTextStream &t)
{
    UnixBodyState state;
    writeUnixVariables(t, state);
    writeBuildRules(t, state);
    // Must run before writeAllRule: addBundleFile() appends to ALL_DEPS, and files added after
    // "all" is written would not be built by it.
    writeBundleRules(t, state);
    writeAllRule(t, state);
    writeCleanRules(t, state);
    writeSubLibraryRules(t);
    writePrecompiledHeaderRules(t);
    writeExtraTargetRules(t);
    writeExtraCompilerRules(t);
}

void UnixMakefileGenerator::writeAllRule(ZTextStream &t, const UnixBodyState &state)
{
    // Serves as both opening and glue, so each ALL_DEPS entry gets its own continued line.
    const ZString blockGlue = ZString::fromLatin1(" \\\n\t\t");
    t << endl
      << "all: " << state.allPrerequisites
      << glueValues(escapeDependencyPaths(project->values(key(Var::ALL_DEPS))), blockGlue,
             blockGlue, ZString())
      << state.allTargets << endl
      << endl;
}
