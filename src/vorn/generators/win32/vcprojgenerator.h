// VcprojGenerator: the generator of Visual Studio ".vcproj" project files. It
// fills the Visual Studio project model from the bound project (one configuration
// per generator, that is per build pass) and writes it through its project writer.
//
// The file groups of the model keep a pointer to the generator and read its
// precompiled-header settings and extra-compiler tables while a project file is
// written; those members are public for them. The generator owns its writer.
#ifndef VCPROJGENERATOR_H
#define VCPROJGENERATOR_H

#include "generators/win32/vcproject.h"
#include "generators/win32/win32makefilegenerator.h"

#include "zhash.h"
#include "zstring.h"
#include "zstringlist.h"

class VCProjectWriter;

class VcprojGenerator : public Win32MakefileGenerator
{
public:
    VcprojGenerator();
    ~VcprojGenerator() override;

    // Whether Visual Studio compiles the file itself: it ends (case-sensitively)
    // with one of the run's C++ or C source extensions, ".rc" or ".idl".
    static bool hasBuiltinCompiler(const ZString &file);

    bool targetIs64Bit = false; // VORN_TARGET.arch is x86_64
    ZString pchHeader; // PRECOMPILED_HEADER
    ZString pchHeaderName; // its file-name part
    ZString pchSource; // the source the precompiled header is made from
    ZString pchObject; // the object of the precompiled header
    ZString pchFile; // the precompiled header file
    bool pchSourceGenerated = false; // pchSource is written by the build
    // An input file (or placeholder file) to the extra compilers that take it.
    ZHash<ZString, ZStringList> extraCompilerInputs;
    // A placeholder file to the input that a tool built into Visual Studio
    // compiles; the placeholder's name is the extra compiler's output and
    // placeholderSuffix.
    ZHash<ZString, ZString> placeholderInputs;
    const ZString placeholderSuffix;
    bool pchEnabled = false; // a precompiled header is used
    VCProjectWriter *writer = nullptr; // owned
    int targetKind = 0; // 0 application, 1 shared library, 2 static library
    VCSingleConfigProject singleProject; // this generator's one configuration
};

#endif // VCPROJGENERATOR_H
