// ProjectGenerator: the generator of project mode ("-project", or the program
// name vorngen). Binding it to the driver's empty project loads the spec and the
// default features, scans the directories and files named on the command line,
// files every source, header, form, lexer, parser, resource and translation file
// it finds into the project's variables by extension, follows the sources'
// includes to headers, include directories and the sources beside headers, and
// falls back to a sub-directory project when it finds no file. Writing then
// produces a starting ".pro" file whose assignments evaluate back to those lists.
//
// The scan works on the project's outermost variable frame, which is what the
// writer reads; the bound project is not owned.
#ifndef PROJECTGENERATOR_H
#define PROJECTGENERATOR_H

#include "generators/makefilegenerator.h"

#include "zhash.h"
#include "zset.h"
#include "zstringlist.h"

class ProjectGenerator : public MakefileGenerator
{
public:
    ProjectGenerator();
    ~ProjectGenerator() override;

    bool writeMakefileBody(ZTextStream &t) override;
    void init() override;
    bool handlesBuildPasses() const override { return false; }
    // Names the file after the current directory unless -o named a file.
    bool openOutputFile(ZSaveFile &file, const ZString &buildName) override;

    // Files one path into the variable its extension asks for; false when it was
    // skipped (a generated reflection source) or is listed already.
    bool addFileByExtension(const ZString &file);
    // Appends the value to CONFIG (add) or CONFIG_REMOVE unless it is there.
    bool addConfigValue(const ZString &value, bool add);
    // The path with the target's separator turned into "/".
    ZString normaliseSeparators(const ZString &path) const;
    // One assignment in the project language ("NAME += values\n"; "_ASSIGN" and
    // "_REMOVE" suffixes give "=" and "-="); empty for a variable without values.
    ZString writeVariable(const ProKey &name);

private:
    ProStringList &variable(const char *name);
    // Appends the value unless the variable holds it, without regard to case;
    // false when it did. Membership is kept in foldedValues, so that a scan of
    // many files does not search the lists again and again.
    bool appendOnceIgnoringCase(const char *name, const ZString &value);
    // Marks the directory (by its canonical path) as reached; false when it was
    // reached before, or when it lies outside the folders the scan started from
    // (a link out of the tree, to "/" say: only the tree the user named is
    // scanned). A sub-directory is queued only on its first visit, so a directory
    // reached again through a link is not scanned twice and link loops end.
    bool firstVisit(const ZString &directory);
    // The folders a scan starts from, canonical: the directories of its work
    // entries (a directory, a file's or a pattern's directory).
    void setScannedRoots(const ZStringList &work);
    // Steps of init: the source scan (true when it added a file), the sources'
    // dependencies, and the sub-directory scan.
    bool scanSources();
    void followDependencies();
    void dropExtraCompilerOutputs();
    void scanSubdirectories();

    ZSet<ZString> visitedDirectories;
    ZStringList scannedRoots;
    ZHash<ZString, ZSet<ZString>> foldedValues;
};

#endif // PROJECTGENERATOR_H
