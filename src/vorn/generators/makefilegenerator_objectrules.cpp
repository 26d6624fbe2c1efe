// The object rules of the built-in compilers: one explicit rule per source, the
// object depending on the source and the headers the scanner found, built by the
// compile command of the compiler whose extension the source has.
#include "generators/makefilegenerator.h"

#include "vornproject.h"

#include "ztextstream.h"

namespace {

// C reads its extensions from VORN_EXT_C and its command from VORN_RUN_CC, CXX
// from VORN_EXT_CPP and VORN_RUN_CXX; any other compiler by its own name.
ProKey extensionsKey(const ProString &compiler)
{
    ZString name = ZString::fromLatin1("VORN_EXT_");
    name += compiler == "CXX" ? ZString::fromLatin1("CPP") : compiler.toZString();
    return ProKey(name);
}

ProKey commandKey(const ProString &compiler)
{
    ZString name = ZString::fromLatin1("VORN_RUN_");
    name += compiler == "C" ? ZString::fromLatin1("CC") : compiler.toZString();
    return ProKey(name);
}

} // namespace

void MakefileGenerator::writeObjectRules(ZTextStream &t, const char *sourcesVariable)
{
    const ProStringList sources = project->values(ProKey(sourcesVariable));
    const ProStringList objects = objectsForSources(sources);
    const ProStringList compilers = project->values(ProKey("VORN_BUILTIN_COMPILERS"));
    const ZString srcPlaceholder = ZString::fromLatin1("$src");
    const ZString objPlaceholder = ZString::fromLatin1("$obj");

    for (int i = 0; i < sources.size() && i < objects.size(); ++i) {
        const ZString source = sources.at(i).toZString();
        if (source.isEmpty())
            continue;
        const ZString object = objects.at(i).toZString();

        t << escapeDependencyPath(object) << ": " << escapeDependencyPath(source) << " "
          << stringBlock(escapeDependencyPaths(sourceDependencies(source)));

        // The first compiler whose extension the source ends with; sources of no
        // compiler's extension are compiled as C.
        ProKey command("VORN_RUN_CC");
        bool matched = false;
        for (int c = 0; c < compilers.size() && !matched; ++c) {
            const ProStringList extensions = project->values(extensionsKey(compilers.at(c)));
            for (const ProString &extension : extensions) {
                if (source.endsWith(extension.toZString())) {
                    command = commandKey(compilers.at(c));
                    matched = true;
                    break;
                }
            }
        }

        if (!project->isEmpty(command)) {
            ZString text = variableLine(command);
            text.replace(srcPlaceholder, escapeFilePath(source));
            text.replace(objPlaceholder, escapeFilePath(object));
            t << "\n\t" << text;
        }
        t << "\n\n";
    }
}
