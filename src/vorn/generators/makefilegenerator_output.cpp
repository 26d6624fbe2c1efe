// The makefile output frame: choosing and opening the output file, driving the
// writing of one build pass, the tool variables, the note of a name that cannot
// be written, and the base forms of the body and stub writers.
#include "generators/listedprojectfiles.h"
#include "generators/makefilegenerator.h"
#include "generators/makefilegenerator_p.h"
#include "generators/projectvariables.h"
#include "generators/writtenfileregistry.h"

#include "messages.h"
#include "option.h"
#include "vornglobals.h"
#include "vornproject.h"
#include "vornversion.h"

#include "latin1text.h"
#include "zdir.h"
#include "zfileinfo.h"
#include "zregexp.h"
#include "ztextstream.h"

#include <stdio.h>

#include <algorithm>

bool MakefileGenerator::writeOutput()
{
    if (!project)
        return false;
    // A file the build needs is missing (told when it failed): no build file
    // that relies on it is put in place, and the run fails.
    if (substituteFailed)
        return false;
    // A name found unwritable while the generator was set up (a target's name)
    // fails the output before any file is written.
    bool written = !hasUnwritableName;
    if (written) {
        // The library's meta files come first (and alone in meta-file mode), so
        // the body sees them among the files it depends on and cleans.
        if (!writeMetaFiles())
            return false;
        if (Option::runMode != Option::GenerateProject
            && Option::runMode != Option::GenerateMakefile)
            return true;
        ZTextStream t(&Option::outputFile);
        written = writeMakefileBody(t);
    }
    // A name that no makefile line can hold fails the output rather than leaving
    // a rule or command that builds something else (also when it stopped the body
    // early). A failed body is a failed generation, not a success; the opener
    // drops what was written, so an older build file stays as it was.
    if (reportUnwritableName() || installClaimRefused)
        written = false;
    if (!written)
        warnMessage(WarnLogic, "Unable to generate output for: %s [TEMPLATE %s]",
            Option::outputFile.fileName().toLatin1().constData(),
            project->first(key(Var::TEMPLATE)).toLatin1().constData());
    return written;
}

bool MakefileGenerator::openOutputFile(ZSaveFile &file, const ZString &buildName)
{
    ZString directory;
    if (!file.fileName().isEmpty()) {
        if (ZDir::isRelativePath(file.fileName()))
            file.setFileName(Option::outputDir + ZChar('/') + file.fileName());
        if (cachedFileInfo(file.fileName()).isDir())
            directory = file.fileName() + ZChar('/');
    }
    if (!directory.isEmpty() || file.fileName().isEmpty()) {
        const ProKey makefileKey = key(Var::MAKEFILE);
        file.setFileName(directory
            + (project->isEmpty(makefileKey) ? latin1("Makefile")
                                             : project->first(makefileKey).toZString()));
    }
    // Below an empty output directory a relative name stays relative, rather than
    // landing in the root.
    if (ZDir::isRelativePath(file.fileName()) && !Option::outputDir.isEmpty()) {
        ZString prefix = Option::outputDir;
        if (!prefix.endsWith(ZChar('/')))
            prefix += ZChar('/');
        file.setFileName(prefix + file.fileName());
    }
    if (!buildName.isEmpty())
        file.setFileName(file.fileName() + ZChar('.') + buildName);

    const ProKey vornMakefile = key(Var::VORN_MAKEFILE);
    if (project->isEmpty(vornMakefile))
        project->valuesRef(vornMakefile).append(ProString(file.fileName()));

    // A file this run wrote for another project is left as it is.
    if (!claimOutput(file.fileName()))
        return false;

    const int slash = file.fileName().lastIndexOf(ZChar('/'));
    if (!openInDirectory(file, ZIODevice::WriteOnly | ZIODevice::Text,
            slash != -1 ? file.fileName().left(slash) : ZString()))
        return false;

    const ZFileInfo written(Option::outputFile.fileName());
    // The save file knows whether it writes through a link in the name's place.
    const bool throughLink
        = &file == &Option::outputFile ? file.writesThroughLink() : written.isSymLink();
    ZString outputDir;
    if (throughLink)
        outputDir = ZFileInfo(written.symLinkTarget()).absolutePath();
    else
        outputDir = written.path();
    if (ZDir::isRelativePath(outputDir)) {
        ZString prefix = Option::outputDir;
        if (!prefix.endsWith(ZChar('/')) && !outputDir.isEmpty())
            prefix += ZChar('/');
        outputDir.prepend(prefix);
    }
    Option::outputDir = outputDir;
    return true;
}

bool MakefileGenerator::claimOutput(const ZString &fileName) const
{
    return WrittenFileRegistry::claim(fileName, ListedProjectFiles::projectFileOf(project));
}

void MakefileGenerator::claimInstalledFile(const ZString &installedPath) const
{
    if (!WrittenFileRegistry::claimInstalled(
            installedPath, ListedProjectFiles::projectFileOf(project)))
        installClaimRefused = true;
}

namespace {

// The variables whose values the makefiles write into variable lines, besides
// those of the extra compilers and the exported ones.
const char *const variableLineValues[] = { Var::VORN_CC, Var::VORN_CXX, Var::DEFINES,
    Var::PRL_EXPORT_DEFINES, Var::VORN_CFLAGS, Var::VORN_CXXFLAGS, Var::INCLUDEPATH,
    Var::VORN_CFLAGS_ISYSTEM, Var::VORN_FRAMEWORKPATH_FLAGS, Var::VORN_LINK, Var::VORN_LFLAGS,
    Var::VORN_LIBS, Var::VORN_LIBS_PRIVATE, Var::VORN_LIB, Var::VORN_LIBFLAGS, Var::VORN_AR,
    Var::VORN_RANLIB, Var::VORN_STREAM_EDITOR, Var::VORN_STRIP, Var::VORN_DEL_FILE,
    Var::VORN_CHK_DIR_EXISTS, Var::VORN_MKDIR, Var::VORN_COPY, Var::VORN_COPY_FILE,
    Var::VORN_COPY_DIR, Var::VORN_INSTALL_FILE, Var::VORN_INSTALL_PROGRAM, Var::VORN_INSTALL_DIR,
    Var::VORN_SYMBOLIC_LINK, Var::VORN_DEL_DIR, Var::VORN_MOVE, Var::VORN_TAR, Var::VORN_GZIP,
    Var::VORN_ZIP, Var::VORN_TYPGEN, Var::VORN_IDL, Var::VORN_REFLC, Var::VORN_FORMC, Var::VORN_LEX,
    Var::VORN_LEXFLAGS, Var::VORN_YACC, Var::VORN_YACCFLAGS, Var::VORN_RC, Var::RC_DEFINES,
    Var::VORN_STRIPFLAGS_APP, Var::VORN_STRIPFLAGS_LIB, Var::VORN_CFLAGS_DEPS,
    Var::VORN_COMPILE_FLAG, Var::VORN_CC_O_FLAG, Var::VORN_LINK_O_FLAG, Var::VORN_LFLAGS_SHLIB,
    Var::VORN_LFLAGS_DEBUG, Var::VORN_LFLAGS_RELEASE, Var::VORN_LFLAGS_INCREMENTAL,
    Var::VORN_LFLAGS_RPATH, Var::VORN_LFLAGS_RPATHLINK, Var::VORN_AR_SUBLIBS,
    Var::VORN_SHELL_NULL_DEVICE, Var::VORN_FIX_RPATH, Var::VORN_DISTNAME };

// The variables whose values the makefiles write as commands: a line break there
// must go on with a tab, as the "\n\t" of escape_expand() does, or make reads the
// rest as lines of the makefile.
const char *const commandValues[] = { Var::VORN_PRE_LINK, Var::VORN_POST_LINK,
    Var::VORN_LINK_SHLIB_CMD, Var::VORN_AR_CMD, Var::VORN_RUN_CC_IMP, Var::VORN_RUN_CXX_IMP };

bool holdsLineBreak(const ZString &text)
{
    return text.indexOf(ZChar('\n')) != -1 || text.indexOf(ZChar('\r')) != -1;
}

// A line break that does not go on with a tab ("\r" only before such a one).
bool holdsBareLineBreak(const ZString &text)
{
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        const ushort unit = text.at(i).unicode();
        if (unit == '\r' && !(i + 1 < size && text.at(i + 1).unicode() == '\n'))
            return true;
        if (unit == '\n' && !(i + 1 < size && text.at(i + 1).unicode() == '\t'))
            return true;
    }
    return false;
}

} // namespace

void MakefileGenerator::noteLineBreaksInVariableLines()
{
    if (hasUnwritableName)
        return;
    const auto noteText = [this](const ZString &subject, const ProStringList &values,
                              bool (*breaks)(const ZString &)) {
        for (const ProString &value : values) {
            if (!breaks(value.toZString()))
                continue;
            hasUnwritableName = true;
            unwritableSubject = subject;
            return true;
        }
        return false;
    };
    const auto note = [&noteText](const ZString &subject, const ProStringList &values) {
        return noteText(subject, values, holdsLineBreak);
    };
    const auto noteVariable = [&note](const ZString &variable, const ProStringList &values) {
        return note(latin1("The value of ") + variable, values);
    };
    const auto noteCommand = [this, &noteText](const ProKey &variable) {
        return noteText(latin1("The value of ") + variable.toZString(), project->values(variable),
            holdsBareLineBreak);
    };
    for (const char *variable : variableLineValues) {
        if (noteVariable(latin1(variable), project->values(key(variable))))
            return;
    }
    for (const char *variable : commandValues) {
        if (noteCommand(key(variable)))
            return;
    }
    // The commands of the project's own rules and of its install sets.
    const ProStringList extraTargets = project->values(key(Var::VORN_EXTRA_TARGETS));
    for (const ProString &target : extraTargets) {
        if (noteCommand(key(target, Var::Member::commands)))
            return;
    }
    const ProStringList installs = project->values(key(Var::INSTALLS));
    for (const ProString &set : installs) {
        if (noteCommand(key(set, Var::Member::commands)) || noteCommand(key(set, Var::Member::extra))
            || noteCommand(key(set, Var::Member::uninstall)))
            return;
    }
    const ProStringList compilers = project->values(key(Var::VORN_EXTRA_COMPILERS));
    for (const ProString &compiler : compilers) {
        if (noteCommand(key(compiler, Var::Member::commands))
            || noteCommand(key(compiler, Var::Member::clean_commands)))
            return;
        const ProStringList variables = project->values(key(compiler, Var::Member::variables));
        for (const ProString &variable : variables) {
            if (noteVariable(variable.toZString(), project->values(ProKey(variable))))
                return;
        }
    }
    const ProStringList patterns = project->values(key(Var::VORN_EXTRA_VARIABLES));
    if (!patterns.isEmpty()) {
        const ProValueMap &variables = project->variables();
        for (const ProString &pattern : patterns) {
            const ZRegExp expression(pattern.toZString(), Zu::CaseInsensitive, ZRegExp::Wildcard);
            for (auto it = variables.constBegin(); it != variables.constEnd(); ++it) {
                if (expression.exactMatch(it.key().toZString())
                    && noteVariable(it.key().toZString(), it.value()))
                    return;
            }
        }
    }
    ProStringList arguments;
    for (const ZString &argument : Option::globals->vornArgs)
        arguments.append(ProString(argument));
    for (const ZString &argument : Option::globals->extraArgs)
        arguments.append(ProString(argument));
    note(latin1("A command-line argument"), arguments);
}

bool MakefileGenerator::metaValueHoldsLineBreak(
    const ZString &metaFile, const ZString &variable, const ZString &value) const
{
    if (!holdsLineBreak(value))
        return false;
    const int slash = std::max(metaFile.lastIndexOf(ZChar('/')), metaFile.lastIndexOf(ZChar('\\')));
    fprintf(stderr,
        "%s: The value of %s holds a line break, which cannot be written into %s.\n",
        project->projectFile().toLocal8Bit().constData(), variable.toLocal8Bit().constData(),
        metaFile.mid(slash + 1).toLocal8Bit().constData());
    return true;
}

bool MakefileGenerator::metaValuesHoldLineBreak(const ZString &metaFile, const char *variable) const
{
    const ProStringList values = project->values(key(variable));
    for (const ProString &value : values) {
        if (metaValueHoldsLineBreak(metaFile, latin1(variable), value.toZString()))
            return true;
    }
    return false;
}

void MakefileGenerator::writeToolVariables(ZTextStream &t)
{
    static const char *const tools[][2] = {
        { "VORN          = ", Var::VORN_VORN },
        { "DEL_FILE      = ", Var::VORN_DEL_FILE },
        { "CHK_DIR_EXISTS= ", Var::VORN_CHK_DIR_EXISTS },
        { "MKDIR         = ", Var::VORN_MKDIR },
        { "COPY          = ", Var::VORN_COPY },
        { "COPY_FILE     = ", Var::VORN_COPY_FILE },
        { "COPY_DIR      = ", Var::VORN_COPY_DIR },
        { "INSTALL_FILE  = ", Var::VORN_INSTALL_FILE },
        { "INSTALL_PROGRAM = ", Var::VORN_INSTALL_PROGRAM },
        { "INSTALL_DIR   = ", Var::VORN_INSTALL_DIR },
    };
    for (const auto &tool : tools)
        t << tool[0] << variableLine(key(tool[1])) << endl;
    const ZString vorn = variableLine(key(Var::VORN_VORN));
    t << "ZINSTALL      = " << vorn << " -install zinstall" << endl;
    t << "ZINSTALL_PROGRAM = " << vorn << " -install zinstall -exe" << endl;
    t << "SYMLINK       = " << variableLine(key(Var::VORN_SYMBOLIC_LINK)) << endl;
    t << "DEL_DIR       = " << variableLine(key(Var::VORN_DEL_DIR)) << endl;
    t << "MOVE          = " << variableLine(key(Var::VORN_MOVE)) << endl;
}

// --- Header block ---

void MakefileGenerator::writeHeaderBlock(ZTextStream &t)
{
    const ZString rule(77, ZChar('#'));
    t << rule << "\n";
    t << "# Makefile for building: " << escapeFilePath(variableLine(key(Var::TARGET))) << endl;
    t << "# Generated by vorn (" << vornVersion << ") (Zu " << zuVersion << ")\n";
    t << "# Project:  " << fixifyPath(project->projectFile(), FixifyDefault, true) << endl;
    t << "# Template: " << variableLine(key(Var::TEMPLATE)) << endl;
    if (!configActive("build_pass")) {
        ZString command = rerunArguments();
        command.replace(latin1("$(VORN)"), variableLine(key(Var::VORN_VORN)));
        t << "# Command: " << command << endl;
    }
    t << rule << "\n";
    t << endl;

    const ZString outputName = fixedFileName(Option::outputFile.fileName(), targetForm);
    t << "MAKEFILE      = " << escapeFilePath(outputName.section(Option::dirSeparator, -1, -1))
      << endl
      << endl;
}

// --- Base bodies ---

bool MakefileGenerator::writeMakefileBody(ZTextStream &t)
{
    t << "####### Compile\n\n";
    writeObjectRules(t, Var::SOURCES);
    writeObjectRules(t, Var::GENERATED_SOURCES);
    t << "####### Install\n\n";
    writeInstallRules(t, false);
    t << "FORCE:\n\n";
    writeCommandFormVariables(t);
    return true;
}

bool MakefileGenerator::writeStub(ZTextStream &t)
{
    t << "VORN     = " << variableLine(key(Var::VORN_VORN)) << endl;
    const ProStringList extraTargets = project->values(key(Var::VORN_EXTRA_TARGETS));
    for (const ProString &target : extraTargets)
        t << target << " ";
    t << "first all clean install distclean uninstall: vorn\n";
    t << "vorn_all:\n";
    writeRegenerateRules(t, false);
    t << "FORCE:\n\n";
    return true;
}

bool MakefileGenerator::writeFailedRequirementsMakefile(ZTextStream &t)
{
    const ProKey failedKey = key(Var::VORN_FAILED_REQUIREMENTS);
    if (project->isEmpty(failedKey))
        return false;
    t << "VORN     = " << variableLine(key(Var::VORN_VORN)) << endl;
    const ProStringList extraTargets = project->values(key(Var::VORN_EXTRA_TARGETS));
    for (const ProString &target : extraTargets)
        t << target << " ";
    t << "first all clean install distclean uninstall vorn_all:\n\t";
    t << "@echo \"Some of the required modules (" << variableLine(failedKey)
      << ") are not available.\"\n\t";
    t << "@echo \"Skipped.\"\n\n";
    writeRegenerateRules(t, false);
    t << "FORCE:\n\n";
    return true;
}
