// VcxprojGenerator: the generator of MSBuild ".vcxproj" project files. It is the
// Visual Studio project generator with the MSBuild writer in place of the
// ".vcproj" writer; everything else, initialisation included, is its base's.
#ifndef VCXPROJGENERATOR_H
#define VCXPROJGENERATOR_H

#include "generators/win32/vcprojgenerator.h"

class VcxprojGenerator : public VcprojGenerator
{
public:
    // A new VCXProjectWriter, owned by the caller.
    std::unique_ptr<VCProjectWriter> createProjectWriter() override;
};

#endif // VCXPROJGENERATOR_H
