// ExtraCompiler: one VORN_EXTRA_COMPILERS entry as its makefile rules need it:
// the output and command templates, the dependency command and the directory it
// runs in, the variables the command renames, the extra dependencies, the
// switches of its CONFIG and the inputs it accepted.
//
// Invariants: a record is read once from the project (read) and then holds
// copies; the inputs are added by the generator, which decides what the entry
// accepts. A record whose read failed holds no more than its name.
#ifndef EXTRACOMPILER_H
#define EXTRACOMPILER_H

#include "prostring.h"
#include "prostringlist.h"
#include "zstring.h"
#include "zstringlist.h"

class VornProject;

class ExtraCompiler
{
public:
    // Reads the entry's values. outputTemplate is its .output as the makefile
    // names it (relative to the output directory). False, with nothing more read,
    // for an entry without output or command: it makes no rule at all.
    bool read(VornProject &project, const ProString &entry, const ZString &outputTemplate);
    // Appends an input the entry accepts, as the project writes it.
    void addInput(const ZString &input) { acceptedInputs.append(input); }

    const ProString &name() const { return entryName; }
    const ZString &output() const { return outputTemplate; }
    const ZString &command() const { return commandTemplate; }
    // Empty when the entry has none.
    const ZString &dependCommand() const { return dependCommandTemplate; }
    const ProStringList &depends() const { return extraDepends; }
    const ZStringList &inputs() const { return acceptedInputs; }
    bool combines() const { return combine; }
    bool noClean() const { return skipClean; }
    bool explicitDependencies() const { return onlyExplicitDependencies; }

    // Whether a combined entry's output template depends on its inputs: it holds
    // a placeholder other than a project variable.
    bool hasVariableOutput() const;
    // The expanded command with each of the entry's .variables, written "$(NAME)",
    // renamed to the "$(VORN_COMP_NAME)" the makefile defines for it.
    ZString withCompilerVariables(ZString command) const;
    // The expanded dependency command as the shell runs it: in the output
    // directory, with environment references expanded.
    ZString dependCommandLine(const ZString &expandedCommand) const;

private:
    ProString entryName;
    ZString outputTemplate;
    ZString commandTemplate;
    ZString dependCommandTemplate;
    ZString directoryPrefix; // "cd <output directory> && " before the dependency command
    ProStringList variables;
    ProStringList extraDepends;
    ZStringList acceptedInputs;
    bool combine = false;
    bool skipClean = false;
    bool onlyExplicitDependencies = false;
};

#endif // EXTRACOMPILER_H
