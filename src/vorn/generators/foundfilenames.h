// FoundFileNames: the names of files and folders that vorn found on disk, as the
// Literals of MakeQuoting: a make reference inside one of them ("$(...)" in a file
// name from a directory listing) is text of that name, not a reference for make.
//
// It keeps each found path that holds a make reference, its segments that hold
// one, and for each such segment the segment without its extension: an object, a
// program or a generated file named after a found file keeps that stem, wherever
// it lies in the name. A name asked about that no kept text covers is looked for
// on disk once, relative to the folder it is named from: the base directory (the
// makefile's folder, where make runs) unless the caller names another (the
// project's folder, for the names a project gives); a name that exists is found
// too. Only names that hold a make reference are ever asked about, so most
// projects keep nothing here.
#ifndef FOUNDFILENAMES_H
#define FOUNDFILENAMES_H

#include "generators/makequoting.h"

#include "zhash.h"
#include "zlist.h"
#include "zset.h"
#include "zstring.h"

class FoundFileNames : public MakeQuoting::Literals
{
public:
    FoundFileNames() = default;
    FoundFileNames(const FoundFileNames &) = delete;
    FoundFileNames &operator=(const FoundFileNames &) = delete;

    // The folder that relative names are looked for in.
    void setBaseDirectory(const ZString &directory) { baseDirectory = directory; }

    // Records the path and its segments (separated by "/" or "\") that hold a
    // make reference.
    void add(const ZString &path) const;

    // Whether a kept text covers the reference, or else whether the name exists
    // on disk (it is then recorded).
    bool isLiteral(const ZString &name, int index, int length) const override;
    // Whether the name holds a "$(...)" (what an environment expansion replaces)
    // and each of them is literal, so that the name is to be taken without that
    // expansion; a relative name is looked for relative to the base directory,
    // or to the folder given.
    bool holdsOnlyLiteralEnvironmentReferences(const ZString &name) const;
    bool holdsOnlyLiteralEnvironmentReferences(const ZString &name, const ZString &folder) const;

private:
    void keep(const ZString &text) const;
    bool covers(const ZString &name, int index, int length) const;
    bool isLiteralIn(const ZString &name, int index, int length, const ZString &folder) const;

    // Where a reference lies in a kept text: the units before it and the text's
    // length.
    struct Placement
    {
        int offset;
        int length;
    };

    // The kept texts, and for each reference text the distinct places it has in
    // them: a name is matched against a few texts of the right length around its
    // reference, never against all of them.
    mutable ZSet<ZString> texts;
    mutable ZHash<ZString, ZList<Placement>> placements;
    ZString baseDirectory;
    // The names looked for on disk, each joined to the folder it was looked for in.
    mutable ZSet<ZString> lookedFor;
};

#endif // FOUNDFILENAMES_H
