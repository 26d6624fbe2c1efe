// PathFixer: rewrites the paths of one bound project between the project's
// directory (where files are opened) and the output directory (where the build
// file names them): relative through a common ancestor within the project's
// depth, absolute beyond it, in the target's separators, cleaned on request.
//
// Invariants: the project is bound once, before the first fix, and is not owned.
// What a fix works from (the context) is worked out again whenever something it
// depends on changed, except while frozen: the dependency scans freeze it, since
// they change none of it and ask tens of thousands of times. A fix makes no copy
// of the context. While frozen, the fixes of plain names in one directory share
// the directory's part, worked out once per directory and flags. The found
// names (when bound) are not owned either: a make reference that is text of a
// name found on disk is kept through every route, never taken for an
// environment reference.
#ifndef PATHFIXER_H
#define PATHFIXER_H

#include "prostringlist.h"
#include "zfilesystemstamp.h"
#include "zhash.h"
#include "zstring.h"
#include "zstringlist.h"
#include "zvector.h"

class DepFileName;
class FoundFileNames;
class VornProject;

class PathFixer
{
public:
    // How fix reads and writes a path. By default a path is read relative to the
    // project's directory and made relative to the output directory.
    enum Flag {
        Default = 0,
        FromBuildDir = 1, // the path is relative to the output directory
        ToSourceDir = 2, // the result is relative to the project's directory
        Absolute = 4, // the result is absolute
        Relative = 8, // rebase even under CONFIG no_fixpath
        // The path's backslashes are characters of its names (a name found on
        // disk), not separators: they stay, on a target whose separator is "/".
        LiteralBackslashes = 16,
    };

    PathFixer() = default;

    // Binds the project whose directories, CONFIG and depth the fixes follow; a
    // Windows target reads a drive letter and a colon as the start of an
    // absolute path. The found names tell which make references in a path are
    // text of a file's or folder's name.
    void bind(VornProject *project, bool windowsTarget, const FoundFileNames *foundNames = nullptr);

    // The path rewritten as the flags say, in target separators, cleaned when
    // clean is set. An empty path stays empty; a path that names the destination
    // directory itself becomes ".". With known, the name's local form (its
    // normalised text) is taken from it instead of being worked out again;
    // *plainResult (when given) tells whether the result is known to be its own
    // local form (DepFileName::isPlainLocal).
    ZString fix(const ZString &path, const DepFileName *known, int flags, bool clean,
        bool *plainResult = nullptr);

    // Works the context out again when something it depends on changed.
    void refresh();
    // Refreshes once and keeps the context as it is until thaw.
    void freeze()
    {
        refresh();
        joinedParts.clear();
        joinedIndex.clear();
        frozen = true;
    }
    void thaw() { frozen = false; }

    // The project's directory in the cleaned target form that fixes towards it
    // compare their results to.
    const ZString &projectDirectoryForm();

private:
    // The project's, output and working directories, CONFIG (by the identity of
    // its shared list, which any change detaches from the copy kept here), the
    // depth of the output directory, the run mode, the separator, and the file
    // system as vorn knows it (the stamp: the canonical forms of the directories
    // hold while the run alters no path and makes none of the project's, output
    // and working directories); then what is worked out from them.
    struct Context
    {
        ProStringList config;
        ZString projectDir;
        ZString outputDir;
        ZString workingDir;
        ZString separator;
        ZFileSystemStamp stamp;
        int runMode = -1;
        int depth = -1;
        bool noFixpath = false;
        bool valid = false;
        // The project's and output directories resolved, and with a final "/".
        ZString projectCanonical;
        ZString outputCanonical;
        ZString projectBase;
        ZString outputBase;
        // plainAbsoluteSegments of the two resolved directories on a "/"
        // target, else -1: what a relative path is joined to.
        int projectSegments = -1;
        int outputSegments = -1;
        // A destination directory in the build file's form, by whether it is the
        // project's directory and by clean: the form itself, then the form and its
        // ancestors each followed by the separator, nearest first.
        struct Destination
        {
            ZString match;
            ZStringList climb;
        };
        Destination destinations[2][2];
    };

    // The context, refreshed first unless frozen.
    const Context &currentContext()
    {
        if (!frozen)
            refresh();
        return context;
    }

    // The local form of the text (DepFileName::localForm), but a text whose make
    // references are all text of found names keeps them; a relative text is
    // looked for in the folder it is named from.
    ZString localForm(const ZString &text, const ZString &folder, bool *plainClean) const;

    // fix, worked out for the path itself.
    ZString fixWhole(
        const ZString &path, const DepFileName *known, int flags, bool clean, bool *plainResult);
    // fix of a plain local path (clean, no "$", backslash or quote) while frozen,
    // from its directory's part: false where that part does not serve (a name
    // that leads to the destination's folder, a path the fix rewrites another
    // way), and the path is then fixed whole.
    bool fixJoined(const ZString &path, int flags, bool *plainResult, ZString *result);

    // What the fix of dir + "/" + any plain name puts before the name, for one
    // directory's text and the flags: found with a sample name. A name of the
    // destination's path below the directory (onTheWay) becomes another text.
    struct JoinedPart
    {
        int next = -1; // the part of the same hash found before, or -1
        int flags = 0;
        ZString dir;
        bool usable = false;
        ZString prefix;
        bool plain = false;
        ZString onTheWay;
    };
    const JoinedPart &joinedPart(const ZChar *dir, int size, int flags);

    Context context;
    ZVector<JoinedPart> joinedParts;
    ZHash<uint, int> joinedIndex; // the last part of each hash of directory and flags
    VornProject *project = nullptr;
    const FoundFileNames *foundNames = nullptr;
    bool windowsTarget = false;
    bool frozen = false;
};

#endif // PATHFIXER_H
