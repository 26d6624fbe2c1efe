// MetaMakefileGenerator: what stands between the driver and the generators. It
// takes one evaluated project, decides whether it is written as one or more build
// passes (BuildsMetaMakefileGenerator) or as a tree of sub-directory projects
// (SubdirsMetaMakefileGenerator), and creates through the generator factory the
// generators that write the build files.
//
// Ownership: the creator owns a meta generator; the meta generator owns its
// records and, when ownsProject is set, its project (ownedProject). init runs
// once, inside createMetaGenerator; write runs once afterwards.
#ifndef METAMAKEFILEGENERATOR_H
#define METAMAKEFILEGENERATOR_H

#include "prostring.h"
#include "zstring.h"

#include <memory>

class MakefileGenerator;
class VornProject;

class MetaMakefileGenerator
{
public:
    enum Kind { KindNone = -1, KindBuilds = 1, KindSubdirs = 2 };

    virtual ~MetaMakefileGenerator();

    // Prepares the work list; false on failure and on every call after the first.
    virtual bool init() = 0;
    virtual int kind() const { return KindNone; }
    // Writes every build file of the work list.
    virtual bool write() = 0;

    // The meta generator for the project (never null): the sub-directory driver
    // for a "subdirs" template in makefile and meta-file mode, else the build-pass
    // driver. init has run; its result goes to *success when success is not null.
    static std::unique_ptr<MetaMakefileGenerator> createMetaGenerator(VornProject *project,
        const ZString &name, bool ownsProject = true, bool *success = nullptr);
    // The generator the project's MAKEFILE_GENERATOR names, bound to the project
    // and initialised; null, with a message on standard error, when there is none.
    static std::unique_ptr<MakefileGenerator> createGenerator(
        VornProject *project, bool noIo = false);

    // A generator maker that the factory asks before its own table, for a
    // non-empty MAKEFILE_GENERATOR value; null falls through to the table. Lets a
    // test stand in a generator of its own.
    typedef MakefileGenerator *(*GeneratorMaker)(const ProString &generatorName);
    static GeneratorMaker extraGeneratorMaker;

protected:
    MetaMakefileGenerator(VornProject *project, const ZString &name, bool ownsProject);

    VornProject *project;
    // The project itself when the meta generator owns it, else null.
    std::unique_ptr<VornProject> ownedProject;
    ZString name;
    bool initDone;

private:
    Z_DISABLE_COPY(MetaMakefileGenerator)
};

#endif // METAMAKEFILEGENERATOR_H
