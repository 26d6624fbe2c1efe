// The pkg-config file of a library: where its headers and libraries lie below the
// install prefix, its name, description and version, and the flags a user of the
// library needs. Paths below the prefix are written through the file's own
// "${prefix}" variable, so the installed tree can be moved as a whole.
#include "generators/makefilegenerator.h"

#include "generators/makefilegenerator_p.h"
#include "generators/projectvariables.h"

#include "option.h"
#include "vornproject.h"

#include "latin1text.h"
#include "zsavefile.h"
#include "ztextstream.h"

namespace {

// The first character upper case, the rest lower case.
ZString capitalised(const ZString &name)
{
    ZString text = name.toLower();
    // Indexing position 0 needs at least one character, so an empty name comes back empty. "myLib"
    // gives "Mylib": capitals inside the name are lost.
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    return text;
}

} // namespace

// An explicit VORN_PKGCONFIG_FILE is taken whole; otherwise the name is derived from TARGET. With
// "/" as the separator, "out/libfoo.1.2" becomes "libfoo.1.2", then "foo.1.2", then "foo". The
// extension is appended in both cases, so an explicit name has to come without it.
ZString MakefileGenerator::pkgConfigFilePath(bool fixify)
{
    const ZString &separator = Option::dirSeparator;
    ZString name = project->first(key(Var::VORN_PKGCONFIG_FILE)).toZString();
    if (name.isEmpty()) {
        name = lastPart(project->first(key(Var::TARGET)).toZString(), separator);
        if (name.startsWith(ZLatin1String("lib")))
            name.remove(0, 3);
        // The cut is at the first dot, so a target "foo.bar" yields "foo". This runs for derived
        // names only; an explicit name keeps its dots.
        const int dot = name.indexOf(ZChar('.'));
        if (dot != -1)
            name.truncate(dot);
    }
    name += Option::pkgconfigExtension;

    const ZString subDir = project->first(key(Var::VORN_PKGCONFIG_DESTDIR)).toZString();
    if (!subDir.isEmpty()) {
        if (!subDir.endsWith(separator))
            name.prepend(separator);
        name.prepend(subDir);
    }

    // Without fixify the result is just the subdirectory and name. With it, metaFileOpenPath puts
    // DESTDIR in front of a relative name and resolves the path for opening.
    return fixify ? metaFileOpenPath(name) : name;
}

// The project's own prefix wins over the install property. The "prefix=" line, the default
// directories and withPrefixVariable all ask here, so they agree on one value.
ZString MakefileGenerator::pkgConfigPrefixDir()
{
    const ProKey prefixKey = key(Var::VORN_PKGCONFIG_PREFIX);
    if (!project->isEmpty(prefixKey))
        return project->first(prefixKey).toZString();
    return project->propertyValue(key("ZU_INSTALL_PREFIX")).toZString();
}

ZString MakefileGenerator::withPrefixVariable(const ZString &path)
{
    const ZString prefix = pkgConfigPrefixDir();
    // Only a path in the prefix's folder is written from it, and only its start:
    // a user who defines another prefix moves exactly these paths. "/usr2/lib" is not
    // below "/usr", and "/usr/lib/usr" keeps its second "/usr". An empty prefix holds
    // nothing: writing "${prefix}" in front of each path would only obscure it.
    if (!IoUtils::isAtOrBelow(path, prefix))
        return path;
    // With prefix "/usr", "/usr/lib" becomes "${prefix}/lib", and "/usr" itself becomes
    // "${prefix}" with nothing after it.
    return latin1("${prefix}") + path.mid(prefix.size());
}

// Opens the file, checks the values, writes the text and commits, in that order. Each check
// returns before the first write, and commitMetaFile is reached only at the end, so a rejected
// value leaves the file uncommitted.
bool MakefileGenerator::writePkgConfig()
{
    const ZString path = pkgConfigFilePath(true);
    ZSaveFile file;
    // Opening also claims the path for this run and lists it in ALL_DEPS, VORN_DISTCLEAN and the
    // variable named here. It fails when the path cannot be claimed or opened.
    if (!openListedMetaFile(file, path, Var::VORN_INTERNAL_PKGCONFIG_FILE))
        return false;

    // Every value is one field's (or one line's) text: a line break would add
    // fields of its own, which pkg-config reads as the library's.
    static const char *const fieldVariables[] = { Var::VORN_PKGCONFIG_LIBDIR,
        Var::VORN_PKGCONFIG_INCDIR, Var::VORN_PKGCONFIG_NAME, Var::VORN_ORIG_TARGET,
        Var::VORN_PKGCONFIG_DESCRIPTION, Var::VORN_PKGCONFIG_VERSION, Var::VERSION,
        Var::VORN_FRAMEWORK_BUNDLE_NAME, Var::TARGET, Var::TARGET_VERSION_EXT,
        Var::PRL_EXPORT_DEFINES, Var::PRL_EXPORT_CXXFLAGS, Var::VORN_PKGCONFIG_CFLAGS,
        Var::VORN_PKGCONFIG_REQUIRES, Var::VORN_LIBS, Var::VORN_LIBS_PRIVATE,
        Var::VORN_LFLAGS_THREAD };
    for (const char *variable : fieldVariables) {
        if (metaValuesHoldLineBreak(path, variable))
            return false;
    }
    // The entries are names of variables, not libraries. The values of those variables end up on
    // the "Libs.private" line, so they are what is checked.
    const ProStringList listedLibraries = project->values(key(Var::VORN_INTERNAL_PRL_LIBS));
    for (const ProString &variable : listedLibraries) {
        if (metaValuesHoldLineBreak(path, variable.toLatin1().constData()))
            return false;
    }
    // The resolved prefix is checked rather than the variable, since it may come from the install
    // property instead.
    if (metaValueHoldsLineBreak(path, latin1(Var::VORN_PKGCONFIG_PREFIX), pkgConfigPrefixDir()))
        return false;
    for (const ProString &group : project->values(key(Var::VORN_PKGCONFIG_VARIABLES))) {
        const ZString name = group.toZString();
        if (metaValueHoldsLineBreak(path, name + latin1(Var::Member::name),
                project->first(key(group, Var::Member::name)).toZString())
            || metaValueHoldsLineBreak(path, name + latin1(Var::Member::value),
                project->values(key(group, Var::Member::value)).join(ZChar(' '))))
            return false;
        // The source variables are checked even when the group has a value of its own, which makes
        // the writing loop below ignore them.
        for (const ProString &source : project->values(key(group, Var::Member::variable))) {
            if (metaValuesHoldLineBreak(path, source.toLatin1().constData()))
                return false;
        }
    }

    ZTextStream t(&file);
    const ZString prefix = pkgConfigPrefixDir();
    // libDir and includeDir stay in their full form here. They are compared with the default
    // directories further down, where a "${prefix}" spelling would not match.
    ZString libDir = project->first(key(Var::VORN_PKGCONFIG_LIBDIR)).toZString();
    if (libDir.isEmpty())
        libDir = prefix + latin1("/lib");
    ZString includeDir = project->first(key(Var::VORN_PKGCONFIG_INCDIR)).toZString();
    if (includeDir.isEmpty())
        includeDir = prefix + latin1("/include");

    // The later lines refer to these variables: "${prefix}" in the directories, "${libdir}" in
    // Libs and "${includedir}" in Cflags. Keep the definitions ahead of those uses.
    t << "prefix=" << prefix << endl;
    t << "exec_prefix=${prefix}" << endl;
    t << "libdir=" << withPrefixVariable(libDir) << endl;
    t << "includedir=" << withPrefixVariable(includeDir) << endl;
    t << endl;

    // Extra variables: a group's own value, else the values of the variables it
    // names, each written through the prefix.
    const ProStringList groups = project->values(key(Var::VORN_PKGCONFIG_VARIABLES));
    for (const ProString &group : groups) {
        const ZString name = project->first(key(group, Var::Member::name)).toZString();
        ZString value = project->values(key(group, Var::Member::value)).join(ZChar(' '));
        // With prefix "/usr", source values "/usr/share/foo" and "/opt/foo" give
        // "${prefix}/share/foo /opt/foo". A group's own value is written unchanged, without the
        // prefix variable.
        if (value.isEmpty()) {
            const ProStringList sources = project->values(key(group, Var::Member::variable));
            for (const ProString &source : sources) {
                const ProStringList values = project->values(ProKey(source));
                for (const ProString &entry : values) {
                    if (!value.isEmpty())
                        value += ZChar(' ');
                    value += withPrefixVariable(entry.toZString());
                }
            }
        }
        if (name.isEmpty() || value.isEmpty())
            continue;
        t << name << '=' << value << endl;
    }
    t << endl;

    const ZString origTarget = project->first(key(Var::VORN_ORIG_TARGET)).toZString();
    ZString name = project->first(key(Var::VORN_PKGCONFIG_NAME)).toZString();
    if (name.isEmpty())
        name = capitalised(origTarget);
    t << "Name: " << name << endl;

    ZString description = project->values(key(Var::VORN_PKGCONFIG_DESCRIPTION)).join(ZChar(' '));
    if (description.isEmpty()) {
        description = name.isEmpty() ? capitalised(origTarget) : name;
        // The suffix is added only to a derived description: a "lib" project named "Foo" gets "Foo
        // Library", or "Foo Plugin" with plugin configured. Templates other than lib and app add
        // nothing.
        const ProString templateName = project->first(key(Var::TEMPLATE));
        if (templateName == "lib")
            description += latin1(configActive("plugin") ? " Plugin" : " Library");
        else if (templateName == "app")
            description += latin1(" Application");
    }
    t << "Description: " << description << endl;

    ZString version = project->first(key(Var::VORN_PKGCONFIG_VERSION)).toZString();
    if (version.isEmpty())
        version = project->first(key(Var::VERSION)).toZString();
    // With neither version variable set, the field is left out rather than written empty.
    if (!version.isEmpty())
        t << "Version: " << version << endl;

    t << "Libs: ";
    ZString libraryOption;
    if (targetMode == TargetMac && configActive("lib_bundle")) {
        // The linker searches these two framework directories by itself, so they need no -F.
        if (libDir != ZLatin1String("/System/Library/Frameworks")
            && libDir != ZLatin1String("/Library/Frameworks"))
            t << "-F${libdir} ";
        t << "-framework ";
        libraryOption = project->first(key(Var::VORN_FRAMEWORK_BUNDLE_NAME)).toZString();
        if (libraryOption.isEmpty()) {
            libraryOption = project->first(key(Var::TARGET)).toZString();
            // A TARGET such as "Foo.framework/Versions/A/Foo" is cut down to "Foo", the form that
            // -framework takes.
            const int bundle = libraryOption.lastIndexOf(latin1(".framework"));
            if (bundle != -1)
                libraryOption.truncate(bundle);
        }
    } else {
        // The match is on the exact text of the directory; a default directory spelled differently
        // still gets its -L.
        if (!project->values(key(Var::VORN_DEFAULT_LIBDIRS)).contains(libDir))
            t << "-L${libdir} ";
        libraryOption = latin1("-l") + origTarget;
        // A shared library's file name may carry the version extension, so the option has to as
        // well: "foo" with extension "5" gives "-lfoo5".
        if (configActive("shared"))
            libraryOption += project->first(key(Var::TARGET_VERSION_EXT)).toZString();
    }
    t << shellQuote(libraryOption) << ' ' << endl;

    // A static library does not bring in its own dependencies, so its user must link them too. The
    // list holds variable names, with VORN_LIBS standing in when none are recorded; the private
    // and thread variables are always added. It is a local copy, so the project's list stays as it
    // was.
    if (configActive("staticlib")) {
        ProStringList libraryVariables = project->values(key(Var::VORN_INTERNAL_PRL_LIBS));
        if (libraryVariables.isEmpty())
            libraryVariables.append(ProString(Var::VORN_LIBS));
        libraryVariables.append(ProString(Var::VORN_LIBS_PRIVATE));
        libraryVariables.append(ProString(Var::VORN_LFLAGS_THREAD));
        t << "Libs.private:";
        for (const ProString &variable : libraryVariables)
            t << ' ' << fixLibFlags(ProKey(variable)).join(ZChar(' '));
        t << endl;
    }

    const ProKey definesKey = key(Var::PRL_EXPORT_DEFINES);
    // The blank closing each group keeps its last flag apart from the next group and from the -I
    // option.
    t << "Cflags: "
      << glueValues(project->values(definesKey), latin1("-D"), latin1(" -D"), latin1(" "))
      << glueValues(
             project->values(key(Var::PRL_EXPORT_CXXFLAGS)), ZString(), latin1(" "), latin1(" "))
      << glueValues(
             project->values(key(Var::VORN_PKGCONFIG_CFLAGS)), ZString(), latin1(" "), latin1(" "));
    if (!project->values(key(Var::VORN_DEFAULT_INCDIRS)).contains(includeDir))
        t << "-I${includedir}";
    t << endl;

    const ZString requiredPackages
        = project->values(key(Var::VORN_PKGCONFIG_REQUIRES)).join(ZChar(' '));
    if (!requiredPackages.isEmpty())
        t << "Requires: " << requiredPackages << endl;
    t << endl;
    // The stream is still alive when the file is committed, so its buffered text must be pushed
    // out first or the end of the file could be missing.
    t.flush();
    return commitMetaFile(file);
}
