// Test harness for the MinGW generator: the Windows golden-file fixture with the
// MinGW generator bound to a project read from a small ".pro" text, and a
// subclass that shows the generator's two members.
#ifndef MINGWFIXTURE_H
#define MINGWFIXTURE_H

#include "generators/win32/mingwmakefilegenerator.h"

#include "win32fixture.h"

class MingwTestGenerator : public MingwMakefileGenerator
{
public:
    using MingwMakefileGenerator::linkObjectsText;
    using MingwMakefileGenerator::pchOutputDir;
    using MingwMakefileGenerator::writeMingwSections;
};

class MingwFixture : public Win32Fixture
{
public:
    // The POSIX variant of win32-g++ by default: "/" as the separator keeps the
    // expected texts readable; tests of the Windows forms choose win32-g++.
    MingwFixture() { useSpec("win32-g++-posix", true); }

    // Reads the project (a file of its own, see bindWin32), lets adjust change
    // its variables and binds a new MinGW generator to it.
    MingwTestGenerator *bindMingw(
        const std::string &text, const std::function<void(VornProject *)> &adjust = nullptr)
    {
        ++projectCount;
        VornProject *project = read(text,
            projectCount == 1 ? std::string("p.pro") : "p" + std::to_string(projectCount) + ".pro");
        if (adjust)
            adjust(project);
        MingwTestGenerator *generator = new MingwTestGenerator;
        generators.emplace_back(generator);
        generator->bindProject(project);
        return generator;
    }

    // The first value of the variable.
    static std::string first(MakefileGenerator *generator, const char *name)
    {
        return makefilefixture::toStd(generator->boundProject()->first(ProKey(name)).toZString());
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

#endif // MINGWFIXTURE_H
