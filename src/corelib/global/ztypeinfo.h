// How the containers may treat a value type: whether its bytes can be moved to a
// new address by a plain memory copy (relocatable). ZList keeps relocatable types
// no larger than a pointer inside its slots and every other type in a heap cell.
//
// The default follows the language: trivially copyable types are relocatable. A
// class that owns only a pointer to shared data (strings, byte arrays, the
// containers themselves) declares itself with Z_DECLARE_RELOCATABLE_TYPE.
#ifndef ZTYPEINFO_H
#define ZTYPEINFO_H

#include <type_traits>

template <typename T> struct ZTypeInfo
{
    enum {
        isRelocatable = std::is_trivially_copyable<T>::value,
        isPointer = std::is_pointer<T>::value
    };
};

#define Z_DECLARE_RELOCATABLE_TYPE(Type)                                                           \
    template <> struct ZTypeInfo<Type>                                                             \
    {                                                                                              \
        enum { isRelocatable = true, isPointer = false };                                          \
    };

// The core's own handle types, declared here once so that their headers need not
// know about this trait.
class ZString;
class ZByteArray;
class ZStringList;
class ZBitArray;
Z_DECLARE_RELOCATABLE_TYPE(ZString)
Z_DECLARE_RELOCATABLE_TYPE(ZByteArray)
Z_DECLARE_RELOCATABLE_TYPE(ZStringList)
Z_DECLARE_RELOCATABLE_TYPE(ZBitArray)

#endif // ZTYPEINFO_H
