// VCManifestTool: the manifest tool step of a build configuration. It translates
// no options; the generators set its one switch directly.
#ifndef VCMANIFESTTOOL_H
#define VCMANIFESTTOOL_H

#include "vctoolbase.h"

class VCManifestTool : public VCToolBase
{
public:
    bool parseOption(const char *option) override;

    TriState EmbedManifest = TriState::Unset; // embed the manifest into the output
};

#endif // VCMANIFESTTOOL_H
