/*
 * Normalises the lists once, at construction, so hashing and comparison afterwards work on plain
 * strings.
 */
#include "generators/replacementcachekey.h"

#include "workingdirectory.h"

namespace {

// One separator text for every key of the run.
const ZString &listSeparator()
{
    static const ZString separator(ZLatin1String("::"));
    return separator;
}

// Takes the list by value, so sorting leaves the caller's order alone; b, a and a, b both give
// "a::b", while duplicates stay.
ZString sortedAndJoined(ZStringList list)
{
    list.sort();
    return list.join(listSeparator());
}

} // namespace

ReplacementCacheKey::ReplacementCacheKey(
    const ZString &text, const ZStringList &inputs, const ZStringList &outputs, int quoting)
    : hash(0),
      text(text),
      inputs(sortedAndJoined(inputs)),
      outputs(sortedAndJoined(outputs)),
      directory(currentDirectory()),
      quoting(quoting)
{ }

uint ReplacementCacheKey::hashValue() const
{
    // A hash that really comes out as 0 is just recomputed on each call, with the same result.
    if (!hash)
        hash = uint(quoting) ^ zHash(text, 0) ^ zHash(inputs, 0) ^ zHash(outputs, 0);
    return hash;
}

bool ReplacementCacheKey::operator==(const ReplacementCacheKey &other) const
{
    // Unequal hashes settle the answer before any string is compared; equal ones prove nothing, as
    // keys differing only in directory share a hash.
    return hashValue() == other.hashValue() && quoting == other.quoting && inputs == other.inputs
        && outputs == other.outputs && text == other.text && directory == other.directory;
}
