// VCShipWinTool: the deployment step that runs the shipwin tool after linking.
// Only the MSBuild writer writes it. It starts excluded, without a configuration;
// the generator that prepares the step clears `excluded` and sets `config` (a
// non-owning back-reference) once the step is filled.
#ifndef VCSHIPWINTOOL_H
#define VCSHIPWINTOOL_H

#include "vctoolbase.h"

#include "zstring.h"

class VCConfiguration;

class VCShipWinTool : public VCToolBase
{
public:
    bool parseOption(const char *option) override;

    ZString ListFile; // what the step deployed; the step's output
    ZString CommandLine; // the command that runs the step
    bool excluded = true; // no build targets are written for the step
    VCConfiguration *config = nullptr;
};

#endif // VCSHIPWINTOOL_H
