// Helpers of the tests of the library meta files and the install rules: a Unix
// generator without its set-up, so that the writers see exactly the variables a
// test project gives, and shell commands run for the outside tools that check
// the files written (make, sed, pkg-config, libtool, dash).
#ifndef METAFILETESTTOOLS_H
#define METAFILETESTTOOLS_H

#include "generators/unix/unixmakefilegenerator.h"

#include "../../runpaths.h"
#include "externaltools.h"

#include <stdio.h>

#include <string>

// The Unix generator with the base set-up only: target names, versions and the
// other set-up results come from the project text as written.
class BareUnixGenerator : public UnixMakefileGenerator
{
public:
    using MakefileGenerator::makeDirTemplate;
    void init() override { MakefileGenerator::init(); }
};

inline bool haveProgram(const std::string &name)
{
    return haveTool(name.c_str());
}

// The vorn program under test as one shell text: a cross build's launcher (the
// emulator and its options) comes first, so that make and scripts can run it;
// the program's path is one word however its folders are named: escaped for a
// POSIX shell, or in double quotes for a stand-in of the command interpreter.
inline std::string launchedVornProgram(bool doubleQuoted = false)
{
    std::string program;
    const std::string launcher = VORN_PROGRAM_LAUNCHER;
    size_t start = 0;
    while (start <= launcher.size()) {
        size_t end = launcher.find('|', start);
        if (end == std::string::npos)
            end = launcher.size();
        if (end > start)
            program += launcher.substr(start, end - start) + " ";
        start = end + 1;
    }
    const std::string path = VORN_PROGRAM;
    if (doubleQuoted && path.find(' ') != std::string::npos)
        return program + "\"" + path + "\"";
    return program + runpaths::escapedWord(path);
}

// The make command-line variables that name the vorn program: the generated
// makefile names it in $(VORN) and in the install tool's variables. With
// doubleQuoted, for recipes that a stand-in of the command interpreter runs.
inline std::string makeVornVariables(bool doubleQuoted = false)
{
    const std::string vorn = launchedVornProgram(doubleQuoted);
    return " VORN=" + shellQuoted(vorn) + " ZINSTALL=" + shellQuoted(vorn + " -install zinstall")
        + " ZINSTALL_PROGRAM=" + shellQuoted(vorn + " -install zinstall -exe");
}

// $(INSTALL_ROOT) as the commands of a POSIX shell makefile name it: in single
// quotes, so that the shell reads its value as part of one word.
#define INSTALL_ROOT_WORD "'$(subst ','\\'',$(INSTALL_ROOT))'"

#endif // METAFILETESTTOOLS_H
