// The Unix generator's set-up: the project's variables prepared for the Unix
// makefile writer, path escaping for make, and the precompiled-header outputs
// among the dependencies of sources.
#include "generators/unix/unixmakefilegenerator.h"
#include "generators/projectvariables.h"
#include "generators/unix/unixmakefilegenerator_p.h"

#include "generators/makefilegenerator_p.h"
#include "generators/makequoting.h"

#include "messages.h"
#include "option.h"
#include "vornproject.h"

#include "latin1text.h"
#include "zfileinfo.h"

#include <stdio.h>

namespace {

// "$NAME" written into a make rule must reach the linker as "$NAME": make reads
// "$$" as "$" and the shell needs the backslash.
void escapeLeadingDollar(ZString &text)
{
    // Replaces the first character whatever it is, so the caller has to check for the dollar.
    // $ORIGIN becomes \$$ORIGIN, which make passes to the shell as \$ORIGIN.
    text.replace(0, 1, latin1("\\$$"));
}

} // namespace

UnixMakefileGenerator::UnixMakefileGenerator() : includeDepFiles(false) { }

UnixMakefileGenerator::~UnixMakefileGenerator() { }

// Works in two halves around MakefileGenerator::init(): CONFIG, the library lists and the path
// flags are settled before it, the compile commands, bundle, target names and sub-libraries after
// it. When initTemplateFlag() returns false the set-up ends there, before any library or linker
// flag is gathered.
void UnixMakefileGenerator::init()
{
    // Icon, plug-in extension and the target as the project named it.
    if (project->isEmpty(key(Var::ICON)) && !project->isEmpty(key(Var::RC_FILE)))
        project->valuesRef(key(Var::ICON)) = project->values(key(Var::RC_FILE));
    if (project->isEmpty(key(Var::VORN_EXTENSION_PLUGIN)))
        project->valuesRef(key(Var::VORN_EXTENSION_PLUGIN))
            .append(project->first(key(Var::VORN_EXTENSION_SHLIB)));
    // A copy of TARGET taken before the later steps. precompileFlagsFor(), setUpSubLibraries() and
    // sourceDependencies() build their file names from this copy and not from TARGET.
    project->valuesRef(key(Var::VORN_ORIG_TARGET)) = project->values(key(Var::TARGET));

    setUpVersion();
    collectIncludedFilesForDistribution();

    if (!initTemplateFlag())
        return;

    project->valuesRef(key(Var::VORN_ORIG_DESTDIR)) = project->values(key(Var::DESTDIR));
    // Has to come before setUpLinkPaths(), which puts the directory flags in front of whatever
    // VORN_LIBS holds by then.
    project->valuesRef(key(Var::VORN_LIBS)) += project->values(key(Var::LIBS));
    project->valuesRef(key(Var::VORN_LIBS_PRIVATE)) += project->values(key(Var::LIBS_PRIVATE));

    // Shared or static: a library is shared unless it asks to be static, and so is
    // a plug-in; an application is never a static library.
    const bool libraryTemplate = !project->isEmpty(key(Var::VORN_LIB_FLAG));
    // Settled before the prebind test below, which asks for dll. A library with both staticlib and
    // dll in CONFIG fails the first test unless it is a zu plug-in, and the second one then
    // removes staticlib, so dll wins.
    if ((libraryTemplate && !configActive("staticlib"))
        || (configActive("zu") && configActive("plugin"))) {
        ProStringList &configs = project->valuesRef(key(Var::CONFIG));
        if (!configs.contains("dll"))
            configs.append(ProString("dll"));
    } else if (!project->isEmpty(key(Var::VORN_APP_FLAG)) || configActive("dll")) {
        project->valuesRef(key(Var::CONFIG)).removeAll("staticlib");
    }

    // Incremental linking goes first: when VORN_INCREMENTAL is set the prebind flags are not
    // added, even for a shared library.
    if (!project->isEmpty(key(Var::VORN_INCREMENTAL))) {
        project->valuesRef(key(Var::VORN_LFLAGS))
            += project->values(key(Var::VORN_LFLAGS_INCREMENTAL));
    } else if (!project->isEmpty(key(Var::VORN_LFLAGS_PREBIND)) && libraryTemplate
        && configActive("dll")) {
        project->valuesRef(key(Var::VORN_LFLAGS)) += project->values(key(Var::VORN_LFLAGS_PREBIND));
    }

    static const char *const lateDirectories[]
        = { Var::VORN_INCDIR, Var::VORN_LIBDIR, Var::VORN_RPATHDIR, Var::VORN_RPATHLINKDIR };
    // The values of VORN_LIBDIR_POST go behind those of VORN_LIBDIR, and likewise for the other
    // three. This must be done before setUpLinkPaths() and setUpRunPaths() turn the lists into
    // flags, or the late directories would get none.
    for (const char *name : lateDirectories) {
        const ProStringList late = project->values(composedKey(name, ProString(), "_POST"));
        project->valuesRef(key(name)) += late;
    }
    if (!project->isEmpty(key(Var::VORN_INCDIR)))
        project->valuesRef(key(Var::INCLUDEPATH)) += project->values(key(Var::VORN_INCDIR));

    setUpLinkPaths();
    setUpRunPaths();

    if (configActive("GNUmake") && !project->isEmpty(key(Var::VORN_CFLAGS_DEPS)))
        includeDepFiles = true;

    MakefileGenerator::init();

    if (configActive("objective_c")) {
        // Both names must be in the list before setUpCompileCommands() runs, since it makes
        // commands for just the compilers listed.
        ProStringList &compilers = project->valuesRef(key(Var::VORN_BUILTIN_COMPILERS));
        compilers.append(ProString("OBJC"));
        compilers.append(ProString("OBJCXX"));
    }
    setUpCompileCommands();
    setUpBundle();
    setUpTargetNames();
    // What is appended is the name of the variable, not the libraries in it. setUpSubLibraries()
    // adds the name VORN_AR_SUBLIBS to the same list.
    project->valuesRef(key(Var::VORN_INTERNAL_PRL_LIBS)).append(ProString(Var::VORN_LIBS));

    // The library target is the target's file name.
    ZString libraryTarget = project->first(key(Var::TARGET)).toZString();
    // With "/" as separator, out/libx.so gives libx.so. Without a separator in it the target is
    // used whole.
    const int lastSeparator = libraryTarget.lastIndexOf(Option::dirSeparator);
    if (lastSeparator != -1)
        libraryTarget = libraryTarget.mid(lastSeparator + Option::dirSeparator.size());
    project->valuesRef(key(Var::LIB_TARGET)).prepend(ProString(libraryTarget));

    setUpSubLibraries();
}

void UnixMakefileGenerator::setUpVersion()
{
    if (project->isEmpty(key(Var::VERSION))) {
        // A project without VERSION gets 1.0.0, or 1.0.7 when its VER_PAT is 7.
        ZString version = latin1("1.0.");
        if (project->isEmpty(key(Var::VER_PAT)))
            version += ZChar('0');
        else
            version += project->first(key(Var::VER_PAT)).toZString();
        project->valuesRef(key(Var::VERSION)).append(ProString(version));
    }
    ZStringList parts = project->first(key(Var::VERSION)).toZString().split(ZChar('.'));
    parts << latin1("0") << latin1("0");
    // Appended: a part the project gave itself stays first.
    project->valuesRef(key(Var::VER_MAJ)).append(ProString(parts.at(0)));
    project->valuesRef(key(Var::VER_MIN)).append(ProString(parts.at(1)));
    project->valuesRef(key(Var::VER_PAT)).append(ProString(parts.at(2)));
}

void UnixMakefileGenerator::collectIncludedFilesForDistribution()
{
    // Without a source or build root the project's own folder is its tree: the
    // spec and feature files every project reads are the installation's.
    ZString root = project->projectSourceRoot.isEmpty() ? project->projectBuildRoot
                                                        : project->projectSourceRoot;
    if (root.isEmpty())
        root = project->projectDir();
    const ProStringList included = project->values(key(Var::VORN_INTERNAL_INCLUDED_FILES));
    ProStringList &distFiles = project->valuesRef(key(Var::DISTFILES));
    for (const ProString &value : included) {
        const ZString file = value.toZString();
        // The file at cachePath is left out of DISTFILES even when it lies below the root.
        if (file == project->cachePath)
            continue;
        // Only files below the root: "/src/app2/x" is not below "/src/app". Named
        // from the project's folder like the project's own DISTFILES, so that the
        // dist rules rebase them onto the output directory once, with the rest.
        if (file.size() > root.size() && file.startsWith(root)
            && file.at(root.size()) == ZChar('/'))
            distFiles.append(ProString(fixifyPath(file, FixifyToSourceDir | FixifyRelative, true)));
    }
}

// Rebuilds VORN_LIBS as the -L flags, then on the Mac the -F flags, then the libraries it held
// before. A directory /opt/x and a library -lfoo come out as -L/opt/x -lfoo.
void UnixMakefileGenerator::setUpLinkPaths()
{
    ProStringList linkPathFlags;

    const ProStringList libraryDirs = project->values(key(Var::VORN_LIBDIR));
    for (const ProString &dir : libraryDirs) {
        // The run-path flag takes the directory as written; make sees it unescaped.
        if (!project->isEmpty(key(Var::VORN_LFLAGS_RPATH)) && configActive("rpath_libdirs")) {
            // Flag and directory are joined without a blank: -Wl,-rpath, and /opt/x give
            // -Wl,-rpath,/opt/x. This is done for every library directory when rpath_libdirs is
            // on, apart from the run paths that setUpRunPaths() adds.
            const ZString flag = variableLine(key(Var::VORN_LFLAGS_RPATH)) + dir.toZString();
            project->valuesRef(key(Var::VORN_LFLAGS)).append(ProString(flag));
        }
        project->valuesRef(key(Var::VORN_LIBDIR_FLAGS))
            .append(ProString(latin1("-L") + escapeFilePath(dir.toZString())));
    }
    // Read after the loop so that it holds the new flags, together with any the project put in
    // VORN_LIBDIR_FLAGS itself, which stay in front.
    linkPathFlags += project->values(key(Var::VORN_LIBDIR_FLAGS));

    if (configActive("mac")) {
        const ProStringList frameworkDirs = project->values(key(Var::VORN_FRAMEWORKPATH));
        for (const ProString &dir : frameworkDirs) {
            project->valuesRef(key(Var::VORN_FRAMEWORKPATH_FLAGS))
                .append(ProString(latin1("-F") + escapeFilePath(dir.toZString())));
        }
        linkPathFlags += project->values(key(Var::VORN_FRAMEWORKPATH_FLAGS));
    }

    ProStringList &libraries = project->valuesRef(key(Var::VORN_LIBS));
    // The old libraries must be copied behind the flags first: libraries refers to VORN_LIBS in
    // the project, and the assignment below replaces its content.
    linkPathFlags += libraries;
    libraries = linkPathFlags;
}

// Appends the run paths of VORN_RPATHDIR and the link-time paths of VORN_RPATHLINKDIR to
// VORN_LFLAGS. The two parts do not depend on each other, and each adds nothing when the variable
// holding its linker flag is empty.
void UnixMakefileGenerator::setUpRunPaths()
{
    if (!project->isEmpty(key(Var::VORN_RPATHDIR))
        && !project->isEmpty(key(Var::VORN_LFLAGS_RPATH))) {
        const ProStringList runPaths = project->values(key(Var::VORN_RPATHDIR));
        for (const ProString &value : runPaths) {
            ZString runPath = value.toZString();
            // $ORIGIN/lib is meant for the loader, so its dollar has to survive make and the
            // shell. "$(" starts a reference to a make variable, which make could no longer expand
            // if the dollar were doubled. The size is tested first because at(1) needs a second
            // character.
            if (runPath.size() >= 2 && runPath.at(0) == ZChar('$') && runPath.at(1) != ZChar('(')) {
                escapeLeadingDollar(runPath);
            } else if (!runPath.startsWith(ZChar('@')) && cachedFileInfo(runPath).isRelative()) {
                // Relative paths come here, except those starting with "@", such as
                // @loader_path/lib, which the macOS loader resolves itself. With a base of
                // $ORIGIN, ../lib becomes \$$ORIGIN/../lib, and "." alone becomes \$$ORIGIN.
                ZString base = project->first(key(Var::VORN_REL_RPATH_BASE)).toZString();
                if (base.isEmpty()) {
                    fprintf(stderr,
                        "Error: This platform does not support relative paths in VORN_RPATHDIR "
                        "(%s)\n",
                        runPath.toLatin1().constData());
                    // Only this entry is dropped: the remaining run paths still get their flags
                    // and the set-up goes on.
                    continue;
                }
                if (base.startsWith(ZChar('$')))
                    escapeLeadingDollar(base);
                if (runPath == ZLatin1String("."))
                    runPath = base;
                else
                    runPath = base + ZChar('/') + runPath;
                // The loop may come here for several relative paths, so the flags are inserted
                // only if VORN_LFLAGS does not hold them yet.
                project->valuesRef(key(Var::VORN_LFLAGS))
                    .insertUnique(project->values(key(Var::VORN_LFLAGS_REL_RPATH)));
            }
            const ZString flag
                = variableLine(key(Var::VORN_LFLAGS_RPATH)) + escapeFilePath(runPath);
            project->valuesRef(key(Var::VORN_LFLAGS)).append(ProString(flag));
        }
    }

    if (!project->isEmpty(key(Var::VORN_RPATHLINKDIR))) {
        const ProStringList linkTimePaths = project->values(key(Var::VORN_RPATHLINKDIR));
        for (const ProString &dir : linkTimePaths) {
            if (project->isEmpty(key(Var::VORN_LFLAGS_RPATHLINK)))
                continue;
            // Against the working directory, as the linker will be run from there.
            const ZString absolute = ZFileInfo(dir.toZString()).absoluteFilePath();
            const ZString flag
                = variableLine(key(Var::VORN_LFLAGS_RPATHLINK)) + escapeFilePath(absolute);
            project->valuesRef(key(Var::VORN_LFLAGS)).append(ProString(flag));
        }
    }
}

// Gives each built-in compiler two commands: one with $obj and $src as placeholders, and one
// ending in _IMP with make's own variables for target and source. Without a precompiled header and
// with no VORN_COMPILE_FLAG set, both start for C as $(CC) -c $(CFLAGS) $(INCPATH), followed by
// VORN_CC_O_FLAG.
void UnixMakefileGenerator::setUpCompileCommands()
{
    const bool precompiled
        = usesPrecompiledHeaders() && !project->isEmpty(key(Var::PRECOMPILED_HEADER));
    const ProStringList compilers = project->values(key(Var::VORN_BUILTIN_COMPILERS));
    for (const ProString &compiler : compilers) {
        ZString flags = variableLine(key(Var::VORN_COMPILE_FLAG));
        if (flags.isEmpty())
            flags = latin1("-c");

        if (precompiled) {
            // Empty when the compiler has no flags for using a precompiled header; its command
            // then stays as it would be without one.
            const ZString precompileFlags = precompileFlagsFor(compiler);
            if (!precompileFlags.isEmpty())
                flags += ZChar(' ') + precompileFlags;
        }

        ZString command;
        // Only these two names use the C compiler and its flags. Any other name in the list, CXX
        // and OBJCXX among them, gets $(CXX).
        if (compiler == "C" || compiler == "OBJC") {
            command = latin1("$(CC)");
            flags += ZLatin1String(" $(CFLAGS)");
        } else {
            command = latin1("$(CXX)");
            flags += ZLatin1String(" $(CXXFLAGS)");
        }
        flags += ZLatin1String(" $(INCPATH)");

        // The commands for C are kept under CC, as in VORN_RUN_CC. The other compilers keep their
        // own name, as in VORN_RUN_CXX.
        const ProString variable = compiler == "C" ? ProString("CC") : compiler;
        const ZString start
            = command + ZChar(' ') + flags + ZChar(' ') + variableLine(key(Var::VORN_CC_O_FLAG));
        const ProKey run = composedKey("VORN_RUN_", variable);
        // A command that is already set is kept. The two are tested separately, so setting one of
        // them still leaves the other to be filled in here.
        if (project->isEmpty(run))
            project->valuesRef(run).append(ProString(start + ZLatin1String("$obj $src")));
        const ProKey implicitRun = composedKey("VORN_RUN_", variable, "_IMP");
        if (project->isEmpty(implicitRun))
            project->valuesRef(implicitRun)
                .append(ProString(start + ZLatin1String("\"$@\" \"$<\"")));
    }
}

// Fills the placeholders in the compiler's flags for using a precompiled header. For target app
// and language c++, the gcc style with extension .gch gives the output app.gch/c++, the clang
// style with .pch gives app/c++.pch, and the icc style gives app plus the extension, with no
// directory or language.
ZString UnixMakefileGenerator::precompileFlagsFor(const ProString &compiler)
{
    ZString flags = variableLine(composedKey("VORN_", compiler, "FLAGS_USE_PRECOMPILE"));
    const ZString &separator = Option::dirSeparator;

    ZString base;
    if (!project->isEmpty(key(Var::PRECOMPILED_DIR))) {
        base = Option::fixPathString(
            project->first(key(Var::PRECOMPILED_DIR)).toZString(), targetForm);
        if (!base.endsWith(separator))
            base += separator;
    }
    // sourceDependencies() also builds its names from PRECOMPILED_DIR and VORN_ORIG_TARGET. A
    // change to the naming here has to be made there as well, or make would wait for a different
    // file than the compiler reads.
    base += project->first(key(Var::VORN_ORIG_TARGET)).toZString();

    flags.replace(latin1("${VORN_PCH_INPUT}"),
        escapeFilePath(project->first(key(Var::PRECOMPILED_HEADER)).toZString()));
    flags.replace(latin1("${VORN_PCH_OUTPUT_BASE}"), escapeFilePath(base));

    const ZString extension = project->first(key(Var::VORN_PCH_OUTPUT_EXT)).toZString();
    const ProStringList architectures = project->values(key(Var::VORN_PCH_ARCHS));
    // For arm64 this is ${VORN_PCH_OUTPUT_arm64}. The closing brace in ${VORN_PCH_OUTPUT} keeps
    // the replacement of the plain placeholder from touching this longer one.
    const auto archPlaceholder = [](const ProString &architecture) {
        return latin1("${VORN_PCH_OUTPUT_") + architecture.toZString() + ZChar('}');
    };

    if (configActive("icc_pch_style")) {
        // Handled before the language is looked up, because this style has one output name
        // whatever the language.
        flags.replace(latin1("${VORN_PCH_OUTPUT}"), escapeFilePath(base + extension));
        for (const ProString &architecture : architectures) {
            flags.replace(archPlaceholder(architecture),
                escapeFilePath(base + withArchitecture(extension, architecture)));
        }
        return flags;
    }

    // The clang style names the header file inside the directory after the
    // language; the gcc style makes the directory carry the extension.
    const bool clangStyle = configActive("clang_pch_style");
    ZString headerSuffix;
    if (clangStyle)
        headerSuffix = extension;
    else
        base += extension;
    base += separator;

    const ZString language = project->first(composedKey("VORN_LANGUAGE_", compiler)).toZString();
    // Without a language there is no file name to put inside the directory. The input and the
    // output base have been filled in by now.
    if (language.isEmpty())
        return flags;
    flags.replace(latin1("${VORN_PCH_OUTPUT}"), escapeFilePath(base + language + headerSuffix));
    for (const ProString &architecture : architectures) {
        // In the gcc style headerSuffix is null here, as the extension has already gone into the
        // directory name. In the clang style a final .pch or .gch, four characters each, is cut
        // off for the architecture's file, while the plain output above keeps its extension.
        ZString filePart = withArchitecture(headerSuffix, architecture);
        if (clangStyle
            && (filePart.endsWith(ZLatin1String(".pch"))
                || filePart.endsWith(ZLatin1String(".gch"))))
            filePart.chop(4);
        flags.replace(archPlaceholder(architecture), escapeFilePath(base + language + filePart));
    }
    return flags;
}

// Settles VORN_BUNDLE from the first of three kinds that fits: a bundle with an extension of its
// own, an application bundle, or a framework or plug-in bundle. This needs the Mac configuration,
// a target, and either a build pass or a project without BUILDS; otherwise the name stays empty
// and the project is treated as having no bundle.
void UnixMakefileGenerator::setUpBundle()
{
    const bool considered = configActive("mac") && !project->isEmpty(key(Var::TARGET))
        && (configActive("build_pass") || project->isEmpty(key(Var::BUILDS)));
    ZString bundle;
    if (considered) {
        const ProString templateName = project->first(key(Var::TEMPLATE));
        if (configActive("bundle") && !project->isEmpty(key(Var::VORN_BUNDLE_EXTENSION))) {
            // A name set by the project replaces TARGET, and the extension is added only where it
            // is not there yet: Foo with .bundle gives Foo.bundle, and a name Foo.bundle stays as
            // it is. The other two kinds follow the same steps.
            bundle = project->first(key(Var::TARGET)).toZString();
            if (!project->isEmpty(key(Var::VORN_BUNDLE_NAME)))
                bundle = project->first(key(Var::VORN_BUNDLE_NAME)).toZString();
            const ZString extension = project->first(key(Var::VORN_BUNDLE_EXTENSION)).toZString();
            if (!bundle.endsWith(extension))
                bundle += extension;
        } else if (templateName == "app" && configActive("app_bundle")) {
            bundle = project->first(key(Var::TARGET)).toZString();
            if (!project->isEmpty(key(Var::VORN_APPLICATION_BUNDLE_NAME)))
                bundle = project->first(key(Var::VORN_APPLICATION_BUNDLE_NAME)).toZString();
            if (!bundle.endsWith(ZLatin1String(".app")))
                bundle += ZLatin1String(".app");
            if (project->isEmpty(key(Var::VORN_BUNDLE_LOCATION)))
                project->valuesRef(key(Var::VORN_BUNDLE_LOCATION))
                    .append(ProString("Contents/MacOS"));
            // Joined without a separator, so DESTDIR has to end with one: out/ and App.app give
            // out/App.app/Contents/PkgInfo.
            const ZString contents = project->first(key(Var::DESTDIR)).toZString() + bundle;
            project->valuesRef(key(Var::VORN_PKGINFO))
                .append(ProString(contents + ZLatin1String("/Contents/PkgInfo")));
            project->valuesRef(key(Var::VORN_BUNDLE_RESOURCE_FILE))
                .append(ProString(contents + ZLatin1String("/Contents/Resources/empty.lproj")));
        } else if (templateName == "lib" && !configActive("staticlib")
            && ((configActive("lib_bundle") && !configActive("plugin"))
                || (configActive("plugin") && configActive("plugin_bundle")))) {
            // A plug-in comes here only with plugin_bundle; lib_bundle alone does not make a
            // bundle of it.
            const bool plugin = configActive("plugin");
            bundle = project->first(key(Var::TARGET)).toZString();
            const ProKey nameKey
                = plugin ? key(Var::VORN_PLUGIN_BUNDLE_NAME) : key(Var::VORN_FRAMEWORK_BUNDLE_NAME);
            if (!project->isEmpty(nameKey))
                bundle = project->first(nameKey).toZString();
            // The extension may be set already, when CONFIG has no "bundle" and the first branch
            // was passed over for that reason. It is then used in place of the default.
            if (project->isEmpty(key(Var::VORN_BUNDLE_EXTENSION)))
                project->valuesRef(key(Var::VORN_BUNDLE_EXTENSION))
                    .append(ProString(plugin ? ".plugin" : ".framework"));
            const ZString extension = project->first(key(Var::VORN_BUNDLE_EXTENSION)).toZString();
            if (!bundle.endsWith(extension))
                bundle += extension;
            // A framework keeps its library at the top of the bundle.
            if (plugin && project->isEmpty(key(Var::VORN_BUNDLE_LOCATION)))
                project->valuesRef(key(Var::VORN_BUNDLE_LOCATION))
                    .append(ProString("Contents/MacOS"));
        }
    }

    if (bundle.isEmpty()) {
        // Values the project set itself are removed as well, so that a location is not left behind
        // without a bundle.
        project->valuesRef(key(Var::VORN_BUNDLE)).clear();
        project->valuesRef(key(Var::VORN_BUNDLE_LOCATION)).clear();
    } else {
        project->valuesRef(key(Var::VORN_BUNDLE)) = ProStringList(ProString(bundle));
    }
}

// Works out the names of the partial archives for a library with many objects and puts them in
// VORN_AR_SUBLIBS. It only counts OBJECTS and does not say which object goes where, so code that
// shares out the objects has to count in the same way.
void UnixMakefileGenerator::setUpSubLibraries()
{
    if (project->isEmpty(key(Var::VORN_MAX_FILES_PER_AR)))
        return;
    bool valid = false;
    const int perArchive
        = project->first(key(Var::VORN_MAX_FILES_PER_AR)).toZString().toInt(&valid);
    const int objectCount = project->values(key(Var::OBJECTS)).size();
    // No splitting for a value that is not a number, for 5 or less, or when one archive would hold
    // all the objects. With 35 objects, the values 6 to 34 go on.
    if (!valid || perArchive <= 5 || perArchive >= objectCount)
        return;

    // The first archive takes one object more than the others; the last objects
    // stay for the library itself.
    const ZByteArray target = project->first(key(Var::VORN_ORIG_TARGET)).toLatin1();
    ProStringList names;
    int sinceLastName = 0;
    int archives = 0;
    // With 10 per archive and 35 objects, a name is made at the 11th, 21st and 31st object, so
    // target x gets libx-tmp1.a, libx-tmp2.a and libx-tmp3.a, and four objects are left over.
    for (int object = 0; object < objectCount; ++object) {
        if (++sinceLastName < perArchive)
            continue;
        // When the count is first reached, archives is still 0: no name is made and sinceLastName
        // is not reset. The very next object therefore makes the first name, which is where the
        // extra object of the first archive comes from.
        if (archives != 0) {
            names.append(
                ProString(ZString::asprintf("lib%s-tmp%d.a", target.constData(), archives)));
            sinceLastName = 0;
        }
        ++archives;
    }
    if (names.isEmpty())
        return;
    project->valuesRef(key(Var::VORN_AR_SUBLIBS)) = names;
    project->valuesRef(key(Var::VORN_INTERNAL_PRL_LIBS)).append(ProString(Var::VORN_AR_SUBLIBS));
}

bool UnixMakefileGenerator::usesPrecompiledHeaders()
{
    return configActive("precompile_header");
}

ZString UnixMakefileGenerator::escapeFilePath(const ZString &path) const
{
    // A plain path is handed back shared, without a copy.
    const ZString escaped = quotedCommandWord(path, MakeQuoting::PosixShell, MakeQuoting::FileWord);
    // debugLevel is tested here so that the two Latin-1 conversions are not made for each path of
    // an ordinary run.
    if (Option::debugLevel >= 2 && !path.isEmpty())
        debugMessage(2, "EscapeFilePath: %s -> %s", path.toLatin1().constData(),
            escaped.toLatin1().constData());
    return escaped;
}

// Meant for the prerequisites of a rule. Targets go through escapeTargetPath() and words of a
// command through escapeFilePath(), so a name escaped for one place is not to be reused in
// another.
ZString UnixMakefileGenerator::escapeDependencyPath(const ZString &path) const
{
    return quotedRuleName(path, MakeQuoting::PosixShell, MakeQuoting::PrerequisiteSide);
}

ZString UnixMakefileGenerator::escapeTargetPath(const ZString &path) const
{
    return quotedRuleName(path, MakeQuoting::PosixShell, MakeQuoting::TargetSide);
}

ZString UnixMakefileGenerator::escapePatternPath(const ZString &path) const
{
    return quotedCommandWord(path, MakeQuoting::PosixShell, MakeQuoting::PatternWord);
}

ZString UnixMakefileGenerator::escapeRuleText(const ZString &text) const
{
    return quotedRuleText(text, MakeQuoting::PosixShell, text);
}

// Adds the precompiled header's output files to the dependencies the base class gives for the
// file, so that make builds the header before the sources that use it. The caller gets the base
// class's own list by reference, with the additions in it.
ZStringList &UnixMakefileGenerator::sourceDependencies(const ZString &file)
{
    ZStringList &dependencies = MakefileGenerator::sourceDependencies(file);
    // The cheap lookup first: most projects have no precompiled header.
    if (project->isEmpty(key(Var::PRECOMPILED_HEADER)) || !usesPrecompiledHeaders())
        return dependencies;

    const bool clangStyle = configActive("clang_pch_style");
    const ZString extension = project->first(key(Var::VORN_PCH_OUTPUT_EXT)).toZString();
    // Built up as in precompileFlagsFor(): the gcc style puts the extension on the directory, as
    // in app.gch/, while the clang style keeps it for the end of the file name.
    ZString prefix;
    if (!project->isEmpty(key(Var::PRECOMPILED_DIR)))
        prefix = project->first(key(Var::PRECOMPILED_DIR)).toZString();
    prefix += project->first(key(Var::VORN_ORIG_TARGET)).toZString();
    if (!clangStyle)
        prefix += extension;

    const ProStringList architectures = precompileArchitectures();

    if (configActive("icc_pch_style")) {
        // The output's name has no language in this style, and only files with one of the C++
        // extensions are made to depend on it.
        bool isCppSource = false;
        for (const ZString &cppExtension : Option::cppExtensions) {
            if (file.endsWith(cppExtension)) {
                isCppSource = true;
                break;
            }
        }
        if (!isCppSource)
            return dependencies;
        for (const ProString &architecture : architectures)
            dependencies.append(withArchitecture(prefix, architecture));
        return dependencies;
    }

    const ZString suffix = clangStyle ? extension : ZString();
    prefix += Option::dirSeparator;
    prefix += project->first(key(Var::VORN_PRECOMP_PREFIX)).toZString();
    // The first compiler whose sources the file is one of gives the dependencies.
    forEachPrecompilingCompiler(*project, [&](const ProString &compiler, const ZString &language) {
        // The extensions of C++ sources are kept under CPP, so CXX is looked up as VORN_EXT_CPP.
        // Other compilers are looked up under their own name.
        const ProString extensionKey = compiler == "CXX" ? ProString("CPP") : compiler;
        const ProStringList sourceExtensions
            = project->values(composedKey("VORN_EXT_", extensionKey));
        for (const ProString &sourceExtension : sourceExtensions) {
            if (!file.endsWith(sourceExtension.toZString()))
                continue;
            // Only the suffix can carry the architecture.
            for (const ProString &architecture : architectures) {
                const ZString output = prefix + language + withArchitecture(suffix, architecture);
                // Architectures may lead to the same name, and the list may hold the output
                // already, so each one is checked before it is added.
                if (!dependencies.contains(output))
                    dependencies.append(output);
            }
            // Returning false ends the walk over the compilers, and true moves on to the next, so
            // a file matching two compilers gets the outputs of the first alone.
            return false;
        }
        return true;
    });
    return dependencies;
}
