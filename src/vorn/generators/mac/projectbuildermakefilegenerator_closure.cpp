// The end of the application and library project file: the two configuration
// lists, the project object that ties groups, targets and configurations
// together, and the root line; then the shared scheme made from the spec's
// template and the workspace settings copied from the spec, both inside the
// bundle.
#include "generators/mac/projectbuildermakefilegenerator.h"

#include "generators/mac/targetprojectstate.h"
#include "generators/projectvariables.h"

#include "messages.h"
#include "option.h"
#include "vornproject.h"
#include "writtenfiles.h"

#include "ioutils.h"
#include "latin1text.h"
#include "vornlimits.h"
#include "zbuffer.h"
#include "zfile.h"
#include "zfileinfo.h"
#include "ztextstream.h"

void ProjectBuilderMakefileGenerator::writeProjectClosure(
    ZTextStream &t, const TargetProjectState &state)
{
    for (const ProString &group : state.configGroups()) {
        t << "\t\t" << objectKey(ZLatin1String("VORN_PBX_BUILDCONFIG_LIST_") + group.toZString())
          << " = {\n";
        writeLine(t, 3, writeSetting("isa", "XCConfigurationList", Bare));
        writeLine(t, 3,
            writeSetting(latin1("buildConfigurations"),
                project->values(
                    ProKey(ZLatin1String("VORN_PBX_BUILDCONFIGS_") + group.toZString())),
                List, 4));
        writeLine(t, 3, writeSetting("defaultConfigurationIsVisible", "0", Bare));
        writeLine(t, 3,
            writeSetting(latin1("defaultConfigurationName"), ProString(state.defaultConfigName())));
        t << "\t\t};\n";
    }

    const ZString rootKey = objectKey(latin1("VORN_PBX_ROOT"));
    t << "\t\t" << rootKey << " = {\n";
    writeLine(t, 3, writeSetting("hasScannedForEncodings", "1", Bare));
    writeLine(t, 3, writeSetting("compatibilityVersion", "Xcode 3.2"));
    writeLine(t, 3, writeSetting("isa", "PBXProject", Bare));
    writeLine(t, 3,
        writeSetting(latin1("mainGroup"), ProString(objectKey(latin1("VORN_PBX_ROOT_GROUP")))));
    writeLine(
        t, 3, writeSetting(latin1("productRefGroup"), ProString(objectKey(latin1("Products")))));
    writeLine(t, 3,
        writeSetting(latin1("buildConfigurationList"),
            ProString(objectKey(latin1("VORN_PBX_BUILDCONFIG_LIST_PROJECT")))));
    writeLine(t, 3, writeSetting(latin1("projectDirPath"), ProStringList()));
    writeLine(t, 3, writeSetting("projectRoot", ""));
    const ProStringList targets = project->values(key(Var::VORN_PBX_TARGETS));
    writeLine(t, 3, writeSetting(latin1("targets"), targets, List, 4));
    t << "\t\t\tattributes = {\n";
    t << "\t\t\t\tTargetAttributes = {\n";
    for (const ProString &target : targets) {
        const ZString attributesVariable
            = ZLatin1String("VORN_PBX_TARGET_ATTRIBUTES_") + target.toZString();
        const ProStringList attributes = project->values(ProKey(attributesVariable));
        if (attributes.isEmpty())
            continue;
        t << "\t\t\t\t\t" << target << " = {\n";
        for (const ProString &attribute : attributes) {
            const ProKey valueKey(attributesVariable + ZChar('_') + attribute.toZString());
            writeLine(t, 6, writeSetting(attribute.toZString(), project->first(valueKey)));
        }
        t << "\t\t\t\t\t};\n";
    }
    t << "\t\t\t\t};\n";
    t << "\t\t\t};\n";
    t << "\t\t};\n";

    t << "\t};\n";
    writeLine(t, 1, writeSetting(latin1("rootObject"), ProString(rootKey)));
    t << "}\n";
}

namespace {

// A file of the spec, read whole without a wait (a pipe or a device there is
// refused, not waited on). Missing: false, *failed unset. A file that cannot be
// read whole is reported on standard error as a failed write is: part of it is no
// copy of it.
bool readSpecFile(const ZString &fileName, ZByteArray *bytes, bool *failed)
{
    ZString reason;
    switch (IoUtils::readRegularFile(fileName, VornLimits::MaxValueSize, bytes, &reason)) {
    case IoUtils::ReadFileOk:
        return true;
    case IoUtils::ReadFileMissing:
        return false;
    default:
        *failed = true;
        reportReadFailure(fileName, reason);
        return false;
    }
}

// The bytes as a text stream of the file would read them.
ZString specText(ZByteArray *bytes)
{
    ZBuffer buffer(bytes);
    buffer.open(ZIODevice::ReadOnly);
    return ZTextStream(&buffer).readAll();
}

} // namespace

bool ProjectBuilderMakefileGenerator::writeSchemeAndWorkspace()
{
    const ZString specDirectory = project->first(key(Var::VORN_XCODE_SPECDIR)).toZString();
    const ZString schemeDir = bundlePath + ZLatin1String("/xcshareddata/xcschemes");

    // A scheme the spec does not provide (or a folder that cannot be made) leaves
    // the schemes to Xcode; a file that cannot be read or written fails the
    // generation.
    bool writeFailed = false;
    const auto written = [&]() {
        if (!ensureNamedDirectory(schemeDir))
            return false;
        const ZString target = project->first(key(Var::VORN_ORIG_TARGET)).toZString();
        ZByteArray templateBytes;
        if (!readSpecFile(
                specDirectory + ZLatin1String("/default.xcscheme"), &templateBytes, &writeFailed))
            return false;
        ZString text = specText(&templateBytes);
        text.replace(ZLatin1String("@VORN_ORIG_TARGET@"), target);
        text.replace(ZLatin1String("@TARGET_PBX_KEY@"),
            objectKey(bundlePath + ZLatin1String("VORN_PBX_TARGET")));
        // A scheme's blueprint is a target: the test bundle's, not its product.
        text.replace(ZLatin1String("@TEST_BUNDLE_PBX_KEY@"),
            objectKey(bundlePath + ZLatin1String("VORN_PBX_TEST_TARGET")));
        const WholeFile scheme = writeWholeFile(
            schemeDir + Option::dirSeparator + target + ZLatin1String(".xcscheme"), text);
        if (scheme != WholeFile::Written) {
            writeFailed = scheme == WholeFile::WriteFailed;
            return false;
        }

        const ZString workspaceDir
            = bundlePath + ZLatin1String("/project.xcworkspace/xcshareddata");
        if (!ensureNamedDirectory(workspaceDir))
            return false;
        // An existing copy is kept, and a missing one in the spec is no error.
        const ZString settingsName = latin1("WorkspaceSettings.xcsettings");
        const ZString settingsPath = workspaceDir + Option::dirSeparator + settingsName;
        if (ZFileInfo::exists(settingsPath))
            return true;
        ZByteArray bytes;
        if (!readSpecFile(
                specDirectory + Option::dirSeparator + settingsName, &bytes, &writeFailed))
            return !writeFailed;
        const WholeFile copied = writeWholeFile(settingsPath, ZString::fromLatin1(bytes));
        writeFailed = copied == WholeFile::WriteFailed;
        return copied == WholeFile::Written;
    };
    if (!written() && !writeFailed)
        warnMessage(WarnLogic,
            "Failed to generate schemes in '%s', falling back to Xcode auto-generated schemes",
            schemeDir.toLatin1().constData());
    return !writeFailed;
}
