// Path fixing between the project's directory and the output directory.
#include "generators/pathfixer.h"

#include "generators/depfilename.h"
#include "generators/foundfilenames.h"
#include "generators/makefilegenerator.h" // existingFileInfo, the run's file cache
#include "generators/projectvariables.h"

#include "canonicalpathcache.h"
#include "messages.h"
#include "option.h"
#include "vornproject.h"
#include "workingdirectory.h"

#include "latin1text.h"
#include "zdir.h"
#include "zfileinfo.h"

#include <algorithm>

#include <string.h>

namespace {

// The directory with links, "." and ".." resolved when it exists.
ZString canonicalDirectory(const ZString &dir)
{
    const ZFileInfo info = MakefileGenerator::existingFileInfo(dir);
    return info.exists() ? CanonicalPathCache::canonicalFilePath(dir) : dir;
}

// Whether the path is relative for the build file: on a Windows target a drive
// letter and a colon ("C:/x", "c:\\x") begin an absolute path, although this
// machine would read it as a relative one.
bool isRelativeForTarget(const ZString &path, bool windowsTarget)
{
    if (windowsTarget && path.size() > 1 && path.at(1) == ZChar(':') && path.at(0).isLetter())
        return false;
    return ZDir::isRelativePath(path);
}

// The target form of the text, cleaned or not. A text without backslashes or
// quotes, on a target whose separator is "/", needs at most the cleaning, which
// is worked out here without the cache lookup of Option::fixPathString.
ZString targetPathForm(const ZString &text, bool clean, bool literalBackslashes = false)
{
    if (Option::dirSeparator == ZLatin1String("/")) {
        if (literalBackslashes)
            return clean ? ZDir::cleanPath(text) : text;
        const ZChar *units = text.constData();
        const int size = text.size();
        int i = 0;
        while (i < size && units[i].unicode() != '\\' && units[i].unicode() != '"'
            && units[i].unicode() != '\'')
            ++i;
        if (i == size)
            return clean ? ZDir::cleanPath(text) : text;
    }
    return Option::fixPathString(text,
        clean ? uchar(Option::FixPathClean | Option::FixPathToTargetSeparators)
              : uchar(Option::FixPathToTargetSeparators));
}

} // namespace

void PathFixer::bind(
    VornProject *boundProject, bool windowsTargetMode, const FoundFileNames *boundFoundNames)
{
    project = boundProject;
    windowsTarget = windowsTargetMode;
    foundNames = boundFoundNames;
    context.valid = false;
}

ZString PathFixer::localForm(const ZString &text, const ZString &folder, bool *plainClean) const
{
    if (foundNames && text.indexOf(ZLatin1String("$(")) != -1
        && foundNames->holdsOnlyLiteralEnvironmentReferences(text, folder)) {
        *plainClean = false;
        return Option::fixPathString(
            text, Option::FixPathClean | Option::FixPathToNormalSeparators);
    }
    return DepFileName::localForm(text, plainClean);
}

const ZString &PathFixer::projectDirectoryForm()
{
    return currentContext().destinations[1][1].match;
}

void PathFixer::refresh()
{
    static const ProKey configKey = key(Var::CONFIG);
    static const ProKey depthKey = key(Var::VORN_PROJECT_DEPTH);

    const ProStringList config = project->values(configKey);
    const ZString projectDir = project->projectDir();
    const ZString workingDir = currentDirectory();

    const int runMode = int(Option::runMode);
    int depth = 4;
    if (Option::runMode == Option::GenerateMakefile || Option::runMode == Option::GeneratePrl) {
        if (!project->isEmpty(depthKey))
            depth = project->first(depthKey).toZString().toInt();
        else if (Option::outputDirDepth != -1)
            depth = Option::outputDirDepth;
    }

    // The texts kept are mostly the very strings asked about: shared, equal at once.
    const auto same = [](const ZString &kept, const ZString &now) {
        return kept.isSharedWith(now) || kept == now;
    };
    // Whether the canonical forms worked out still hold: canonicalDirectory takes a
    // directory that exists in its canonical form, and one that does not as it is.
    const auto sameFileSystem = [this] {
        const ZFileSystemStamp &stamp = context.stamp;
        return stamp == ZFileSystemStamp::current()
            || (!stamp.mayHaveAltered() && !stamp.mayHaveMade(context.projectDir)
                && !stamp.mayHaveMade(context.outputDir) && !stamp.mayHaveMade(context.workingDir));
    };
    if (context.valid && context.config.isSharedWith(config) && context.runMode == runMode
        && context.depth == depth && same(context.projectDir, projectDir)
        && same(context.outputDir, Option::outputDir) && same(context.workingDir, workingDir)
        && same(context.separator, Option::dirSeparator) && sameFileSystem())
        return;

    context.config = config;
    context.projectDir = projectDir;
    context.outputDir = Option::outputDir;
    context.workingDir = workingDir;
    context.separator = Option::dirSeparator;
    context.stamp = ZFileSystemStamp::current();
    context.runMode = runMode;
    context.depth = depth;
    const ZString noFixpath = ZString::fromLatin1("no_fixpath");
    context.noFixpath = project->isActiveConfig(ZStringRef(&noFixpath));

    // A project that was never read (project mode) lives in the current directory.
    const ZString &sourceDir = projectDir.isEmpty() ? workingDir : projectDir;
    context.projectCanonical = canonicalDirectory(sourceDir);
    context.outputCanonical = canonicalDirectory(Option::outputDir);
    context.projectBase = context.projectCanonical;
    if (!context.projectBase.endsWith(ZChar('/')))
        context.projectBase += ZChar('/');
    context.outputBase = context.outputCanonical;
    if (!context.outputBase.endsWith(ZChar('/')))
        context.outputBase += ZChar('/');
    const bool slashTarget = Option::dirSeparator == ZLatin1String("/");
    context.projectSegments
        = slashTarget ? DepFileName::plainAbsoluteSegments(context.projectCanonical) : -1;
    context.outputSegments
        = slashTarget ? DepFileName::plainAbsoluteSegments(context.outputCanonical) : -1;
    const ZString &separator = Option::dirSeparator;
    for (int toProject = 0; toProject < 2; ++toProject) {
        for (int clean = 0; clean < 2; ++clean) {
            const uchar targetForm = clean
                ? uchar(Option::FixPathClean | Option::FixPathToTargetSeparators)
                : uchar(Option::FixPathToTargetSeparators);
            Context::Destination &target = context.destinations[toProject][clean];
            target.match = Option::fixPathString(
                toProject ? context.projectCanonical : context.outputCanonical, targetForm);
            // The destination and then its ancestors up to the depth, each with
            // the separator; the root never counts.
            target.climb = ZStringList(target.match + separator);
            ZString ancestor = target.match;
            for (int level = 1; level <= depth; ++level) {
                const int cut = separator.isEmpty() ? -1 : ancestor.lastIndexOf(separator);
                if (cut == -1)
                    break;
                ancestor = ancestor.left(cut);
                if (ancestor.isEmpty())
                    break;
                target.climb.append(ancestor + separator);
            }
        }
    }
    context.valid = true;
}

ZString PathFixer::fix(
    const ZString &path, const DepFileName *known, int flags, bool clean, bool *plainResult)
{
    // The scans fix the names of a few directories again and again: a plain name
    // takes its directory's part (traced fixes are worked out one by one).
    ZString joined;
    if (frozen && clean && known && known->isPlainLocal() && !(flags & LiteralBackslashes)
        && Option::debugLevel < 3 && Option::dirSeparator == ZLatin1String("/")
        && fixJoined(path, flags, plainResult, &joined))
        return joined;
    return fixWhole(path, known, flags, clean, plainResult);
}

const PathFixer::JoinedPart &PathFixer::joinedPart(const ZChar *dir, int size, int flags)
{
    uint hash = 0x811c9dc5u;
    for (int i = 0; i < size; ++i)
        hash = (hash ^ dir[i].unicode()) * 0x01000193u;
    hash = (hash ^ uint(flags)) * 0x01000193u;
    // A project with many source folders asks of many directories: the parts
    // are found by their hash, the few of one hash chained.
    const int first = joinedIndex.value(hash, -1);
    for (int index = first; index >= 0; index = joinedParts.at(index).next) {
        const JoinedPart &part = joinedParts.at(index);
        if (part.flags == flags && part.dir.size() == size
            && memcmp(part.dir.constData(), dir, size_t(size) * sizeof(ZChar)) == 0)
            return part;
    }
    JoinedPart part;
    part.next = first;
    part.flags = flags;
    part.dir = ZString(dir, size);
    static const ZString sample(ZLatin1String("vorn-fix-sample"));
    const ZString joinedText = part.dir + ZChar('/') + sample;
    const DepFileName joined = DepFileName::ofPlainText(joinedText);
    bool plain = false;
    const ZString fixed = fixWhole(joinedText, &joined, flags, true, &plain);
    const int cut = fixed.size() - sample.size();
    part.usable = fixed.endsWith(sample) && (cut == 0 || fixed.at(cut - 1) == ZChar('/'));
    if (part.usable) {
        part.prefix = fixed.left(cut);
        part.plain = plain;
        // The one name below the directory on the way to the destination: its
        // path is the destination's or one of the folders it climbs to.
        const bool absoluteRoute = (flags & Absolute) || (!(flags & Relative) && context.noFixpath);
        if (!absoluteRoute) {
            const ZString absolute = fixWhole(
                joinedText, &joined, (flags & FromBuildDir) | Absolute | Relative, true, nullptr);
            const ZString folder = absolute.left(absolute.size() - sample.size());
            const ZString destination
                = context.destinations[(flags & ToSourceDir) ? 1 : 0][1].match + ZChar('/');
            if (destination.startsWith(folder)) {
                const int end = destination.indexOf(ZChar('/'), folder.size());
                part.onTheWay = destination.mid(folder.size(), end - folder.size());
            }
        }
    }
    joinedIndex.insert(hash, joinedParts.size());
    joinedParts.append(part);
    return joinedParts.last();
}

bool PathFixer::fixJoined(const ZString &path, int flags, bool *plainResult, ZString *result)
{
    const int slash = path.lastIndexOf(ZChar('/'));
    const int nameSize = path.size() - slash - 1;
    const ZChar *name = path.constData() + slash + 1;
    if (slash <= 0 || nameSize == 0 || path.at(0) == ZChar('~')
        || (name[0] == ZChar('.') && (nameSize == 1 || (nameSize == 2 && name[1] == ZChar('.')))))
        return false;
    const JoinedPart &part = joinedPart(path.constData(), slash, flags);
    if (!part.usable
        || (part.onTheWay.size() == nameSize
            && memcmp(part.onTheWay.constData(), name, size_t(nameSize) * sizeof(ZChar)) == 0))
        return false;
    ZString fixed;
    fixed.reserve(part.prefix.size() + nameSize);
    fixed += part.prefix;
    fixed.append(name, nameSize);
    if (plainResult)
        *plainResult = part.plain;
    *result = fixed;
    return true;
}

ZString PathFixer::fixWhole(
    const ZString &path, const DepFileName *known, int flags, bool clean, bool *plainResult)
{
    if (plainResult)
        *plainResult = false;
    if (path.isEmpty())
        return path;
    const Context &context = currentContext();

    ZString result = path;
    if (result.startsWith(ZChar('~'))) {
        if (result.startsWith(ZLatin1String("~/")))
            result.replace(0, 1, ZDir::homePath());
        else
            warnMessage(WarnLogic, "Unable to expand ~ in %s", path.toLatin1().constData());
    }

    const bool absoluteRoute = (flags & Absolute) || (!(flags & Relative) && context.noFixpath);
    const bool literalBackslashes = (flags & LiteralBackslashes)
        && result.indexOf(ZChar('\\')) != -1 && Option::dirSeparator == ZLatin1String("/");

    if (absoluteRoute) {
        if ((flags & Absolute) && isRelativeForTarget(result, windowsTarget))
            result.prepend((flags & FromBuildDir) ? context.outputBase : context.projectBase);
        result = targetPathForm(result, clean, literalBackslashes);
    } else {
        const bool toProject = flags & ToSourceDir;
        const ZString &destination = toProject ? context.projectCanonical : context.outputCanonical;
        const ZString &origin
            = (flags & FromBuildDir) ? context.outputCanonical : context.projectCanonical;
        const int originSegments
            = (flags & FromBuildDir) ? context.outputSegments : context.projectSegments;
        // A home expansion changed the text: its local form is worked out anew,
        // and so is that of a known name whose make references were expanded
        // although they are text of a found name.
        const bool useKnown = known && result.isSharedWith(path) && !literalBackslashes
            && (known->keepsReferences() || result.indexOf(ZLatin1String("$(")) == -1);
        bool plainClean = useKnown && known->isPlainLocal();
        const ZString normalised = useKnown ? known->local()
            : literalBackslashes            ? ZDir::cleanPath(result)
                                            : localForm(result, origin, &plainClean);
        const bool relative = isRelativeForTarget(normalised, windowsTarget);

        // A clean text without "$", backslash or quote stays so through the
        // join to a clean origin without them and the climb (on a "/" target):
        // the result is its own local form, unless it is ".".
        bool plain = false;
        if (destination == origin && relative) {
            // Between identical directories a relative path keeps its shape.
            result = targetPathForm(result, clean, literalBackslashes);
            plain = plainClean && clean && Option::dirSeparator == ZLatin1String("/");
        } else {
            // A relative path below a clean origin is joined to it as cleaning
            // would, without the full walk over the joined text.
            if (!relative || !clean
                || !DepFileName::joinedClean(
                    origin, originSegments, normalised, &result, plainClean)) {
                if (relative)
                    result = origin + ZChar('/') + normalised;
                result = targetPathForm(result, clean, literalBackslashes);
            } else {
                plain = plainClean; // the origin joined to is plain too
            }
            const Context::Destination &target = context.destinations[toProject][clean];
            if (result == target.match) {
                result = ZString();
            } else if (result.startsWith(target.climb.first())) {
                result = result.mid(target.climb.first().size());
            } else {
                // Climb from the destination towards the root until an ancestor
                // holds the path; the root itself never counts.
                // The climbed path is built in one piece: a ".." per level, then
                // what follows the ancestor and its separator.
                const ZString &separator = Option::dirSeparator;
                for (int level = 1; level < target.climb.size(); ++level) {
                    const ZString &ancestor = target.climb.at(level);
                    if (result.startsWith(ancestor)) {
                        const int tailStart = ancestor.size() - separator.size() + 1;
                        const int tailSize = std::max(0, result.size() - tailStart);
                        ZString climbed;
                        climbed.reserve(level * (2 + separator.size()) + tailSize);
                        for (int i = 0; i < level; ++i) {
                            climbed += ZLatin1String("..");
                            climbed += separator;
                        }
                        climbed.append(result.constData() + tailStart, tailSize);
                        result = climbed;
                        break;
                    }
                }
            }
        }
        if (plainResult)
            *plainResult = plain && !result.isEmpty();
    }

    if (result.isEmpty())
        result = ZString(ZLatin1String("."));
    if (Option::debugLevel) {
        debugMessage(3, "Fixed[%d,%d] %s :: to :: %s [%s::%s]", flags, clean ? 1 : 0,
            path.toLatin1().constData(), result.toLatin1().constData(),
            currentDirectory().toLatin1().constData(), Option::outputDir.toLatin1().constData());
    }
    return result;
}
