// The prl file: the library meta file written beside a built library. It is a
// fragment of the project language (one assignment per line) that a project
// linking the library evaluates to learn the library's target file, exported
// defines and flags, configuration and, for static libraries, the libraries it
// needs in turn. Also the step that writes all of a library's meta files, and
// the opening and bookkeeping every meta file shares.
#include "generators/makefilegenerator.h"

#include "generators/projectvariables.h"
#include "latin1text.h"
#include "option.h"
#include "vornbuiltins.h"
#include "vornproject.h"
#include "workingdirectory.h"
#include "writtenfiles.h"

#include "zdir.h"
#include "zsavefile.h"
#include "ztextstream.h"

#include <stdio.h>

namespace {

// One blank and the value as project text, for each value.
ZString quotedValues(const ProStringList &values)
{
    ZString text;
    for (const ProString &value : values) {
        text += ZChar(' ');
        text += quoteValue(value);
    }
    return text;
}

} // namespace

bool MakefileGenerator::writeMetaFiles()
{
    if (!writesMetaFiles())
        return true;
    return writePrlFileIfWanted() && writeLibraryMetaFiles();
}

bool MakefileGenerator::writeLibraryMetaFiles()
{
    return project->first(key(Var::TEMPLATE)) != "lib" || !configActive("create_pc")
        || writePkgConfig();
}

bool MakefileGenerator::writePrlFileIfWanted()
{
    if (!writesMetaFiles())
        return true;
    if (!configActive("create_prl"))
        return true;
    const ProString templateName = project->first(key(Var::TEMPLATE));
    if (templateName != "lib" && templateName != "vclib")
        return true;
    // A plugin is loaded, not linked: it gets a prl file only when built static.
    if (configActive("plugin") && !configActive("static"))
        return true;

    const ZString path = prlFilePath(true);
    // The version is written as it is; the other values are quoted as project
    // text, which writes a line break as an escape.
    if (metaValuesHoldLineBreak(path, Var::TARGET_VERSION_EXT)
        || metaValuesHoldLineBreak(path, Var::VERSION))
        return false;
    ZSaveFile file;
    if (!openListedMetaFile(file, path, Var::VORN_INTERNAL_PRL_FILE))
        return false;
    {
        ZTextStream t(&file);
        writePrlContent(t);
    }
    return commitMetaFile(file);
}

bool MakefileGenerator::writesMetaFiles() const
{
    return (Option::runMode == Option::GenerateMakefile || Option::runMode == Option::GeneratePrl)
        && project->isEmpty(key(Var::VORN_FAILED_REQUIREMENTS));
}

ZString MakefileGenerator::prlFilePath(bool fixify)
{
    const ZString &separator = Option::dirSeparator;
    ZString name = project->first(key(Var::TARGET_PRL)).toZString();
    if (name.isEmpty())
        name = project->first(key(Var::TARGET)).toZString();

    // The target's directory goes; the separator before the name stays, so that
    // the name lands inside DESTDIR or the bundle.
    bool directoryDropped = false;
    const int cut = separator.isEmpty() ? -1 : name.lastIndexOf(separator);
    if (cut != -1) {
        name.remove(0, cut);
        directoryDropped = true;
    }
    if (!name.endsWith(Option::prlExtension)) {
        const int dot = name.indexOf(ZChar('.'));
        if (dot != -1)
            name.truncate(dot);
        name += Option::prlExtension;
    }
    const ProKey bundleKey = key(Var::VORN_BUNDLE);
    if (!project->isEmpty(bundleKey))
        name.prepend(project->first(bundleKey).toZString() + separator);

    if (fixify) {
        const ProKey destDirKey = key(Var::DESTDIR);
        if (!project->isEmpty(destDirKey))
            name.prepend(project->first(destDirKey).toZString());
        else if (directoryDropped && name.startsWith(separator))
            // With nothing in front the kept separator would put the file at the
            // root of the file system: the file goes beside the build instead.
            name.remove(0, separator.size());
        name = fixifyPath(name, FixifyFromBuildDir | FixifyToSourceDir, true);
    }
    return name;
}

void MakefileGenerator::writePrlContent(ZTextStream &t)
{
    const ZString buildDir = Option::outputDir.isEmpty() ? currentDirectory() : Option::outputDir;
    t << "VORN_PRL_BUILD_DIR =" << quotedValues(ProStringList(ProString(buildDir))) << endl;

    ZString input = project->projectFile();
    const int slash = input.lastIndexOf(ZChar('/'));
    if (slash != -1)
        input = input.mid(slash + 1);
    t << "VORN_PRO_INPUT =" << quotedValues(ProStringList(ProString(input))) << endl;

    const ProKey sourcePathKey = key(Var::VORN_ABSOLUTE_SOURCE_PATH);
    if (!project->isEmpty(sourcePathKey)) {
        t << "VORN_PRL_SOURCE_DIR =" << quotedValues(ProStringList(project->first(sourcePathKey)))
          << endl;
    }
    t << "VORN_PRL_TARGET =" << quotedValues(ProStringList(project->first(key(Var::LIB_TARGET))))
      << endl;

    static const char *const exported[][2] = {
        { Var::PRL_EXPORT_DEFINES, "VORN_PRL_DEFINES =" },
        { Var::PRL_EXPORT_CFLAGS, "VORN_PRL_CFLAGS =" },
        { Var::PRL_EXPORT_CXXFLAGS, "VORN_PRL_CXXFLAGS =" },
        { Var::CONFIG, "VORN_PRL_CONFIG =" },
    };
    for (const auto &entry : exported) {
        const ProKey variable = key(entry[0]);
        if (!project->isEmpty(variable))
            t << entry[1] << quotedValues(project->values(variable)) << endl;
    }

    const ProKey versionExtKey = key(Var::TARGET_VERSION_EXT);
    const ProKey versionKey = key(Var::VERSION);
    if (!project->isEmpty(versionExtKey))
        t << "VORN_PRL_VERSION = " << project->first(versionExtKey) << endl;
    else if (!project->isEmpty(versionKey))
        t << "VORN_PRL_VERSION = " << project->first(versionKey) << endl;

    const bool staticLib = configActive("staticlib");
    if (staticLib || configActive("explicitlib")) {
        ProStringList libraryVariables = project->values(key(Var::VORN_INTERNAL_PRL_LIBS));
        if (libraryVariables.isEmpty())
            libraryVariables.append(ProString(Var::VORN_LIBS));
        if (staticLib)
            libraryVariables.append(ProString(Var::VORN_LIBS_PRIVATE));
        t << "VORN_PRL_LIBS =";
        for (const ProString &variable : libraryVariables)
            t << quotedValues(project->values(ProKey(variable)));
        t << endl;
    }
}

ZString MakefileGenerator::metaFileOpenPath(const ZString &name)
{
    const ProKey destDirKey = key(Var::DESTDIR);
    ZString path = name;
    if (ZDir::isRelativePath(path) && !project->isEmpty(destDirKey))
        path.prepend(project->first(destDirKey).toZString());
    return fixifyPath(path, FixifyFromBuildDir | FixifyToSourceDir, true);
}

bool MakefileGenerator::openListedMetaFile(
    ZSaveFile &file, const ZString &path, const char *recordVariable)
{
    // The path is in the target's separators; this machine opens it in its own,
    // so that a Windows target's ..\build\foo.prl lands in the build directory
    // rather than as a file of that name in the project's directory.
    const ZString opened = hostPath(path);
    file.setFileName(opened);
    // A meta file this run wrote for another project (a static and a shared
    // library of one name in one folder) is left as it is, as a build file is.
    if (!claimOutput(opened))
        return false;
    if (!openInDirectory(file, ZIODevice::WriteOnly, cachedFileInfo(opened).path())) {
        fprintf(stderr, "Cannot write library meta file %s: %s\n",
            file.fileName().toLatin1().constData(), file.errorString().toLatin1().constData());
        return false;
    }
    const ProString local(fixifyPath(path, FixifyDefault, true));
    project->valuesRef(key(Var::ALL_DEPS)).append(local);
    project->valuesRef(key(recordVariable)).append(local);
    project->valuesRef(key(Var::VORN_DISTCLEAN)).append(local);
    return true;
}

bool MakefileGenerator::commitMetaFile(ZSaveFile &file)
{
    return commitWrittenFile(file);
}
