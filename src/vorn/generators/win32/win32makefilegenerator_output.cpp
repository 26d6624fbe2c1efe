// The standard body of Windows makefiles and their clean rules.
#include "generators/win32/win32makefilegenerator.h"

#include "generators/makefilegenerator_p.h"
#include "generators/projectvariables.h"

#include "option.h"
#include "vornproject.h"

#include "ioutils.h"
#include "latin1text.h"
#include "zregexp.h"
#include "ztextstream.h"

#include <algorithm>

namespace {

// cmd.exe takes command lines of at most this many characters.
const int commandLineLimit = 2047;

} // namespace

void Win32MakefileGenerator::writeStandardParts(ZTextStream &t)
{
    t << "####### Compiler, tools and options" << endl << endl;
    t << "CC            = " << variableLine(key(Var::VORN_CC)) << endl;
    t << "CXX           = " << variableLine(key(Var::VORN_CXX)) << endl;
    t << "DEFINES       = "
      << variableGlue(key(Var::PRL_EXPORT_DEFINES), latin1("-D"), latin1(" -D"), latin1(" "))
      << variableGlue(key(Var::DEFINES), latin1("-D"), latin1(" -D"), ZString()) << endl;
    t << "CFLAGS        = " << variableLine(key(Var::VORN_CFLAGS)) << " $(DEFINES)" << endl;
    t << "CXXFLAGS      = " << variableLine(key(Var::VORN_CXXFLAGS)) << " $(DEFINES)" << endl;

    writeIncludePathPart(t);
    writeLibsPart(t);

    const ZString vorn = variableLine(key(Var::VORN_VORN));
    t << "VORN          = " << vorn << endl;
    t << "TYPGEN        = "
      << (project->isEmpty(key(Var::VORN_TYPGEN)) ? latin1("typgen")
                                                  : variableLine(key(Var::VORN_TYPGEN)))
      << endl;
    t << "IDL           = "
      << (project->isEmpty(key(Var::VORN_IDL)) ? latin1("midl") : variableLine(key(Var::VORN_IDL)))
      << endl;
    t << "ZIP           = " << variableLine(key(Var::VORN_ZIP)) << endl;
    t << "DEF_FILE      = " << escapedVariableLine(key(Var::DEF_FILE)) << endl;
    t << "RES_FILE      = " << escapedVariableLine(key(Var::RES_FILE)) << endl;
    static const char *const tools[][2] = {
        { "COPY          = ", Var::VORN_COPY },
        { "SED           = ", Var::VORN_STREAM_EDITOR },
        { "COPY_FILE     = ", Var::VORN_COPY_FILE },
        { "COPY_DIR      = ", Var::VORN_COPY_DIR },
        { "DEL_FILE      = ", Var::VORN_DEL_FILE },
        { "DEL_DIR       = ", Var::VORN_DEL_DIR },
        { "MOVE          = ", Var::VORN_MOVE },
        { "CHK_DIR_EXISTS= ", Var::VORN_CHK_DIR_EXISTS },
        { "MKDIR         = ", Var::VORN_MKDIR },
        { "INSTALL_FILE    = ", Var::VORN_INSTALL_FILE },
        { "INSTALL_PROGRAM = ", Var::VORN_INSTALL_PROGRAM },
        { "INSTALL_DIR     = ", Var::VORN_INSTALL_DIR },
    };
    for (const auto &tool : tools)
        t << tool[0] << variableLine(key(tool[1])) << endl;
    t << "ZINSTALL        = " << vorn << " -install zinstall" << endl;
    t << "ZINSTALL_PROGRAM = " << vorn << " -install zinstall -exe" << endl;
    t << endl;

    t << "####### Output directory" << endl << endl;
    if (project->values(key(Var::OBJECTS_DIR)).isEmpty()) {
        t << "OBJECTS_DIR   = . " << endl;
    } else {
        // One backslash at the end would continue the makefile line.
        ZString dir = variableLine(key(Var::OBJECTS_DIR));
        dir.replaceRegExp(ZRegExp(latin1("\\\\$"), Zu::CaseSensitive), ZString());
        t << "OBJECTS_DIR   = " << escapeFilePath(dir) << endl;
    }
    t << endl;

    t << "####### Files" << endl << endl;
    t << "SOURCES       = " << valueBlock(escapeFilePaths(project->values(key(Var::SOURCES))))
      << " " << valueBlock(escapeFilePaths(project->values(key(Var::GENERATED_SOURCES)))) << endl;

    // The destination directory keeps the trailing separator that cleaning drops
    // (a cleaning that keeps it, as of a "\" it does not read as a separator, gets
    // no second one: "out\\app.exe" named no file for the command prompt).
    const ZString givenDestDir = variableLine(key(Var::DESTDIR));
    ZString destDir = Option::fixPathString(givenDestDir, cleanTargetForm);
    if (!destDir.isEmpty() && !destDir.endsWith(Option::dirSeparator)
        && (givenDestDir.endsWith(ZChar('/')) || givenDestDir.endsWith(Option::dirSeparator)))
        destDir += Option::dirSeparator;
    const ZString targetName = project->first(key(Var::TARGET)).toZString()
        + project->first(key(Var::TARGET_EXT)).toZString();
    project->valuesRef(key(Var::DEST_TARGET)).append(ProString(destDir + targetName));

    writeObjectsPart(t);
    writeCompilerVariables(t);
    writeCustomVariables(t);

    // A pattern of these lists stands for the files it matches: the archive
    // command names files only.
    const auto distributed = [this](const char *variable) {
        return valueBlock(escapeFilePaths(distributionMatches(project->values(key(variable)))));
    };
    t << "DIST          = " << distributed(Var::DISTFILES) << " " << distributed(Var::HEADERS)
      << " " << distributed(Var::SOURCES) << endl;
    t << "VORN_TARGET   = " << escapedVariableLine(key(Var::VORN_ORIG_TARGET)) << endl;
    // The comment keeps a directory that ends in a backslash from continuing the line.
    t << "DESTDIR        = " << escapeFilePath(destDir) << " #avoid trailing-slash linebreak"
      << endl;
    t << "TARGET         = " << escapeFilePath(targetName) << endl;
    writeTwoFormVariable(t, "DESTDIR_TARGET = ", project->values(key(Var::DEST_TARGET)), false);
    t << endl;

    writeImplicitRulesPart(t);

    t << "####### Build rules" << endl << endl;
    writeBuildRulesPart(t);

    if (project->first(key(Var::TEMPLATE)) != "aux") {
        // Further commands of the target's rule, which the build rules left open.
        if (configActive("shared") && !project->isEmpty(key(Var::DLLDESTDIR))) {
            const ProStringList dirs = project->values(key(Var::DLLDESTDIR));
            for (const ProString &dir : dirs) {
                t << "\t-$(COPY_FILE) $(DESTDIR_TARGET) "
                  << escapeFilePath(Option::fixPathString(dir.toZString(), cleanTargetForm))
                  << endl;
            }
        }
        t << endl;
        writeRcFilePart(t);
    }

    writeRegenerateRules(t, false);

    writeDistRule(t);

    writeCleanRules(t);
    writeExtraTargetRules(t);
    writeExtraCompilerRules(t);
    t << endl << endl;
}

void Win32MakefileGenerator::writeDistRule(ZTextStream &t)
{
    // The project file (its own, not the command line's, which may be the subdirs
    // project above it), the files it included from its own tree (not the
    // installation's spec and feature files) and the headers of the forms, beside
    // the sources.
    ZStringList distFiles(fixifyPath(project->projectFile(), FixifyDefault, true));
    distFiles += includedProjectFiles();
    // Without a header extension there are no form headers to name.
    if (!project->isEmpty(key(Var::FORMS)) && !Option::hExtensions.isEmpty()) {
        const ProStringList forms = project->values(key(Var::FORMS));
        for (const ProString &form : forms) {
            const ZString header
                = fixifyPath(form.toZString() + Option::hExtensions.first(), FixifyDefault, true);
            if (fileExists(header))
                distFiles.append(header);
        }
    }
    // The extra compilers' inputs, a list for each input variable.
    ZList<ProStringList> inputs;
    const ProStringList compilers = project->values(key(Var::VORN_EXTRA_COMPILERS));
    for (const ProString &compiler : compilers) {
        for (const ProString &input : project->values(key(compiler, Var::Member::input)))
            inputs.append(project->values(ProKey(input)));
    }

    // The archive's name is one word that names that file alone. zip adds to an
    // archive that is there: an earlier one goes first, so that no file of it that
    // the project no longer lists stays packed.
    const ZString archiveName
        = project->first(key(Var::VORN_ORIG_TARGET)).toZString() + latin1(".zip");
    const ZString archive = escapeFilePath(archiveName);
    t << "dist:" << endl << "\t";
    // "del" of a file that is not there says so; "rm -f" does not.
    if (commandShell() == MakeQuoting::PosixShell)
        t << "-$(DEL_FILE) " << archive << endl;
    else
        t << "if exist " << archive << " $(DEL_FILE) " << archive << endl;

    const ZString sourceFolder = distSourceFolder();
    if (sourceFolder.isEmpty()) {
        t << "\t$(ZIP) " << archive << " $(SOURCES) $(DIST) "
          << escapeFilePaths(distFiles).join(ZChar(' ')) << " "
          << escapedVariableLine(key(Var::TRANSLATIONS)) << " ";
        for (const ProStringList &values : inputs)
            t << escapeFilePaths(values).join(ZChar(' ')) << " ";
        t << endl << endl;
        return;
    }

    // A build beside the sources: the archive holds the project's files under the
    // names they have in its folder, where zip runs (from the build folder they
    // would be "../src/..." names, which unpack outside the archive's folder, and
    // the files the project names as written would not be found); files made in
    // the build folder are added from there.
    ZStringList named;
    for (const char *variable : { Var::SOURCES, Var::GENERATED_SOURCES, Var::TRANSLATIONS })
        named += project->values(key(variable)).toZStringList();
    for (const char *variable : { Var::DISTFILES, Var::HEADERS })
        named += distributionMatches(project->values(key(variable))).toZStringList();
    named += distFiles;
    for (const ProStringList &values : inputs)
        named += values.toZStringList();
    const ZString buildFolder = ZDir::cleanPath(Option::outputDir);
    const ZString projectFolder = ZDir::cleanPath(project->projectDir());
    ZStringList fromSource;
    ZStringList fromBuild;
    ZSet<ZString> seen;
    for (const ZString &name : named) {
        const ZString normal = Option::fixPathString(name, Option::FixPathToNormalSeparators);
        if (normal.isEmpty())
            continue;
        // Named from the build folder (as init left most names) or, failing that,
        // from the project's folder (as the project wrote its file lists).
        ZString absolute = normal;
        if (ZDir::isRelativePath(normal)) {
            absolute = ZDir::cleanPath(buildFolder + ZChar('/') + normal);
            if (!fileExists(absolute))
                absolute = ZDir::cleanPath(projectFolder + ZChar('/') + normal);
        }
        if (!fileExists(absolute) || seen.contains(absolute))
            continue;
        seen.insert(absolute);
        if (IoUtils::isAtOrBelow(absolute, sourceFolder) && absolute != sourceFolder)
            fromSource.append(absolute.mid(sourceFolder.size() + 1));
        else if (IoUtils::isAtOrBelow(absolute, buildFolder) && absolute != buildFolder)
            fromBuild.append(absolute.mid(buildFolder.size() + 1));
    }
    const auto words = [this](const ZStringList &names) {
        ZStringList escaped;
        for (const ZString &name : names)
            escaped.append(escapeFilePath(Option::fixPathString(name, cleanTargetForm)));
        return escaped.join(ZChar(' '));
    };
    if (!fromSource.isEmpty()) {
        const ZString folder = escapeFilePath(fixifyPath(sourceFolder, FixifyDefault, true));
        const ZString archiveFromSource = escapeFilePath(Option::fixPathString(
            ZDir(sourceFolder).relativeFilePath(buildFolder + ZChar('/') + archiveName),
            cleanTargetForm));
        t << "\tcd " << (commandShell() == MakeQuoting::PosixShell ? "" : "/d ") << folder
          << " && $(ZIP) " << archiveFromSource << " " << words(fromSource) << endl;
    }
    if (!fromBuild.isEmpty())
        t << "\t$(ZIP) " << archive << " " << words(fromBuild) << endl;
    t << endl;
}

ZStringList Win32MakefileGenerator::includedProjectFiles()
{
    // The project's tree: its source or build root, or else its own folder.
    ZString root = project->projectSourceRoot.isEmpty() ? project->projectBuildRoot
                                                        : project->projectSourceRoot;
    if (root.isEmpty())
        root = project->projectDir();
    const ZString projectFile = project->projectFile();
    ZStringList files;
    const ProStringList included = project->values(key(Var::VORN_INTERNAL_INCLUDED_FILES));
    for (const ProString &value : included) {
        const ZString file = value.toZString();
        if (file == project->cachePath || file == projectFile)
            continue;
        // "/src/app2/x" is not below "/src/app".
        if (file.size() > root.size() && file.startsWith(root)
            && file.at(root.size()) == ZChar('/'))
            files.append(fixifyPath(file, FixifyDefault, true));
    }
    return files;
}

void Win32MakefileGenerator::writeCleanRules(ZTextStream &t)
{
    t << "clean: compiler_clean " << dependencyVariableLine(key(Var::CLEAN_DEPS));
    static const char *const cleaned[] = { Var::OBJECTS, Var::VORN_CLEAN, Var::CLEAN_FILES };
    for (const char *variable : cleaned)
        writeDeleteCommands(t, key(variable));
    t << endl << endl;

    t << "distclean: clean " << dependencyVariableLine(key(Var::DISTCLEAN_DEPS));
    writeDeleteCommands(t, key(Var::VORN_DISTCLEAN));
    t << "\n\t-$(DEL_FILE) $(DESTDIR_TARGET)" << endl;
    const ZString makefile = fixifyPath(Option::outputFile.fileName(), FixifyDefault, true);
    if (!makefile.isEmpty())
        t << "\t-$(DEL_FILE) " << escapeFilePath(makefile) << endl;
    t << endl;
}

void Win32MakefileGenerator::writeDeleteCommands(ZTextStream &t, const ProKey &variable)
{
    const ProStringList files = project->values(variable);
    const bool oneByOne = configActive("no_delete_multiple_files");
    const ZString command = latin1("-$(DEL_FILE)");
    ZString batch;
    for (const ProString &file : files) {
        const ZString prepared = escapeFilePath(fixedFileName(file.toZString(), targetForm));
        if (oneByOne) {
            t << "\n\t" << command << " " << prepared;
            continue;
        }
        const ZString entry = ZChar(' ') + prepared;
        // An environment reference left in the name may grow when make expands it.
        const int entryLength = std::max(
            entry.size(), Option::fixPathString(entry, Option::FixPathExpandEnvVars).size());
        if (command.size() + batch.size() + entryLength > commandLineLimit && !batch.isEmpty()) {
            t << "\n\t" << command << batch;
            batch.clear();
        }
        batch += entry;
    }
    if (!batch.isEmpty())
        t << "\n\t" << command << batch;
}
