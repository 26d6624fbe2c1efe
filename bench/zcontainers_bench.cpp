// Insert, lookup, iteration and copy of the core containers against their
// standard-library counterparts, at 10, 1000 and 100000 integer elements.
// "Copy" is the copy construction alone (constant time for the shared containers);
// "DeepCopy" forces the copy to own its data (detach) so the costs compare.
#include "zhash.h"
#include "zlist.h"
#include "zmap.h"
#include "zvector.h"

#include <benchmark/benchmark.h>

#include <map>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

// Distinct keys in a scrambled order, the same for every container.
std::vector<int> keys(int n)
{
    std::vector<int> out(static_cast<size_t>(n));
    // Keys run 13, 7932, 15851 and so on in steps of 7919. The largest size in use, 100000, ends
    // at 791,892,094, which still fits a 32-bit int. A size beyond about 271,000 would overflow.
    for (int i = 0; i < n; ++i)
        out[size_t(i)] = i * 7919 + 13;
    // The fixed seed gives each container the same order on every run, so timings differ by
    // container and not by input.
    std::shuffle(out.begin(), out.end(), std::mt19937(42));
    return out;
}

// Associative containers -------------------------------------------------------

struct UseZHash
{
    // The Assoc templates reach a container only through these five static members: Type, insert,
    // lookup, sum and own. Another container needs an adaptor with the same set.
    typedef ZHash<int, int> Type;
    static void insert(Type &c, int k, int v) { c.insert(k, v); }
    static int lookup(const Type &c, int k) { return c.value(k); }
    static int sum(const Type &c)
    {
        int s = 0;
        for (Type::const_iterator it = c.begin(); it != c.end(); ++it)
            s += it.value();
        return s;
    }
    static void own(Type &c) { c.detach(); }
};

// Takes the same calls as the hash adaptor, so a benchmark template compiles unchanged for either
// container.
struct UseZMap
{
    typedef ZMap<int, int> Type;
    static void insert(Type &c, int k, int v) { c.insert(k, v); }
    static int lookup(const Type &c, int k) { return c.value(k); }
    static int sum(const Type &c)
    {
        int s = 0;
        for (Type::const_iterator it = c.begin(); it != c.end(); ++it)
            s += it.value();
        return s;
    }
    static void own(Type &c) { c.detach(); }
};

// Serves both std::map and std::unordered_map, since the code uses only operator[], find and
// iteration, which the two have in common.
template <class Std> struct UseStdAssociative
{
    typedef Std Type;
    // operator[] first creates a zero entry for a new key and then assigns to it; a key already
    // present has its value overwritten.
    static void insert(Type &c, int k, int v) { c[k] = v; }
    static int lookup(const Type &c, int k)
    {
        // The container is const here, and operator[] would insert missing keys, so the lookup
        // goes through find and yields 0 for an absent key.
        typename Type::const_iterator it = c.find(k);
        return it == c.end() ? 0 : it->second;
    }
    static int sum(const Type &c)
    {
        int s = 0;
        for (const auto &entry : c)
            s += entry.second;
        return s;
    }
    // Nothing to do: the copy constructor of a standard container has already duplicated every
    // element. For these types AssocCopy and AssocDeepCopy therefore do the same copying.
    static void own(Type &) { }
};

template <class Use> void AssocInsert(benchmark::State &state)
{
    // Built before the timed loop, so generating and shuffling the keys stays out of the
    // measurement.
    const std::vector<int> k = keys(int(state.range(0)));
    for (auto _ : state) {
        // A new container for each pass makes every insert meet an absent key. Its growth from
        // empty and its destruction are part of the measured time.
        typename Use::Type c;
        for (int key : k)
            Use::insert(c, key, key);
        benchmark::DoNotOptimize(c);
    }
    // One item is one insert: 1000 elements over 50 passes count as 50,000 items, which makes the
    // rates comparable between sizes.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <class Use> void AssocLookup(benchmark::State &state)
{
    const std::vector<int> k = keys(int(state.range(0)));
    typename Use::Type c;
    for (int key : k)
        Use::insert(c, key, key);
    // The probes are the stored keys themselves, so each lookup is a hit. A second shuffle with
    // another seed keeps the lookup order from following the insertion order.
    std::vector<int> probes = k;
    std::shuffle(probes.begin(), probes.end(), std::mt19937(7));
    for (auto _ : state) {
        int s = 0;
        for (int key : probes)
            s += Use::lookup(c, key);
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <class Use> void AssocIterate(benchmark::State &state)
{
    typename Use::Type c;
    // The temporary vector returned by keys() lives until the range-for ends, so it needs no name
    // of its own.
    for (int key : keys(int(state.range(0))))
        Use::insert(c, key, key);
    for (auto _ : state)
        benchmark::DoNotOptimize(Use::sum(c));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <class Use> void AssocCopy(benchmark::State &state)
{
    typename Use::Type c;
    for (int key : keys(int(state.range(0))))
        Use::insert(c, key, key);
    for (auto _ : state) {
        // The copy is destroyed at the end of each pass, so its destructor is timed along with the
        // construction. No item count is set, because a shared copy does no work per element.
        typename Use::Type copy(c);
        benchmark::DoNotOptimize(copy);
    }
}

template <class Use> void AssocDeepCopy(benchmark::State &state)
{
    typename Use::Type c;
    for (int key : keys(int(state.range(0))))
        Use::insert(c, key, key);
    for (auto _ : state) {
        // The original stays alive outside the loop, so the new copy still shares its data when
        // own() is called, and the detach has real duplication to do in each pass.
        typename Use::Type copy(c);
        Use::own(copy);
        benchmark::DoNotOptimize(copy);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Sequences ----------------------------------------------------------------------

template <class Seq> struct UseZSequence
{
    // Works for a sequence class that offers append, at and detach; SeqIterate also needs it to
    // support range-for through a const reference.
    typedef Seq Type;
    static void append(Type &c, int v) { c.append(v); }
    static int at(const Type &c, int i) { return c.at(i); }
    static void own(Type &c) { c.detach(); }
};

struct UseStdVector
{
    typedef std::vector<int> Type;
    static void append(Type &c, int v) { c.push_back(v); }
    // operator[] does no bounds check, so the caller must keep the index within the size. SeqIndex
    // does, as its indexes are a permutation of 0 to n - 1.
    static int at(const Type &c, int i) { return c[size_t(i)]; }
    // Empty because copying a std::vector already gives the copy its own elements.
    static void own(Type &) { }
};

template <class Use> void SeqAppend(benchmark::State &state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        // No space is reserved, so the cost of growing step by step is included for each
        // container.
        typename Use::Type c;
        for (int i = 0; i < n; ++i)
            Use::append(c, i);
        benchmark::DoNotOptimize(c);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <class Use> void SeqIndex(benchmark::State &state)
{
    const int n = int(state.range(0));
    typename Use::Type c;
    for (int i = 0; i < n; ++i)
        Use::append(c, i);
    // The lambda is called on the spot so that the finished order can be const. Shuffling makes
    // the reads jump about the sequence instead of running forward, while each index still occurs
    // once.
    const std::vector<int> order = [n] {
        std::vector<int> o(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            o[size_t(i)] = i;
        std::shuffle(o.begin(), o.end(), std::mt19937(3));
        return o;
    }();
    for (auto _ : state) {
        int s = 0;
        for (int i : order)
            s += Use::at(c, i);
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <class Use> void SeqIterate(benchmark::State &state)
{
    const int n = int(state.range(0));
    typename Use::Type c;
    for (int i = 0; i < n; ++i)
        Use::append(c, i);
    // Iterating through a const reference selects the const begin() and end(). On a shared
    // container the non-const ones could bring in detach work that this benchmark is not meant to
    // time.
    const typename Use::Type &constC = c;
    for (auto _ : state) {
        int s = 0;
        for (int v : constC)
            s += v;
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <class Use> void SeqCopy(benchmark::State &state)
{
    const int n = int(state.range(0));
    typename Use::Type c;
    for (int i = 0; i < n; ++i)
        Use::append(c, i);
    for (auto _ : state) {
        // Matches AssocCopy: construction and destruction of the copy are timed, and the source is
        // filled once beforehand.
        typename Use::Type copy(c);
        benchmark::DoNotOptimize(copy);
    }
}

template <class Use> void SeqDeepCopy(benchmark::State &state)
{
    const int n = int(state.range(0));
    typename Use::Type c;
    for (int i = 0; i < n; ++i)
        Use::append(c, i);
    for (auto _ : state) {
        typename Use::Type copy(c);
        // Called while the source still holds the same data, so a shared sequence has to duplicate
        // its elements here.
        Use::own(copy);
        benchmark::DoNotOptimize(copy);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// These names are needed by the macros below: the comma in std::map<int, int> would otherwise
// split it into two macro arguments.
typedef UseStdAssociative<std::unordered_map<int, int>> UseUnorderedMap;
typedef UseStdAssociative<std::map<int, int>> UseStdMap;
typedef UseZSequence<ZList<int>> UseZList;
typedef UseZSequence<ZVector<int>> UseZVector;

// Each use registers five benchmarks at three sizes, 15 runs for a container. The Arg value
// reaches the function as state.range(0).
#define ASSOC_BENCHMARKS(Use)                                                                      \
    BENCHMARK_TEMPLATE(AssocInsert, Use)->Arg(10)->Arg(1000)->Arg(100000);                         \
    BENCHMARK_TEMPLATE(AssocLookup, Use)->Arg(10)->Arg(1000)->Arg(100000);                         \
    BENCHMARK_TEMPLATE(AssocIterate, Use)->Arg(10)->Arg(1000)->Arg(100000);                        \
    BENCHMARK_TEMPLATE(AssocCopy, Use)->Arg(10)->Arg(1000)->Arg(100000);                           \
    BENCHMARK_TEMPLATE(AssocDeepCopy, Use)->Arg(10)->Arg(1000)->Arg(100000);

// The argument must be a sequence adaptor, with append and at in place of insert and lookup.
#define SEQ_BENCHMARKS(Use)                                                                        \
    BENCHMARK_TEMPLATE(SeqAppend, Use)->Arg(10)->Arg(1000)->Arg(100000);                           \
    BENCHMARK_TEMPLATE(SeqIndex, Use)->Arg(10)->Arg(1000)->Arg(100000);                            \
    BENCHMARK_TEMPLATE(SeqIterate, Use)->Arg(10)->Arg(1000)->Arg(100000);                          \
    BENCHMARK_TEMPLATE(SeqCopy, Use)->Arg(10)->Arg(1000)->Arg(100000);                             \
    BENCHMARK_TEMPLATE(SeqDeepCopy, Use)->Arg(10)->Arg(1000)->Arg(100000);

// The macro text ends in its own semicolon, so these lines carry none.
ASSOC_BENCHMARKS(UseZHash)
ASSOC_BENCHMARKS(UseUnorderedMap)
ASSOC_BENCHMARKS(UseZMap)
ASSOC_BENCHMARKS(UseStdMap)
SEQ_BENCHMARKS(UseZList)
SEQ_BENCHMARKS(UseZVector)
SEQ_BENCHMARKS(UseStdVector)

} // namespace
