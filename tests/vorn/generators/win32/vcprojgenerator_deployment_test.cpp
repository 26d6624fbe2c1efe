// The deployment set-up of the Visual Studio project generator: the device folder,
// the library DLLs and the platform plug-in found in the DLL folders, the files of
// the install sets (compared with what os.walk and fnmatch select on the same
// tree), the "Deployment Files" group of Windows Store configurations and the
// shipwin step.
#include "generators/win32/vcprojgenerator.h"
#include "generators/win32/vcxprojectwriter.h"

#include "../generatortesttools.h"

#include "ztextstream.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const char *const programFiles = "%CSIDL_PROGRAM_FILES%\\app";

class VcprojDeployment : public GeneratorTest
{
protected:
    void SetUp() override { Option::dirSeparator = ZStringLiteral("\\"); }

    // The generator bound to the project text, with its configuration (and so its
    // deployment) set up.
    VcprojGenerator *configured(const std::string &text, bool hostBuild = false)
    {
        VcprojGenerator *generator = nullptr;
        capturedStderr([&] {
            generator = bind<VcprojGenerator>(text);
            generator->boundProject()->forHost = hostBuild;
            generator->initConfiguration();
        });
        return generator;
    }

    static const VCConfiguration &configOf(VcprojGenerator *generator)
    {
        return generator->singleProject.Configuration;
    }

    // The AdditionalFiles entries, without their ";", sorted.
    static std::vector<std::string> sortedEntries(VcprojGenerator *generator)
    {
        std::vector<std::string> entries;
        const std::string text = toStd(configOf(generator).deployment.AdditionalFiles);
        size_t from = 0;
        for (size_t end; (end = text.find(';', from)) != std::string::npos; from = end + 1)
            entries.push_back(text.substr(from, end - from));
        EXPECT_EQ(from, text.size()) << "text after the last entry: " << text;
        std::sort(entries.begin(), entries.end());
        return entries;
    }

    static std::vector<std::string> sortedGroupFiles(VcprojGenerator *generator)
    {
        std::vector<std::string> files;
        for (const VCFilterFile &file : generator->singleProject.DeploymentFiles.Files) {
            EXPECT_FALSE(file.excludeFromBuild) << toStd(file.file);
            files.push_back(toStd(file.file));
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    // What the Python walk deploys for the sources of one install set, sorted.
    std::vector<std::string> pythonDeployed(
        const std::string &device, const std::vector<std::string> &sources)
    {
        std::string command = "python3 '" VORN_TEST_DATA_DIR
                              "/vorn/generators/win32/deployment_walk.py' '"
            + device + "'";
        for (const std::string &source : sources)
            command += " '" + source + "'";
        std::vector<std::string> lines;
        FILE *pipe = popen(command.c_str(), "r");
        EXPECT_NE(pipe, nullptr);
        if (!pipe)
            return lines;
        char buffer[4096];
        while (fgets(buffer, sizeof buffer, pipe)) {
            std::string line = buffer;
            if (!line.empty() && line.back() == '\n')
                line.pop_back();
            lines.push_back(line);
        }
        EXPECT_EQ(pclose(pipe), 0) << command;
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    // A path below the sandbox with Windows separators, as the entries hold it.
    // A file of the sandbox as the file groups name it: from the build folder
    // (the sandbox), in the target's separators.
    static std::string groupPath(std::string relative)
    {
        std::replace(relative.begin(), relative.end(), '/', '\\');
        return relative;
    }

    std::string targetPath(const std::string &relative) const
    {
        std::string result = path(relative);
        std::replace(result.begin(), result.end(), '/', '\\');
        return result;
    }

    // Files of an install tree with a hidden file, a hidden folder, symbolic
    // links, names that differ only in case and folders two levels deep.
    void writeInstallTree()
    {
        for (const char *file : { "res/a.txt", "res/b.PNG", "res/icons/icon.png",
                 "res/icons/deep/ICON.PNG", "res/.hidden", "res/.cache/c.txt", "icon.png",
                 "sub/ICON.PNG", "sub/other.txt", "notes.TXT" })
            sandbox.write(file, "x");
        ASSERT_EQ(::symlink("a.txt", path("res/link.txt").c_str()), 0);
        ASSERT_EQ(::symlink("icons", path("res/linkdir").c_str()), 0);
        ASSERT_EQ(::symlink("missing.txt", path("res/broken.txt").c_str()), 0);
    }

    // DLL folders: sdk/bin with its platform plug-in for debug builds, other/bin
    // without any plug-in.
    void writeDllTree()
    {
        for (const char *file : { "sdk/bin/core.dll", "sdk/bin/appGuid.dll", "sdk/bin/appGui.dll",
                 "sdk/bin/Tools.LIB", "sdk/plugins/platforms/zwindowsd.dll", "other/bin/core.dll",
                 "other/bin/extraGui.dll" })
            sandbox.write(file, "x");
    }
};

TEST_F(VcprojDeployment, RemoteDirectory)
{
    const struct
    {
        const char *project;
        const char *remoteDirectory;
    } cases[] = {
        { "", programFiles },
        // Values joined by one blank; one trailing separator removed, only one.
        { "deploy.path = /a b/\n", "/a b" },
        { "deploy.path = C:\\\\dev\\\\app\\\\\\\\\n", "C:\\dev\\app\\" },
        { "deploy.path = /\n", "" },
    };
    for (const auto &c : cases) {
        VcprojGenerator *generator = configured(std::string("TARGET = app\n") + c.project);
        EXPECT_EQ(toStd(configOf(generator).deployment.RemoteDirectory), c.remoteDirectory)
            << c.project;
        EXPECT_EQ(configOf(generator).deployment.RegisterOutput, 0);
    }
}

TEST_F(VcprojDeployment, HostBuildDeploysNothing)
{
    writeDllTree();
    writeInstallTree();
    const std::string text = "TARGET = app\nVORN_DLL_PATHS = sdk/bin\nVORN_LIBS = core.lib\n"
                             "INSTALLS = data\ndata.files = res\n";
    VcprojGenerator *host = configured(text, true);
    EXPECT_EQ(toStd(configOf(host).deployment.RemoteDirectory), "");
    EXPECT_EQ(toStd(configOf(host).deployment.AdditionalFiles), "");

    // A Windows Store configuration deploys even from a host build.
    VcprojGenerator *store = configured(text + "CONFIG += winrt\nMSVC_VER = 15.0\n", true);
    EXPECT_FALSE(sortedGroupFiles(store).empty());
}

TEST_F(VcprojDeployment, LibrariesAndPlatformPlugin)
{
    writeDllTree();
    const std::string sdk = path("sdk/bin");
    const std::string other = path("other/bin");
    const std::string plugins = path("sdk/plugins/platforms");
    const std::string device = programFiles;
    const std::string platforms = device + "\\platforms";
    const struct
    {
        const char *project;
        std::string expected;
    } cases[] = {
        // Folders and options are no libraries; ".lib" becomes ".dll", any other
        // suffix is looked up as it is; a library found nowhere adds nothing.
        { "VORN_DLL_PATHS = sdk/bin other/bin\n"
          "VORN_LIBS = lib\\core.lib /LIBPATH:C:\\sdk\\lib -lcore Tools.LIB gone.lib\n",
            "core.dll|" + sdk + "|" + device + "|0;Tools.LIB|" + sdk + "|" + device + "|0;" },
        // The first folder that holds the DLL wins; a trailing "/" is not doubled.
        { "VORN_DLL_PATHS = other/bin/ sdk/bin\nVORN_LIBS = sdk/core.lib\n",
            "core.dll|" + other + "|" + device + "|0;" },
        // The private libraries follow, repetitions included.
        { "VORN_DLL_PATHS = sdk/bin\nVORN_LIBS = core.lib\nVORN_LIBS_PRIVATE = Tools.LIB "
          "core.lib\n",
            "core.dll|" + sdk + "|" + device + "|0;Tools.LIB|" + sdk + "|" + device + "|0;core.dll|"
                + sdk + "|" + device + "|0;" },
        // The debug plug-in right after the first library that asks for it, once.
        { "VORN_DLL_PATHS = sdk/bin\nVORN_LIBS = appGuid.lib appGui.lib\n",
            "appGuid.dll|" + sdk + "|" + device + "|0;zwindowsd.dll|" + plugins + "|" + platforms
                + "|0;appGui.dll|" + sdk + "|" + device + "|0;" },
        // A missing release plug-in leaves the next library to search again.
        { "VORN_DLL_PATHS = other/bin sdk/bin\nVORN_LIBS = extraGui.lib appGuid.lib\n",
            "extraGui.dll|" + other + "|" + device + "|0;appGuid.dll|" + sdk + "|" + device
                + "|0;zwindowsd.dll|" + plugins + "|" + platforms + "|0;" },
        { "VORN_LIBS = core.lib\n", "" },
    };
    for (const auto &c : cases) {
        VcprojGenerator *generator = configured(std::string("TARGET = app\n") + c.project);
        EXPECT_EQ(toStd(configOf(generator).deployment.AdditionalFiles), c.expected) << c.project;
    }
}

TEST_F(VcprojDeployment, WindowsStoreGroup)
{
    writeDllTree();
    writeInstallTree();
    const std::string text = "TARGET = app\nCONFIG += winrt\nVORN_DLL_PATHS = sdk/bin\n"
                             "VORN_LIBS = core.lib appGuid.lib\n";
    const struct
    {
        const char *project;
        std::vector<std::string> files;
    } cases[] = {
        { "MSVC_VER = 15.0\n",
            { groupPath("sdk/bin/appGuid.dll"), groupPath("sdk/bin/core.dll") } },
        // Version 14.0 deploys no libraries, but still its install sets.
        { "MSVC_VER = 14.0\nINSTALLS = data\ndata.files = res/icons/icon.png\n",
            // A plain file name also picks up the files of that name below it.
            { groupPath("res/icons/deep/ICON.PNG"), groupPath("res/icons/icon.png") } },
    };
    for (const auto &c : cases) {
        VcprojGenerator *generator = configured(text + c.project);
        const VCConfiguration &config = configOf(generator);
        EXPECT_EQ(sortedGroupFiles(generator), c.files) << c.project;
        EXPECT_EQ(toStd(config.deployment.AdditionalFiles), "") << c.project;
        EXPECT_EQ(toStd(config.deployment.RemoteDirectory), "") << c.project;

        const VCFilter &group = generator->singleProject.DeploymentFiles;
        EXPECT_EQ(toStd(group.Name), "Deployment Files");
        EXPECT_EQ(group.ParseFiles, TriState::No);
        EXPECT_EQ(toStd(group.Filter), "deploy");
        EXPECT_EQ(toStd(group.UniqueIdentifier), "{D9D6E243-F8AF-46E4-B9FD-80ECBC20BA3E}");
        EXPECT_EQ(group.Project, generator);
        EXPECT_EQ(group.Config, &config);
    }
}

TEST_F(VcprojDeployment, WindowsStoreLibrariesReachTheProjectWithoutInstalls)
{
    writeDllTree();
    VcprojGenerator *generator = configured("TARGET = app\nCONFIG += winrt\nMSVC_VER = 15.0\n"
                                            "VORN_DLL_PATHS = sdk/bin\nVORN_LIBS = core.lib\n");
    generator->singleProject.Configuration.Name = ZStringLiteral("Release|Win32");
    VCProject merged;
    merged.SingleProjects.append(generator->singleProject);

    ZString xmlText;
    ZString filtersText;
    {
        ZTextStream xmlStream(&xmlText, 2);
        ZTextStream filtersStream(&filtersText, 2);
        XmlOutput xml(xmlStream, XmlOutput::XMLConversion);
        XmlOutput filters(filtersStream, XmlOutput::XMLConversion);
        VCXProjectWriter::writeFilter(merged, xml, filters, ZStringLiteral("Deployment Files"));
    }
    const std::string xml = toStd(xmlText);
    EXPECT_NE(
        xml.find("<None Include=\"" + groupPath("sdk/bin/core.dll") + "\">"), std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<DeploymentContent Condition="), std::string::npos) << xml;
}

// The heart of the install sets: every set's files against the Python walk of the
// same tree, for device entries and for the Windows Store group.
TEST_F(VcprojDeployment, InstallSetsMatchPythonWalk)
{
    writeInstallTree();
    const std::string project = "TARGET = app\n"
                                "INSTALLS = data icons notes default missing\n"
                                "data.path = assets\ndata.files = res/\n"
                                "icons.path = %CSIDL_WINDOWS%\\fonts\nicons.files = icon.png\n"
                                "notes.path = /opt/notes\nnotes.files = *.txt\n"
                                "default.files = notes.TXT res/icons\n"
                                "missing.path = m\nmissing.files = nothere.dat gone/\n";
    std::vector<std::string> expected;
    const std::string assets = std::string(programFiles) + "\\assets";
    for (const auto &set : std::vector<std::pair<std::string, std::vector<std::string>>> {
             { assets, { "res/" } },
             { "%CSIDL_WINDOWS%\\fonts", { "icon.png" } },
             { "/opt/notes", { "*.txt" } },
             { programFiles, { "notes.TXT", "res/icons" } },
             { std::string(programFiles) + "\\m", { "nothere.dat", "gone/" } },
         }) {
        const std::vector<std::string> lines = pythonDeployed(set.first, set.second);
        expected.insert(expected.end(), lines.begin(), lines.end());
    }
    std::sort(expected.begin(), expected.end());

    // The walk itself picks what it should: folders two deep, names ignoring
    // case, no hidden files or links.
    const std::string res = targetPath("res");
    for (const std::string &line :
        { "ICON.PNG|" + res + "\\icons\\deep|" + assets + "\\res\\icons\\deep|0",
            "ICON.PNG|" + targetPath("sub") + "|%CSIDL_WINDOWS%\\fonts\\sub|0",
            "a.txt|" + res + "|/opt/notes\\res|0" })
        EXPECT_TRUE(std::binary_search(expected.begin(), expected.end(), line)) << line;
    for (const std::string &line : expected) {
        EXPECT_EQ(line.find("link"), std::string::npos) << line;
        EXPECT_EQ(line.find("c.txt"), std::string::npos) << line;
        EXPECT_EQ(line.find("broken"), std::string::npos) << line;
    }
    ASSERT_EQ(expected.size(), 14u);

    EXPECT_EQ(sortedEntries(configured(project)), expected);

    // A Windows Store configuration lists the same files by their paths from the
    // build folder.
    std::vector<std::string> storeFiles;
    const std::string buildFolder = targetPath("") + "\\";
    for (const std::string &line : expected) {
        const size_t bar = line.find('|');
        const size_t folderEnd = line.find('|', bar + 1);
        std::string file = line.substr(bar + 1, folderEnd - bar - 1) + "\\" + line.substr(0, bar);
        if (file.compare(0, buildFolder.size(), buildFolder) == 0)
            file = file.substr(buildFolder.size());
        storeFiles.push_back(file);
    }
    std::sort(storeFiles.begin(), storeFiles.end());
    EXPECT_EQ(
        sortedGroupFiles(configured(project + "CONFIG += winrt\nMSVC_VER = 15.0\n")), storeFiles);
}

TEST_F(VcprojDeployment, InstallSetOrderFollowsInstalls)
{
    writeInstallTree();
    VcprojGenerator *generator = configured("TARGET = app\nINSTALLS = second first\n"
                                            "first.path = /one\nfirst.files = sub/other.txt\n"
                                            "second.path = /two\nsecond.files = res/b.PNG\n");
    EXPECT_EQ(toStd(configOf(generator).deployment.AdditionalFiles),
        "b.PNG|" + targetPath("res") + "|/two|0;other.txt|" + targetPath("sub") + "|/one|0;");
}

// A deploy.path of one separator leaves an empty device folder: the files go to
// the device's root, the way the libraries' entries do.
TEST_F(VcprojDeployment, EmptyDeviceFolderIsTheRoot)
{
    writeInstallTree();
    writeDllTree();
    VcprojGenerator *generator
        = configured("TARGET = app\ndeploy.path = /\nVORN_DLL_PATHS = sdk/bin\n"
                     "VORN_LIBS = core.lib\nINSTALLS = data\ndata.files = res/icons\n");
    std::vector<std::string> expected = pythonDeployed("", { "res/icons" });
    expected.push_back("core.dll|" + path("sdk/bin") + "||0");
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_EQ(sortedEntries(generator), expected);
    EXPECT_TRUE(std::binary_search(
        expected.begin(), expected.end(), "icon.png|" + targetPath("res/icons") + "|\\icons|0"));
}

TEST_F(VcprojDeployment, ShipWinStep)
{
    const std::string tail
        = " -list relative -dir \"$(MSBuildProjectDirectory)\" \"$(OutDir)\\$(TargetName).exe\" > "
          "\"$(TargetName).shipwin.$(Platform).$(Configuration)\"";
    const struct
    {
        const char *project;
        const char *tool;
        bool wanted;
        std::string commandLine;
    } cases[] = {
        { "", "tools\\shipwin.exe", false, "" },
        { "CONFIG += shipwin\n", "tools\\shipwin.exe", true, "tools\\shipwin.exe " + tail },
        { "CONFIG += shipwin\nSHIPWIN_OPTIONS = -verbose -force\n",
            "C:\\Program Files (x86)\\shipwin.exe", true,
            "\"C:\\Program Files (x86)\\shipwin.exe\" -verbose -force" + tail },
    };
    for (const auto &c : cases) {
        VcprojGenerator *generator = nullptr;
        capturedStderr(
            [&] { generator = bind<VcprojGenerator>(std::string("TARGET = app\n") + c.project); });
        generator->boundProject()->valuesRef(ProKey("VORN_SHIPWIN"))
            = ProStringList(ProString(ZString::fromLatin1(c.tool)));
        generator->initShipWinTool();
        const VCShipWinTool &shipwin = configOf(generator).shipwin;
        EXPECT_EQ(shipwin.excluded, !c.wanted) << c.project;
        EXPECT_EQ(toStd(shipwin.CommandLine), c.commandLine) << c.project;
        EXPECT_EQ(toStd(shipwin.ListFile),
            c.wanted ? "$(TargetName).shipwin.$(Platform).$(Configuration)" : "")
            << c.project;
        EXPECT_EQ(shipwin.config, c.wanted ? &configOf(generator) : nullptr) << c.project;
    }
    // The configuration set-up prepares the step, for host builds too.
    EXPECT_FALSE(configOf(configured("CONFIG += shipwin\n", true)).shipwin.excluded);
}

} // namespace
