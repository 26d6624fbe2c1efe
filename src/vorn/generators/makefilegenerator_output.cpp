// The makefile output frame: choosing and opening the output file, driving the
// writing of one build pass, the tool variables, and the base forms of the body
// and stub writers.
#include "generators/makefilegenerator.h"

#include "option.h"
#include "vornproject.h"

#include "zdir.h"
#include "ztextstream.h"

namespace {

ZString latin1(const char *text)
{
    return ZString::fromLatin1(text);
}

} // namespace

bool MakefileGenerator::writeOutput()
{
    if (!project)
        return false;
    if (Option::runMode != Option::GenerateProject && Option::runMode != Option::GenerateMakefile)
        return true;

    bool written;
    {
        ZTextStream t(&Option::outputFile);
        written = writeMakefileBody(t);
    }
    if (!written) {
        warnMessage(WarnLogic, "Unable to generate output for: %s [TEMPLATE %s]",
            Option::outputFile.fileName().toLatin1().constData(),
            project->first(ProKey("TEMPLATE")).toLatin1().constData());
        if (ZFile::exists(Option::outputFile.fileName()))
            Option::outputFile.remove();
    }
    // A body that could not be written is a failed generation, not a success.
    return written;
}

bool MakefileGenerator::openOutputFile(ZFile &file, const ZString &buildName)
{
    ZString directory;
    if (!file.fileName().isEmpty()) {
        if (ZDir::isRelativePath(file.fileName()))
            file.setFileName(Option::outputDir + ZChar('/') + file.fileName());
        if (cachedFileInfo(file.fileName()).isDir())
            directory = file.fileName() + ZChar('/');
    }
    if (!directory.isEmpty() || file.fileName().isEmpty()) {
        const ProKey makefileKey("MAKEFILE");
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

    const ProKey vornMakefile("VORN_MAKEFILE");
    if (project->isEmpty(vornMakefile))
        project->valuesRef(vornMakefile).append(ProString(file.fileName()));

    const int slash = file.fileName().lastIndexOf(ZChar('/'));
    if (slash != -1)
        ensureDirectory(file.fileName().left(slash));
    if (!file.open(ZIODevice::WriteOnly | ZIODevice::Truncate | ZIODevice::Text))
        return false;

    const ZFileInfo written(Option::outputFile);
    ZString outputDir;
    if (written.isSymLink())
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

void MakefileGenerator::writeToolVariables(ZTextStream &t)
{
    static const char *const tools[][2] = {
        { "VORN          = ", "VORN_VORN" },
        { "DEL_FILE      = ", "VORN_DEL_FILE" },
        { "CHK_DIR_EXISTS= ", "VORN_CHK_DIR_EXISTS" },
        { "MKDIR         = ", "VORN_MKDIR" },
        { "COPY          = ", "VORN_COPY" },
        { "COPY_FILE     = ", "VORN_COPY_FILE" },
        { "COPY_DIR      = ", "VORN_COPY_DIR" },
        { "INSTALL_FILE  = ", "VORN_INSTALL_FILE" },
        { "INSTALL_PROGRAM = ", "VORN_INSTALL_PROGRAM" },
        { "INSTALL_DIR   = ", "VORN_INSTALL_DIR" },
    };
    for (const auto &tool : tools)
        t << tool[0] << variableLine(ProKey(tool[1])) << endl;
    const ZString vorn = variableLine(ProKey("VORN_VORN"));
    t << "ZINSTALL      = " << vorn << " -install zinstall" << endl;
    t << "ZINSTALL_PROGRAM = " << vorn << " -install zinstall -exe" << endl;
    t << "SYMLINK       = " << variableLine(ProKey("VORN_SYMBOLIC_LINK")) << endl;
    t << "DEL_DIR       = " << variableLine(ProKey("VORN_DEL_DIR")) << endl;
    t << "MOVE          = " << variableLine(ProKey("VORN_MOVE")) << endl;
}

// The base bodies below need the shared makefile sections (object rules, install
// rules, regeneration rules); until a generator supplies its own body they report
// that nothing was generated.

bool MakefileGenerator::writeMakefileBody(ZTextStream &)
{
    return false;
}

bool MakefileGenerator::writeStub(ZTextStream &)
{
    return false;
}
