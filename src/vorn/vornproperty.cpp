// VornProperty: built-in and stored properties, and the property commands.
#include "vornproperty.h"

#include "option.h"
#include "standardoutput.h"
#include "vornversion.h"
#include "writtenfiles.h"
#include "zglobal.h"
#include "zlibraryinfo.h"
#include "zsettings.h"
#include "zvariant.h"

#include <stdio.h>

namespace {

// One built-in location. A raw row publishes the group-0 path as it is (no
// sysroot, so no "/raw" and no "/dev" forms); a singular row has no "/get" and
// "/src" forms either.
struct BuiltinRow
{
    const char *name;
    ZLibraryInfo::PathKey key;
    bool raw;
    bool singular;
};

const BuiltinRow builtinRows[] = {
    { "ZU_SYSROOT", ZLibraryInfo::Sysroot, true, true },
    { "ZU_INSTALL_PREFIX", ZLibraryInfo::Prefix, false, false },
    { "ZU_INSTALL_ARCHDATA", ZLibraryInfo::ArchData, false, false },
    { "ZU_INSTALL_DATA", ZLibraryInfo::Data, false, false },
    { "ZU_INSTALL_DOCS", ZLibraryInfo::Documentation, false, false },
    { "ZU_INSTALL_HEADERS", ZLibraryInfo::Headers, false, false },
    { "ZU_INSTALL_LIBS", ZLibraryInfo::Libraries, false, false },
    { "ZU_INSTALL_LIBEXECS", ZLibraryInfo::LibraryExecutables, false, false },
    { "ZU_INSTALL_BINS", ZLibraryInfo::Binaries, false, false },
    { "ZU_INSTALL_TESTS", ZLibraryInfo::Tests, false, false },
    { "ZU_INSTALL_PLUGINS", ZLibraryInfo::Plugins, false, false },
    { "ZU_INSTALL_IMPORTS", ZLibraryInfo::Imports, false, false },
    { "ZU_INSTALL_ZML", ZLibraryInfo::Zml2Imports, false, false },
    { "ZU_INSTALL_TRANSLATIONS", ZLibraryInfo::Translations, false, false },
    { "ZU_INSTALL_CONFIGURATION", ZLibraryInfo::Settings, false, false },
    { "ZU_INSTALL_EXAMPLES", ZLibraryInfo::Examples, false, false },
    { "ZU_INSTALL_DEMOS", ZLibraryInfo::Examples, false, false },
    { "ZU_HOST_PREFIX", ZLibraryInfo::HostPrefix, true, false },
    { "ZU_HOST_DATA", ZLibraryInfo::HostData, true, false },
    { "ZU_HOST_BINS", ZLibraryInfo::HostBinaries, true, false },
    { "ZU_HOST_LIBS", ZLibraryInfo::HostLibraries, true, false },
    { "VORN_SPEC", ZLibraryInfo::HostSpec, true, true },
    { "VORN_XSPEC", ZLibraryInfo::TargetSpec, true, true },
};

const char *const versionNames[] = { "VORN_VERSION", "ZU_VERSION" };

ProKey suffixed(const char *name, const char *suffix)
{
    return ProKey(ZString::fromLatin1(name) + ZString::fromLatin1(suffix));
}

bool isNull(const ProString &value)
{
    return value.toZString().isNull();
}

void printText(const ZString &text)
{
    StandardOutput::write(text);
}

// The user's settings live below XDG_CONFIG_HOME when that names an absolute
// directory, else below HOME. With neither there is no place of the user's: the
// settings would name a directory below the root of the file system.
bool userSettingsDirectoryKnown()
{
    const ZByteArray configHome = zGetEnv("XDG_CONFIG_HOME");
    return configHome.startsWith('/') || !zGetEnv("HOME").isEmpty();
}

// "NAME" + suffix + ":" + value, one line.
void printEntry(const char *name, const char *suffix, const ProString &value)
{
    printText(ZString::fromLatin1(name) + ZString::fromLatin1(suffix) + ZChar(u':')
        + value.toZString() + ZChar(u'\n'));
}

} // namespace

VornProperty::VornProperty()
{
    reload();
}

VornProperty::~VornProperty() { }

void VornProperty::initSettings()
{
    if (settings)
        return;
    settings.reset(new ZSettings(
        ZSettings::UserScope, ZString::fromLatin1("RaDovered"), ZString::fromLatin1("Vorn")));
    settings->setFallbacksEnabled(false);
}

void VornProperty::reload()
{
    ZLibraryInfo::reload();
    for (const BuiltinRow &row : builtinRows) {
        if (!row.singular) {
            builtinValues.insert(suffixed(row.name, "/src"),
                ZLibraryInfo::rawPath(row.key, ZLibraryInfo::GroupEffectiveSourcePaths));
            builtinValues.insert(suffixed(row.name, "/get"),
                ZLibraryInfo::rawPath(row.key, ZLibraryInfo::GroupEffectivePaths));
        }
        const ZString groupZero = ZLibraryInfo::rawPath(row.key, ZLibraryInfo::GroupPaths);
        if (row.raw) {
            builtinValues.insert(ProKey(row.name), groupZero);
            continue;
        }
        builtinValues.insert(suffixed(row.name, "/dev"),
            ZLibraryInfo::rawPath(row.key, ZLibraryInfo::GroupDevicePaths));
        builtinValues.insert(ProKey(row.name), ZLibraryInfo::path(row.key));
        builtinValues.insert(suffixed(row.name, "/raw"), groupZero);
    }
    builtinValues.insert(ProKey("VORN_VERSION"), ProString(vornVersion));
    builtinValues.insert(ProKey("ZU_VERSION"), ProString(zuVersion));
}

ProString VornProperty::value(const ProKey &name)
{
    lastFailure.clear();
    const ZHash<ProKey, ProString>::const_iterator it = builtinValues.constFind(name);
    if (it != builtinValues.constEnd() && !isNull(it.value()))
        return it.value();
    // No setting has an empty name, and asking the settings for one only warns.
    if (name.isEmpty())
        return ProString();
    initSettings();
    const ProString stored(settings->value(name.toZString()).toString());
    if (settings->status() != ZSettings::NoError)
        lastFailure = settings->fileName() + ZLatin1String(": ") + settings->errorString();
    return stored;
}

bool VornProperty::exec()
{
    return exec(Option::runMode, Option::propertyNames);
}

bool VornProperty::exec(int runMode, const ZStringList &names)
{
    switch (runMode) {
    case Option::SetProperty:
        return setProperties(names);
    case Option::UnsetProperty:
        return unsetProperties(names);
    case Option::QueryProperty:
        if (!storedPropertiesReadable())
            return false;
        if (names.isEmpty()) {
            listProperties();
            return true;
        }
        return queryProperties(names);
    default:
        return true;
    }
}

// Whether the stored properties could be read; says why not when they could not
// (a settings file that is there but unreadable), rather than answering as if
// none were stored.
bool VornProperty::storedPropertiesReadable()
{
    initSettings();
    settings->childKeys();
    if (settings->status() == ZSettings::NoError)
        return true;
    return reportReadFailure(settings->fileName(), settings->errorString());
}

// Whether the settings can be changed at all; says why not when they cannot.
bool VornProperty::settingsStorable()
{
    if (userSettingsDirectoryKnown())
        return true;
    fputs("Cannot store properties: neither XDG_CONFIG_HOME (an absolute directory) nor HOME is "
          "set.\n",
        stderr);
    return false;
}

// False, with a message naming the settings file and the reason, when the change
// just made could not be written (or the file could not be read to make it).
// The message has the property's name, the file's and the reason, in this order.
bool VornProperty::changeStored(const char *message, const ZString &name)
{
    if (settings->status() == ZSettings::NoError)
        return true;
    fprintf(stderr, message, name.toLatin1().constData(),
        settings->fileName().toLatin1().constData(),
        settings->errorString().toLatin1().constData());
    return false;
}

// Names and values in pairs. A name without a value ends the command as a
// failure, with the pairs before it stored; so does a pair that cannot be
// stored. Names beginning with "." are skipped with their values. An empty name
// is refused: it is no property, and the settings would only warn about it.
bool VornProperty::setProperties(const ZStringList &names)
{
    bool ok = true;
    for (int i = 0; i < names.size(); i += 2) {
        if (i + 1 >= names.size())
            return false;
        const ZString &name = names.at(i);
        if (name.isEmpty()) {
            fputs("Cannot set a property without a name.\n", stderr);
            ok = false;
            continue;
        }
        if (name.startsWith(ZChar(u'.')))
            continue;
        if (!settingsStorable())
            return false;
        initSettings();
        settings->setValue(name, ZVariant(names.at(i + 1)));
        if (!changeStored("Cannot store the property %s in %s: %s\n", name))
            return false;
    }
    return ok;
}

// Removing a name that is not stored succeeds, but only where the file could
// be read to tell. An empty name is refused: removed at the top level it would
// name the whole file.
bool VornProperty::unsetProperties(const ZStringList &names)
{
    bool ok = true;
    for (const ZString &name : names) {
        if (name.isEmpty()) {
            fputs("Cannot unset a property without a name.\n", stderr);
            ok = false;
            continue;
        }
        if (name.startsWith(ZChar(u'.')))
            continue;
        if (!settingsStorable())
            return false;
        initSettings();
        settings->remove(name);
        if (!changeStored("Cannot remove the property %s from %s: %s\n", name))
            return false;
    }
    return ok;
}

bool VornProperty::queryProperties(const ZStringList &names)
{
    bool ok = true;
    for (const ZString &name : names) {
        if (names.size() > 1)
            printText(name + ZChar(u':'));
        const ProString found = value(ProKey(name));
        if (isNull(found)) {
            printText(ZString::fromLatin1("**Unknown**\n"));
            ok = false;
        } else {
            printText(found.toZString() + ZChar(u'\n'));
        }
    }
    return ok;
}

// The stored keys of the top level first, then every built-in name with those of
// its variants that say something new: "/raw" where a sysroot moved the path,
// "/get" where the effective path differs, and so on.
void VornProperty::listProperties()
{
    initSettings();
    const ZStringList keys = settings->childKeys();
    for (const ZString &key : keys)
        printText(key + ZChar(u':') + settings->value(key).toString() + ZChar(u'\n'));

    const auto listName = [this](const char *name) {
        const ProString plain = value(ProKey(name));
        const ProString raw = value(suffixed(name, "/raw"));
        const ProString get = value(suffixed(name, "/get"));
        const ProString src = value(suffixed(name, "/src"));
        const ProString dev = value(suffixed(name, "/dev"));
        printEntry(name, "", plain);
        if (!raw.isEmpty() && raw != plain)
            printEntry(name, "/raw", raw);
        if (!get.isEmpty() && get != (raw.isEmpty() ? plain : raw))
            printEntry(name, "/get", get);
        if (!src.isEmpty() && src != get)
            printEntry(name, "/src", src);
        if (!dev.isEmpty() && dev != raw)
            printEntry(name, "/dev", dev);
    };
    for (const BuiltinRow &row : builtinRows)
        listName(row.name);
    for (const char *name : versionNames)
        listName(name);
}
