// The project records of the Visual Studio model. VCSingleConfigProject is the
// project of one build configuration: the project-wide texts, one configuration
// with its tools and the file groups of that configuration. VCProject is the merged
// project that is written: the same texts and one single-configuration project per
// build pass and configuration.
//
// Both are values. A copied single-configuration project owns a configuration of
// its own, and the groups (and their per-file tools) that belonged to the source's
// configuration belong to the copy's. VCProject's list owns one copy of each
// project appended to it.
#ifndef VCPROJECT_H
#define VCPROJECT_H

#include "vcconfiguration.h"
#include "vcfilter.h"

#include "zlist.h"
#include "zstringlist.h"
#include "zvector.h"

// A command text cut into command lines at every line feed followed by a tab,
// carriage return followed by "\h", or carriage return and line feed, together with
// the white space after the break. Empty lines stay; a text without a break gives
// itself.
ZStringList splitCommandLines(const ZString &commands);

// The fields of a single-configuration project, in their declared order.
struct VCSingleConfigProjectData
{
    ZString Name;
    ZString Version; // the project-format version text
    ZString ProjectGUID;
    ZString Keyword;
    ZString SccProjectName;
    ZString SccLocalPath;
    ZString PlatformName; // Win32, x64, ...
    ZString SdkVersion; // the Windows SDK version

    VCConfiguration Configuration;

    VCFilter RootFiles;
    VCFilter SourceFiles;
    VCFilter HeaderFiles;
    VCFilter GeneratedFiles;
    VCFilter LexYaccFiles;
    VCFilter TranslationFiles;
    VCFilter FormFiles;
    VCFilter ResourceFiles;
    VCFilter DeploymentFiles;
    VCFilter DistributionFiles;
    ZVector<VCFilter> ExtraCompilersFiles; // one group per extra compiler

    bool flatFiles = false; // files are listed without their directory tree
};

class VCSingleConfigProject : public VCSingleConfigProjectData
{
public:
    // The group of the name: "Root Files", "Source Files", "Header Files",
    // "Generated Files", "LexYacc Files", "Translation Files", "Form Files",
    // "Resource Files", "Deployment Files" or "Distribution Files" (compared
    // exactly), else the first extra-compiler group of that Name, else one shared
    // empty group that belongs to no configuration.
    const VCFilter &filterByName(const ZString &name) const;

    VCSingleConfigProject() = default;
    VCSingleConfigProject(const VCSingleConfigProject &other);
    VCSingleConfigProject(VCSingleConfigProject &&other);
    VCSingleConfigProject &operator=(const VCSingleConfigProject &other);
    VCSingleConfigProject &operator=(VCSingleConfigProject &&other);

private:
    // Groups that belonged to `from` (the configuration copied from) now belong to
    // this project's own configuration.
    void adoptGroups(const VCConfiguration *from);
};

class VCProject
{
public:
    ZString Name;
    ZString Version;
    ZString ProjectGUID;
    ZString Keyword;
    ZString SccProjectName;
    ZString SccLocalPath;
    ZString PlatformName;
    ZString SdkVersion;

    ZList<VCSingleConfigProject> SingleProjects; // one per build pass and configuration
    ZStringList ExtraCompilers; // names of the extra compilers whose groups are written
};

#endif // VCPROJECT_H
