// The Unix target's file names and link flags: the linked file, the archive
// beside a shared library, the unversioned and versioned names of libraries and
// bundles, the default archive and link commands, the shared object's own name
// in the soname flag, and the template's compile and link flags.
//
// Everything is appended after what the project gave itself, so a value the
// project set stays first and is the one every later reader takes.
#include "generators/unix/unixmakefilegenerator.h"

#include "latin1text.h"
#include "option.h"
#include "vornproject.h"

ZString UnixMakefileGenerator::bundleLocation()
{
    ZString location = project->first(ProKey("VORN_BUNDLE_LOCATION")).toZString();
    if (!location.isEmpty() && !location.startsWith(ZChar('/')))
        location.prepend(ZChar('/'));
    if (!location.endsWith(ZChar('/')))
        location += ZChar('/');
    return location;
}

ZString UnixMakefileGenerator::linkDirectory()
{
    ZString directory = project->first(ProKey("DESTDIR")).toZString();
    if (!project->isEmpty(ProKey("VORN_BUNDLE")))
        directory += project->first(ProKey("VORN_BUNDLE")).toZString() + bundleLocation();
    return directory;
}

void UnixMakefileGenerator::setUpTargetNames()
{
    const auto first
        = [this](const char *name) { return project->first(ProKey(name)).toZString(); };
    const auto hasValue = [this](const char *name) { return !project->isEmpty(ProKey(name)); };
    const auto append = [this](const char *name, const ZString &value) {
        project->valuesRef(ProKey(name)).append(ProString(value));
    };
    // Takes a copy first: the target's list may move when the variable is created.
    const auto appendAll = [this](const char *to, const char *from) {
        const ProStringList values = project->values(ProKey(from));
        project->valuesRef(ProKey(to)) += values;
    };
    const auto copyList = [this](const char *to, const char *from) {
        const ProStringList values = project->values(ProKey(from));
        project->valuesRef(ProKey(to)) = values;
    };

    const ZString major = first("VER_MAJ");
    const ZString minor = first("VER_MIN");
    const ZString patch = first("VER_PAT");
    const ZString dot(ZChar('.'));

    // 1. Framework version, for every template.
    if (!hasValue("VORN_FRAMEWORK_VERSION"))
        append("VORN_FRAMEWORK_VERSION", major);

    const bool auxTemplate = project->first(ProKey("TEMPLATE")) == "aux";
    const bool application = hasValue("VORN_APP_FLAG");
    const ZString destDir = first("DESTDIR");
    const ZString bundle = first("VORN_BUNDLE");
    const bool bundled = hasValue("VORN_BUNDLE");
    const ZString staticPrefix = first("VORN_PREFIX_STATICLIB");
    const ZString staticExtension = first("VORN_EXTENSION_STATICLIB");
    const ZString sharedExtension = first("VORN_EXTENSION_SHLIB");

    const ZString location = bundleLocation();

    // 2. to 5. The names, by kind of target.
    if (auxTemplate) {
        // Nothing is linked.
    } else if (application) {
        ProStringList &target = project->valuesRef(ProKey("TARGET"));
        if (!target.isEmpty()) {
            if (bundled)
                target[0].prepend(ProString(bundle + location));
            target[0].prepend(ProString(destDir));
        }
    } else if (configActive("staticlib")) {
        ProStringList &target = project->valuesRef(ProKey("TARGET"));
        if (!target.isEmpty()) {
            target[0].prepend(ProString(staticPrefix));
            target[0].append(ProString(dot + staticExtension));
        }
        if (!hasValue("VORN_AR_CMD"))
            append("VORN_AR_CMD", latin1("$(AR) $(DESTDIR)$(TARGET) $(OBJECTS)"));
    } else {
        const ZString name = first("TARGET");
        append("TARGETA", destDir + staticPrefix + name + dot + staticExtension);

        // The archive of a shared library is TARGETA, not the linked file.
        if (hasValue("VORN_AR_CMD")) {
            ProString &command = project->valuesRef(ProKey("VORN_AR_CMD"))[0];
            ZString text = command.toZString();
            text.replace(latin1("(TARGET)"), latin1("(TARGETA)"));
            command = ProString(text);
        } else {
            append("VORN_AR_CMD", latin1("$(AR) $(TARGETA) $(OBJECTS)"));
        }

        const bool versionFirst = configActive("lib_version_first");
        // The three versioned names of a shared library with the extension.
        const auto versionedNames = [&](const ZString &extension) {
            const ZString base = latin1("lib") + name + dot;
            if (versionFirst) {
                append("TARGET_x", base + major + dot + extension);
                append("TARGET_x.y", base + major + dot + minor + dot + extension);
                append("TARGET_x.y.z", base + major + dot + minor + dot + patch + dot + extension);
            } else {
                append("TARGET_x", base + extension + dot + major);
                append("TARGET_x.y", base + extension + dot + major + dot + minor);
                append("TARGET_x.y.z", base + extension + dot + major + dot + minor + dot + patch);
            }
        };

        if (bundled) {
            append("TARGET_", bundle + location + name);
            if (configActive("shallow_bundle"))
                append("TARGET_x.y", bundle + location + name);
            else
                append("TARGET_x.y",
                    bundle + latin1("/Versions/") + first("VORN_FRAMEWORK_VERSION") + location
                        + name);
        } else if (configActive("plugin")) {
            const ZString prefix
                = configActive("no_plugin_name_prefix") ? ZString() : latin1("lib");
            const ZString extension = first("VORN_EXTENSION_PLUGIN");
            append("TARGET_x.y.z", prefix + name + dot + extension);
            if (versionFirst)
                append("TARGET_x", prefix + name + dot + major + dot + extension);
            else
                append("TARGET_x", prefix + name + dot + extension + dot + major);
            copyList("TARGET", "TARGET_x.y.z");
        } else if (hasValue("VORN_HPUX_SHLIB")) {
            append("TARGET_", latin1("lib") + name + latin1(".sl"));
            if (versionFirst)
                append("TARGET_x", latin1("lib") + major + dot + name);
            else
                append("TARGET_x", latin1("lib") + name + dot + major);
            copyList("TARGET", "TARGET_x");
        } else if (hasValue("VORN_AIX_SHLIB")) {
            append("TARGET_", staticPrefix + name + dot + staticExtension);
            versionedNames(sharedExtension);
            copyList("TARGET", "TARGET_x.y.z");
        } else {
            append("TARGET_", latin1("lib") + name + dot + sharedExtension);
            versionedNames(sharedExtension);
            copyList("TARGET", configActive("unversioned_libname") ? "TARGET_" : "TARGET_x.y.z");
        }

        // The shared object's own name, completing the spec's soname option.
        if (hasValue("VORN_LFLAGS_SONAME")) {
            ZString soname;
            if (configActive("plugin")) {
                soname = first("TARGET");
            } else if (bundled) {
                soname = first("TARGET_x.y");
            } else if (configActive("unversioned_soname")) {
                soname = latin1("lib") + first("VORN_ORIG_TARGET") + dot + sharedExtension;
            } else {
                soname = first("TARGET_x");
            }
            if (!soname.isEmpty()) {
                const ZString &separator = Option::dirSeparator;
                ZString directory;
                bool inDirectory = true;
                if (configActive("absolute_library_soname")
                    && project->values(ProKey("INSTALLS")).contains("target")
                    && hasValue("target.path")) {
                    directory = Option::fixPathString(first("target.path"),
                        Option::FixPathExpandEnvVars | Option::FixPathClean
                            | Option::FixPathToTargetSeparators);
                } else if (hasValue("VORN_SONAME_PREFIX")) {
                    directory = first("VORN_SONAME_PREFIX");
                    // "@rpath" and its kind are the loader's words, not paths.
                    if (!directory.startsWith(ZChar('@')))
                        directory = Option::fixPathString(
                            directory, Option::FixPathClean | Option::FixPathToTargetSeparators);
                } else {
                    inDirectory = false;
                }
                if (inDirectory && !directory.endsWith(separator))
                    directory += separator;
                ProString &flag = project->valuesRef(ProKey("VORN_LFLAGS_SONAME"))[0];
                flag.append(escapeFilePath(directory + soname));
            }
        }

        if (!hasValue("VORN_LINK_SHLIB_CMD"))
            append("VORN_LINK_SHLIB_CMD",
                latin1("$(LINK) $(LFLAGS) ") + first("VORN_LINK_O_FLAG")
                    + latin1("$(TARGET) $(OBJECTS) $(LIBS) $(OBJCOMP)"));
    }

    // 6. The template's flags.
    if (application || auxTemplate) {
        appendAll("VORN_CFLAGS", "VORN_CFLAGS_APP");
        appendAll("VORN_CXXFLAGS", "VORN_CXXFLAGS_APP");
        appendAll("VORN_LFLAGS", "VORN_LFLAGS_APP");
    } else if (configActive("dll")) {
        const bool plugin = configActive("plugin");
        if (!plugin || !configActive("plugin_no_share_shlib_cflags")) {
            appendAll("VORN_CFLAGS", "VORN_CFLAGS_SHLIB");
            appendAll("VORN_CXXFLAGS", "VORN_CXXFLAGS_SHLIB");
        }
        if (plugin) {
            appendAll("VORN_CFLAGS", "VORN_CFLAGS_PLUGIN");
            appendAll("VORN_CXXFLAGS", "VORN_CXXFLAGS_PLUGIN");
            appendAll("VORN_LFLAGS", "VORN_LFLAGS_PLUGIN");
            if (configActive("plugin_with_soname"))
                appendAll("VORN_LFLAGS", "VORN_LFLAGS_SONAME");
        } else {
            appendAll("VORN_LFLAGS", "VORN_LFLAGS_SHLIB");
            if (hasValue("VORN_LFLAGS_COMPAT_VERSION")) {
                const ZString compat
                    = hasValue("COMPAT_VERSION") ? first("COMPAT_VERSION") : major + dot + minor;
                append("VORN_LFLAGS", first("VORN_LFLAGS_COMPAT_VERSION") + compat);
            }
            if (hasValue("VORN_LFLAGS_VERSION"))
                append("VORN_LFLAGS",
                    first("VORN_LFLAGS_VERSION") + major + dot + minor + dot + patch);
            appendAll("VORN_LFLAGS", "VORN_LFLAGS_SONAME");
        }
    }

    // 7. Dependency files written by the compiler while it compiles.
    if (includeDepFiles && configActive("gcc_MD_depends")) {
        const ZString flag = latin1(hasValue("VORN_CFLAGS_ISYSTEM") ? "-MMD" : "-MD");
        append("VORN_CFLAGS", flag);
        append("VORN_CXXFLAGS", flag);
    }
}
