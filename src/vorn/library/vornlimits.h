// The bounds on what one evaluation builds and reads. A value, list, file or
// command output past them is an evaluator error at the file and line, and the
// read fails, as past the nesting limits: one project cannot take all of the
// machine's memory or end the run with an abort, and real projects stay far below.
//
// The bounds lie well below what the core library's containers hold (one block of
// at most 2 GiB: about a billion characters in one string, some 89 million words
// in one list), so that what a built-in makes of values inside the bounds (a value
// quoted, escaped or upper-cased, up to 16 times as long) and a list written on one
// line of a makefile still fit in one block, on 32-bit targets too.
#ifndef VORNLIMITS_H
#define VORNLIMITS_H

namespace VornLimits {

// The characters of one value (16 Mi); also the bytes of a file read as project
// text or by cat(), and of one command's output.
constexpr int MaxValueSize = 1 << 24;
// The words of one list (4 Mi).
constexpr int MaxListSize = 1 << 22;
// The characters of all words of one list together (64 Mi): words can share one
// text, so a list of short lengths can still stand for more text than fits in
// memory once each word is copied or written out.
constexpr int MaxListText = 1 << 26;

} // namespace VornLimits

#endif // VORNLIMITS_H
