// Library flags of link lines and the meta files of linked libraries.
#include "generators/makefilegenerator.h"

#include "vornproject.h"

#include "zlogging.h"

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

ZString MakefileGenerator::specDir()
{
    if (specDirCache.isEmpty())
        specDirCache = fixifyPath(project->specDir, FixifyDefault, true);
    return specDirCache;
}
