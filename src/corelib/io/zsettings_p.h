// The back ends of ZSettings, the shared file records and the INI text format.
//
// ZSettingsPrivate holds what the facade needs (group stack and prefix, flags)
// and the value text forms; ZConfFileSettingsPrivate keeps the list of files,
// each a ZSettingsFile record shared by every back end of the process that names
// the same absolute path (reference counted; released records wait in a small
// cache). Full keys are group path and name joined by "/", compared in UTF-16
// code-unit order.
#ifndef ZSETTINGS_P_H
#define ZSETTINGS_P_H

#include "zbytearray.h"
#include "zdatetime.h"
#include "zmap.h"
#include "zsettings.h"
#include "zstack.h"
#include "zstring.h"
#include "zstringlist.h"
#include "zvariant.h"
#include "zvector.h"

class ZIODevice;
struct ZSettingsDiskState;

// Section name ("" for the top level, else the group followed by "/") to the raw
// text of the section, and full key to value.
typedef ZMap<ZString, ZByteArray> UnparsedSettingsMap;
typedef ZMap<ZString, ZVariant> ParsedSettingsMap;

class ZSettingsPrivate
{
public:
    enum ChildSpec { AllKeys = 0, ChildKeys = 1, ChildGroups = 2 };

    ZSettingsPrivate(ZSettings::Format format, ZSettings::Scope scope, const ZString &organization,
        const ZString &application);
    virtual ~ZSettingsPrivate();

    virtual void removeKey(const ZString &key) = 0;
    virtual void storeValue(const ZString &key, const ZVariant &value) = 0;
    virtual bool lookupValue(const ZString &key, ZVariant *value) const = 0;
    virtual ZStringList childNames(const ZString &prefix, ChildSpec spec) const = 0;
    virtual void clearAll() = 0;
    virtual void syncFiles() = 0;
    virtual void flush() = 0;
    virtual bool canWrite() const = 0;
    virtual ZString firstFileName() const = 0;

    // Leading slashes dropped, runs of slashes folded to one, a trailing one dropped.
    static ZString tidyKey(const ZString &key);
    // The group prefix followed by the tidied key (which must not be empty).
    ZString fullKey(const ZString &key) const;
    void pushGroup(const ZString &tidiedName);
    // False when the stack is empty.
    bool popGroup();
    // Sets the pending flag, flushes every file, clears the flag.
    void requestUpdate();

    // --- INI escapes and value text forms ---
    static void escapeIniKey(const ZString &key, ZByteArray &result);
    static void unescapeIniKey(const ZByteArray &bytes, int from, int to, ZString &result);
    static void escapeIniValue(const ZString &text, ZByteArray &result);
    static void escapeIniValueList(const ZStringList &list, ZByteArray &result);
    // True when the text is a list (it holds an unquoted comma): then the
    // elements are in list, else the value is in text.
    static bool unescapeIniValue(
        const ZByteArray &bytes, int from, int to, ZString &text, ZStringList &list);
    static ZString valueToIniText(const ZVariant &value);
    static ZVariant iniTextToValue(const ZString &text);
    static ZStringList valuesToIniTexts(const ZVariantList &values);
    static ZVariant iniTextsToValue(const ZStringList &texts);

    ZSettings::Format format;
    ZSettings::Scope scope;
    ZString organizationName;
    ZString applicationName;
    ZStack<ZString> groupStack;
    ZString groupPrefix;
    bool fallbacks = true;
    bool pendingChanges = false;
    // The first file's access error as the last sync of this back end left it.
    ZString firstFileError;
};

// One settings file of the process (one record per absolute path).
class ZSettingsFile
{
public:
    // The record of the file, shared: made absolute, looked up among the records
    // in use, then among the released ones, else new.
    static ZSettingsFile *acquire(const ZString &fileName, bool userPermissions);
    // Drops one reference; the last one parks the record in the released cache
    // (or destroys it when it never saw a file).
    static void release(ZSettingsFile *file);

    // Parses the sections that can hold the key (and, for the second, every key
    // under the group prefix).
    void parseSectionFor(const ZString &key);
    void parseSectionsUnder(const ZString &prefix);
    void parseAllSections();
    // Whether the file could be written now (creating missing directories); the
    // reason of a no goes to errorString when it is not null.
    bool testWritable(ZString *errorString = nullptr) const;
    // Writes the pending changes, under the file's lock and after reading the file
    // again, or only re-reads it when nothing is pending and it changed on disk.
    void sync();

    ZString path;
    ZDateTime modified;
    zint64 size = 0;
    UnparsedSettingsMap unparsedSections;
    ParsedSettingsMap storedValues;
    ParsedSettingsMap pendingSets;
    ParsedSettingsMap pendingRemovals; // a set of keys; the values are invalid
    int ref = 1;
    bool userPermissions = false;
    // Why the last sync could not read or write the file; empty after one that
    // could (a sync that finds the file unchanged keeps it).
    ZString accessError;

private:
    ZSettingsFile(const ZString &absolutePath, bool userPermissions);
    void parseSectionsMatching(const ZString &key, bool withDescendants);
    // Replaces what was read with the file's content now (nothing for a missing
    // file); false, with accessError set, when it cannot be read.
    bool readFromDisk(const ZSettingsDiskState &now);
    friend class ZSettingsFileRegistry;
};

class ZConfFileSettingsPrivate : public ZSettingsPrivate
{
public:
    ZConfFileSettingsPrivate(ZSettings::Format format, ZSettings::Scope scope,
        const ZString &organization, const ZString &application);
    ZConfFileSettingsPrivate(const ZString &fileName, ZSettings::Format format);
    ~ZConfFileSettingsPrivate() override;

    void removeKey(const ZString &key) override;
    void storeValue(const ZString &key, const ZVariant &value) override;
    bool lookupValue(const ZString &key, ZVariant *value) const override;
    ZStringList childNames(const ZString &prefix, ChildSpec spec) const override;
    void clearAll() override;
    void syncFiles() override;
    void flush() override;
    bool canWrite() const override;
    ZString firstFileName() const override;

    // The directory (ending in "/") where files of the format and scope live.
    static ZString settingsDirectory(ZSettings::Format format, ZSettings::Scope scope);

    // --- INI text ---
    // One line from position pos on (pos moves to its end); false when none is left.
    static bool nextIniLine(
        const ZByteArray &data, int &pos, int &lineStart, int &lineLength, int &equalsPos);
    // False when a header lacks its "]" (the rest is still split). A UTF-8
    // byte-order mark at the start is skipped.
    static bool splitIniSections(const ZByteArray &data, UnparsedSettingsMap &sections);
    // False when a line holds no "=" (such lines are skipped).
    static bool parseIniSection(
        const ZString &section, const ZByteArray &text, ParsedSettingsMap &values);
    // False when a line could not be written; writing stops there.
    static bool writeIniText(ZIODevice &device, const ParsedSettingsMap &values);

    ZVector<ZSettingsFile *> files;
    ZString suffix;

private:
    void initFormat();
};

#endif // ZSETTINGS_P_H
