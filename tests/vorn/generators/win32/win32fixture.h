// Test harness for the Windows makefile base: the golden-file fixture with a
// Windows spec (the shipped win32-g++ and win32-msvc, or a test-only variant
// under tests/data/mkspecs), and a minimal concrete generator whose set-up does
// what the MinGW and NMake set-ups do before and around processVariables.
#ifndef WIN32FIXTURE_H
#define WIN32FIXTURE_H

#include "generators/win32/win32makefilegenerator.h"

#include "../makefilefixture.h"

#include <string>

// Sets the template flag and runs processVariables; with baseInit, the base
// set-up after it. The manifest answer is the test's choice.
class Win32TestGenerator : public Win32MakefileGenerator
{
public:
    void init() override
    {
        const ProString templateName = project->first(ProKey("TEMPLATE"));
        if (templateName == "app")
            project->valuesRef(ProKey("VORN_APP_FLAG")).append(ProString("1"));
        else if (templateName == "lib")
            project->valuesRef(ProKey("VORN_LIB_FLAG")).append(ProString("1"));
        processVariables();
        if (baseInit)
            MakefileGenerator::init();
    }
    ZString manifestFile() const override { return manifest; }

    bool baseInit = false;
    ZString manifest;
};

class Win32Fixture : public MakefileFixture
{
public:
    Win32Fixture() { useSpec("win32-g++"); }

    // A shipped spec, or one of tests/data/mkspecs when testOnly is set.
    void useSpec(const std::string &name, bool testOnly = false)
    {
        const std::string dir = testOnly ? std::string(VORN_TEST_DATA_DIR) + "/mkspecs/" + name
                                         : mkspecsDir() + "/" + name;
        globals.spec = globals.xspec = makefilefixture::fromStd(dir);
        // The evaluated spec is kept per build root, which does not change here.
        for (auto it = globals.baseEnvironments.constBegin();
             it != globals.baseEnvironments.constEnd(); ++it)
            delete it.value();
        globals.baseEnvironments.clear();
    }

    // Reads the project, lets adjust change its variables, and binds a new
    // generator (set up by prepare first) to it. Each project gets a file of its
    // own ("p.pro", "p2.pro", ...): the parsed-file cache keeps a file's first text.
    Win32TestGenerator *bindWin32(const std::string &text,
        const std::function<void(VornProject *)> &adjust = nullptr,
        const std::function<void(Win32TestGenerator *)> &prepare = nullptr)
    {
        ++projectCount;
        VornProject *project = read(text,
            projectCount == 1 ? std::string("p.pro") : "p" + std::to_string(projectCount) + ".pro");
        if (adjust)
            adjust(project);
        Win32TestGenerator *generator = new Win32TestGenerator;
        generators.emplace_back(generator);
        if (prepare)
            prepare(generator);
        generator->bindProject(project);
        return generator;
    }

    // expectGolden for text whose paths may be written with backslashes: their
    // backslash forms get the same markers, and a word quoted for a blank in
    // the checkout's path reads as it does without one.
    void expectWindowsGolden(std::string text, const std::string &golden) const
    {
        for (const char separator : { '\\', '/' }) {
            makefilefixture::replaceRunPath(text, VORN_PROGRAM, "@VORN@", sandbox.dir, separator,
                runpaths::Quoting::DoubleQuotes);
            makefilefixture::replaceRunPath(text, mkspecsDir(), "@MKSPECS@", sandbox.dir, separator,
                runpaths::Quoting::DoubleQuotes);
        }
        std::string backslashedSandbox = sandbox.dir;
        makefilefixture::replaceAll(backslashedSandbox, "/", "\\");
        makefilefixture::replaceAll(text, backslashedSandbox, "@TMP@");
        expectGolden(text, golden);
    }

    // The variable's values, each in brackets: "[a][b]"; "" when it has none, "[]"
    // for one empty value.
    static std::string values(MakefileGenerator *generator, const char *name)
    {
        std::string text;
        const ProStringList list = generator->boundProject()->values(ProKey(name));
        for (const ProString &value : list)
            text += "[" + makefilefixture::toStd(value.toZString()) + "]";
        return text;
    }

    static void setValues(VornProject *project, const char *name, const ZStringList &list)
    {
        ProStringList &values = project->valuesRef(ProKey(name));
        values.clear();
        for (const ZString &value : list)
            values.append(ProString(value));
    }

    int projectCount = 0;
};

#endif // WIN32FIXTURE_H
