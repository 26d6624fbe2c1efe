// The MinGW makefile writers: the body for each template, the include, library
// and object lines, the target rule that links or archives, the resource rule,
// the precompiled-header rules and the object scripts that carry a long object
// list to the linker or the archiver.
#include "generators/win32/mingwmakefilegenerator.h"

#include "generators/projectvariables.h"
#include "option.h"
#include "vornproject.h"
#include "writtenfiles.h"

#include "latin1text.h"
#include "zdir.h"
#include "zfileinfo.h"
#include "zregexp.h"
#include "zsavefile.h"
#include "ztextstream.h"

#include <stdio.h>
#include <string.h>

namespace {

// Writes the lines, each ended by a new line, to the file of that name, whole or
// not at all. On failure it reports the file and returns false: a makefile that
// names a missing or truncated script would fail in the build, far from the cause.
bool writeScriptFile(const ZString &fileName, const ZStringList &lines)
{
    ZSaveFile file(fileName);
    if (!file.open(ZIODevice::WriteOnly | ZIODevice::Text)) {
        fprintf(stderr, "Cannot write object script file %s: %s\n", fileName.toLatin1().constData(),
            file.errorString().toLatin1().constData());
        return false;
    }
    {
        ZTextStream t(&file);
        for (const ZString &line : lines)
            t << line << "\n";
    }
    return commitWrittenFile(file);
}

bool consistsOf(const ZString &name, const char *others)
{
    for (const ZChar c : name) {
        const ushort u = c.unicode();
        const bool letterOrDigit
            = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
        if (!letterOrDigit && (u == 0 || u >= 0x80 || !strchr(others, char(u))))
            return false;
    }
    return true;
}

// The characters that the linker script's reader keeps in a name, and those the
// archiver's script reader keeps (it ends a name at any other and knows no quotes).
const char linkerNameCharacters[] = "._/+-~,:$\\";
const char archiverNameCharacters[] = "._/+-~:$\\";

// A name as the linker script's reader takes it whole: as it is where it can,
// else in double quotes.
ZString linkerScriptName(const ZString &path)
{
    if (consistsOf(path, linkerNameCharacters))
        return path;
    return ZChar('"') + path + ZChar('"');
}

} // namespace

bool MingwMakefileGenerator::scriptCanName(const ZString &name, bool archiverScript)
{
    return archiverScript ? consistsOf(name, archiverNameCharacters)
                          : name.indexOf(ZChar('"')) == -1;
}

bool MingwMakefileGenerator::writeMakefileBody(ZTextStream &t)
{
    noteLineBreaksInVariableLines();
    writeHeaderBlock(t);
    if (writeFailedRequirementsMakefile(t))
        return true;

    const ProString templateName = project->first(key(Var::TEMPLATE));
    if (templateName == "app" || templateName == "lib" || templateName == "aux") {
        if (Option::doStubMakefile) {
            writeMingwStub(t);
            return true;
        }
        writeMingwSections(t);
        if (scriptFailed)
            return false;
        return MakefileGenerator::writeMakefileBody(t);
    }
    if (templateName == "subdirs") {
        writeSubdirsMakefile(t);
        return true;
    }
    return false;
}

void MingwMakefileGenerator::writeMingwStub(ZTextStream &t)
{
    t << "VORN     = " << variableLine(key(Var::VORN_VORN)) << endl;
    const ProStringList extraTargets = project->values(key(Var::VORN_EXTRA_TARGETS));
    for (const ProString &target : extraTargets)
        t << escapeTargetPath(target.toZString()) << " ";
    t << "first all clean install distclean uninstall: vorn" << endl;
    t << "vorn_all:" << endl;
    writeRegenerateRules(t, false);
    t << "FORCE:" << endl << endl;
}

void MingwMakefileGenerator::writeMingwSections(ZTextStream &t)
{
    writeStandardParts(t);
    if (pchOutputDir.isEmpty())
        return;

    const ZString header = project->first(key(Var::PRECOMPILED_HEADER)).toZString();
    const ZString headerDependencies
        = escapeDependencyPaths(sourceDependencies(header)).join(latin1(" \\\n\t\t"));
    static const char *const rules[][2] = {
        { "c", "$(CC) -x c-header -c $(CFLAGS) $(INCPATH) -o " },
        { "c++", "$(CXX) -x c++-header -c $(CXXFLAGS) $(INCPATH) -o " },
    };
    for (const auto &rule : rules) {
        const ZString output = pchOutputDir + Option::dirSeparator + latin1(rule[0]);
        t << escapeTargetPath(output) << ": " << escapeDependencyPath(header) << " "
          << headerDependencies << "\n\t" << makeDirCommand(pchOutputDir, true) << "\n\t" << rule[1]
          << escapeFilePath(output) << " " << escapeFilePath(header) << endl
          << endl;
    }
}

void MingwMakefileGenerator::writeIncludePathPart(ZTextStream &t)
{
    t << "INCPATH       = ";
    const ZString systemOption = variableLine(key(Var::VORN_CFLAGS_ISYSTEM));
    // One backslash at the end would continue the makefile line.
    const ZRegExp trailingBackslash(latin1("\\\\$"), Zu::CaseSensitive);
    const ProStringList includes = project->values(key(Var::INCLUDEPATH));
    for (const ProString &include : includes) {
        ZString dir = include.toZString();
        dir.replaceRegExp(trailingBackslash, ZString());
        // An empty directory would leave a bare "-I" that takes the next option
        // as its directory.
        if (dir.isEmpty())
            continue;
        if (!systemOption.isEmpty() && inSystemIncludeDir(dir))
            t << systemOption << " ";
        else
            t << "-I";
        t << escapeFilePath(dir) << " ";
    }
    t << endl;
}

void MingwMakefileGenerator::writeLibsPart(ZTextStream &t)
{
    if (buildsStaticLibrary()) {
        t << "LIB        =        " << variableLine(key(Var::VORN_LIB)) << endl;
        return;
    }
    t << "LINKER      =        " << variableLine(key(Var::VORN_LINK)) << endl;
    t << "LFLAGS        =        " << variableLine(key(Var::VORN_LFLAGS)) << endl;
    t << "LIBS        =        " << fixLibFlags(key(Var::VORN_LIBS)).join(ZChar(' ')) << " "
      << fixLibFlags(key(Var::VORN_LIBS_PRIVATE)).join(ZChar(' ')) << endl;
}

bool MingwMakefileGenerator::usesObjectScript()
{
    const ProString threshold = project->first(key(Var::VORN_LINK_OBJECT_MAX));
    if (threshold.isEmpty())
        return false;
    // A text that is no number counts as 0: every list, even an empty one, then
    // goes through the script.
    bool isNumber = false;
    const int maximum = threshold.toZString().toInt(&isNumber, 10);
    return project->values(key(Var::OBJECTS)).size() >= (isNumber ? maximum : 0);
}

ZString MingwMakefileGenerator::objectScriptName()
{
    ZString name = variableLine(key(Var::VORN_LINK_OBJECT_SCRIPT)) + ZChar('.')
        + variableLine(key(Var::TARGET));
    static const char *const suffixes[] = { Var::BUILD_NAME, Var::MAKEFILE };
    for (const char *suffix : suffixes) {
        const ZString text = variableLine(key(suffix));
        if (!text.isEmpty())
            name += ZChar('.') + text;
    }
    return name;
}

void MingwMakefileGenerator::writeObjectsPart(ZTextStream &t)
{
    if (usesObjectScript()) {
        const ZString name = objectScriptName();
        const ZString path = Option::outputDir + ZChar('/') + name;
        // Written by this tool, not by the build: distclean removes it with the
        // makefile.
        project->valuesRef(key(Var::VORN_DISTCLEAN)).append(ProString(name));
        const ProStringList objects = project->values(key(Var::OBJECTS));
        // A name the script cannot hold fails the output, as one the makefile
        // cannot hold does.
        for (const ProString &object : objects) {
            if (!scriptCanName(object.toZString(), buildsStaticLibrary()))
                noteUnwritableName(object.toZString());
        }
        if (buildsStaticLibrary()) {
            ZString archiver = variableLine(key(Var::VORN_LIB)).section(ZChar(' '), 0, 0);
            if (archiver.isEmpty())
                archiver = latin1("ar");
            // DEST_TARGET got the target's destination path from the standard
            // parts just before this part.
            const ZString archive = variableLine(key(Var::DEST_TARGET));
            if (!scriptCanName(archive, true))
                noteUnwritableName(archive);
            if (!writeArScript(path, archive, objects))
                scriptFailed = true;
            linkObjectsText = archiver + latin1(" -M < ") + escapeFilePath(name);
        } else {
            if (!writeLinkerScript(path, objects))
                scriptFailed = true;
            linkObjectsText = escapeFilePath(name);
        }
    } else {
        linkObjectsText = latin1("$(OBJECTS)");
    }
    // The objects line is written in every case: the rules name $(OBJECTS).
    Win32MakefileGenerator::writeObjectsPart(t);
}

void MingwMakefileGenerator::writeBuildRulesPart(ZTextStream &t)
{
    t << "first: all" << endl;
    const ZString makefile
        = escapeDependencyPath(fixifyPath(Option::outputFile.fileName(), FixifyDefault, true));
    t << "all: " << makefile << " " << dependencyVariableLine(key(Var::ALL_DEPS))
      << " $(DESTDIR_TARGET)" << endl
      << endl;
    t << ruleTargetText(latin1("$(DESTDIR_TARGET)"), variableLine(key(Var::DEST_TARGET))) << ": "
      << dependencyVariableLine(key(Var::PRE_TARGETDEPS)) << " $(OBJECTS) "
      << dependencyVariableLine(key(Var::POST_TARGETDEPS));
    if (project->first(key(Var::TEMPLATE)) == "aux") {
        t << endl << endl;
        return;
    }

    if (!project->isEmpty(key(Var::VORN_PRE_LINK)))
        t << "\n\t" << variableLine(key(Var::VORN_PRE_LINK));
    if (buildsStaticLibrary()) {
        t << "\n\t-$(DEL_FILE) $(DESTDIR_TARGET) 2>"
          << variableLine(key(Var::VORN_SHELL_NULL_DEVICE));
        // With a script the archiver reads it from its standard input and builds
        // the archive the script names.
        if (usesObjectScript())
            t << "\n\t" << linkObjectsText << " ";
        else
            t << "\n\t$(LIB) $(DESTDIR_TARGET) " << linkObjectsText << " ";
    } else {
        t << "\n\t$(LINKER) $(LFLAGS) " << variableLine(key(Var::VORN_LINK_O_FLAG))
          << "$(DESTDIR_TARGET) " << linkObjectsText << "  $(LIBS)";
    }
    if (!project->isEmpty(key(Var::VORN_POST_LINK)))
        t << "\n\t" << variableLine(key(Var::VORN_POST_LINK));
    // Left open: the standard parts may add the DLLDESTDIR copies to this rule.
    t << endl;
}

void MingwMakefileGenerator::writeRcFilePart(ZTextStream &t)
{
    const ZString source
        = fixifyPath(project->first(key(Var::RC_FILE)).toZString(), FixifyDefault, true);
    if (source.isEmpty())
        return;

    ProStringList includeDirs = project->values(key(Var::RC_INCLUDEPATH));
    includeDirs.append(ProString(cachedFileInfo(source).path()));
    ZString includes;
    for (const ProString &dir : includeDirs) {
        if (dir.isEmpty())
            continue;
        includes += latin1(" --include-dir=");
        const ZString text = dir.toZString();
        if (text != latin1(".") && ZDir::isRelativePath(text))
            includes += latin1("./");
        includes += escapeFilePath(text);
    }

    ZString defines = variableGlue(key(Var::RC_DEFINES), latin1(" -D"), latin1(" -D"), ZString());
    if (defines.isEmpty())
        defines = latin1(" $(DEFINES)");

    t << escapeTargetPath(variableLine(key(Var::RES_FILE))) << ": " << escapeDependencyPath(source)
      << "\n\t" << variableLine(key(Var::VORN_RC)) << " -i " << escapeFilePath(source) << " -o "
      << escapedVariableLine(key(Var::RES_FILE)) << includes << defines << endl
      << endl;
}

bool MingwMakefileGenerator::writeLinkerScript(
    const ZString &fileName, const ProStringList &objects)
{
    ZStringList lines;
    lines.reserve(objects.size() + 2);
    lines.append(latin1("INPUT("));
    for (const ProString &object : objects) {
        const ZString path = object.toZString();
        lines.append(linkerScriptName(ZDir::isRelativePath(path) ? latin1("./") + path : path));
    }
    lines.append(latin1(");"));
    return writeScriptFile(fileName, lines);
}

bool MingwMakefileGenerator::writeArScript(
    const ZString &fileName, const ZString &archive, const ProStringList &objects)
{
    ZStringList lines;
    lines.reserve(objects.size() + 2);
    lines.append(latin1("CREATE ") + archive);
    // The archiver puts the members of each ADDMOD in front of those it already
    // has: listed last to first, the archive holds the objects in their order,
    // as it does when they are given on the command line.
    for (int i = objects.size() - 1; i >= 0; --i)
        lines.append(latin1("ADDMOD ") + objects.at(i).toZString());
    lines.append(latin1("SAVE"));
    return writeScriptFile(fileName, lines);
}
