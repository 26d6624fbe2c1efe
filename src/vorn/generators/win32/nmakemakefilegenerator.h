// NmakeMakefileGenerator: writes makefiles for NMake and the Visual C++ tool
// chain. The factory creates it for MAKEFILE_GENERATOR "MSVC.NET" or "MSBUILD"
// when TEMPLATE does not begin with "vc".
//
// init prepares the project's variables (linker options, precompiled-header
// names, clean lists, NDEBUG and _WINDLL) and the precompiled-header members
// below; the writers read both afterwards. The members stay empty and false for
// a "subdirs" project and when no precompiled header is in use.
//
// Files: nmakemakefilegenerator.cpp (set-up), _commands.cpp (install commands,
// source dependencies, compile-command lines), _rules.cpp (inference and build
// rules), _body.cpp (makefile body, build environment, sub-make calls).
#ifndef NMAKEMAKEFILEGENERATOR_H
#define NMAKEMAKEFILEGENERATOR_H

#include "generators/win32/win32makefilegenerator.h"

class NmakeMakefileGenerator : public Win32MakefileGenerator
{
public:
    NmakeMakefileGenerator();
    ~NmakeMakefileGenerator() override;

    // --- Overrides ---
    bool writeMakefileBody(ZTextStream &t) override;
    // Sets MAKEFLAGS on a command line of its own before every sub-make call.
    void makeCallText(ZTextStream &t, const ZString &prefix, const ZString &args) override;
    void init() override;
    // The base list with the precompiled-header object added for C++ and C
    // sources; the addition stays in the cache.
    ZStringList &sourceDependencies(const ZString &file) override;
    // The Windows commands plus the program database under CONFIG debug_info.
    ZString defaultInstallCommands(const ZString &installSet) override;
    bool linkerAlwaysWritesImportLibrary() const override { return false; }
    // The compile commands with the precompiled-header options spliced in and
    // "-Gm" taken out.
    ZString variableLine(const ProKey &name) override;
    void writeImplicitRulesPart(ZTextStream &t) override;
    void writeBuildRulesPart(ZTextStream &t) override;
    using MakefileGenerator::escapeDependencyPath;
    // The path as NMake reads a target or prerequisite: quoted as in a command,
    // but each "%" doubled, as NMake reads "%%" as one "%" outside commands too.
    ZString escapeDependencyPath(const ZString &path) const override;

protected:
    // NMake runs each command as "cmd /c LINE" after reading its "%%" as "%".
    MakeQuoting::Shell quotingShell() const override { return MakeQuoting::NmakeShell; }
    // The application, library or aux makefile between the header and the
    // object rules: the standard parts and the precompiled-header rules.
    void writeNmakeBody(ZTextStream &t);
    // The INCLUDE, LIB and PATH macros of a Windows Runtime build; false after a
    // message on standard error when the spec or the environment lacks a value.
    bool writeBuildEnvironment(ZTextStream &t);
    // "$(LINKER) $(LFLAGS)", the extra options, the output option and an inline
    // response file with the objects, the libraries and the extra text.
    void writeLinkCommand(ZTextStream &t, const ZString &extraOptions, const ZString &extraInline);
    // The escaped files, blank-separated, a new line before an element that would
    // take the line past 1000 characters; ends with a new line.
    void writeResponseList(ZTextStream &t, const ProStringList &files);
    // MSVC_VER times 100 (14.0 gives 1400); 800 when it does not read as a number.
    int msvcVersionNumber();

    ZString pchHeader;
    ZString pchObject;
    ZString pchFile;
    ZString pchObjectC;
    ZString pchFileC;
    bool usePch;
    bool usePchC;

private:
    // The link rule of $(DESTDIR_TARGET) with the manifest embedded.
    void writeManifestLink(ZTextStream &t, const ZString &templateName);
};

#endif // NMAKEMAKEFILEGENERATOR_H
