// The file list of a group and the per-file stages that the project writers ask
// for: the custom build step of the extra compilers that take a file, and the
// precompiled-header settings.
#include "vcfilter.h"

#include "generators/makefilegenerator_p.h"
#include "generators/projectvariables.h"

#include "vcconfiguration.h"
#include "vcproject.h"
#include "vcprojgenerator.h"

#include "latin1text.h"
#include "option.h"
#include "prostringlist.h"
#include "vornproject.h"

#include "zfileinfo.h"

#include <algorithm>

namespace {

ZString fixedTargetPath(const ZString &path)
{
    return Option::fixPathString(path, cleanTargetForm);
}

// The text up to its first blank; all of it when it has none.
ZString firstWord(const ZString &text)
{
    const int blank = text.indexOf(ZChar(u' '));
    return blank == -1 ? text : text.left(blank);
}

// What the command prints on its standard output, run by the shell from the
// output directory. Read whole and decoded once, so that no character is split
// between reads; empty when the pipe does not open.
ZString commandOutput(const ZString &command)
{
    return ZString::fromUtf8(
        MakefileGenerator::dependCommandBytes(command, "The command", outputDirCommandPrefix()));
}

// Whether a relative path stays inside the folder it is read from: it has no
// ".." part and no drive or root.
bool staysInside(const ZString &path)
{
    if (path.isEmpty() || path.startsWith(ZChar(u'/')) || path.startsWith(ZChar(u'\\'))
        || (path.size() > 1 && path.at(1) == ZChar(u':')))
        return false;
    int start = 0;
    for (int i = 0; i <= path.size(); ++i) {
        if (i < path.size() && path.at(i) != ZChar(u'/') && path.at(i) != ZChar(u'\\'))
            continue;
        if (i - start == 2 && path.at(start) == ZChar(u'.') && path.at(start + 1) == ZChar(u'.'))
            return false;
        start = i + 1;
    }
    return true;
}

// The file's name: the part after its last separator of either kind.
ZString fileNamePart(const ZString &path)
{
    const int at = std::max(path.lastIndexOf(ZChar(u'/')), path.lastIndexOf(ZChar(u'\\')));
    return path.mid(at + 1);
}

} // namespace

ZString VCFilter::layoutPath(const ZString &file) const
{
    if (Project) {
        const ZString inProject = Project->fixifyPath(
            file, MakefileGenerator::FixifyFromBuildDir | MakefileGenerator::FixifyToSourceDir);
        if (staysInside(inProject))
            return inProject;
    }
    return staysInside(file) ? file : fileNamePart(file);
}

void VCFilter::addFile(const ZString &path)
{
    const bool current = indexIsCurrent();
    // Dropped first, so that the append writes in place instead of copying a
    // block the index still shares.
    indexedFiles = ZList<VCFilterFile>();
    Files.append(VCFilterFile(path));
    if (!current) {
        rebuildIndex();
        return;
    }
    if (!filePositions.contains(path))
        filePositions.insert(path, Files.size() - 1);
    indexedFiles = Files;
}

void VCFilter::addFiles(const ZStringList &paths)
{
    for (const ZString &path : paths)
        addFile(path);
}

void VCFilter::addFiles(const ProStringList &paths)
{
    for (const ProString &path : paths)
        addFile(path.toZString());
}

VCFilterFile VCFilter::findFile(const ZString &path, bool *found) const
{
    if (!indexIsCurrent())
        rebuildIndex();
    const auto position = filePositions.constFind(path);
    *found = position != filePositions.constEnd();
    return *found ? Files.at(position.value()) : VCFilterFile();
}

void VCFilter::rebuildIndex() const
{
    filePositions.clear();
    for (int i = 0; i < Files.size(); ++i) {
        const ZString &path = Files.at(i).file;
        if (!filePositions.contains(path))
            filePositions.insert(path, i);
    }
    indexedFiles = Files;
}

bool VCFilter::addCustomBuildForFile(const VCFilterFile &file)
{
    if (!Project)
        return false;
    const ZStringList compilers = Project->extraCompilerInputs.value(file.file);
    if (compilers.isEmpty())
        return false;
    VornProject *project = Project->boundProject();

    // A placeholder file stands for the output of an extra compiler whose input
    // Visual Studio compiles itself: the step reads that input and writes the
    // placeholder's name without its suffix.
    ZString input = file.file;
    const ZString placeholderInput = Project->placeholderInputs.value(input);
    bool builtIn = false;
    ZString placeholderOutput;
    if (!placeholderInput.isEmpty()) {
        builtIn = VcprojGenerator::hasBuiltinCompiler(placeholderInput);
        input.chop(Project->placeholderSuffix.size());
        placeholderOutput = input;
    }

    CustomBuildTool.AdditionalDependencies.clear();
    CustomBuildTool.CommandLine.clear();
    CustomBuildTool.Outputs.clear();
    CustomBuildTool.Description.clear();
    CustomBuildTool.ToolPath.clear();
    CustomBuildTool.ToolName = ZStringLiteral("VCCustomBuildTool");

    for (const ZString &compiler : compilers) {
        if (!builtIn && !Project->extraCompilerAccepts(ProString(compiler), input))
            continue;

        const ZString outputPattern
            = project->first(key(compiler, Var::Member::output)).toZString();
        const ZString commands
            = project->values(key(compiler, Var::Member::commands)).join(ZChar(u' '));
        const ZString name = project->values(key(compiler, Var::Member::name)).join(ZChar(u' '));
        const ZStringList depends
            = project->values(key(compiler, Var::Member::depends)).toZStringList();
        const ZString dependCommand
            = project->values(key(compiler, Var::Member::depend_command)).join(ZChar(u' '));
        const bool combined
            = project->values(key(compiler, Var::Member::CONFIG)).contains(ProString("combine"));

        ZString output = fixedTargetPath(Project->replaceCompilerPlaceholders(
            outputPattern, input, ZString(), MakefileGenerator::QuotingNone));
        if (builtIn) {
            // Every compiler of a placeholder sees the same swap: the real input,
            // and the placeholder's stem as the output.
            output = placeholderOutput;
            input = placeholderInput;
        }

        ZStringList dependencies = depends;
        if (!dependCommand.isEmpty()) {
            const ZString command = Project->replaceCompilerPlaceholders(
                dependCommand, input, output, MakefileGenerator::QuotingShell);
            if (MakefileGenerator::commandFileExists(
                    command.split(ZChar(u' '), ZString::KeepEmptyParts), nullptr)) {
                const ZString printed = commandOutput(command);
                if (!printed.isEmpty()) {
                    for (const ZString &line : printed.split(ZChar(u'\n'))) {
                        const ZString dependency = line.simplified();
                        if (!dependency.isEmpty())
                            dependencies.append(Project->fixifyPath(
                                dependency, MakefileGenerator::FixifyFromBuildDir));
                    }
                }
            }
        }
        for (ZString &dependency : dependencies) {
            dependency = fixedTargetPath(Project->replaceCompilerPlaceholders(
                dependency, input, output, MakefileGenerator::QuotingNone));
        }

        ZString command;
        if (!combined) {
            dependencies.prepend(input);
            command = Project->replaceCompilerPlaceholders(
                commands, input, output, MakefileGenerator::QuotingMakefile);
        } else {
            ZStringList inputs;
            const ProStringList inputVariables = project->values(key(compiler, Var::Member::input));
            for (const ProString &variable : inputVariables) {
                const ProStringList files = project->values(ProKey(variable));
                for (const ProString &inputFile : files) {
                    const ZString path = inputFile.toZString();
                    dependencies += Project->sourceDependencies(path);
                    inputs.append(fixedTargetPath(path));
                }
            }
            dependencies = inputs + dependencies;
            command = Project->replaceCompilerPlaceholders(
                commands, inputs, ZStringList(output), MakefileGenerator::QuotingMakefile);
        }

        const ZString commandName = name.isEmpty()
            ? firstWord(command)
            : Project->replaceCompilerPlaceholders(
                name, input, output, MakefileGenerator::QuotingNone);
        for (ZString &dependency : dependencies)
            dependency = fixedTargetPath(dependency);

        if (!CustomBuildTool.Description.isEmpty())
            CustomBuildTool.Description += ZStringLiteral(", ");
        CustomBuildTool.Description += commandName;
        // A command that expands to nothing adds no command line.
        const ZString trimmedCommand = command.trimmed();
        if (!trimmedCommand.isEmpty())
            CustomBuildTool.CommandLine += splitCommandLines(trimmedCommand);
        if (CustomBuildTool.ToolPath.isEmpty()) {
            CustomBuildTool.ToolPath
                += Option::fixPathString(ZFileInfo(firstWord(command)).path(), targetForm);
        }
        CustomBuildTool.Outputs.append(output);

        dependencies += CustomBuildTool.AdditionalDependencies;
        dependencies.removeAll(ZString());
        dependencies.removeDuplicates();
        CustomBuildTool.AdditionalDependencies = dependencies;
    }

    // A step that depended on its own outputs would run on every build.
    for (const ZString &output : std::as_const(CustomBuildTool.Outputs))
        CustomBuildTool.AdditionalDependencies.removeAll(output);

    useCustomBuildTool = !CustomBuildTool.CommandLine.isEmpty();
    return useCustomBuildTool;
}

void VCFilter::addPrecompiledHeaderStage(const ZString &path)
{
    if (!Project)
        return;
    const bool isCSource = endsWithAny(path, Option::cExtensions);
    const bool isHeader = path == Project->pchHeader;
    const bool isSource = !Project->pchSource.isEmpty() && path == Project->pchSource;
    if (!isCSource && !isHeader && !isSource)
        return;

    if (!Project->pchSource.isEmpty() && isHeader) {
        if (Project->pchSourceGenerated)
            addPrecompiledSourceStep();
        return;
    }

    useCompilerTool = true;
    // C sources do not take the C++ precompiled header.
    CompilerTool.UsePrecompiledHeader = isCSource ? 0 : 1;
    if (isCSource)
        CompilerTool.PrecompiledHeaderThrough = ZStringLiteral("$(NOINHERIT)");
    else if (Project->pchSourceGenerated)
        CompilerTool.PrecompiledHeaderThrough = Project->pchHeaderName;
    CompilerTool.ForcedIncludeFiles = ZStringList(ZStringLiteral("$(NOINHERIT)"));
}

void VCFilter::addPrecompiledSourceStep()
{
    const ZString &target = Project->pchSource;
    const char *projectKind
        = Config && Config->CompilerVersion >= MsvcVersion10_0 ? ".vcxproj" : ".vcproj";
    const ZString lines[] = {
        ZStringLiteral("* Precompiled header source file used by Visual Studio.NET to generate"),
        ZStringLiteral("* the .pch file."),
        ZStringLiteral("*"),
        ZStringLiteral("* Due to issues with the dependencies checker within the IDE, it"),
        ZStringLiteral("* sometimes fails to recompile the PCH file, if we force the IDE to"),
        ZStringLiteral("* create the PCH file directly from the header file."),
        ZStringLiteral("*"),
        ZStringLiteral("* This file is auto-generated by vorn since no PRECOMPILED_SOURCE was"),
        ZStringLiteral("* specified, and is used as the common stdafx.cpp. The file is only"),
        ZStringLiteral("* generated when creating ") + ZLatin1String(projectKind)
            + ZStringLiteral(" project files, and is not used for"),
        ZStringLiteral("* command line compilations by nmake."),
        ZStringLiteral("*"),
        ZStringLiteral("* WARNING: All changes made in this file will be lost."),
        ZStringLiteral("--------------------------------------------------------------------*/"),
        ZStringLiteral("#include \"") + Project->pchHeaderName + ZChar(u'"'),
    };

    useCustomBuildTool = true;
    CustomBuildTool.Description = ZStringLiteral("Generating precompiled header source file '")
        + target + ZStringLiteral("' ...");
    CustomBuildTool.Outputs.append(target);
    // The first command creates the file, the others append to it.
    CustomBuildTool.CommandLine.append(
        ZStringLiteral(
            "echo /*-------------------------------------------------------------------- >")
        + target);
    for (const ZString &line : lines)
        CustomBuildTool.CommandLine.append(
            ZStringLiteral("echo ") + line + ZStringLiteral(">>") + target);
}
