// The helpers that several part files of UnixMakefileGenerator share; private to
// the Unix generator.
#ifndef UNIXMAKEFILEGENERATOR_P_H
#define UNIXMAKEFILEGENERATOR_P_H

#include "generators/projectvariables.h"

#include "latin1text.h"
#include "prostring.h"
#include "vornproject.h"
#include "zstring.h"

// The key made of the Latin-1 pieces around a value: "VORN_" + "CXX" + "FLAGS_...".
inline ProKey composedKey(const char *before, const ProString &middle, const char *after = "")
{
    ZString name = latin1(before);
    name += middle.toZString();
    name += ZLatin1String(after);
    return ProKey(name);
}

// What a precompiled header's names hold in place of the target architecture.
constexpr const char *pchArchPlaceholder = "${VORN_PCH_ARCH}";

// The text with every architecture placeholder replaced by the architecture;
// an empty architecture leaves it as it is.
inline ZString withArchitecture(ZString text, const ProString &architecture)
{
    if (!architecture.isEmpty())
        text.replace(latin1(pchArchPlaceholder), architecture.toZString());
    return text;
}

// Calls visit(compiler, language) for each built-in compiler that precompiles
// headers (its VORN_<compiler>FLAGS_PRECOMPILE is set), with the language its
// headers are precompiled as (VORN_LANGUAGE_<compiler>, not empty), in the order
// of VORN_BUILTIN_COMPILERS, until a visit returns false.
template <typename Visit> void forEachPrecompilingCompiler(VornProject &project, const Visit &visit)
{
    const ProStringList compilers = project.values(key(Var::VORN_BUILTIN_COMPILERS));
    for (const ProString &compiler : compilers) {
        if (project.isEmpty(composedKey("VORN_", compiler, "FLAGS_PRECOMPILE")))
            continue;
        const ZString language = project.first(composedKey("VORN_LANGUAGE_", compiler)).toZString();
        if (language.isEmpty())
            continue;
        if (!visit(compiler, language))
            return;
    }
}

#endif // UNIXMAKEFILEGENERATOR_P_H
