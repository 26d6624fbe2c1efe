// ZJsonObject: a read-only view of one object of a parsed JSON document, whose
// members come in ascending key order, each key once (a key repeated in the text
// keeps the value of its last occurrence).
//
// Invariants: a non-empty view holds a reference on the document's block
// (ZJsonDataRef) and a pointer to the object inside it; the empty object holds
// neither (both null). Copies share the block; a view stays valid after its
// document is gone.
#ifndef ZJSONOBJECT_H
#define ZJSONOBJECT_H

#include "zjsondataref.h"
#include "zjsonvalue.h"

class ZJsonObject
{
public:
    ZJsonObject() noexcept : o(nullptr) { }

    int size() const noexcept;
    bool isEmpty() const noexcept { return size() == 0; }
    // The key of member i; an index outside 0 to size() - 1 is a fatal check.
    ZString keyAt(int i) const;
    // The value of member i; Undefined outside 0 to size() - 1.
    ZJsonValue valueAt(int i) const;

private:
    friend class ZJsonDocument;
    friend class ZJsonValue;

    ZJsonObject(const ZJsonDataRef &data, const ZJsonPrivate::Base *object);

    ZJsonDataRef d;
    const ZJsonPrivate::Base *o;
};

#endif // ZJSONOBJECT_H
