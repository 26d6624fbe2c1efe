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
    // Whether the given name was clean and held no "$", backslash or quote: its
    // own local form.
    bool isPlainLocal() const
    {
        local();
        return plainLocal;
    }
    // The local form of any text: what local() gives for a name given so.
    // *plainClean (when asked) tells whether the text was clean and held no "$",
    // backslash or quote, and so is its own local form.
    static ZString localForm(const ZString &text, bool *plainClean = nullptr);

    // Whether the text is relative and made of plain segments only (none empty,
    // "." or "..") without "$", backslash or quote: its own local form.
    static bool isPlainRelative(const ZString &text);
    // Whether the directory, followed by "/" and any plain relative name, gives
    // a text that is its own local form: no "$", backslash or quote, and clean
    // after the join ("." and names ending in "/" are not).
    static bool joinsPlainly(const ZString &dir);
    // The name dir + "/" + name for a directory that joinsPlainly and a plain
    // relative name; its local form is the joined text, taken as it is.
    static DepFileName joined(const ZString &dir, const ZString &name);
    // The name of a text known to be clean without "$", backslash or quote: its
    // own local form, taken as it is.
    static DepFileName ofPlainText(const ZString &text);
    // The clean form of dir + "/" + path, worked out by dropping a directory
    // segment for each leading ".." of the path, for an absolute directory that
    // joinsPlainly and a path of leading ".." segments and then plain ones that
    // does not climb above the root. False for anything else.
    static bool joinedClean(const ZString &dir, const ZString &path, ZString *result);

private:
    bool null;
    ZString given;
    mutable ZString localName;
    mutable bool plainLocal = false;
};

#endif // DEPFILENAME_H
