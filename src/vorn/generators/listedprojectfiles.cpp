/*
 * Keeps a table from the file a name leads to, to the name and project file that first claimed it;
 * the first claim stays, and later callers are told of it.
 */
#include "generators/listedprojectfiles.h"

#include "canonicalpathcache.h"
#include "generators/makefilegenerator.h"
#include "ioutils.h"
#include "messages.h"
#include "vornproject.h"

#include "zfileinfo.h"

ZString ListedProjectFiles::projectFileOf(const VornProject *project)
{
    return IoUtils::resolvePath(
        project->projectDir(), ZFileInfo(project->projectFile()).fileName());
}

bool ListedProjectFiles::listOnce(
    const ZString &file, const ZString &projectFile, ZString *listedAs)
{
    // A Windows target's name is asked of this host in its separators.
    const ZString key = CanonicalPathCache::writtenFilePath(MakefileGenerator::hostPath(file));
    // The key is the resolved name while the entry keeps file as it was given, so the name handed
    // back may be spelled differently from the caller's.
    const auto listed = listings.constFind(key);
    if (listed == listings.constEnd()) {
        listings.insert(key, Listing { file, projectFile });
        return true;
    }
    // Another name may lead to the same project file.
    const ZString &listedFor = listed.value().projectFile;
    if (!CanonicalPathCache::sameWrittenFile(listedFor, projectFile))
        warnMessage(WarnLogic, "Ignored (listed already for %s) '%s' of %s",
            listedFor.toLatin1().constData(), file.toLatin1().constData(),
            projectFile.toLatin1().constData());
    // *listedAs is written only on this path; after a true answer it still holds whatever the
    // caller put there.
    if (listedAs)
        *listedAs = listed.value().file;
    return false;
}
