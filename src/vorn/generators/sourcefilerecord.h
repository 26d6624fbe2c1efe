// The records of the dependency scanner: one SourceFileRecord per known file, with
// the list of files it includes.
//
// A record is owned by the scanner's table of known files; the children array holds
// pointers to other records without owning them, in the order the include
// directives were met (a file included twice is listed twice). A null children
// pointer means the file's includes were never read.
#ifndef SOURCEFILERECORD_H
#define SOURCEFILERECORD_H

#include "generators/depfilename.h"

#include "zglobal.h"

// The kind of a file, which decides how its includes are found.
enum SourceFileType {
    TypeUnknown = 0, // never scanned for includes
    TypeC = 1, // C, C++ or Objective-C source or header
    TypeForm = 2, // form file in XML
};

// The bits of a record's flag byte.
struct SourceFileFlag
{
    enum : zuint8 {
        Reflcable = 1, // the reflection scan found a reflection macro
        Visited = 2, // set only while the dependency walk runs
        Exists = 4, // the file was located
        ReflcScanned = 8, // the reflection scan has run (or started)
        IncludesScanned = 16, // the include scan has run (or started)
    };
};

struct SourceFileRecord;

// The files one file includes. Grown by GrowBy entries whenever it is full.
struct SourceFileChildren
{
    enum { GrowBy = 200 };

    SourceFileChildren() = default;
    ~SourceFileChildren();
    Z_DISABLE_COPY(SourceFileChildren)

    void append(SourceFileRecord *record);

    SourceFileRecord **items = nullptr;
    int capacity = 0;
    int used = 0;
};

struct SourceFileRecord
{
    explicit SourceFileRecord(const DepFileName &name) : file(name) { }
    ~SourceFileRecord() { delete children; }
    Z_DISABLE_COPY(SourceFileRecord)

    DepFileName file;
    SourceFileChildren *children = nullptr;
    int type = TypeUnknown;
    zuint8 flags = 0;
    // Include directives in other scanned files that resolved to this file. It
    // stays at 255 once there, so a much-included header never reads as unused.
    zuint8 includedCount = 0;
};

#endif // SOURCEFILERECORD_H
