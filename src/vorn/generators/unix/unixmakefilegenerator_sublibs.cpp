// The last build sections of a Unix makefile: the archives of SUBLIBS, each built
// by the commands of its MAKELIB variable, and the rules that precompile the
// project's header once per built-in compiler and target architecture; and the
// list of precompiled files that "clean" deletes.
//
// Three naming styles: by default the output is a folder named after the target
// with the output extension, holding one file per language; clang_pch_style moves
// the extension from the folder to the file; icc_pch_style makes one file by
// compiling a generated one-line source.
#include "generators/projectvariables.h"
#include "generators/unix/unixmakefilegenerator.h"
#include "generators/unix/unixmakefilegenerator_p.h"

#include "option.h"
#include "vornproject.h"

#include "latin1text.h"
#include "ztextstream.h"

// Names and builds the SUBLIBS archives, and writes and lists the precompiled header files.
// subLibraryArchive() also serves writeBuildRules(), so the SUBLIBS variable and the rule targets
// name the same files. writePrecompiledHeaderRules() and precompiledHeaderFiles() each work out
// the output names from the same project variables, so a change to the naming in one has to be
// made in the other, or "clean" misses files. Both loop over precompileArchitectures(), which
// returns at least one entry.
ZString UnixMakefileGenerator::subLibraryArchive(const ProString &name)
{
    // The folder is joined as it stands, so a SUBLIBS_DIR value needs its own trailing separator,
    // as the default has. With prefix "lib" and extension "a", the name "core" gives
    // "tmp/libcore.a".
    const ZString directory = project->isEmpty(key(Var::SUBLIBS_DIR))
        ? latin1("tmp/")
        : project->first(key(Var::SUBLIBS_DIR)).toZString();
    return directory + project->first(key(Var::VORN_PREFIX_STATICLIB)).toZString()
        + name.toZString() + ZChar('.')
        + project->first(key(Var::VORN_EXTENSION_STATICLIB)).toZString();
}

void UnixMakefileGenerator::writeSubLibraryRules(ZTextStream &t)
{
    t << "####### Sub-libraries\n\n";
    const ProStringList subLibraries = project->values(key(Var::SUBLIBS));
    for (const ProString &name : subLibraries) {
        // The rule has no prerequisites, so make runs the commands when the archive does not exist
        // and otherwise leaves it alone. For the name "core" they come from the variable
        // MAKELIBcore.
        t << escapeTargetPath(subLibraryArchive(name)) << ":\n\t"
          << variableLine(composedKey("MAKELIB", name)) << endl
          << endl;
    }
}

ProStringList UnixMakefileGenerator::precompileArchitectures()
{
    ProStringList architectures = project->values(key(Var::VORN_PCH_ARCHS));
    // One empty entry stands for "no particular architecture". It lets the callers' loops run
    // once, and withArchitecture() leaves the names unchanged for it; an empty list would produce
    // no rules at all.
    if (architectures.isEmpty())
        architectures.append(ProString());
    return architectures;
}

void UnixMakefileGenerator::writePrecompiledHeaderRules(ZTextStream &t)
{
    if (!usesPrecompiledHeaders() || project->isEmpty(key(Var::PRECOMPILED_HEADER)))
        return;

    const ZString header = project->first(key(Var::PRECOMPILED_HEADER)).toZString();
    const ZString headerEscaped = escapeFilePath(header);
    // The base is the name the project gave, not TARGET, which setUpTargetNames() may have
    // extended with a folder, prefix, extension or version.
    const ZString base = project->first(key(Var::VORN_ORIG_TARGET)).toZString();
    const ZString outputExtension = project->first(key(Var::VORN_PCH_OUTPUT_EXT)).toZString();
    const bool iccStyle = configActive("icc_pch_style");
    const bool clangStyle = configActive("clang_pch_style");
    const ProStringList architectures = precompileArchitectures();
    t << "###### Precompiled headers\n";

    const ProStringList compilers = project->values(key(Var::VORN_BUILTIN_COMPILERS));
    for (const ProString &compiler : compilers) {
        ZString flags = variableLine(composedKey("VORN_", compiler, "FLAGS_PRECOMPILE"));
        // A compiler without precompile flags cannot precompile headers and gets no rule.
        if (flags.isEmpty())
            continue;
        const bool cCompiler = compiler == "C" || compiler == "OBJC";
        const char *const flagsVariable = cCompiler ? " $(CFLAGS)" : " $(CXXFLAGS)";
        const char *const command = cCompiler ? "$(CC)" : "$(CXX)";

        // With the folder "pch/", the base "app" and the language "c++", the default style and
        // extension ".gch" give "pch/app.gch/c++", and clang_pch_style with ".pch" gives
        // "pch/app/c++.pch". With icc_pch_style alone, extension ".pchi" gives the single file
        // "pch/app.pchi".
        ZString output = project->first(key(Var::PRECOMPILED_DIR)).toZString() + base;
        if (!clangStyle)
            output += outputExtension;
        ZString outputDir;
        if (!iccStyle) {
            output += Option::dirSeparator;
            // The folder is kept before the language is added, while output still ends in the
            // separator; the mkdir command below needs it without the file name.
            outputDir = output;
            const ZString language
                = project->first(composedKey("VORN_LANGUAGE_", compiler)).toZString();
            // In the folder styles the language is what names the file, so a compiler without one
            // is skipped.
            if (language.isEmpty())
                continue;
            output += project->first(key(Var::VORN_PRECOMP_PREFIX)).toZString() + language;
            if (clangStyle)
                output += outputExtension;
        }
        // These two values are the same for all architectures and are filled in once. The closing
        // brace keeps ${VORN_PCH_OUTPUT_BASE} apart from ${VORN_PCH_OUTPUT}, which is replaced
        // later.
        flags.replace(latin1("${VORN_PCH_INPUT}"), headerEscaped);
        flags.replace(latin1("${VORN_PCH_OUTPUT_BASE}"), escapeFilePath(base));

        for (const ProString &architecture : architectures) {
            const ZString archOutput = withArchitecture(output, architecture);
            const ZString target = escapeTargetPath(archOutput);
            // Each architecture fills in its own copy. Replacing the placeholders in flags itself
            // would leave none for the next architecture, which would then write to the first
            // one's output.
            ZString archFlags = flags;
            if (!architecture.isEmpty()) {
                const ZString arch = architecture.toZString();
                // These lines set variables for this one target and are not rules. For "arm64" the
                // recipe sees "-arch arm64" and the values of the variables ending in "_arm64".
                t << target << ": EXPORT_ARCH_ARGS = -arch " << arch << "\n\n"
                  << target << ": EXPORT_VORN_XARCH_CFLAGS = $(EXPORT_VORN_XARCH_CFLAGS_" << arch
                  << ")\n\n"
                  << target << ": EXPORT_VORN_XARCH_LFLAGS = $(EXPORT_VORN_XARCH_LFLAGS_" << arch
                  << ")\n\n";
            }
            t << target << ": " << escapeDependencyPath(header) << " "
              << escapeDependencyPaths(sourceDependencies(header)).join(latin1(" \\\n\t\t"));

            if (iccStyle) {
                // The compiler makes the precompiled file while compiling a source
                // that includes nothing else.
                const ZString source = archOutput + Option::cppExtensions.value(0);
                // objectsForSources() chooses the object's name here and in
                // precompiledHeaderFiles(), so the compiler's output and the entry to delete
                // agree.
                const ZString object
                    = objectsForSources(ProStringList(ProString(source))).value(0).toZString();
                archFlags.replace(latin1("${VORN_PCH_TEMP_SOURCE}"), escapeFilePath(source));
                archFlags.replace(latin1("${VORN_PCH_TEMP_OBJECT}"), escapeFilePath(object));
                // The redirection creates the source afresh in each run, and "rm -f" clears an
                // earlier output without failing when there is none.
                t << "\n\techo \"// Automatically generated, do not modify\" > "
                  << escapeFilePath(source) << "\n\trm -f " << escapeFilePath(archOutput);
            } else {
                t << "\n\t" << makeDirCommand(outputDir, true);
            }
            archFlags.replace(latin1("${VORN_PCH_OUTPUT}"), escapeFilePath(archOutput));
            t << "\n\t" << command << flagsVariable << " $(INCPATH) " << archFlags << endl << endl;
        }
    }
}

ZStringList UnixMakefileGenerator::precompiledHeaderFiles()
{
    // Neither usesPrecompiledHeaders() nor PRECOMPILED_HEADER is tested here, so names are
    // returned even for a project that has no header to precompile.
    ZStringList files;
    const ZString directory = project->first(key(Var::PRECOMPILED_DIR)).toZString();
    const ZString base = project->first(key(Var::VORN_ORIG_TARGET)).toZString();
    const ZString outputExtension = project->first(key(Var::VORN_PCH_OUTPUT_EXT)).toZString();
    const bool clangStyle = configActive("clang_pch_style");
    const ProStringList architectures = precompileArchitectures();

    ZString outputBase = directory + base;
    if (!clangStyle)
        outputBase += outputExtension;

    if (configActive("icc_pch_style")) {
        for (const ProString &architecture : architectures) {
            const ZString output
                = withArchitecture(directory + base + outputExtension, architecture);
            const ZString source = output + Option::cppExtensions.value(0);
            files.append(outputBase);
            files.append(source);
            files.append(objectsForSources(ProStringList(ProString(source))).value(0).toZString());
        }
        return files;
    }

    outputBase += Option::dirSeparator;
    const ZString prefix = project->first(key(Var::VORN_PRECOMP_PREFIX)).toZString();
    // The extension belongs to the file in clang style and to the folder otherwise, just as in the
    // rules. A clang-style extension ".pch_${VORN_PCH_ARCH}" gives "c++.pch_x86_64" and
    // "c++.pch_arm64" for those two architectures.
    const ZString suffix = clangStyle ? outputExtension : ZString();
    forEachPrecompilingCompiler(*project, [&](const ProString &, const ZString &language) {
        // Only the suffix carries the architecture: without one every
        // architecture names the same file.
        for (const ProString &architecture : architectures)
            files.append(outputBase + prefix + language + withArchitecture(suffix, architecture));
        // Returning true keeps the walk going; false would end the list after the first language.
        return true;
    });
    return files;
}
