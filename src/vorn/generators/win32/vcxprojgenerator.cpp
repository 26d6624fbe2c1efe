#include "vcxprojgenerator.h"

#include "vcxprojectwriter.h"

VCProjectWriter *VcxprojGenerator::createProjectWriter()
{
    return new VCXProjectWriter;
}
