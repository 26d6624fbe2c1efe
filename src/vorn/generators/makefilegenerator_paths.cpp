// The generators' questions about paths, answered by what the run knows of the
// file system (DiskKnowledge) in this machine's form of each path.
#include "generators/depfilename.h"
#include "generators/makefilegenerator.h"

#include "diskknowledge.h"
#include "option.h"

ZString MakefileGenerator::hostPath(const ZString &path)
{
    if (Option::dirSeparator != ZLatin1String("\\"))
        return path;
    ZString result = path;
    result.replace(ZChar('\\'), ZChar('/'));
    return result;
}

ZFileInfo MakefileGenerator::existingFileInfo(const ZString &path)
{
    return DiskKnowledge::run().existing(hostPath(path));
}

MakefileGenerator::ListedNames MakefileGenerator::listedNames(const ZString &dir)
{
    const DiskKnowledge::Listing known = DiskKnowledge::run().listing(hostPath(dir));
    ListedNames answer;
    answer.kind = known.kind == DiskKnowledge::Listing::Missing ? ListedNames::Missing
        : known.kind == DiskKnowledge::Listing::Listed          ? ListedNames::Listed
                                                                : ListedNames::Unlisted;
    answer.names = known.names;
    answer.folded = known.folded;
    return answer;
}

bool MakefileGenerator::knownMissing(const ZString &dir, const ZString &name)
{
    // Only a path whose folder part is dir, as a host path, is answered by the
    // folder's state alone.
    if (Option::dirSeparator == ZLatin1String("\\"))
        return false;
    return DiskKnowledge::run().knownMissing(dir, name);
}

bool MakefileGenerator::joinedCleanPath(
    const ZString &base, const ZString &relative, ZString *result)
{
    if (Option::dirSeparator != ZLatin1String("/"))
        return false;
    bool plainClean = false;
    DepFileName::localForm(relative, &plainClean);
    return DepFileName::joinedClean(
        base, DepFileName::plainAbsoluteSegments(base), relative, result, plainClean);
}

ZFileInfo MakefileGenerator::cachedFileInfo(const ZString &path)
{
    return DiskKnowledge::run().facts(hostPath(path));
}

bool MakefileGenerator::fileExists(const ZString &path)
{
    return existingFileInfo(path).exists();
}

ZString MakefileGenerator::fixedPathString(const ZString &path)
{
    return Option::fixPathString(path, Option::FixPathExpandEnvVars);
}
