// ProFunctionDef: a user-defined function: the parsed file that holds its
// definition and the offset of its body in that file's token stream.
//
// It holds a counted reference on the file, so a file stays alive as long as any
// function table names one of its functions; copies add a reference each.
#ifndef PROFUNCTIONDEF_H
#define PROFUNCTIONDEF_H

#include "profile.h"
#include "ztypeinfo.h"

class ProFunctionDef
{
public:
    ProFunctionDef(ProFile *file, int offset) : m_file(file), m_offset(offset) { m_file->ref(); }
    ProFunctionDef(const ProFunctionDef &other) : m_file(other.m_file), m_offset(other.m_offset)
    {
        m_file->ref();
    }
    ~ProFunctionDef() { m_file->deref(); }
    ProFunctionDef &operator=(const ProFunctionDef &other)
    {
        other.m_file->ref();
        m_file->deref();
        m_file = other.m_file;
        m_offset = other.m_offset;
        return *this;
    }

    ProFile *proFile() const { return m_file; }
    // The body's first token.
    const ushort *tokPtr() const { return m_file->tokPtr() + m_offset; }
    int offset() const { return m_offset; }

private:
    ProFile *m_file;
    int m_offset;
};

Z_DECLARE_RELOCATABLE_TYPE(ProFunctionDef)

#endif // PROFUNCTIONDEF_H
