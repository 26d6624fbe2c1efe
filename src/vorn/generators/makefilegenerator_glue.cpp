// Joining project values into makefile text and escaping paths for it.
#include "generators/makefilegenerator.h"

#include "vornproject.h"

ZString MakefileGenerator::variableLine(const ProKey &name)
{
    return project->valuesRef(name).join(ZChar(' '));
}

ProString MakefileGenerator::escapeFilePath(const ProString &path) const
{
    return ProString(escapeFilePath(path.toZString()));
}

ProString MakefileGenerator::escapeDependencyPath(const ProString &path) const
{
    return ProString(escapeDependencyPath(path.toZString()));
}

ZStringList MakefileGenerator::escapeFilePaths(const ZStringList &paths) const
{
    ZStringList escaped;
    escaped.reserve(paths.size());
    for (const ZString &path : paths)
        escaped.append(escapeFilePath(path));
    return escaped;
}

ProStringList MakefileGenerator::escapeFilePaths(const ProStringList &paths) const
{
    ProStringList escaped;
    escaped.reserve(paths.size());
    for (const ProString &path : paths)
        escaped.append(escapeFilePath(path));
    return escaped;
}

ZStringList MakefileGenerator::escapeDependencyPaths(const ZStringList &paths) const
{
    ZStringList escaped;
    escaped.reserve(paths.size());
    for (const ZString &path : paths)
        escaped.append(escapeDependencyPath(path));
    return escaped;
}

ProStringList MakefileGenerator::escapeDependencyPaths(const ProStringList &paths) const
{
    ProStringList escaped;
    escaped.reserve(paths.size());
    for (const ProString &path : paths)
        escaped.append(escapeDependencyPath(path));
    return escaped;
}
