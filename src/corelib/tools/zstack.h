// ZStack<T>: a ZVector used as a stack; it shares and copies like the vector.
#ifndef ZSTACK_H
#define ZSTACK_H

#include "zvector.h"

template <class T> class ZStack : public ZVector<T>
{
public:
    ZStack() noexcept { }

    void swap(ZStack &other) noexcept { ZVector<T>::swap(other); }
    void push(const T &t) { ZVector<T>::append(t); }
    T pop()
    {
        // This assertion is the only check, so callers must know that the stack is not empty.
        Z_ASSERT(!this->isEmpty());
        // Moved out first, because removeLast() ends the element's life.
        T t = std::move(this->data()[this->size() - 1]);
        this->removeLast();
        return t;
    }
    T &top()
    {
        Z_ASSERT(!this->isEmpty());
        // A write through the returned reference must not show up in stacks that share the
        // storage.
        this->detach();
        return this->data()[this->size() - 1];
    }
    const T &top() const
    {
        Z_ASSERT(!this->isEmpty());
        return this->at(this->size() - 1);
    }
};

template <typename T> struct ZTypeInfo<ZStack<T>>
{
    enum { isRelocatable = true, isPointer = false };
};

#endif // ZSTACK_H
