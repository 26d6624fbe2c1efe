// Extra targets and custom variables: the rules of VORN_EXTRA_TARGETS (target
// names, prerequisites through other extra targets, fix_target and phony), run
// under GNU make, and the EXPORT_ lines that VORN_EXTRA_VARIABLES selects.
#include "generatortesttools.h"

#include "ztextstream.h"

#include <stdlib.h>

#include <map>

namespace {

std::string extraTargetRules(MakefileGenerator *generator)
{
    ZString text;
    {
        ZTextStream t(&text, 2);
        generator->writeExtraTargetRules(t);
    }
    return toStd(text);
}

std::string customVariables(MakefileGenerator *generator)
{
    ZString text;
    {
        ZTextStream t(&text, 2);
        generator->writeCustomVariables(t);
    }
    return toStd(text);
}

TEST_F(GeneratorTest, ExtraTargetRules)
{
    EscapingGenerator *generator
        = bind<EscapingGenerator>("TARGET = t\n"
                                  "VORN_EXTRA_TARGETS = bare docs install_docs always onlyphony\n"
                                  "docs.target = doc output/index.html\n"
                                  "docs.commands = mkdir -p doc && touch $@\n"
                                  "install_docs.depends = docs plain.txt\n"
                                  "install_docs.commands = cp -r doc $(INSTALL_ROOT)/doc\n"
                                  "always.depends = bare\n"
                                  "always.CONFIG = phony\n"
                                  "onlyphony.CONFIG = phony\n");
    EXPECT_EQ(extraTargetRules(generator),
        // Nothing but a name: the name, a colon and two new lines.
        "bare:\n\n"
        // A .target of several values is one name, joined by a blank and escaped.
        "doc\\ output/index.html:\n\tmkdir -p doc && touch $@\n\n"
        // A prerequisite that is another extra target is named by its .target.
        "install_docs: doc\\ output/index.html plain.txt\n\tcp -r doc $(INSTALL_ROOT)/doc\n\n"
        "always: bare FORCE\n\n"
        "onlyphony: FORCE\n\n");
}

TEST_F(GeneratorTest, ExtraTargetFixTarget)
{
    // A shadow build: the project in src, the makefile in build.
    enter("src", "build");
    TestGenerator *generator = bind<>("TARGET = t\nVORN_EXTRA_TARGETS = fixed plain\n"
                                      "fixed.target = gen/./a.h\nfixed.CONFIG = fix_target\n"
                                      "plain.target = gen/./b.h\n");
    EXPECT_EQ(extraTargetRules(generator), "gen/a.h:\n\ngen/./b.h:\n\n");

    TestGenerator *absolute = bind<>("TARGET = t\nVORN_EXTRA_TARGETS = fixed\n"
                                     "fixed.target = "
        + path("src/x.h") + "\nfixed.CONFIG = fix_target\n");
    EXPECT_EQ(extraTargetRules(absolute), "../src/x.h:\n\n");
}

TEST_F(GeneratorTest, ExtraTargetsRunUnderMake)
{
    sandbox.write("input.txt", "content\n");
    TestGenerator *generator = bind<>("TARGET = t\n"
                                      "VORN_EXTRA_TARGETS = copy bundle stamp\n"
                                      "copy.target = copied.txt\n"
                                      "copy.depends = input.txt\n"
                                      "copy.commands = cp input.txt copied.txt\n"
                                      "bundle.depends = copy\n"
                                      "bundle.commands = cat copied.txt copied.txt > bundle.txt\n"
                                      "stamp.commands = echo x >> stamp.log\n"
                                      "stamp.CONFIG = phony\n");
    sandbox.write("rules.mk", extraTargetRules(generator) + "FORCE:\n");
    const std::string make = "cd '" + path("") + "' && make -s -f rules.mk ";
    ASSERT_EQ(system((make + "bundle stamp >make.log 2>&1").c_str()), 0)
        << sandbox.read("make.log");
    EXPECT_EQ(sandbox.read("copied.txt"), "content\n");
    EXPECT_EQ(sandbox.read("bundle.txt"), "content\ncontent\n");
    // A phony target runs every time, and a real file does not stop it.
    sandbox.write("stamp", "");
    ASSERT_EQ(system((make + "stamp >make.log 2>&1").c_str()), 0) << sandbox.read("make.log");
    EXPECT_EQ(sandbox.read("stamp.log"), "x\nx\n");
}

TEST_F(GeneratorTest, CustomVariables)
{
    TestGenerator *generator = bind<>("TARGET = t\n"
                                      "APP_NAME = demo\napp_version = 1.2 beta\nAPPLE = fruit\n"
                                      "EMPTY_APP_ =\nOTHER = x\n"
                                      "VORN_EXTRA_VARIABLES = APP_* OTHER app_name\n");
    // Within a pattern the lines follow the value map, whatever the names.
    std::map<std::string, std::string> lines = { { "APP_NAME", "EXPORT_APP_NAME = demo\n" },
        { "app_version", "EXPORT_app_version = 1.2 beta\n" } };
    std::string appLines;
    const ProValueMap variables = generator->boundProject()->variables();
    for (auto it = variables.constBegin(); it != variables.constEnd(); ++it) {
        const auto line = lines.find(toStd(it.key()));
        if (line != lines.end())
            appLines += line->second;
    }
    ASSERT_EQ(appLines.size(), lines["APP_NAME"].size() + lines["app_version"].size());
    // Patterns match whole names in any letter case, in the order they are
    // given; a name that several patterns match is written for each.
    EXPECT_EQ(customVariables(generator),
        "\n####### Custom Variables\n" + appLines
            + "EXPORT_OTHER = x\n"
              "EXPORT_APP_NAME = demo\n\n");

    TestGenerator *none = bind<>("TARGET = t\nVORN_EXTRA_VARIABLES = NOTHING_*\n");
    EXPECT_EQ(customVariables(none), "\n");
    TestGenerator *unset = bind<>("TARGET = t\n");
    EXPECT_EQ(customVariables(unset), "\n");
}

} // namespace
