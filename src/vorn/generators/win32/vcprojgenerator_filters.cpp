// The file groups of a Visual Studio project: each fixed group ("Source Files",
// "Header Files", ...) filled from the project variables that list its files, the
// resource group with the files that the resource compiler's dependency command
// reports, and one group per extra compiler with the files that compiler takes.
#include "vcprojgenerator.h"

#include "generators/makefilegenerator_p.h"
#include "generators/projectvariables.h"

#include "ioutils.h"
#include "latin1text.h"
#include "option.h"
#include "vornproject.h"

#include "zset.h"

#include <string.h>

#include <algorithm>

namespace {

// What a shell command prints on its standard output, as Latin-1 text read in
// pieces of 255 bytes, each of which counts up to its first NUL byte. Empty when
// the pipe does not open.
ZString dependCommandOutput(const ZString &command)
{
    const ZByteArray bytes = MakefileGenerator::dependCommandBytes(command);
    const int pieceSize = 255;
    ZString output;
    for (int at = 0; at < bytes.size(); at += pieceSize) {
        const char *piece = bytes.constData() + at;
        const size_t size = size_t(std::min(pieceSize, bytes.size() - at));
        output += ZString::fromLatin1(piece, int(strnlen(piece, size)));
    }
    return output;
}

} // namespace

void VcprojGenerator::initFileGroups()
{
    // The fixed groups in the order they are filled. Each takes the files that
    // filesBefore adds, then the variables' values, then what filesAfter adds.
    // The root group has no texts: the writers know it by its place.
    typedef void (VcprojGenerator::*AddFiles)(VCFilter &);
    static const struct
    {
        VCFilter VCSingleConfigProjectData::*group;
        const char *name; // null for the root group
        const char *extensions;
        const char *identifier;
        TriState parseFiles;
        AddFiles filesBefore;
        const char *variables[3];
        AddFiles filesAfter;
    } groups[] = {
        { &VCSingleConfigProjectData::RootFiles, nullptr, nullptr, nullptr, TriState::Unset,
            nullptr, { Var::RC_FILE }, nullptr },
        { &VCSingleConfigProjectData::SourceFiles, "Source Files",
            "cpp;c;cxx;def;odl;idl;hpj;bat;asm;asmx", "{4FC737F1-C7A5-4376-A066-2A32D752A2FF}",
            TriState::Unset, nullptr, { Var::SOURCES }, nullptr },
        { &VCSingleConfigProjectData::HeaderFiles, "Header Files", "h;hpp;hxx;hm;inl;inc;xsd",
            "{93995380-89BD-4b04-88EB-625FBE52EBFB}", TriState::Unset, nullptr, { Var::HEADERS },
            &VcprojGenerator::addPrecompiledHeader },
        { &VCSingleConfigProjectData::GeneratedFiles, "Generated Files",
            "cpp;c;cxx;reflc;h;def;odl;idl;res;", "{71ED8ED8-ACB9-4CE9-BBE1-E00B30144E11}",
            TriState::Unset, nullptr,
            { Var::GENERATED_SOURCES, Var::GENERATED_FILES, Var::IDLSOURCES },
            &VcprojGenerator::addGeneratedExtras },
        { &VCSingleConfigProjectData::LexYaccFiles, "Lex / Yacc Files", "l;y",
            "{E12AE0D2-192F-4d59-BD23-7D3FA58D3183}", TriState::No, nullptr,
            { Var::LEXSOURCES, Var::YACCSOURCES }, nullptr },
        { &VCSingleConfigProjectData::TranslationFiles, "Translation Files", "ts;xlf",
            "{639EADAA-A684-42e4-A9AD-28FC9BCB8F7C}", TriState::No, nullptr, { Var::TRANSLATIONS },
            nullptr },
        { &VCSingleConfigProjectData::FormFiles, "Form Files", "ui",
            "{99349809-55BA-4b9d-BF79-8FDBB0286EB3}", TriState::No, nullptr, { Var::FORMS },
            nullptr },
        { &VCSingleConfigProjectData::ResourceFiles, "Resource Files", "zrc;*",
            "{D9D6E242-F8AF-46E4-B9FD-80ECBC20BA3E}", TriState::No,
            &VcprojGenerator::addResourceDependencies, { Var::RESOURCES }, nullptr },
        { &VCSingleConfigProjectData::DistributionFiles, "Distribution Files", "*",
            "{B83CAF91-C7BF-462F-B76C-EA11631F866C}", TriState::No, nullptr, { Var::DISTFILES },
            nullptr },
    };
    for (const auto &row : groups) {
        VCFilter &group = singleProject.*row.group;
        if (row.name) {
            group.Name = ZString::fromLatin1(row.name);
            group.Filter = ZString::fromLatin1(row.extensions);
            group.UniqueIdentifier = ZString::fromLatin1(row.identifier);
            group.ParseFiles = row.parseFiles;
        }
        if (row.filesBefore)
            (this->*row.filesBefore)(group);
        for (const char *variable : row.variables) {
            if (variable)
                group.addFiles(project->values(key(variable)));
        }
        if (row.filesAfter)
            (this->*row.filesAfter)(group);
        attachGroup(group);
    }
}

void VcprojGenerator::attachGroup(VCFilter &group)
{
    group.Project = this;
    group.Config = &singleProject.Configuration;
}

void VcprojGenerator::addPrecompiledHeader(VCFilter &group)
{
    // init has put the precompiled header into HEADERS already; the writers merge
    // the two records of the same path.
    if (pchEnabled)
        group.addFile(pchHeader);
}

void VcprojGenerator::addGeneratedExtras(VCFilter &group)
{
    // A compiled resource made from the project's own ".rc" file is no file of the
    // project: the ".rc" file is listed in the root group.
    if (project->values(key(Var::RC_FILE)).isEmpty())
        group.addFiles(project->values(key(Var::RES_FILE)));
    for (auto it = placeholderInputs.cbegin(); it != placeholderInputs.cend(); ++it)
        group.addFile(it.key());
}

void VcprojGenerator::addResourceDependencies(VCFilter &group)
{
    const ZString dependCommand = project->values(key(Var::bundc_depend_command)).join(ZChar(u' '));
    if (dependCommand.isEmpty())
        return;
    // The command template gets its environment references and separators
    // fixed on its own; each resource name is fixed the same way while it is
    // still unquoted and then quoted once for the shell, so that no character
    // of a file name can end the quoting and run as a command.
    const uchar localFlags = Option::FixPathExpandEnvVars | Option::FixPathToLocalSeparators;
    const ZString commandTemplate = Option::fixPathString(dependCommand, localFlags);
    const ZString inOutputDir = outputDirCommandPrefix();

    ZStringList dependencies;
    for (const ProString &resource : project->values(key(Var::RESOURCES))) {
        const ZString input = Option::fixPathString(resource.toZString(), localFlags);
        const ZString command
            = replaceCompilerPlaceholders(commandTemplate, input, ZString(), QuotingShell);
        if (!commandFileExists(command.split(ZChar(u' '), ZString::KeepEmptyParts), nullptr))
            continue;
        ZString printed = dependCommandOutput(inOutputDir + command);
        if (printed.isEmpty())
            continue;
        printed.replace(ZChar(u'\n'), ZChar(u' '));
        printed = printed.simplified();
        // The command ran in the output directory: its relative names are
        // taken against it.
        dependencies += fixifyPaths(printed.split(ZChar(u' ')), FixifyFromBuildDir, true);
    }
    group.addFiles(dependencies);
}

ProString VcprojGenerator::firstInputFileName(const ProString &compiler)
{
    const ZString name = compiler.toZString();
    for (const ProString &variable : project->values(key(name, Var::Member::input))) {
        const ProStringList &files = project->values(ProKey(variable));
        if (!files.isEmpty())
            return files.first();
    }
    return ProString();
}

ZString VcprojGenerator::firstExpandedOutputFileName(const ProString &compiler)
{
    const ZString output
        = project->first(key(compiler.toZString(), Var::Member::output)).toZString();
    return replaceCompilerPlaceholders(
        output, firstInputFileName(compiler).toZString(), ZString(), QuotingNone);
}

void VcprojGenerator::initExtraCompilerOutputs()
{
    // The variables whose files the fixed groups list already.
    static const char *const standardVariables[] = { Var::FORMS, Var::GENERATED_FILES,
        Var::GENERATED_SOURCES, Var::HEADERS, Var::IDLSOURCES, Var::LEXSOURCES, Var::RC_FILE,
        Var::RESOURCES, Var::RES_FILE, Var::SOURCES, Var::TRANSLATIONS, Var::YACCSOURCES };
    const auto isStandard = [](const ProString &variable) {
        for (const char *standard : standardVariables) {
            if (variable == ZLatin1String(standard))
                return true;
        }
        return false;
    };

    // Every file stands in one group only: a file that a fixed group or an earlier
    // compiler's group lists already is not listed again, since each listing
    // would carry the custom build steps of every compiler that takes it and so
    // run them twice.
    ZSet<ZString> listedFiles;
    for (const VCFilter *fixedGroup :
        { &singleProject.RootFiles, &singleProject.SourceFiles, &singleProject.HeaderFiles,
            &singleProject.GeneratedFiles, &singleProject.LexYaccFiles,
            &singleProject.TranslationFiles, &singleProject.FormFiles, &singleProject.ResourceFiles,
            &singleProject.DeploymentFiles, &singleProject.DistributionFiles }) {
        for (const VCFilterFile &file : fixedGroup->Files)
            listedFiles.insert(Option::fixPathString(file.file, cleanTargetForm));
    }
    const auto addOnce = [&listedFiles](VCFilter &group, const ZString &file) {
        if (listedFiles.contains(file))
            return;
        listedFiles.insert(file);
        group.addFile(file);
    };

    const ProStringList compilers = project->values(key(Var::VORN_EXTRA_COMPILERS));
    for (const ProString &compilerValue : compilers) {
        const ZString compiler = compilerValue.toZString();
        VCFilter group;
        group.Name = project->first(key(compiler, Var::Member::name)).toZString();
        if (group.Name.isEmpty())
            group.Name = compiler;
        group.UniqueIdentifier
            = ZStringLiteral("{E0D8C965-CC5F-43d7-AD63-FAEF0BBC0F85}-") + compiler;
        group.ParseFiles = TriState::No;

        // The group lists the inputs that carry the compiler's custom build step,
        // also when the output goes into another variable (a header, say), whose
        // group lists the output itself.
        const bool builtinOutput = hasBuiltinCompiler(firstExpandedOutputFileName(compilerValue));
        const ProStringList inputVariables = project->values(key(compiler, Var::Member::input));
        if (builtinOutput) {
            // Visual Studio compiles the outputs; the group shows the inputs that
            // no fixed group lists.
            for (const ProString &variable : inputVariables) {
                if (isStandard(variable))
                    continue;
                for (const ProString &file : project->values(ProKey(variable))) {
                    const ZString input = file.toZString();
                    if (!extraCompilerInputs.contains(input))
                        continue;
                    addOnce(group,
                        Option::fixPathString(
                            replaceCompilerPlaceholders(input, ZString(), ZString(), QuotingNone),
                            cleanTargetForm));
                }
            }
        } else if (project->values(key(compiler, Var::Member::CONFIG)).contains("combine")) {
            // The one output of all inputs is made by the step of the first input,
            // the one file of the compiler's inputs that carries it.
            const ZString input = firstInputFileName(compilerValue).toZString();
            if (extraCompilerInputs.contains(input))
                addOnce(group, Option::fixPathString(input, cleanTargetForm));
        } else if (!inputVariables.isEmpty()) {
            const ZString output = project->first(key(compiler, Var::Member::output)).toZString();
            for (const ProString &file : project->values(ProKey(inputVariables.first()))) {
                const ZString input = file.toZString();
                if (!extraCompilerInputs.contains(input))
                    continue;
                addOnce(group,
                    Option::fixPathString(
                        replaceCompilerPlaceholders(input, output, ZString(), QuotingNone),
                        cleanTargetForm));
            }
        }

        attachGroup(group);
        singleProject.ExtraCompilersFiles.append(group);
    }
}
