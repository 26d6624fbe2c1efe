// The two sections only NMake makefiles have: the inference rules that compile
// C and C++ sources (batch rules per source directory, or plain rules when file
// names clash or CONFIG no_batch asks), and the rule that links or archives
// $(DESTDIR_TARGET), with the manifest embedded as the tool chain's version
// allows.
#include "generators/win32/nmakemakefilegenerator.h"

#include "generators/projectvariables.h"
#include "messages.h"
#include "option.h"
#include "vornproject.h"

#include "latin1text.h"
#include "zdir.h"
#include "zdiriterator.h"
#include "zhash.h"
#include "zregexp.h"
#include "zset.h"
#include "ztextstream.h"

#include <math.h>

namespace {

// The patterns of the C and C++ sources, C first, each extension in its list's
// order.
ZStringList sourceWildcards()
{
    ZStringList patterns;
    for (const ZString &extension : Option::cExtensions)
        patterns.append(ZChar('*') + extension);
    for (const ZString &extension : Option::cppExtensions)
        patterns.append(ZChar('*') + extension);
    return patterns;
}

// The directory part of a source as the project spells it: the text before its
// last backslash when it has one, else before its last "/"; empty for none.
ZString sourceDirectory(const ZString &source)
{
    const ZChar separator = source.indexOf(ZChar('\\')) != -1 ? ZChar('\\') : ZChar('/');
    const int cut = source.lastIndexOf(separator);
    return cut == -1 ? ZString() : source.left(cut);
}

} // namespace

void NmakeMakefileGenerator::writeImplicitRulesPart(ZTextStream &t)
{
    // 1. The suffixes the implicit rules know.
    t << "####### Implicit rules\n\n.SUFFIXES:";
    for (const ZString &extension : Option::cExtensions)
        t << " " << extension;
    for (const ZString &extension : Option::cppExtensions)
        t << " " << extension;
    t << "\n\n";

    // 2 to 5. Batch rules compile by directory, so they need every source file
    // name to be unique across the directories.
    bool batch = !configActive("no_batch");
    ZSet<ZString> sourceDirs;
    if (batch) {
        sourceDirs.insert(latin1("."));
        for (const char *name : { Var::UI_SOURCES_DIR, Var::UI_DIR }) {
            ZString dir = project->first(key(name)).toZString();
            if (dir.endsWith(ZChar('\\')))
                dir.chop(1);
            if (!dir.isEmpty())
                sourceDirs.insert(dir);
        }
        for (const char *name : { Var::SOURCES, Var::GENERATED_SOURCES }) {
            const ProStringList sources = project->values(key(name));
            for (const ProString &source : sources) {
                const ZString dir = sourceDirectory(source.toZString());
                if (!dir.isEmpty())
                    sourceDirs.insert(dir);
            }
        }

        // Each directory once, read on this machine: in its own separators and
        // cleaned after they are turned, so that "..\\s" below s is s itself.
        ZStringList localDirs;
        for (const ZString &dir : fixifyPaths(sourceDirs.values(), FixifyAbsolute, true)) {
            localDirs.append(
                ZDir::cleanPath(Option::fixPathString(dir, Option::FixPathToNormalSeparators)));
        }
        localDirs.removeDuplicates();
        const ZStringList wildcards = sourceWildcards();
        ZHash<ZString, ZString> seenNames;
        for (const ZString &localDir : localDirs) {
            ZDirIterator files(localDir, wildcards, ZDir::Files | ZDir::NoDot | ZDir::NoDotDot);
            while (files.hasNext()) {
                const ZString path = files.next();
                const ZString name = files.fileName();
                const auto seen = seenNames.constFind(name);
                if (seen == seenNames.constEnd()) {
                    seenNames.insert(name, path);
                    continue;
                }
                warnMessage(WarnLogic, "%s conflicts with %s", seen.value().toLatin1().constData(),
                    path.toLatin1().constData());
                batch = false;
            }
        }
        if (!batch) {
            warnMessage(WarnLogic,
                "Automatically turning off nmake's inference rules. (CONFIG += no_batch)");
        }
    }

    if (batch) {
        // 6. The batch rules compile every source; the object rules only list
        // the dependencies.
        project->variables().remove(key(Var::VORN_RUN_CXX));
        project->variables().remove(key(Var::VORN_RUN_CC));

        // 7. One batch rule per source directory and compiler.
        ZString objectsDir = variableLine(key(Var::OBJECTS_DIR));
        if (objectsDir == latin1(".\\"))
            objectsDir = ZString();
        const ZString escapedObjectsDir = escapedVariableLine(key(Var::OBJECTS_DIR));
        const auto writeBatchRules
            = [&](const ZString &dir, const ZStringList &extensions, const char *command) {
                  ZString text = variableLine(key(command));
                  text.replace(latin1("$@"), escapedObjectsDir);
                  for (const ZString &extension : extensions) {
                      t << "{" << escapeDependencyPath(dir) << "}" << extension << "{"
                        << escapeDependencyPath(objectsDir) << "}" << Option::objExtension
                        << "::\n\t" << text << "\n\t$<\n<<\n\n";
                  }
              };
        for (auto it = sourceDirs.constBegin(); it != sourceDirs.constEnd(); ++it) {
            if (it->isEmpty())
                continue;
            writeBatchRules(*it, Option::cppExtensions, Var::VORN_RUN_CXX_IMP_BATCH);
            writeBatchRules(*it, Option::cExtensions, Var::VORN_RUN_CC_IMP_BATCH);
        }
        return;
    }

    // 8. One implicit rule per source extension.
    for (const ZString &extension : Option::cppExtensions) {
        t << extension << Option::objExtension << ":\n\t"
          << variableLine(key(Var::VORN_RUN_CXX_IMP)) << "\n\n";
    }
    for (const ZString &extension : Option::cExtensions) {
        t << extension << Option::objExtension << ":\n\t" << variableLine(key(Var::VORN_RUN_CC_IMP))
          << "\n\n";
    }
}

void NmakeMakefileGenerator::writeBuildRulesPart(ZTextStream &t)
{
    const ProString templateName = project->first(key(Var::TEMPLATE));

    // 1 to 3. "first", "all" and the prerequisites of the target.
    t << "first: all\n";
    t << "all: "
      << escapeDependencyPath(fixifyPath(Option::outputFile.fileName(), FixifyDefault, true)) << " "
      << dependencyVariableLine(key(Var::ALL_DEPS)) << " $(DESTDIR_TARGET)\n\n";
    t << "$(DESTDIR_TARGET): " << dependencyVariableLine(key(Var::PRE_TARGETDEPS)) << " $(OBJECTS) "
      << dependencyVariableLine(key(Var::POST_TARGETDEPS));

    // 4. An aux project builds nothing.
    if (templateName == "aux") {
        t << "\n\n";
        return;
    }

    // 5. The pre-link command.
    if (!project->isEmpty(key(Var::VORN_PRE_LINK)))
        t << "\n\t" << variableLine(key(Var::VORN_PRE_LINK));

    // 6 to 8. The archive or link command, with the manifest where it is embedded.
    const bool embedManifest = (templateName == "app" && configActive("embed_manifest_exe"))
        || (templateName == "lib" && configActive("embed_manifest_dll")
            && !(configActive("plugin") && configActive("no_plugin_manifest")));
    if (configActive("staticlib")) {
        t << "\n\t$(LIBAPP) $(LIBFLAGS) " << variableLine(key(Var::VORN_LINK_O_FLAG))
          << "$(DESTDIR_TARGET) @<<\n\t  ";
        writeResponseList(t, project->values(key(Var::OBJECTS)));
        t << "<<";
    } else if (!embedManifest) {
        t << "\n\t";
        writeLinkCommand(t, ZString(), ZString());
    } else {
        writeManifestLink(t, templateName.toZString());
    }

    // 9, 10. The post-link command, and the end of the rule.
    if (!project->isEmpty(key(Var::VORN_POST_LINK)))
        t << "\n\t" << variableLine(key(Var::VORN_POST_LINK));
    t << "\n";
}

void NmakeMakefileGenerator::writeManifestLink(ZTextStream &t, const ZString &templateName)
{
    const ZString target = variableLine(key(Var::DEST_TARGET));
    const int version = msvcVersionNumber();
    ZString extraOptions;
    ZString manifest = project->first(key(Var::VORN_MANIFEST)).toZString();

    // 1. Without a manifest of the project's the linker writes one: into a file
    // before 12.0, straight into the binary from 12.0 on.
    const bool linkerManifest = manifest.isEmpty();
    if (linkerManifest) {
        if (version < 1200) {
            manifest = target + latin1(".embed.manifest");
            extraOptions = latin1("/MANIFEST /MANIFESTFILE:") + escapeFilePath(manifest);
            project->valuesRef(key(Var::VORN_CLEAN)).append(ProString(manifest));
        } else {
            extraOptions = latin1("/MANIFEST:embed");
        }
    } else {
        manifest = fixifyPath(manifest, FixifyDefault, true);
    }

    // 2, 3. The manifest's resource number, and whether the link is incremental.
    const ZString resourceId = latin1(templateName == latin1("app") ? "1" : "2");
    bool incremental = true;
    const ZRegExp incrementalOff(latin1("(/|-)INCREMENTAL:NO"), Zu::CaseSensitive);
    const ProStringList linkerFlags = project->values(key(Var::VORN_LFLAGS));
    for (const ProString &flag : linkerFlags) {
        if (flag.toZString().indexOf(incrementalOff) != -1) {
            incremental = false;
            break;
        }
    }

    // 4. An incremental link takes the manifest as a resource; it is linked again
    // only when the manifest changed.
    if (version < 1200 && incremental) {
        const ZString rc = target + latin1("_manifest.rc");
        const ZString res = target + latin1("_manifest.res");
        project->valuesRef(key(Var::VORN_CLEAN)).append(ProString(rc));
        project->valuesRef(key(Var::VORN_CLEAN)).append(ProString(res));
        const ZString rcFile = escapeFilePath(rc);
        const ZString resFile = escapeFilePath(res);
        t << "\n\techo " << resourceId
          << " /* CREATEPROCESS_MANIFEST_RESOURCE_ID */ 24 /* RT_MANIFEST */ "
          << escapeCString(manifest) << ">" << rcFile;
        if (linkerManifest) {
            const ZString manifestFile = escapeFilePath(manifest);
            const ZString backup = target + latin1("_manifest.bak");
            project->valuesRef(key(Var::VORN_CLEAN)).append(ProString(backup));
            const ZString backupFile = escapeFilePath(backup);
            t << "\n\tif not exist $(DESTDIR_TARGET) if exist " << manifestFile << " del "
              << manifestFile;
            t << "\n\tif exist " << manifestFile << " copy /Y " << manifestFile << " "
              << backupFile;
            t << "\n\t";
            writeLinkCommand(t, extraOptions,
                latin1("\n!IF EXIST(") + resFile + latin1(")\n") + resFile + latin1("\n!ENDIF"));
            t << "\n\tif exist " << backupFile << " fc /b " << manifestFile << " " << backupFile
              << " >NUL || del " << backupFile;
            t << "\n\tif not exist " << backupFile << " rc.exe /fo" << resFile << " " << rcFile;
            t << "\n\tif not exist " << backupFile << " ";
            writeLinkCommand(t, extraOptions, resFile);
            t << "\n\tif exist " << backupFile << " del " << backupFile;
        } else {
            t << "\n\trc.exe /fo" << resFile << " " << rcFile;
            t << "\n\t";
            writeLinkCommand(t, extraOptions, resFile);
        }
        return;
    }

    // 5. A plain link; older compilers embed the manifest with the manifest tool.
    t << "\n\t";
    writeLinkCommand(t, extraOptions, ZString());
    if (version < 1200) {
        t << "\n\tmt.exe /nologo /manifest " << escapeFilePath(manifest)
          << " /outputresource:$(DESTDIR_TARGET);" << resourceId;
    }
}

void NmakeMakefileGenerator::writeLinkCommand(
    ZTextStream &t, const ZString &extraOptions, const ZString &extraInline)
{
    t << "$(LINKER) $(LFLAGS)";
    if (!extraOptions.isEmpty())
        t << " " << extraOptions;
    t << " " << variableLine(key(Var::VORN_LINK_O_FLAG)) << "$(DESTDIR_TARGET) @<<\n";
    writeResponseList(t, project->values(key(Var::OBJECTS)));
    t << "$(LIBS)\n";
    if (!extraInline.isEmpty())
        t << extraInline << "\n";
    t << "<<";
}

void NmakeMakefileGenerator::writeResponseList(ZTextStream &t, const ProStringList &files)
{
    // Inline files are read line by line: a line stays within 1000 characters
    // unless one name alone is longer.
    int lineLength = 0;
    for (const ProString &file : files) {
        const ZString entry = escapeFilePath(file.toZString());
        if (lineLength != 0) {
            if (lineLength + entry.size() > 1000) {
                t << "\n";
                lineLength = 0;
            } else {
                t << " ";
                ++lineLength;
            }
        }
        t << entry;
        lineLength += entry.size();
    }
    t << "\n";
}

int NmakeMakefileGenerator::msvcVersionNumber()
{
    bool ok = false;
    const float version = project->first(key(Var::MSVC_VER)).toZString().toFloat(&ok);
    if (!ok)
        return 800;
    // Rounded to the nearest tenth first: "14.2" as a float times 100 falls just
    // below 1420 on some floating-point units.
    const double tenths = floor(double(version) * 10.0 + 0.5);
    if (tenths >= 214748364.0)
        return 2147483640;
    if (tenths <= -214748364.0)
        return -2147483640;
    return int(tenths) * 10;
}
