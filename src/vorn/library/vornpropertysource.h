// VornPropertySource: what the evaluator asks of the persistent properties. The
// application's properties object implements it; the language only reads through it.
//
// No data and no virtual destructor: the owner (the driver) keeps the object alive
// for the whole run and never deletes it through this interface.
#ifndef VORNPROPERTYSOURCE_H
#define VORNPROPERTYSOURCE_H

#include "prostring.h"

class VornPropertySource
{
public:
    // The property's value: a built-in property, else the stored setting, else an
    // empty word.
    virtual ProString value(const ProKey &name) = 0;
    // Refills the built-in properties, so that later answers follow a changed
    // install-path file.
    virtual void reload() = 0;

protected:
    ~VornPropertySource() { }
};

#endif // VORNPROPERTYSOURCE_H
