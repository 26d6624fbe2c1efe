// ZJsonArray: a read-only view of one array of a parsed JSON document.
//
// Invariants: a non-empty view holds a reference on the document's block
// (ZJsonDataRef) and a pointer to the array inside it; the empty array holds
// neither (both null). Copies share the block; a view stays valid after its
// document is gone.
#ifndef ZJSONARRAY_H
#define ZJSONARRAY_H

#include "zjsondataref.h"
#include "zjsonvalue.h"

class ZJsonArray
{
public:
    ZJsonArray() noexcept : a(nullptr) { }

    int size() const noexcept;
    bool isEmpty() const noexcept { return size() == 0; }
    // Element i in document order; Undefined outside 0 to size() - 1.
    ZJsonValue at(int i) const;

private:
    friend class ZJsonDocument;
    friend class ZJsonValue;

    ZJsonArray(const ZJsonDataRef &data, const ZJsonPrivate::Base *array);

    ZJsonDataRef d;
    const ZJsonPrivate::Base *a;
};

#endif // ZJSONARRAY_H
