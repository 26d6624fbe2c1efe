// What a build configuration deploys besides its own target: the DLLs of the
// libraries it links, the Windows platform plug-in once, and the files of its
// install sets; and the shipwin step that deploys what the tool finds for the
// linked executable.
//
// A configuration that runs on a remote device lists its files in the deployment
// tool's AdditionalFiles text, one "name|host folder|device folder|0;" entry per
// file. A Windows Store configuration lists them in its "Deployment Files" group
// instead, which the MSBuild writer turns into deployable items.
#include "vcprojgenerator.h"

#include "generators/makefilegenerator_p.h"
#include "generators/projectvariables.h"

#include "option.h"
#include "vornproject.h"

#include "latin1text.h"
#include "zdir.h"
#include "zdiriterator.h"
#include "zfileinfo.h"

namespace {

// One AdditionalFiles entry.
ZString deploymentEntry(const ZString &name, const ZString &hostFolder, const ZString &deviceFolder)
{
    return name + ZChar(u'|') + hostFolder + ZChar(u'|') + deviceFolder + ZLatin1String("|0;");
}

// The first of the DLL folders that holds the name (a path below the folder),
// as a file information with *found set; *found false when none does.
ZFileInfo findInDllFolders(const ProStringList &dllFolders, const ZString &name, bool *found)
{
    for (const ProString &value : dllFolders) {
        ZString candidate = value.toZString();
        if (!candidate.endsWith(ZChar(u'/')))
            candidate += ZChar(u'/');
        candidate += name;
        const ZFileInfo info(candidate);
        if (info.exists()) {
            *found = true;
            return info;
        }
    }
    *found = false;
    return ZFileInfo();
}

} // namespace

void VcprojGenerator::initDeployment()
{
    VCConfiguration &config = singleProject.Configuration;
    VCDeploymentTool &deployment = config.deployment;
    VCFilter &deploymentGroup = singleProject.DeploymentFiles;
    const bool winrt = config.WinRT;

    // 1. Where the program goes on the device.
    ZString remoteDirectory;
    if (winrt) {
        deploymentGroup.Name = ZStringLiteral("Deployment Files");
        deploymentGroup.ParseFiles = TriState::No;
        deploymentGroup.Filter = ZStringLiteral("deploy");
        deploymentGroup.UniqueIdentifier = ZStringLiteral("{D9D6E243-F8AF-46E4-B9FD-80ECBC20BA3E}");
        // Linked from the start: a group without its configuration is left out of
        // the project files, and the library DLLs below must reach them also when
        // the project has no install set.
        deploymentGroup.Project = this;
        deploymentGroup.Config = &config;
    } else {
        remoteDirectory = project->values(key(Var::deploy_path)).join(ZChar(u' '));
        if (remoteDirectory.isEmpty())
            remoteDirectory = ZLatin1String("%CSIDL_PROGRAM_FILES%\\")
                + project->first(key(Var::TARGET)).toZString();
        if (remoteDirectory.endsWith(ZChar(u'/')) || remoteDirectory.endsWith(ZChar(u'\\')))
            remoteDirectory.chop(1);
        deployment.RemoteDirectory = remoteDirectory;
    }

    // 2. The DLLs of the linked libraries, and the platform plug-in once.
    const ProStringList dllFolders = project->values(key(Var::VORN_DLL_PATHS));
    const bool skipLibraries = dllFolders.isEmpty()
        || (winrt && project->first(key(Var::MSVC_VER)).toZString() == ZLatin1String("14.0"));
    if (!skipLibraries) {
        static const ZString libraryPath = ZStringLiteral("/LIBPATH:");
        bool pluginDeployed = false;
        ProStringList libraries = project->values(key(Var::VORN_LIBS));
        libraries += project->values(key(Var::VORN_LIBS_PRIVATE));
        for (const ProString &value : libraries) {
            ZString name = value.toZString();
            name.replace(ZChar(u'\\'), ZChar(u'/'));
            if (name.startsWith(libraryPath))
                continue;
            if (name.endsWith(ZLatin1String(".lib"))) {
                name.chop(3);
                name += ZLatin1String("dll");
            }
            name = name.mid(name.lastIndexOf(ZChar(u'/')) + 1);

            bool found = false;
            const ZFileInfo library = findInDllFolders(dllFolders, name, &found);
            if (!found)
                continue;
            if (winrt) {
                // Named from the build folder, as every file of the groups.
                deploymentGroup.addFile(
                    fixifyPath(library.absoluteFilePath(), FixifyDefault, true));
                continue;
            }
            deployment.AdditionalFiles
                += deploymentEntry(library.fileName(), library.absolutePath(), remoteDirectory);

            if (pluginDeployed)
                continue;
            ZString infix;
            if (name.indexOf(ZLatin1String("Guid")) >= 0)
                infix = ZStringLiteral("d");
            else if (name.indexOf(ZLatin1String("Gui")) < 0)
                continue;
            const ZString pluginName = ZLatin1String("zwindows") + infix + ZLatin1String(".dll");
            const ZFileInfo plugin = findInDllFolders(
                dllFolders, ZLatin1String("../plugins/platforms/") + pluginName, &found);
            if (found) {
                deployment.AdditionalFiles += deploymentEntry(pluginName, plugin.absolutePath(),
                    remoteDirectory + ZLatin1String("\\platforms"));
                pluginDeployed = true;
            }
        }
    }

    // 3. The files of every install set, each below its set's device folder.
    for (const ProString &installSet : project->values(key(Var::INSTALLS))) {
        const ZString setName = installSet.toZString();
        ZString device = project->first(key(setName, Var::Member::path)).toZString();
        if (!winrt) {
            if (device.isEmpty())
                device = remoteDirectory;
            // An empty folder (the device's root, from a deploy.path of one
            // separator) is used as it is, like a rooted one.
            if (!device.isEmpty() && device.at(0) != ZChar(u'%') && device.at(0) != ZChar(u'/')
                && device.at(0) != ZChar(u'\\'))
                device = Option::fixPathString(remoteDirectory + ZChar(u'\\') + device, targetForm);
        }

        for (const ProString &file : project->values(key(setName, Var::Member::files))) {
            ZString itemDevice = device;
            const ZString source = Option::fixPathString(file.toZString(), normalForm);
            const ZFileInfo sourceInfo(source);
            ZString nameFilter;
            ZString searchFolder;
            if (sourceInfo.isDir()) {
                nameFilter = ZStringLiteral("*");
                itemDevice += ZChar(u'\\') + sourceInfo.fileName();
                searchFolder = sourceInfo.absoluteFilePath();
            } else {
                // A plain name also picks up files of that name in the folders
                // below; a source that does not exist finds nothing.
                nameFilter = sourceInfo.fileName();
                searchFolder = sourceInfo.absolutePath();
            }

            ZDirIterator walk(searchFolder, ZStringList(nameFilter),
                ZDir::Files | ZDir::NoSymLinks | ZDir::NoDot | ZDir::NoDotDot,
                ZDirIterator::Subdirectories);
            while (walk.hasNext()) {
                const ZFileInfo found(walk.next());
                if (winrt) {
                    deploymentGroup.addFile(
                        fixifyPath(found.absoluteFilePath(), FixifyDefault, true));
                    continue;
                }
                const ZString folder = Option::fixPathString(found.absolutePath(), targetForm);
                // A file n folders below the search folder goes n folders below
                // the device folder.
                const int below = folder.size() - searchFolder.size();
                deployment.AdditionalFiles += deploymentEntry(walk.fileName(), folder,
                    below > 0 ? itemDevice + folder.right(below) : itemDevice);
            }
        }
    }
}

void VcprojGenerator::initShipWinTool()
{
    VCConfiguration &config = singleProject.Configuration;
    VCShipWinTool &shipwin = config.shipwin;
    shipwin.excluded = true;
    if (!configActive("shipwin"))
        return;

    shipwin.ListFile = ZStringLiteral("$(TargetName).shipwin.$(Platform).$(Configuration)");
    const ZString base = shellQuote(project->first(key(Var::VORN_SHIPWIN)).toZString())
        + ZChar(u' ') + project->values(key(Var::SHIPWIN_OPTIONS)).join(ZChar(u' '));
    shipwin.CommandLine += base
        + ZLatin1String(" -list relative -dir \"$(MSBuildProjectDirectory)\" "
                        "\"$(OutDir)\\$(TargetName).exe\" > ")
        + shellQuote(shipwin.ListFile);
    shipwin.excluded = false;
    shipwin.config = &config;
}
