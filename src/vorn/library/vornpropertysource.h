// VornPropertySource: what the evaluator asks of the persistent properties. The
// application's properties object implements it; the language only reads through it.
//
// No data and no virtual destructor: the owner (the driver) keeps the object alive
// for the whole run and never deletes it through this interface.
#ifndef VORNPROPERTYSOURCE_H
#define VORNPROPERTYSOURCE_H

#include "prostring.h"
#include "zstring.h"

class VornPropertySource
{
public:
    // The property's value: a built-in property, else the stored setting, else an
    // empty word.
    virtual ProString value(const ProKey &name) = 0;
    // Why the stored properties could not be read when value() last looked one
    // up: the file's name, ": " and the system's reason ("not a regular file").
    // Empty when they could be read, or were not looked at.
    virtual ZString storedPropertiesFailure() const { return ZString(); }
    // Refills the built-in properties, so that later answers follow a changed
    // install-path file.
    virtual void reload() = 0;

protected:
    ~VornPropertySource() { }
};

#endif // VORNPROPERTYSOURCE_H
