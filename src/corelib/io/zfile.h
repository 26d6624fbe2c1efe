// ZFile: a named file. It picks the engine for its name on first use, opens the
// file (the engine always unbuffered: the device buffers), adopts open C streams,
// and offers existence, removal, renaming with a copying fallback, and copying
// through a temporary file beside the target.
//
// The name is null until set; changing it drops the engine, and an open file is
// closed first. Adopting a stream replaces the engine by one without a name.
#ifndef ZFILE_H
#define ZFILE_H

#include "zfiledevice.h"

#include <stdio.h>

class ZFilePrivate;

class ZFile : public ZFileDevice
{
public:
    ZFile();
    explicit ZFile(const ZString &name);
    ~ZFile() override;

    ZString fileName() const override;
    void setFileName(const ZString &name);

    bool open(OpenMode mode) override;
    // Adopts an open stream; its current position becomes the device position.
    bool open(FILE *stream, OpenMode mode, FileHandleFlags handleFlags = DontCloseHandle);

    bool exists() const;
    static bool exists(const ZString &fileName);
    // Closes, then deletes the file.
    bool remove();
    static bool remove(const ZString &fileName);
    // Renames; across file systems the content is copied and the source removed.
    bool rename(const ZString &newName);
    // Copies to a name that must not exist yet, keeping the permissions.
    bool copy(const ZString &newName);
    static bool copy(const ZString &fileName, const ZString &newName);

    zint64 size() const override;
    bool resize(zint64 sz) override;
    Permissions permissions() const override;
    bool setPermissions(Permissions permissionSpec) override;
    static bool setPermissions(const ZString &fileName, Permissions permissionSpec);

protected:
    explicit ZFile(ZFilePrivate &dd);
    ZFilePrivate *d_func() const;

private:
    // The checks both opens start with: warns and gives false when the file is
    // already open or mode asks for neither reading nor writing (Append and
    // NewOnly add WriteOnly to mode first); the error is cleared on the way.
    bool prepareOpen(OpenMode &mode, const char *noAccessWarning);
    bool renameByCopying(const ZString &newName);
    bool renameChangingCase(const ZString &newName);
};

#endif // ZFILE_H
