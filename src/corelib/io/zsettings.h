// ZSettings: keyed values with "/"-separated groups, kept in INI text files.
//
// A settings object owns one back end over an ordered list of files, most
// specific first; every file is one shared record per absolute path in the
// process, so two objects on the same file see each other's changes at once.
// Every setValue and remove is on disk (or has failed, and stays pending) when
// it returns. Keys are case-sensitive; "a", "/a" and "a/" name the same entry.
#ifndef ZSETTINGS_H
#define ZSETTINGS_H

#include "zstring.h"
#include "zstringlist.h"
#include "zvariant.h"

class ZSettingsPrivate;

class ZSettings
{
public:
    enum Scope { UserScope = 0, SystemScope = 1 };
    // Both formats read and write the same INI text; the format only chooses the
    // suffix of the file names built from organisation and application.
    enum Format { NativeFormat = 0, IniFormat = 1 };

    // The files of the user scope (unless scope is SystemScope), then of the
    // system scope, for application and organisation, in NativeFormat.
    ZSettings(Scope scope, const ZString &organization, const ZString &application = ZString());
    // Exactly the named file, made absolute.
    ZSettings(const ZString &fileName, Format format);
    ~ZSettings();

    void beginGroup(const ZString &prefix);
    void endGroup();
    ZString group() const;

    ZVariant value(const ZString &key, const ZVariant &defaultValue = ZVariant()) const;
    void setValue(const ZString &key, const ZVariant &value);
    // An empty key inside a group removes the group with everything under it; an
    // empty key at the top level is refused with a warning.
    void remove(const ZString &key);
    bool contains(const ZString &key) const;

    ZStringList allKeys() const;
    ZStringList childKeys() const;
    ZStringList childGroups() const;

    void setFallbacksEnabled(bool enabled);
    bool fallbacksEnabled() const;

    // Writes pending changes and re-reads files changed on disk.
    void sync();
    bool isWritable() const;
    // AccessError when the first file could not be read or written at the last
    // sync (each setValue and remove ends with one); a change that was not
    // written stays pending. errorString() says why, and is empty with NoError.
    enum Status { NoError = 0, AccessError = 1 };
    Status status() const;
    ZString errorString() const;
    // The first (most specific) file; null when there is none.
    ZString fileName() const;
    Format format() const;
    Scope scope() const;
    ZString organizationName() const;
    ZString applicationName() const;

private:
    Z_DISABLE_COPY(ZSettings)
    ZSettingsPrivate *d;
};

#endif // ZSETTINGS_H
