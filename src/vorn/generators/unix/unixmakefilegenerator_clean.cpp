// The housekeeping rules of a Unix makefile: "dist" and "distdir", which pack the
// project's sources into a compressed archive, "incrclean", "clean" and
// "distclean"; and the dist rules a subdirs makefile adds to its sub-target
// rules, which have every sub-project copy its own files into the same folder.
#include "generators/makefilegenerator_p.h"
#include "generators/makequoting.h"
#include "generators/projectvariables.h"
#include "generators/subtarget.h"
#include "generators/unix/unixmakefilegenerator.h"

#include "option.h"
#include "vornproject.h"

#include "latin1text.h"
#include "zdir.h"
#include "ztextstream.h"

namespace {

// Whether "cp --parents" run in the output directory puts the file below the
// folder it copies into: a relative name that does not climb out with "..".
bool staysInsideWhenCopied(const ZString &file)
{
    if (file.isEmpty() || !ZDir::isRelativePath(file))
        return false;
    const ZString clean = ZDir::cleanPath(file);
    return clean != ZLatin1String("..") && !clean.startsWith(ZLatin1String("../"));
}

// The command of a "dist" rule: the distribution folder packed beside itself, the
// archive moved here and the folder removed. $(DISTDIR) is one command word; the
// folder it lies in is too, in double quotes around "$(dirname ...)" (in
// backquotes the shell would drop the backslash of an escaped "$").
ZString distCommand(const ZString &separator)
{
    return latin1("(cd \"$$(dirname $(DISTDIR))\" && $(TAR) $(DISTNAME).tar $(DISTNAME) && "
                  "$(COMPRESS) $(DISTNAME).tar) && $(MOVE) \"$$(dirname $(DISTDIR))\"")
        + separator + latin1("$(DISTNAME).tar.gz . && $(DEL_FILE) -r $(DISTDIR)");
}

// The DISTDIR assignment of a sub-project's "distdir" call: this makefile's
// folder, then the sub-folder, given as the command word subFolder. The called
// make reads the value as a makefile line, so that every "$" in it is doubled
// to expand to the same word there; and the whole assignment is in single quotes,
// so that the shell hands it over as it is. A "$" of the sub-folder's word is
// doubled once more, for the expansion of this recipe.
ZString subDistDirAssignment(const ZString &subFolder)
{
    ZString folder = subFolder;
    folder.replace(ZChar('\''), latin1("'\\''"));
    folder.replace(ZChar('$'), latin1("$$"));
    return latin1("'DISTDIR=$(subst ','\\'',$(subst $$,$$$$,$(DISTDIR)))") + folder + ZChar('\'');
}

} // namespace

ZStringList UnixMakefileGenerator::distributedFiles(const ProKey &variable)
{
    ProStringList values = project->values(variable);
    const bool rebased = initialisedInputs.contains(variable.toZString());
    // A pattern the project wrote (no file has its name) stands for the files it
    // matches, which vorn lists here: the copy command names files only.
    if (!rebased) {
        ProStringList listed;
        listed.reserve(values.size());
        for (const ProString &value : values) {
            const ZString given = value.toZString();
            if (MakeQuoting::holdsWildcard(given) && !fileExists(given))
                listed += searchVpath(ProStringList(value), VpathNoFixify, ZString());
            else
                listed.append(value);
        }
        values = listed;
    }
    ZStringList files;
    files.reserve(values.size());
    for (const ProString &value : values) {
        const ZString file
            = rebased ? value.toZString() : fixifyPath(value.toZString(), FixifyDefault, true);
        if (staysInsideWhenCopied(file))
            files.append(file);
    }
    return files;
}

void UnixMakefileGenerator::writeCleanRules(ZTextStream &t, const UnixBodyState &state)
{
    // The archive is packed next to the distribution folder and moved here.
    t << "dist: distdir FORCE\n\t" << distCommand(Option::dirSeparator) << endl << endl;

    t << "distdir: FORCE\n\t" << makeDirCommand(latin1("$(DISTDIR)"), false) << "\n\t"
      << "$(COPY_FILE) --parents $(DIST) $(DISTDIR)" << Option::dirSeparator << endl;
    // The inputs of the extra compilers are sources too.
    const ProStringList compilers = project->values(key(Var::VORN_EXTRA_COMPILERS));
    for (const ProString &compiler : compilers) {
        const ProStringList inputVariables = project->values(key(compiler, Var::Member::input));
        for (const ProString &variable : inputVariables) {
            const ZStringList inputs = distributedFiles(ProKey(variable.toZString()));
            if (inputs.isEmpty())
                continue;
            t << "\t$(COPY_FILE) --parents " << escapeFilePaths(inputs).join(ZChar(' '))
              << " $(DISTDIR)" << Option::dirSeparator << endl;
        }
    }
    const ZStringList translations = distributedFiles(key(Var::TRANSLATIONS));
    if (!translations.isEmpty())
        t << "\t$(COPY_FILE) --parents " << escapeFilePaths(translations).join(ZChar(' '))
          << " $(DISTDIR)" << Option::dirSeparator << endl;
    t << endl << endl;

    const ZString cleanTargets
        = latin1(" compiler_clean ") + dependencyVariableLine(key(Var::CLEAN_DEPS));

    if (state.incrementalLink)
        t << "incrclean:\n"
          << "\t-$(DEL_FILE) $(INCREMENTAL_OBJECTS)\n"
          << endl;

    t << "clean:" << cleanTargets << "\n\t";
    if (!project->isEmpty(key(Var::OBJECTS)))
        t << "-$(DEL_FILE) $(OBJECTS)\n\t";
    if (usesPrecompiledHeaders() && !project->isEmpty(key(Var::PRECOMPILED_HEADER)))
        t << "-$(DEL_FILE) " << escapeFilePaths(precompiledHeaderFiles()).join(ZChar(' '))
          << "\n\t";
    if (state.incrementalObjects)
        t << "-$(DEL_FILE) $(INCREMENTAL_OBJECTS)\n\t";
    t << escapedVariableGlue(
        key(Var::VORN_CLEAN), latin1("-$(DEL_FILE) "), latin1(" "), latin1("\n\t"))
      << "-$(DEL_FILE) *~ core *.core\n"
      << escapedVariableGlue(
             key(Var::CLEAN_FILES), latin1("\t-$(DEL_FILE) "), latin1(" "), ZString())
      << endl
      << endl;

    writeDistcleanRule(t);
}

void UnixMakefileGenerator::writeDistcleanRule(ZTextStream &t)
{
    const ZString destDir = withTrailingSeparator(project->first(key(Var::DESTDIR)).toZString());
    t << "distclean: clean " << dependencyVariableLine(key(Var::DISTCLEAN_DEPS)) << '\n';

    const ZString destDirEscaped = escapeFilePath(destDir);
    if (!project->isEmpty(key(Var::VORN_BUNDLE))) {
        // The bundle holds the target and everything made around it.
        t << "\t-$(DEL_FILE) -r "
          << escapeFilePath(destDir + project->first(key(Var::VORN_BUNDLE)).toZString()) << endl;
    } else if (configActive("staticlib") || configActive("plugin")) {
        t << "\t-$(DEL_FILE) " << destDirEscaped << "$(TARGET) \n";
    } else if (!project->isEmpty(key(Var::VORN_APP_FLAG))) {
        t << "\t-$(DEL_FILE) $(TARGET) \n";
    } else {
        // A shared library, with its link names and the archive beside it.
        t << "\t-$(DEL_FILE) " << destDirEscaped << "$(TARGET) \n";
        if (configActive("unversioned_libname"))
            t << "\t-$(DEL_FILE) $(TARGETA)\n";
        else
            t << "\t-$(DEL_FILE) " << destDirEscaped << "$(TARGET0) " << destDirEscaped
              << "$(TARGET1) " << destDirEscaped << "$(TARGET2) $(TARGETA)\n";
    }
    t << escapedVariableGlue(
        key(Var::VORN_DISTCLEAN), latin1("\t-$(DEL_FILE) "), latin1(" "), latin1("\n"));

    const ZString makefile = fixifyPath(Option::outputFile.fileName(), FixifyDefault, true);
    if (!makefile.isEmpty())
        t << "\t-$(DEL_FILE) " << escapeFilePath(makefile) << endl;
    t << endl << endl;
}

void UnixMakefileGenerator::writeSubTargetRules(
    ZTextStream &t, const ZList<SubTarget *> &targets, int flags)
{
    MakefileGenerator::writeSubTargetRules(t, targets, flags);

    t << "dist: distdir FORCE" << endl << '\t' << distCommand(latin1("/")) << endl << endl;

    t << "distdir:";
    for (const SubTarget *subTarget : targets)
        t << " " << subTarget->target << "-distdir";
    t << " FORCE\n\t" << makeDirCommand(latin1("$(DISTDIR)"), false) << "\n\t"
      << "$(COPY_FILE) --parents "
      << escapeFilePaths(distributedFiles(key(Var::DISTFILES))).join(ZChar(' ')) << " $(DISTDIR)"
      << Option::dirSeparator << endl
      << endl;

    // Each sub-project copies its files into its own folder of the distribution.
    const ZString sourcePath = project->first(key(Var::VORN_ABSOLUTE_SOURCE_PATH)).toZString();
    for (const SubTarget *subTarget : targets) {
        const ZString inDirectory = withTrailingSeparator(subTarget->inDirectory);
        ZString outDirectory = withTrailingSeparator(subTarget->directory);
        if (IoUtils::isAtOrBelow(outDirectory, sourcePath))
            outDirectory = Option::outputDir + outDirectory.mid(sourcePath.size());

        ZString distDirectory = outDirectory;
        if (distDirectory.endsWith(Option::dirSeparator))
            distDirectory.chop(Option::dirSeparator.size());
        if (!distDirectory.startsWith(Option::dirSeparator))
            distDirectory.prepend(Option::dirSeparator);

        const ZString changeDirPrefix = outDirectory.isEmpty()
            ? latin1("\n\t")
            : latin1("\n\tcd ") + escapeFilePath(outDirectory) + latin1(" && ");
        const ZString makeArguments = latin1(" -e -f ") + escapeFilePath(subTarget->makefile)
            + latin1(" distdir ") + subDistDirAssignment(escapeFilePath(distDirectory));
        // Formed even without a project file: the call may have to create the
        // sub-makefile first.
        const ZString projectPath = escapeFilePath(
            fixifyPath(inDirectory + subTarget->projectFile, FixifyAbsolute, true));
        ZString makefile = subTarget->makefile;
        if (makefile.startsWith(inDirectory))
            makefile = makefile.mid(inDirectory.size());

        t << subTarget->target << "-distdir: FORCE";
        writeSubMakeCall(t, inDirectory, projectPath, outDirectory, escapeFilePath(makefile),
            changeDirPrefix, makeArguments);
        t << endl;
    }
}
