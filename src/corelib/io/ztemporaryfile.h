// ZTemporaryFile: a file of its own, created under a fresh name made from a
// template (the last run of six or more 'X' in the last path component, else
// ".XXXXXX" appended, is filled with random letters). Where the system allows it
// the file first has no name at all and gets one when asked for or moved.
//
// close() keeps the file open underneath, so a following open() continues on the
// same file at position 0. With autoRemove (the default) the destructor deletes
// the named file; an unnamed file vanishes when its descriptor closes.
#ifndef ZTEMPORARYFILE_H
#define ZTEMPORARYFILE_H

#include "zfile.h"

class ZTemporaryFilePrivate;

class ZTemporaryFile : public ZFile
{
public:
    explicit ZTemporaryFile(const ZString &templateName);
    ~ZTemporaryFile() override;

    bool open() { return open(ReadWrite); }
    bool open(OpenMode mode) override;
    // The file's name; an unnamed file is given one now. Null before open.
    ZString fileName() const override;
    // Whether the file has a name in its folder: false before open and, where the
    // system makes the file without one, until it is asked for its name or moved.
    bool isNamed() const;

    // The mode bits a file made without a name gets at once (the umask applies,
    // as for a file made by open()); a file made with a name is made 0600. By
    // default 0600 either way. Takes effect at the next open.
    void setUnnamedFileMode(uint mode);

    bool autoRemove() const;
    void setAutoRemove(bool b);
    ZString fileTemplate() const;
    void setFileTemplate(const ZString &name);

    // Moves the file to newName; the object then names newName. On failure the
    // file has no new name, and errno holds the system's code of the step that
    // failed (a refused rename is EPERM, say).
    bool rename(const ZString &newName);
    // The same, but a file already named newName is replaced, in one step.
    bool renameOverwrite(const ZString &newName);
    // renameOverwrite of a target that stat showed just before to be the only
    // name of a regular file of that device and inode: an unnamed file is linked
    // under a name of its own and moved over it at once (no link to the taken
    // name is tried), and the change counts as a rewrite of that file alone
    // (ZFileSystemStamp::noteRewriteOf), not as an alteration of the path. The
    // caller holds the signals that end a run back meanwhile.
    bool replaceExisting(const ZString &newName, zuint64 device, zuint64 inode);

private:
    ZTemporaryFilePrivate *d_func() const;
    bool moveTo(const ZString &newName, bool overwrite);
};

#endif // ZTEMPORARYFILE_H
