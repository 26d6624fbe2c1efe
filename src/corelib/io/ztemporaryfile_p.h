// The machinery of temporary files: the template turned into an absolute byte
// path with its placeholder, the engine that creates the file (unnamed through
// O_TMPFILE where possible, else under exclusive names, mode 0600) and names it
// later, and the private part of ZTemporaryFile.
//
// Invariants: an unnamed file has an empty entry and filePathIsTemplate set; the
// engine is never opened or re-initialised while its file is open underneath.
#ifndef ZTEMPORARYFILE_P_H
#define ZTEMPORARYFILE_P_H

#include "zbytearray.h"
#include "zfile_p.h"
#include "zfsfileengine_p.h"
#include "zstring.h"
#include "zsystemerror.h"
#include "ztemporaryfile.h"

class ZTemporaryFileName
{
public:
    // The placeholder of the template, made absolute in the system's byte form.
    explicit ZTemporaryFileName(const ZString &templateName);

    // Refills the placeholder with random letters; the whole path.
    ZByteArray generateNext();
    // Cuts the bytes just before the placeholder so that the last part fits the
    // longest name its folder takes; false when it fits already or cannot be cut
    // enough (errno kept either way).
    bool fitToFolder();

    ZByteArray path;
    int pos;
    int length;
};

class ZTemporaryFileEngine : public ZFSFileEngine
{
public:
    enum MaterializationMode { Overwrite = 0, DontOverwrite = 1, NameIsTemplate = 2 };

    // Refers to the template (later changes are seen); it must outlive the engine.
    explicit ZTemporaryFileEngine(const ZString *templateName);
    ~ZTemporaryFileEngine() override;

    // A template engine (nameIsTemplate) or an ordinary one on file; mode is the
    // permission bits of creation.
    void initialize(const ZString &file, uint mode, bool nameIsTemplate = true);
    // The descriptor is still held, whatever the device above thinks.
    bool isReallyOpen() const;

    bool open(ZIODevice::OpenMode openMode) override;
    // Keeps the file open underneath; the next reopen starts at position 0.
    bool close() override;
    // Before the device is switched on again on the file kept open.
    void reopen();
    bool remove() override;
    bool rename(const ZString &newName) override;
    bool renameOverwrite(const ZString &newName) override;
    ZString fileName(FileName file) const override;
    void setFileName(const ZString &file) override;
    bool isUnnamedFile() const override;

    // Gives an unnamed file a name with linkat. Under a template the file stays
    // open; under newName it is closed first (its close checked) and, on failure,
    // left with no name at all, errno saying why.
    bool materializeUnnamedFile(const ZString &newName, MaterializationMode mode);

    const ZString &templateName;
    uint fileMode;
    int flags;
    bool filePathIsTemplate;
    bool filePathWasTemplate;
    bool unnamedFile;
    // The mode an unnamed file is made with (0: fileMode); the umask applies.
    uint unnamedFileMode = 0;
    // Set by close(): the position goes back to 0 when the file is reopened.
    bool rewindPending = false;
    // While ZTemporaryFile::replaceExisting places an unnamed file: the target
    // exists, as the file of this device and inode.
    bool replacing = false;
    zuint64 replacedDevice = 0;
    zuint64 replacedInode = 0;

private:
    bool createUnnamedFile(const ZTemporaryFileName &name, ZSystemError &error);
    bool createNamedFile(ZTemporaryFileName &name, ZSystemError &error);
    // Links the file open as descriptor under up to 16 names from the template,
    // while each is taken; errno of the last.
    bool linkUnderTemplate(int descriptor, const ZString &templateText);
    bool linkTo(int descriptor, const ZFileSystemEntry &target);
    // Links the file open as source under newName, replacing a file of that name
    // when overwrite asks for it; no other name is left behind. Notes the change
    // (ZFileSystemStamp): a name added, or with replacing the replaced file
    // rewritten.
    bool placeUnder(int source, const ZString &newName, bool overwrite);
    // Closes the descriptor; false when the close reported a failure.
    bool reallyClose();
};

class ZTemporaryFilePrivate : public ZFilePrivate
{
public:
    ZAbstractFileEngine *engine() const override;
    // The engine, when it is a temporary-file engine.
    ZTemporaryFileEngine *temporaryEngine() const;
    // A template engine while no name is stored, else an engine on that name.
    void resetFileEngine() const;

    bool autoRemove = true;
    ZString templateName;
    uint unnamedFileMode = 0;
};

#endif // ZTEMPORARYFILE_P_H
