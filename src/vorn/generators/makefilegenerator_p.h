// The helpers that several part files of MakefileGenerator and its subclasses
// share; private to the generators. Each is small and inline: one definition
// here instead of a copy in every file that needs it.
#ifndef MAKEFILEGENERATOR_P_H
#define MAKEFILEGENERATOR_P_H

#include "ioutils.h"
#include "option.h"
#include "zstring.h"
#include "zstringlist.h"

// The forms of Option::fixPathString that the writers ask for most: a file name
// as this machine opens it (environment references expanded, cleaned, "/" as
// the separator), as the build file names it (the same in the target's
// separators), and the latter leaving environment references as they are.
constexpr uchar normalForm
    = Option::FixPathExpandEnvVars | Option::FixPathClean | Option::FixPathToNormalSeparators;
constexpr uchar targetForm
    = Option::FixPathExpandEnvVars | Option::FixPathClean | Option::FixPathToTargetSeparators;
constexpr uchar cleanTargetForm = Option::FixPathClean | Option::FixPathToTargetSeparators;

// Appends the value unless the list (a ProStringList or a ZStringList) holds it
// already; a search of the whole list, for short lists.
template <typename List, typename Value> void appendOnce(List &list, const Value &value)
{
    if (!list.contains(value))
        list.append(value);
}

// The part after the last separator; the whole text when there is none (and
// for an empty separator).
inline ZString lastPart(const ZString &path, const ZString &separator)
{
    const int at = separator.isEmpty() ? -1 : path.lastIndexOf(separator);
    return at < 0 ? path : path.mid(at + separator.size());
}

// The directory followed by the target's separator; an empty directory, or one
// that ends in the separator, as it is.
inline ZString withTrailingSeparator(const ZString &directory)
{
    if (directory.isEmpty() || directory.endsWith(Option::dirSeparator))
        return directory;
    return directory + Option::dirSeparator;
}

// Whether the name ends with one of the extensions (case-sensitive).
inline bool endsWithAny(const ZString &name, const ZStringList &extensions)
{
    for (const ZString &extension : extensions) {
        if (name.endsWith(extension))
            return true;
    }
    return false;
}

// "cd ", the output directory as this machine names it quoted for a POSIX shell,
// and " && ": the start of a command that the tool itself runs (a dependency
// command) from the output directory.
inline ZString outputDirCommandPrefix()
{
    return ZLatin1String("cd ")
        + IoUtils::shellQuoteUnix(Option::fixPathString(
            Option::outputDir, Option::FixPathClean | Option::FixPathToLocalSeparators))
        + ZLatin1String(" && ");
}

#endif // MAKEFILEGENERATOR_P_H
