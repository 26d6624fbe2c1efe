// The dependency scanner: for every source handed to it, the headers it includes
// (followed through the include tree) and whether it holds a reflection macro.
//
// Every file is read at most once per scan kind, with the POSIX calls into one
// buffer that grows to the largest file and is reused; the include directives
// found are kept for the whole run, so that the scanners of other projects that
// include the same unchanged file need not read it again. Records are found through
// two fixed hash tables: the known files by local name (owning the records) and
// the include resolutions by include text (not owning). Nothing is ever removed
// from either before destruction. MakefileGenerator derives from this class and
// overrides the scan hooks to fit names into the project's directories.
#ifndef VORNSOURCEFILEINFO_H
#define VORNSOURCEFILEINFO_H

#include "generators/depfilename.h"
#include "generators/sourcefilerecord.h"

#include "zfileinfo.h"
#include "zlist.h"
#include "zmap.h"
#include "zstring.h"
#include "zstringlist.h"
#include "zvector.h"

#include <memory>

class ProStringList;
class SourceFileTable;
struct stat;

class VornSourceFileInfo
{
protected:
    // The scan hooks. fixScannedPath gives the name to open a file by (forOpen) or
    // the name to record a found include under; findDependencyFile is the last
    // resort for a relative include the scan could not find, and must depend on the
    // including file only through its directory, since the scan shares its answers
    // between the files of one directory; scannedFileInfo answers the scan's
    // existence tests (the null info may stand for a missing file).
    virtual DepFileName fixScannedPath(const DepFileName &name, bool forOpen);
    virtual DepFileName findDependencyFile(const DepFileName &include, const DepFileName &includer);
    virtual ZFileInfo scannedFileInfo(const DepFileName &name);
    // True when scannedFileInfo of dir + "/" + name (a directory that
    // DepFileName::joinsPlainly and a plain relative name) is known to answer
    // missing without the joined name; false says nothing, and the name is then
    // asked about.
    virtual bool scannedNameMissing(const ZString &dir, const ZString &name);
    // The name of a text the scan meets (a source handed to it, a candidate made
    // of a directory and an include): the generator keeps the make references
    // that are text of names found on disk (DepFileName::keepingReferences).
    virtual DepFileName scannedName(const ZString &text) const;
    // Called before and after the scans of addSourceFiles and addSourceFile
    // (once for a list): in between, the hooks are all that runs, and nothing
    // they depend on changes (no file is made, no command is run).
    virtual void scansStarting() { }
    virtual void scansFinished() { }

public:
    enum SeekFlag : zuint8 { SeekIncludes = 0x1, SeekReflc = 0x2 };
    enum RecursionMode { ScanRecursive = 0, ScanNonRecursive = 1 };

    explicit VornSourceFileInfo(const ZString &cacheFile = ZString());
    virtual ~VornSourceFileInfo();
    Z_DISABLE_COPY(VornSourceFileInfo)

    virtual ZMap<ZString, ZStringList> defaultValueMap() const;
    virtual bool isDefaultValueMap(const ZMap<ZString, ZStringList> &map) const;

    // Only kept: the scanner reads and writes no cache file.
    void setCacheFile(const ZString &fileName) { cacheFileName = fileName; }
    const ZString &cacheFile() const { return cacheFileName; }

    // Makes the files known with the type (TypeUnknown keeps a known file's type)
    // and runs the scans the seek flags ask for, each at most once per file.
    void addSourceFiles(const ProStringList &files, zuint8 seek, SourceFileType type);
    void addSourceFile(const ZString &file, zuint8 seek, SourceFileType type);

    // True when the file is known with that type, or either type is TypeUnknown.
    bool hasSourceFile(const ZString &file, SourceFileType type) const;
    // Include directives in scanned files that resolved to the file (at most 255).
    int includedCount(const ZString &file) const;
    bool isReflcable(const ZString &file) const;

    // The given names of the existing files the file includes, directly or not, each
    // once, depth first in the order of the directives.
    ZStringList dependencies(const ZString &file) const;

    // The dependency search directories, in search order, each given name once.
    void removeDuplicateFileNames(const ZList<DepFileName> &dirs);
    void setSystemDirs(const ZStringList &dirs) { systemDirs = dirs; }
    // ScanNonRecursive records and counts included files without reading them.
    void setRecursionMode(int mode) { recursionMode = mode; }
    // Whether an absolute path lies in (or is) one of the system directories.
    bool inSystemIncludeDir(const ZString &path) const;

protected:
    const ZList<DepFileName> &dependencySearchDirs() const { return searchDirs; }
    // Whether the search directory at the index DepFileName::joinsPlainly.
    bool dependencySearchDirJoins(int index) const { return searchDirJoins.at(index); }

    // The include scan of one record, then, when recursive, of every file it reaches
    // that was never read. False when the record's own file could not be read.
    bool scanDependencies(SourceFileRecord *record);
    // The reflection scan of one record. False when its file could not be read.
    bool findReflcs(SourceFileRecord *record);

private:
    class IncludeResolver;
    enum ScanOutcome { ScanSkipped, ScanFailed, ScanDone };

    SourceFileRecord *knownRecord(const ZString &file) const;
    void addKnownSourceFile(const ZString &file, zuint8 seek, SourceFileType type);
    ScanOutcome scanFileIncludes(SourceFileRecord *record);
    // Reads the file into scanBuffer: its length, or -1 when it cannot be opened,
    // examined or read, or is a directory. *info gets what fstat told of it.
    int readFile(const ZByteArray &path, struct stat *info);

    // Made on first use.
    std::unique_ptr<SourceFileTable> knownFiles;
    std::unique_ptr<SourceFileTable> includeLookup;
    ZList<DepFileName> searchDirs;
    // For each search directory, whether it joinsPlainly (DepFileName).
    ZVector<bool> searchDirJoins;
    ZStringList systemDirs;
    char *scanBuffer;
    int scanBufferSize;
    ZString cacheFileName;
    int recursionMode;
};

#endif // VORNSOURCEFILEINFO_H
