// The default version resource script of a Windows application or shared library,
// and the name of the compiled resource of whatever script RC_FILE holds.
#include "generators/win32/win32makefilegenerator.h"

#include "generators/makefilegenerator_p.h"
#include "generators/projectvariables.h"
#include "ioutils.h"
#include "option.h"
#include "vornproject.h"
#include "workingdirectory.h"
#include "writtenfiles.h"

#include "latin1text.h"
#include "zdir.h"
#include "zfileinfo.h"
#include "zsavefile.h"

#include <stdio.h>
#include <stdlib.h>

namespace {

// The first value of the variable read as an integer, its base taken from the
// text as in C ("0x" hexadecimal, a leading "0" octal); the default when the
// variable is empty. Language and code page are 16-bit numbers in a resource
// script: any other text ends the program, naming the variable.
int resourceNumber(VornProject *project, const char *variable, int defaultValue)
{
    const ZString text = project->first(key(variable)).toZString();
    if (text.isEmpty())
        return defaultValue;
    bool ok = false;
    const int value = text.toInt(&ok, 0);
    if (!ok || value < 0 || value > 0xffff) {
        fprintf(stderr, "%s must be a number from 0 to 0xffff, not \"%s\".\n", variable,
            text.toLatin1().constData());
        exit(1);
    }
    return value;
}

// At least four lower-case hexadecimal digits.
ZString hex4(int value)
{
    return ZString::number(value, 16).rightJustified(4, ZChar('0'));
}

// The first value of VERSION as four or more numbers joined by "."; empty parts
// are dropped and missing ones are "0".
ZString versionText(VornProject *project)
{
    ZStringList parts
        = project->first(key(Var::VERSION)).toZString().split(ZChar('.'), ZString::SkipEmptyParts);
    while (parts.size() < 4)
        parts.append(latin1("0"));
    return parts.join(ZChar('.'));
}

} // namespace

ZString escapeCString(const ZString &text)
{
    ZString escaped = text;
    escaped.replace(ZChar('\\'), latin1("\\\\"));
    escaped.replace(ZChar('"'), latin1("\\\""));
    escaped.prepend(ZChar('"'));
    escaped.append(ZChar('"'));
    return escaped;
}

void Win32MakefileGenerator::writeDefaultResourceFile()
{
    if (Option::runMode == Option::ModeUnset)
        return;

    const ZString manifest = manifestFile();
    const bool forced = !project->isEmpty(key(Var::VORN_WRITE_DEFAULT_RC));
    const bool wanted = forced
        || ((!project->isEmpty(key(Var::VERSION)) || !project->isEmpty(key(Var::RC_ICONS))
                || !manifest.isEmpty())
            && project->isEmpty(key(Var::RC_FILE)) && project->isEmpty(key(Var::RES_FILE))
            && !configActive("no_generated_target_info")
            && (configActive("shared") || !project->isEmpty(key(Var::VORN_APP_FLAG))));

    if (wanted) {
        const ZString target = project->first(key(Var::TARGET)).toZString();
        const ZString scriptName = ZDir::cleanPath(project->first(key(Var::OUT_PWD)).toZString()
            + ZChar('/') + target + latin1("_resource.rc"));

        const ZString version = versionText(project);
        ZString commaVersion = version;
        commaVersion.replace(ZChar('.'), ZChar(','));
        ZString product = project->values(key(Var::VORN_TARGET_PRODUCT)).join(ZChar(' '));
        if (project->isEmpty(key(Var::VORN_TARGET_PRODUCT)))
            product = target;
        const int language = resourceNumber(project, Var::RC_LANG, 0x0409);
        const int codePage = resourceNumber(project, Var::RC_CODEPAGE, 1200);

        ZString rc;
        rc += latin1("#include <windows.h>\n\n");
        const ProStringList icons = project->values(key(Var::RC_ICONS));
        for (int i = 0; i < icons.size(); ++i) {
            const ZString icon = fixifyPath(icons.at(i).toZString(), FixifyAbsolute, true);
            rc += latin1("IDI_ICON") + ZString::number(i + 1) + latin1("\tICON\tDISCARDABLE\t")
                + escapeCString(icon) + ZChar('\n');
        }
        if (!icons.isEmpty())
            rc += ZChar('\n');
        if (!manifest.isEmpty()) {
            rc += project->first(key(Var::TEMPLATE)) == "lib"
                ? latin1("ISOLATIONAWARE_MANIFEST_RESOURCE_ID")
                : latin1("CREATEPROCESS_MANIFEST_RESOURCE_ID");
            rc += latin1(" RT_MANIFEST \"") + manifest + latin1("\"\n");
        }
        rc += latin1("VS_VERSION_INFO VERSIONINFO\n");
        rc += latin1("\tFILEVERSION ") + commaVersion + ZChar('\n');
        rc += latin1("\tPRODUCTVERSION ") + commaVersion + ZChar('\n');
        rc += latin1("\tFILEFLAGSMASK 0x3fL\n"
                     "#ifdef _DEBUG\n"
                     "\tFILEFLAGS VS_FF_DEBUG\n"
                     "#else\n"
                     "\tFILEFLAGS 0x0L\n"
                     "#endif\n"
                     "\tFILEOS VOS__WINDOWS32\n");
        rc += configActive("shared") ? latin1("\tFILETYPE VFT_DLL\n")
                                     : latin1("\tFILETYPE VFT_APP\n");
        rc += latin1("\tFILESUBTYPE 0x0L\n"
                     "\tBEGIN\n"
                     "\t\tBLOCK \"StringFileInfo\"\n"
                     "\t\tBEGIN\n");
        rc += latin1("\t\t\tBLOCK \"") + hex4(language) + hex4(codePage) + latin1("\"\n");
        rc += latin1("\t\t\tBEGIN\n");
        const struct
        {
            const char *name;
            ZString value;
            const char *variable; // the value's variable, for a message
        } strings[] = {
            { "CompanyName", project->values(key(Var::VORN_TARGET_COMPANY)).join(ZChar(' ')),
                Var::VORN_TARGET_COMPANY },
            { "FileDescription",
                project->values(key(Var::VORN_TARGET_DESCRIPTION)).join(ZChar(' ')),
                Var::VORN_TARGET_DESCRIPTION },
            { "FileVersion", version, Var::VERSION },
            { "LegalCopyright", project->values(key(Var::VORN_TARGET_COPYRIGHT)).join(ZChar(' ')),
                Var::VORN_TARGET_COPYRIGHT },
            { "OriginalFilename", target + project->first(key(Var::TARGET_EXT)).toZString(),
                Var::TARGET },
            { "ProductName", product, Var::VORN_TARGET_PRODUCT },
            { "ProductVersion", version, Var::VERSION },
        };
        // A line break would end the string and start a statement of the
        // script's own; a double quote in a string is written twice.
        for (const auto &entry : strings) {
            if (metaValueHoldsLineBreak(scriptName, latin1(entry.variable), entry.value)) {
                substituteFailed = true;
                return;
            }
            ZString value = entry.value;
            value.replace(ZChar('"'), latin1("\"\""));
            rc += latin1("\t\t\t\tVALUE \"") + latin1(entry.name) + latin1("\", \"") + value
                + latin1("\\0\"\n");
        }
        rc += latin1("\t\t\tEND\n"
                     "\t\tEND\n"
                     "\t\tBLOCK \"VarFileInfo\"\n"
                     "\t\tBEGIN\n");
        rc += latin1("\t\t\tVALUE \"Translation\", 0x") + hex4(language) + latin1(", ")
            + ZString::number(codePage).rightJustified(4, ZChar(' ')) + ZChar('\n');
        rc += latin1("\t\tEND\n"
                     "\tEND\n"
                     "/* End of Version info */\n"
                     "\n");

        // An unchanged script is left alone, so that its time stamp does not make
        // the resource compile again.
        const ZByteArray bytes = rc.toLatin1();
        // A regular file only, opened without a wait: a pipe would keep the read
        // waiting. One larger than the new script differs from it.
        ZByteArray oldBytes;
        ZString reason;
        const bool same = IoUtils::readRegularFile(scriptName, bytes.size(), &oldBytes, &reason)
                == IoUtils::ReadFileOk
            && oldBytes == bytes;
        if (!same) {
            ZSaveFile file(scriptName);
            if (!file.open(ZIODevice::WriteOnly)) {
                ZDir().mkpath(ZFileInfo(scriptName).path());
                if (!file.open(ZIODevice::WriteOnly)) {
                    fprintf(
                        stderr, "Cannot open for writing: %s", scriptName.toLatin1().constData());
                    exit(1);
                }
            }
            file.write(bytes);
            if (!commitWrittenFile(file))
                exit(1);
        }
        // Written by this tool, not by the build: distclean removes it with the
        // makefile.
        project->valuesRef(key(Var::VORN_DISTCLEAN))
            .append(ProString(fixifyPath(scriptName, FixifyDefault, true)));
        if (!forced)
            project->valuesRef(key(Var::RC_FILE)).prepend(ProString(scriptName));
    }

    // The compiled resource of the script.
    if (project->isEmpty(key(Var::RC_FILE)))
        return;
    if (!project->isEmpty(key(Var::RES_FILE))) {
        fprintf(stderr, "Both rc and res file specified.\n");
        fprintf(stderr, "Please specify one of them, not both.");
        exit(1);
    }
    ZString name = project->first(key(Var::RC_FILE)).toZString();
    if (currentDirectory() != Option::outputDir)
        project->valuesRef(key(Var::RC_FILE))[0] = ProString(ZFileInfo(name).absoluteFilePath());
    // The compiled resource is named after the script's own file name: its ".rc"
    // ending becomes the resource extension ("app.rc.rc" gives "app.rc.res"); the
    // folders above it play no part.
    ZString resourceName = cachedFileInfo(name).fileName();
    if (resourceName.endsWith(latin1(".rc")))
        resourceName = resourceName.left(resourceName.size() - 3) + Option::resExtension;
    else
        resourceName.replace(latin1(".rc"), Option::resExtension);
    project->valuesRef(key(Var::RES_FILE)).append(ProString(resourceName));
    const ZString resourceDir = configActive("staticlib")
        ? project->first(key(Var::DESTDIR)).toZString()
        : project->first(key(Var::OBJECTS_DIR)).toZString();
    ZString resource = project->first(key(Var::RES_FILE)).toZString();
    if (!resourceDir.isEmpty())
        resource.prepend(resourceDir + Option::dirSeparator);
    project->valuesRef(key(Var::RES_FILE))[0]
        = ProString(Option::fixPathString(resource, cleanTargetForm));
    const ProStringList resources = project->values(key(Var::RES_FILE));
    project->valuesRef(key(Var::POST_TARGETDEPS)) += resources;
    project->valuesRef(key(Var::CLEAN_FILES)) += resources;
}
