// VornProperty: the run's persistent properties. Built-in ones come from the
// install-path lookup (with their "/get", "/src", "/dev" and "/raw" variants) and
// two version numbers; stored ones live in the user's settings file of
// organisation "RaDovered", application "Vorn". It answers the evaluator's
// property references and runs the "-query", "-set" and "-unset" commands.
//
// A built-in value wins over a stored one of the same name unless it is null (an
// empty built-in value still wins). The settings file is opened on the first
// stored-property access and written at the latest when the object is destroyed,
// so the driver destroys it before the process exits. Not copyable.
#ifndef VORNPROPERTY_H
#define VORNPROPERTY_H

#include "prostring.h"
#include "vornpropertysource.h"
#include "zhash.h"
#include "zstringlist.h"

#include <memory>

class ZSettings;

class VornProperty : public VornPropertySource
{
public:
    VornProperty();
    ~VornProperty();

    // Reads "zu.conf" again and refills the built-in values.
    void reload() override;
    // The property's value; null when it is neither built in nor stored.
    ProString value(const ProKey &name) override;
    ZString storedPropertiesFailure() const override { return lastFailure; }

    // Runs the property command of the run's mode on the run's property names;
    // false is a failed command (the driver exits with 101).
    bool exec();
    // The same for a given run mode (set, unset or query; any other does nothing
    // and succeeds) and words. Output goes to standard output.
    bool exec(int runMode, const ZStringList &names);

    // Opens the settings file on first use; later calls do nothing.
    void initSettings();

private:
    Z_DISABLE_COPY(VornProperty)

    bool storedPropertiesReadable();
    bool settingsStorable();
    bool changeStored(const char *message, const ZString &name);
    bool setProperties(const ZStringList &names);
    bool unsetProperties(const ZStringList &names);
    bool queryProperties(const ZStringList &names);
    void listProperties();

    std::unique_ptr<ZSettings> settings;
    // What storedPropertiesFailure() answers.
    ZString lastFailure;
    ZHash<ProKey, ProString> builtinValues;
};

#endif // VORNPROPERTY_H
