// Option's path fixing, with the cache of the answers that read the environment.
#include "option.h"

#include "runcaches.h"
#include "workingdirectory.h"
#include "zdir.h"
#include "zhash.h"
#include "zregexp.h"

namespace {

// One remembered answer of fixPathString: the same text with the same flags may
// fix differently in another working directory, and, when it turns separators
// into the target's, under another target separator (a run may read a Windows
// spec after a Unix one). The separator is only part of the key when the flags
// use it, so that the other answers are shared.
struct FixPathCacheKey
{
    FixPathCacheKey(const ZString &text, const ZString &workingDir, uchar flags)
        : hash(zHash(text, 0) ^ flags),
          text(text),
          workingDir(workingDir),
          separator((flags & Option::FixPathToTargetSeparators) ? Option::dirSeparator : ZString()),
          flags(flags)
    { }

    uint hash;
    ZString text;
    ZString workingDir;
    ZString separator;
    uchar flags;
};

bool operator==(const FixPathCacheKey &a, const FixPathCacheKey &b)
{
    return a.hash == b.hash && a.flags == b.flags && a.text == b.text
        && a.workingDir == b.workingDir && a.separator == b.separator;
}

uint zHash(const FixPathCacheKey &key, uint seed = 0)
{
    return key.hash ^ seed;
}

typedef ZHash<FixPathCacheKey, ZString> FixPathCache;

// The answers that read the environment, for the project being set up.
ProjectCache<FixPathCache> fixPathCache;

// "$(NAME)" references replaced by the variables' values, an unset one by nothing.
// The search goes on after each inserted value, so a value that names itself (or
// any other reference) is inserted as it stands and never loops.
// Whether text holds a "$(" that may start an environment reference.
bool hasEnvironmentReference(const ZString &text)
{
    const ZChar *units = text.constData();
    const int size = text.size();
    for (int i = 0; i + 1 < size; ++i) {
        if (units[i].unicode() == '$' && units[i + 1].unicode() == '(')
            return true;
    }
    return false;
}

ZString expandEnvironmentReferences(ZString text)
{
    // Most paths hold no reference: no match to look for.
    if (!hasEnvironmentReference(text))
        return text;
    static const ZRegExp reference = [] {
        ZRegExp rx(ZString(ZLatin1String("\\$\\(.*\\)")), Zu::CaseSensitive, ZRegExp::RegExp);
        rx.setMinimal(true);
        return rx;
    }();
    int from = 0;
    for (;;) {
        const int at = reference.indexIn(text, from);
        if (at < 0)
            break;
        const int length = reference.matchedLength();
        const ZString name = text.mid(at + 2, length - 3);
        const ZString value = ZString::fromLatin1(zGetEnv(name.toLatin1().constData()));
        text.replace(at, length, value);
        from = at + value.size();
    }
    return text;
}

// The steps of fixPathString after the environment references were expanded.
ZString fixPathText(ZString text, uchar flags)
{
    if (flags & Option::FixPathClean)
        text = ZDir::cleanPath(text);

    if (((flags & Option::FixPathToLocalSeparators) != 0)
            + ((flags & Option::FixPathToTargetSeparators) != 0)
            + ((flags & Option::FixPathToNormalSeparators) != 0)
        > 1) {
        zAssertFailure("((flags & Option::FixPathToLocalSeparators) != 0) + ((flags & "
                       "Option::FixPathToTargetSeparators) != 0) + ((flags & "
                       "Option::FixPathToNormalSeparators) != 0) <= 1",
            __FILE__, __LINE__);
    }
    if (flags & (Option::FixPathToLocalSeparators | Option::FixPathToNormalSeparators)) {
        text.replace(ZChar('\\'), ZChar('/'));
    } else if (flags & Option::FixPathToTargetSeparators) {
        text.replace(ZChar('/'), Option::dirSeparator);
        text.replace(ZChar('\\'), Option::dirSeparator);
    }

    if ((text.startsWith(ZChar('"')) && text.endsWith(ZChar('"')))
        || (text.startsWith(ZChar('\'')) && text.endsWith(ZChar('\''))))
        text = text.mid(1, text.size() - 2);
    return text;
}

} // namespace

ZString Option::fixPathString(ZString text, uchar flags)
{
    // Only the answers that read the environment can change while a run goes on
    // (a project may set a variable): those are remembered until the caches are
    // cleared, so that every use of one text in a project sees one value. Any
    // other answer follows from the text, the flags and the separator alone, and
    // working it out again costs less than a lookup in the cache.
    const bool readsEnvironment = (flags & FixPathExpandEnvVars) && hasEnvironmentReference(text);
    if (!readsEnvironment)
        return fixPathText(text, flags);

    FixPathCache &cache = fixPathCache.get();
    const FixPathCacheKey key(text, currentDirectory(), flags);
    const auto cached = cache.constFind(key);
    if (cached != cache.constEnd())
        return cached.value();

    text = fixPathText(expandEnvironmentReferences(text), flags);
    cache.insert(key, text);
    return text;
}
