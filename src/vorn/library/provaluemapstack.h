// ProValueMapStack: the evaluator's frames of variables, bottom (the project's
// variables) first and top (the innermost function call) last.
//
// Implicitly shared like the vector it is; a write through top() or bottom()
// detaches the stack first, and the frame itself detaches when it is written.
// References into a frame's entries survive pushes and pops of other frames only
// as long as that frame is not changed (the entries live in the frame's own table).
#ifndef PROVALUEMAPSTACK_H
#define PROVALUEMAPSTACK_H

#include "provaluemap.h"
#include "zvector.h"

class ProValueMapStack : public ZVector<ProValueMap>
{
public:
    ProValueMap &top() { return last(); }
    const ProValueMap &top() const { return last(); }
    ProValueMap &bottom() { return first(); }
    const ProValueMap &bottom() const { return first(); }
    void push(const ProValueMap &frame) { append(frame); }
    void pop() { removeLast(); }
};

Z_DECLARE_RELOCATABLE_TYPE(ProValueMapStack)

#endif // PROVALUEMAPSTACK_H
