#include "vcprojgenerator.h"

#include "vcprojectwriter.h"

#include "option.h"

VcprojGenerator::VcprojGenerator() : placeholderSuffix(ZStringLiteral(".cbt")) { }

VcprojGenerator::~VcprojGenerator()
{
    delete writer;
}

bool VcprojGenerator::hasBuiltinCompiler(const ZString &file)
{
    for (const ZString &extension : Option::cppExtensions) {
        if (file.endsWith(extension))
            return true;
    }
    for (const ZString &extension : Option::cExtensions) {
        if (file.endsWith(extension))
            return true;
    }
    return file.endsWith(ZLatin1String(".rc")) || file.endsWith(ZLatin1String(".idl"));
}
