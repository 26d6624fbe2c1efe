// PbxSourceGroup: one list of project files as the Xcode writer arranges them:
// the project variable that holds them, the navigator group they appear in,
// whether Xcode builds them (a build file each) and whether what it builds is
// object code (the compile phase lists those). Lists taken from an extra
// compiler's inputs name that compiler; the built-in lists have none.
#ifndef PBXSOURCEGROUP_H
#define PBXSOURCEGROUP_H

#include "zstring.h"
#include "zstringlist.h"

class VornProject;

class PbxSourceGroup
{
public:
    // The group name follows from the key: "Sources" for SOURCES,
    // OBJECTIVE_SOURCES and HEADERS, "Supporting Files" for the included files,
    // "Generated Sources" for GENERATED_SOURCES and GENERATED_FILES, "Resources"
    // for RESOURCES, otherwise "Sources [" + compiler + "]".
    PbxSourceGroup(const ZString &key, bool buildable, const ZString &compiler, bool objectOutput);

    // The values of the key's variable. The included files below the tool's
    // install prefix are left out.
    ZStringList files(VornProject *project) const;

    bool buildable;
    bool objectOutput;
    ZString key;
    ZString groupName;
    ZString compiler;
};

#endif // PBXSOURCEGROUP_H
