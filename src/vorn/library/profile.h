// ProFile: one parsed file (or in-memory text) with its token stream, shared by
// counting through the parsed-file cache and every evaluator that runs it.
//
// Invariants: created with one reference; the owner that drops the last one
// deletes it. The token stream is set once by the parser and never changed after;
// words and names read out of it share its storage. A pseudo name (beginning with
// "(") has an empty directory; ok is cleared by every parse error.
#ifndef PROFILE_H
#define PROFILE_H

#include "prostring.h"
#include "zstring.h"

class VornVfs;

class ProFile
{
public:
    // The directory's canonical form comes from the file layer when one is
    // given, else from the system.
    ProFile(int id, const ZString &fileName, VornVfs *fileLayer = nullptr);
    ~ProFile();

    void ref() { ++m_refCount; }
    void deref()
    {
        if (!--m_refCount)
            delete this;
    }
    int refCount() const { return m_refCount; }

    int id() const { return m_id; }
    ZString fileName() const { return m_fileName; }
    ZString directoryName() const { return m_directory; }
    const ZString &items() const { return m_proitems; }
    ZString *itemsRef() { return &m_proitems; }
    const ushort *tokPtr() const
    {
        return reinterpret_cast<const ushort *>(m_proitems.constData());
    }

    bool isOk() const { return m_ok; }
    void setOk(bool ok) { m_ok = ok; }
    bool isHostBuild() const { return m_hostBuild; }
    void setHostBuild(bool hostBuild) { m_hostBuild = hostBuild; }

    // A literal at tokPtr (length unit, then the units) as a slice of the stream
    // carrying this file's id; tokPtr moves past it.
    ProString readString(const ushort *&tokPtr) const;
    // A hashed name at tokPtr (hash low, hash high, length, units) with the stored
    // hash as its cached hash; tokPtr moves past it.
    ProKey readKey(const ushort *&tokPtr) const;

private:
    Z_DISABLE_COPY(ProFile)

    int m_refCount;
    ZString m_proitems;
    ZString m_fileName;
    ZString m_directory;
    int m_id;
    bool m_ok;
    bool m_hostBuild;
};

#endif // PROFILE_H
