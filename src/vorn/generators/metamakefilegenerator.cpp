/*
 * Picks, for one evaluated project, the driver that plans the work and the generator that writes a
 * build file. createMetaGenerator chooses the driver from the run mode and the end of TEMPLATE,
 * then runs its init. createGenerator goes by MAKEFILE_GENERATOR instead: a maker hook is asked
 * first, then a fixed table whose rows may also depend on the start of TEMPLATE. Both apply the
 * project's settings to Option before they choose anything. The maker functions hand out raw
 * pointers, which createGenerator takes into a unique_ptr before it binds the project.
 */
#include "generators/metamakefilegenerator.h"

#include "generators/buildsmetamakefilegenerator.h"
#include "generators/mac/projectbuildermakefilegenerator.h"
#include "generators/makefilegenerator.h"
#include "generators/projectgenerator.h"
#include "generators/projectvariables.h"
#include "generators/subdirsmetamakefilegenerator.h"
#include "generators/unix/unixmakefilegenerator.h"
#include "generators/win32/mingwmakefilegenerator.h"
#include "generators/win32/nmakemakefilegenerator.h"
#include "generators/win32/vcprojgenerator.h"
#include "generators/win32/vcxprojgenerator.h"
#include "latin1text.h"
#include "option.h"
#include "vornproject.h"

#include <stdio.h>

namespace {

// Which TEMPLATE values a row of the generator table applies to.
enum TemplateRule { AnyTemplate, VcTemplate, OtherTemplate };

// One row of the generator table. A row whose generator is not part of this
// build has no maker: the factory says so and creates nothing.
struct GeneratorRow
{
    const char *generatorName;
    TemplateRule templates;
    const char *description;
    // Returns a new generator that the caller must delete; it is not yet bound to a project.
    MakefileGenerator *(*make)();
};

MakefileGenerator *makeUnixGenerator()
{
    return new UnixMakefileGenerator;
}

MakefileGenerator *makeNmakeGenerator()
{
    return new NmakeMakefileGenerator;
}

MakefileGenerator *makeMingwGenerator()
{
    return new MingwMakefileGenerator;
}

MakefileGenerator *makeXcodeGenerator()
{
    return new ProjectBuilderMakefileGenerator;
}

MakefileGenerator *makeVcprojGenerator()
{
    return new VcprojGenerator;
}

MakefileGenerator *makeVcxprojGenerator()
{
    return new VcxprojGenerator;
}

// Rows are tried in order; only the first value of MAKEFILE_GENERATOR and of
// TEMPLATE count, and both comparisons are case-sensitive.
const GeneratorRow generatorTable[] = {
    { "UNIX", AnyTemplate, "Unix makefile", makeUnixGenerator },
    { "MINGW", AnyTemplate, "MinGW makefile", makeMingwGenerator },
    { "PROJECTBUILDER", AnyTemplate, "Xcode project", makeXcodeGenerator },
    { "XCODE", AnyTemplate, "Xcode project", makeXcodeGenerator },
    { "MSVC.NET", VcTemplate, "Visual Studio project", makeVcprojGenerator },
    { "MSVC.NET", OtherTemplate, "NMake makefile", makeNmakeGenerator },
    { "MSBUILD", VcTemplate, "MSBuild project", makeVcxprojGenerator },
    { "MSBUILD", OtherTemplate, "NMake makefile", makeNmakeGenerator },
};

// The whole name must match before the template rule counts. With "MSVC.NET", a TEMPLATE of
// "vcapp" takes the VcTemplate row and "app" the OtherTemplate row; as the two rules exclude each
// other, the order of such a pair does not matter.
bool rowMatches(const GeneratorRow &row, const ProString &generatorName, bool vcTemplate)
{
    if (generatorName != ZLatin1String(row.generatorName))
        return false;
    switch (row.templates) {
    case VcTemplate:
        return vcTemplate;
    case OtherTemplate:
        return !vcTemplate;
    case AnyTemplate:
        break;
    }
    return true;
}

// The generator named by the project's MAKEFILE_GENERATOR, unbound; null after a
// message when there is none.
MakefileGenerator *makeNamedGenerator(VornProject *project)
{
    const ProString generatorName = project->first(key(Var::MAKEFILE_GENERATOR));
    if (generatorName.isEmpty()) {
        fprintf(stderr,
            "MAKEFILE_GENERATOR variable not set as a result of parsing : %s. Possibly vorn was "
            "not able to find files included using \"include(..)\" - enable vorn debugging to "
            "investigate more.\n",
            project->projectFile().toLatin1().constData());
        return nullptr;
    }
    // Asked before the table, so a maker can also replace a generator the table knows.
    if (MetaMakefileGenerator::extraGeneratorMaker) {
        if (MakefileGenerator *generator
            = MetaMakefileGenerator::extraGeneratorMaker(generatorName))
            return generator;
    }
    // Only the prefix counts: "vclib" and "vcsubdirs" both pass, while "app" or an empty TEMPLATE
    // does not.
    const bool vcTemplate
        = project->first(key(Var::TEMPLATE)).toZString().startsWith(ZLatin1String("vc"));
    for (const GeneratorRow &row : generatorTable) {
        if (!rowMatches(row, generatorName, vcTemplate))
            continue;
        // A matching row without a maker ends the search; later rows are not tried.
        if (!row.make) {
            fprintf(stderr, "Generator %s (%s) is not available in this build.\n",
                row.generatorName, row.description);
            return nullptr;
        }
        return row.make();
    }
    // Reached only for a name no row holds: each name in the table has either an AnyTemplate row
    // or both a VcTemplate and an OtherTemplate row.
    fprintf(stderr, "Unknown generator specified: %s\n",
        generatorName.toZString().toLatin1().constData());
    return nullptr;
}

} // namespace

// Shared by the whole process: once set, it serves every later createGenerator call until it is
// set back to null.
MetaMakefileGenerator::GeneratorMaker MetaMakefileGenerator::extraGeneratorMaker = nullptr;

MetaMakefileGenerator::MetaMakefileGenerator(
    VornProject *project, const ZString &name, bool ownsProject)
    : project(project), ownedProject(ownsProject ? project : nullptr), name(name), initDone(false)
{ }

// Defined here because deleting ownedProject needs the complete VornProject, which the header only
// declares.
MetaMakefileGenerator::~MetaMakefileGenerator() { }

std::unique_ptr<MetaMakefileGenerator> MetaMakefileGenerator::createMetaGenerator(
    VornProject *project, const ZString &name, bool ownsProject, bool *success)
{
    Option::applyProjectSettings(project);

    std::unique_ptr<MetaMakefileGenerator> meta;
    const bool readsSubdirs
        = Option::runMode == Option::GenerateMakefile || Option::runMode == Option::GeneratePrl;
    // A suffix test, so "vcsubdirs" counts as well as "subdirs". In the other run modes such a
    // project goes to the build-pass driver.
    if (readsSubdirs
        && project->first(key(Var::TEMPLATE)).toZString().endsWith(ZLatin1String("subdirs")))
        meta.reset(new SubdirsMetaMakefileGenerator(project, name, ownsProject));
    else
        meta.reset(new BuildsMetaMakefileGenerator(project, name, ownsProject));

    // The driver is returned even when init fails, so a caller learns of the failure through
    // success. Calling init again cannot tell, since it answers false after the first call.
    const bool initialised = meta->init();
    if (success)
        *success = initialised;
    return meta;
}

std::unique_ptr<MakefileGenerator> MetaMakefileGenerator::createGenerator(
    VornProject *project, bool noIo)
{
    Option::applyProjectSettings(project);

    // Project mode writes a starting project file whatever the project says.
    if (Option::runMode == Option::GenerateProject) {
        // MAKEFILE_GENERATOR is not read on this path, so a project without one is no error here.
        std::unique_ptr<MakefileGenerator> generator(new ProjectGenerator);
        generator->bindProject(project);
        return generator;
    }

    std::unique_ptr<MakefileGenerator> generator(makeNamedGenerator(project));
    if (!generator)
        return nullptr;
    // Set ahead of bindProject, so that the flag is already in place when the generator meets its
    // project.
    generator->setNoIo(noIo);
    generator->bindProject(project);
    return generator;
}
