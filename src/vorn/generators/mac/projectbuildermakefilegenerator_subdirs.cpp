// The project file of a "subdirs" project. It builds nothing itself: it
// references the ".xcodeproj" bundles of its application and library
// sub-projects (found through SUBDIRS, and the SUBDIRS of nested "subdirs"
// projects), so that Xcode shows them in one window. Each sub-project is read to
// learn its TEMPLATE and TARGET while the working directory and the output
// directory point at it; a SubprojectScope sets both back after each one. The
// product each reference stands for is taken from the project file in the
// sub-project's bundle, so that the reference names that file's object with its
// real name and type. Bundles that do not exist yet (or hold no project file
// that can be read) are left out with a warning: each sub-project writes its own
// bundle when the tool runs on it.
#include "generators/listedprojectfiles.h"
#include "generators/mac/pbxprojectreader.h"
#include "generators/mac/projectbuildermakefilegenerator.h"
#include "generators/mac/targetprojectstate.h"
#include "generators/ownedlist.h"
#include "generators/projectvariables.h"
#include "generators/subdirsentrykeys.h"

#include "canonicalpathcache.h"
#include "messages.h"
#include "option.h"
#include "subprojectscope.h"
#include "vornglobals.h"
#include "vornproject.h"
#include "workingdirectory.h"

#include "latin1text.h"
#include "zdir.h"
#include "zfileinfo.h"
#include "zlist.h"
#include "zmap.h"
#include "zset.h"
#include "ztextstream.h"

#include <stdio.h>

#include <memory>

namespace {

// One project whose SUBDIRS are walked.
struct SubProjectEntry
{
    VornProject *project;
    // Prefixed to the project's relative SUBDIRS values; null for the top one.
    ZString directory;
    // The project when the walk read it (a nested "subdirs" project); null for
    // the top one, which is the generator's.
    std::unique_ptr<VornProject> ownedProject;
    // The entry whose SUBDIRS named this one; -1 for the top one. The chain up
    // to the top is the list of projects being read when this one was found.
    int parent;
    // The project file, canonical where it exists, to recognise it when a
    // SUBDIRS value leads back to it.
    ZString file;
};

// The index of the entry in the chain from entry up to the top whose project
// file is file, or -1.
int ancestorReading(const ZList<SubProjectEntry *> &entries, int entry, const ZString &file)
{
    for (int i = entry; i >= 0; i = entries.at(i)->parent) {
        if (entries.at(i)->file == file)
            return i;
    }
    return -1;
}

// "top.pro -> a/a.pro -> top.pro": from the project the value leads back to
// down to the one naming it, then that project again.
ZString cycleText(const ZList<SubProjectEntry *> &entries, int entry, int again)
{
    ZStringList chain;
    for (int i = entry; i != again; i = entries.at(i)->parent)
        chain.prepend(entries.at(i)->file);
    chain.prepend(entries.at(again)->file);
    chain.append(entries.at(again)->file);
    return chain.join(ZLatin1String(" -> "));
}

} // namespace

bool ProjectBuilderMakefileGenerator::writeSubdirsProject(ZTextStream &t)
{
    writeProjectHeader(t);

    const ZString separator = Option::dirSeparator;
    const bool flat = configActive("flat");
    const ProKey groupsKey = key(Var::VORN_SUBDIR_PBX_GROUPS);
    const ProKey subdirsKey = key(Var::VORN_PBX_SUBDIRS);

    // The bundles referenced so far, each with the project file it was read from.
    ListedProjectFiles referencedBundles;
    ZMap<ZString, ProStringList> groups;
    // "group\nchild" for every child group already listed under a group.
    ZSet<ZString> listedChildGroups;
    bool cycle = false;

    OwnedList<SubProjectEntry> entries;
    {
        const ZString ownFile = project->projectFile() == ZLatin1String("-")
            ? ZString()
            : CanonicalPathCache::canonicalOrAbsolutePath(
                ListedProjectFiles::projectFileOf(project));
        entries.append(std::unique_ptr<SubProjectEntry>(
            new SubProjectEntry { project, ZString(), nullptr, -1, ownFile }));
    }

    // The references of one "app" or "lib" sub-project, read in the working
    // directory of the sub-project.
    const auto writeBundleReferences = [&](VornProject *subproject) {
        const ZString target = subproject->first(key(Var::TARGET)).toZString();
        // The bundle is where the sub-project's build files go: in a separate
        // build folder its output directory there, else (or when only an older
        // bundle of its own folder exists) beside its project file.
        const ZString bundleName = separator + target + ZLatin1String(".xcodeproj");
        ZString bundle;
        bool found = false;
        for (const ZString &directory : { Option::outputDir, currentDirectory() }) {
            if (directory.isEmpty())
                continue;
            const ZString candidate = directory + bundleName;
            if (bundle.isEmpty())
                bundle = candidate;
            if (fileExists(candidate)) {
                bundle = candidate;
                found = true;
                break;
            }
        }
        if (!found) {
            warnMessage(WarnLogic, "Ignored (not found) '%s'", bundle.toLatin1().constData());
            return;
        }
        // The product is named as the sub-project's file names it: its key, file
        // name and type depend on how that project was written (its kind, its
        // bundle's path, its key style), which its project file alone records.
        PbxProjectReader subprojectFile;
        PbxProjectReader::Product product;
        if (!subprojectFile.readFile(bundle + separator + ZLatin1String("project.pbxproj"))) {
            warnMessage(WarnLogic, "Ignored (its project.pbxproj %s) '%s'",
                subprojectFile.errorString().toLatin1().constData(), bundle.toLatin1().constData());
            return;
        }
        if (!subprojectFile.mainProduct(&product)) {
            warnMessage(WarnLogic, "Ignored (its project.pbxproj names no product) '%s'",
                bundle.toLatin1().constData());
            return;
        }
        // One reference per bundle: a sub-project met again (through two nested
        // projects), or another one whose target names the same bundle, adds none.
        if (!referencedBundles.listOnce(bundle, ListedProjectFiles::projectFileOf(subproject)))
            return;
        const ZString projectRef = objectKey(bundle + ZLatin1String("_PROJECTREF"));
        project->valuesRef(subdirsKey).append(ProString(bundle));

        // The place in the group tree: one group per directory between the top
        // project's directory and the sub-project's, unless the tree is flat or
        // the sub-project sits right below the top.
        const ZString relative = flat
            ? ZString()
            : fixifyPath(
                currentDirectory(), FixifyFromBuildDir | FixifyToSourceDir | FixifyRelative, true);
        if (flat || !ZDir::isRelativePath(relative) || relative.indexOf(separator) < 0) {
            project->valuesRef(groupsKey).append(ProString(projectRef));
        } else {
            const ZStringList parts = relative.split(separator);
            ZString groupName = latin1("VORN_SUBDIR_PBX_HEIR_GROUP");
            for (int i = 0; i < parts.size(); ++i) {
                const ZString child = groupName + separator + parts.at(i);
                if (i == 0) {
                    if (!groups.contains(child))
                        project->valuesRef(groupsKey).append(ProString(objectKey(child)));
                } else if (!listedChildGroups.contains(groupName + ZChar('\n') + child)) {
                    listedChildGroups.insert(groupName + ZChar('\n') + child);
                    groups[groupName].append(ProString(objectKey(child)));
                }
                groupName = child;
            }
            groups[groupName].append(ProString(projectRef));
        }

        const ZString wrapper = objectKey(bundle + ZLatin1String("_WRAPPER"));
        const ZString wrapperRef = objectKey(bundle + ZLatin1String("_WRAPPERREF"));

        t << "\t\t" << projectRef << " = {\n";
        writeLine(t, 3, writeSetting("isa", "PBXFileReference", Bare));
        writeLine(t, 3, writeSetting("lastKnownFileType", "wrapper.pb-project"));
        writeLine(
            t, 3, writeSetting(latin1("name"), ProString(target + ZLatin1String(".xcodeproj"))));
        writeLine(t, 3, writeSetting(latin1("path"), ProString(bundle)));
        writeLine(t, 3, writeSetting("sourceTree", "<absolute>"));
        t << "\t\t};\n";

        t << "\t\t" << wrapper << " = {\n";
        writeLine(t, 3, writeSetting("isa", "PBXReferenceProxy", Bare));
        if (!product.fileType.isEmpty())
            writeLine(t, 3, writeSetting(latin1("fileType"), ProString(product.fileType)));
        writeLine(t, 3, writeSetting(latin1("path"), ProString(product.path)));
        writeLine(t, 3, writeSetting(latin1("remoteRef"), ProString(wrapperRef)));
        writeLine(t, 3, writeSetting("sourceTree", "BUILT_PRODUCTS_DIR", Bare));
        t << "\t\t};\n";

        t << "\t\t" << wrapperRef << " = {\n";
        writeLine(t, 3, writeSetting(latin1("containerPortal"), ProString(projectRef)));
        writeLine(t, 3, writeSetting("isa", "PBXContainerItemProxy", Bare));
        writeLine(t, 3, writeSetting("proxyType", "2"));
        writeLine(t, 3, writeSetting(latin1("remoteGlobalIDString"), ProString(product.key)));
        writeLine(t, 3, writeSetting(latin1("remoteInfo"), ProString(product.targetName)));
        t << "\t\t};\n";

        t << "\t\t" << objectKey(bundle + ZLatin1String("_PRODUCTGROUP")) << " = {\n";
        writeLine(
            t, 3, writeSetting(latin1("children"), ProStringList(ProString(wrapper)), List, 4));
        writeLine(t, 3, writeSetting("isa", "PBXGroup", Bare));
        writeLine(t, 3, writeSetting("name", "Products"));
        writeLine(t, 3, writeSetting("sourceTree", "<group>"));
        t << "\t\t};\n";
    };

    // --- The walk; nested "subdirs" projects join the list as they are met ---
    for (int e = 0; e < entries.size() && !cycle; ++e) {
        const ProStringList subdirs = entries.at(e)->project->values(key(Var::SUBDIRS));
        for (const ProString &value : subdirs) {
            const SubProjectEntry *entry = entries.at(e);
            ZString path = value.toZString();
            const SubdirsEntryKeys keys(
                entry->project, value.toZString(), SubdirsEntryKeys::AsWritten);
            const ProString file = entry->project->first(keys.key(Var::Member::file));
            const ProString subdir = entry->project->first(keys.key(Var::Member::subdir));
            if (!file.isEmpty())
                path = file.toZString();
            else if (!subdir.isEmpty())
                path = subdir.toZString();
            if (!entry->directory.isEmpty() && cachedFileInfo(path).isRelative()) {
                ZString prefixed = entry->directory;
                if (!prefixed.endsWith(separator))
                    prefixed += separator;
                path = prefixed + path;
            }

            // A folder found on disk keeps a "$(" of its name: it is no reference.
            path = fixedProjectFileName(path,
                Option::FixPathExpandEnvVars | Option::FixPathClean
                    | Option::FixPathToNormalSeparators);
            ZFileInfo info = cachedFileInfo(path);
            if (!info.exists())
                continue;
            if (info.isDir()) {
                ZString projectFile = path;
                if (!projectFile.endsWith(separator))
                    projectFile += separator;
                info = ZFileInfo(projectFile + info.baseName() + Option::proExtension);
            }
            const ZString dir = info.path();
            const ZString name = info.fileName();
            // Taken before the working directory changes, which would move it.
            const ZString absoluteDir = ZDir::cleanPath(info.absolutePath());
            const ZString readFile
                = CanonicalPathCache::canonicalOrAbsolutePath(info.absoluteFilePath());

            const int again = ancestorReading(entries.list(), e, readFile);
            if (again >= 0) {
                fprintf(stderr, "Error: SUBDIRS lead back to a project already being read: %s\n",
                    cycleText(entries.list(), e, again).toLatin1().constData());
                cycle = true;
                break;
            }

            // The working and output directories go back when this value is done.
            SubprojectScope scope;
            // Reading the bare file name anywhere else would read another project.
            if (!dir.isEmpty() && !scope.enterDirectory(dir)) {
                reportDirectoryNotEntered(dir);
                continue;
            }
            Option::outputDir = Option::globals->shadowedPath(absoluteDir);

            std::unique_ptr<VornProject> subproject(new VornProject);
            if (!subproject->read(name, VornEvaluator::LoadAll))
                continue;
            const ProString templateName = subproject->first(key(Var::TEMPLATE));
            if (templateName == "subdirs") {
                // The entry keeps the project read here; only its SUBDIRS
                // matter from now on.
                VornProject *nested = subproject.get();
                entries.append(std::unique_ptr<SubProjectEntry>(
                    new SubProjectEntry { nested, dir, std::move(subproject), e, readFile }));
            } else if (templateName == "app" || templateName == "lib") {
                writeBundleReferences(subproject.get());
            }
        }
    }
    // The sub-projects read are not needed any more.
    entries.clear();
    if (cycle)
        return false;

    // --- The nested groups, in the order of their names ---
    for (auto group = groups.constBegin(); group != groups.constEnd(); ++group) {
        t << "\t\t" << objectKey(group.key()) << " = {\n";
        writeLine(t, 3, writeSetting("isa", "PBXGroup", Bare));
        writeLine(t, 3, writeSetting(latin1("children"), group.value(), List, 4));
        writeLine(
            t, 3, writeSetting(latin1("name"), ProString(group.key().section(separator, -1, -1))));
        writeLine(t, 3, writeSetting("sourceTree", "<group>"));
        t << "\t\t};\n";
    }

    // --- The two configurations ---
    ZString defaultConfigName;
    const ProKey configsKey = key(Var::VORN_SUBDIR_PBX_BUILDCONFIGS);
    static const char *const configurationNames[] = { "Debug", "Release" };
    for (const char *configurationName : configurationNames) {
        const ZString configuration = latin1(configurationName);
        const bool releasePass = configuration == ZLatin1String("Release");

        ZMap<ZString, ZString> settings;
        if (configActive("sdk") && !project->isEmpty(key(Var::VORN_MAC_SDK)))
            settings.insert(latin1("SDKROOT"), project->first(key(Var::VORN_MAC_SDK)).toZString());
        insertCustomSettings(settings, configuration);

        if (TargetProjectState::isOfBuildKind(releasePass, configActive("debug")))
            defaultConfigName = configuration;

        const ZString configKey
            = objectKey(ZLatin1String("VORN_SUBDIR_PBX_BUILDCONFIG_") + configuration);
        project->valuesRef(configsKey).append(ProString(configKey));
        t << "\t\t" << configKey << " = {\n";
        writeLine(t, 3, writeSetting("isa", "XCBuildConfiguration", Bare));
        t << "\t\t\tbuildSettings = {\n";
        for (auto setting = settings.constBegin(); setting != settings.constEnd(); ++setting)
            writeLine(t, 4, writeSetting(setting.key(), ProString(setting.value())));
        t << "\t\t\t};\n";
        writeLine(t, 3, writeSetting(latin1("name"), ProString(configuration)));
        t << "\t\t};\n";
    }

    const ZString configListKey = objectKey(latin1("VORN_SUBDIR_PBX_BUILDCONFIG_LIST"));
    t << "\t\t" << configListKey << " = {\n";
    writeLine(t, 3, writeSetting("isa", "XCConfigurationList", Bare));
    writeLine(
        t, 3, writeSetting(latin1("buildConfigurations"), project->values(configsKey), List, 4));
    writeLine(t, 3, writeSetting("defaultConfigurationIsVisible", "0", Bare));
    writeLine(
        t, 3, writeSetting(latin1("defaultConfigurationName"), ProString(defaultConfigName), Bare));
    t << "\t\t};\n";

    const ZString rootGroupKey = objectKey(latin1("VORN_SUBDIR_PBX_ROOT_GROUP"));
    t << "\t\t" << rootGroupKey << " = {\n";
    writeLine(t, 3, writeSetting(latin1("children"), project->values(groupsKey), List, 4));
    writeLine(t, 3, writeSetting("isa", "PBXGroup", Bare));
    writeLine(t, 3, writeSetting("sourceTree", "<group>"));
    t << "\t\t};\n";

    // --- The project object ---
    const ZString rootKey = objectKey(latin1("VORN_SUBDIR_PBX_ROOT"));
    t << "\t\t" << rootKey << " = {\n";
    t << "\t\t\tbuildSettings = {\n";
    t << "\t\t\t};\n";
    writeLine(t, 3,
        writeSetting(latin1("buildStyles"), project->values(key(Var::VORN_SUBDIR_PBX_BUILDSTYLES)),
            List, 4));
    writeLine(t, 3, writeSetting("isa", "PBXProject", Bare));
    writeLine(t, 3, writeSetting(latin1("mainGroup"), ProString(rootGroupKey)));
    writeLine(t, 3, writeSetting(latin1("projectDirPath"), ProStringList()));
    writeLine(t, 3, writeSetting(latin1("buildConfigurationList"), ProString(configListKey)));
    t << "\t\t\tprojectReferences = (\n";
    const ProStringList bundles = project->values(subdirsKey);
    for (const ProString &bundle : bundles) {
        t << "\t\t\t\t{\n";
        writeLine(t, 5,
            writeSetting(latin1("ProductGroup"),
                ProString(objectKey(bundle.toZString() + ZLatin1String("_PRODUCTGROUP")))));
        writeLine(t, 5,
            writeSetting(latin1("ProjectRef"),
                ProString(objectKey(bundle.toZString() + ZLatin1String("_PROJECTREF")))));
        t << "\t\t\t\t},\n";
    }
    t << "\t\t\t);\n";
    writeLine(t, 3, writeSetting(latin1("targets"), ProStringList(), List, 4));
    t << "\t\t};\n";

    t << "\t};\n";
    writeLine(t, 1, writeSetting(latin1("rootObject"), ProString(rootKey)));
    t << "}\n";
    return true;
}
