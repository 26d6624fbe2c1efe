// ZSettings, its INI-file back end and the shared records of settings files.
#include "zsettings.h"
#include "zsettings_p.h"

#include "zbuffer.h"
#include "zdir.h"
#include "zfileinfo.h"
#include "zhash.h"
#include "zlibraryinfo.h"
#include "zlogging.h"
#include "zsettingsdisk_p.h"

namespace {

const int releasedCacheMaxCost = 100;

// Every record held by a back end, and the recently released ones (oldest first,
// total cost at most 100). Records left in the cache die with the process.
class ZSettingsFileRegistryData
{
public:
    // The cost is stored as it was charged at release, so that taking the record out again
    // subtracts exactly what was added to releasedCost.
    struct Released
    {
        ZSettingsFile *file;
        int cost;
    };

    ~ZSettingsFileRegistryData();

    // Keyed by absolute path. A record is either here or in released: release() takes it out of
    // this map before caching it, and acquire() takes it out of the cache before putting it back
    // here.
    ZHash<ZString, ZSettingsFile *> inUse;
    ZVector<Released> released;
    int releasedCost = 0;
};

// A plain bool has no destructor to run, so release() can still read it after the registry is
// gone.
bool registryDestroyed = false;

// Deletes the cached records alone. Those still in inUse belong to their holders, whose later
// release() sees the flag and deletes them without the registry.
ZSettingsFileRegistryData::~ZSettingsFileRegistryData()
{
    for (int i = 0; i < released.size(); ++i)
        delete released.at(i).file;
    registryDestroyed = true;
}

ZSettingsFileRegistryData &registry()
{
    static ZSettingsFileRegistryData data;
    return data;
}

// Adds the slash only where it lacks, so a home directory of "/" gives "/.config/" and not
// "//.config/".
ZString withSlash(const ZString &directory)
{
    if (directory.endsWith(ZChar(u'/')))
        return directory;
    return directory + ZChar(u'/');
}

struct SettingsDirectories
{
    ZString user;
    ZString system;
};

// With the home directory /home/u, an unset or empty XDG_CONFIG_HOME gives /home/u/.config/, the
// value /cfg gives /cfg/, and the relative value cfg is taken from the home directory:
// /home/u/cfg/.
SettingsDirectories makeSettingsDirectories()
{
    SettingsDirectories directories;
    directories.system = ZLibraryInfo::path(ZLibraryInfo::Settings) + ZChar(u'/');
    const ZString home = ZDir::homePath();
    const ZString xdg = ZString::fromLocal8Bit(zGetEnv("XDG_CONFIG_HOME"));
    if (xdg.isEmpty())
        directories.user = withSlash(home) + ZLatin1String(".config/");
    else if (xdg.startsWith(ZChar(u'/')))
        directories.user = xdg + ZChar(u'/');
    else
        directories.user = withSlash(home) + xdg + ZChar(u'/');
    return directories;
}

// Makes the key of the registry, so that a relative and an absolute spelling of one name share a
// record. An empty name stays empty.
ZString absoluteFilePath(const ZString &fileName)
{
    if (fileName.isEmpty())
        return fileName;
    return ZFileInfo(fileName).absoluteFilePath();
}

} // namespace

// --- The shared file records ---

class ZSettingsFileRegistry
{
public:
    static ZSettingsFile *create(const ZString &path, bool userPermissions)
    {
        return new ZSettingsFile(path, userPermissions);
    }
};

ZSettingsFile::ZSettingsFile(const ZString &absolutePath, bool userPerms)
    : path(absolutePath), userPermissions(userPerms)
{ }

// Looks among the records in use, then in the cache, and makes a new one last. Each call needs one
// release(). The userPermissions argument counts only for a new record: one that is found keeps
// the flag it was made with.
ZSettingsFile *ZSettingsFile::acquire(const ZString &fileName, bool userPermissions)
{
    const ZString absolutePath = absoluteFilePath(fileName);
    ZSettingsFileRegistryData &data = registry();
    if (ZSettingsFile *file = data.inUse.value(absolutePath)) {
        ++file->ref;
        return file;
    }
    for (int i = 0; i < data.released.size(); ++i) {
        ZSettingsFile *file = data.released.at(i).file;
        if (file->path != absolutePath)
            continue;
        // The cost is read from the cache entry, so it has to be subtracted before the entry is
        // removed.
        data.releasedCost -= data.released.at(i).cost;
        data.released.remove(i);
        data.inUse.insert(absolutePath, file);
        // The count fell to 0 when the record was released, so this caller is its first holder
        // again.
        file->ref = 1;
        return file;
    }
    ZSettingsFile *file = ZSettingsFileRegistry::create(absolutePath, userPermissions);
    data.inUse.insert(absolutePath, file);
    return file;
}

// Gives back one hold on the record. The last one moves it to the cache, with its values and its
// known size and time, so that a later acquire() and sync() need not read an unchanged file again.
void ZSettingsFile::release(ZSettingsFile *file)
{
    if (--file->ref > 0)
        return;
    // Checked before registry() is called, because the maps may not be touched once their
    // destructor has run.
    if (registryDestroyed) {
        delete file;
        return;
    }
    ZSettingsFileRegistryData &data = registry();
    data.inUse.remove(file->path);
    // Counts the parsed values only, in whole steps of four: 40 values cost 10 + 10 = 20, 363 cost
    // 100 and can still be cached, 364 cost 101 and cannot.
    const int cost = 10 + file->storedValues.size() / 4;
    if (file->size == 0 || cost > releasedCacheMaxCost) {
        delete file;
        return;
    }
    // Drops the oldest records until the new one fits. With 95 in use, a new cost of 15 and an
    // oldest record of 20, one deletion leaves 75, and 75 + 15 = 90 fits. The loop ends at the
    // latest with an empty cache, since a cost above the limit was turned away before.
    while (!data.released.isEmpty() && data.releasedCost + cost > releasedCacheMaxCost) {
        data.releasedCost -= data.released.first().cost;
        delete data.released.first().file;
        data.released.remove(0);
    }
    data.released.append(ZSettingsFileRegistryData::Released { file, cost });
    data.releasedCost += cost;
}

// Lookups parse only the sections that could hold their key; the others wait as raw text in
// unparsedSections.
void ZSettingsFile::parseSectionFor(const ZString &key)
{
    parseSectionsMatching(key, false);
}

void ZSettingsFile::parseSectionsUnder(const ZString &prefix)
{
    parseSectionsMatching(prefix, true);
}

// A key can sit in the section of any of its leading groups (a hand-written
// [a\b] holds a/b/x, and so may [a] as b\x): every such section is parsed, in
// name order as a full parse would, so a deeper section wins as it would there.
void ZSettingsFile::parseSectionsMatching(const ZString &key, bool withDescendants)
{
    UnparsedSettingsMap::iterator it = unparsedSections.begin();
    while (it != unparsedSections.end()) {
        const ZString &name = it.key();
        // A plain text comparison. With withDescendants the sections below the prefix count too:
        // for "a/" also those whose names begin with "a/".
        const bool holdsKey = key.startsWith(name);
        const bool below = withDescendants && name.startsWith(key);
        if (!holdsKey && !below) {
            ++it;
            continue;
        }
        // The name and the text belong to the map entry, so they are parsed before erase() ends
        // it. Erasing also keeps a section from being parsed twice, and hands back the iterator of
        // the next one.
        ZConfFileSettingsPrivate::parseIniSection(name, it.value(), storedValues);
        it = unparsedSections.erase(it);
    }
}

// Adds the sections still unparsed to the values that earlier lookups already parsed; storedValues
// is not emptied first.
void ZSettingsFile::parseAllSections()
{
    for (UnparsedSettingsMap::const_iterator it = unparsedSections.constBegin();
         it != unparsedSections.constEnd(); ++it)
        ZConfFileSettingsPrivate::parseIniSection(it.key(), it.value(), storedValues);
    unparsedSections.clear();
}

bool ZSettingsFile::testWritable(ZString *errorString) const
{
    return zSettingsCanWrite(path, errorString);
}

// Without pending changes this only reads the file, and only if it seems to have changed. With
// them it reads, merges and writes under the lock. Every failure on the way returns with
// pendingSets and pendingRemovals intact, so the next sync tries them again.
void ZSettingsFile::sync()
{
    const bool readOnly = pendingSets.isEmpty() && pendingRemovals.isEmpty();
    if (readOnly) {
        // The state is taken before the file is read. If the file changes in between, the older
        // state is remembered, and the next sync sees a difference and reads again.
        const ZSettingsDiskState now = zSettingsDiskState(path);
        // A size of 0 never counts as unchanged, so an empty file is read again at each sync.
        if (size > 0 && now.size == size && now.modified == modified)
            return;
        if (readFromDisk(now))
            accessError = ZString();
        return;
    }
    // Asked before the lock is taken; the reason for a refusal goes straight into accessError.
    if (!testWritable(&accessError))
        return;

    // Another process may change the file at the same time: the file is read again
    // under the lock, whatever its size and time say, and written before the lock
    // goes, so that neither change is lost.
    ZSettingsFileLock lock(path);
    if (!lock.isHeld()) {
        accessError = lock.errorString();
        return;
    }
    const ZSettingsDiskState now = zSettingsDiskState(path);
    // After a failed read nothing may be written: the text would hold the pending changes alone
    // and lose the rest of the file.
    if (!readFromDisk(now))
        return;

    // The whole file is written anew from storedValues, so a section left unparsed here would
    // vanish from it.
    parseAllSections();
    // Merged in a copy, so that storedValues still mirrors the file if the write fails. The
    // removals name single keys, so a key that another process has since added under a removed
    // group stays.
    ParsedSettingsMap merged = storedValues;
    for (ParsedSettingsMap::const_iterator it = pendingRemovals.constBegin();
         it != pendingRemovals.constEnd(); ++it)
        merged.remove(it.key());
    for (ParsedSettingsMap::const_iterator it = pendingSets.constBegin();
         it != pendingSets.constEnd(); ++it)
        merged.insert(it.key(), it.value());

    // The complete text is built in memory before the file is touched.
    ZByteArray text;
    ZBuffer buffer(&text);
    buffer.open(ZIODevice::WriteOnly);
    ZConfFileSettingsPrivate::writeIniText(buffer, merged);
    buffer.close();
    // A file made only to be locked is written as a new one, with a new file's mode.
    if (!zSettingsWriteFile(
            path, text, now.exists && !lock.created(), userPermissions, &accessError)) {
        lock.discardCreated();
        return;
    }

    accessError = ZString();
    // Only after the write succeeded do the merged values become the stored ones. A lookup finds
    // the same before and after, as the pending changes are now part of them.
    storedValues = merged;
    pendingSets.clear();
    pendingRemovals.clear();
    // Taken while the lock is still held, so that the next sync does not mistake this write for a
    // change by another process.
    const ZSettingsDiskState written = zSettingsDiskState(path);
    size = written.size;
    modified = written.modified;
}

// Replaces what is known of the file, but leaves the pending changes alone. The text is only split
// into sections here; they are parsed on demand. A missing file is a success without values. After
// a failed read both maps are empty, while size and modified keep their old values.
bool ZSettingsFile::readFromDisk(const ZSettingsDiskState &now)
{
    unparsedSections.clear();
    storedValues.clear();
    if (now.exists) {
        ZByteArray bytes;
        if (!zSettingsReadFile(path, &bytes, &accessError))
            return false;
        if (!bytes.isEmpty())
            ZConfFileSettingsPrivate::splitIniSections(bytes, unparsedSections);
    }
    size = now.size;
    modified = now.modified;
    return true;
}

// --- ZSettingsPrivate ---

ZSettingsPrivate::ZSettingsPrivate(ZSettings::Format fmt, ZSettings::Scope scp,
    const ZString &organization, const ZString &application)
    : format(fmt), scope(scp), organizationName(organization), applicationName(application)
{ }

ZSettingsPrivate::~ZSettingsPrivate() = default;

// Drops leading and trailing slashes and joins runs of them: "//a//b/" becomes "a/b", and "///"
// becomes an empty string.
ZString ZSettingsPrivate::tidyKey(const ZString &key)
{
    ZString result;
    result.reserve(key.size());
    bool lastWasSlash = true; // drops the leading slashes
    for (int i = 0; i < key.size(); ++i) {
        const ZChar c = key.at(i);
        if (c == ZChar(u'/')) {
            if (lastWasSlash)
                continue;
            lastWasSlash = true;
        } else {
            lastWasSlash = false;
        }
        result += c;
    }
    // Runs were already joined, so at most one slash is left at the end.
    if (result.endsWith(ZChar(u'/')))
        result.chop(1);
    return result;
}

ZString ZSettingsPrivate::fullKey(const ZString &key) const
{
    return groupPrefix + tidyKey(key);
}

// Keeps groupPrefix either empty or ending in a slash, so that a key can be appended directly.
// Pushing "a" and then "b/c" gives "a/b/c/". An empty name is stacked too, without touching the
// prefix, so that its endGroup() finds a match.
void ZSettingsPrivate::pushGroup(const ZString &tidiedName)
{
    groupStack.push(tidiedName);
    if (!tidiedName.isEmpty())
        groupPrefix += tidiedName + ZChar(u'/');
}

bool ZSettingsPrivate::popGroup()
{
    if (groupStack.isEmpty())
        return false;
    const ZString name = groupStack.pop();
    // Takes off the name and its slash: popping "b/c" chops 3 + 1 characters from "a/b/c/" and
    // leaves "a/".
    if (!name.isEmpty())
        groupPrefix.chop(name.size() + 1);
    return true;
}

// Flushes at once rather than later, so each change reaches the disk, or fails, before the caller
// goes on. The flag is set during the flush, and a nested call returns without starting another.
void ZSettingsPrivate::requestUpdate()
{
    if (pendingChanges)
        return;
    pendingChanges = true;
    flush();
    pendingChanges = false;
}

// --- ZConfFileSettingsPrivate ---

ZConfFileSettingsPrivate::ZConfFileSettingsPrivate(ZSettings::Format fmt, ZSettings::Scope scp,
    const ZString &organization, const ZString &application)
    : ZSettingsPrivate(fmt, scp, organization, application)
{
    // Has to come first, since the file names below are built with suffix.
    initFormat();
    const ZString org
        = organization.isEmpty() ? ZString(ZLatin1String("Unknown Organization")) : organization;
    const ZString appFile = org + ZChar(u'/') + application + suffix;
    const ZString orgFile = org + suffix;

    // The order of files is the order of lookup, and the first one takes every write. For user
    // scope it is the user's application file (org/app.conf), the user's organization file
    // (org.conf), then the same two of the system. System scope has only the last two, and an
    // empty application name leaves out the application files.
    if (scp == ZSettings::UserScope) {
        const ZString userDirectory = settingsDirectory(fmt, ZSettings::UserScope);
        if (!application.isEmpty())
            files.append(ZSettingsFile::acquire(userDirectory + appFile, true));
        files.append(ZSettingsFile::acquire(userDirectory + orgFile, true));
    }
    const ZString systemDirectory = settingsDirectory(fmt, ZSettings::SystemScope);
    if (!application.isEmpty())
        files.append(ZSettingsFile::acquire(systemDirectory + appFile, false));
    files.append(ZSettingsFile::acquire(systemDirectory + orgFile, false));
    syncFiles();
}

ZConfFileSettingsPrivate::ZConfFileSettingsPrivate(const ZString &fileName, ZSettings::Format fmt)
    : ZSettingsPrivate(fmt, ZSettings::UserScope, ZString(), ZString())
{
    initFormat();
    // With this single file there is nothing to fall back to, whatever the fallbacks flag says.
    files.append(ZSettingsFile::acquire(fileName, true));
    syncFiles();
}

// The records may be shared with other settings objects, so they are released and not deleted.
ZConfFileSettingsPrivate::~ZConfFileSettingsPrivate()
{
    for (int i = 0; i < files.size(); ++i)
        ZSettingsFile::release(files.at(i));
}

void ZConfFileSettingsPrivate::initFormat()
{
    suffix = format == ZSettings::IniFormat ? ZString(ZLatin1String(".ini"))
                                            : ZString(ZLatin1String(".conf"));
}

ZString ZConfFileSettingsPrivate::settingsDirectory(
    ZSettings::Format format, ZSettings::Scope scope)
{
    // Both formats share the directories, which are fixed for the whole run.
    Z_UNUSED(format);
    static const SettingsDirectories directories = makeSettingsDirectories();
    return scope == ZSettings::UserScope ? directories.user : directories.system;
}

// Removes the key and everything below it, from the first file only: a value of the same key in a
// later file shows through again. The slash in under keeps neighbours apart, so that removing "a"
// takes "a/x" but not "ab".
void ZConfFileSettingsPrivate::removeKey(const ZString &key)
{
    if (files.isEmpty())
        return;
    ZSettingsFile *file = files.first();
    const ZString under = key + ZChar(u'/');
    // Keys in unparsed sections would otherwise be missed by the scan of storedValues below.
    file->parseSectionsUnder(under);

    ParsedSettingsMap::iterator it = file->pendingSets.lowerBound(under);
    while (it != file->pendingSets.end() && it.key().startsWith(under))
        it = file->pendingSets.erase(it);
    file->pendingSets.remove(key);

    // The map is sorted, so the keys with this prefix lie together from lowerBound() on. They are
    // only marked here; sync() takes them out of the file. The values in pendingRemovals carry no
    // meaning.
    ParsedSettingsMap::const_iterator stored = file->storedValues.lowerBound(under);
    for (; stored != file->storedValues.constEnd() && stored.key().startsWith(under); ++stored)
        file->pendingRemovals.insert(stored.key(), ZVariant());
    if (file->storedValues.contains(key))
        file->pendingRemovals.insert(key, ZVariant());
}

void ZConfFileSettingsPrivate::storeValue(const ZString &key, const ZVariant &value)
{
    if (files.isEmpty())
        return;
    ZSettingsFile *file = files.first();
    // A key is never in both pending maps: setting it withdraws its removal, and removeKey() drops
    // a pending set.
    file->pendingRemovals.remove(key);
    file->pendingSets.insert(key, value);
}

// Tries the files in order, a pending set before the stored value. A pending removal hides the
// stored value of its own file only, so the search goes on to the next. When nothing is found,
// value is left untouched, which ZSettings::value relies on for its default.
bool ZConfFileSettingsPrivate::lookupValue(const ZString &key, ZVariant *value) const
{
    for (int i = 0; i < files.size(); ++i) {
        ZSettingsFile *file = files.at(i);
        ParsedSettingsMap::const_iterator it = file->pendingSets.constFind(key);
        if (it != file->pendingSets.constEnd()) {
            *value = it.value();
            return true;
        }
        // Must precede the search, as it may add the key to storedValues.
        file->parseSectionFor(key);
        it = file->storedValues.constFind(key);
        if (it != file->storedValues.constEnd() && !file->pendingRemovals.contains(key)) {
            *value = it.value();
            return true;
        }
        if (!fallbacks)
            break;
    }
    return false;
}

namespace {

// The rest is a key without the prefix. "b/c" gives "b/c" for AllKeys, nothing for ChildKeys and
// "b" for ChildGroups; "x" gives "x" for the first two and nothing for ChildGroups.
void addChildName(ZStringList &names, const ZString &rest, ZSettingsPrivate::ChildSpec spec)
{
    const int slash = rest.indexOf(ZChar(u'/'));
    switch (spec) {
    case ZSettingsPrivate::AllKeys:
        names.append(rest);
        break;
    case ZSettingsPrivate::ChildKeys:
        if (slash == -1)
            names.append(rest);
        break;
    case ZSettingsPrivate::ChildGroups:
        if (slash != -1)
            names.append(rest.left(slash));
        break;
    }
}

// Keeps the first of every run of equal names (the list is sorted).
void removeAdjacentDuplicates(ZStringList &names)
{
    ZStringList unique;
    for (int i = 0; i < names.size(); ++i) {
        if (unique.isEmpty() || unique.last() != names.at(i))
            unique.append(names.at(i));
    }
    names = unique;
}

} // namespace

ZStringList ZConfFileSettingsPrivate::childNames(const ZString &prefix, ChildSpec spec) const
{
    ZStringList names;
    for (int i = 0; i < files.size(); ++i) {
        ZSettingsFile *file = files.at(i);
        if (prefix.isEmpty())
            file->parseAllSections();
        else
            file->parseSectionsUnder(prefix);

        ParsedSettingsMap::const_iterator it = file->storedValues.lowerBound(prefix);
        for (; it != file->storedValues.constEnd() && it.key().startsWith(prefix); ++it) {
            // Removals hide names of their own file only, in step with lookupValue().
            if (!file->pendingRemovals.contains(it.key()))
                addChildName(names, it.key().mid(prefix.size()), spec);
        }
        it = file->pendingSets.lowerBound(prefix);
        for (; it != file->pendingSets.constEnd() && it.key().startsWith(prefix); ++it)
            addChildName(names, it.key().mid(prefix.size()), spec);
        if (!fallbacks)
            break;
    }
    // Sorting brings equal names together for the next step. They arise when several files hold a
    // key, or when b/x and b/y both give the group "b".
    names.sort();
    removeAdjacentDuplicates(names);
    return names;
}

void ZConfFileSettingsPrivate::clearAll()
{
    if (files.isEmpty())
        return;
    ZSettingsFile *file = files.first();
    // Without this, keys in unparsed sections would not be among the removals and would survive
    // the next sync.
    file->parseAllSections();
    file->pendingSets.clear();
    file->pendingRemovals = file->storedValues;
}

void ZConfFileSettingsPrivate::syncFiles()
{
    for (int i = 0; i < files.size(); ++i)
        files.at(i)->sync();
    // Only the first file's error is reported, that being the one that takes the writes; a failure
    // in a fallback file does not show.
    firstFileError = files.isEmpty() ? ZString() : files.first()->accessError;
}

void ZConfFileSettingsPrivate::flush()
{
    syncFiles();
}

bool ZConfFileSettingsPrivate::canWrite() const
{
    return !files.isEmpty() && files.first()->testWritable();
}

ZString ZConfFileSettingsPrivate::firstFileName() const
{
    return files.isEmpty() ? ZString() : files.first()->path;
}

// --- ZSettings ---

ZSettings::ZSettings(Scope scope, const ZString &organization, const ZString &application)
    : d(new ZConfFileSettingsPrivate(NativeFormat, scope, organization, application))
{ }

ZSettings::ZSettings(const ZString &fileName, Format format)
    : d(new ZConfFileSettingsPrivate(fileName, format))
{ }

ZSettings::~ZSettings()
{
    if (d->pendingChanges)
        d->flush();
    delete d;
}

void ZSettings::beginGroup(const ZString &prefix)
{
    d->pushGroup(ZSettingsPrivate::tidyKey(prefix));
}

void ZSettings::endGroup()
{
    if (!d->popGroup())
        zWarning("ZSettings::endGroup: No matching beginGroup()");
}

ZString ZSettings::group() const
{
    ZString prefix = d->groupPrefix;
    prefix.chop(1);
    return prefix;
}

ZVariant ZSettings::value(const ZString &key, const ZVariant &defaultValue) const
{
    // A key of slashes only tidies to nothing and is refused like an empty one.
    const ZString tidied = ZSettingsPrivate::tidyKey(key);
    if (tidied.isEmpty()) {
        zWarning("ZSettings::value: Empty key passed");
        // An empty key gives an invalid variant, not the caller's default.
        return ZVariant();
    }
    ZVariant result = defaultValue;
    d->lookupValue(d->groupPrefix + tidied, &result);
    return result;
}

void ZSettings::setValue(const ZString &key, const ZVariant &value)
{
    const ZString tidied = ZSettingsPrivate::tidyKey(key);
    if (tidied.isEmpty()) {
        zWarning("ZSettings::setValue: Empty key passed");
        return;
    }
    // The value is stored as pending first, then written by requestUpdate(). If the write fails,
    // status() tells, and lookups still find the pending value.
    d->storeValue(d->groupPrefix + tidied, value);
    d->requestUpdate();
}

void ZSettings::remove(const ZString &key)
{
    const ZString tidied = ZSettingsPrivate::tidyKey(key);
    // An empty key inside a group means the group itself: with the prefix "a/b/" the target
    // becomes "a/b", and all its keys go.
    ZString target = d->groupPrefix + tidied;
    if (tidied.isEmpty())
        target.chop(1);
    // Emptying every file by accident is too easy with an empty key: refused.
    if (target.isEmpty()) {
        zWarning("ZSettings::remove: Empty key passed");
        return;
    }
    d->removeKey(target);
    d->requestUpdate();
}

bool ZSettings::contains(const ZString &key) const
{
    const ZString tidied = ZSettingsPrivate::tidyKey(key);
    if (tidied.isEmpty())
        return false;
    ZVariant unused;
    return d->lookupValue(d->groupPrefix + tidied, &unused);
}

ZStringList ZSettings::allKeys() const
{
    return d->childNames(d->groupPrefix, ZSettingsPrivate::AllKeys);
}

ZStringList ZSettings::childKeys() const
{
    return d->childNames(d->groupPrefix, ZSettingsPrivate::ChildKeys);
}

ZStringList ZSettings::childGroups() const
{
    return d->childNames(d->groupPrefix, ZSettingsPrivate::ChildGroups);
}

void ZSettings::setFallbacksEnabled(bool enabled)
{
    // Affects lookups and name lists, which then stop after the first file; syncing still covers
    // all of them.
    d->fallbacks = enabled;
}

bool ZSettings::fallbacksEnabled() const
{
    return d->fallbacks;
}

void ZSettings::sync()
{
    d->syncFiles();
}

bool ZSettings::isWritable() const
{
    return d->canWrite();
}

ZSettings::Status ZSettings::status() const
{
    // Tells how the first file stood at the last sync; the disk is not asked again.
    return d->firstFileError.isEmpty() ? NoError : AccessError;
}

ZString ZSettings::errorString() const
{
    return d->firstFileError;
}

ZString ZSettings::fileName() const
{
    return d->firstFileName();
}

ZSettings::Format ZSettings::format() const
{
    return d->format;
}

ZSettings::Scope ZSettings::scope() const
{
    return d->scope;
}

ZString ZSettings::organizationName() const
{
    return d->organizationName;
}

ZString ZSettings::applicationName() const
{
    return d->applicationName;
}
