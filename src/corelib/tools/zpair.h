// ZPair<T1, T2>: two values, first then second, copied and compared member by member.
#ifndef ZPAIR_H
#define ZPAIR_H

template <typename T1, typename T2> struct ZPair
{
    typedef T1 first_type;
    typedef T2 second_type;

    ZPair() : first(), second() { }
    ZPair(const T1 &t1, const T2 &t2) : first(t1), second(t2) { }

    bool operator==(const ZPair &other) const
    {
        return first == other.first && second == other.second;
    }
    bool operator!=(const ZPair &other) const { return !(*this == other); }

    T1 first;
    T2 second;
};

template <typename T1, typename T2> ZPair<T1, T2> zMakePair(const T1 &t1, const T2 &t2)
{
    return ZPair<T1, T2>(t1, t2);
}

#endif // ZPAIR_H
