// VornMetaInfo: the reader of a library's meta file, found beside the library: a
// prl file (written by this tool for the libraries it builds) or a libtool library
// file. A reader is made by a generator for one library it links; afterwards
// variables() holds what the file says and type() its kind ("vorn" for a prl
// file, "libtool" for a libtool file).
//
// A meta file is read at most once successfully while the file system stays as
// it was: a process-wide cache keeps, by the file's absolute clean path, the
// variables and the kind of each file read, and forgets them all when the run
// writes or removes a file or runs a command.
// Meta files are input nobody vouches for, so they are evaluated with commands,
// file writes and prompts switched off (restricted evaluation).
#ifndef VORNMETAINFO_H
#define VORNMETAINFO_H

#include "prostring.h"
#include "provaluemap.h"
#include "zstring.h"

class VornProject;

class VornMetaInfo
{
public:
    // The project asking; its VORN_LFLAGS_RPATH rewrites the -R flags of a libtool
    // file. Not owned; may be null (no rewriting).
    explicit VornMetaInfo(VornProject *project);

    // The prl file of a library path: the path itself when it ends with the prl
    // extension and exists, else the path with the extension appended when that
    // exists; null otherwise.
    static ZString findLibraryInfoFile(const ZString &library);

    // Reads the meta file, chosen by its extension; true on success. A prl file
    // replaces the variables with everything it sets; a libtool file adds
    // VORN_PRL_TARGET and VORN_PRL_LIBS; pkg-config files are not read.
    bool readLibrary(const ZString &metaFile);

    const ProValueMap &variables() const { return m_variables; }
    ProValueMap &variables() { return m_variables; }
    // The kind of the file last read; null before a successful read.
    ZString type() const { return m_type; }

    // True when the meta file's variable is absent or has no values.
    bool isEmpty(const ProKey &name) const;
    // The first value of the meta file's variable; empty when there is none.
    ProString first(const ProKey &name) const;

private:
    bool readLibtoolFile(const ZString &fileName);
    bool readPkgConfigFile(const ZString &fileName);

    VornProject *m_project;
    ProValueMap m_variables;
    ZString m_type;
};

#endif // VORNMETAINFO_H
