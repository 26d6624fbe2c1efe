// The build configurations: "Debug" and "Release", each written for the project
// level (compilers, search paths, flags, versions, install and build
// directories) and for the target level (product name and library style). A
// sorted map of common settings (team, bitcode, optimisation, SDK, the project's
// custom settings, product name) opens every object.
#include "generators/mac/projectbuildermakefilegenerator.h"

#include "generators/mac/targetprojectstate.h"
#include "generators/projectvariables.h"

#include "option.h"
#include "vornproject.h"

#include "latin1text.h"
#include "zdir.h"
#include "zglobal.h"
#include "zmap.h"
#include "ztextstream.h"

// Writes two XCBuildConfiguration objects, one for Debug and one for Release, for each
// configuration group held by the state. Each pass fills one settings map, shared by the groups,
// and then adds lines that depend on the level. The key of each object is appended to the project
// variable of its group, from which writeProjectClosure builds the configuration lists, so this
// has to run before the closure. The search paths and link flags come from variables that
// writeLibraryReferences updates, so the library search belongs before this too.
void ProjectBuilderMakefileGenerator::writeBuildConfigurations(
    ZTextStream &t, TargetProjectState &state)
{
    const bool application = project->first(key(Var::TEMPLATE)) == "app";
    const bool library = project->first(key(Var::TEMPLATE)) == "lib";
    const bool staticLibrary = configActive("staticlib");
    const bool libraryBundle = configActive("lib_bundle");
    const ZString separator = Option::dirSeparator;

    // The product name of a library: "lib" + target unless a framework or archive.
    const auto libraryProductName = [&]() {
        ZString name = project->first(key(Var::VORN_ORIG_TARGET)).toZString();
        // Target "foo" gives "libfoo" as a plain dynamic library, and stays "foo" when either
        // lib_bundle or staticlib is active.
        if (!libraryBundle && !staticLibrary)
            name.prepend(ZLatin1String("lib"));
        return name;
    };

    static const char *const configurationNames[] = { "Debug", "Release" };
    for (const char *configurationName : configurationNames) {
        const ZString configuration = latin1(configurationName);
        const bool releasePass = configuration == ZLatin1String("Release");

        // --- The common settings, later insertions replacing earlier ones ---
        ZMap<ZString, ZString> settings;
        // The switch suppresses the provisioning profile along with the team. Without it the two
        // are independent: a profile is written even when no team was found.
        if (!configActive("no_xcode_development_team")) {
            const ZString team = developmentTeam();
            if (!team.isEmpty())
                settings.insert(latin1("DEVELOPMENT_TEAM"), team);
            if (!project->isEmpty(key(Var::VORN_PROVISIONING_PROFILE)))
                settings.insert(latin1("PROVISIONING_PROFILE_SPECIFIER"),
                    project->first(key(Var::VORN_PROVISIONING_PROFILE)).toZString());
        }
        settings.insert(latin1("APPLICATION_EXTENSION_API_ONLY"),
            latin1(configActive("app_extension_api_only") ? "YES" : "NO"));
        settings.insert(latin1("ENABLE_BITCODE"), latin1(configActive("bitcode") ? "YES" : "NO"));
        // The Release pass inserts no optimisation level of its own, so its object has this line
        // only if a custom setting supplies one.
        if (!releasePass)
            settings.insert(latin1("GCC_OPTIMIZATION_LEVEL"), latin1("0"));
        if (configActive("sdk") && !project->isEmpty(key(Var::VORN_MAC_SDK)))
            settings.insert(latin1("SDKROOT"), project->first(key(Var::VORN_MAC_SDK)).toZString());

        // The position matters: a custom setting can replace the values inserted above, such as
        // ENABLE_BITCODE, while PRODUCT_NAME below is inserted later and wins over a custom one.
        insertCustomSettings(settings, configuration);

        if (application)
            settings.insert(latin1("PRODUCT_NAME"),
                collectVarRefs(project->first(key(Var::VORN_ORIG_TARGET)).toZString()));
        else
            settings.insert(latin1("PRODUCT_NAME"), libraryProductName());

        state.configurationWritten(configuration, releasePass, configActive("debug"));

        // --- One object per level ---
        for (const ProString &level : state.configGroups()) {
            // Configuration and level together make the key distinct: the Debug pass at level
            // PROJECT hashes or looks up "VORN_PBX_BUILDCONFIG_DebugPROJECT", and Release gets
            // another name.
            const ZString configKey = objectKey(
                ZLatin1String("VORN_PBX_BUILDCONFIG_") + configuration + level.toZString());
            // The order of the passes is the order in the list, Debug before Release.
            // writeProjectClosure prints this variable as buildConfigurations, so an object not
            // recorded here would belong to no list.
            project->valuesRef(ProKey(ZLatin1String("VORN_PBX_BUILDCONFIGS_") + level.toZString()))
                .append(ProString(configKey));

            t << "\t\t" << configKey << " = {\n";
            writeLine(t, 3, writeSetting("isa", "XCBuildConfiguration", Bare));
            t << "\t\t\tbuildSettings = {\n";
            // The map is walked in key order, so the lines do not depend on the order of the
            // insertions above.
            for (auto setting = settings.constBegin(); setting != settings.constEnd(); ++setting)
                writeLine(t, 4, writeSetting(setting.key(), ProString(setting.value())));

            // A group with another name than PROJECT is treated as a target and takes the short
            // branch at the end.
            if (level == "PROJECT") {
                // A line of the project level, quoted.
                const auto quotedLine = [&](const char *name, const ZString &value) {
                    writeLine(t, 4, writeSetting(latin1(name), ProString(value)));
                };
                const auto firstOf
                    = [&](const char *name) { return project->first(key(name)).toZString(); };

                if (!project->isEmpty(key(Var::VORN_XCODE_GCC_VERSION)))
                    writeLine(t, 4,
                        writeSetting(latin1("GCC_VERSION"),
                            project->first(key(Var::VORN_XCODE_GCC_VERSION)), Bare));
                const ZString cc = firstOf(Var::VORN_CC);
                if (!cc.isEmpty())
                    quotedLine("CC", collectVarRefs(findProgramInPath(ProString(cc))));
                const ZString cxx = firstOf(Var::VORN_CXX);
                // A compiler whose name contains "clang++" gets no CPLUSPLUS line: in
                // "/usr/bin/clang++" the search finds index 9, while "g++" gives -1 and is
                // written.
                if (!cxx.isEmpty() && cxx.indexOf(ZLatin1String("clang++")) == -1)
                    quotedLine("CPLUSPLUS", collectVarRefs(findProgramInPath(ProString(cxx))));
                const ZString link = firstOf(Var::VORN_LINK);
                if (!link.isEmpty())
                    quotedLine("LDPLUSPLUS", collectVarRefs(findProgramInPath(ProString(link))));

                // A static library gets no Info.plist even with lib_bundle active. The call writes
                // its line straight into the open buildSettings block, and as it runs in both
                // passes, a plist made from the template is written out twice.
                if ((application && configActive("app_bundle"))
                    || (library && !staticLibrary && libraryBundle))
                    writeInfoPlist(t);

                quotedLine("SYMROOT", Option::outputDir + separator + ZLatin1String(".xcode"));
                // Xcode expands the two references at build time. With the output directory
                // "/out", a Debug build for macOS goes to "/out/Debug" and one for an iOS device
                // to "/out/Debug-iphoneos".
                quotedLine("CONFIGURATION_BUILD_DIR",
                    Option::outputDir + separator
                        + ZLatin1String("$(CONFIGURATION)$(EFFECTIVE_PLATFORM_NAME)"));
                if (!project->isEmpty(key(Var::DESTDIR))) {
                    ZString installDir = firstOf(Var::DESTDIR);
                    // A relative DESTDIR is taken from the output directory: "bin" under "/out"
                    // becomes "/out/bin". An absolute one is kept.
                    if (ZDir::isRelativePath(installDir))
                        installDir.prepend(Option::outputDir + separator);
                    quotedLine("INSTALL_DIR", installDir);
                }
                // The empty value is written out on purpose as a setting of its own; leaving the
                // line out would let Xcode's default apply.
                if (library)
                    quotedLine("INSTALL_PATH", ZString());

                // The version "0.0.0" counts as no version, so it produces none of the lines that
                // depend on it.
                const bool versioned = !project->isEmpty(key(Var::VERSION))
                    && firstOf(Var::VERSION) != ZLatin1String("0.0.0");
                const bool compatVersion = !project->isEmpty(key(Var::COMPAT_VERSION));
                if (versioned) {
                    const ZString majorMinor
                        = firstOf(Var::VER_MAJ) + ZChar('.') + firstOf(Var::VER_MIN);
                    quotedLine(
                        "DYLIB_CURRENT_VERSION", majorMinor + ZChar('.') + firstOf(Var::VER_PAT));
                    // Parts 5, 15 and 2 give the current version "5.15.2" and the compatibility
                    // version "5.15". An explicit COMPAT_VERSION takes over the second line, and
                    // it is written further down even when there is no version. The two tests
                    // exclude each other, so the line cannot appear twice.
                    if (!compatVersion)
                        quotedLine("DYLIB_COMPATIBILITY_VERSION", majorMinor);
                    if (library && !staticLibrary && libraryBundle)
                        quotedLine("FRAMEWORK_VERSION", firstOf(Var::VORN_FRAMEWORK_VERSION));
                }
                if (compatVersion)
                    quotedLine("DYLIB_COMPATIBILITY_VERSION", firstOf(Var::COMPAT_VERSION));

                static const char *const deploymentTargets[][2] = {
                    { Var::VORN_MACOSX_DEPLOYMENT_TARGET, "MACOSX_DEPLOYMENT_TARGET" },
                    { Var::VORN_IOS_DEPLOYMENT_TARGET, "IPHONEOS_DEPLOYMENT_TARGET" },
                    { Var::VORN_TVOS_DEPLOYMENT_TARGET, "APPLETVOS_DEPLOYMENT_TARGET" },
                    { Var::VORN_WATCHOS_DEPLOYMENT_TARGET, "WATCHOS_DEPLOYMENT_TARGET" },
                    { Var::VORN_XCODE_CODE_SIGN_IDENTITY, "CODE_SIGN_IDENTITY" },
                };
                // A row whose project variable is empty writes no line, which leaves that setting
                // to Xcode. The signing identity shares the table because it follows the same
                // rule.
                for (const auto &row : deploymentTargets) {
                    if (!project->isEmpty(key(row[0])))
                        quotedLine(row[1], firstOf(row[0]));
                }

                // The build-environment variables the values refer to, with the
                // values this run sees.
                const ProStringList referenced = project->values(key(Var::VORN_PBX_VARS));
                for (const ProString &name : referenced) {
                    // A variable with an empty value is still written, as an empty setting; "TB"
                    // alone has a fallback.
                    ZString value = ZString::fromLatin1(zGetEnv(name.toLatin1().constData()));
                    if (value.isEmpty() && name == "TB")
                        value = latin1("/usr/bin/");
                    writeLine(t, 4, writeSetting(name.toZString(), ProString(value)));
                }

                if (!project->isEmpty(key(Var::PRECOMPILED_HEADER))) {
                    quotedLine("GCC_PRECOMPILE_PREFIX_HEADER", latin1("YES"));
                    quotedLine("GCC_PREFIX_HEADER", firstOf(Var::PRECOMPILED_HEADER));
                }

                writeLine(t, 4,
                    writeSetting(latin1("HEADER_SEARCH_PATHS"),
                        collectVarRefs(key(Var::INCLUDEPATH)), List, 5));
                // writeLibraryReferences stores the -L folders and the folders of the libraries it
                // found in this variable, so they reach the search path only once it has run.
                writeLine(t, 4,
                    writeSetting(latin1("LIBRARY_SEARCH_PATHS"),
                        collectVarRefs(key(Var::VORN_PBX_LIBPATHS)), List, 5));
                if (!project->isEmpty(key(Var::VORN_FRAMEWORKPATH)))
                    writeLine(t, 4,
                        writeSetting(latin1("FRAMEWORK_SEARCH_PATHS"),
                            collectVarRefs(key(Var::VORN_FRAMEWORKPATH)), List, 5));
                else
                    quotedLine("FRAMEWORK_SEARCH_PATHS", ZString());

                ProStringList defines;
                // The defines go to the C and the C++ flags alike, the exported ones first:
                // "FOO=1" becomes "-DFOO=1".
                for (const char *name : { Var::PRL_EXPORT_DEFINES, Var::DEFINES }) {
                    const ProStringList values = project->values(key(name));
                    for (const ProString &value : values)
                        defines.append(ProString(ZLatin1String("-D") + value.toZString()));
                }
                // The defines are added to a copy. Adding them to the project's own list would
                // make the Release pass append them a second time.
                ProStringList cflags = project->values(key(Var::VORN_CFLAGS));
                cflags += defines;
                writeLine(
                    t, 4, writeSetting(latin1("OTHER_CFLAGS"), collectVarRefs(cflags), List, 5));
                ProStringList cxxflags = project->values(key(Var::VORN_CXXFLAGS));
                cxxflags += defines;
                writeLine(t, 4,
                    writeSetting(
                        latin1("OTHER_CPLUSPLUSFLAGS"), collectVarRefs(cxxflags), List, 5));

                // An archive is not linked, so a static library gets no link flags.
                if (!staticLibrary) {
                    ProStringList ldflags = collectVarRefs(key(Var::SUBLIBS));
                    ldflags += collectVarRefs(key(Var::VORN_LFLAGS));
                    // Flags of libraries that were found have already left these two lists; they
                    // are linked through the link phase instead, and what remains here is for the
                    // linker to resolve.
                    ldflags += collectVarRefs(fixLibFlags(key(Var::VORN_LIBS)));
                    ldflags += collectVarRefs(fixLibFlags(key(Var::VORN_LIBS_PRIVATE)));
                    writeLine(t, 4, writeSetting(latin1("OTHER_LDFLAGS"), ldflags, List, 6));
                }

                // ZU_ARCH is a fallback, not an addition: it is read when VORN_XCODE_ARCHS is
                // empty. Values "x86_64" and "arm64" are joined to "x86_64 arm64"; with both
                // variables empty there is no ARCHS line.
                ProStringList architectures = project->values(key(Var::VORN_XCODE_ARCHS));
                if (architectures.isEmpty())
                    architectures = project->values(key(Var::ZU_ARCH));
                if (!architectures.isEmpty())
                    quotedLine("ARCHS", architectures.join(ZChar(' ')));
                if (!project->isEmpty(key(Var::OBJECTS_DIR)))
                    quotedLine("OBJROOT", firstOf(Var::OBJECTS_DIR));
            } else {
                if (application) {
                    writeLine(t, 4,
                        writeSetting(latin1("PRODUCT_NAME"),
                            ProString(collectVarRefs(
                                project->first(key(Var::VORN_ORIG_TARGET)).toZString()))));
                } else {
                    // A plugin is marked DYNAMIC even when staticlib is active.
                    const bool styleStatic = staticLibrary && !configActive("plugin");
                    writeLine(t, 4,
                        writeSetting(latin1("LIBRARY_STYLE"),
                            ProString(latin1(styleStatic ? "STATIC" : "DYNAMIC"))));
                    writeLine(t, 4,
                        writeSetting(latin1("PRODUCT_NAME"), ProString(libraryProductName())));
                }
            }

            t << "\t\t\t};\n";
            // Xcode matches configurations by this name, and defaultConfigurationName in the lists
            // of writeProjectClosure refers to it.
            writeLine(t, 3, writeSetting(latin1("name"), ProString(configuration)));
            t << "\t\t};\n";
        }
    }
}
