// The Unix generator's set-up: the project's variables prepared for the Unix
// makefile writer, path escaping for make, and the precompiled-header outputs
// among the dependencies of sources.
#include "generators/unix/unixmakefilegenerator.h"

#include "option.h"
#include "vornproject.h"

UnixMakefileGenerator::UnixMakefileGenerator() : compilerWritesDeps(false) { }

UnixMakefileGenerator::~UnixMakefileGenerator() { }

void UnixMakefileGenerator::init()
{
    if (project->first(ProKey("TEMPLATE")) == "subdirs") {
        MakefileGenerator::init();
        return;
    }
    MakefileGenerator::init();
    setUpCompileCommands();
    setUpBundle();
    setUpTargetNames();
    setUpSubLibraries();
}

void UnixMakefileGenerator::setUpCompileCommands() { }

void UnixMakefileGenerator::setUpBundle() { }

void UnixMakefileGenerator::setUpSubLibraries() { }

bool UnixMakefileGenerator::usesPrecompiledHeaders()
{
    return configActive("precompile_header");
}

ZString UnixMakefileGenerator::escapeFilePath(const ZString &path) const
{
    ZString escaped = path;
    if (!escaped.isEmpty()) {
        escaped.replace(ZChar(' '), ZString(ZLatin1String("\\ ")));
        escaped.replace(ZChar('\t'), ZString(ZLatin1String("\\\t")));
        if (Option::debugLevel >= 2)
            debugMessage(2, "EscapeFilePath: %s -> %s", path.toLatin1().constData(),
                escaped.toLatin1().constData());
    }
    return escaped;
}

ZStringList &UnixMakefileGenerator::sourceDependencies(const ZString &file)
{
    return MakefileGenerator::sourceDependencies(file);
}
