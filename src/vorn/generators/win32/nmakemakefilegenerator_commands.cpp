// The NMake generator's additions to three base operations: the install
// commands of the program database, the precompiled-header object among the
// dependencies of every C and C++ source, and the compile commands with the
// precompiled-header options spliced in.
#include "generators/win32/nmakemakefilegenerator.h"

#include "generators/makefilegenerator_p.h"
#include "generators/projectvariables.h"

#include "latin1text.h"
#include "option.h"
#include "vornproject.h"

namespace {

bool isBlank(ZChar c)
{
    return c == ZChar(' ') || c == ZChar('\t');
}

// Every "-c" that stands as an option of its own (blanks or the ends of the text
// on both sides) replaced by the replacement; "-clr" and "a-c" are left alone.
ZString replaceCompileOption(const ZString &text, const ZString &replacement)
{
    ZString result;
    const int size = text.size();
    int copied = 0;
    for (int at = text.indexOf(latin1("-c")); at != -1; at = text.indexOf(latin1("-c"), at + 2)) {
        const bool startsWord = at == 0 || isBlank(text.at(at - 1));
        const bool endsWord = at + 2 == size || isBlank(text.at(at + 2));
        if (!startsWord || !endsWord)
            continue;
        result += text.mid(copied, at - copied);
        result += replacement;
        copied = at + 2;
    }
    result += text.mid(copied);
    return result;
}

} // namespace

ZString NmakeMakefileGenerator::defaultInstallCommands(const ZString &installSet)
{
    // 1. A set without install commands gets no program database either.
    ZString commands = Win32MakefileGenerator::defaultInstallCommands(installSet);
    if (commands.isEmpty())
        return commands;

    // 2 to 4. The target directory below the install root, and the uninstall list.
    const ProKey uninstallKey = key(installSet, Var::Member::uninstall);
    project->valuesRef(uninstallKey);
    ZString targetDir = fixifyPath(
        project->first(key(installSet, Var::Member::path)).toZString(), FixifyAbsolute, true);
    if (!targetDir.endsWith(Option::dirSeparator))
        targetDir += Option::dirSeparator;

    // 5, 6. A "dlltarget" set installs the database whatever its CONFIG says.
    if (!configActive("debug_info"))
        return commands;
    if (installSet != latin1("dlltarget")
        && project->values(key(installSet, Var::Member::CONFIG)).indexOf(ProString("no_dll")) != -1)
        return commands;

    // 7 to 9. The directory is in the target's separators already: it is seen
    // with "/", so that a backslash path is not taken for a relative one here.
    const ZString name = project->first(key(Var::TARGET)).toZString()
        + project->first(key(Var::TARGET_VERSION_EXT)).toZString() + latin1(".pdb");
    const ZString source = project->isEmpty(key(Var::DESTDIR))
        ? latin1("$(DESTDIR)") + name
        : project->first(key(Var::DESTDIR)).toZString() + name;
    const ZString normal
        = Option::fixPathString(targetDir + name, Option::FixPathToNormalSeparators);
    const ZString destination = rootedCommandWord(fixifyPath(normal, FixifyAbsolute, true));

    // 10, 11. The install command and the command that undoes it. The linker
    // writes the database only when it is asked to (/DEBUG), so a failed copy
    // is ignored.
    commands += latin1("\n\t-$(INSTALL_FILE) ") + escapeFilePath(source) + ZChar(' ') + destination;
    ProStringList &uninstall = project->valuesRef(uninstallKey);
    if (!uninstall.isEmpty())
        uninstall.append(ProString("\n\t"));
    uninstall.append(ProString(latin1("-$(DEL_FILE) ") + destination));
    return commands;
}

ZStringList &NmakeMakefileGenerator::sourceDependencies(const ZString &file)
{
    ZStringList &list = MakefileGenerator::sourceDependencies(file);
    if (!pchObject.isEmpty() && endsWithAny(file, Option::cppExtensions))
        appendOnce(list, pchObject);
    if (!pchObjectC.isEmpty() && endsWithAny(file, Option::cExtensions))
        appendOnce(list, pchObjectC);
    return list;
}

ZString NmakeMakefileGenerator::variableLine(const ProKey &name)
{
    if (!usePch && !usePchC)
        return MakefileGenerator::variableLine(name);

    static const char *const cCommands[]
        = { Var::VORN_RUN_CC_IMP_BATCH, Var::VORN_RUN_CC_IMP, Var::VORN_RUN_CC };
    static const char *const cxxCommands[]
        = { Var::VORN_RUN_CXX_IMP_BATCH, Var::VORN_RUN_CXX_IMP, Var::VORN_RUN_CXX };
    const auto isOneOf = [&name](const char *const(&names)[3]) {
        for (const char *candidate : names) {
            if (name == ZLatin1String(candidate))
                return true;
        }
        return false;
    };

    const ZString gm = latin1("-Gm");
    const ZString *pchOfGroup = nullptr;
    if (usePchC && isOneOf(cCommands))
        pchOfGroup = &pchFileC;
    else if (usePch && isOneOf(cxxCommands))
        pchOfGroup = &pchFile;

    if (pchOfGroup) {
        // Sources compile against the precompiled header: it is forced in
        // (-FI), used (-Yu) from the group's file (-Fp).
        const ZString header = escapeFilePath(cachedFileInfo(pchHeader).fileName());
        const ZString rule
            = latin1("-c -FI%1 -Yu%2 -Fp%3").arg(header, header, escapeFilePath(*pchOfGroup));
        ZString text = replaceCompileOption(MakefileGenerator::variableLine(name), rule);
        text.remove(gm);
        return text;
    }
    ZString text = MakefileGenerator::variableLine(name);
    // Minimal rebuild does not go with precompiled headers.
    if (name == ZLatin1String(Var::VORN_CXXFLAGS))
        text.remove(gm);
    return text;
}
