// OwnedList: a list of objects that it owns. Each object is handed over on
// append and deleted with the list, or by clear; nothing else deletes it. The
// list moves but does not copy, and its elements are reached as pointers, valid
// until the list lets them go. For the generators' lists of records, which the
// core library's implicitly shared containers cannot hold by value.
#ifndef OWNEDLIST_H
#define OWNEDLIST_H

#include "zlist.h"

#include <memory>
#include <utility>

template <typename T> class OwnedList
{
public:
    typedef typename ZList<T *>::const_iterator const_iterator;

    OwnedList() = default;
    OwnedList(OwnedList &&other) noexcept { items.swap(other.items); }
    OwnedList &operator=(OwnedList &&other) noexcept
    {
        OwnedList gone(std::move(other));
        items.swap(gone.items);
        return *this;
    }
    ~OwnedList() { clear(); }
    OwnedList(const OwnedList &) = delete;
    OwnedList &operator=(const OwnedList &) = delete;

    // Takes the object over and answers it.
    T *append(std::unique_ptr<T> item)
    {
        T *owned = item.release();
        items.append(owned);
        return owned;
    }
    // Deletes every element; the list is empty afterwards.
    void clear()
    {
        ZList<T *> gone;
        gone.swap(items);
        for (T *item : std::as_const(gone))
            delete item;
    }

    bool isEmpty() const { return items.isEmpty(); }
    int size() const { return items.size(); }
    T *at(int i) const { return items.at(i); }
    T *first() const { return items.first(); }
    // The elements as a list of pointers; they stay this list's.
    const ZList<T *> &list() const { return items; }
    const_iterator begin() const { return items.begin(); }
    const_iterator end() const { return items.end(); }

private:
    ZList<T *> items;
};

#endif // OWNEDLIST_H
