// The two steps of the build configurations that reach outside the project file:
// the development team (the project's, else one from the user's Xcode
// preferences, paid teams first) and the Info.plist of a bundle (the project's
// own file, or the spec's template filled in and written to the output
// directory).
#include "generators/mac/projectbuildermakefilegenerator.h"

#include "generators/projectvariables.h"
#include "messages.h"
#include "option.h"
#include "vornproject.h"
#include "writtenfiles.h"

#include "ioutils.h"
#include "latin1text.h"
#include "vornlimits.h"
#include "zbuffer.h"
#include "zdir.h"
#include "zfile.h"
#include "zlist.h"
#include "zsettings.h"
#include "ztextstream.h"

#include <algorithm>

namespace {

// Paid teams sort before free ones; teams of one kind compare equal. A record
// without the flag is a paid team.
bool compareProvisioningTeams(const ZVariantMap &a, const ZVariantMap &b)
{
    const ZString freeKey = ZString::fromLatin1("isFreeProvisioningTeam");
    return !a.value(freeKey).toBool() && b.value(freeKey).toBool();
}

// The organisation part of bundle identifiers when the project names none.
const char placeholderBundlePrefix[] = "org.example";

} // namespace

ZString ProjectBuilderMakefileGenerator::developmentTeam()
{
    const ProKey teamKey = key(Var::VORN_DEVELOPMENT_TEAM);
    if (!project->isEmpty(teamKey))
        return project->first(teamKey).toZString();

    // Read only: the settings object makes no change, so it writes nothing back.
    const ZSettings preferences(
        ZDir::homePath() + ZLatin1String("/Library/Preferences/com.apple.dt.Xcode.plist"),
        ZSettings::NativeFormat);
    const ZVariantMap teamsByAccount
        = preferences.value(ZString::fromLatin1("IDEProvisioningTeams"), ZVariant()).toMap();
    return preferredTeam(teamsByAccount);
}

ZString ProjectBuilderMakefileGenerator::preferredTeam(const ZVariantMap &teamsByAccount)
{
    ZList<ZVariantMap> teams;
    for (auto account = teamsByAccount.constBegin(); account != teamsByAccount.constEnd();
         ++account) {
        ZVariantMap team = account.value().toMap();
        team[ZString::fromLatin1("emailAddress")] = ZVariant(account.key());
        teams.append(team);
    }
    if (teams.isEmpty())
        return ZString();
    // Stable, so that among teams of one kind the first account name wins.
    std::stable_sort(teams.begin(), teams.end(), compareProvisioningTeams);
    return teams.first().value(ZString::fromLatin1("teamID")).toString();
}

void ProjectBuilderMakefileGenerator::writeInfoPlist(ZTextStream &t)
{
    const ZString infoPlistFile = ZString::fromLatin1("INFOPLIST_FILE");

    const ZString ownPlist = fixifyPath(
        project->first(key(Var::VORN_INFO_PLIST)).toZString(), FixifyToSourceDir, true);
    if (!ownPlist.isEmpty()) {
        if (fileExists(ownPlist)) {
            writeLine(t, 4,
                writeSetting(infoPlistFile, ProString(fixifyPath(ownPlist, FixifyDefault, true))));
        } else {
            warnMessage(WarnLogic,
                "Could not resolve Info.plist: '%s'. Check if VORN_INFO_PLIST points to a valid "
                "file.",
                ownPlist.toLatin1().constData());
        }
        return;
    }

    const ProString templateName = project->first(key(Var::TEMPLATE));
    const ZString templatePath = fixifyPath(
        specDir() + ZDir::separator() + ZLatin1String("Info.plist.") + templateName.toZString(),
        FixifyFromBuildDir | FixifyToSourceDir, true);
    // Read without a wait: a pipe or a device there is refused, not waited on.
    ZByteArray templateBytes;
    ZString reason;
    if (IoUtils::readRegularFile(templatePath, VornLimits::MaxValueSize, &templateBytes, &reason)
        != IoUtils::ReadFileOk) {
        warnMessage(
            WarnLogic, "Could not open Info.plist: '%s'.", templatePath.toLatin1().constData());
        return;
    }
    ZBuffer templateBuffer(&templateBytes);
    templateBuffer.open(ZIODevice::ReadOnly);
    ZString text = ZTextStream(&templateBuffer).readAll();

    const auto firstOf = [this](const char *name) { return project->first(key(name)).toZString(); };
    const auto firstOr = [&](const char *name, const char *fallback) {
        const ZString value = firstOf(name);
        return value.isEmpty() ? firstOf(fallback) : value;
    };

    text.replace(ZLatin1String("@ICON@"),
        project->isEmpty(key(Var::ICON))
            ? ZString()
            : firstOf(Var::ICON).section(Option::dirSeparator, -1, -1));
    if (templateName == "app")
        text.replace(ZLatin1String("@EXECUTABLE@"),
            firstOr(Var::VORN_APPLICATION_BUNDLE_NAME, Var::VORN_ORIG_TARGET));
    else
        text.replace(ZLatin1String("@LIBRARY@"),
            firstOr(Var::VORN_FRAMEWORK_BUNDLE_NAME, Var::VORN_ORIG_TARGET));
    ZString bundlePrefix = firstOf(Var::VORN_TARGET_BUNDLE_PREFIX);
    if (bundlePrefix.isEmpty())
        bundlePrefix = ZString::fromLatin1(placeholderBundlePrefix);
    text.replace(ZLatin1String("@BUNDLEIDENTIFIER@"),
        bundlePrefix + ZLatin1String(".${PRODUCT_NAME:rfc1034identifier}"));
    if (!project->isEmpty(key(Var::VERSION)))
        text.replace(ZLatin1String("@SHORT_VERSION@"),
            firstOf(Var::VER_MAJ) + ZChar('.') + firstOf(Var::VER_MIN));
    text.replace(ZLatin1String("@TYPEINFO@"),
        project->isEmpty(key(Var::VORN_PKGINFO_TYPEINFO))
            ? ZString::fromLatin1("????")
            : firstOf(Var::VORN_PKGINFO_TYPEINFO).left(4));

    const ZString outputPath = Option::outputDir + ZLatin1String("/Info.plist");
    const WholeFile written = writeWholeFile(outputPath, text);
    if (written == WholeFile::NotOpened) {
        warnMessage(
            WarnLogic, "Could not write Info.plist: '%s'.", outputPath.toLatin1().constData());
        return;
    }
    if (written == WholeFile::WriteFailed)
        bundleFileFailed = true;
    writeLine(t, 4, writeSetting(infoPlistFile, ProString(ZString::fromLatin1("Info.plist"))));
}
