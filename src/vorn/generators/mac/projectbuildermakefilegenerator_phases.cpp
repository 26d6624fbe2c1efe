// The shell-script build phases around compiling and linking: the preprocessing
// makefile that runs the extra compilers and extra targets ("Zu Preprocessors"),
// the sub-library makefile ("Zu Sublibs"), and the pre-link and post-link
// commands ("Zu Prelink", "Zu Postlink").
#include "generators/mac/projectbuildermakefilegenerator.h"

#include "generators/makefilegenerator_p.h"
#include "generators/projectvariables.h"
#include "messages.h"
#include "option.h"
#include "vornproject.h"
#include "writtenfiles.h"

#include "latin1text.h"
#include "zsavefile.h"
#include "ztextstream.h"

#include <stdio.h>

// Writes the script build phases of the project file and the auxiliary makefiles that two of them
// run. Those two follow one order: the makefile is opened, filled and committed in the bundle,
// then the phase's object key joins a phase list, then writeShellScriptPhase puts the object into
// the project stream. A makefile that fails makes its method return false before the key is
// listed, so no phase refers to a missing makefile. The pre-link and post-link phases carry their
// commands directly and need no makefile.
void ProjectBuilderMakefileGenerator::writeShellScriptPhase(ZTextStream &t, const ZString &phaseKey,
    const ZString &name, const ZString &script, const ProStringList *inputPaths,
    const ProStringList *outputPaths)
{
    t << "\t\t" << phaseKey << " = {\n";
    writeLine(t, 3, writeSetting("buildActionMask", "2147483647", Bare));
    writeLine(t, 3, writeSetting(ZString::fromLatin1("files"), ProStringList(), List, 4));
    // A null pointer leaves the setting out altogether, while an empty list would still write it
    // with empty parentheses.
    if (inputPaths)
        writeLine(t, 3, writeSetting(ZString::fromLatin1("inputPaths"), *inputPaths, List, 4));
    if (outputPaths)
        writeLine(t, 3, writeSetting(ZString::fromLatin1("outputPaths"), *outputPaths, List, 4));
    writeLine(t, 3, writeSetting("isa", "PBXShellScriptBuildPhase", Bare));
    writeLine(t, 3, writeSetting("runOnlyForDeploymentPostprocessing", "0", Bare));
    writeLine(t, 3, writeSetting(ZString::fromLatin1("name"), ProString(name)));
    writeLine(t, 3, writeSetting("shellPath", "/bin/sh"));
    writeLine(t, 3, writeSetting(ZString::fromLatin1("shellScript"), ProString(script)));
    writeLine(t, 3, writeSetting("showEnvVarsInLog", "0"));
    t << "\t\t};\n";
}

// A successful open leaves writingAuxMakefile set until closeAuxMakefile clears it, so the two
// calls must be paired. A failed open leaves the flag untouched, because the callers then return
// without closing.
bool ProjectBuilderMakefileGenerator::openAuxMakefile(ZSaveFile &makefile)
{
    if (!makefile.open(ZIODevice::WriteOnly | ZIODevice::Text)) {
        fprintf(stderr, "Error: Cannot open the auxiliary makefile %s for writing.\n",
            makefile.fileName().toLatin1().constData());
        return false;
    }
    writingAuxMakefile = true;
    debugMessage(1, "pbuilder: Creating file: %s", makefile.fileName().toLatin1().constData());
    return true;
}

// Clears the flag on both ways out. True means the makefile was committed; on false the caller
// must give up its phase as well.
bool ProjectBuilderMakefileGenerator::closeAuxMakefile(ZSaveFile &makefile, ZTextStream &t)
{
    // The caller's stream outlives this call, so text still in its buffer would miss the commit
    // below without the flush.
    t.flush();
    writingAuxMakefile = false;
    // A makefile that names something it cannot hold is not put in place: the
    // output fails, and the bundle keeps its earlier files.
    if (hasUnwritableName) {
        makefile.cancelWriting();
        return false;
    }
    return commitWrittenFile(makefile);
}

bool ProjectBuilderMakefileGenerator::writePreprocessPhase(ZTextStream &t)
{
    const ZString makefilePath
        = bundlePath + Option::dirSeparator + ZLatin1String("zu_preprocess.mak");
    {
        // The block ends the makefile's life before the phase is written, so the project stream
        // only gets the phase once the file is finished.
        ZSaveFile makefile(makefilePath);
        if (!openAuxMakefile(makefile))
            return false;
        // Declared after the makefile and so destroyed before it, since the stream holds a pointer
        // to it.
        ZTextStream mt(&makefile);
        writeHeaderBlock(mt);
        mt << "REFLC     = " << variableLine(key(Var::VORN_REFLC)) << "\n";
        mt << "FORMC     = " << variableLine(key(Var::VORN_FORMC)) << "\n";
        mt << "LEX       = " << variableLine(key(Var::VORN_LEX)) << "\n";
        mt << "LEXFLAGS  = " << variableLine(key(Var::VORN_LEXFLAGS)) << "\n";
        mt << "YACC      = " << variableLine(key(Var::VORN_YACC)) << "\n";
        mt << "YACCFLAGS = " << variableLine(key(Var::VORN_YACCFLAGS)) << "\n";
        // The exported defines are glued with a trailing space to keep them apart from the
        // project's own: exported A and B with own C are meant to read "-DA -DB -DC".
        mt << "DEFINES       = "
           << variableGlue(key(Var::PRL_EXPORT_DEFINES), ZString::fromLatin1("-D"),
                  ZString::fromLatin1(" -D"), ZString::fromLatin1(" "))
           << variableGlue(key(Var::DEFINES), ZString::fromLatin1("-D"), ZString::fromLatin1(" -D"),
                  ZString())
           << "\n";
        // There is no space after the equals sign because each directory, and the framework flags
        // too, bring their own leading space.
        mt << "INCPATH       =";
        for (const ProString &directory : project->values(key(Var::INCLUDEPATH)))
            mt << " -I" << escapeFilePath(directory.toZString());
        if (!project->isEmpty(key(Var::VORN_FRAMEWORKPATH_FLAGS)))
            mt << " " << variableLine(key(Var::VORN_FRAMEWORKPATH_FLAGS));
        mt << "\n";
        mt << "DEL_FILE  = " << variableLine(key(Var::VORN_DEL_FILE)) << "\n";
        mt << "MOVE      = " << variableLine(key(Var::VORN_MOVE)) << "\n\n";
        mt << "preprocess: compilers\n";
        mt << "clean preprocess_clean: compiler_clean\n\n";
        writeExtraTargetRules(mt);
        // Written without extra compilers too: the two rules above need them.
        writeCompilersTarget(mt);
        mt << "\n";
        writeExtraCompilerRules(mt);
        if (!closeAuxMakefile(makefile, mt))
            return false;
    }

    // The key is derived from a fixed name, so each generation gives this phase the same key.
    const ZString phaseKey = objectKey(ZString::fromLatin1("VORN_PBX_PREPROCESS_TARGET"));
    project->valuesRef(key(Var::VORN_PBX_PRESCRIPT_BUILDPHASES)).append(ProString(phaseKey));
    writeShellScriptPhase(t, phaseKey, ZString::fromLatin1("Zu Preprocessors"),
        auxMakefileCommand(fixifyPath(makefilePath, FixifyDefault, true)));
    return true;
}

// Writes one prerequisite for each input a compiler accepts, found by expanding the compiler's
// output pattern for that input. The commands that make these files come from
// writeExtraCompilerRules. The line is left open here, and the caller ends it.
void ProjectBuilderMakefileGenerator::writeCompilersTarget(ZTextStream &t)
{
    t << "compilers:";
    // Counts over all compilers, so the line breaks fall before the fourth, seventh and tenth
    // entry of the whole target, not of each compiler.
    int entries = 0;
    const ProStringList compilers = project->values(key(Var::VORN_EXTRA_COMPILERS));
    for (const ProString &compiler : compilers) {
        const ProStringList outputs = project->values(key(compiler, Var::Member::output));
        // Without an output pattern there is no file name to depend on.
        if (outputs.isEmpty())
            continue;
        // Only the first output serves as the pattern; further values do not become prerequisites.
        const ZString output = fixifyPath(outputs.first().toZString(), FixifyFromBuildDir, true);
        const ProStringList inputVariables = project->values(key(compiler, Var::Member::input));
        for (const ProString &inputVariable : inputVariables) {
            // An input entry is the name of a variable, and the files are that variable's values,
            // hence the second lookup.
            const ProStringList inputs = project->values(ProKey(inputVariable));
            for (const ProString &inputValue : inputs) {
                const ZString input = inputValue.toZString();
                if (!extraCompilerAccepts(compiler, input))
                    continue;
                // Three entries a line keep the target readable.
                if (entries != 0 && entries % 3 == 0)
                    t << "\\\n\t";
                // Expanded without quoting, because the result is a make prerequisite and gets its
                // escaping in the next step.
                const ZString entry = replaceCompilerPlaceholders(
                    output, fixifyPath(input, FixifyFromBuildDir, true), ZString(), QuotingNone);
                t << " " << escapeDependencyPath(Option::fixPathString(entry, targetForm));
                ++entries;
            }
        }
    }
}

// A project without SUBLIBS succeeds with nothing written; false is kept for a makefile that could
// not be written.
bool ProjectBuilderMakefileGenerator::writeSublibsPhase(ZTextStream &t)
{
    const ProKey sublibsKey = key(Var::SUBLIBS);
    if (project->isEmpty(sublibsKey))
        return true;
    const ProStringList libraries = project->values(sublibsKey);
    const ZString makefilePath
        = bundlePath + Option::dirSeparator + ZLatin1String("zu_sublibs.mak");
    {
        ZSaveFile makefile(makefilePath);
        if (!openAuxMakefile(makefile))
            return false;
        ZTextStream mt(&makefile);
        writeHeaderBlock(mt);
        // A library foo becomes tmp/libfoo.a. The rules below must build the name in the same way,
        // or make finds no rule for an entry of this list.
        mt << "SUBLIBS= ";
        for (const ProString &library : libraries)
            mt << escapeFilePath(
                ZLatin1String("tmp/lib") + library.toZString() + ZLatin1String(".a"))
               << " ";
        mt << "\n\n";
        mt << "sublibs: $(SUBLIBS)\n\n";
        for (const ProString &library : libraries) {
            // The command for library foo is read from the variable MAKELIBfoo. The rule has no
            // prerequisites, so make runs it only while the archive does not exist.
            mt << escapeFilePath(
                ZLatin1String("tmp/lib") + library.toZString() + ZLatin1String(".a"))
               << ":\n\t" << variableLine(ProKey(ZLatin1String("MAKELIB") + library.toZString()))
               << "\n\n";
        }
        if (!closeAuxMakefile(makefile, mt))
            return false;
    }

    const ZString phaseKey = objectKey(ZString::fromLatin1("VORN_PBX_SUBLIBS_BUILDPHASE"));
    project->valuesRef(key(Var::VORN_PBX_PRESCRIPT_BUILDPHASES)).append(ProString(phaseKey));
    writeShellScriptPhase(t, phaseKey, ZString::fromLatin1("Zu Sublibs"),
        auxMakefileCommand(fixifyPath(makefilePath, FixifyDefault, true)));
    return true;
}

// Passes the project's commands straight to the phase as its script. The key goes into
// VORN_PBX_BUILDPHASES, not into the prescript list that the makefile phases use.
void ProjectBuilderMakefileGenerator::writePrelinkPhase(ZTextStream &t)
{
    const ProKey commandsKey = key(Var::VORN_PRE_LINK);
    if (project->isEmpty(commandsKey))
        return;
    const ZString phaseKey = objectKey(ZString::fromLatin1("VORN_PBX_PRELINK_BUILDPHASE"));
    project->valuesRef(key(Var::VORN_PBX_BUILDPHASES)).append(ProString(phaseKey));

    // The commands see the objects and the link file list of every architecture
    // built, or of the current one when the project names none.
    ProStringList inputPaths;
    ProStringList outputPaths;
    const ProStringList architectures = project->values(key(Var::VORN_XCODE_ARCHS));
    for (const ProString &architecture : architectures) {
        // Xcode expands the variables, not this generator; only the architecture is filled in
        // here. For x86_64 the input is "$(OBJECT_FILE_DIR_$(CURRENT_VARIANT))/x86_64/" and the
        // output "$(LINK_FILE_LIST_$(CURRENT_VARIANT)_x86_64)".
        inputPaths.append(ProString(ZLatin1String("$(OBJECT_FILE_DIR_$(CURRENT_VARIANT))/")
            + architecture.toZString() + ZLatin1String("/")));
        outputPaths.append(ProString(ZLatin1String("$(LINK_FILE_LIST_$(CURRENT_VARIANT)_")
            + architecture.toZString() + ZLatin1String(")")));
    }
    // Both lists are still empty here, so this adds a single pair in which Xcode fills in the
    // architecture.
    if (architectures.isEmpty()) {
        inputPaths.append(ProString("$(OBJECT_FILE_DIR_$(CURRENT_VARIANT))/$(CURRENT_ARCH)/"));
        outputPaths.append(ProString("$(LINK_FILE_LIST_$(CURRENT_VARIANT)_$(CURRENT_ARCH))"));
    }
    writeShellScriptPhase(t, phaseKey, ZString::fromLatin1("Zu Prelink"), variableLine(commandsKey),
        &inputPaths, &outputPaths);
}

// Works like writePrelinkPhase, but writes nothing for the architectures: the path of the built
// executable already leaves everything variable to Xcode.
void ProjectBuilderMakefileGenerator::writePostlinkPhase(ZTextStream &t)
{
    const ProKey commandsKey = key(Var::VORN_POST_LINK);
    if (project->isEmpty(commandsKey))
        return;
    const ZString phaseKey = objectKey(ZString::fromLatin1("VORN_PBX_POSTLINK_BUILDPHASE"));
    project->valuesRef(key(Var::VORN_PBX_BUILDPHASES)).append(ProString(phaseKey));
    // The linked executable is the phase's one declared input, and no output paths are passed.
    const ProStringList inputPaths(ProString("$(TARGET_BUILD_DIR)/$(EXECUTABLE_PATH)"));
    writeShellScriptPhase(
        t, phaseKey, ZString::fromLatin1("Zu Postlink"), variableLine(commandsKey), &inputPaths);
}
