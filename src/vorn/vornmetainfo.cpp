#include "vornmetainfo.h"

#include "generators/projectvariables.h"
#include "ioutils.h"
#include "latin1text.h"
#include "messages.h"
#include "option.h"
#include "prostringlist.h"
#include "vornproject.h"
#include "workingdirectory.h"
#include "zdir.h"
#include "zfile.h"
#include "zstampedhash.h"

#include <stdio.h>

namespace {

// What one successful read left: the variables and the kind of file.
struct CachedMetaFile
{
    ProValueMap variables;
    ZString type;
};

// The meta files read successfully, by their absolute clean paths, while the
// file system stays as it was: a library project of the run that writes its meta
// file anew (and any command run) makes the next reader evaluate the file again.
ZStampedHash<ZString, CachedMetaFile> metaFileCache;

// Expand environment references, clean, and turn backslashes into "/".
const uchar MetaFilePathFlags
    = Option::FixPathExpandEnvVars | Option::FixPathClean | Option::FixPathToNormalSeparators;

// The meta file's path on this machine (MetaFilePathFlags), but a name that
// exists as given is that file: a "$(" in it is text of a found folder's or
// file's name, not an environment reference.
ZString metaFilePath(const ZString &metaFile)
{
    if (metaFile.indexOf(ZLatin1String("$(")) != -1) {
        const ZString given = Option::fixPathString(
            metaFile, Option::FixPathClean | Option::FixPathToNormalSeparators);
        if (ZFile::exists(given))
            return given;
    }
    return Option::fixPathString(metaFile, MetaFilePathFlags);
}

bool hasExtension(const ZString &name, const ZString &extension)
{
    return name.endsWith(extension, Zu::CaseSensitive);
}

// The value without one pair of enclosing single or double quotes.
ProString unquoted(const ProString &value)
{
    const int size = value.size();
    if (!size)
        return value;
    const ZChar quote = value.at(0);
    if ((quote != ZChar('\'') && quote != ZChar('"')) || value.at(size - 1) != quote)
        return value;
    return size < 2 ? ProString() : value.mid(1, size - 2);
}

// A list of one value with its enclosing quotes removed; other lists unchanged.
ProStringList unquotedList(const ProStringList &values)
{
    if (values.size() != 1)
        return values;
    return ProStringList(unquoted(values.first()));
}

// The pieces of the text at every single blank; empty pieces stay pieces.
ProStringList blankSeparated(const ProString &text)
{
    return ProStringList(text.toZString().split(ZChar(' ')));
}

// The file a name stands for. Generators pass names relative to the project's
// directory, which changes from project to project in one run: the same
// relative name can mean two files, and one file can have several names.
ZString cacheKey(const ZString &metaFile)
{
    return IoUtils::resolvePath(currentDirectory(), metaFilePath(metaFile));
}

// A meta file evaluated as a project: commands, file writes and prompts off.
bool readRestricted(VornProject &project, const ZString &fileName)
{
    project.restrictedEvaluation = true;
    return project.read(fileName, VornEvaluator::LoadProOnly);
}

} // namespace

VornMetaInfo::VornMetaInfo(VornProject *project) : m_project(project) { }

ZString VornMetaInfo::findLibraryInfoFile(const ZString &library)
{
    const ZString &extension = Option::prlExtension;
    if (extension.isNull())
        return ZString();
    ZString found;
    if (hasExtension(library, extension) && ZFile::exists(library))
        found = library;
    // A name with the extension that does not exist is tried once more with the
    // extension appended.
    if (found.isNull() && ZFile::exists(library + extension))
        found = library + extension;
    if (found.isNull()) {
        debugMessage(
            2, "VornMetaInfo: Cannot find info file for %s", library.toLatin1().constData());
    } else {
        debugMessage(2, "VornMetaInfo: Found info file %s for %s", found.toLatin1().constData(),
            library.toLatin1().constData());
    }
    return found;
}

bool VornMetaInfo::readLibrary(const ZString &metaFile)
{
    if (metaFile.isNull())
        return false;
    const ZString key = cacheKey(metaFile);
    const ZHash<ZString, CachedMetaFile> &known = metaFileCache.answers();
    const auto cached = known.constFind(key);
    if (cached != known.constEnd()) {
        // The kind comes back with the variables, so that CONFIG no_read_prl_<kind>
        // holds for every read of the file, not only the first.
        m_variables = cached.value().variables;
        m_type = cached.value().type;
        return true;
    }

    if (hasExtension(metaFile, Option::pkgconfigExtension))
        return readPkgConfigFile(metaFile);
    if (hasExtension(metaFile, Option::libtoolExtension)) {
        if (!readLibtoolFile(metaFile))
            return false;
        m_type = latin1("libtool");
    } else if (hasExtension(metaFile, Option::prlExtension)) {
        VornProject project;
        if (!readRestricted(project, metaFilePath(metaFile)))
            return false;
        m_type = latin1("vorn");
        m_variables = project.variables();
    } else {
        warnMessage(
            WarnLogic, "VornMetaInfo: unknown file format for %s", metaFile.toLatin1().constData());
        return false;
    }

    CachedMetaFile entry;
    entry.variables = m_variables;
    entry.type = m_type;
    metaFileCache.answers().insert(key, entry);
    return true;
}

bool VornMetaInfo::isEmpty(const ProKey &name) const
{
    const auto it = m_variables.constFind(name);
    return it == m_variables.constEnd() || it.value().isEmpty();
}

ProString VornMetaInfo::first(const ProKey &name) const
{
    const auto it = m_variables.constFind(name);
    if (it == m_variables.constEnd() || it.value().isEmpty())
        return ProString();
    return it.value().first();
}

bool VornMetaInfo::readLibtoolFile(const ZString &fileName)
{
    const ZString path = metaFilePath(fileName);
    VornProject project;
    if (!readRestricted(project, path))
        return false;

    // The file's own directory, with a trailing "/"; empty for a bare name.
    ZString fileDir;
    const int slash = path.lastIndexOf(ZChar('/'));
    if (slash > 0)
        fileDir = path.left(slash) + ZChar('/');

    const ProKey targetKey = key(Var::VORN_PRL_TARGET);
    const ProKey libsKey = key(Var::VORN_PRL_LIBS);
    const ProKey rpathKey = key(Var::VORN_LFLAGS_RPATH);
    const ProValueMap &fileVariables = project.variables();
    for (auto it = fileVariables.constBegin(); it != fileVariables.constEnd(); ++it) {
        const ProKey &name = it.key();
        ProStringList values = unquotedList(it.value());

        const bool namesTarget
            = name == "dlname" || name == "library_names" || name == "old_library";
        if (namesTarget && !m_variables.contains(targetKey)) {
            ZString libDir = unquoted(project.first(ProKey("libdir"))).trimmed().toZString();
            if (!libDir.isEmpty() && !libDir.endsWith(ZChar('/')))
                libDir += ZChar('/');
            if (values.size() == 1)
                values = blankSeparated(values.first());
            for (const ProString &piece : values) {
                // An empty name (dlname='' of a static-only library) names no file:
                // its candidates would be the directories themselves.
                if (piece.isEmpty())
                    continue;
                const ZString pieceName = piece.toZString();
                const ZString candidates[] = { pieceName, libDir + pieceName, fileDir + pieceName,
                    fileDir + latin1(".libs/") + pieceName };
                ZString target;
                for (const ZString &candidate : candidates) {
                    if (ZFile::exists(candidate)) {
                        target = candidate;
                        break;
                    }
                }
                if (target.isNull())
                    continue;
                if (ZDir::isRelativePath(target))
                    target.prepend(currentDirectory() + ZChar('/'));
                m_variables[targetKey].append(ProString(target));
                break;
            }
        }

        if (name == "dependency_libs") {
            if (values.size() == 1)
                values = blankSeparated(unquoted(values.first()).trimmed());
            const bool rewriteRpath = m_project && !m_project->isEmpty(rpathKey);
            if (rewriteRpath) {
                const ProString rpathFlag = m_project->first(rpathKey);
                for (ProString &value : values) {
                    if (value.toZString().startsWith(ZLatin1String("-R")))
                        value = ProString(rpathFlag + value.mid(2));
                }
            }
            // Each flag once, where it last occurs: what is already listed gives way
            // to the new flags, and of the new ones the last occurrence stays.
            ZHash<ProString, int> incoming;
            for (const ProString &value : values)
                ++incoming[value];
            ProStringList &libs = m_variables[libsKey];
            ProStringList merged;
            merged.reserve(libs.size() + values.size());
            for (const ProString &value : libs) {
                if (!incoming.contains(value))
                    merged.append(value);
            }
            for (int i = 0; i < values.size(); ++i) {
                // Counting down to this one: it stays only when no later one follows.
                const auto count = incoming.find(values.at(i));
                if (count.value() == 1)
                    merged.append(values.at(i));
                else
                    --count.value();
            }
            libs = merged;
        }
    }
    return true;
}

bool VornMetaInfo::readPkgConfigFile(const ZString &fileName)
{
    fprintf(stderr, "Must implement reading in pkg-config files (%s)!!!\n",
        fileName.toLatin1().constData());
    return false;
}
