// ZJsonDocument: a parsed JSON document, whose root is an array or an object, or
// the null document (after a failed parse, or default-built).
//
// Invariants: a non-null document holds a reference (ZJsonDataRef) on one shared
// binary block (ZJsonPrivate::Data); copies share it, and arrays, objects and container values
// taken from the document keep it alive after the document is gone. The block is
// never modified.
#ifndef ZJSONDOCUMENT_H
#define ZJSONDOCUMENT_H

#include "zbytearray.h"
#include "zjsonarray.h"
#include "zjsondataref.h"
#include "zjsonobject.h"
#include "zjsonparseerror.h"

class ZJsonDocument
{
public:
    ZJsonDocument() noexcept { }
    // Takes a reference on the holder, which must not be null.
    explicit ZJsonDocument(ZJsonPrivate::Data *data);

    // Parses UTF-8 JSON text whose root is an array or an object. On failure the
    // result is the null document; error (may be null) receives the code and
    // offset, or {0, 0} on success.
    static ZJsonDocument fromJson(const ZByteArray &json, ZJsonParseError *error = nullptr);

    bool isNull() const noexcept { return !d; }
    bool isArray() const noexcept;
    bool isObject() const noexcept;
    // The root as an array (object); an empty one when the root is of the other kind.
    ZJsonArray array() const;
    ZJsonObject object() const;

    // The binary form (null for the null document), read-only; size receives its
    // length in bytes.
    const char *rawData(int *size) const noexcept;

private:
    ZJsonDataRef d;
};

#endif // ZJSONDOCUMENT_H
