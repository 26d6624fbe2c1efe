// The rules with which a generated makefile regenerates itself: it depends on the
// project file and on every file the evaluation read, and re-runs the tool with
// the same output name, project file and command-line arguments. The same re-run
// command goes into the header's command line; the quoted arguments are also
// passed on to the meta-file rule and to sub-directory makefiles.
#include "generators/makefilegenerator.h"
#include "generators/makefilegenerator_p.h"

#include "canonicalpathcache.h"
#include "generators/projectvariables.h"
#include "ioutils.h"
#include "latin1text.h"
#include "option.h"
#include "vornglobals.h"
#include "vornproject.h"

#include "ztextstream.h"

ZString MakefileGenerator::makefileAsMakeReadsIt()
{
    // make reads the makefile in the folder it really lies in, the output
    // directory, whatever linked folder its name went through ("lnk/Makefile"
    // with lnk a link elsewhere is that folder's "Makefile", not a path back
    // through the link).
    // Standard output has no name.
    if (Option::outputFile.fileName().isEmpty())
        return ZString();
    const ZFileInfo info(Option::outputFile.fileName());
    const ZString folder = CanonicalPathCache::canonicalOrAbsolutePath(info.absolutePath());
    return fixifyPath(folder + ZChar('/') + info.fileName(), FixifyDefault, true);
}

void MakefileGenerator::writeRegenerateRules(ZTextStream &t, bool noDummyAll)
{
    const ZString makefile = makefileAsMakeReadsIt();

    // The meta files are written again by the tool in meta-file mode, which
    // writes all of them: one rule names each file under the name "all" and the
    // install rules give it, and runs the tool on this project's own file from the
    // output directory, as the makefile's own rule does.
    static const char *const metaFileRecords[] = { Var::VORN_INTERNAL_PRL_FILE,
        Var::VORN_INTERNAL_LIBTOOL_FILE, Var::VORN_INTERNAL_PKGCONFIG_FILE };
    ZStringList metaFiles;
    for (const char *record : metaFileRecords) {
        const ProKey recordKey = key(record);
        if (!project->isEmpty(recordKey))
            metaFiles.append(escapeTargetPath(project->first(recordKey).toZString()));
    }
    if (project->isEmpty(key(Var::VORN_FAILED_REQUIREMENTS)) && !metaFiles.isEmpty()) {
        t << metaFiles.join(ZChar(' ')) << ": \n\t"
          << "@$(VORN) -prl "
          << escapeFilePath(fixifyPath(project->projectFile(), FixifyDefault, true)) << " "
          << shellQuoteArgs(true) << endl;
    }

    const ZString rerun = rerunArguments();

    if (!makefile.isEmpty() && !configActive("no_autovorn")) {
        t << escapeTargetPath(makefile) << ": "
          << escapeDependencyPath(fixifyPath(project->projectFile(), FixifyDefault, true)) << " ";
        if (Option::globals->useCacheFiles) {
            const ZString configFiles[] = { project->confPath, project->cachePath };
            for (const ZString &file : configFiles) {
                if (!file.isEmpty())
                    t << escapeDependencyPath(fixifyPath(file, FixifyDefault, true)) << " ";
            }
        }
        const ZString spec = specDir();
        if (!spec.isEmpty()
            && fileExists(fixedFileName(spec + ZLatin1String("/vorn.conf"), normalForm))) {
            t << escapeDependencyPath(spec + Option::dirSeparator + ZLatin1String("vorn.conf"))
              << " ";
        }
        const ProStringList includedFiles = project->values(key(Var::VORN_INTERNAL_INCLUDED_FILES));
        t << valueBlock(escapeDependencyPaths(includedFiles)) << "\n\t" << rerun << endl;
        // Each included file is also a target of its own without commands, so that
        // a file that disappears does not stop make.
        for (const ProString &file : includedFiles) {
            if (!file.isEmpty())
                t << escapeTargetPath(file.toZString()) << ":\n";
        }
    }

    if (project->first(key(Var::VORN_ORIG_TARGET)) != "vorn") {
        t << "vorn: FORCE\n\t@" << rerun << endl << endl;
        if (!noDummyAll)
            t << "vorn_all: FORCE\n\n";
    }
}

ZString MakefileGenerator::rerunArguments()
{
    ZString command = ZString::fromLatin1("$(VORN)");
    const ZString makefile = makefileAsMakeReadsIt();
    if (!makefile.isEmpty() && project->first(key(Var::VORN_MAKEFILE)) != makefile) {
        command += ZLatin1String(" -o ");
        command += escapeFilePath(makefile);
    }
    command += ZChar(' ');
    command += escapeFilePath(fixifyPath(project->projectFile(), FixifyDefault, true));
    command += shellQuoteArgs(true);
    return command;
}

ZString MakefileGenerator::shellQuoteArgs(bool withExtra)
{
    ZString quoted;
    for (const ZString &argument : Option::globals->vornArgs) {
        quoted += ZChar(' ');
        quoted += shellQuote(argument);
    }
    if (withExtra && !Option::globals->extraArgs.isEmpty()) {
        quoted += ZLatin1String(" --");
        for (const ZString &argument : Option::globals->extraArgs) {
            quoted += ZChar(' ');
            quoted += shellQuote(argument);
        }
    }
    return quoted;
}

ZString MakefileGenerator::shellQuote(const ZString &argument)
{
    if (Option::dirSeparator == ZLatin1String("\\"))
        return IoUtils::shellQuoteWin(argument);
    return IoUtils::shellQuoteUnix(argument);
}
