// A file name as the dependency scanner and the library searches keep it: the
// name as given and its local form, computed once on first use.
//
// A null DepFileName (made from a null string, or default-built) stands for no file
// at all; its local name is never computed and stays null. The given name is the
// text without one pair of surrounding double quotes. Copies share the computed
// local name.
#ifndef DEPFILENAME_H
#define DEPFILENAME_H

#include "zstring.h"

class DepFileName
{
public:
    DepFileName() : null(true) { }
    explicit DepFileName(const ZString &name);

    bool isNull() const { return null; }
    const ZString &givenName() const { return given; }
    // The given name with environment references expanded, cleaned, and with
    // backslashes turned into "/".
    const ZString &local() const;
    // The local form of any text: what local() gives for a name given so.
    static ZString localForm(const ZString &text);

private:
    bool null;
    ZString given;
    mutable ZString localName;
};

#endif // DEPFILENAME_H
