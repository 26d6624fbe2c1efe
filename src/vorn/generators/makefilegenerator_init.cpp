// Generator initialisation: the project's variables prepared for the writers, in
// a fixed order of steps.
#include "generators/makefilegenerator.h"

#include "option.h"
#include "vornproject.h"

namespace {

ZString latin1(const char *text)
{
    return ZString::fromLatin1(text);
}

ProKey entryKey(const ProString &compiler, const char *suffix)
{
    ZString name = compiler.toZString();
    name += ZLatin1String(suffix);
    return ProKey(name);
}

// Extra compilers whose output variable feeds another compiler's input move to
// just before the first such reader; after more moves than there are compilers
// (a cycle) the order reached so far stays.
void orderCompilerChains(ProValueMap &vars)
{
    ProStringList &compilers = vars[ProKey("VORN_EXTRA_COMPILERS")];
    int jumps = 0;
    int out = 0;
    while (out < compilers.size()) {
        if (jumps > compilers.size())
            break;
        bool moved = false;
        const ProKey outputKey = entryKey(compilers.at(out), ".variable_out");
        if (vars.contains(outputKey)) {
            const ProStringList outputVariables = vars.value(outputKey);
            for (int v = 0; v < outputVariables.size() && !moved; ++v) {
                for (int in = 0; in < compilers.size() && !moved; ++in) {
                    if (in == out)
                        continue;
                    const ProKey inputKey = entryKey(compilers.at(in), ".input");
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
    // 1. Entries that cannot make rules are dropped before anything reads them.
    validateExtraCompilers();

    // 2. Before anything reads the directory variables.
    setUpOutputDirs();

    // Taken only now: the output directories may call a project function, whose
    // frame can move the evaluator's frames and with them this map.
    ProValueMap &vars = project->variables();

    // 3. Built-in compilers and their languages, whatever the spec said.
    vars[ProKey("VORN_BUILTIN_COMPILERS")] = ProStringList { ProString("C"), ProString("CXX") };
    vars[ProKey("VORN_LANGUAGE_C")] = ProStringList(ProString("c"));
    vars[ProKey("VORN_LANGUAGE_CXX")] = ProStringList(ProString("c++"));
    vars[ProKey("VORN_LANGUAGE_OBJC")] = ProStringList(ProString("objective-c"));
    vars[ProKey("VORN_LANGUAGE_OBJCXX")] = ProStringList(ProString("objective-c++"));

    // 4.
    if (project->isEmpty(ProKey("TARGET")))
        warnMessage(WarnLogic, "TARGET is empty");

    // 5. Command templates; without a make-directory command both come from the
    // target's shell.
    makeDirTemplate = project->values(ProKey("VORN_MKDIR_CMD")).join(ZChar(' '));
    checkExistsTemplate = project->values(ProKey("VORN_CHK_EXISTS")).join(ZChar(' '));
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
    static const char *const outputFlags[] = { "VORN_CC_O_FLAG", "VORN_LINK_O_FLAG" };
    for (const char *flag : outputFlags) {
        ProStringList &values = vars[ProKey(flag)];
        if (values.isEmpty())
            values.append(ProString("-o "));
    }

    // 7. Includes found in the system directories are neither recorded nor followed.
    setSystemDirs(project->values(ProKey("VORN_DEFAULT_INCDIRS")).toZStringList());

    // 8. Include paths: the output and current directories, then the spec's.
    {
        const bool includePwd = !configActive("no_include_pwd");
        const ZString pwd = currentDirectory();
        ProStringList &includes = vars[ProKey("INCLUDEPATH")];
        if (includePwd) {
            if (Option::outputDir != pwd)
                includes.append(ProString(Option::outputDir));
            includes.append(ProString(pwd));
        }
        includes.append(ProString(project->specDir));
    }

    // 9. Cache files that live in the output directory belong to this build.
    static const char *const cacheFiles[] = { "_VORN_STASH_", "_VORN_SUPER_CACHE_" };
    for (const char *cacheVariable : cacheFiles) {
        const ZString file = project->first(ProKey(cacheVariable)).toZString();
        if (file.isEmpty())
            continue;
        const ZFileInfo info = cachedFileInfo(file);
        if (info.path() == Option::outputDir)
            vars[ProKey("VORN_DISTCLEAN")].append(ProString(info.fileName()));
    }

    // 10. Producers before their consumers.
    orderCompilerChains(vars);

    // 11. Templates turned into files before any build file is written.
    if (!project->isEmpty(ProKey("VORN_SUBSTITUTES")))
        processSubstitutes();
}
