// ZJsonDataRef: one counted reference on the shared block of a parsed JSON
// document (ZJsonPrivate::Data), or none. Every document, array, object and
// container value of a document holds one, and the last to let go frees the block.
//
// Invariants: a non-null reference has raised the holder's count by one. A copy
// raises it again, assignment moves the reference from the old holder to the new
// one (assigning a reference to itself changes nothing), and the null reference
// holds nothing.
#ifndef ZJSONDATAREF_H
#define ZJSONDATAREF_H

#include "zglobal.h"

namespace ZJsonPrivate {
struct Data;
} // namespace ZJsonPrivate

class ZJsonDataRef
{
public:
    ZJsonDataRef() noexcept : m_data(nullptr) { }
    // Takes a reference on data, which may be null.
    explicit ZJsonDataRef(ZJsonPrivate::Data *data) noexcept;
    ZJsonDataRef(const ZJsonDataRef &other) noexcept;
    ZJsonDataRef &operator=(const ZJsonDataRef &other) noexcept;
    ~ZJsonDataRef();

    // True when the reference holds a block.
    explicit operator bool() const noexcept { return m_data != nullptr; }
    ZJsonPrivate::Data *get() const noexcept { return m_data; }
    ZJsonPrivate::Data *operator->() const noexcept { return m_data; }

private:
    ZJsonPrivate::Data *m_data;
};

#endif // ZJSONDATAREF_H
