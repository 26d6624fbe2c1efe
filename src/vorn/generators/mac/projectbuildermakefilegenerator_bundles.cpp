// The phases that put the finished product and its bundle contents in place:
// the copy of the product into DESTDIR, the files of VORN_BUNDLE_DATA (each
// entry in its own copy phase, or, inside an application bundle, among the
// resources, the embedded frameworks or the plug-ins of one sub-folder), and
// the unit-test bundle target that CONFIG testcase adds to an application
// bundle.
#include "generators/mac/projectbuildermakefilegenerator.h"

#include "generators/projectvariables.h"
#include "ioutils.h"
#include "option.h"
#include "vornproject.h"

#include "latin1text.h"
#include "zmap.h"
#include "ztextstream.h"

// Writes each object to the stream as soon as its key is known and hands the keys on through
// project variables: phases through VORN_PBX_BUILDPHASES, the data group through VORN_PBX_GROUPS.
// The phases stand in that list in the order of the appends here, so moving a block also moves its
// phase: first the product copy, then the entries' own copy phases, then the resources, frameworks
// and plug-ins of an application bundle.
void ProjectBuilderMakefileGenerator::writeCopyPhases(ZTextStream &t)
{
    const ProKey phasesKey = key(Var::VORN_PBX_BUILDPHASES);

    // --- The copy of the product into DESTDIR ---
    if (!project->isEmpty(key(Var::DESTDIR))) {
        // The destination passes through two kinds of quoting. It is quoted here for the shell
        // that runs the script, and writeSetting below escapes the whole script for the property
        // list. It is made absolute as well, so it does not depend on the folder the script runs
        // in.
        const ZString destination
            = IoUtils::shellQuoteUnix(fixifyPath(project->first(key(Var::DESTDIR)).toZString(),
                FixifyFromBuildDir | FixifyAbsolute, true));
        // The product's path in double quotes: a build directory with blanks
        // stays one argument, and the shell still expands the variables.
        const ZString script = collectVarRefs(
            ZLatin1String("cp -r \"$BUILT_PRODUCTS_DIR/$FULL_PRODUCT_NAME\" ") + destination);
        // A fixed name is enough for the key, since a project has at most one such phase.
        const ZString phaseKey = objectKey(latin1("VORN_PBX_TARGET_COPY_PHASE"));
        project->valuesRef(phasesKey).append(ProString(phaseKey));
        t << "\t\t" << phaseKey << " = {\n";
        writeLine(t, 3, writeSetting("isa", "PBXShellScriptBuildPhase", Bare));
        writeLine(t, 3, writeSetting("name", "Project Copy"));
        writeLine(t, 3, writeSetting("buildActionMask", "2147483647", Bare));
        // With no input or output paths declared, Xcode has nothing to compare for changes and
        // runs the copy at every build.
        writeLine(t, 3, writeSetting(latin1("files"), ProStringList(), List, 4));
        writeLine(t, 3, writeSetting(latin1("inputPaths"), ProStringList(), List, 4));
        writeLine(t, 3, writeSetting(latin1("outputPaths"), ProStringList(), List, 4));
        writeLine(t, 3, writeSetting("runOnlyForDeploymentPostprocessing", "0", Bare));
        writeLine(t, 3, writeSetting("shellPath", "/bin/sh"));
        writeLine(t, 3, writeSetting(latin1("shellScript"), ProString(script)));
        writeLine(t, 3, writeSetting("showEnvVarsInLog", "0"));
        t << "\t\t};\n";
    }

    // Both conditions count: with app_bundle set on a library, or for a plain application, every
    // data entry gets its own copy phase and the function ends before the resource and embedding
    // phases.
    const bool bundleApplication
        = configActive("app_bundle") && project->first(key(Var::TEMPLATE)) == "app";
    // Build files collected over all entries, so that several entries with the same destination
    // share one phase. The plug-ins are kept by sub-folder, because a copy phase has a single
    // destination path. These lists are filled for an application bundle alone.
    ProStringList resources;
    ProStringList frameworks;
    ZMap<ZString, ProStringList> plugins;

    // --- Bundle data ---
    const ProStringList entries = project->values(key(Var::VORN_BUNDLE_DATA));
    if (!entries.isEmpty()) {
        const bool osx = configActive("osx");
        // The folders are compared with each entry's path as plain text, so they must be spelled
        // exactly as a project writes them: below "Contents" on osx, directly in the bundle
        // elsewhere.
        const ZString frameworksFolder = latin1(osx ? "Contents/Frameworks" : "Frameworks");
        const ZString pluginsFolder = latin1(osx ? "Contents/PlugIns" : "PlugIns");
        const ZString resourcesFolder = latin1(osx ? "Contents/Resources" : "");
        // A property-list dictionary rather than a string, which is why it is written Bare below;
        // in quotes Xcode would not read it as attributes. It goes to every file of a frameworks
        // or plug-ins entry, and elsewhere to names ending in ".dylib" or ".framework".
        const ZString signedSettings
            = latin1("{ATTRIBUTES = (CodeSignOnCopy, RemoveHeadersOnCopy, ); }");
        // References of all entries together, whichever phase their build files end up in; they
        // become the children of the one "Bundle Data" group.
        ProStringList groupChildren;

        for (const ProString &entry : entries) {
            ProStringList buildFiles;
            const ZString path = project->first(key(entry, Var::Member::path)).toZString();
            const bool frameworksEntry = path == frameworksFolder;
            // The slash in the prefix test keeps out a folder that merely starts alike:
            // "Contents/PlugInsExtra" is no plug-ins entry, "Contents/PlugIns/styles" is one.
            // Frameworks must match exactly, so a folder below the frameworks folder gets a copy
            // phase of its own.
            const bool pluginsEntry
                = path == pluginsFolder || path.startsWith(pluginsFolder + ZChar('/'));

            const ProStringList files = project->values(key(entry, Var::Member::files));
            for (const ProString &value : files) {
                const ZString file = fixifyPath(value.toZString(), FixifyAbsolute, true);
                const ZString name = file.split(Option::dirSeparator).last();

                // The entry's name is part of the key, so a file listed by two entries gets two
                // references, each with its own build file, and can be copied to both places.
                const ZString fileRefKey = objectKey(ZLatin1String("VORN_PBX_BUNDLE_DATA_FILE_REF.")
                    + entry.toZString() + ZChar('-') + file);
                groupChildren.append(ProString(fileRefKey));
                t << "\t\t" << fileRefKey << " = {\n";
                writeLine(t, 3, writeSetting("isa", "PBXFileReference", Bare));
                writeLine(t, 3, writeSetting(latin1("path"), ProString(file)));
                writeLine(t, 3, writeSetting(latin1("name"), ProString(name)));
                writeLine(t, 3, writeSetting("sourceTree", "<absolute>"));
                t << "\t\t};\n";

                // The group lists the file reference, while a phase lists this build file, which
                // points to the reference. The different prefix keeps the two keys apart for the
                // same entry and file.
                const ZString buildFileKey = objectKey(ZLatin1String("VORN_PBX_BUNDLE_DATA_FILE.")
                    + entry.toZString() + ZChar('-') + file);
                buildFiles.append(ProString(buildFileKey));
                t << "\t\t" << buildFileKey << " = {\n";
                writeLine(t, 3, writeSetting(latin1("fileRef"), ProString(fileRefKey)));
                writeLine(t, 3, writeSetting("isa", "PBXBuildFile", Bare));
                // What is copied as code is signed on the way.
                if (pluginsEntry || frameworksEntry || name.endsWith(ZLatin1String(".dylib"))
                    || name.endsWith(ZLatin1String(".framework")))
                    writeLine(
                        t, 3, writeSetting(latin1("settings"), ProString(signedSettings), Bare));
                t << "\t\t};\n";
            }

            // An empty path means the resources only outside osx, where they lie at the top of the
            // bundle. On osx the path must be "Contents/Resources"; an entry without a path falls
            // through to a copy phase of its own with an empty dstPath.
            const bool resourcesEntry = osx ? path == resourcesFolder : path.isEmpty();
            if (bundleApplication && resourcesEntry) {
                resources += buildFiles;
            } else if (bundleApplication && frameworksEntry) {
                frameworks += buildFiles;
            } else if (bundleApplication && pluginsEntry) {
                // Cuts off the folder and its slash. On osx "Contents/PlugIns" has 16 characters,
                // so "Contents/PlugIns/styles" is read from position 17 and gives "styles"; the
                // folder itself gives the empty key.
                const ZString subfolder(
                    path == pluginsFolder ? ZString() : path.mid(pluginsFolder.size() + 1));
                plugins[subfolder] += buildFiles;
            } else {
                // Every other destination, and every entry outside an application bundle, is
                // copied by its own phase. The path is written as given, relative to the bundle,
                // and the phase is written even when the entry lists no files.
                const ZString phaseKey
                    = objectKey(ZLatin1String("VORN_PBX_BUNDLE_COPY.") + entry.toZString());
                project->valuesRef(phasesKey).append(ProString(phaseKey));
                t << "\t\t" << phaseKey << " = {\n";
                writeLine(t, 3,
                    writeSetting(latin1("name"),
                        ProString(ZLatin1String("Copy '") + entry.toZString()
                            + ZLatin1String("' Files to Bundle"))));
                writeLine(t, 3, writeSetting("buildActionMask", "2147483647", Bare));
                writeLine(t, 3, writeSetting(latin1("dstPath"), ProString(path)));
                writeLine(t, 3, writeSetting("dstSubfolderSpec", "1", Bare));
                writeLine(t, 3, writeSetting("isa", "PBXCopyFilesBuildPhase", Bare));
                writeLine(t, 3, writeSetting(latin1("files"), buildFiles, List, 4));
                writeLine(t, 3, writeSetting("runOnlyForDeploymentPostprocessing", "0", Bare));
                t << "\t\t};\n";
            }
        }

        // Written once after the loop, when the children of all entries are known.
        const ZString groupKey = objectKey(latin1("VORN_PBX_BUNDLE_DATA"));
        project->valuesRef(key(Var::VORN_PBX_GROUPS)).append(ProString(groupKey));
        t << "\t\t" << groupKey << " = {\n";
        writeLine(t, 3, writeSetting(latin1("children"), groupChildren, List, 4));
        writeLine(t, 3, writeSetting("isa", "PBXGroup", Bare));
        writeLine(t, 3, writeSetting("name", "Bundle Data"));
        writeLine(t, 3, writeSetting("sourceTree", "<group>"));
        t << "\t\t};\n";
    }

    if (!bundleApplication)
        return;

    // --- The phases of an application bundle ---
    // The build file the source groups wrote for the icon.
    const ZString icon = applicationIconFile();
    // The key is found by hashing the same name again, so the icon's path and the ".BUILDABLE"
    // suffix must match what writeSourceGroups used; a difference would leave the phase pointing
    // to an object that does not exist. Without an icon nothing is added.
    if (!icon.isEmpty())
        resources.append(ProString(objectKey(icon + ZLatin1String(".BUILDABLE"))));

    // Written for every application bundle, even when there are no resources; the same holds for
    // "Embed Frameworks" below. Plug-in phases exist only for sub-folders that an entry named.
    const ZString resourcesKey = objectKey(latin1("Copy Bundle Resources"));
    project->valuesRef(phasesKey).append(ProString(resourcesKey));
    t << "\t\t" << resourcesKey << " = {\n";
    writeLine(t, 3, writeSetting("buildActionMask", "2147483647", Bare));
    writeLine(t, 3, writeSetting(latin1("files"), resources, List, 4));
    writeLine(t, 3, writeSetting("isa", "PBXResourcesBuildPhase", Bare));
    writeLine(t, 3, writeSetting("runOnlyForDeploymentPostprocessing", "0", Bare));
    writeLine(t, 3, writeSetting("name", "Copy Bundle Resources"));
    t << "\t\t};\n";

    // One embedding copy phase: its folder (by the spec number Xcode uses for
    // the bundle's frameworks or plug-ins folder) and its files.
    const auto writeEmbedPhase = [&](const ZString &name, const ZString &path, const char *spec,
                                     const ProStringList &files) {
        // The key is hashed from the visible name, so each embedding phase needs a name of its
        // own; two alike would share one key.
        const ZString phaseKey = objectKey(name);
        project->valuesRef(phasesKey).append(ProString(phaseKey));
        t << "\t\t" << phaseKey << " = {\n";
        writeLine(t, 3, writeSetting("isa", "PBXCopyFilesBuildPhase", Bare));
        writeLine(t, 3, writeSetting("buildActionMask", "2147483647", Bare));
        writeLine(t, 3, writeSetting(latin1("dstPath"), ProString(path)));
        writeLine(t, 3, writeSetting("dstSubfolderSpec", spec, Bare));
        writeLine(t, 3, writeSetting(latin1("files"), files, List, 4));
        writeLine(t, 3, writeSetting(latin1("name"), ProString(name)));
        writeLine(t, 3, writeSetting("runOnlyForDeploymentPostprocessing", "0", Bare));
        t << "\t\t};\n";
    };
    writeEmbedPhase(latin1("Embed Frameworks"), ZString(), "10", frameworks);
    // One phase for each sub-folder, with the sub-folder in the name to keep the keys distinct:
    // "styles" gives "Embed PlugIns (styles)" copying into "styles", and the plug-ins folder
    // itself gives plain "Embed PlugIns" with an empty path.
    for (auto plugin = plugins.constBegin(); plugin != plugins.constEnd(); ++plugin) {
        const ZString subfolder = plugin.key();
        ZString name = latin1("Embed PlugIns");
        if (!subfolder.isEmpty())
            name += ZLatin1String(" (") + subfolder + ZChar(')');
        writeEmbedPhase(name, subfolder, "13", plugin.value());
    }
}

// Builds the target from the bottom up: source reference, build file, compile phase, the two
// configurations and their list, the dependency on the application, the product, and last the
// target that names them all by key. The application's target is only referred to here, not
// written.
void ProjectBuilderMakefileGenerator::writeTestBundleTarget(ZTextStream &t)
{
    if (!configActive("testcase") || !configActive("app_bundle"))
        return;

    // The executable inside the application bundle, which loads the tests. For a target "demo"
    // this is "$(BUILT_PRODUCTS_DIR)/demo.app/Contents/MacOS/demo" on osx and
    // "$(BUILT_PRODUCTS_DIR)/demo.app/demo" elsewhere; Xcode fills in the variable when it builds.
    const ZString origTarget = project->first(key(Var::VORN_ORIG_TARGET)).toZString();
    const ZString testHost = ZLatin1String("$(BUILT_PRODUCTS_DIR)/") + origTarget
        + ZLatin1String(configActive("osx") ? ".app/Contents/MacOS/" : ".app/") + origTarget;
    // The bundle's path in front makes these keys differ between projects. It is set by now, since
    // writeMakefileBody refuses an application or library project without a bundle.
    const auto bundleKey
        = [this](const char *name) { return objectKey(bundlePath + ZLatin1String(name)); };

    // An empty source that exists on every Mac: typed as C, it gives the compile phase something
    // to compile without adding a file to the project.
    const ZString fileRefKey = bundleKey("VORN_PBX_DEV_NULL_FILE_REFERENCE");
    t << "\t\t" << fileRefKey << " = {\n";
    writeLine(t, 3, writeSetting("isa", "PBXFileReference", Bare));
    writeLine(t, 3, writeSetting("name", "/dev/null"));
    writeLine(t, 3, writeSetting("path", "/dev/null"));
    writeLine(t, 3, writeSetting("lastKnownFileType", "sourcecode.c.c"));
    writeLine(t, 3, writeSetting("sourceTree", "<absolute>"));
    t << "\t\t};\n";

    const ZString buildFileKey = bundleKey("VORN_PBX_DEV_NULL_BUILD_FILE");
    t << "\t\t" << buildFileKey << " = {\n";
    writeLine(t, 3, writeSetting(latin1("fileRef"), ProString(fileRefKey)));
    writeLine(t, 3, writeSetting("isa", "PBXBuildFile", Bare));
    t << "\t\t};\n";

    const ZString sourcesKey = bundleKey("VORN_PBX_DUMMY_SOURCE_BUILD_PHASE");
    t << "\t\t" << sourcesKey << " = {\n";
    writeLine(t, 3, writeSetting("buildActionMask", "2147483647", Bare));
    writeLine(t, 3, writeSetting(latin1("files"), ProStringList(ProString(buildFileKey)), List, 4));
    writeLine(t, 3, writeSetting("isa", "PBXSourcesBuildPhase", Bare));
    writeLine(t, 3, writeSetting("runOnlyForDeploymentPostprocessing", "0", Bare));
    t << "\t\t};\n";

    // Both configurations get the same settings and differ only in key and name. The default named
    // in the list below must stay one of these two names.
    ProStringList configurations;
    static const char *const configurationNames[] = { "Debug", "Release" };
    for (const char *configurationName : configurationNames) {
        const ZString configKey = objectKey(bundlePath
            + ZLatin1String("VORN_PBX_TEST_BUNDLE_BUILDCONFIG_") + latin1(configurationName));
        configurations.append(ProString(configKey));
        t << "\t\t" << configKey << " = {\n";
        writeLine(t, 3, writeSetting("isa", "XCBuildConfiguration", Bare));
        t << "\t\t\tbuildSettings = {\n";
        writeLine(t, 4,
            writeSetting(latin1("INFOPLIST_FILE"),
                ProString(project->first(key(Var::VORN_XCODE_SPECDIR)).toZString()
                    + ZLatin1String("/ZuTest.plist"))));
        writeLine(t, 4, writeSetting("OTHER_LDFLAGS", ""));
        writeLine(t, 4, writeSetting(latin1("TEST_HOST"), ProString(testHost)));
        writeLine(t, 4, writeSetting("DEBUG_INFORMATION_FORMAT", "dwarf-with-dsym"));
        t << "\t\t\t};\n";
        writeLine(t, 3, writeSetting("name", configurationName, Bare));
        t << "\t\t};\n";
    }

    const ZString configListKey = bundleKey("VORN_PBX_TEST_BUNDLE_BUILDCONFIG_LIST");
    t << "\t\t" << configListKey << " = {\n";
    writeLine(t, 3, writeSetting("isa", "XCConfigurationList", Bare));
    writeLine(t, 3, writeSetting(latin1("buildConfigurations"), configurations, List, 4));
    writeLine(t, 3, writeSetting("defaultConfigurationIsVisible", "0", Bare));
    writeLine(t, 3, writeSetting("defaultConfigurationName", "Debug", Bare));
    t << "\t\t};\n";

    // The key of the application's own target, hashed again from the name it is written under. The
    // dependency makes Xcode build the application before the test bundle that runs inside it.
    const ZString targetKey = bundleKey("VORN_PBX_TARGET");
    const ZString dependencyKey = bundleKey("VORN_PBX_PRIMARY_TARGET_DEP");
    t << "\t\t" << dependencyKey << " = {\n";
    writeLine(t, 3, writeSetting("isa", "PBXTargetDependency", Bare));
    writeLine(t, 3, writeSetting(latin1("target"), ProString(targetKey)));
    t << "\t\t};\n";

    // In no group and not among the products: Xcode shows it under the target.
    const ZString productKey = objectKey(latin1("VORN_TEST_BUNDLE_REFERENCE"));
    // The type is stated outright because the reference carries neither a name nor a path from
    // which Xcode could tell it.
    t << "\t\t" << productKey << " = {\n";
    writeLine(t, 3, writeSetting("isa", "PBXFileReference", Bare));
    writeLine(t, 3, writeSetting("explicitFileType", "wrapper.cfbundle"));
    writeLine(t, 3, writeSetting("includeInIndex", "0", Bare));
    writeLine(t, 3, writeSetting("sourceTree", "BUILT_PRODUCTS_DIR", Bare));
    t << "\t\t};\n";

    const ZString testTargetKey = bundleKey("VORN_PBX_TEST_TARGET");
    // Later sections learn of the target through this list; without the entry the object would be
    // in the file but belong to no project.
    project->valuesRef(key(Var::VORN_PBX_TARGETS)).append(ProString(testTargetKey));
    t << "\t\t" << testTargetKey << " = {\n";
    // Compiling the empty source is the target's only phase.
    writeLine(
        t, 3, writeSetting(latin1("buildPhases"), ProStringList(ProString(sourcesKey)), List, 4));
    writeLine(t, 3,
        writeSetting(latin1("dependencies"), ProStringList(ProString(dependencyKey)), List, 4));
    writeLine(t, 3, writeSetting(latin1("buildConfigurationList"), ProString(configListKey)));
    writeLine(t, 3, writeSetting("productType", "com.apple.product-type.bundle.unit-test"));
    writeLine(t, 3, writeSetting("isa", "PBXNativeTarget", Bare));
    writeLine(t, 3, writeSetting(latin1("productReference"), ProString(productKey)));
    writeLine(t, 3, writeSetting("name", "Zu Test"));
    t << "\t\t};\n";

    // The project's target attributes name the application as the test target
    // of the bundle.
    const ZString attributes = ZLatin1String("VORN_PBX_TARGET_ATTRIBUTES_") + testTargetKey;
    // An attribute takes two variables: one named after the test target lists the attribute names,
    // and one with "_" and the attribute's name added holds the value. "TestTargetID" must
    // therefore be spelled alike in both lines, or the listed name leads to no value.
    project->valuesRef(ProKey(attributes + ZLatin1String("_TestTargetID")))
        .append(ProString(targetKey));
    project->valuesRef(ProKey(attributes)).append(ProString("TestTargetID"));
}
