// ZLibraryInfo: install locations from "zu.conf" or from the build's defaults.
#include "zlibraryinfo.h"

#include "zdir.h"
#include "zfileinfo.h"
#include "zfilesystemengine_p.h"
#include "zsettings.h"
#include "zvariant.h"

// The build's install locations; the build may give its own with -D.
#ifndef VORN_EFFECTIVE_PREFIX
#define VORN_EFFECTIVE_PREFIX "/usr/local"
#endif
#ifndef VORN_DEVICE_PREFIX
// The macro expands where it is used, so a build that sets only VORN_EFFECTIVE_PREFIX moves the
// device and host prefixes with it.
#define VORN_DEVICE_PREFIX VORN_EFFECTIVE_PREFIX
#endif
#ifndef VORN_HOST_PREFIX
#define VORN_HOST_PREFIX VORN_EFFECTIVE_PREFIX
#endif
#ifndef VORN_TARGET_SPEC
#define VORN_TARGET_SPEC "linux-g++"
#endif
#ifndef VORN_HOST_SPEC
#define VORN_HOST_SPEC "linux-g++"
#endif
// The host's data (the spec and feature folder "mkspecs"), relative to the host prefix.
#ifndef VORN_HOST_DATA
#define VORN_HOST_DATA "."
#endif

namespace {

// The prefixes sit in fixed areas behind a marker, so that an installer can
// patch them into a built program.
enum { PrefixAreaSize = 268, PrefixMarkerLength = 12 };

// The marker is exactly PrefixMarkerLength (12) characters. The array keeps its full 268 bytes
// however short the path is, which leaves 256 bytes for a path and its terminating 0.
const char effectivePrefixArea[PrefixAreaSize] = "zu_epfxpath=" VORN_EFFECTIVE_PREFIX;
const char devicePrefixArea[PrefixAreaSize] = "zu_prfxpath=" VORN_DEVICE_PREFIX;
const char hostPrefixArea[PrefixAreaSize] = "zu_hpfxpath=" VORN_HOST_PREFIX;

// sizeof counts the literal's terminating 0, so 12 + path + 1 must fit in 268: a path may have up
// to 255 characters.
static_assert(
    sizeof("zu_epfxpath=" VORN_EFFECTIVE_PREFIX) <= PrefixAreaSize, "effective prefix too long");
static_assert(
    sizeof("zu_prfxpath=" VORN_DEVICE_PREFIX) <= PrefixAreaSize, "device prefix too long");
static_assert(sizeof("zu_hpfxpath=" VORN_HOST_PREFIX) <= PrefixAreaSize, "host prefix too long");

// Skips the 12 marker bytes and reads up to the first 0, so a path put into the area must end with
// a 0 byte inside it.
ZString prefixFromArea(const char *area)
{
    return ZString::fromLatin1(area + PrefixMarkerLength);
}

// Key and default inside "zu.conf" of the locations 0 to 21.
struct KeyRecord
{
    // Both arrays fit their longest text exactly: "LibraryExecutables" is 18 characters plus the
    // 0, "translations" 12 plus the 0. A longer name needs a larger array and a new value in the
    // size check below.
    char key[19];
    char value[13];
};
static_assert(sizeof(KeyRecord) == 32, "one key record is 32 bytes");

// Indexed directly by PathKey, so the rows must stay in enum order. Settings has no row;
// valueFromFile handles it separately. An empty default makes valueFromFile use the build's value
// for SysrootifyPrefix, TargetSpec and HostSpec, and the group's Prefix for HostPrefix; for
// Sysroot it means none.
const KeyRecord keyTable[ZLibraryInfo::LastHostPath + 1] = {
    { "Prefix", "." },
    { "Documentation", "doc" },
    { "Headers", "include" },
    { "Libraries", "lib" },
    { "LibraryExecutables", "libexec" },
    { "Binaries", "bin" },
    { "Plugins", "plugins" },
    { "Imports", "imports" },
    { "Zml2Imports", "zml" },
    { "ArchData", "." },
    { "Data", "." },
    { "Translations", "translations" },
    { "Examples", "examples" },
    { "Tests", "tests" },
    { "Sysroot", "" },
    { "SysrootifyPrefix", "" },
    { "HostBinaries", "bin" },
    { "HostLibraries", "lib" },
    { "HostData", "." },
    { "TargetSpec", "" },
    { "HostSpec", "" },
    { "HostPrefix", "" },
};

// The build's defaults of the locations 1 to 20 (0 and 21 are the prefixes).
const char *const builtinDefaults[] = {
    nullptr,
    "doc",
    "include",
    "lib",
    "libexec",
    "bin",
    "plugins",
    "imports",
    "zml",
    ".",
    ".",
    "translations",
    "examples",
    "tests",
    "",
    "false",
    "bin",
    "lib",
    VORN_HOST_DATA,
    VORN_TARGET_SPEC,
    VORN_HOST_SPEC,
};
// Catches a missing or extra entry, but not two entries in the wrong order.
static_assert(sizeof builtinDefaults / sizeof builtinDefaults[0] == ZLibraryInfo::HostPrefix,
    "a built-in default for each of the locations 1 to 20");

// Indexed by PathGroup, so the order must follow that enum.
const char *const groupNames[]
    = { "Paths", "EffectivePaths", "EffectiveSourcePaths", "DevicePaths" };

ZLibraryInfo::ConfigFileLocator configFileLocator = nullptr;

// The record behind every lookup: "zu.conf" as loaded, and which groups it has.
class ZInstallPathSettings
{
public:
    ZInstallPathSettings() { load(); }
    ~ZInstallPathSettings();

    void load();

    // Owned, replaced by each load(). Null means that no file was found and lookups use the
    // build's defaults.
    ZSettings *settings = nullptr;
    bool hasDevicePaths = false;
    bool hasEffectiveSourcePaths = false;
    bool hasEffectivePaths = false;
    // Also true for a file with none of the known groups, so that its lookups get the defaults of
    // keyTable.
    bool hasPaths = false;
};

// Kept outside the record because they are read before it is made and after it is destroyed.
bool installPathsCreated = false;
bool installPathsDestroyed = false;

ZInstallPathSettings::~ZInstallPathSettings()
{
    delete settings;
    settings = nullptr;
    installPathsDestroyed = true;
}

// Clears the old state first, so an early return leaves null settings and no groups rather than
// values of the previous file.
void ZInstallPathSettings::load()
{
    delete settings;
    settings = nullptr;
    hasDevicePaths = hasEffectiveSourcePaths = hasEffectivePaths = hasPaths = false;

    const ZString location = ZLibraryInfo::configFileLocation();
    if (location.isEmpty())
        return;
    ZFileSystemMetaData data;
    ZFileSystemEngine::fillMetaData(
        ZFileSystemEntry(location), data, ZFileSystemMetaData::ExistsAttribute);
    // Without this return, settings with no groups would set hasPaths, and the prefix would become
    // "." from keyTable instead of the build's prefix.
    if (!data.exists())
        return;
    settings = new ZSettings(location, ZSettings::IniFormat);

    const ZStringList groups = settings->childGroups();
    hasDevicePaths = groups.contains(ZLatin1String("DevicePaths"));
    hasEffectiveSourcePaths = groups.contains(ZLatin1String("EffectiveSourcePaths"));
    hasEffectivePaths = hasEffectiveSourcePaths || groups.contains(ZLatin1String("EffectivePaths"));
    hasPaths = groups.contains(ZLatin1String("Paths"))
        || !(hasDevicePaths || hasEffectivePaths || groups.contains(ZLatin1String("Platforms")));
}

// The record, made on first use; null once it was destroyed at exit.
ZInstallPathSettings *installPathSettings()
{
    // Lookups made by later destructors at exit land here and continue with the build's defaults.
    if (installPathsDestroyed)
        return nullptr;
    // The constructor runs load(), which calls the config file locator. A locator must therefore
    // not look up a path itself: that would re-enter the initialization of this static.
    static ZInstallPathSettings record;
    installPathsCreated = true;
    return &record;
}

// "$(NAME)" references replaced by the variables' values (nothing when unset);
// an unterminated reference ends the expansion, inserted values are not expanded.
ZString expandEnvironmentReferences(const ZString &text)
{
    ZString result = text;
    int pos = 0;
    for (;;) {
        const int dollar = result.indexOf(ZChar(u'$'), pos);
        // The shortest reference, "$()", needs two characters after the dollar sign.
        if (dollar == -1 || result.size() - dollar - 1 < 2)
            break;
        if (result.at(dollar + 1) != ZChar(u'(')) {
            pos = dollar + 1;
            continue;
        }
        const int close = result.indexOf(ZChar(u')'), dollar + 2);
        if (close == -1)
            break;
        // With VER=5, "/opt/$(VER)/lib" has dollar 5 and close 10: the name is the 3 characters
        // from 7, 6 characters are replaced, and the search goes on at 6 in "/opt/5/lib".
        const ZString name = result.mid(dollar + 2, close - dollar - 2);
        const ZString value = ZString::fromLatin1(zGetEnv(name.toLatin1().constData()));
        result.replace(dollar, close - dollar + 1, value);
        // Stepping over the inserted value also keeps a variable that contains its own reference
        // from looping forever.
        pos = dollar + value.size();
    }
    return result;
}

ZString builtinValue(ZLibraryInfo::PathKey key, ZLibraryInfo::PathGroup group)
{
    // The prefixes need their own cases: builtinDefaults holds null at 0 and ends before
    // HostPrefix.
    switch (key) {
    case ZLibraryInfo::Prefix:
        return prefixFromArea(
            group == ZLibraryInfo::GroupDevicePaths ? devicePrefixArea : effectivePrefixArea);
    case ZLibraryInfo::HostPrefix:
        return prefixFromArea(hostPrefixArea);
    case ZLibraryInfo::Settings:
        return ZString(ZLatin1String("etc/xdg"));
    default:
        return ZString::fromLatin1(builtinDefaults[key]);
    }
}

// Which group of the file serves a lookup in the group asked for; false when none.
bool chooseGroup(const ZInstallPathSettings &record, ZLibraryInfo::PathGroup asked,
    ZLibraryInfo::PathGroup *chosen)
{
    // The order of the tests forms a chain: in a file with only "Paths", a request for
    // EffectiveSourcePaths falls to EffectivePaths and then to Paths. DevicePaths falls straight
    // to Paths.
    ZLibraryInfo::PathGroup group = asked;
    if (group == ZLibraryInfo::GroupEffectiveSourcePaths && !record.hasEffectiveSourcePaths)
        group = ZLibraryInfo::GroupEffectivePaths;
    if (group == ZLibraryInfo::GroupEffectivePaths && !record.hasEffectivePaths)
        group = ZLibraryInfo::GroupPaths;
    if (group == ZLibraryInfo::GroupDevicePaths && !record.hasDevicePaths)
        group = ZLibraryInfo::GroupPaths;
    if (group == ZLibraryInfo::GroupPaths && !record.hasPaths)
        return false;
    *chosen = group;
    return true;
}

// The value of the key in the file's group; false when the build's default is
// to be used instead.
bool valueFromFile(
    ZSettings &settings, ZLibraryInfo::PathKey key, ZLibraryInfo::PathGroup group, ZString *result)
{
    ZString keyName;
    ZString defaultValue;
    if (key == ZLibraryInfo::Settings) {
        keyName = ZLatin1String("Settings");
        defaultValue = ZLatin1String(".");
    } else {
        keyName = ZString::fromLatin1(keyTable[key].key);
        defaultValue = ZString::fromLatin1(keyTable[key].value);
    }
    settings.beginGroup(ZString::fromLatin1(groupNames[group]));
    ZString value = settings.value(keyName, defaultValue).toString();
    bool found = true;
    // A key written with no value is treated like a missing key whose default is empty. For keys
    // not named below, such as Sysroot, the empty value counts as found.
    if (value.isEmpty()) {
        if (key == ZLibraryInfo::SysrootifyPrefix || key == ZLibraryInfo::TargetSpec
            || key == ZLibraryInfo::HostSpec)
            found = false;
        else if (key == ZLibraryInfo::HostPrefix)
            value = settings
                        .value(ZLatin1String("Prefix"),
                            ZString::fromLatin1(keyTable[ZLibraryInfo::Prefix].value))
                        .toString();
    }
    // Must run on both outcomes, or the next lookup would start inside this group.
    settings.endGroup();
    if (found)
        *result = expandEnvironmentReferences(value);
    return found;
}

ZString directoryOfConfigFile()
{
    const ZString location = ZLibraryInfo::configFileLocation();
    if (location.isEmpty())
        return ZDir::currentPath();
    return ZFileInfo(location).absolutePath();
}

} // namespace

// Takes the value from the file or the build, then makes a relative one absolute by looking up its
// prefix in the same group. For /opt/zu/bin/zu.conf with Prefix=.. under "Paths", Prefix gives
// /opt/zu, and Libraries, when not set, gives "lib" and so /opt/zu/lib.
ZString ZLibraryInfo::rawPath(PathKey key, PathGroup group)
{
    ZString result;
    PathGroup groupUsed = group;
    bool fromFile = false;
    ZInstallPathSettings *record = installPathSettings();
    if (record && record->settings && chooseGroup(*record, group, &groupUsed))
        fromFile = valueFromFile(*record->settings, key, groupUsed, &result);
    if (!fromFile) {
        groupUsed = group;
        result = builtinValue(key, group);
    }

    // The first three are not paths: "linux-g++" would pass as relative and gain a prefix. An
    // empty Sysroot must stay empty, since path() reads that as no sysroot.
    if (key == SysrootifyPrefix || key == TargetSpec || key == HostSpec || result.isEmpty())
        return result;
    if (!ZDir::isRelativePath(result))
        return result;

    ZString base;
    // These hang on the file's directory, which also ends the recursion: a relative Prefix
    // resolved against Prefix would never finish.
    if (key == Prefix || key == Sysroot || key == HostPrefix)
        base = directoryOfConfigFile();
    else if (key == HostBinaries || key == HostLibraries || key == HostData)
        base = rawPath(HostPrefix, groupUsed);
    else
        base = rawPath(Prefix, groupUsed);
    return ZDir::cleanPath(base + ZChar(u'/') + result);
}

ZString ZLibraryInfo::path(PathKey key)
{
    ZString result = rawPath(key, GroupPaths);
    // Relies on the enum order: everything from Sysroot to HostPrefix is a host location, a spec
    // or the sysroot setting itself, and gets no sysroot in front.
    if (key >= Sysroot && key <= HostPrefix)
        return result;
    const ZString sysroot = rawPath(Sysroot, GroupPaths);
    if (sysroot.isEmpty())
        return result;
    // The build's default is "false", so the file has to switch this on. With sysroot /sr,
    // /usr/lib becomes /sr/usr/lib and C:/zu/lib becomes /sr/zu/lib.
    if (!ZVariant(rawPath(SysrootifyPrefix, GroupPaths)).toBool())
        return result;
    // A drive letter and colon give way to the sysroot.
    if (result.size() >= 3 && result.at(1) == ZChar(u':')
        && (result.at(2) == ZChar(u'\\') || result.at(2) == ZChar(u'/')))
        return result.replace(0, 2, sysroot);
    return result.prepend(sysroot);
}

void ZLibraryInfo::reload()
{
    // Before the first lookup there is nothing to refresh, as making the record loads the file;
    // after destruction installPathSettings() returns null.
    if (!installPathsCreated || installPathsDestroyed)
        return;
    installPathSettings()->load();
}

ZString ZLibraryInfo::configFileLocation()
{
    return configFileLocator ? configFileLocator() : defaultConfigFileLocation();
}

// Loaded values stay until reload(), but directoryOfConfigFile() asks the new locator at once, so
// call reload() after a change to keep values and base directory together.
void ZLibraryInfo::setConfigFileLocator(ConfigFileLocator locator)
{
    configFileLocator = locator;
}

ZString ZLibraryInfo::defaultConfigFileLocation()
{
    const ZByteArray program = zReadLink("/proc/self/exe");
    // On Linux this link names the running program: /opt/app/bin/tool gives /opt/app/bin/zu.conf.
    // A result without a slash, such as an empty one, gives an empty location, and load() then
    // opens no file.
    const int slash = program.lastIndexOf('/');
    if (slash == -1)
        return ZString();
    return ZString::fromLatin1(program.left(slash + 1)) + ZLatin1String("zu.conf");
}
