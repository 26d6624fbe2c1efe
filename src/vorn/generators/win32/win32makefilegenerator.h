// Win32MakefileGenerator: the common base of the generators that write build files
// for a Windows tool chain (MinGW and NMake makefiles, Visual Studio projects).
//
// It keeps no state of its own: everything it reads and writes lives in the bound
// project's variables. processVariables, run once from a derived generator's init,
// settles the target name and extension, the version numbers, the include and
// library directories, the default version resource script and the template's
// compile and link flags; the writers of the derived classes read the results.
//
// The class adds ten virtual operations after those of MakefileGenerator, in
// this order: writeCleanRules, writeStandardParts, writeIncludePathPart,
// writeLibsPart, writeObjectsPart, writeImplicitRulesPart, writeBuildRulesPart,
// writeRcFilePart, manifestFile, linkerAlwaysWritesImportLibrary. The Visual Studio generators add
// theirs after these, so the order must stay.
#ifndef WIN32MAKEFILEGENERATOR_H
#define WIN32MAKEFILEGENERATOR_H

#include "generators/makefilegenerator.h"

class LibrarySearchIndex;

class Win32MakefileGenerator : public MakefileGenerator
{
public:
    Win32MakefileGenerator();
    ~Win32MakefileGenerator() override;

    // --- Overrides of the base (win32makefilegenerator.cpp) ---
    using MakefileGenerator::escapeFilePath;
    // The path as one word of a command of the shell the recipes run in
    // (commandShell, MakeQuoting::commandWord): for the command interpreter in
    // double quotes when it holds a blank, a tab, a wildcard or a character the
    // interpreter treats specially, "$" doubled for make, ".\" before a leading
    // "-".
    ZString escapeFilePath(const ZString &path) const override;
    // The shell that runs the recipes: the Windows command interpreter, but for a
    // makefile of GNU make (recipesMayRunInPosixShell) whose directory separator is
    // "/", which is run by a POSIX shell (the cross build from a Unix machine). The
    // same test as shell_quote() and shell_path() make.
    MakeQuoting::Shell commandShell() const override;
    // A pattern as one word of a command: as a file, its wildcards left live.
    ZString escapePatternPath(const ZString &path) const override;

    // --- Install commands of the built target (win32makefilegenerator_install.cpp) ---
    ZString defaultInstallCommands(const ZString &installSet) override;

    // --- Library flags and resolution (win32makefilegenerator_libraries.cpp) ---
    // Finds "-l" libraries in the directories of the "-L" options, reads their
    // meta files when asked, and merges repeated options; always true.
    bool resolveLibraries(bool linkMetaFiles, bool mergeFlags) override;
    // The base's classification, plus "/LIBPATH:", "/L" and "/l".
    LibraryFlagKind classifyLibFlag(const ProString &flag, ProString *argument) override;
    // "-lfoo" as "foo.lib", "-Ldir" as "/LIBPATH:dir", paths cleaned, all escaped.
    ProString fixLibFlag(const ProString &flag) override;

    // --- Virtual operations of this class ---
    // The "clean" and "distclean" rules (win32makefilegenerator_output.cpp).
    virtual void writeCleanRules(ZTextStream &t);
    // The standard body of a Windows makefile, calling the section writers below
    // at their places (win32makefilegenerator_output.cpp).
    virtual void writeStandardParts(ZTextStream &t);
    // The section writers' defaults (win32makefilegenerator_parts.cpp).
    virtual void writeIncludePathPart(ZTextStream &t);
    virtual void writeLibsPart(ZTextStream &t);
    virtual void writeObjectsPart(ZTextStream &t);
    // Writes nothing here.
    virtual void writeImplicitRulesPart(ZTextStream &t);
    // Writes nothing here.
    virtual void writeBuildRulesPart(ZTextStream &t);
    virtual void writeRcFilePart(ZTextStream &t);
    // The manifest the default resource script embeds; empty for none.
    virtual ZString manifestFile() const;
    // Whether linking a DLL always writes its import library (the MinGW linker
    // does; the Visual C++ linker writes none for a DLL that exports nothing),
    // so that a failed copy of it fails the install
    // (win32makefilegenerator_install.cpp).
    virtual bool linkerAlwaysWritesImportLibrary() const;

    // --- Variable processing (win32makefilegenerator.cpp) ---
    // Run once by a derived generator's init, after it set VORN_APP_FLAG or
    // VORN_LIB_FLAG from the template. May end the program (status 1) when the
    // resource files are in conflict or the default script cannot be written.
    void processVariables();

protected:
    // Set by the generators whose makefiles GNU make runs (MinGW); nmake always
    // runs the command interpreter.
    bool recipesMayRunInPosixShell = false;
    // A flag (a library option) as one word of a command: its leading "-" kept.
    ZString escapeFlag(const ZString &flag) const;
    // The rules the command words are written for (MakeQuoting::Shell): the
    // commandShell, and for the command interpreter the way the make tool hands
    // it a line, which decides how a "%" is written. Here the interpreter's words
    // with "%" as it is: the Visual Studio projects' fields.
    virtual MakeQuoting::Shell quotingShell() const;

    // The target's extension, its name prefix and LIB_TARGET, the file clients
    // link against.
    void fixTargetExtension();
    // The generated version resource script of an application or shared library,
    // and the compiled resource's name for any script in RC_FILE
    // (win32makefilegenerator_resource.cpp).
    void writeDefaultResourceFile();

private:
    // The delete commands of the clean rules for the values of the variable:
    // as few as a command line of 2047 characters allows, or one per file with
    // CONFIG no_delete_multiple_files (win32makefilegenerator_output.cpp).
    void writeDeleteCommands(ZTextStream &t, const ProKey &variable);
    // The files the project included from its own tree (not the spec and feature
    // files of the installation, nor the project file itself), named from the
    // output directory, for the dist rule.
    // The "dist" rule: a zip archive named after the target of the project's
    // files, packed from the project's folder in a build beside it.
    void writeDistRule(ZTextStream &t);
    ZStringList includedProjectFiles();
    // The library file of a "-l" option: the first directory whose meta file
    // reads (with linkMetaFiles), else the first that holds the name with one of
    // the extensions; flag itself when none does. The index, made for the same
    // directories (ranked by their place) and extensions, tells which to search.
    ProString findLibrary(const ZList<DepFileName> &dirs, LibrarySearchIndex &index,
        const ZString &name, const ProStringList &extensions, bool linkMetaFiles,
        const ProString &flag);
    // Whether the directory has the library; *found gets its file (see findLibrary).
    bool libraryInDirectory(const DepFileName &dir, const ZString &name, const ZString &version,
        const ProStringList &extensions, bool linkMetaFiles, ProString *found);
};

// The text as a C string literal of a resource script or a command line: every
// backslash doubled, then a backslash before every double quote, and the whole in
// double quotes.
ZString escapeCString(const ZString &text);

#endif // WIN32MAKEFILEGENERATOR_H
