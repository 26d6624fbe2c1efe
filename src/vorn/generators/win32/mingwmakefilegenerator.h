// MingwMakefileGenerator: the generator of makefiles for the MinGW tool chain (the
// GNU compilers, linker and archiver for Windows, run by a make program). It
// takes the Windows makefile base's variable processing and standard sections and
// adds its own library names, dependency-path escaping, import libraries,
// precompiled-header compile commands, and object scripts that stand in for a
// long object list on the link or archive command line.
//
// One object serves one project and one makefile: pchOutputDir is fixed by init
// and is empty exactly when no precompiled header is in use; linkObjectsText is
// set by writeObjectsPart and read by writeBuildRulesPart, which the standard
// parts always call after it.
#ifndef MINGWMAKEFILEGENERATOR_H
#define MINGWMAKEFILEGENERATOR_H

#include "generators/win32/win32makefilegenerator.h"

class MingwMakefileGenerator : public Win32MakefileGenerator
{
public:
    MingwMakefileGenerator();
    ~MingwMakefileGenerator() override;

    // --- Set-up and flags (mingwmakefilegenerator.cpp) ---
    void init() override;
    using MakefileGenerator::escapeDependencyPath;
    // Backslashes become "/", then the path is escaped as GNU make reads a
    // prerequisite (MakeQuoting::ruleName; a drive letter's colon stays bare under
    // the command interpreter).
    ZString escapeDependencyPath(const ZString &path) const override;
    // The same as a rule's target, with "%" escaped.
    ZString escapeTargetPath(const ZString &path) const override;
    // The project's make text in a GNU make rule, backslashes as "/"
    // (MakeQuoting::ruleText).
    ZString escapeRuleText(const ZString &text) const override;
    // The base list, plus the precompiled-header output of the source's language;
    // what is added stays in the cached list.
    ZStringList &sourceDependencies(const ZString &file) override;
    // INSTALL_ROOT without a "@msyshack@" in it.
    ZString installRoot() const override;
    // The generic classification: the Windows "/LIBPATH:", "/L" and "/l" forms
    // are no library options for MinGW.
    LibraryFlagKind classifyLibFlag(const ProString &flag, ProString *argument) override;
    // "-l" kept, "-L" with its directory cleaned, a bare "libname" as "-lname",
    // any other entry cleaned as a path; all escaped.
    ProString fixLibFlag(const ProString &flag) override;
    // The first value of VORN_MANIFEST.
    ZString manifestFile() const override;

    // --- Makefile writing (mingwmakefilegenerator_output.cpp) ---
    // False when the template has no MinGW makefile, or when a file the makefile
    // needs (an object script, the pkg-config file) could not be written.
    bool writeMakefileBody(ZTextStream &t) override;
    void writeIncludePathPart(ZTextStream &t) override;
    void writeLibsPart(ZTextStream &t) override;
    // Writes the object script when the object list reaches VORN_LINK_OBJECT_MAX,
    // then the objects line.
    void writeObjectsPart(ZTextStream &t) override;
    void writeBuildRulesPart(ZTextStream &t) override;
    void writeRcFilePart(ZTextStream &t) override;

    // The object scripts: a linker script ("INPUT(" ... ");") read by ld as an
    // input file, and an archiver script ("CREATE" ... "SAVE") read by "ar -M".
    // False, after a message naming the file, when it cannot be written; no
    // partial file is left behind.
    static bool writeLinkerScript(const ZString &fileName, const ProStringList &objects);
    // Whether the script can name the file: the linker script takes any name but
    // one with a double quote (in quotes where needed), the archiver script only
    // names of letters, digits and "._/+-~:$\".
    static bool scriptCanName(const ZString &name, bool archiverScript);
    static bool writeArScript(
        const ZString &fileName, const ZString &archive, const ProStringList &objects);

protected:
    // Without a POSIX shell mingw32-make writes each recipe line into a batch
    // file: the batch rules of the command interpreter.
    MakeQuoting::Shell quotingShell() const override;
    // The standard parts, then the rules that build the precompiled headers.
    void writeMingwSections(ZTextStream &t);
    // The stub makefile of "-createstub".
    void writeMingwStub(ZTextStream &t);
    // Whether VORN_LINK_OBJECT_MAX is set and the object list is that long.
    bool usesObjectScript();
    // The object script's name, beside the makefile.
    ZString objectScriptName();
    // Whether this is a static library (CONFIG staticlib, TEMPLATE lib).
    bool buildsStaticLibrary();

    ZString pchOutputDir;
    ZString linkObjectsText;
    // An object script could not be written: the makefile is not usable.
    bool scriptFailed = false;

private:
    // The path with its backslashes as "/", as GNU make reads a name on that side
    // of a rule line.
    ZString forwardRuleName(const ZString &path, MakeQuoting::Side side) const;
};

#endif // MINGWMAKEFILEGENERATOR_H
