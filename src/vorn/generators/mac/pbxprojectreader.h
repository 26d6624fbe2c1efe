// PbxProjectReader: reads a "project.pbxproj" back, the old-style property list
// in which an Xcode project keeps its objects, so that a project referring to
// another one can name that project's objects as they were written rather than
// as it would guess them. It takes the format's strings (bare or quoted, with
// their escapes), dictionaries, lists and comments; data values are not read.
// An unquoted name in a dictionary may hold blanks, as the writer's names do
// under CONFIG no_pb_munge_key.
//
// Invariants: before a successful parse the reader holds no dictionary and
// answers no product; a failed parse leaves it so and says where it stopped.
#ifndef PBXPROJECTREADER_H
#define PBXPROJECTREADER_H

#include "zstring.h"
#include "zvariant.h"

class PbxProjectReader
{
public:
    // What a native target builds: the key of its product's file reference, the
    // product's file name and type (its explicit type, else its known one), and
    // the target's name.
    struct Product
    {
        ZString key;
        ZString path;
        ZString fileType;
        ZString targetName;
    };

    // Reads and parses the file; false when it cannot be read or parsed, with
    // errorString() saying why.
    bool readFile(const ZString &fileName);
    // Parses the text of a project file; false, with errorString() naming the line
    // where it stopped, when it is no property-list dictionary.
    bool parse(const ZString &text);
    const ZString &errorString() const { return error; }

    // The file's top dictionary; empty before a successful parse.
    const ZVariantMap &topLevel() const { return top; }
    // The product of the first native target the root project lists; false when
    // there is none, or when a key on the way names no object of the kind asked.
    bool mainProduct(Product *product) const;

private:
    ZVariantMap top;
    ZString error;
};

#endif // PBXPROJECTREADER_H
