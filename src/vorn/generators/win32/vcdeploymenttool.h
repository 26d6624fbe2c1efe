// VCDeploymentTool: the remote deployment step of a build configuration, a plain
// record without virtual operations. Nothing is written for it while
// AdditionalFiles is empty.
#ifndef VCDEPLOYMENTTOOL_H
#define VCDEPLOYMENTTOOL_H

#include "zstring.h"

class VCDeploymentTool
{
public:
    ZString DeploymentTag = ZStringLiteral("DeploymentTool"); // the element name
    ZString RemoteDirectory = ZString::fromLatin1("", 0); // directory on the device
    int RegisterOutput = 0; // always written as a number
    ZString AdditionalFiles; // what to deploy, as one text
};

#endif // VCDEPLOYMENTTOOL_H
