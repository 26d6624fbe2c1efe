// Helpers of the tests of the library meta files and the install rules: a Unix
// generator without its set-up, so that the writers see exactly the variables a
// test project gives, and shell commands run for the outside tools that check
// the files written (make, sed, pkg-config, libtool, dash).
#ifndef METAFILETESTTOOLS_H
#define METAFILETESTTOOLS_H

#include "generators/unix/unixmakefilegenerator.h"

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

// Runs the command through the shell; its standard output (standard error too
// when the command redirects it) in *output, true when it exits with 0.
inline bool commandOutput(const std::string &command, std::string *output)
{
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    output->clear();
    char buffer[512];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output->append(buffer, got);
    return pclose(pipe) == 0;
}

inline bool haveProgram(const std::string &name)
{
    std::string ignored;
    return commandOutput("command -v " + name + " >/dev/null 2>&1", &ignored);
}

// The text in single quotes for the shell.
inline std::string shellQuoted(const std::string &text)
{
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

#endif // METAFILETESTTOOLS_H
