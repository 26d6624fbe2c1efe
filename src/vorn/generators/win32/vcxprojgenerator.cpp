/*
 * Supplies the MSBuild writer whenever the generator creates a project writer.
 */
#include "vcxprojgenerator.h"

#include "vcxprojectwriter.h"

std::unique_ptr<VCProjectWriter> VcxprojGenerator::createProjectWriter()
{
    return std::make_unique<VCXProjectWriter>();
}
