// The NMake makefile body: the choice by template, the build environment of a
// Windows Runtime project (the INCLUDE, LIB and PATH macros for the Visual C++
// tools), the standard parts with the precompiled-header rules, and the
// sub-make calls.
#include "generators/win32/nmakemakefilegenerator.h"

#include "generators/projectvariables.h"
#include "vornproject.h"

#include "latin1text.h"
#include "zbytearray.h"
#include "zdir.h"
#include "zglobal.h"
#include "ztextstream.h"

#include <stdio.h>

namespace {

// The directories as one NMake macro value: cleaned, joined by ";", with "#"
// and "$" escaped for NMake.
ZString nmakeEscape(const ZStringList &paths)
{
    // Each path is cleaned before the escaping, so the parts that callers glue together may hold
    // ".." or doubled slashes. The two replacements don't disturb each other, as neither inserts
    // the character the other looks for: "C:/a/../b#1" and "D:/x$y" give "C:/b^#1;D:/x$$y".
    // Unescaped, NMake would take "#" as the start of a comment and "$" as a macro reference.
    ZStringList cleaned;
    for (const ZString &path : paths)
        cleaned.append(ZDir::cleanPath(path));
    ZString value = cleaned.join(ZChar(';'));
    value.replace(latin1("#"), latin1("^#"));
    value.replace(latin1("$"), latin1("$$"));
    return value;
}

// An environment variable as UTF-8 text; empty when it is unset.
ZString environmentUtf8(const char *name)
{
    const ZByteArray value = zGetEnv(name);
    return ZString::fromUtf8(value.constData());
}

// Only prints: the message brings its own new line, and the caller must still return false to stop
// the output.
void fail(const char *message)
{
    fputs(message, stderr);
}

} // namespace

// Picks the writer by TEMPLATE. The header block is already in the stream when the template is
// looked at, so a false result leaves an incomplete makefile in t that the caller must not use.
bool NmakeMakefileGenerator::writeMakefileBody(ZTextStream &t)
{
    noteLineBreaksInVariableLines();
    writeHeaderBlock(t);
    // The makefile for failed requirements takes the place of the normal body, hence true, not an
    // error.
    if (writeFailedRequirementsMakefile(t))
        return true;

    const ProString templateName = project->first(key(Var::TEMPLATE));
    if (templateName == "app" || templateName == "lib" || templateName == "aux") {
        // With host_build active no INCLUDE, LIB or PATH macro is written, even when CONFIG names
        // winrt, so NMake keeps the values of the environment it is started in.
        if (!configActive("host_build")
            && project->values(key(Var::CONFIG)).contains(ZLatin1String("winrt"))) {
            if (!writeBuildEnvironment(t))
                return false;
        }
        writeNmakeBody(t);
        return MakefileGenerator::writeMakefileBody(t);
    }
    if (templateName == "subdirs") {
        writeSubdirsMakefile(t);
        return true;
    }
    return false;
}

// Gathers three directory lists and writes the macros in one statement at the end, so every early
// return leaves t untouched. Order within a list matters: the first directory that holds a tool or
// a header wins, which is why the compiler's own directory leads binDirs.
bool NmakeMakefileGenerator::writeBuildEnvironment(ZTextStream &t)
{
    // The tool chain's roots are placeholders: nothing is looked up for them.
    const ZString vcRoot = latin1("/fake/vc_install_dir");
    const ZString sdkRoot = latin1("/fake/sdk_install_dir");

    // Lower case lets "ARM" or "X64" match below. A value other than arm and x64, an empty one
    // included, becomes x86, because arch is used later as a directory name.
    ZString arch = project->first(key(Var::VCPROJ_ARCH)).toZString().toLower();
    const ZString msvcVersion = project->first(key(Var::MSVC_VER)).toZString();
    if (msvcVersion.isEmpty()) {
        fail("Mkspec does not specify MSVC_VER. Cannot continue.\n");
        return false;
    }
    // The versions are compared as text, so only exactly "15.0" and "14.0" match; "12.0", for
    // example, takes the older directory layout and needs neither of the environment variables
    // read below.
    const bool version15 = msvcVersion == latin1("15.0");
    const bool version14 = msvcVersion == latin1("14.0");
    const bool hostX64
        = project->values(key(Var::VORN_TARGET_arch)).contains(ZLatin1String("x86_64"));

    // The compiler directory and the libraries' architecture.
    ZString compilerDir;
    // Stays empty for x86, whose libraries lie directly in the parent directory: "lib/store/" plus
    // libArch is then just "lib/store/", while x64 gives "lib/store/amd64".
    ZString libArch;
    if (version15) {
        const ZString host = latin1(hostX64 ? "HostX64/" : "HostX86/");
        if (arch == latin1("arm")) {
            compilerDir = host + latin1("arm");
            libArch = latin1("arm");
        } else if (arch == latin1("x64")) {
            compilerDir = host + latin1("x64");
            libArch = latin1("amd64");
        } else {
            compilerDir = host + latin1("x86");
            arch = latin1("x86");
        }
    } else if (arch == latin1("arm")) {
        compilerDir = latin1("x86_arm");
        libArch = latin1("arm");
    } else if (arch == latin1("x64")) {
        compilerDir = latin1(hostX64 ? "amd64" : "x86_amd64");
        libArch = latin1("amd64");
    } else {
        arch = latin1("x86");
    }

    // Only the presence of WINSDK_VER is checked; its value enters no path here.
    if (project->first(key(Var::WINSDK_VER)).isEmpty()) {
        fail("Mkspec does not specify WINSDK_VER. Cannot continue.\n");
        return false;
    }
    // Required for every compiler version, though only the older layout puts it into a path, as in
    // "/Lib/8.1/um/x64".
    const ZString targetVersion = project->first(key(Var::WINTARGET_VER)).toZString();
    if (targetVersion.isEmpty()) {
        fail("Mkspec does not specify WINTARGET_VER. Cannot continue.\n");
        return false;
    }

    ZStringList includeDirs;
    ZStringList libDirs;
    ZStringList binDirs;
    if (version15 || version14) {
        ZString toolsDir;
        if (version15) {
            // Subdirectories are appended without a separator, so the variable's value must end
            // with one.
            toolsDir = environmentUtf8("VCToolsInstallDir");
            if (toolsDir.isEmpty()) {
                fail("Failed to access tools installation dir.\n");
                return false;
            }
            binDirs << toolsDir + latin1("bin/") + compilerDir;
            if (arch == latin1("x64"))
                binDirs << toolsDir + latin1("bin/HostX86/X86");
            binDirs << sdkRoot + latin1("bin/x86") << vcRoot + latin1("Common7/Tools")
                    << vcRoot + latin1("Common7/ide") << vcRoot + latin1("MSBuild/15.0/bin");
            includeDirs << toolsDir + latin1("include")
                        << vcRoot + latin1("VC/Auxiliary/VS/include");
        } else {
            binDirs << vcRoot + latin1("bin/") + compilerDir << vcRoot + latin1("bin/")
                    << sdkRoot + latin1("bin/") + (arch == latin1("arm") ? latin1("x86") : arch)
                    << vcRoot + latin1("../Common7/Tools/bin")
                    << vcRoot + latin1("../Common7/Tools") << vcRoot + latin1("../Common7/ide")
                    << sdkRoot + latin1("Windows Performance Toolkit/");
            includeDirs << vcRoot + latin1("include") << vcRoot + latin1("atlmfc/include");
        }
        // Names the version directory under both Include and Lib, so headers and libraries come
        // from the same SDK release.
        const ZString crtVersion = environmentUtf8("UCRTVersion");
        if (crtVersion.isEmpty()) {
            fail("Failed to access CRT version.\n");
            return false;
        }
        const ZString sdkInclude = sdkRoot + latin1("Include/") + crtVersion;
        includeDirs << sdkInclude + latin1("/ucrt") << sdkInclude + latin1("/um")
                    << sdkInclude + latin1("/shared") << sdkInclude + latin1("/winrt")
                    << sdkRoot + latin1("Extension SDKs/WindowsMobile/") + crtVersion
                + latin1("/Include/WinRT");
        // These paths take arch, not libArch: for x64 the directory is "lib/x64/store", not
        // "lib/amd64/store".
        if (version15) {
            libDirs << toolsDir + latin1("lib/") + arch + latin1("/store")
                    << vcRoot + latin1("VC/Auxiliary/VS/lib/") + arch;
        } else {
            libDirs << vcRoot + latin1("lib/store/") + libArch
                    << vcRoot + latin1("atlmfc/lib") + libArch;
        }
        const ZString sdkLib = sdkRoot + latin1("Lib/") + crtVersion;
        libDirs << sdkLib + latin1("/ucrt/") + arch << sdkLib + latin1("/um/") + arch;
    } else {
        includeDirs << vcRoot + latin1("/include") << sdkRoot + latin1("/include/um")
                    << sdkRoot + latin1("/include/shared") << sdkRoot + latin1("/include/winrt");
        libDirs << vcRoot + latin1("/lib/store/") + libArch << vcRoot + latin1("/lib/") + libArch
                << sdkRoot + latin1("/Lib/") + targetVersion + latin1("/um/") + arch;
        binDirs << vcRoot + latin1("/bin/") + compilerDir << vcRoot + latin1("/../Common7/IDE");
    }

    // The tools' own directory, then the search path of this run.
    binDirs << vcRoot + latin1("/bin");
    // Read as Latin-1, one character for each byte, unlike the UTF-8 variables above. The PATH
    // macro replaces the inherited value, so without these entries the commands would lose the
    // other programs of this run's search path.
    const ZByteArray path = zGetEnv("PATH");
    binDirs += ZString::fromLatin1(path.constData(), path.size()).split(ZChar(';'));

    t << "\nINCLUDE = " << nmakeEscape(includeDirs) << "\nLIB = " << nmakeEscape(libDirs)
      << "\nPATH = " << nmakeEscape(binDirs) << "\n";
    return true;
}

void NmakeMakefileGenerator::writeNmakeBody(ZTextStream &t)
{
    writeStandardParts(t);

    // The rule that compiles the header into the precompiled-header file, for
    // C++ and then for C.
    const auto writePchRule = [&](const ZString &object, const ZString &file, const char *compiler,
                                  const char *flagsAndLanguage) {
        // "-Yc" creates the file named by "-Fp", and "-Fo" names the object that comes with it.
        // For the target app and the directory "obj\", with ".obj" as the object extension, this
        // gives "-c -Yc -Fpobj\app_pch.pch -Foobj\app_pch.obj".
        const ZString command
            = latin1("-c -Yc -Fp%1 -Fo%2").arg(escapeFilePath(file), escapeFilePath(object));
        // The rule's target is the object alone; the .pch file appears as its by-product, so
        // whatever uses the .pch must depend on the object. Paths on the rule line go through
        // escapeDependencyPath and those in the command through escapeFilePath, since a "%" is
        // escaped differently in the two places.
        t << escapeDependencyPath(object) << ": " << escapeDependencyPath(pchHeader) << " "
          << stringBlock(escapeDependencyPaths(sourceDependencies(pchHeader))) << "\n\t" << compiler
          << " " << command << " " << flagsAndLanguage << " " << escapeFilePath(pchHeader)
          << "\n\n";
    };
    // "-TP" and "-TC" state the language, which the compiler can't tell from a header's extension.
    // Both rules may be written for the same header, as init gives C and C++ separate object and
    // .pch names.
    if (usePch)
        writePchRule(pchObject, pchFile, "$(CXX)", "$(CXXFLAGS) $(INCPATH) -TP");
    if (usePchC)
        writePchRule(pchObjectC, pchFileC, "$(CC)", "$(CFLAGS) $(INCPATH) -TC");
}

void NmakeMakefileGenerator::makeCallText(
    ZTextStream &t, const ZString &prefix, const ZString &args)
{
    // NMake does not pass its flags on by itself.
    t << "\n\t@set MAKEFLAGS=$(MAKEFLAGS)";
    // Must follow the set line: the sub-make reads MAKEFLAGS from its environment when it starts.
    MakefileGenerator::makeCallText(t, prefix, args);
}
