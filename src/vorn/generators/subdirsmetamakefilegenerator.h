// SubdirsMetaMakefileGenerator: the meta generator of a project whose TEMPLATE
// ends with "subdirs" in makefile and meta-file mode. It always writes the
// project's own build file through a build-pass driver. With recursion on ("-r",
// and no CONFIG dont_recurse) its init first reads every SUBDIRS project in its
// own directory and writes that project's build files at once, depth first,
// printing a "Reading" line per project, indented by depth.
//
// The run-wide state a sub-project changes (working directory, output directory,
// output file name) is set back after each one. A SUBDIRS entry that leads back
// to a project still being read is reported as a cycle and not read again.
#ifndef SUBDIRSMETAMAKEFILEGENERATOR_H
#define SUBDIRSMETAMAKEFILEGENERATOR_H

#include "generators/metamakefilegenerator.h"

#include "zlist.h"

// One project to write: the directory it is read in (the working directory while
// it is handled), where its build files go, the output file name to use (null for
// sub-projects, so that their generators choose default names) and its meta
// generator, which the record owns.
struct SubdirRecord
{
    SubdirRecord() : metaGenerator(nullptr), indent(0) { }
    ~SubdirRecord() { delete metaGenerator; }

    ZString inputDir;
    ZString outputDir;
    ZString outputFile;
    MetaMakefileGenerator *metaGenerator;
    int indent;

private:
    Z_DISABLE_COPY(SubdirRecord)
};

class SubdirsMetaMakefileGenerator : public MetaMakefileGenerator
{
public:
    SubdirsMetaMakefileGenerator(VornProject *project, const ZString &name, bool ownsProject);
    ~SubdirsMetaMakefileGenerator() override;

    // Reads and writes the sub-projects (with recursion on), then prepares the own
    // record; false when a sub-project could not be read or written.
    bool init() override;
    int kind() const override { return KindSubdirs; }
    // Writes the own build file.
    bool write() override;

private:
    // Reads and writes one SUBDIRS entry; false when that failed. Called with the
    // run-wide state as remembered in savedOutputDir and savedCurrentDir, which it
    // sets back.
    bool processSubproject(const ProString &entry, const ZString &basePrefix,
        const ZString &savedOutputDir, const ZString &savedCurrentDir);
    bool recursionOn();

    ZList<SubdirRecord *> records;
};

#endif // SUBDIRSMETAMAKEFILEGENERATOR_H
