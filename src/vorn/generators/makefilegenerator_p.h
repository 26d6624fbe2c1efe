// The helpers that several part files of MakefileGenerator and its subclasses
// share; private to the generators. Each is small and inline: one definition
// here instead of a copy in every file that needs it.
#ifndef MAKEFILEGENERATOR_P_H
#define MAKEFILEGENERATOR_P_H

// Appends the value unless the list (a ProStringList or a ZStringList) holds it
// already; a search of the whole list, for short lists.
template <typename List, typename Value> void appendOnce(List &list, const Value &value)
{
    if (!list.contains(value))
        list.append(value);
}

#endif // MAKEFILEGENERATOR_P_H
