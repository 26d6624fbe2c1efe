// Test harness for the NMake generator: the Windows golden-file fixture with the
// shipped win32-msvc spec, the NMake generator bound to a project read from a
// small ".pro" text, and a subclass that shows the generator's members.
#ifndef NMAKEFIXTURE_H
#define NMAKEFIXTURE_H

#include "generators/win32/nmakemakefilegenerator.h"

#include "win32fixture.h"

class NmakeTestGenerator : public NmakeMakefileGenerator
{
public:
    using NmakeMakefileGenerator::msvcVersionNumber;
    using NmakeMakefileGenerator::pchFile;
    using NmakeMakefileGenerator::pchFileC;
    using NmakeMakefileGenerator::pchHeader;
    using NmakeMakefileGenerator::pchObject;
    using NmakeMakefileGenerator::pchObjectC;
    using NmakeMakefileGenerator::usePch;
    using NmakeMakefileGenerator::usePchC;
    using NmakeMakefileGenerator::writeLinkCommand;
    using NmakeMakefileGenerator::writeNmakeBody;
    using NmakeMakefileGenerator::writeResponseList;
};

class NmakeFixture : public Win32Fixture
{
public:
    NmakeFixture() { useSpec("win32-msvc"); }

    // Reads the project (a file of its own, see bindWin32), lets adjust change
    // its variables and binds a new NMake generator to it.
    NmakeTestGenerator *bindNmake(
        const std::string &text, const std::function<void(VornProject *)> &adjust = nullptr)
    {
        ++projectCount;
        VornProject *project = read(text,
            projectCount == 1 ? std::string("p.pro") : "p" + std::to_string(projectCount) + ".pro");
        if (adjust)
            adjust(project);
        NmakeTestGenerator *generator = new NmakeTestGenerator;
        generators.emplace_back(generator);
        generator->bindProject(project);
        return generator;
    }

    // The generator's variable line (its own form) as text.
    static std::string line(NmakeTestGenerator *generator, const char *name)
    {
        return makefilefixture::toStd(generator->variableLine(ProKey(name)));
    }

    // Whether the variable holds the value, and how often.
    static int count(MakefileGenerator *generator, const char *name, const std::string &value)
    {
        int found = 0;
        const ProStringList list = generator->boundProject()->values(ProKey(name));
        for (const ProString &item : list)
            found += makefilefixture::toStd(item.toZString()) == value ? 1 : 0;
        return found;
    }
};

#endif // NMAKEFIXTURE_H
