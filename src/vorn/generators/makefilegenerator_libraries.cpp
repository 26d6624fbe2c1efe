// Library flags of link lines and the meta files of linked libraries.
#include "generators/makefilegenerator.h"
#include "generators/makefilegenerator_p.h"
#include "generators/projectvariables.h"
#include "latin1text.h"

#include "messages.h"
#include "option.h"
#include "vornmetainfo.h"
#include "vornproject.h"

#include "zlogging.h"

#include <algorithm>

#include <stdio.h>

ZString MakefileGenerator::libraryMetaBase(const ZString &library)
{
    // The meta file is looked for on this machine: in its own separators, whatever
    // separator the target uses.
    return Option::fixPathString(fixifyPath(library, FixifyFromBuildDir | FixifyToSourceDir, true),
        Option::FixPathToNormalSeparators);
}

ZString MakefileGenerator::projectDirectoryName()
{
    // The form fixifyPath compares its cleaned results to, towards the project.
    const ZString &match = pathFixer.projectDirectoryForm();
    const int cut = std::max(match.lastIndexOf(ZChar('/')), match.lastIndexOf(ZChar('\\')));
    return match.mid(cut + 1);
}

bool MakefileGenerator::readLibraryPrl(ZString &library)
{
    const ZString fixed = libraryMetaBase(library);
    // A meta file found for the reference itself means the reference named the
    // library without its real file name ("bare"); one found only after the
    // extension is cut leaves the reference as it is.
    ZString metaFile = VornMetaInfo::findLibraryInfoFile(fixed);
    const bool bare = !metaFile.isEmpty();
    if (!bare) {
        // The last "." of the whole path, even one in a directory name.
        const int dot = fixed.lastIndexOf(ZChar('.'));
        if (dot != -1)
            metaFile = VornMetaInfo::findLibraryInfoFile(fixed.left(dot));
    }
    if (metaFile.isEmpty())
        return false;

    const ZByteArray metaName = metaFile.toLatin1();
    VornMetaInfo meta(project);
    debugMessage(1, "Processing PRL file: %s", metaName.constData());
    if (!meta.readLibrary(metaFile)) {
        fprintf(stderr, "Error processing meta file %s\n", metaName.constData());
        return false;
    }
    const ZString ignoreValue = ZString(ZLatin1String("no_read_prl_")) + meta.type().toLower();
    if (project->values(key(Var::CONFIG)).contains(ignoreValue)) {
        debugMessage(2, "Ignored meta file %s [%s]", metaName.constData(),
            meta.type().toLatin1().constData());
        return false;
    }

    // The libraries the library needs: the caller resolves these next.
    project->valuesRef(key(Var::VORN_CURRENT_PRL_LIBS))
        = meta.variables().value(key(Var::VORN_PRL_LIBS));

    // Only the defines the consuming project asks for are taken over.
    const ProStringList exported = project->values(key(Var::PRL_EXPORT_DEFINES));
    ProStringList &defines = project->valuesRef(key(Var::DEFINES));
    for (const ProString &define : meta.variables().value(key(Var::VORN_PRL_DEFINES))) {
        if (!defines.contains(define) && exported.contains(define))
            defines.append(define);
    }

    if (bare) {
        const ZString target = meta.first(key(Var::VORN_PRL_TARGET)).toZString();
        if (target.isEmpty()) {
            fprintf(stderr, "Error: %s does not define VORN_PRL_TARGET\n", metaName.constData());
        } else if (target.indexOf(ZChar('.')) == -1
            && !meta.variables().value(key(Var::VORN_PRL_CONFIG)).contains("lib_bundle")) {
            fprintf(stderr, "Error: %s defines VORN_PRL_TARGET without extension\n",
                metaName.constData());
        } else {
            const int nameStart
                = 1 + std::max(library.lastIndexOf(ZChar('/')), library.lastIndexOf(ZChar('\\')));
            debugMessage(1, "  Replacing library reference %s with %s",
                library.mid(nameStart).toLatin1().constData(), target.toLatin1().constData());
            library.replace(nameStart, 1000, target);
        }
    }

    // The build file depends on the meta file and is regenerated when it changes.
    const ProString recorded(fixifyPath(metaFile, FixifyDefault, true));
    appendOnce(project->valuesRef(key(Var::VORN_PRL_INTERNAL_FILES)), recorded);
    appendOnce(project->valuesRef(key(Var::VORN_INTERNAL_INCLUDED_FILES)), recorded);
    return true;
}

LibraryFlagKind MakefileGenerator::classifyLibFlag(const ProString &flag, ProString *argument)
{
    const ZString text = flag.toZString();
    if (text.startsWith(ZLatin1String("-L"))) {
        *argument = flag.mid(2);
        return LibraryFlagKind::SearchPath;
    }
    if (text.startsWith(ZLatin1String("-l"))) {
        *argument = flag.mid(2);
        return LibraryFlagKind::Library;
    }
    if (text.startsWith(ZChar('-')))
        return LibraryFlagKind::Other;
    return LibraryFlagKind::File;
}

ProString MakefileGenerator::fixLibFlag(const ProString &)
{
    ZMessageSender("generators/makefile", __LINE__,
        "virtual ProString MakefileGenerator::fixLibFlag(const ProString &)")
        .fatal("MakefileGenerator::fixLibFlag() called");
}

ProStringList MakefileGenerator::fixLibFlags(const ProKey &variable)
{
    // A copy: a generator's fixLibFlag may change the project's variables.
    const ProStringList flags = project->valuesRef(variable);
    ProStringList fixed;
    fixed.reserve(flags.size());
    for (const ProString &flag : flags)
        fixed.append(fixLibFlag(flag));
    return fixed;
}

ZString MakefileGenerator::specDir()
{
    if (specDirCache.isEmpty())
        specDirCache = fixifyPath(project->specDir, FixifyDefault, true);
    return specDirCache;
}
