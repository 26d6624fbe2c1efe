// The Unix target's file names and link flags: the linked file, the archive
// beside a shared library, the unversioned and versioned names of libraries and
// bundles, the default archive and link commands, the shared object's own name
// in the soname flag, and the template's compile and link flags.
//
// Everything is appended after what the project gave itself, so a value the
// project set stays first and is the one every later reader takes.
#include "generators/unix/unixmakefilegenerator.h"

#include "generators/makefilegenerator_p.h"
#include "generators/projectvariables.h"
#include "latin1text.h"
#include "option.h"
#include "vornproject.h"

// Turns the bare TARGET of a project into the names of the files to link and install, and
// completes the commands and flags that use them. setUpTargetNames() first builds the names for
// the kind of target, then the soname from those names, and last copies the template's flags,
// which may include the finished soname flag; this order matters. It changes TARGET and the soname
// flag in place, so a second run on the same project would extend them again. The small methods
// before it answer where a bundle's binary lies and what gets installed.
ZString UnixMakefileGenerator::bundleLocation()
{
    ZString location = project->first(key(Var::VORN_BUNDLE_LOCATION)).toZString();
    // A leading slash is added to a non-empty location and a trailing one wherever it is missing,
    // so the result can stand between a bundle and a file name: "Contents/MacOS" becomes
    // "/Contents/MacOS/", and an empty location becomes "/".
    if (!location.isEmpty() && !location.startsWith(ZChar('/')))
        location.prepend(ZChar('/'));
    if (!location.endsWith(ZChar('/')))
        location += ZChar('/');
    return location;
}

ZString UnixMakefileGenerator::linkDirectory()
{
    // DESTDIR is joined without a separator and has to end in one itself. "bin/" with the bundle
    // "app.app" gives "bin/app.app/Contents/MacOS/"; with neither set the result is empty and
    // means the current folder.
    ZString directory = project->first(key(Var::DESTDIR)).toZString();
    if (!project->isEmpty(key(Var::VORN_BUNDLE)))
        directory += project->first(key(Var::VORN_BUNDLE)).toZString() + bundleLocation();
    return directory;
}

ZString UnixMakefileGenerator::installedTargetName()
{
    // The bundle is tested first because a bundled application has VORN_APP_FLAG too, and there
    // the whole bundle is installed, not the program inside it.
    if (!project->isEmpty(key(Var::VORN_BUNDLE)))
        return project->first(key(Var::VORN_BUNDLE)).toZString();
    // A program's TARGET holds its folder; the installed file is named as the
    // project named the target.
    if (!project->isEmpty(key(Var::VORN_APP_FLAG)))
        return project->first(key(Var::VORN_ORIG_TARGET)).toZString();
    // A library's TARGET has no folder in front, so it can serve as the installed name directly.
    return project->first(key(Var::TARGET)).toZString();
}

void UnixMakefileGenerator::setUpTargetNames()
{
    const auto first = [this](const char *name) { return project->first(key(name)).toZString(); };
    const auto hasValue = [this](const char *name) { return !project->isEmpty(key(name)); };
    const auto append = [this](const char *name, const ZString &value) {
        project->valuesRef(key(name)).append(ProString(value));
    };
    // Takes a copy first: the target's list may move when the variable is created.
    const auto appendAll = [this](const char *to, const char *from) {
        const ProStringList values = project->values(key(from));
        project->valuesRef(key(to)) += values;
    };
    // Unlike appendAll(), this replaces the list. TARGET needs it: an appended name would stand
    // behind the bare one, which readers of the first value would still get.
    const auto copyList = [this](const char *to, const char *from) {
        const ProStringList values = project->values(key(from));
        project->valuesRef(key(to)) = values;
    };

    const ZString major = first(Var::VER_MAJ);
    const ZString minor = first(Var::VER_MIN);
    const ZString patch = first(Var::VER_PAT);
    const ZString dot(ZChar('.'));

    // 1. Framework version, for every template.
    if (!hasValue(Var::VORN_FRAMEWORK_VERSION))
        append(Var::VORN_FRAMEWORK_VERSION, major);

    const bool auxTemplate = project->first(key(Var::TEMPLATE)) == "aux";
    const bool application = hasValue(Var::VORN_APP_FLAG);
    const ZString destDir = first(Var::DESTDIR);
    const ZString bundle = first(Var::VORN_BUNDLE);
    const bool bundled = hasValue(Var::VORN_BUNDLE);
    const ZString staticPrefix = first(Var::VORN_PREFIX_STATICLIB);
    const ZString staticExtension = first(Var::VORN_EXTENSION_STATICLIB);
    const ZString sharedExtension = first(Var::VORN_EXTENSION_SHLIB);

    const ZString location = bundleLocation();

    // 2. to 5. The names, by kind of target.
    if (auxTemplate) {
        // Nothing is linked.
    } else if (application) {
        ProStringList &target = project->valuesRef(key(Var::TARGET));
        if (!target.isEmpty()) {
            // Both texts go in front, so the innermost part comes first: "app" becomes
            // "app.app/Contents/MacOS/app" and then "bin/app.app/Contents/MacOS/app".
            if (bundled)
                target[0].prepend(ProString(bundle + location));
            target[0].prepend(ProString(destDir));
        }
    } else if (configActive("staticlib")) {
        ProStringList &target = project->valuesRef(key(Var::TARGET));
        if (!target.isEmpty()) {
            // Just the prefix and extension are added, as in "libcore.a". The folder stays out of
            // TARGET, which is why the default command below writes $(DESTDIR) before it.
            target[0].prepend(ProString(staticPrefix));
            target[0].append(ProString(dot + staticExtension));
        }
        if (!hasValue(Var::VORN_AR_CMD))
            append(Var::VORN_AR_CMD, latin1("$(AR) $(DESTDIR)$(TARGET) $(OBJECTS)"));
    } else {
        // The bare name is read before copyList() overwrites TARGET; all the names below are built
        // from it.
        const ZString name = first(Var::TARGET);
        append(Var::TARGETA, destDir + staticPrefix + name + dot + staticExtension);

        // The archive of a shared library is TARGETA, not the linked file.
        if (hasValue(Var::VORN_AR_CMD)) {
            ProString &command = project->valuesRef(key(Var::VORN_AR_CMD))[0];
            ZString text = command.toZString();
            // The parentheses are part of the search text, so $(TARGET) is changed while longer
            // names such as $(TARGETA) or $(TARGET_x) are left alone.
            text.replace(latin1("(TARGET)"), latin1("(TARGETA)"));
            command = ProString(text);
        } else {
            append(Var::VORN_AR_CMD, latin1("$(AR) $(TARGETA) $(OBJECTS)"));
        }

        const bool versionFirst = configActive("lib_version_first");
        // The three versioned names of a shared library with the extension.
        const auto versionedNames = [&](const ZString &extension) {
            // For "core", version 1.2.3 and the extension "so", the names are libcore.so.1,
            // libcore.so.1.2 and libcore.so.1.2.3; with lib_version_first they are libcore.1.so,
            // libcore.1.2.so and libcore.1.2.3.so.
            const ZString base = latin1("lib") + name + dot;
            if (versionFirst) {
                append(Var::TARGET_x, base + major + dot + extension);
                append(Var::TARGET_x_y, base + major + dot + minor + dot + extension);
                append(
                    Var::TARGET_x_y_z, base + major + dot + minor + dot + patch + dot + extension);
            } else {
                append(Var::TARGET_x, base + extension + dot + major);
                append(Var::TARGET_x_y, base + extension + dot + major + dot + minor);
                append(
                    Var::TARGET_x_y_z, base + extension + dot + major + dot + minor + dot + patch);
            }
        };

        // A bundle is tested before a plugin, so a bundled plugin gets bundle names. TARGET keeps
        // its bare name in this branch. With the bundle "Core.framework", location "/" and
        // framework version 1, TARGET_ is "Core.framework/Core" and TARGET_x_y is
        // "Core.framework/Versions/1/Core"; a shallow bundle has no Versions folder.
        if (bundled) {
            append(Var::TARGET_, bundle + location + name);
            if (configActive("shallow_bundle"))
                append(Var::TARGET_x_y, bundle + location + name);
            else
                append(Var::TARGET_x_y,
                    bundle + latin1("/Versions/") + first(Var::VORN_FRAMEWORK_VERSION) + location
                        + name);
        } else if (configActive("plugin")) {
            const ZString prefix
                = configActive("no_plugin_name_prefix") ? ZString() : latin1("lib");
            const ZString extension = first(Var::VORN_EXTENSION_PLUGIN);
            append(Var::TARGET_x_y_z, prefix + name + dot + extension);
            if (versionFirst)
                append(Var::TARGET_x, prefix + name + dot + major + dot + extension);
            else
                append(Var::TARGET_x, prefix + name + dot + extension + dot + major);
            // A plugin is linked under its name without a version, such as "libfoo.so", although
            // that name is held in TARGET_x_y_z.
            copyList(Var::TARGET, Var::TARGET_x_y_z);
        } else if (hasValue(Var::VORN_HPUX_SHLIB)) {
            append(Var::TARGET_, latin1("lib") + name + latin1(".sl"));
            if (versionFirst)
                append(Var::TARGET_x, latin1("lib") + major + dot + name);
            else
                append(Var::TARGET_x, latin1("lib") + name + dot + major);
            // Here the name with the major version alone is the linked file, as in "libfoo.1".
            copyList(Var::TARGET, Var::TARGET_x);
        } else if (hasValue(Var::VORN_AIX_SHLIB)) {
            // The unversioned name takes the static library's prefix and extension here, while the
            // linked file is the fully versioned shared name.
            append(Var::TARGET_, staticPrefix + name + dot + staticExtension);
            versionedNames(sharedExtension);
            copyList(Var::TARGET, Var::TARGET_x_y_z);
        } else {
            append(Var::TARGET_, latin1("lib") + name + dot + sharedExtension);
            versionedNames(sharedExtension);
            copyList(Var::TARGET,
                configActive("unversioned_libname") ? Var::TARGET_ : Var::TARGET_x_y_z);
        }

        // The shared object's own name, completing the spec's soname option.
        if (hasValue(Var::VORN_LFLAGS_SONAME)) {
            ZString soname;
            // A plugin is tested before a bundle, the reverse of the naming above, so a bundled
            // plugin's soname is its TARGET and not the path inside the bundle.
            if (configActive("plugin")) {
                soname = first(Var::TARGET);
            } else if (bundled) {
                soname = first(Var::TARGET_x_y);
            } else if (configActive("unversioned_soname")) {
                soname = latin1("lib") + first(Var::VORN_ORIG_TARGET) + dot + sharedExtension;
            } else {
                // The loader looks for the soname recorded at link time. With the major version
                // alone, as in "libcore.so.1", a program keeps working when 1.2.3 is replaced by
                // 1.3.0.
                soname = first(Var::TARGET_x);
            }
            if (!soname.isEmpty()) {
                const ZString &separator = Option::dirSeparator;
                ZString directory;
                bool inDirectory = true;
                // The install path is used when three things hold: the setting is on, "target" is
                // among INSTALLS and its path is known. Otherwise a VORN_SONAME_PREFIX is tried.
                if (configActive("absolute_library_soname")
                    && project->values(key(Var::INSTALLS)).contains("target")
                    && hasValue(Var::target_path)) {
                    directory = Option::fixPathString(first(Var::target_path), targetForm);
                } else if (hasValue(Var::VORN_SONAME_PREFIX)) {
                    directory = first(Var::VORN_SONAME_PREFIX);
                    // "@rpath" and its kind are the loader's words, not paths.
                    if (!directory.startsWith(ZChar('@')))
                        directory = Option::fixPathString(directory, cleanTargetForm);
                } else {
                    // The flag tells "no folder" from an empty folder text. Without it the
                    // separator would be added to a bare soname too, turning "libcore.so.1" into
                    // "/libcore.so.1".
                    inDirectory = false;
                }
                if (inDirectory && !directory.endsWith(separator))
                    directory += separator;
                // The name is joined to the option's first value without a space, so
                // "-Wl,-soname," becomes "-Wl,-soname,libcore.so.1". This has to happen before
                // step 6, which copies the option into VORN_LFLAGS.
                ProString &flag = project->valuesRef(key(Var::VORN_LFLAGS_SONAME))[0];
                flag.append(escapeFilePath(directory + soname));
            }
        }

        if (!hasValue(Var::VORN_LINK_SHLIB_CMD))
            append(Var::VORN_LINK_SHLIB_CMD,
                latin1("$(LINK) $(LFLAGS) ") + first(Var::VORN_LINK_O_FLAG)
                    + latin1("$(TARGET) $(OBJECTS) $(LIBS) $(OBJCOMP)"));
    }

    // 6. The template's flags.
    if (application || auxTemplate) {
        appendAll(Var::VORN_CFLAGS, Var::VORN_CFLAGS_APP);
        appendAll(Var::VORN_CXXFLAGS, Var::VORN_CXXFLAGS_APP);
        appendAll(Var::VORN_LFLAGS, Var::VORN_LFLAGS_APP);
    } else if (configActive("dll")) {
        const bool plugin = configActive("plugin");
        // Plugins get the shared library's compile flags as well as their own, unless
        // plugin_no_share_shlib_cflags is set. Their link flags are separate: VORN_LFLAGS_SHLIB is
        // not added for them.
        if (!plugin || !configActive("plugin_no_share_shlib_cflags")) {
            appendAll(Var::VORN_CFLAGS, Var::VORN_CFLAGS_SHLIB);
            appendAll(Var::VORN_CXXFLAGS, Var::VORN_CXXFLAGS_SHLIB);
        }
        if (plugin) {
            appendAll(Var::VORN_CFLAGS, Var::VORN_CFLAGS_PLUGIN);
            appendAll(Var::VORN_CXXFLAGS, Var::VORN_CXXFLAGS_PLUGIN);
            appendAll(Var::VORN_LFLAGS, Var::VORN_LFLAGS_PLUGIN);
            // A plugin is normally loaded by path, so its soname goes into the link flags just on
            // request.
            if (configActive("plugin_with_soname"))
                appendAll(Var::VORN_LFLAGS, Var::VORN_LFLAGS_SONAME);
        } else {
            appendAll(Var::VORN_LFLAGS, Var::VORN_LFLAGS_SHLIB);
            if (hasValue(Var::VORN_LFLAGS_COMPAT_VERSION)) {
                // Without a COMPAT_VERSION the compatibility version is major and minor, so 1.2.3
                // gives "1.2". The number is joined directly to the option, which must bring any
                // space it needs.
                const ZString compat = hasValue(Var::COMPAT_VERSION) ? first(Var::COMPAT_VERSION)
                                                                     : major + dot + minor;
                append(Var::VORN_LFLAGS, first(Var::VORN_LFLAGS_COMPAT_VERSION) + compat);
            }
            if (hasValue(Var::VORN_LFLAGS_VERSION))
                append(Var::VORN_LFLAGS,
                    first(Var::VORN_LFLAGS_VERSION) + major + dot + minor + dot + patch);
            appendAll(Var::VORN_LFLAGS, Var::VORN_LFLAGS_SONAME);
        }
    }

    // 7. Dependency files written by the compiler while it compiles.
    if (includeDepFiles && configActive("gcc_MD_depends")) {
        // Both options make the compiler write a dependency file while it compiles; -MMD leaves
        // out headers found in system directories. It is chosen when VORN_CFLAGS_ISYSTEM has a
        // value.
        const ZString flag = latin1(hasValue(Var::VORN_CFLAGS_ISYSTEM) ? "-MMD" : "-MD");
        append(Var::VORN_CFLAGS, flag);
        append(Var::VORN_CXXFLAGS, flag);
    }
}
