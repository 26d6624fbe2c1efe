// The object rules of the built-in compilers: one explicit rule per source, the
// object depending on the source and the headers the scanner found, built by the
// compile command of the compiler whose extension the source has.
#include "generators/makefilegenerator.h"

#include "generators/projectvariables.h"
#include "latin1text.h"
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
    const ProStringList sources = project->values(key(sourcesVariable));
    const ProStringList objects = objectsForSources(sources);
    const ProStringList compilers = project->values(key(Var::VORN_BUILTIN_COMPILERS));
    const ZString srcPlaceholder = ZString::fromLatin1("$src");
    const ZString objPlaceholder = ZString::fromLatin1("$obj");

    // Each compiler's extensions and compile command, looked up once for all the
    // sources rather than once per source.
    struct Compiler
    {
        ZStringList extensions;
        ZString command;
        bool hasCommand;
    };
    const auto compilerFor = [this](const ProKey &command) {
        Compiler compiler;
        compiler.hasCommand = !project->isEmpty(command);
        if (compiler.hasCommand)
            compiler.command = variableLine(command);
        return compiler;
    };
    ZList<Compiler> compilerTable;
    compilerTable.reserve(compilers.size());
    for (const ProString &name : compilers) {
        Compiler compiler = compilerFor(commandKey(name));
        const ProStringList extensions = project->values(extensionsKey(name));
        for (const ProString &extension : extensions)
            compiler.extensions.append(extension.toZString());
        compilerTable.append(compiler);
    }
    // Sources of no compiler's extension are compiled as C.
    const Compiler fallback = compilerFor(key(Var::VORN_RUN_CC));

    // The rules are put together in one text and handed to the stream at once.
    const ZLatin1String blockGlue(" \\\n\t\t");
    ZString rules;
    for (int i = 0; i < sources.size() && i < objects.size(); ++i) {
        const ZString source = sources.at(i).toZString();
        if (source.isEmpty())
            continue;
        const ZString object = objects.at(i).toZString();

        rules += escapeTargetPath(object);
        rules += ZLatin1String(": ");
        rules += escapeDependencyPath(source);
        rules += ZChar(' ');
        bool firstDependency = true;
        const ZStringList &dependencies = sourceDependencies(source);
        for (const ZString &dependency : dependencies) {
            const ZString escaped = escapeDependencyPath(dependency);
            if (escaped.isEmpty())
                continue;
            if (!firstDependency)
                rules += blockGlue;
            rules += escaped;
            firstDependency = false;
        }

        // The first compiler whose extension the source ends with.
        const Compiler *compiler = &fallback;
        for (int c = 0; c < compilerTable.size() && compiler == &fallback; ++c) {
            for (const ZString &extension : compilerTable.at(c).extensions) {
                if (source.endsWith(extension)) {
                    compiler = &compilerTable.at(c);
                    break;
                }
            }
        }

        if (compiler->hasCommand) {
            ZString text = compiler->command;
            text.replace(srcPlaceholder, escapeFilePath(source));
            text.replace(objPlaceholder, escapeFilePath(object));
            rules += ZLatin1String("\n\t");
            rules += text;
        }
        rules += ZLatin1String("\n\n");
    }
    t << rules;
}
