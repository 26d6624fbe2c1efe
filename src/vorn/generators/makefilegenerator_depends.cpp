// The generator's answers to the dependency scanner: names moved between the
// project's directory (where files are opened) and the output directory (where
// the build file names them), existence through the run-wide cache, the last
// resort for includes the scan could not find, and each source's dependency list.
#include "generators/makefilegenerator.h"

#include "generators/makefilegenerator_p.h"
#include "generators/projectvariables.h"

#include "option.h"
#include "vornproject.h"
#include "workingdirectory.h"

#include "latin1text.h"
#include "zdir.h"
#include "zfileinfo.h"
#include "zregexp.h"

namespace {

// The absolute directory of an including file, taken from its name alone. It
// depends on nothing but the name's directory part and the working directory
// when the last part is a plain name (not empty, "." or "..", no backslash), so
// the last answer is kept under those two: the includes of one file, and the
// files of one directory, ask for the same directory one after another.
ZString includerDirectory(const ZString &includer, const ZString &workingDir)
{
    static ZString lastDirPart;
    static ZString lastWorkingDir;
    static ZString lastAnswer;
    const int slash = includer.lastIndexOf(ZChar('/'));
    const ZChar *name = includer.constData() + slash + 1;
    const int nameSize = includer.size() - slash - 1;
    bool plainName = nameSize > 0
        && !(name[0] == ZChar('.') && (nameSize == 1 || (nameSize == 2 && name[1] == ZChar('.'))));
    for (int i = 0; plainName && i < includer.size(); ++i)
        plainName = includer.at(i) != ZChar('\\');
    if (!plainName)
        return ZFileInfo(includer).absoluteDir().path();

    const int dirPartSize = slash + 1; // with the "/", so "a" and "/a" differ
    if (!lastAnswer.isNull() && lastWorkingDir == workingDir && lastDirPart.size() == dirPartSize
        && includer.startsWith(lastDirPart))
        return lastAnswer;
    lastAnswer = ZFileInfo(includer).absoluteDir().path();
    lastDirPart = includer.left(dirPartSize);
    lastWorkingDir = workingDir;
    return lastAnswer;
}

} // namespace

DepFileName MakefileGenerator::fixScannedPath(const DepFileName &name, bool forOpen)
{
    bool plain = false;
    const ZString fixed = fixifyPath(name.givenName(), &name,
        forOpen ? FixifyFromBuildDir | FixifyToSourceDir : FixifyDefault, true, &plain);
    if (plain)
        return DepFileName::ofPlainText(fixed);
    // A name to open is relative to the project's directory.
    return scannedNameIn(fixed, forOpen ? project->projectDir() : Option::outputDir);
}

DepFileName MakefileGenerator::scannedName(const ZString &text) const
{
    return scannedNameIn(text, Option::outputDir);
}

DepFileName MakefileGenerator::scannedNameIn(const ZString &text, const ZString &folder) const
{
    if (referencesOnlyFoundNames(text, folder))
        return DepFileName::keepingReferences(text);
    return DepFileName(text);
}

ZFileInfo MakefileGenerator::scannedFileInfo(const DepFileName &name)
{
    // The scan asks mostly about names that do not exist (every search directory
    // but one): the null info answers them without asking the system again.
    return existingFileInfo(name.local());
}

void MakefileGenerator::scansStarting()
{
    pathFixer.freeze();
}

bool MakefileGenerator::scannedNameMissing(const ZString &dir, const ZString &name)
{
    return knownMissing(dir, name);
}

DepFileName MakefileGenerator::findDependencyFile(
    const DepFileName &include, const DepFileName &includer)
{
    static const ProKey skipKey = key(Var::SKIP_DEPENDS);
    if (!project->isEmpty(skipKey)) {
        const ProStringList patterns = project->values(skipKey);
        for (const ProString &pattern : patterns) {
            const ZRegExp rx(pattern.toZString(), Zu::CaseSensitive, ZRegExp::RegExp);
            if (rx.indexIn(include.local()) != -1)
                return DepFileName();
        }
    }

    DepFileName found = VornSourceFileInfo::findDependencyFile(include, includer);
    if (!found.isNull())
        return found;
    if (!Option::doDependencyHeuristics)
        return DepFileName();

    const ZString &given = include.givenName();
    const auto cached = dependencyLookupCache.constFind(given);
    if (cached != dependencyLookupCache.constEnd())
        return cached.value();

    const ZString &separator = Option::dirSeparator;
    const ZString pwd = currentDirectory();

    // The includer's directory and the search directories, taken relative to the
    // current directory where they lie below it.
    if (pwd != Option::outputDir && ZDir::isRelativePath(given)) {
        // The directory follows from the name alone: nothing is asked of the system.
        const DepFileName includerDir(includerDirectory(includer.givenName(), pwd));
        const ZList<DepFileName> &searchDirs = dependencySearchDirs();
        ZString pwdPrefix = pwd;
        if (!pwdPrefix.endsWith(ZChar('/')))
            pwdPrefix += ZChar('/');
        const ZString &local = include.local();
        // A search directory that joins plainly and a plain name make a candidate
        // that is its own local form.
        const bool plainJoins
            = separator == ZLatin1String("/") && DepFileName::isPlainRelative(local);
        for (int i = -1; i < searchDirs.size() && found.isNull(); ++i) {
            ZString dir = (i < 0 ? includerDir : searchDirs.at(i)).givenName();
            bool joins = plainJoins && i >= 0 && dependencySearchDirJoins(i);
            if (!ZDir::isRelativePath(dir) && dir.startsWith(pwdPrefix)) {
                dir = dir.mid(pwdPrefix.size());
                joins = false;
            }
            if (!ZDir::isRelativePath(dir))
                continue;
            ZString candidate;
            if (joins) {
                const DepFileName joined = DepFileName::joined(dir, local);
                candidate = fixifyPath(
                    joined.givenName(), &joined, FixifyFromBuildDir | FixifyToSourceDir, true);
            } else {
                const bool addSeparator = !dir.endsWith(separator);
                ZString text;
                text.reserve(dir.size() + (addSeparator ? separator.size() : 0) + local.size());
                text += dir;
                if (addSeparator)
                    text += separator;
                text += local;
                candidate = fixifyPath(text, FixifyFromBuildDir | FixifyToSourceDir, true);
            }
            if (fileExists(candidate))
                found = scannedNameIn(candidate, project->projectDir());
        }
    }

    // Files the build itself makes: extra targets and the outputs of extra
    // compilers, matched by name even before they exist.
    static const ZString slash(ZLatin1String("/"));
    const ZString baseName = lastPart(include.local(), slash);
    if (found.isNull()) {
        const ProStringList targets = project->values(key(Var::VORN_EXTRA_TARGETS));
        for (const ProString &target : targets) {
            ZString file = variableLine(key(target, Var::Member::target));
            if (file.isEmpty())
                file = target.toZString();
            file = Option::fixPathString(file, targetForm);
            if (file == given || lastPart(file, separator) == baseName) {
                found = DepFileName(file);
                break;
            }
        }
    }
    if (found.isNull()) {
        const ProStringList compilers = project->values(key(Var::VORN_EXTRA_COMPILERS));
        for (int c = 0; c < compilers.size() && found.isNull(); ++c) {
            const ZString compiler = compilers.at(c).toZString();
            const ZString output = project->first(key(compiler, Var::Member::output)).toZString();
            if (output.isEmpty())
                continue;
            const ProStringList inputVariables = project->values(key(compiler, Var::Member::input));
            for (int v = 0; v < inputVariables.size() && found.isNull(); ++v) {
                const ProStringList inputs = project->values(ProKey(inputVariables.at(v)));
                for (const ProString &input : inputs) {
                    ZString file = replaceCompilerPlaceholders(
                        output, input.toZString(), ZString(), QuotingNone);
                    file = Option::fixPathString(file, targetForm);
                    if (file == given || lastPart(file, separator) == baseName) {
                        found = scannedNameIn(
                            fixifyPath(file, FixifyFromBuildDir | FixifyToSourceDir, true),
                            project->projectDir());
                        break;
                    }
                }
            }
        }
    }

    dependencyLookupCache.insert(given, found);
    return found;
}

ZStringList &MakefileGenerator::sourceDependencies(const ZString &file)
{
    const ZString key = fixifyPath(file, FixifyDefault, true);
    const auto cached = dependencyCache.find(key);
    if (cached != dependencyCache.end())
        return cached.value();
    ZStringList list = dependencies(file);
    if (file != key)
        list += dependencies(key);
    return dependencyCache.insert(key, list).value();
}
