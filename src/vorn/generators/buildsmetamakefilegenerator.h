// BuildsMetaMakefileGenerator: the meta generator of a project that is not
// recursed into as a sub-directory tree. Without BUILDS it makes one generator;
// with BUILDS it reads the project again for each pass, with the pass's
// configuration, makes one generator per pass and, at write time, one more that
// writes the top build file dispatching to the passes (or into which generators
// that can merge passes fold them).
//
// Ownership: the meta generator owns its records; a record owns its generator and
// the pass project that generator is bound to. The meta generator's own project
// is never deleted through a record.
#ifndef BUILDSMETAMAKEFILEGENERATOR_H
#define BUILDSMETAMAKEFILEGENERATOR_H

#include "generators/metamakefilegenerator.h"

#include "zlist.h"

// One generator of the work list. build is the pass name; null for a single
// build, for a BUILDS list of one value and for the top-file generator. The
// generator is null only when the factory could not make one, which write reports
// as a failure.
struct BuildRecord
{
    BuildRecord(const ZString &name, const ZString &build, MakefileGenerator *generator)
        : name(name), build(build), generator(generator)
    { }

    ZString name;
    ZString build;
    MakefileGenerator *generator;
};

class BuildsMetaMakefileGenerator : public MetaMakefileGenerator
{
public:
    BuildsMetaMakefileGenerator(VornProject *project, const ZString &name, bool ownsProject);
    ~BuildsMetaMakefileGenerator() override;

    bool init() override;
    int kind() const override { return KindBuilds; }
    // Opens, writes and closes each record's output in turn, the top file last;
    // false at the first failure.
    bool write() override;

private:
    // The project read once more with the pass's configuration, and its generator;
    // null when the read or the factory fails.
    MakefileGenerator *parseBuildPass(const ProString &build);
    // Deletes every record with its generator and pass project.
    void clearBuilds();
    // Deletes the generator and the pass project it is bound to (never the meta
    // generator's own project).
    void deleteGenerator(MakefileGenerator *generator);

    ZList<BuildRecord *> records;
};

#endif // BUILDSMETAMAKEFILEGENERATOR_H
