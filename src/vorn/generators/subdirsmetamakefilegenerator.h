// SubdirsMetaMakefileGenerator: the meta generator of a project whose TEMPLATE
// ends with "subdirs" in makefile and meta-file mode. It always writes the
// project's own build file through a build-pass driver. With recursion on ("-r",
// and no CONFIG dont_recurse) its init first reads every SUBDIRS project in its
// own directory and writes that project's build files at once, depth first,
// printing a "Reading" line per project, indented by depth.
//
// A project whose SUBDIRS names itself gets no build file (its make would run
// make in itself without end), with or without recursion; nor, with recursion,
// does a project whose entry leads back to a project being read.
//
// The run-wide state a sub-project changes (working directory, output directory,
// output file name) is set back after each one by a SubprojectScope. A SUBDIRS
// entry that leads back to a project still being read is reported as a cycle and
// not read again.
#ifndef SUBDIRSMETAMAKEFILEGENERATOR_H
#define SUBDIRSMETAMAKEFILEGENERATOR_H

#include "generators/metamakefilegenerator.h"

#include <memory>

// The project's own build file: the directory it is read in (the working
// directory while it is written), where it goes, the output file name to use
// (null when, with recursion on, the run's output name is a directory, so that
// the generator chooses a default name) and the meta generator that writes it,
// null until init.
struct SubdirRecord
{
    ZString inputDir;
    ZString outputDir;
    ZString outputFile;
    std::unique_ptr<MetaMakefileGenerator> metaGenerator;
};

class SubdirsMetaMakefileGenerator : public MetaMakefileGenerator
{
public:
    SubdirsMetaMakefileGenerator(VornProject *project, const ZString &name, bool ownsProject);
    ~SubdirsMetaMakefileGenerator() override;

    // Reads and writes the sub-projects (with recursion on), then prepares the own
    // record; false when a sub-project could not be read or set up, or the own
    // build passes could not be set up. A sub-project whose build files could not
    // be written is told by write().
    bool init() override;
    int kind() const override { return KindSubdirs; }
    // Writes the own build file; false when that failed, or when init() could not
    // write the build files of a sub-project.
    bool write() override;

private:
    // Reads and writes one SUBDIRS entry; false when it could not be read or set
    // up, and a failed write is noted in subprojectWriteFailed. The run-wide state
    // it changes is set back when it returns. basePrefix is the working directory
    // with a final "/".
    bool processSubproject(const ProString &entry, const ZString &basePrefix);
    // The project file a SUBDIRS entry names, relative to basePrefix where it lies
    // below it; *subprojectName (when given) is set to the base name of an entry
    // that names a file rather than a directory.
    ZString subprojectFileOf(
        const ProString &entry, const ZString &basePrefix, ZString *subprojectName) const;
    bool recursionOn();

    SubdirRecord own;
    bool subprojectWriteFailed = false;
    // Whether a SUBDIRS entry of this project leads back to a project being read.
    bool closesCycle = false;
};

#endif // SUBDIRSMETAMAKEFILEGENERATOR_H
