// Generator initialisation: the project's variables prepared for the writers, in
// a fixed order of steps.
#include "generators/makefilegenerator.h"

#include "generators/makefilegenerator_p.h"
#include "generators/projectvariables.h"
#include "messages.h"
#include "option.h"
#include "vornglobals.h"
#include "vornproject.h"
#include "workingdirectory.h"

#include "latin1text.h"
#include "zdir.h"
#include "zvector.h"

namespace {

// Extra compilers whose output variable feeds another compiler's input move to
// just before the first such reader; after more moves than there are compilers
// (a cycle) the order reached so far stays.
void orderCompilerChains(ProValueMap &vars)
{
    ProStringList &compilers = vars[key(Var::VORN_EXTRA_COMPILERS)];
    int jumps = 0;
    int out = 0;
    while (out < compilers.size()) {
        if (jumps > compilers.size())
            break;
        bool moved = false;
        const ProKey outputKey = key(compilers.at(out), Var::Member::variable_out);
        if (vars.contains(outputKey)) {
            const ProStringList outputVariables = vars.value(outputKey);
            for (int v = 0; v < outputVariables.size() && !moved; ++v) {
                for (int in = 0; in < compilers.size() && !moved; ++in) {
                    if (in == out)
                        continue;
                    const ProKey inputKey = key(compilers.at(in), Var::Member::input);
                    if (!vars.contains(inputKey))
                        continue;
                    const ProStringList inputVariables = vars.value(inputKey);
                    for (const ProString &inputVariable : inputVariables) {
                        if (inputVariable == outputVariables.at(v) && in < out) {
                            ++jumps;
                            const ProString producer = compilers.at(out);
                            compilers.insert(in, producer);
                            compilers.remove(out + 1);
                            out = in;
                            moved = true;
                            break;
                        }
                    }
                }
            }
        }
        if (!moved)
            ++out;
    }
}

} // namespace

void MakefileGenerator::init()
{
    // The value map is looked up afresh at each use: a project function that a
    // step runs can move the evaluator's frames, and with them the map.

    // 1. Entries that cannot make rules are dropped before anything reads them;
    // the file lists that only an extra compiler builds need one.
    validateExtraCompilers();
    warnSourcesNoCompilerReads();

    // 2. Before anything reads the directory variables.
    setUpOutputDirs();

    // 3. Built-in compilers and their languages, whatever the spec said.
    project->variables()[key(Var::VORN_BUILTIN_COMPILERS)]
        = ProStringList { ProString("C"), ProString("CXX") };
    project->variables()[key(Var::VORN_LANGUAGE_C)] = ProStringList(ProString("c"));
    project->variables()[key(Var::VORN_LANGUAGE_CXX)] = ProStringList(ProString("c++"));
    project->variables()[key(Var::VORN_LANGUAGE_OBJC)] = ProStringList(ProString("objective-c"));
    project->variables()[key(Var::VORN_LANGUAGE_OBJCXX)]
        = ProStringList(ProString("objective-c++"));

    // 4. An empty TARGET is warned about.
    if (project->isEmpty(key(Var::TARGET)))
        warnMessage(WarnLogic, "TARGET is empty");

    // 5. Command templates; without a make-directory command both come from the
    // target's shell.
    makeDirTemplate = project->values(key(Var::VORN_MKDIR_CMD)).join(ZChar(' '));
    checkExistsTemplate = project->values(key(Var::VORN_CHK_EXISTS)).join(ZChar(' '));
    if (makeDirTemplate.isEmpty()) {
        if (Option::dirSeparator == ZLatin1String("\\")) {
            makeDirTemplate = latin1("if not exist %1 mkdir %1 & if not exist %1 exit 1");
            checkExistsTemplate = latin1("if not exist %1");
        } else {
            makeDirTemplate = latin1("test -d %1 || mkdir -p %1");
            checkExistsTemplate = latin1("test -e %1 ||");
        }
    }

    // 6. Output flags.
    static const char *const outputFlags[] = { Var::VORN_CC_O_FLAG, Var::VORN_LINK_O_FLAG };
    for (const char *flag : outputFlags) {
        ProStringList &values = project->variables()[key(flag)];
        if (values.isEmpty())
            values.append(ProString("-o "));
    }

    // 7. Includes found in the system directories are neither recorded nor followed.
    setSystemDirs(project->values(key(Var::VORN_DEFAULT_INCDIRS)).toZStringList());

    // 8. Include paths: the output and current directories, then the spec's.
    {
        const bool includePwd = !configActive("no_include_pwd");
        const ZString pwd = currentDirectory();
        ProStringList &includes = project->variables()[key(Var::INCLUDEPATH)];
        if (includePwd) {
            if (Option::outputDir != pwd)
                includes.append(ProString(Option::outputDir));
            includes.append(ProString(pwd));
        }
        includes.append(ProString(project->specDir));
    }

    // 9. Cache files that live in the output directory belong to this build.
    static const char *const cacheFiles[] = { Var::VORN_STASH_, Var::VORN_SUPER_CACHE_ };
    for (const char *cacheVariable : cacheFiles) {
        const ZString file = project->first(key(cacheVariable)).toZString();
        if (file.isEmpty())
            continue;
        const ZFileInfo info = cachedFileInfo(file);
        if (info.path() == Option::outputDir)
            project->variables()[key(Var::VORN_DISTCLEAN)].append(ProString(info.fileName()));
    }

    // 10. Producers before their consumers.
    orderCompilerChains(project->variables());

    // 11. Templates turned into files before any build file is written.
    if (!project->isEmpty(key(Var::VORN_SUBSTITUTES)))
        processSubstitutes();

    // 12. The variables that hold compiler inputs.
    ZVector<SourceVariable> sources;
    sources.append(SourceVariable {
        latin1(Var::OBJECTS), SourceVariable::BuiltIn | SourceVariable::NoDependencyScan, TypeC });
    sources.append(SourceVariable { latin1(Var::SOURCES), SourceVariable::BuiltIn, TypeC });
    sources.append(
        SourceVariable { latin1(Var::PRECOMPILED_HEADER), SourceVariable::BuiltIn, TypeC });
    const ProStringList compilers = project->values(key(Var::VORN_EXTRA_COMPILERS));
    for (const ProString &compiler : compilers) {
        const ProStringList config = project->values(key(compiler, Var::Member::CONFIG));
        uint flags = 0;
        if (config.contains("ignore_no_exist"))
            flags |= SourceVariable::DropMissingFiles;
        if (config.contains("no_dependencies"))
            flags |= SourceVariable::NoDependencyScan;
        if (config.contains("add_inputs_as_makefile_deps"))
            flags |= SourceVariable::InputsAsMakefileDeps;
        const ProKey typeKey = key(compiler, Var::Member::dependency_type);
        const ProString dependencyType
            = project->isEmpty(typeKey) ? ProString() : project->first(typeKey);
        const uint type = dependencyType.isEmpty() ? TypeUnknown
            : dependencyType == "TYPE_UI"          ? TypeForm
                                                   : TypeC;
        const ProStringList inputs = project->values(key(compiler, Var::Member::input));
        for (const ProString &input : inputs)
            sources.append(SourceVariable { input.toZString(), flags, type });
    }

    // 13. Existing files named relative to the output directory.
    {
        ZStringList names;
        for (const SourceVariable &source : sources)
            appendOnce(names, source.name);
        names.append(latin1(Var::INCLUDEPATH));
        names.append(latin1(Var::VORN_INTERNAL_INCLUDED_FILES));
        names.append(latin1(Var::PRECOMPILED_HEADER));
        for (const ZString &name : names) {
            ProStringList &values = project->variables()[ProKey(name)];
            for (int i = 0; i < values.size(); ++i) {
                const ZString file = values.at(i).toZString();
                // A name that fails the generation is looked for no further.
                if (noteBackslashInFoundName(file)) {
                    values.removeAt(i--);
                    continue;
                }
                if (!file.isEmpty() && fileExists(file)) {
                    foundNames.add(file);
                    values[i] = ProString(fixifyPath(file, FixifyDefault, true));
                }
            }
        }
    }

    // 14. Only a source's own includes are scanned without file access, without
    // wanted dependencies, or for GNU make.
    if (noIo || !wantsDependencies() || configActive("GNUmake"))
        setRecursionMode(ScanNonRecursive);

    // 15. Every compiler input is looked up through the search path.
    for (const SourceVariable &source : sources)
        resolveThroughVpath(source);

    // 16. The outputs of the extra compilers join the variables that consume them.
    for (const ProString &compiler : compilers) {
        const ZString output = project->first(key(compiler, Var::Member::output)).toZString();
        if (output.isEmpty())
            continue;
        const ProStringList config = project->values(key(compiler, Var::Member::CONFIG));
        const ProKey inputKey = key(compiler, Var::Member::input);
        if (config.contains("combine")) {
            if (project->isEmpty(inputKey) || project->isEmpty(ProKey(project->first(inputKey)))
                || output.indexOf(ZChar('$')) >= 0 || !extraCompilerAccepts(compiler, ZString()))
                continue;
            placeCompilerOutput(compiler, fixifyPath(output, FixifyFromBuildDir, true));
            continue;
        }
        const ProStringList inputVariables = project->values(inputKey);
        for (const ProString &inputVariable : inputVariables) {
            const ProStringList inputs = project->values(ProKey(inputVariable));
            for (const ProString &input : inputs) {
                const ZString file = input.toZString();
                if (file.isEmpty() || !extraCompilerAccepts(compiler, file))
                    continue;
                const ZString expanded
                    = replaceCompilerPlaceholders(output, file, ZString(), QuotingNone);
                placeCompilerOutput(compiler, fixifyPath(expanded, FixifyFromBuildDir, true));
            }
        }
    }

    // 17. The include lookups remembered so far go: the inputs have changed.
    dependencyLookupCache.clear();

    // 18. Dependency scanning: search directories, cache name, the sources.
    if (!noIo) {
        ZList<DepFileName> directories;
        ZStringList directoryNames;
        const ProStringList dependPath = project->values(key(Var::DEPENDPATH));
        const ProStringList sourcePath = project->values(key(Var::VORN_ABSOLUTE_SOURCE_PATH));
        for (const ProString &dir : dependPath)
            directoryNames.append(dir.toZString());
        for (const ProString &dir : sourcePath)
            directoryNames.append(dir.toZString());
        if (configActive("depend_includepath"))
            directoryNames += project->values(key(Var::INCLUDEPATH)).toZStringList();
        for (const ZString &name : directoryNames)
            directories.append(scannedName(name));
        removeDuplicateFileNames(directories);
        if (Option::debugLevel) {
            debugMessage(1, "Dependency Directories: %s",
                directoryNames.join(ZLatin1String(" :: ")).toLatin1().constData());
        }

        if (configActive("vorn_cache")) {
            const ProKey cacheKey = key(Var::VORN_INTERNAL_CACHE_FILE);
            ZString cacheFile;
            if (!project->isEmpty(cacheKey)) {
                cacheFile = project->first(cacheKey).toZString();
            } else {
                cacheFile = latin1(".vorn.internal.cache");
                if (configActive("build_pass")) {
                    cacheFile += ZLatin1String(".BUILD.");
                    cacheFile += project->first(key(Var::BUILD_PASS)).toZString();
                }
            }
            if (cacheFile.indexOf(ZChar('/')) < 0)
                cacheFile = Option::outputDir + ZChar('/') + cacheFile;
            setCacheFile(cacheFile);
        }

        for (const SourceVariable &source : sources) {
            if (source.flags & SourceVariable::NoDependencyScan)
                continue;
            const ProStringList files = project->values(ProKey(source.name));
            addSourceFiles(files, SeekIncludes, SourceFileType(source.type));
            if (source.flags & SourceVariable::InputsAsMakefileDeps) {
                for (const ProString &file : files)
                    appendOnce(project->variables()[key(Var::VORN_INTERNAL_INCLUDED_FILES)], file);
            }
        }
    }

    // 19. A source another scanned file includes is not compiled on its own.
    dropIncludedSources(key(Var::SOURCES));
    dropIncludedSources(key(Var::GENERATED_SOURCES));

    // 20. Objects of the sources.
    {
        ProStringList compiled = project->values(key(Var::SOURCES));
        compiled += project->values(key(Var::GENERATED_SOURCES));
        const ProStringList objects = objectsForSources(compiled);
        warnAboutSharedObjects(compiled, objects);
        project->variables()[key(Var::OBJECTS)] += objects;
    }

    // 21. TRANSLATIONS expanded, cleaned and in the target's separators.
    {
        ProStringList &translations = project->variables()[key(Var::TRANSLATIONS)];
        for (ProString &translation : translations) {
            translation = ProString(Option::fixPathString(translation.toZString(), targetForm));
        }
    }

    // 22. PRE_TARGETDEPS and POST_TARGETDEPS in the target's separators.
    static const char *const targetDependencies[] = { Var::PRE_TARGETDEPS, Var::POST_TARGETDEPS };
    for (const char *name : targetDependencies) {
        ProStringList &values = project->variables()[key(name)];
        for (ProString &value : values) {
            if (!value.isEmpty()) {
                value = ProString(
                    Option::fixPathString(value.toZString(), Option::FixPathToTargetSeparators));
            }
        }
    }

    // 23. Extra dependencies of single files, named or found by pattern.
    const ProStringList depends = project->values(key(Var::DEPENDS));
    for (const ProString &entry : depends) {
        ProStringList files = project->values(key(entry, Var::Member::file));
        files += project->values(key(entry, Var::Member::files));
        const ProStringList extra = project->values(key(entry, Var::Member::depends));
        for (const ProString &file : files) {
            const ZString fileName = file.toZString();
            ZStringList &dependencyList = sourceDependencies(fileName);
            for (const ProString &dependency : extra) {
                const ZString name = dependency.toZString();
                if (fileExists(name)) {
                    dependencyList.append(name);
                    continue;
                }
                const ZString pattern = Option::fixPathString(name, normalForm);
                const int slash = pattern.lastIndexOf(ZChar('/'));
                const ZString directory = slash < 0 ? ZString() : pattern.left(slash + 1);
                const ZStringList matches
                    = ZDir(directory).entryList(ZStringList(pattern.mid(slash + 1)));
                for (const ZString &match : matches)
                    dependencyList.append(directory + match);
                if (matches.isEmpty()) {
                    warnMessage(WarnLogic, "Dependency for [%s]: Not found %s",
                        fileName.toLatin1().constData(), name.toLatin1().constData());
                }
            }
        }
    }

    // 24. The tool's own path, as the build file calls it.
    project->variables()[key(Var::VORN_VORN)] = ProStringList(ProString(
        escapeFilePath(Option::fixPathString(project->globals->vornPath, cleanTargetForm))));
}

void MakefileGenerator::noteFoundNames()
{
    // A make reference in the name of a file or folder that exists is text of that
    // name: the folders the project and its build lie in, the project file, the
    // spec and the tool itself, and the files the project names that exist as
    // written (the compiler inputs are noted as their names are rewritten, and the
    // matches of a wildcard as the search finds them).
    foundNames.setBaseDirectory(Option::outputDir);
    const ZString folders[] = { Option::outputDir, currentDirectory(), project->projectFile(),
        project->specDir, project->globals->vornPath };
    for (const ZString &folder : folders)
        foundNames.add(folder);
    static const char *const fileVariables[] = { Var::HEADERS, Var::DISTFILES, Var::FORMS,
        Var::RESOURCES, Var::TRANSLATIONS, Var::PRE_TARGETDEPS, Var::POST_TARGETDEPS };
    const auto noteExisting = [this](const ProStringList &values) {
        for (const ProString &value : values) {
            const ZString file = value.toZString();
            if (file.indexOf(ZChar('$')) != -1 && fileExists(file))
                foundNames.add(file);
            noteBackslashInFoundName(file);
        }
    };
    for (const char *variable : fileVariables)
        noteExisting(project->values(key(variable)));
    const ProStringList installs = project->values(key(Var::INSTALLS));
    for (const ProString &set : installs)
        noteExisting(project->values(key(set, Var::Member::files)));
}

bool MakefileGenerator::noteBackslashInFoundName(const ZString &name) const
{
    if (name.indexOf(ZChar('\\')) == -1)
        return false;
    // A Windows target reads a backslash as a separator when it looks a name up:
    // the name is asked about as written.
    const bool exists
        = Option::dirSeparator == ZLatin1String("\\") ? ZFileInfo(name).exists() : fileExists(name);
    if (exists)
        noteUnwritableName(name);
    return exists;
}

bool MakefileGenerator::initTemplateFlag()
{
    const ProString templateName = project->first(key(Var::TEMPLATE));
    if (templateName == "app") {
        project->valuesRef(key(Var::VORN_APP_FLAG)).append(ProString("1"));
    } else if (templateName == "lib") {
        project->valuesRef(key(Var::VORN_LIB_FLAG)).append(ProString("1"));
    } else if (templateName == "subdirs") {
        MakefileGenerator::init();
        if (project->isEmpty(key(Var::MAKEFILE)))
            project->valuesRef(key(Var::MAKEFILE)).append(ProString("Makefile"));
        return false;
    }
    return true;
}

void MakefileGenerator::placeCompilerOutput(const ProString &compiler, const ZString &output)
{
    const ProString value(output);
    auto appendToVariable = [&](const ZString &variable) {
        appendOnce(project->variables()[ProKey(variable)], value);
    };
    const ProStringList config = project->values(key(compiler, Var::Member::CONFIG));
    bool preDependency = config.contains("target_predeps");
    const ProKey outputVariablesKey = key(compiler, Var::Member::variable_out);
    if (project->variables().contains(outputVariablesKey)) {
        const ProStringList outputVariables = project->variables().value(outputVariablesKey);
        for (const ProString &outputVariable : outputVariables) {
            ZString name = outputVariable.toZString();
            if (name == ZLatin1String(Var::SOURCES))
                name = latin1(Var::GENERATED_SOURCES);
            else if (name == ZLatin1String(Var::OBJECTS))
                preDependency = false;
            appendToVariable(name);
        }
    } else if (!config.contains("no_link")) {
        appendToVariable(latin1(Var::OBJECTS));
        preDependency = false;
    } else {
        appendToVariable(latin1(Var::UNUSED_SOURCES));
    }
    if (preDependency)
        appendToVariable(latin1(Var::PRE_TARGETDEPS));
}

void MakefileGenerator::dropIncludedSources(const ProKey &variable)
{
    ProStringList &values = project->variables()[variable];
    int kept = 0;
    for (int i = 0; i < values.size(); ++i) {
        if (includedCount(values.at(i).toZString()) > 0)
            continue;
        if (kept != i)
            values[kept] = values.at(i);
        ++kept;
    }
    if (kept < values.size())
        values.erase(values.begin() + kept, values.end());
}

void MakefileGenerator::warnAboutSharedObjects(
    const ProStringList &sources, const ProStringList &objects)
{
    // Two sources of one name in different directories make the same object, and
    // the build keeps only one of them.
    ZHash<ZString, int> firstSource;
    for (int i = 0; i < objects.size() && i < sources.size(); ++i) {
        const ZString object = objects.at(i).toZString();
        const auto seen = firstSource.constFind(object);
        if (seen == firstSource.constEnd()) {
            firstSource.insert(object, i);
            continue;
        }
        const ProString &earlier = sources.at(seen.value());
        if (earlier == sources.at(i))
            continue;
        warnMessage(WarnLogic,
            "Sources %s and %s both compile to the object %s; only one of them is built "
            "(CONFIG object_parallel_to_source keeps them apart)",
            earlier.toLatin1().constData(), sources.at(i).toLatin1().constData(),
            object.toLatin1().constData());
    }
}
