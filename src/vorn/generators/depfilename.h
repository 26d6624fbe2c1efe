// A file name as the dependency scanner and the library searches keep it: the
// name as given and its local form, computed once on first use.
//
// A null DepFileName (made from a null string, or default-built) stands for no file
// at all; its local name is never computed and stays null. The given name is the
// text without one pair of surrounding double quotes. Copies share the computed
// local name. A name made by keepingReferences is the name of a file found on
// disk: the make references in it ("$(...)") are text of that name, which its
// local form keeps.
#ifndef DEPFILENAME_H
#define DEPFILENAME_H

#include "zstring.h"

class DepFileName
{
public:
    DepFileName() : null(true) { }
    explicit DepFileName(const ZString &name);
    // The name of a file found on disk, whose make references are text.
    static DepFileName keepingReferences(const ZString &name);

    bool isNull() const { return null; }
    const ZString &givenName() const { return given; }
    // Whether the local form keeps the make references (keepingReferences).
    bool keepsReferences() const { return literalReferences; }
    // The given name with environment references expanded (unless it keeps
    // them), cleaned, and with backslashes turned into "/".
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
    // segment for each leading ".." of the path (the joinedClean below), for an
    // absolute directory that joinsPlainly. False for anything else.
    static bool joinedClean(const ZString &dir, const ZString &path, ZString *result);
    // The number of segments of a clean absolute path without "$", backslashes or
    // quotes ("/" has none), or -1 for any other text.
    static int plainAbsoluteSegments(const ZString &path);
    // The clean form of base + "/" + relative for a base of baseSegments segments
    // (plainAbsoluteSegments; -1 gives false), without cleaning the whole text: the
    // relative path is ".", or leading ".." segments then plain ones without
    // backslashes or quotes, and does not climb above the root; false (nothing
    // set) for anything else. plainClean tells that the relative path is known
    // clean without "$", backslashes or quotes, so only its climbs are counted.
    static bool joinedClean(const ZString &base, int baseSegments, const ZString &relative,
        ZString *result, bool plainClean = false);

private:
    bool null;
    bool literalReferences = false;
    ZString given;
    mutable ZString localName;
    mutable bool plainLocal = false;
};

#endif // DEPFILENAME_H
