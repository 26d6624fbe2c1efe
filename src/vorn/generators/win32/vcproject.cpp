/*
 * Re-aims the configuration pointers of copied projects, looks up file groups by name and cuts
 * command texts into lines. File groups and their per-file tools can point at the configuration
 * stored inside the same project, so a memberwise copy leaves them aimed at the source's. Copying,
 * moving and assigning therefore transfer the fields through the base class first and redirect the
 * pointers through adoptGroups afterwards.
 */
#include "vcproject.h"

#include "zregexp.h"

#include <utility>

ZStringList splitCommandLines(const ZString &commands)
{
    // The closing \s* also takes indentation and further line breaks, so "a\r\n  b" gives "a" and
    // "b". A line feed without a tab after it is no break.
    static const ZRegExp lineBreak(ZStringLiteral("(\n\t|\r\\\\h|\r\n)\\s*"));
    return commands.split(lineBreak);
}

namespace {

// The three pointers are tested separately because each can be set on its own; one that is null or
// names another configuration stays as it is.
void adoptGroup(VCFilter &group, const VCConfiguration *from, VCConfiguration *to)
{
    if (group.Config == from)
        group.Config = to;
    if (group.CompilerTool.config == from)
        group.CompilerTool.config = to;
    if (group.CustomBuildTool.config == from)
        group.CustomBuildTool.config = to;
}

bool belongsTo(const VCFilter &group, const VCConfiguration *configuration)
{
    return group.Config == configuration || group.CompilerTool.config == configuration
        || group.CustomBuildTool.config == configuration;
}

} // namespace

VCSingleConfigProject::VCSingleConfigProject(const VCSingleConfigProject &other)
    : VCSingleConfigProjectData(other)
{
    adoptGroups(&other.Configuration);
}

VCSingleConfigProject::VCSingleConfigProject(VCSingleConfigProject &&other)
    : VCSingleConfigProjectData(std::move(other))
{
    // Only the address of the moved-from configuration is used here, to recognise the old
    // pointers; its contents are not read.
    adoptGroups(&other.Configuration);
}

VCSingleConfigProject &VCSingleConfigProject::operator=(const VCSingleConfigProject &other)
{
    VCSingleConfigProjectData::operator=(other);
    adoptGroups(&other.Configuration);
    return *this;
}

VCSingleConfigProject &VCSingleConfigProject::operator=(VCSingleConfigProject &&other)
{
    VCSingleConfigProjectData::operator=(std::move(other));
    adoptGroups(&other.Configuration);
    return *this;
}

void VCSingleConfigProject::adoptGroups(const VCConfiguration *from)
{
    // On self-assignment the pointers are already right, and going on could detach the shared
    // extra-compiler list for nothing.
    if (from == &Configuration)
        return;
    // A fixed group missing from this list would keep pointing into the source project after a
    // copy.
    VCFilter *const groups[]
        = { &RootFiles, &SourceFiles, &HeaderFiles, &GeneratedFiles, &LexYaccFiles,
              &TranslationFiles, &FormFiles, &ResourceFiles, &DeploymentFiles, &DistributionFiles };
    for (VCFilter *group : groups)
        adoptGroup(*group, from, &Configuration);

    // The extra-compiler groups stay shared with the source unless one of them
    // has to change.
    bool anyToAdopt = false;
    // The const view lets the list be searched without detaching it; the mutable loop below makes
    // the copy.
    for (const VCFilter &group : std::as_const(ExtraCompilersFiles))
        anyToAdopt = anyToAdopt || belongsTo(group, from);
    if (anyToAdopt) {
        for (VCFilter &group : ExtraCompilersFiles)
            adoptGroup(group, from, &Configuration);
    }
}

const VCFilter &VCSingleConfigProject::filterByName(const ZString &name) const
{
    // "LexYacc Files" is the lookup name of the group the generator shows as
    // "Lex / Yacc Files".
    const struct
    {
        const char *name;
        const VCFilter *group;
    } fixedGroups[] = {
        { "Root Files", &RootFiles },
        { "Source Files", &SourceFiles },
        { "Header Files", &HeaderFiles },
        { "Generated Files", &GeneratedFiles },
        { "LexYacc Files", &LexYaccFiles },
        { "Translation Files", &TranslationFiles },
        { "Form Files", &FormFiles },
        { "Resource Files", &ResourceFiles },
        { "Deployment Files", &DeploymentFiles },
        { "Distribution Files", &DistributionFiles },
    };
    // Fixed names win over an extra-compiler group of the same Name. The result refers into this
    // project and lives no longer than it does.
    for (const auto &entry : fixedGroups) {
        if (name == ZLatin1String(entry.name))
            return *entry.group;
    }
    for (const VCFilter &group : ExtraCompilersFiles) {
        if (group.Name == name)
            return group;
    }
    // Static, so the returned reference stays valid after the call.
    static const VCFilter noGroup;
    return noGroup;
}
