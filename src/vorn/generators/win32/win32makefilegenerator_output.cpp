// The standard body of Windows makefiles and their clean rules.
#include "generators/win32/win32makefilegenerator.h"

#include "generators/makefilegenerator_p.h"

#include "option.h"
#include "vornproject.h"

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
    t << "CC            = " << variableLine(key("VORN_CC")) << endl;
    t << "CXX           = " << variableLine(key("VORN_CXX")) << endl;
    t << "DEFINES       = "
      << variableGlue(key("PRL_EXPORT_DEFINES"), latin1("-D"), latin1(" -D"), latin1(" "))
      << variableGlue(key("DEFINES"), latin1("-D"), latin1(" -D"), ZString()) << endl;
    t << "CFLAGS        = " << variableLine(key("VORN_CFLAGS")) << " $(DEFINES)" << endl;
    t << "CXXFLAGS      = " << variableLine(key("VORN_CXXFLAGS")) << " $(DEFINES)" << endl;

    writeIncludePathPart(t);
    writeLibsPart(t);

    const ZString vorn = variableLine(key("VORN_VORN"));
    t << "VORN          = " << vorn << endl;
    t << "TYPGEN        = "
      << (project->isEmpty(key("VORN_TYPGEN")) ? latin1("typgen")
                                               : variableLine(key("VORN_TYPGEN")))
      << endl;
    t << "IDL           = "
      << (project->isEmpty(key("VORN_IDL")) ? latin1("midl") : variableLine(key("VORN_IDL")))
      << endl;
    t << "ZIP           = " << variableLine(key("VORN_ZIP")) << endl;
    t << "DEF_FILE      = " << escapedVariableLine(key("DEF_FILE")) << endl;
    t << "RES_FILE      = " << escapedVariableLine(key("RES_FILE")) << endl;
    static const char *const tools[][2] = {
        { "COPY          = ", "VORN_COPY" },
        { "SED           = ", "VORN_STREAM_EDITOR" },
        { "COPY_FILE     = ", "VORN_COPY_FILE" },
        { "COPY_DIR      = ", "VORN_COPY_DIR" },
        { "DEL_FILE      = ", "VORN_DEL_FILE" },
        { "DEL_DIR       = ", "VORN_DEL_DIR" },
        { "MOVE          = ", "VORN_MOVE" },
        { "CHK_DIR_EXISTS= ", "VORN_CHK_DIR_EXISTS" },
        { "MKDIR         = ", "VORN_MKDIR" },
        { "INSTALL_FILE    = ", "VORN_INSTALL_FILE" },
        { "INSTALL_PROGRAM = ", "VORN_INSTALL_PROGRAM" },
        { "INSTALL_DIR     = ", "VORN_INSTALL_DIR" },
    };
    for (const auto &tool : tools)
        t << tool[0] << variableLine(key(tool[1])) << endl;
    t << "ZINSTALL        = " << vorn << " -install zinstall" << endl;
    t << "ZINSTALL_PROGRAM = " << vorn << " -install zinstall -exe" << endl;
    t << endl;

    t << "####### Output directory" << endl << endl;
    if (project->values(key("OBJECTS_DIR")).isEmpty()) {
        t << "OBJECTS_DIR   = . " << endl;
    } else {
        // One backslash at the end would continue the makefile line.
        ZString dir = variableLine(key("OBJECTS_DIR"));
        dir.replaceRegExp(ZRegExp(latin1("\\\\$"), Zu::CaseSensitive), ZString());
        t << "OBJECTS_DIR   = " << escapeFilePath(dir) << endl;
    }
    t << endl;

    t << "####### Files" << endl << endl;
    t << "SOURCES       = " << valueBlock(escapeFilePaths(project->values(key("SOURCES")))) << " "
      << valueBlock(escapeFilePaths(project->values(key("GENERATED_SOURCES")))) << endl;

    // The destination directory keeps the trailing separator that cleaning drops.
    const ZString givenDestDir = variableLine(key("DESTDIR"));
    ZString destDir = Option::fixPathString(givenDestDir, cleanTargetForm);
    if (!destDir.isEmpty()
        && (givenDestDir.endsWith(ZChar('/')) || givenDestDir.endsWith(Option::dirSeparator)))
        destDir += Option::dirSeparator;
    const ZString targetName
        = project->first(key("TARGET")).toZString() + project->first(key("TARGET_EXT")).toZString();
    project->valuesRef(key("DEST_TARGET")).append(ProString(destDir + targetName));

    writeObjectsPart(t);
    writeCompilerVariables(t);
    writeCustomVariables(t);

    t << "DIST          = " << escapedVariableBlock(key("DISTFILES")) << " "
      << escapedVariableBlock(key("HEADERS")) << " " << escapedVariableBlock(key("SOURCES"))
      << endl;
    t << "VORN_TARGET   = " << escapedVariableLine(key("VORN_ORIG_TARGET")) << endl;
    // The comment keeps a directory that ends in a backslash from continuing the line.
    t << "DESTDIR        = " << escapeFilePath(destDir) << " #avoid trailing-slash linebreak"
      << endl;
    t << "TARGET         = " << escapeFilePath(targetName) << endl;
    writeTwoFormVariable(t, "DESTDIR_TARGET = ", project->values(key("DEST_TARGET")), false);
    t << endl;

    writeImplicitRulesPart(t);

    t << "####### Build rules" << endl << endl;
    writeBuildRulesPart(t);

    if (project->first(key("TEMPLATE")) != "aux") {
        // Further commands of the target's rule, which the build rules left open.
        if (configActive("shared") && !project->isEmpty(key("DLLDESTDIR"))) {
            const ProStringList dirs = project->values(key("DLLDESTDIR"));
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

    // The dist rule: the project files, the files they included and the headers
    // of the forms, beside the sources.
    ZStringList distFiles = fixifyPaths(Option::projectFiles, FixifyDefault, true);
    if (!project->isEmpty(key("VORN_INTERNAL_INCLUDED_FILES")))
        distFiles += project->values(key("VORN_INTERNAL_INCLUDED_FILES")).toZStringList();
    // Without a header extension there are no form headers to name.
    if (!project->isEmpty(key("FORMS")) && !Option::hExtensions.isEmpty()) {
        const ProStringList forms = project->values(key("FORMS"));
        for (const ProString &form : forms) {
            const ZString header
                = fixifyPath(form.toZString() + Option::hExtensions.first(), FixifyDefault, true);
            if (fileExists(header))
                distFiles.append(header);
        }
    }
    t << "dist:" << endl
      << "\t$(ZIP) " << variableLine(key("VORN_ORIG_TARGET")) << ".zip $(SOURCES) $(DIST) "
      << escapeFilePaths(distFiles).join(ZChar(' ')) << " "
      << escapedVariableLine(key("TRANSLATIONS")) << " ";
    if (!project->isEmpty(key("VORN_EXTRA_COMPILERS"))) {
        const ProStringList compilers = project->values(key("VORN_EXTRA_COMPILERS"));
        for (const ProString &compiler : compilers) {
            const ProStringList inputs
                = project->values(ProKey(compiler.toZString() + latin1(".input")));
            for (const ProString &input : inputs) {
                t << escapeFilePaths(project->values(ProKey(input))).join(ZChar(' ')) << " ";
            }
        }
    }
    t << endl << endl;

    writeCleanRules(t);
    writeExtraTargetRules(t);
    writeExtraCompilerRules(t);
    t << endl << endl;
}

void Win32MakefileGenerator::writeCleanRules(ZTextStream &t)
{
    t << "clean: compiler_clean " << dependencyVariableLine(key("CLEAN_DEPS"));
    static const char *const cleaned[] = { "OBJECTS", "VORN_CLEAN", "CLEAN_FILES" };
    for (const char *variable : cleaned)
        writeDeleteCommands(t, key(variable));
    t << endl << endl;

    t << "distclean: clean " << dependencyVariableLine(key("DISTCLEAN_DEPS"));
    writeDeleteCommands(t, key("VORN_DISTCLEAN"));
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
        const ZString prepared = escapeFilePath(Option::fixPathString(file.toZString(),
            Option::FixPathExpandEnvVars | Option::FixPathClean
                | Option::FixPathToTargetSeparators));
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
