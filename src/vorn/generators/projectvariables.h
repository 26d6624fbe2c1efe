// The names of the project variables that the generators and the frame look up,
// one constant each, with a line saying who sets the variable and who reads it.
// They stay variables: the projects and the shipped specs and features (mkspecs/)
// set and read them by these names, so a text here changes only with those files.
//
// A constant is named after its variable, with "." written "_" and a leading "_"
// dropped (VORN_TARGET.arch is Var::VORN_TARGET_arch, _PRO_FILE_ is
// Var::PRO_FILE_). The constants are plain C strings: key(Var::TARGET) builds the
// key that key("TARGET") built, at no extra cost. The keys of a set's members
// ("target.path", "compiler.input") are built from the set's name and a member
// of Var::Member, as key(set, Var::Member::path).
//
// "Sets" names who gives the value: a spec (its vorn.conf and mkspecs/common),
// a feature file, the project, the language itself, or a generator that works
// it out. "Reads" names the code: "the base" is MakefileGenerator, so every
// makefile back end; "Windows makefiles" are MinGW's and NMake's; "-project" is
// the project-file generator.
#ifndef PROJECTVARIABLES_H
#define PROJECTVARIABLES_H

namespace Var {

// --- What is built ---

// Project sets; every generator reads: app, lib, subdirs, aux (vcapp, vclib, vcsubdirs).
constexpr const char *TEMPLATE = "TEMPLATE";
// Project sets (the file's base name by default), Unix and Windows makefiles rewrite; all read.
constexpr const char *TARGET = "TARGET";
// Unix and Windows makefiles copy TARGET here before they rewrite it; most back ends read.
constexpr const char *VORN_ORIG_TARGET = "VORN_ORIG_TARGET";
// Project sets MAJOR.MINOR.PATCH (Unix defaults it); the back ends read for names and resources.
constexpr const char *VERSION = "VERSION";
// Unix and Windows makefiles split VERSION into these; Unix, Windows and Xcode read.
constexpr const char *VER_MAJ = "VER_MAJ";
// Unix and Windows makefiles split VERSION into these; Unix and Xcode read.
constexpr const char *VER_MIN = "VER_MIN";
// Unix splits VERSION into it; Unix and Xcode read: the patch level.
constexpr const char *VER_PAT = "VER_PAT";
// Project sets; Unix (-compatibility_version) and Xcode read: the library's compatible version.
constexpr const char *COMPAT_VERSION = "COMPAT_VERSION";
// Project sets; the Windows makefiles and Visual Studio read: the /VERSION of the PE header.
constexpr const char *VERSION_PE_HEADER = "VERSION_PE_HEADER";
// Project and default_post.prf set; every back end reads: the folder of the built file.
constexpr const char *DESTDIR = "DESTDIR";
// Unix keeps the project's DESTDIR here before the bundle changes it, for the project.
constexpr const char *VORN_ORIG_DESTDIR = "VORN_ORIG_DESTDIR";
// Project sets; the base, Visual Studio and the Windows makefiles read: where a DLL is copied.
constexpr const char *DLLDESTDIR = "DLLDESTDIR";
// Project and default_post.prf set; every back end reads: the folder of the object files.
constexpr const char *OBJECTS_DIR = "OBJECTS_DIR";
// Project sets; the base and Unix read: where Unix builds the sub-libraries of SUBLIBS.
constexpr const char *SUBLIBS_DIR = "SUBLIBS_DIR";
// Project sets (the base defaults it to OBJECTS_DIR); the makefile back ends read.
constexpr const char *PRECOMPILED_DIR = "PRECOMPILED_DIR";
// Project sets (the base defaults it to "Makefile"); the base, MinGW, Visual Studio read.
constexpr const char *MAKEFILE = "MAKEFILE";
// Spec sets (UNIX, MINGW, XCODE, MSVC.NET, MSBUILD); the meta generators pick the back end.
constexpr const char *MAKEFILE_GENERATOR = "MAKEFILE_GENERATOR";
// The base sets "1" for app (Visual Studio for vcapp); Unix, NMake, Windows makefiles read.
constexpr const char *VORN_APP_FLAG = "VORN_APP_FLAG";
// The base sets "1" for lib (Visual Studio for vclib); Unix reads.
constexpr const char *VORN_LIB_FLAG = "VORN_LIB_FLAG";
// The language records requires() that failed; the generators write a makefile that says so.
constexpr const char *VORN_FAILED_REQUIREMENTS = "VORN_FAILED_REQUIREMENTS";
// The language sets the program's own path; the base writes it as $(VORN) for re-runs.
constexpr const char *VORN_VORN = "VORN_VORN";

// --- Sources and inputs ---

// Project (and -project) sets; every back end reads: the C, C++ and Objective-C sources.
constexpr const char *SOURCES = "SOURCES";
// Extra compilers whose outputs go to SOURCES fill it; the back ends compile it as SOURCES.
constexpr const char *GENERATED_SOURCES = "GENERATED_SOURCES";
// Extra compilers fill it; Visual Studio and Xcode list it.
constexpr const char *GENERATED_FILES = "GENERATED_FILES";
// Project (and -project) sets; dist, the IDE back ends and precompiled headers read.
constexpr const char *HEADERS = "HEADERS";
// Project sets; Xcode lists it with the sources.
constexpr const char *OBJECTIVE_SOURCES = "OBJECTIVE_SOURCES";
// Project sets, extra compilers add theirs; the makefile back ends link it.
constexpr const char *OBJECTS = "OBJECTS";
// Project sets; Unix links it: further objects.
constexpr const char *OBJCOMP = "OBJCOMP";
// Extra compilers with no_link and no variable_out put their outputs here, unlinked.
constexpr const char *UNUSED_SOURCES = "UNUSED_SOURCES";
// Project (and -project) sets; -project, Windows makefiles and Visual Studio read: the form files.
constexpr const char *FORMS = "FORMS";
// Project (and -project) sets; -project and Visual Studio read: the lex sources.
constexpr const char *LEXSOURCES = "LEXSOURCES";
// Project (and -project) sets; -project and Visual Studio read: the yacc sources.
constexpr const char *YACCSOURCES = "YACCSOURCES";
// Project sets; Visual Studio reads: the IDL sources.
constexpr const char *IDLSOURCES = "IDLSOURCES";
// Project (and -project) sets; -project, Visual Studio and Xcode read: resource files.
constexpr const char *RESOURCES = "RESOURCES";
// Project (and -project) sets; the base fixes its paths, dist and Visual Studio read.
constexpr const char *TRANSLATIONS = "TRANSLATIONS";
// Extra compilers add the headers that need the reflection compiler; nothing here reads it.
constexpr const char *REFLCABLES = "REFLCABLES";
// Project sets; Unix lists it for dist.
constexpr const char *DISTFILES = "DISTFILES";
// Project sets the extra compilers' names; the back ends run each.
constexpr const char *VORN_EXTRA_COMPILERS = "VORN_EXTRA_COMPILERS";
// The base sets C and CXX (Unix adds OBJC, OBJCXX); the base and Unix write their rules.
constexpr const char *VORN_BUILTIN_COMPILERS = "VORN_BUILTIN_COMPILERS";
// The base sets "c" whatever the spec said; Unix names the precompiled header after it.
constexpr const char *VORN_LANGUAGE_C = "VORN_LANGUAGE_C";
// The base sets "c++" whatever the spec said; Unix names the precompiled header after it.
constexpr const char *VORN_LANGUAGE_CXX = "VORN_LANGUAGE_CXX";
// The base sets "objective-c"; Unix names the precompiled header after it.
constexpr const char *VORN_LANGUAGE_OBJC = "VORN_LANGUAGE_OBJC";
// The base sets "objective-c++"; Unix names the precompiled header after it.
constexpr const char *VORN_LANGUAGE_OBJCXX = "VORN_LANGUAGE_OBJCXX";
// Project sets; the base resolves relative sources against it.
constexpr const char *VPATH = "VPATH";
// Project sets; the base, Unix, Windows makefiles, Xcode and Visual Studio read: the header to
// precompile.
constexpr const char *PRECOMPILED_HEADER = "PRECOMPILED_HEADER";
// Project sets; Visual Studio reads: the source that makes the precompiled header.
constexpr const char *PRECOMPILED_SOURCE = "PRECOMPILED_SOURCE";
// NMake and Visual Studio set the precompiled header's object, for the project to use.
constexpr const char *PRECOMPILED_OBJECT = "PRECOMPILED_OBJECT";
// NMake sets the C precompiled header's object, for the project to use.
constexpr const char *PRECOMPILED_OBJECT_C = "PRECOMPILED_OBJECT_C";
// NMake and Visual Studio set the precompiled header file, for the project to use.
constexpr const char *PRECOMPILED_PCH = "PRECOMPILED_PCH";
// NMake sets the C precompiled header file, for the project to use.
constexpr const char *PRECOMPILED_PCH_C = "PRECOMPILED_PCH_C";
// Project sets; Unix reads: the architectures of the precompiled header (${VORN_PCH_ARCH}).
constexpr const char *VORN_PCH_ARCHS = "VORN_PCH_ARCHS";
// Spec sets; Unix reads: the precompiled header's extension (".gch").
constexpr const char *VORN_PCH_OUTPUT_EXT = "VORN_PCH_OUTPUT_EXT";
// Project sets; Unix reads: a prefix of the precompiled header's language folder.
constexpr const char *VORN_PRECOMP_PREFIX = "VORN_PRECOMP_PREFIX";
// Project sets; nmake reads: the folders of generated form sources, for batch rules.
constexpr const char *UI_DIR = "UI_DIR";
// Project sets; nmake reads: the folders of generated form sources, for batch rules.
constexpr const char *UI_SOURCES_DIR = "UI_SOURCES_DIR";

// --- Headers and dependencies ---

// Project sets, the base and Unix add the build's folders; every back end passes it (-I).
constexpr const char *INCLUDEPATH = "INCLUDEPATH";
// Project (and -project) sets; the base looks for included headers there.
constexpr const char *DEPENDPATH = "DEPENDPATH";
// Project sets; the base reads: dependencies of single files (.file, .files, .depends).
constexpr const char *DEPENDS = "DEPENDS";
// Project sets; the base does not scan the sources named here.
constexpr const char *SKIP_DEPENDS = "SKIP_DEPENDS";
// Spec sets; the base does not scan these folders, pkg-config leaves them out.
constexpr const char *VORN_DEFAULT_INCDIRS = "VORN_DEFAULT_INCDIRS";
// Spec sets; Unix and pkg-config leave these folders out of the link paths.
constexpr const char *VORN_DEFAULT_LIBDIRS = "VORN_DEFAULT_LIBDIRS";
// Project sets; Unix and the Windows makefiles add its folders to INCLUDEPATH.
constexpr const char *VORN_INCDIR = "VORN_INCDIR";
// Project sets; Unix and the Windows makefiles append it to VORN_INCDIR after the rest.
constexpr const char *VORN_INCDIR_POST = "VORN_INCDIR_POST";
// Project sets; the base and Unix include these makefiles in the written makefile.
constexpr const char *VORN_EXTRA_INCLUDES = "VORN_EXTRA_INCLUDES";
// The language lists every file it read; the base, Unix, Windows and Xcode add them as inputs.
constexpr const char *VORN_INTERNAL_INCLUDED_FILES = "VORN_INTERNAL_INCLUDED_FILES";
// Project or cache sets (the base works it out below a cache); the base and Unix read.
constexpr const char *VORN_ABSOLUTE_SOURCE_PATH = "VORN_ABSOLUTE_SOURCE_PATH";
// The cache file sets; the base maps the output folder below it to the source folder.
constexpr const char *VORN_ABSOLUTE_SOURCE_ROOT = "VORN_ABSOLUTE_SOURCE_ROOT";
// Project sets; with vorn_cache the base names the dependency cache after it.
constexpr const char *VORN_INTERNAL_CACHE_FILE = "VORN_INTERNAL_CACHE_FILE";
// Project sets; the path fixing takes it for the output's depth below the build root.
constexpr const char *VORN_PROJECT_DEPTH = "VORN_PROJECT_DEPTH";

// --- Compile and link flags ---

// Project, spec and features set; the back ends read: the CONFIG words.
constexpr const char *CONFIG = "CONFIG";
// -project writes its CONFIG removals as "CONFIG -=".
constexpr const char *CONFIG_REMOVE = "CONFIG_REMOVE";
// Project sets, the base adds the libraries' exported defines; every back end passes it (-D).
constexpr const char *DEFINES = "DEFINES";
// Spec, features and the project set; Unix, the Windows makefiles and Xcode read.
constexpr const char *VORN_CFLAGS = "VORN_CFLAGS";
// Spec, features and the project set; Unix, the Windows makefiles, Visual Studio, Xcode read.
constexpr const char *VORN_CXXFLAGS = "VORN_CXXFLAGS";
// Spec sets; Unix and the Windows makefiles add it to VORN_CFLAGS for an application.
constexpr const char *VORN_CFLAGS_APP = "VORN_CFLAGS_APP";
// Spec sets; Unix and the Windows makefiles add it to VORN_CXXFLAGS for an application.
constexpr const char *VORN_CXXFLAGS_APP = "VORN_CXXFLAGS_APP";
// Spec sets; Unix and the Windows makefiles add it to VORN_CFLAGS for a shared library.
constexpr const char *VORN_CFLAGS_SHLIB = "VORN_CFLAGS_SHLIB";
// Spec sets; Unix and the Windows makefiles add it to VORN_CXXFLAGS for a shared library.
constexpr const char *VORN_CXXFLAGS_SHLIB = "VORN_CXXFLAGS_SHLIB";
// Spec sets; Unix and the Windows makefiles add it to VORN_CFLAGS for a plugin.
constexpr const char *VORN_CFLAGS_PLUGIN = "VORN_CFLAGS_PLUGIN";
// Spec sets; Unix and the Windows makefiles add it to VORN_CXXFLAGS for a plugin.
constexpr const char *VORN_CXXFLAGS_PLUGIN = "VORN_CXXFLAGS_PLUGIN";
// Spec sets, default_post.prf adds it to VORN_CFLAGS; Visual Studio drops -Gm from it.
constexpr const char *VORN_CFLAGS_DEBUG = "VORN_CFLAGS_DEBUG";
// Spec sets, default_post.prf adds it to VORN_CXXFLAGS; Visual Studio drops -Gm from it.
constexpr const char *VORN_CXXFLAGS_DEBUG = "VORN_CXXFLAGS_DEBUG";
// Spec sets; Unix reads: the flags that write dependency files (gcc_MD_depends).
constexpr const char *VORN_CFLAGS_DEPS = "VORN_CFLAGS_DEPS";
// Spec sets; Unix and MinGW read: the flag that names a system include folder.
constexpr const char *VORN_CFLAGS_ISYSTEM = "VORN_CFLAGS_ISYSTEM";
// Spec sets; Unix reads: the flag that compiles without linking.
constexpr const char *VORN_COMPILE_FLAG = "VORN_COMPILE_FLAG";
// Spec sets (the base fills in "-o "); the compile rules put it before the object.
constexpr const char *VORN_CC_O_FLAG = "VORN_CC_O_FLAG";
// Spec sets (the base fills in "-o "); the link rules put it before the target.
constexpr const char *VORN_LINK_O_FLAG = "VORN_LINK_O_FLAG";
// Spec, features and the project set; the back ends add their flags and read it.
constexpr const char *VORN_LFLAGS = "VORN_LFLAGS";
// Spec sets; Unix and the Windows makefiles add it to VORN_LFLAGS for an application.
constexpr const char *VORN_LFLAGS_APP = "VORN_LFLAGS_APP";
// Spec sets; Unix and the Windows makefiles add it to VORN_LFLAGS for a shared library.
constexpr const char *VORN_LFLAGS_SHLIB = "VORN_LFLAGS_SHLIB";
// Spec sets; Unix and the Windows makefiles add it to VORN_LFLAGS for a plugin.
constexpr const char *VORN_LFLAGS_PLUGIN = "VORN_LFLAGS_PLUGIN";
// Spec sets; Unix adds it with the shared object's name (-Wl,-soname,).
constexpr const char *VORN_LFLAGS_SONAME = "VORN_LFLAGS_SONAME";
// Spec sets; Unix adds it with the library's version (-current_version).
constexpr const char *VORN_LFLAGS_VERSION = "VORN_LFLAGS_VERSION";
// Spec sets; Unix adds it with the compatible version.
constexpr const char *VORN_LFLAGS_COMPAT_VERSION = "VORN_LFLAGS_COMPAT_VERSION";
// Spec sets, default_post.prf adds it; Unix reads it for the incremental link.
constexpr const char *VORN_LFLAGS_DEBUG = "VORN_LFLAGS_DEBUG";
// Spec sets, default_post.prf adds it; Unix reads it for the incremental link.
constexpr const char *VORN_LFLAGS_RELEASE = "VORN_LFLAGS_RELEASE";
// Spec sets; Unix reads it for the incremental link of a release build with debug info.
constexpr const char *VORN_LFLAGS_RELEASE_WITH_DEBUGINFO = "VORN_LFLAGS_RELEASE_WITH_DEBUGINFO";
// Spec sets; Unix reads: the flags of an incremental link.
constexpr const char *VORN_LFLAGS_INCREMENTAL = "VORN_LFLAGS_INCREMENTAL";
// Spec sets; Unix adds it to VORN_LFLAGS for a prebound library.
constexpr const char *VORN_LFLAGS_PREBIND = "VORN_LFLAGS_PREBIND";
// Spec sets, default_post.prf adds it; the pkg-config writer lists it with the libraries.
constexpr const char *VORN_LFLAGS_THREAD = "VORN_LFLAGS_THREAD";
// Spec sets; Unix adds it before each run path (-Wl,-rpath,).
constexpr const char *VORN_LFLAGS_RPATH = "VORN_LFLAGS_RPATH";
// Spec sets; Unix adds it before each link-time run path (-Wl,-rpath-link,).
constexpr const char *VORN_LFLAGS_RPATHLINK = "VORN_LFLAGS_RPATHLINK";
// Spec sets; Unix reads: the flag of a run path relative to the binary.
constexpr const char *VORN_LFLAGS_REL_RPATH = "VORN_LFLAGS_REL_RPATH";
// Spec sets; Unix reads: what a relative run path starts with ($ORIGIN).
constexpr const char *VORN_REL_RPATH_BASE = "VORN_REL_RPATH_BASE";
// Project sets; Unix adds each folder as a run path.
constexpr const char *VORN_RPATHDIR = "VORN_RPATHDIR";
// Project sets; Unix adds each folder as a link-time run path.
constexpr const char *VORN_RPATHLINKDIR = "VORN_RPATHLINKDIR";
// Project sets; Unix reads: the prefix of the soname.
constexpr const char *VORN_SONAME_PREFIX = "VORN_SONAME_PREFIX";
// Spec sets; Visual Studio and the Windows makefiles read: the librarian's flags.
constexpr const char *VORN_LIBFLAGS = "VORN_LIBFLAGS";

// --- Libraries and their meta files ---

// Project sets; Unix and the Windows makefiles add them to VORN_LIBS.
constexpr const char *LIBS = "LIBS";
// Project sets; Unix and the Windows makefiles add them to VORN_LIBS_PRIVATE.
constexpr const char *LIBS_PRIVATE = "LIBS_PRIVATE";
// Spec and project set, Unix and Windows makefiles add LIBS; every back end links it.
constexpr const char *VORN_LIBS = "VORN_LIBS";
// Spec and project set, the back ends add LIBS_PRIVATE; every back end links it.
constexpr const char *VORN_LIBS_PRIVATE = "VORN_LIBS_PRIVATE";
// Project sets, the Windows makefiles add VORN_LIBDIR_POST; Unix passes each folder (-L).
constexpr const char *VORN_LIBDIR = "VORN_LIBDIR";
// Project sets; the Windows makefiles append it to VORN_LIBDIR after the rest.
constexpr const char *VORN_LIBDIR_POST = "VORN_LIBDIR_POST";
// Unix adds a -L flag for each VORN_LIBDIR folder; Unix writes them on the link line.
constexpr const char *VORN_LIBDIR_FLAGS = "VORN_LIBDIR_FLAGS";
// Project sets; the Windows makefiles look libraries up with these extensions.
constexpr const char *VORN_LIB_EXTENSIONS = "VORN_LIB_EXTENSIONS";
// Project sets; Unix, Xcode read: framework folders (Xcode sets the ones it searched).
constexpr const char *VORN_FRAMEWORKPATH = "VORN_FRAMEWORKPATH";
// Project sets, Unix adds -F per framework folder; Unix and Xcode write them.
constexpr const char *VORN_FRAMEWORKPATH_FLAGS = "VORN_FRAMEWORKPATH_FLAGS";
// Unix adds VORN_LIBS (and VORN_AR_SUBLIBS); the base and Unix write these into meta files.
constexpr const char *VORN_INTERNAL_PRL_LIBS = "VORN_INTERNAL_PRL_LIBS";
// The base sets the .prl file it writes; the base, Unix and Windows makefiles read.
constexpr const char *VORN_INTERNAL_PRL_FILE = "VORN_INTERNAL_PRL_FILE";
// Unix sets the libtool file it writes; the base (its rule) and Unix (install) read.
constexpr const char *VORN_INTERNAL_LIBTOOL_FILE = "VORN_INTERNAL_LIBTOOL_FILE";
// The base sets the .pc file it writes; the base (its rule), Unix and Windows read.
constexpr const char *VORN_INTERNAL_PKGCONFIG_FILE = "VORN_INTERNAL_PKGCONFIG_FILE";
// The base lists the .prl files it read; Unix writes rules to rebuild their libraries.
constexpr const char *VORN_PRL_INTERNAL_FILES = "VORN_PRL_INTERNAL_FILES";
// The base records the .prl libraries already merged into the link line.
constexpr const char *VORN_CURRENT_PRL_LIBS = "VORN_CURRENT_PRL_LIBS";
// The .prl file sets; the base, Unix, Xcode and the meta-file reader read: the library.
constexpr const char *VORN_PRL_TARGET = "VORN_PRL_TARGET";
// The .prl file sets; the base and the meta-file reader read: the library's own libraries.
constexpr const char *VORN_PRL_LIBS = "VORN_PRL_LIBS";
// The .prl file sets; the base reads: the library's CONFIG words.
constexpr const char *VORN_PRL_CONFIG = "VORN_PRL_CONFIG";
// The .prl file sets; the base adds them to DEFINES.
constexpr const char *VORN_PRL_DEFINES = "VORN_PRL_DEFINES";
// The .prl file sets; Unix runs make there to rebuild the library.
constexpr const char *VORN_PRL_BUILD_DIR = "VORN_PRL_BUILD_DIR";
// Project sets; the base writes them into the .prl file as VORN_PRL_DEFINES.
constexpr const char *PRL_EXPORT_DEFINES = "PRL_EXPORT_DEFINES";
// Project sets; the base writes them into the .prl file as VORN_PRL_CFLAGS.
constexpr const char *PRL_EXPORT_CFLAGS = "PRL_EXPORT_CFLAGS";
// Project sets; the base writes them into the .prl file as VORN_PRL_CXXFLAGS.
constexpr const char *PRL_EXPORT_CXXFLAGS = "PRL_EXPORT_CXXFLAGS";
// Unix and the Windows makefiles set the library's file; the base names the .prl after it.
constexpr const char *LIB_TARGET = "LIB_TARGET";
// MinGW sets; the base names the .prl file after it.
constexpr const char *TARGET_PRL = "TARGET_PRL";
// Project sets; Unix reads: where the libtool file says the library is installed.
constexpr const char *VORN_LIBTOOL_LIBDIR = "VORN_LIBTOOL_LIBDIR";
// Project sets; Unix reads: where the libtool file is written.
constexpr const char *VORN_LIBTOOL_DESTDIR = "VORN_LIBTOOL_DESTDIR";
// Project sets; the base reads: the pkg-config file's name.
constexpr const char *VORN_PKGCONFIG_FILE = "VORN_PKGCONFIG_FILE";
// Project sets; the base reads: the folder the pkg-config file is written to.
constexpr const char *VORN_PKGCONFIG_DESTDIR = "VORN_PKGCONFIG_DESTDIR";
// Project sets; the base reads: the pkg-config file's prefix.
constexpr const char *VORN_PKGCONFIG_PREFIX = "VORN_PKGCONFIG_PREFIX";
// Project sets; the base reads: the pkg-config file's libdir.
constexpr const char *VORN_PKGCONFIG_LIBDIR = "VORN_PKGCONFIG_LIBDIR";
// Project sets; the base reads: the pkg-config file's includedir.
constexpr const char *VORN_PKGCONFIG_INCDIR = "VORN_PKGCONFIG_INCDIR";
// Project sets; the base reads: the pkg-config Name.
constexpr const char *VORN_PKGCONFIG_NAME = "VORN_PKGCONFIG_NAME";
// Project sets; the base reads: the pkg-config Description.
constexpr const char *VORN_PKGCONFIG_DESCRIPTION = "VORN_PKGCONFIG_DESCRIPTION";
// Project sets; the base reads: the pkg-config Version.
constexpr const char *VORN_PKGCONFIG_VERSION = "VORN_PKGCONFIG_VERSION";
// Project sets; the base reads: the pkg-config Requires.
constexpr const char *VORN_PKGCONFIG_REQUIRES = "VORN_PKGCONFIG_REQUIRES";
// Project sets; the base reads: further pkg-config Cflags.
constexpr const char *VORN_PKGCONFIG_CFLAGS = "VORN_PKGCONFIG_CFLAGS";
// Project sets; the base writes the named sets (.name, .value, .variable) as variables.
constexpr const char *VORN_PKGCONFIG_VARIABLES = "VORN_PKGCONFIG_VARIABLES";
// Project sets; Unix and the Windows makefiles rewrite the installed .prl file with them.
constexpr const char *VORN_PRL_INSTALL_REPLACE = "VORN_PRL_INSTALL_REPLACE";
// Project sets; Unix rewrites the installed libtool file with them.
constexpr const char *VORN_LIBTOOL_INSTALL_REPLACE = "VORN_LIBTOOL_INSTALL_REPLACE";
// Project sets; Unix and the Windows makefiles rewrite the installed .pc file with them.
constexpr const char *VORN_PKGCONFIG_INSTALL_REPLACE = "VORN_PKGCONFIG_INSTALL_REPLACE";

// --- The Unix target's names and commands ---

// Unix sets the archive beside a shared library; Unix writes it.
constexpr const char *TARGETA = "TARGETA";
// Unix sets the unversioned library name (libname.so); Unix and Xcode read.
constexpr const char *TARGET_ = "TARGET_";
// Unix sets the name with the major version; Unix reads.
constexpr const char *TARGET_x = "TARGET_x";
// Unix sets the name with major and minor version; Unix reads.
constexpr const char *TARGET_x_y = "TARGET_x.y";
// Unix sets the fully versioned name; Unix reads.
constexpr const char *TARGET_x_y_z = "TARGET_x.y.z";
// Spec sets; Unix reads: the shared library's extension ("so").
constexpr const char *VORN_EXTENSION_SHLIB = "VORN_EXTENSION_SHLIB";
// Spec sets; Unix and the Windows makefiles read: the archive's extension ("a").
constexpr const char *VORN_EXTENSION_STATICLIB = "VORN_EXTENSION_STATICLIB";
// Spec sets; Unix reads: the plugin's extension.
constexpr const char *VORN_EXTENSION_PLUGIN = "VORN_EXTENSION_PLUGIN";
// Spec sets; Unix and the Windows makefiles read: the prefix of a shared library ("lib").
constexpr const char *VORN_PREFIX_SHLIB = "VORN_PREFIX_SHLIB";
// Spec sets; Unix and the Windows makefiles read: the prefix of an archive ("lib").
constexpr const char *VORN_PREFIX_STATICLIB = "VORN_PREFIX_STATICLIB";
// A spec sets it for HP-UX's shared libraries (.sl); Unix reads.
constexpr const char *VORN_HPUX_SHLIB = "VORN_HPUX_SHLIB";
// A spec sets it for AIX's shared libraries; Unix reads.
constexpr const char *VORN_AIX_SHLIB = "VORN_AIX_SHLIB";
// Spec sets or Unix fills in the archive command; Unix writes it.
constexpr const char *VORN_AR_CMD = "VORN_AR_CMD";
// Spec sets or Unix fills in the shared link command; Unix writes it.
constexpr const char *VORN_LINK_SHLIB_CMD = "VORN_LINK_SHLIB_CMD";
// Unix sets the archives of the sub-libraries; Unix links them.
constexpr const char *VORN_AR_SUBLIBS = "VORN_AR_SUBLIBS";
// Project sets; Unix builds each as a sub-library (and Xcode as a build phase).
constexpr const char *SUBLIBS = "SUBLIBS";
// Project sets; Unix and the sub-libraries split the archive into parts of this many.
constexpr const char *VORN_MAX_FILES_PER_AR = "VORN_MAX_FILES_PER_AR";
// Project sets; Unix links the objects incrementally.
constexpr const char *VORN_INCREMENTAL = "VORN_INCREMENTAL";
// Project sets ("ld" or "sublib"); Unix reads: how it links incrementally.
constexpr const char *VORN_INCREMENTAL_STYLE = "VORN_INCREMENTAL_STYLE";
// Project sets; Unix lists them before the target's link.
constexpr const char *ALL_DEPS = "ALL_DEPS";
// Project sets; the makefile back ends make the target depend on them.
constexpr const char *PRE_TARGETDEPS = "PRE_TARGETDEPS";
// Project sets (Windows makefiles add the resources); the makefile back ends read.
constexpr const char *POST_TARGETDEPS = "POST_TARGETDEPS";
// Project sets; the back ends run them before the link.
constexpr const char *VORN_PRE_LINK = "VORN_PRE_LINK";
// Project sets; the back ends run them after the link.
constexpr const char *VORN_POST_LINK = "VORN_POST_LINK";

// --- Tools of the spec ---

// Spec sets; Unix, the Windows makefiles and Xcode read: the C compiler.
constexpr const char *VORN_CC = "VORN_CC";
// Spec sets; Unix, the Windows makefiles and Xcode read: the C++ compiler.
constexpr const char *VORN_CXX = "VORN_CXX";
// Spec sets; the back ends read: the linker.
constexpr const char *VORN_LINK = "VORN_LINK";
// Spec sets; Unix reads: the archiver.
constexpr const char *VORN_AR = "VORN_AR";
// Spec sets; Unix runs it on archives.
constexpr const char *VORN_RANLIB = "VORN_RANLIB";
// Spec sets; MinGW and the Windows makefiles read: the librarian.
constexpr const char *VORN_LIB = "VORN_LIB";
// Spec sets; the base and Unix strip the installed target with it.
constexpr const char *VORN_STRIP = "VORN_STRIP";
// Spec sets; Unix strips applications with these flags.
constexpr const char *VORN_STRIPFLAGS_APP = "VORN_STRIPFLAGS_APP";
// Spec sets; Unix strips libraries with these flags.
constexpr const char *VORN_STRIPFLAGS_LIB = "VORN_STRIPFLAGS_LIB";
// Spec sets; MinGW and the Windows makefiles read: the resource compiler.
constexpr const char *VORN_RC = "VORN_RC";
// Project sets; the Windows makefiles read: the IDL compiler (midl by default).
constexpr const char *VORN_IDL = "VORN_IDL";
// Project sets; the Windows makefiles read: the type-library generator (typgen by default).
constexpr const char *VORN_TYPGEN = "VORN_TYPGEN";
// Spec sets; the makefile back ends write it as $(DEL_FILE).
constexpr const char *VORN_DEL_FILE = "VORN_DEL_FILE";
// Spec sets; the makefile back ends write it as $(DEL_DIR).
constexpr const char *VORN_DEL_DIR = "VORN_DEL_DIR";
// Spec sets; the makefile back ends write it as $(CHK_DIR_EXISTS).
constexpr const char *VORN_CHK_DIR_EXISTS = "VORN_CHK_DIR_EXISTS";
// Spec sets; the base tests with it that a file exists.
constexpr const char *VORN_CHK_EXISTS = "VORN_CHK_EXISTS";
// Spec sets; the makefile back ends write it as $(MKDIR).
constexpr const char *VORN_MKDIR = "VORN_MKDIR";
// Spec sets; the base makes the folders of its rules with it.
constexpr const char *VORN_MKDIR_CMD = "VORN_MKDIR_CMD";
// Spec sets; the makefile back ends write it as $(COPY).
constexpr const char *VORN_COPY = "VORN_COPY";
// Spec sets; the makefile back ends write it as $(COPY_FILE).
constexpr const char *VORN_COPY_FILE = "VORN_COPY_FILE";
// Spec sets; the makefile back ends write it as $(COPY_DIR).
constexpr const char *VORN_COPY_DIR = "VORN_COPY_DIR";
// Spec sets; the makefile back ends write it as $(MOVE).
constexpr const char *VORN_MOVE = "VORN_MOVE";
// Spec sets; the makefile back ends write it as $(INSTALL_FILE).
constexpr const char *VORN_INSTALL_FILE = "VORN_INSTALL_FILE";
// Spec sets; the makefile back ends write it as $(INSTALL_PROGRAM).
constexpr const char *VORN_INSTALL_PROGRAM = "VORN_INSTALL_PROGRAM";
// Spec sets; the makefile back ends write it as $(INSTALL_DIR).
constexpr const char *VORN_INSTALL_DIR = "VORN_INSTALL_DIR";
// Spec sets; the base writes it as $(SYMLINK).
constexpr const char *VORN_SYMBOLIC_LINK = "VORN_SYMBOLIC_LINK";
// Spec sets; Unix links the versioned library names with it.
constexpr const char *VORN_LN_SHLIB = "VORN_LN_SHLIB";
// Spec sets; Unix and the Windows makefiles write it as $(SED).
constexpr const char *VORN_STREAM_EDITOR = "VORN_STREAM_EDITOR";
// Spec sets; Unix packs the dist archive with it.
constexpr const char *VORN_TAR = "VORN_TAR";
// Spec sets; Unix compresses the dist archive with it.
constexpr const char *VORN_GZIP = "VORN_GZIP";
// Spec sets; the Windows makefiles pack the dist archive with it.
constexpr const char *VORN_ZIP = "VORN_ZIP";
// Spec sets; MinGW sends the output of its shell tests there.
constexpr const char *VORN_SHELL_NULL_DEVICE = "VORN_SHELL_NULL_DEVICE";
// Spec sets; MinGW reads: the most objects on one link line before a script is used.
constexpr const char *VORN_LINK_OBJECT_MAX = "VORN_LINK_OBJECT_MAX";
// Spec sets; MinGW reads: the base name of the object script.
constexpr const char *VORN_LINK_OBJECT_SCRIPT = "VORN_LINK_OBJECT_SCRIPT";
// Spec sets, MinGW adds the precompiled header; the object rules compile C with it.
constexpr const char *VORN_RUN_CC = "VORN_RUN_CC";
// Spec sets, MinGW adds the precompiled header; the C inference rule runs it.
constexpr const char *VORN_RUN_CC_IMP = "VORN_RUN_CC_IMP";
// Spec sets; NMake's C batch rule runs it.
constexpr const char *VORN_RUN_CC_IMP_BATCH = "VORN_RUN_CC_IMP_BATCH";
// Spec sets, MinGW adds the precompiled header; the object rules compile C++ with it.
constexpr const char *VORN_RUN_CXX = "VORN_RUN_CXX";
// Spec sets, MinGW adds the precompiled header; the C++ inference rule runs it.
constexpr const char *VORN_RUN_CXX_IMP = "VORN_RUN_CXX_IMP";
// Spec sets; NMake's C++ batch rule runs it.
constexpr const char *VORN_RUN_CXX_IMP_BATCH = "VORN_RUN_CXX_IMP_BATCH";

// --- Extensions, held run-wide by Option once a project is read ---

// spec_pre.prf sets; the base reads (object rules, scanned inputs), and Option for Unix, Windows
// makefiles, Xcode, -project and Visual Studio: the C++ source extensions.
constexpr const char *VORN_EXT_CPP = "VORN_EXT_CPP";
// spec_pre.prf sets; the base reads (object rules, scanned inputs), and Option for Unix, Windows
// makefiles, Xcode, -project and Visual Studio: the C source extensions.
constexpr const char *VORN_EXT_C = "VORN_EXT_C";
// spec_pre.prf sets; the base reads (scanned inputs), and Option for Windows makefiles, Xcode
// and -project: the header extensions.
constexpr const char *VORN_EXT_H = "VORN_EXT_H";
// spec_pre.prf sets; Option reads: the Objective-C source extension.
constexpr const char *VORN_EXT_OBJC = "VORN_EXT_OBJC";
// spec_pre.prf sets; Option reads: the Objective-C++ source extension.
constexpr const char *VORN_EXT_OBJCXX = "VORN_EXT_OBJCXX";
// spec_pre.prf sets, a spec may change; Option reads: the object extension.
constexpr const char *VORN_EXT_OBJ = "VORN_EXT_OBJ";
// spec_pre.prf sets, a spec may change; Option reads: the compiled resource's extension.
constexpr const char *VORN_EXT_RES = "VORN_EXT_RES";
// spec_pre.prf sets; Option reads: the pkg-config file's extension.
constexpr const char *VORN_EXT_PKGCONFIG = "VORN_EXT_PKGCONFIG";
// spec_pre.prf sets; Option reads: the libtool file's extension.
constexpr const char *VORN_EXT_LIBTOOL = "VORN_EXT_LIBTOOL";
// spec_pre.prf sets; Option reads: the .prl file's extension.
constexpr const char *VORN_EXT_PRL = "VORN_EXT_PRL";
// spec_pre.prf sets; Option reads: the form file's extension.
constexpr const char *VORN_EXT_UI = "VORN_EXT_UI";
// spec_pre.prf sets; Option reads: the generated reflection source's extension.
constexpr const char *VORN_EXT_CPP_REFLC = "VORN_EXT_CPP_REFLC";
// spec_pre.prf sets; Option reads: the lex source's extension.
constexpr const char *VORN_EXT_LEX = "VORN_EXT_LEX";
// spec_pre.prf sets; Option reads: the yacc source's extension.
constexpr const char *VORN_EXT_YACC = "VORN_EXT_YACC";
// spec_pre.prf sets; Option reads: the prefix of generated reflection sources.
constexpr const char *VORN_H_MOD_REFLC = "VORN_H_MOD_REFLC";
// spec_pre.prf sets; Option reads: the suffix of lex outputs.
constexpr const char *VORN_MOD_LEX = "VORN_MOD_LEX";

// --- Install, clean and dist ---

// Project sets the install sets' names; the base writes install rules for each.
constexpr const char *INSTALLS = "INSTALLS";
// The base collects the install targets; the base writes "install" over them.
constexpr const char *INSTALLDEPS = "INSTALLDEPS";
// The base collects the uninstall targets; the base writes "uninstall" over them.
constexpr const char *UNINSTALLDEPS = "UNINSTALLDEPS";
// Project sets; Unix reads: the command that rewrites run paths of installed binaries.
constexpr const char *VORN_FIX_RPATH = "VORN_FIX_RPATH";
// Project sets, the Windows back ends add theirs; the makefile back ends delete on clean.
constexpr const char *VORN_CLEAN = "VORN_CLEAN";
// Project sets; Unix and the Windows makefiles delete them on clean.
constexpr const char *CLEAN_FILES = "CLEAN_FILES";
// Project sets, the back ends add theirs; the makefile back ends delete on distclean.
constexpr const char *VORN_DISTCLEAN = "VORN_DISTCLEAN";
// Project sets; "clean" depends on them.
constexpr const char *CLEAN_DEPS = "CLEAN_DEPS";
// Project sets; "distclean" depends on them.
constexpr const char *DISTCLEAN_DEPS = "DISTCLEAN_DEPS";
// Project sets (Unix defaults it); Unix reads: the dist archive's name.
constexpr const char *VORN_DISTNAME = "VORN_DISTNAME";
// Unix sets the dist folder; Unix reads.
constexpr const char *VORN_DISTDIR = "VORN_DISTDIR";
// Project sets; the base writes each as a rule (with .target, .commands, .depends).
constexpr const char *VORN_EXTRA_TARGETS = "VORN_EXTRA_TARGETS";
// Project sets patterns; the base exports the matching variables as EXPORT_ variables.
constexpr const char *VORN_EXTRA_VARIABLES = "VORN_EXTRA_VARIABLES";
// Project sets the files to fill in (.input, .output); the base substitutes their values.
constexpr const char *VORN_SUBSTITUTES = "VORN_SUBSTITUTES";

// --- Bundles (Unix and Xcode) ---

// Unix sets the bundle's folder (app.app, lib.framework); Unix and the base read.
constexpr const char *VORN_BUNDLE = "VORN_BUNDLE";
// Project sets or Unix fills in (.app, .framework); Unix and Xcode read.
constexpr const char *VORN_BUNDLE_EXTENSION = "VORN_BUNDLE_EXTENSION";
// Unix sets the bundle's inner path (Contents/MacOS); Unix reads.
constexpr const char *VORN_BUNDLE_LOCATION = "VORN_BUNDLE_LOCATION";
// Project sets; Unix and Xcode read: the bundle's name.
constexpr const char *VORN_BUNDLE_NAME = "VORN_BUNDLE_NAME";
// Project sets; Unix and Xcode read: the application bundle's name.
constexpr const char *VORN_APPLICATION_BUNDLE_NAME = "VORN_APPLICATION_BUNDLE_NAME";
// Project sets; the base, Unix and Xcode read: the framework bundle's name.
constexpr const char *VORN_FRAMEWORK_BUNDLE_NAME = "VORN_FRAMEWORK_BUNDLE_NAME";
// Project sets; Unix reads: the plugin bundle's name.
constexpr const char *VORN_PLUGIN_BUNDLE_NAME = "VORN_PLUGIN_BUNDLE_NAME";
// Project sets (Unix defaults it to VER_MAJ); Unix and Xcode read.
constexpr const char *VORN_FRAMEWORK_VERSION = "VORN_FRAMEWORK_VERSION";
// Project sets the data sets (.files, .path, .version); Unix and Xcode copy them in.
constexpr const char *VORN_BUNDLE_DATA = "VORN_BUNDLE_DATA";
// Unix lists the files it copied into the bundle; Unix reads.
constexpr const char *VORN_BUNDLED_FILES = "VORN_BUNDLED_FILES";
// Unix sets the PkgInfo file; Unix writes it.
constexpr const char *VORN_PKGINFO = "VORN_PKGINFO";
// Project sets; Unix and Xcode read: the four-letter creator code.
constexpr const char *VORN_PKGINFO_TYPEINFO = "VORN_PKGINFO_TYPEINFO";
// Unix sets the icon file in the bundle; Unix reads.
constexpr const char *VORN_BUNDLE_RESOURCE_FILE = "VORN_BUNDLE_RESOURCE_FILE";
// Project sets; Unix and Xcode read: the Info.plist to use.
constexpr const char *VORN_INFO_PLIST = "VORN_INFO_PLIST";
// Project sets; Unix and Xcode read: the bundle identifier's prefix.
constexpr const char *VORN_TARGET_BUNDLE_PREFIX = "VORN_TARGET_BUNDLE_PREFIX";
// Project sets (Unix takes RC_FILE); Unix and Xcode read: the application's icon.
constexpr const char *ICON = "ICON";
// Spec sets; Unix and Xcode read: the lowest macOS version.
constexpr const char *VORN_MACOSX_DEPLOYMENT_TARGET = "VORN_MACOSX_DEPLOYMENT_TARGET";
// Project sets; Unix reads: the lowest iOS version.
constexpr const char *VORN_IPHONEOS_DEPLOYMENT_TARGET = "VORN_IPHONEOS_DEPLOYMENT_TARGET";
// Project sets; Xcode reads: the lowest iOS version.
constexpr const char *VORN_IOS_DEPLOYMENT_TARGET = "VORN_IOS_DEPLOYMENT_TARGET";
// Project sets; Unix and Xcode read: the lowest tvOS version.
constexpr const char *VORN_TVOS_DEPLOYMENT_TARGET = "VORN_TVOS_DEPLOYMENT_TARGET";
// Project sets; Unix and Xcode read: the lowest watchOS version.
constexpr const char *VORN_WATCHOS_DEPLOYMENT_TARGET = "VORN_WATCHOS_DEPLOYMENT_TARGET";

// --- Windows makefiles and resources ---

// Project sets; the Windows makefiles and Visual Studio read: the module definition file.
constexpr const char *DEF_FILE = "DEF_FILE";
// Project sets (the Windows makefiles may write one); the back ends compile it.
constexpr const char *RC_FILE = "RC_FILE";
// Project sets (the Windows makefiles add the compiled RC_FILE); the back ends link it.
constexpr const char *RES_FILE = "RES_FILE";
// Project sets; the Windows makefiles write them into the default resource script.
constexpr const char *RC_ICONS = "RC_ICONS";
// Project sets; the Windows makefiles read: the resource script's language.
constexpr const char *RC_LANG = "RC_LANG";
// Project sets; the Windows makefiles read: the resource script's code page.
constexpr const char *RC_CODEPAGE = "RC_CODEPAGE";
// Project sets; MinGW, the Windows makefiles and Visual Studio pass them to the RC.
constexpr const char *RC_DEFINES = "RC_DEFINES";
// Project sets; MinGW, the Windows makefiles and Visual Studio pass them to the RC.
constexpr const char *RC_INCLUDEPATH = "RC_INCLUDEPATH";
// Project sets; the Windows makefiles write a default resource script even without VERSION.
constexpr const char *VORN_WRITE_DEFAULT_RC = "VORN_WRITE_DEFAULT_RC";
// Project sets; the Windows makefiles write it into the version resource.
constexpr const char *VORN_TARGET_COMPANY = "VORN_TARGET_COMPANY";
// Project sets; the Windows makefiles write it into the version resource.
constexpr const char *VORN_TARGET_COPYRIGHT = "VORN_TARGET_COPYRIGHT";
// Project sets; the Windows makefiles write it into the version resource.
constexpr const char *VORN_TARGET_DESCRIPTION = "VORN_TARGET_DESCRIPTION";
// Project sets; the Windows makefiles write it into the version resource.
constexpr const char *VORN_TARGET_PRODUCT = "VORN_TARGET_PRODUCT";
// Project sets; MinGW and NMake embed the manifest.
constexpr const char *VORN_MANIFEST = "VORN_MANIFEST";
// The Windows makefiles set ".exe", ".dll" or ".lib"; they and Visual Studio read.
constexpr const char *TARGET_EXT = "TARGET_EXT";
// Project sets (Windows makefiles default it); the base and NMake add it to names.
constexpr const char *TARGET_VERSION_EXT = "TARGET_VERSION_EXT";
// The Windows makefiles set DESTDIR and the target's name; MinGW and NMake link it.
constexpr const char *DEST_TARGET = "DEST_TARGET";
// MinGW sets the import library of a DLL; MinGW reads.
constexpr const char *MINGW_IMPORT_LIB = "MINGW_IMPORT_LIB";
// The Windows makefiles default it to VORN_ORIG_TARGET; Visual Studio names the project.
constexpr const char *VORN_PROJECT_NAME = "VORN_PROJECT_NAME";
// Spec sets; NMake and Visual Studio read: the compiler's version.
constexpr const char *MSVC_VER = "MSVC_VER";
// Project sets; NMake and Visual Studio read: the Windows SDK version.
constexpr const char *WINSDK_VER = "WINSDK_VER";
// Project sets; NMake reads: the Windows version targeted.
constexpr const char *WINTARGET_VER = "WINTARGET_VER";
// Spec sets; NMake and Visual Studio read: the target's architecture (x86_64).
constexpr const char *VORN_TARGET_arch = "VORN_TARGET.arch";

// --- Visual Studio ---

// Spec sets; Visual Studio reads: the project file's extension.
constexpr const char *VCPROJ_EXTENSION = "VCPROJ_EXTENSION";
// Spec sets; Visual Studio reads: the solution file's extension.
constexpr const char *VCSOLUTION_EXTENSION = "VCSOLUTION_EXTENSION";
// Project sets; NMake and Visual Studio read: the platform (Win32, x64).
constexpr const char *VCPROJ_ARCH = "VCPROJ_ARCH";
// Project sets; Visual Studio reads: the project's keyword.
constexpr const char *VCPROJ_KEYWORD = "VCPROJ_KEYWORD";
// Project sets; Visual Studio reads: the defines of a makefile project.
constexpr const char *VCPROJ_MAKEFILE_DEFINES = "VCPROJ_MAKEFILE_DEFINES";
// Project sets; Visual Studio reads: the include path of a makefile project.
constexpr const char *VCPROJ_MAKEFILE_INCPATH = "VCPROJ_MAKEFILE_INCPATH";
// Visual Studio sets the target file; Visual Studio and the solution read.
constexpr const char *MSVCPROJ_TARGET = "MSVCPROJ_TARGET";
// Visual Studio sets the include path; Visual Studio reads.
constexpr const char *MSVCPROJ_INCPATH = "MSVCPROJ_INCPATH";
// Visual Studio sets the command that copies the DLL; Visual Studio reads.
constexpr const char *MSVCPROJ_COPY_DLL = "MSVCPROJ_COPY_DLL";
// Visual Studio sets the description of that command; Visual Studio reads.
constexpr const char *MSVCPROJ_COPY_DLL_DESC = "MSVCPROJ_COPY_DLL_DESC";
// Project sets; Visual Studio reads: the project's GUID.
constexpr const char *GUID = "GUID";
// Project sets; Visual Studio reads: the project's UUID.
constexpr const char *VORN_UUID = "VORN_UUID";
// Project sets; Visual Studio reads: the source control project name.
constexpr const char *SCCPROJECTNAME = "SCCPROJECTNAME";
// Project sets; Visual Studio reads: the source control local path.
constexpr const char *SCCLOCALPATH = "SCCLOCALPATH";
// Project sets; Visual Studio reads: the DLL folders of the deployment.
constexpr const char *VORN_DLL_PATHS = "VORN_DLL_PATHS";
// Project sets; Visual Studio reads: the deployment tool.
constexpr const char *VORN_SHIPWIN = "VORN_SHIPWIN";
// Project sets; Visual Studio reads: the deployment tool's options.
constexpr const char *SHIPWIN_OPTIONS = "SHIPWIN_OPTIONS";
// Project sets; Visual Studio reads the configuration attribute of the same name.
constexpr const char *ATLMinimizesCRunTimeLibraryUsage = "ATLMinimizesCRunTimeLibraryUsage";
// Project sets; Visual Studio reads the configuration attribute of the same name.
constexpr const char *BuildBrowserInformation = "BuildBrowserInformation";
// Project sets; Visual Studio reads the configuration attribute of the same name.
constexpr const char *CharacterSet = "CharacterSet";
// Project sets; Visual Studio reads the configuration attribute of the same name.
constexpr const char *DeleteExtensionsOnClean = "DeleteExtensionsOnClean";
// Project sets; Visual Studio reads the configuration attribute of the same name.
constexpr const char *UseOfATL = "UseOfATL";
// Project sets; Visual Studio reads the configuration attribute of the same name.
constexpr const char *UseOfMfc = "UseOfMfc";

// --- Xcode ---

// Project sets; Xcode reads: the project format's version.
constexpr const char *VORN_PBUILDER_VERSION = "VORN_PBUILDER_VERSION";
// Spec sets; Xcode reads: the SDK.
constexpr const char *VORN_MAC_SDK = "VORN_MAC_SDK";
// Spec sets; Xcode reads: the architectures.
constexpr const char *VORN_XCODE_ARCHS = "VORN_XCODE_ARCHS";
// Project sets; Xcode reads when VORN_XCODE_ARCHS is empty: the architecture.
constexpr const char *ZU_ARCH = "ZU_ARCH";
// Spec sets; Xcode reads: the spec folder of the Xcode files.
constexpr const char *VORN_XCODE_SPECDIR = "VORN_XCODE_SPECDIR";
// Project sets; Xcode reads: the compiler version setting.
constexpr const char *VORN_XCODE_GCC_VERSION = "VORN_XCODE_GCC_VERSION";
// Project sets; Xcode reads: the code signing identity.
constexpr const char *VORN_XCODE_CODE_SIGN_IDENTITY = "VORN_XCODE_CODE_SIGN_IDENTITY";
// Project sets; Xcode reads: the suffix of the libraries linked.
constexpr const char *VORN_XCODE_LIBRARY_SUFFIX = "VORN_XCODE_LIBRARY_SUFFIX";
// Project sets; Xcode reads: the setting that holds that suffix.
constexpr const char *VORN_XCODE_LIBRARY_SUFFIX_SETTING = "VORN_XCODE_LIBRARY_SUFFIX_SETTING";
// Project sets; Xcode reads: the extra settings sets (.name, .value, .build).
constexpr const char *VORN_MAC_XCODE_SETTINGS = "VORN_MAC_XCODE_SETTINGS";
// Project sets; Xcode reads: the development team.
constexpr const char *VORN_DEVELOPMENT_TEAM = "VORN_DEVELOPMENT_TEAM";
// Project sets; Xcode reads: the provisioning profile.
constexpr const char *VORN_PROVISIONING_PROFILE = "VORN_PROVISIONING_PROFILE";
// Project sets; Xcode reads: the product's type.
constexpr const char *VORN_PBX_PRODUCT_TYPE = "VORN_PBX_PRODUCT_TYPE";
// Project sets; Xcode reads: the bundle's file type.
constexpr const char *VORN_PBX_BUNDLE_TYPE = "VORN_PBX_BUNDLE_TYPE";
// Project sets; Xcode writes these environment variables' values into the settings.
constexpr const char *VORN_PBX_VARS = "VORN_PBX_VARS";
// Project sets; Xcode's preprocess makefile reads: the reflection compiler.
constexpr const char *VORN_REFLC = "VORN_REFLC";
// Project sets; Xcode's preprocess makefile reads: the form compiler.
constexpr const char *VORN_FORMC = "VORN_FORMC";
// Project sets; Xcode's preprocess makefile reads: lex.
constexpr const char *VORN_LEX = "VORN_LEX";
// Project sets; Xcode's preprocess makefile reads: lex's flags.
constexpr const char *VORN_LEXFLAGS = "VORN_LEXFLAGS";
// Project sets; Xcode's preprocess makefile reads: yacc.
constexpr const char *VORN_YACC = "VORN_YACC";
// Project sets; Xcode's preprocess makefile reads: yacc's flags.
constexpr const char *VORN_YACCFLAGS = "VORN_YACCFLAGS";
// Xcode collects the object keys of the project file here as it writes it.
constexpr const char *VORN_PBX_OBJ = "VORN_PBX_OBJ";
// Xcode collects the groups' keys; Xcode writes them under the root group.
constexpr const char *VORN_PBX_GROUPS = "VORN_PBX_GROUPS";
// Xcode collects the build phases' keys; Xcode writes them into the target.
constexpr const char *VORN_PBX_BUILDPHASES = "VORN_PBX_BUILDPHASES";
// Xcode collects the script phases that run first; Xcode writes them into the target.
constexpr const char *VORN_PBX_PRESCRIPT_BUILDPHASES = "VORN_PBX_PRESCRIPT_BUILDPHASES";
// Xcode collects the libraries' build files; Xcode writes the link phase.
constexpr const char *VORN_PBX_BUILD_LIBRARIES = "VORN_PBX_BUILD_LIBRARIES";
// Xcode collects the libraries' file references; Xcode writes their group.
constexpr const char *VORN_PBX_LIBRARIES = "VORN_PBX_LIBRARIES";
// Xcode collects the library folders; Xcode writes LIBRARY_SEARCH_PATHS.
constexpr const char *VORN_PBX_LIBPATHS = "VORN_PBX_LIBPATHS";
// Xcode collects the products; Xcode writes the products group.
constexpr const char *VORN_PBX_PRODUCTS = "VORN_PBX_PRODUCTS";
// Xcode collects the targets; Xcode writes them into the project.
constexpr const char *VORN_PBX_TARGETS = "VORN_PBX_TARGETS";
// Xcode collects the target dependencies; Xcode writes them into the target.
constexpr const char *VORN_PBX_TARGET_DEPENDS = "VORN_PBX_TARGET_DEPENDS";
// The Xcode sub-projects writer collects the sub-projects' keys.
constexpr const char *VORN_PBX_SUBDIRS = "VORN_PBX_SUBDIRS";
// The Xcode sub-projects writer collects the groups' keys.
constexpr const char *VORN_SUBDIR_PBX_GROUPS = "VORN_SUBDIR_PBX_GROUPS";
// The Xcode sub-projects writer collects the build configurations' keys.
constexpr const char *VORN_SUBDIR_PBX_BUILDCONFIGS = "VORN_SUBDIR_PBX_BUILDCONFIGS";
// Project sets; the Xcode sub-projects writer writes them as buildStyles.
constexpr const char *VORN_SUBDIR_PBX_BUILDSTYLES = "VORN_SUBDIR_PBX_BUILDSTYLES";

// --- Sub-projects and build passes ---

// Project (and -project) sets; the subdirs back ends visit each (see Var::Member).
constexpr const char *SUBDIRS = "SUBDIRS";
// default_post.prf and the project set the passes; the builds meta generator runs each.
constexpr const char *BUILDS = "BUILDS";
// The builds meta generator sets the pass's name; the base and the writers read.
constexpr const char *BUILD_PASS = "BUILD_PASS";
// Project sets per pass; the builds meta generator, MinGW and Visual Studio read.
constexpr const char *BUILD_NAME = "BUILD_NAME";
// The base sets the makefile it writes; the builds meta generator and the solution read.
constexpr const char *VORN_MAKEFILE = "VORN_MAKEFILE";

// --- The language's own ---

// The language sets the project file's path; the solution is named after it.
constexpr const char *PRO_FILE_ = "_PRO_FILE_";
// The language sets the output folder; the Windows makefiles place the resource script there.
constexpr const char *OUT_PWD = "OUT_PWD";
// The language sets the stash file it read; the base cleans it when it is in the build.
constexpr const char *VORN_STASH_ = "_VORN_STASH_";
// The language sets the super cache it read; the base cleans it when it is in the build.
constexpr const char *VORN_SUPER_CACHE_ = "_VORN_SUPER_CACHE_";

// --- -project's own, written into the project file ---

// -project sets the template it writes ("TEMPLATE =").
constexpr const char *TEMPLATE_ASSIGN = "TEMPLATE_ASSIGN";
// -project sets the target it writes ("TARGET =").
constexpr const char *TARGET_ASSIGN = "TARGET_ASSIGN";

// --- Members of fixed sets ---

// Project sets; Unix reads it for an absolute soname and for the libtool file's libdir.
constexpr const char *target_path = "target.path";
// Project sets; Visual Studio reads: the device folder of the deployment.
constexpr const char *deploy_path = "deploy.path";
// Project sets; Visual Studio reads: the resource compiler's dependency command.
constexpr const char *bundc_depend_command = "bundc.depend_command";

// The members of the sets named by a variable's values: key(set, Var::Member::path)
// is the key of "set.path". Who reads a member is who reads the set's variable.
namespace Member {

// Extra compilers, extra targets, install sets, SUBDIRS, substitutions: the CONFIG words.
constexpr const char *CONFIG = ".CONFIG";
// Install sets: where the files are installed from.
constexpr const char *base = ".base";
// Xcode settings: the build configuration the setting is for.
constexpr const char *build = ".build";
// Extra compilers: the files their clean rule deletes.
constexpr const char *clean = ".clean";
// Extra compilers: the commands of their clean rule.
constexpr const char *clean_commands = ".clean_commands";
// Extra targets and install sets: the commands of the rule.
constexpr const char *commands = ".commands";
// Extra compilers: the command that lists an input's dependencies.
constexpr const char *depend_command = ".depend_command";
// Extra compilers: how their inputs' dependencies are scanned.
constexpr const char *dependency_type = ".dependency_type";
// Extra compilers, extra targets, install sets, SUBDIRS, DEPENDS: what the rule depends on.
constexpr const char *depends = ".depends";
// Install sets: commands run besides the copy.
constexpr const char *extra = ".extra";
// SUBDIRS, DEPENDS: the project file (or the file) named.
constexpr const char *file = ".file";
// Install sets, bundle data, DEPENDS: the files.
constexpr const char *files = ".files";
// Extra compilers, substitutions: the input variables (or files).
constexpr const char *input = ".input";
// SUBDIRS: the makefile of the sub-project.
constexpr const char *makefile = ".makefile";
// Install replacements: the text to replace.
constexpr const char *match = ".match";
// Extra compilers, build passes, pkg-config variables, Xcode settings: the shown name.
constexpr const char *name = ".name";
// Extra compilers, substitutions: the output file's pattern.
constexpr const char *output = ".output";
// Extra compilers: the function that names an input's output.
constexpr const char *output_function = ".output_function";
// Install sets, bundle data: the folder the files go to.
constexpr const char *path = ".path";
// Extra targets: the sub-targets the rule recurses into.
constexpr const char *recurse = ".recurse";
// Extra targets: the target made in each sub-target.
constexpr const char *recurse_target = ".recurse_target";
// Install replacements: the replacing text.
constexpr const char *replace = ".replace";
// SUBDIRS: the sub-project's folder.
constexpr const char *subdir = ".subdir";
// Extra targets, SUBDIRS: the rule's target name.
constexpr const char *target = ".target";
// Install sets: further files installed as targets.
constexpr const char *targets = ".targets";
// Install sets: the commands that uninstall.
constexpr const char *uninstall = ".uninstall";
// pkg-config variables, Xcode settings: the value.
constexpr const char *value = ".value";
// pkg-config variables: the variable whose values are written.
constexpr const char *variable = ".variable";
// Extra compilers: the variables their outputs are added to.
constexpr const char *variable_out = ".variable_out";
// Extra compilers: the variables written for their commands (VORN_COMP_...).
constexpr const char *variables = ".variables";
// Extra compilers: the functions that decide which inputs they take.
constexpr const char *verify_function = ".verify_function";
// Bundle data: the framework version the files go under.
constexpr const char *version = ".version";

} // namespace Member

} // namespace Var

#endif // PROJECTVARIABLES_H
