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

// The longest name of one file or folder, in bytes, that the common file systems
// hold.
const int longestFileName = 255;

// Whether "cp --parents" run in the folder it copies from puts the file below the
// folder it copies into: a relative name that does not climb out with "..".
bool staysInsideWhenCopied(const ZString &file)
{
    if (file.isEmpty() || !ZDir::isRelativePath(file))
        return false;
    const ZString clean = ZDir::cleanPath(file);
    return clean != ZLatin1String("..") && !clean.startsWith(ZLatin1String("../"));
}

// The command of a "dist" rule: the distribution folder packed beside itself and
// the archive moved here; then, whether that worked or not, the folder and what
// is left beside it are removed, and the work folder of dist when it is vorn's
// own and empty (removeWorkFolder, a command and "; " or nothing), so that a
// failed dist leaves nothing behind. $(DISTDIR) is one command word; the folder
// it lies in is too, in double quotes around "$(dirname ...)" (in backquotes the
// shell would drop the backslash of an escaped "$"). An archive name with a ":"
// gets "./" in front, or tar would take the text before the colon for a host to
// reach.
ZString distCommand(const ZString &separator, bool colonInName, const ZString &removeWorkFolder)
{
    const ZString archive = latin1(colonInName ? "./$(DISTNAME).tar" : "$(DISTNAME).tar");
    const ZString folder = latin1("\"$$(dirname $(DISTDIR))\"") + separator;
    return latin1("(cd \"$$(dirname $(DISTDIR))\" && $(TAR) ") + archive
        + latin1(" $(DISTNAME) && $(COMPRESS) ") + archive + latin1(") && $(MOVE) ") + folder
        + latin1("$(DISTNAME).tar.gz .; status=$$?; $(DEL_FILE) -r $(DISTDIR) ") + folder
        + latin1("$(DISTNAME).tar ") + folder + latin1("$(DISTNAME).tar.gz; ") + removeWorkFolder
        + latin1("exit $$status");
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

ZStringList UnixMakefileGenerator::distributedFiles(const ProKey &variable, DistOrigin origin)
{
    ProStringList values = project->values(variable);
    const bool rebased = initialisedInputs.contains(variable.toZString());
    // A pattern the project wrote (no file has its name) stands for the files it
    // matches, which vorn lists here: the copy command names files only.
    if (!rebased)
        values = distributionMatches(values);
    const ZString sourceFolder = distSourceFolder();
    ZStringList files;
    files.reserve(values.size());
    for (const ProString &value : values) {
        // Named from the output directory.
        const ZString file
            = rebased ? value.toZString() : fixifyPath(value.toZString(), FixifyDefault, true);
        if (!sourceFolder.isEmpty() && !file.isEmpty()) {
            // A shadow build: the project's own files are named from its folder.
            const ZString absolute = ZDir::cleanPath(
                ZDir::isRelativePath(file) ? Option::outputDir + ZChar('/') + file : file);
            if (IoUtils::isAtOrBelow(absolute, sourceFolder) && absolute != sourceFolder) {
                if (origin == FromSourceFolder)
                    files.append(absolute.mid(sourceFolder.size() + 1));
                continue;
            }
        }
        const bool wanted
            = sourceFolder.isEmpty() ? origin == FromSourceFolder : origin == FromBuildFolder;
        if (wanted && staysInsideWhenCopied(file))
            files.append(file);
    }
    return files;
}

ZString UnixMakefileGenerator::workFolderRemoval()
{
    // Without OBJECTS_DIR the distribution folder lies in ".tmp", which only dist
    // uses; a folder of the project's is left as it is.
    if (!project->isEmpty(key(Var::OBJECTS_DIR)))
        return ZString();
    return latin1("$(DEL_DIR) .tmp 2>/dev/null; ");
}

ZString UnixMakefileGenerator::distDirRemovalOnFailure()
{
    return latin1(" || { $(DEL_FILE) -r $(DISTDIR); ") + workFolderRemoval() + latin1("exit 1; }");
}

bool UnixMakefileGenerator::distNameFits()
{
    if (!fitsInOneName(project->first(key(Var::VORN_DISTNAME)).toZString() + latin1(".tar.gz")))
        return false;
    const ZStringList folders
        = project->first(key(Var::VORN_DISTDIR)).toZString().split(ZChar('/'));
    for (const ZString &folder : folders) {
        if (!fitsInOneName(folder))
            return false;
    }
    return true;
}

bool UnixMakefileGenerator::fitsInOneName(const ZString &name)
{
    return name.toLocal8Bit().size() <= longestFileName;
}

void UnixMakefileGenerator::writeDistRules(ZTextStream &t, const ZString &separator,
    const ZString &distdirPrerequisites, const ZList<DistCopy> &copies)
{
    if (!distNameFits()) {
        // No folder or archive of that name can be made: the rules say so and
        // make nothing.
        t << "dist distdir: FORCE\n"
          << "\t@echo 'The name of the dist archive is longer than a file name can be; "
             "set VORN_DISTNAME to a shorter one.' >&2; exit 1\n\n";
        return;
    }
    const bool colonInName
        = project->first(key(Var::VORN_DISTNAME)).toZString().indexOf(ZChar(':')) != -1;
    t << "dist: distdir FORCE\n\t" << distCommand(separator, colonInName, workFolderRemoval())
      << endl
      << endl;

    t << "distdir:" << distdirPrerequisites << " FORCE\n\t"
      << makeDirCommand(latin1("$(DISTDIR)"), false);
    // In a shadow build the project's files are copied from its folder, in a
    // sub-shell, so that the removal after a failure runs here.
    const ZString sourceFolder = distSourceFolder();
    const ZString fromSource = sourceFolder.isEmpty()
        ? ZString()
        : escapeFilePath(fixifyPath(sourceFolder, FixifyDefault, true));
    for (const DistCopy &copy : copies) {
        if (copy.files.isEmpty())
            continue;
        const ZString command
            = latin1("$(COPY_FILE) --parents ") + copy.files + latin1(" $(DISTDIR)") + separator;
        t << "\n\t";
        if (copy.fromBuildFolder || fromSource.isEmpty())
            t << command;
        else
            t << "(cd " << fromSource << " && " << command << ')';
        t << distDirRemovalOnFailure();
    }
    t << endl;
}

void UnixMakefileGenerator::writeCleanRules(ZTextStream &t, const UnixBodyState &state)
{
    // The archive is packed next to the distribution folder and moved here.
    ZList<DistCopy> copies;
    copies.append(DistCopy { distributedFiles(key(Var::DISTFILES)).isEmpty()
                && distributedFiles(key(Var::HEADERS)).isEmpty()
                && distributedFiles(key(Var::SOURCES)).isEmpty()
            ? ZString()
            : latin1("$(DIST)"),
        false });
    ZStringList builtFiles = distributedFiles(key(Var::DISTFILES), FromBuildFolder);
    builtFiles += distributedFiles(key(Var::HEADERS), FromBuildFolder);
    builtFiles += distributedFiles(key(Var::SOURCES), FromBuildFolder);
    // The inputs of the extra compilers are sources too, and so are translations.
    ProStringList inputVariables;
    const ProStringList compilers = project->values(key(Var::VORN_EXTRA_COMPILERS));
    for (const ProString &compiler : compilers)
        inputVariables += project->values(key(compiler, Var::Member::input));
    inputVariables.append(ProString(Var::TRANSLATIONS));
    for (const ProString &variable : inputVariables) {
        const ProKey inputKey(variable.toZString());
        copies.append(
            DistCopy { escapeFilePaths(distributedFiles(inputKey)).join(ZChar(' ')), false });
        builtFiles += distributedFiles(inputKey, FromBuildFolder);
    }
    copies.append(DistCopy { escapeFilePaths(builtFiles).join(ZChar(' ')), true });
    writeDistRules(t, Option::dirSeparator, ZString(), copies);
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
    // What an interrupted dist left.
    t << "\t-$(DEL_FILE) -r $(DISTDIR)\n";
    if (!workFolderRemoval().isEmpty())
        t << "\t@" << workFolderRemoval() << "true\n";

    const ZString makefile = fixifyPath(Option::outputFile.fileName(), FixifyDefault, true);
    if (!makefile.isEmpty())
        t << "\t-$(DEL_FILE) " << escapeFilePath(makefile) << endl;
    t << endl << endl;
}

void UnixMakefileGenerator::writeSubTargetRules(
    ZTextStream &t, const ZList<SubTarget *> &targets, int flags)
{
    MakefileGenerator::writeSubTargetRules(t, targets, flags);

    ZString prerequisites;
    for (const SubTarget *subTarget : targets)
        prerequisites += ZChar(' ') + subTarget->target + latin1("-distdir");
    ZList<DistCopy> copies;
    copies.append(DistCopy {
        escapeFilePaths(distributedFiles(key(Var::DISTFILES))).join(ZChar(' ')), false });
    copies.append(DistCopy {
        escapeFilePaths(distributedFiles(key(Var::DISTFILES), FromBuildFolder)).join(ZChar(' ')),
        true });
    writeDistRules(t, latin1("/"), prerequisites, copies);
    t << endl;
    if (!distNameFits())
        return;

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
            + latin1(" distdir ") + subDistDirAssignment(escapeFilePath(distDirectory))
            + distDirRemovalOnFailure();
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
