// BuildsMetaMakefileGenerator: the meta generator of a project that is not
// recursed into as a sub-directory tree. Without BUILDS it makes one generator;
// with BUILDS it reads the project again for each pass, with the pass's
// configuration, makes one generator per pass and, at write time, one more that
// writes the top build file dispatching to the passes (or into which generators
// that can merge passes fold them).
//
// Ownership: the meta generator owns its records; a record owns its generator and
// the pass project that generator is bound to. The meta generator's own project
// is never owned by a record.
#ifndef BUILDSMETAMAKEFILEGENERATOR_H
#define BUILDSMETAMAKEFILEGENERATOR_H

#include "generators/metamakefilegenerator.h"
#include "generators/ownedlist.h"

#include <memory>

// One generator of the work list. build is the pass name; null for a single
// build, for a BUILDS list of one value and for the top-file generator. The
// generator is null only when the factory could not make one, which write reports
// as a failure. passProject is the project a pass's generator is bound to, read
// again for the pass; null when the generator is bound to the meta generator's
// own project. It is declared first, so that it outlives its generator.
struct BuildRecord
{
    BuildRecord(const ZString &name, const ZString &build,
        std::unique_ptr<MakefileGenerator> generator,
        std::unique_ptr<VornProject> passProject = nullptr);
    ~BuildRecord();

    ZString name;
    ZString build;
    std::unique_ptr<VornProject> passProject;
    std::unique_ptr<MakefileGenerator> generator;

private:
    Z_DISABLE_COPY(BuildRecord)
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
    // The record of the project read once more with the pass's configuration,
    // and its generator; null when the read or the factory fails.
    std::unique_ptr<BuildRecord> parseBuildPass(const ProString &build);

    OwnedList<BuildRecord> records;
};

#endif // BUILDSMETAMAKEFILEGENERATOR_H
