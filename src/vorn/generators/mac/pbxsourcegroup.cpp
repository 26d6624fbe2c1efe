/*
 * Ties one project variable to the name of the group its files are shown in, and reads those files
 * from a project on request. The group name is settled at construction, while the file list is
 * taken afresh from the given project at each call and is not kept.
 */
#include "generators/mac/pbxsourcegroup.h"

#include "generators/projectvariables.h"
#include "latin1text.h"
#include "vornproject.h"

namespace {

ZString groupNameFor(const ZString &key, const ZString &compiler)
{
    if (key == ZLatin1String(Var::SOURCES) || key == ZLatin1String(Var::OBJECTIVE_SOURCES)
        || key == ZLatin1String(Var::HEADERS))
        return ZString::fromLatin1("Sources");
    if (key == ZLatin1String(Var::VORN_INTERNAL_INCLUDED_FILES))
        return ZString::fromLatin1("Supporting Files");
    if (key == ZLatin1String(Var::GENERATED_SOURCES) || key == ZLatin1String(Var::GENERATED_FILES))
        return ZString::fromLatin1("Generated Sources");
    if (key == ZLatin1String(Var::RESOURCES))
        return ZString::fromLatin1("Resources");
    // Only this case uses the compiler: for a key not named above, a compiler called "rez" gives
    // "Sources [rez]".
    return ZLatin1String("Sources [") + compiler + ZChar(']');
}

} // namespace

PbxSourceGroup::PbxSourceGroup(
    const ZString &key, bool buildable, const ZString &compiler, bool objectOutput)
    : buildable(buildable),
      objectOutput(objectOutput),
      key(key),
      groupName(groupNameFor(key, compiler)),
      compiler(compiler)
{ }

ZStringList PbxSourceGroup::files(VornProject *project) const
{
    ZStringList result = project->values(ProKey(key)).toZStringList();
    if (key == ZLatin1String(Var::VORN_INTERNAL_INCLUDED_FILES)) {
        // The tool's own features and specs are no part of the project. An unset
        // prefix would make "/" the prefix of every absolute path: it drops nothing.
        ZStringList prefixes;
        for (const char *property : { "ZU_INSTALL_PREFIX/get", "ZU_INSTALL_PREFIX/src" }) {
            const ZString prefix = project->propertyValue(ProKey(property)).toZString();
            // The added slash makes the match end at a directory boundary: with the prefix
            // /opt/get, /opt/get/a.prf is dropped but /opt/get-old/a.prf stays.
            if (!prefix.isEmpty())
                prefixes.append(prefix + ZChar('/'));
        }
        ZStringList kept;
        for (const ZString &file : result) {
            bool belowPrefix = false;
            for (const ZString &prefix : prefixes)
                belowPrefix = belowPrefix || file.startsWith(prefix);
            // Files are appended in the order the variable lists them, so filtering does not
            // reorder the group.
            if (!belowPrefix)
                kept.append(file);
        }
        return kept;
    }
    return result;
}
