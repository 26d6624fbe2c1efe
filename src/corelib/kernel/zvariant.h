// ZVariant: one value of any type the type registry knows, tagged with its id.
// Small values lie inline in the variant; the UUID, a nested variant, the null
// pointer type and registered types that do not fit are held in a reference-
// counted shared block that copies share until ZVariant::data detaches.
//
// Invariants: a default variant is Invalid (type 0) and null. The null flag says
// that no value was given; isNull asks the type, so a variant holding a null string
// is null although its flag is clear. Everything type-dependent goes through the
// handler chosen by the type id (core ids 0 to 51, the graphical placeholders, and
// every other id through the registry).
#ifndef ZVARIANT_H
#define ZVARIANT_H

#include "zbytearray.h"
#include "zhash.h"
#include "zlatin1string.h"
#include "zlist.h"
#include "zmap.h"
#include "zmetatype.h"
#include "zstring.h"
#include "zstringlist.h"

class ZDate;
class ZDateTime;
class ZDebug;
class ZLocale;
class ZRegExp;
class ZTime;
class ZUuid;
class ZVariant;

typedef ZList<ZVariant> ZVariantList;
typedef ZMap<ZString, ZVariant> ZVariantMap;
typedef ZHash<ZString, ZVariant> ZVariantHash;

class ZVariant
{
public:
    // A value held outside the variant: where it lies and how many variants share it.
    struct PrivateShared
    {
        explicit PrivateShared(void *value) noexcept : ptr(value), ref(1) { }
        void *ptr;
        int ref;
    };

    struct Private
    {
        union Data
        {
            char c;
            uchar uc;
            short s;
            signed char sc;
            ushort us;
            int i;
            uint u;
            zint32 l; // the registry's long is 32 bits wide on every target
            zuint32 ul;
            bool b;
            double d;
            float f;
            zlonglong ll;
            zulonglong ull;
            void *ptr;
            PrivateShared *shared;
        };

        Private() noexcept : type(0), is_shared(false), is_null(true) { data.ull = 0; }
        explicit Private(uint variantType) noexcept
            : type(variantType), is_shared(false), is_null(false)
        {
            data.ull = 0;
        }

        // The value, wherever it lies.
        const void *storage() const noexcept
        {
            return is_shared ? data.shared->ptr : static_cast<const void *>(&data);
        }
        void *storage() noexcept
        {
            return is_shared ? data.shared->ptr : static_cast<void *>(&data);
        }

        alignas(8) Data data;
        uint type : 30;
        uint is_shared : 1;
        uint is_null : 1;
    };

    typedef void (*f_construct)(Private *d, const void *copy);
    typedef void (*f_clear)(Private *d);
    typedef bool (*f_null)(const Private *d);
    typedef bool (*f_compare)(const Private *a, const Private *b);
    typedef bool (*f_convert)(const Private *d, int targetType, void *result, bool *ok);
    typedef bool (*f_canConvert)(const Private *d, int targetType);
    typedef void (*f_debugStream)(ZDebug dbg, const ZVariant &v);

    struct Handler
    {
        f_construct construct;
        f_clear clear;
        f_null isNull;
        f_compare compare;
        f_convert convert;
        f_canConvert canConvert; // never set, never called
        f_debugStream debugStream;
    };

    ZVariant() noexcept { }
    ZVariant(const ZVariant &other);
    ZVariant(ZVariant &&other) noexcept : d(other.d) { other.d = Private(); }
    // A value of type typeId: a copy of *copy, or the type's default value when copy
    // is null. With flags non-zero the value is the pointer stored at copy.
    ZVariant(int typeId, const void *copy, uint flags = 0);
    ~ZVariant();

    ZVariant(bool b);
    ZVariant(int i);
    ZVariant(uint u);
    ZVariant(zlonglong ll);
    ZVariant(zulonglong ull);
    ZVariant(double d);
    ZVariant(float f);
    ZVariant(ZChar c);
    ZVariant(const char *utf8);
    ZVariant(const ZByteArray &bytes);
    ZVariant(const ZString &string);
    ZVariant(ZLatin1String latin1);
    ZVariant(const ZStringList &list);
    ZVariant(const ZVariantList &list);
    ZVariant(const ZVariantMap &map);
    ZVariant(const ZVariantHash &hash);
    ZVariant(const ZUuid &uuid);
    ZVariant(const ZDate &date);
    ZVariant(const ZTime &time);
    ZVariant(const ZDateTime &dateTime);
    ZVariant(const ZLocale &locale);
    ZVariant(const ZRegExp &regExp);

    ZVariant &operator=(const ZVariant &other);
    ZVariant &operator=(ZVariant &&other) noexcept
    {
        swap(other);
        return *this;
    }
    void swap(ZVariant &other) noexcept
    {
        Private tmp = d;
        d = other.d;
        other.d = tmp;
    }

    // Every registered id (1024 and up) reads as 1024 here; userType gives it whole.
    int type() const noexcept
    {
        return d.type >= ZMetaType::User ? int(ZMetaType::User) : int(d.type);
    }
    int userType() const noexcept { return int(d.type); }
    const char *typeName() const { return ZMetaType::typeName(int(d.type)); }
    bool isValid() const noexcept { return d.type != 0; }
    bool isNull() const;
    void clear();

    // Detaching access to the value; constData never detaches.
    void *data();
    const void *constData() const noexcept { return d.storage(); }

    bool canConvert(int targetTypeId) const;
    bool convert(int targetTypeId);

    ZString toString() const;
    ZVariantMap toMap() const;
    ZVariantList toList() const;
    ZVariantHash toHash() const;
    ZStringList toStringList() const;
    ZByteArray toByteArray() const;
    bool toBool() const;
    int toInt(bool *ok = nullptr) const;
    uint toUInt(bool *ok = nullptr) const;
    zlonglong toLongLong(bool *ok = nullptr) const;
    zulonglong toULongLong(bool *ok = nullptr) const;
    double toDouble(bool *ok = nullptr) const;
    float toFloat(bool *ok = nullptr) const;
    ::ZChar toChar() const;
    ZUuid toUuid() const;
    ZDate toDate() const;
    ZTime toTime() const;
    ZDateTime toDateTime() const;
    ZLocale toLocale() const;
    ZRegExp toRegExp() const;

    bool operator==(const ZVariant &other) const { return cmp(other); }
    bool operator!=(const ZVariant &other) const { return !cmp(other); }

    // The record itself, for the handlers and for code that inspects placement.
    Private &data_ptr() noexcept { return d; }
    const Private &data_ptr() const noexcept { return d; }

private:
    bool cmp(const ZVariant &other) const;
    void create(int type, const void *copy);
    void release() noexcept;

    Private d;
};

// The debug text: "ZVariant(" then "Invalid", or the type name, ", " and the value,
// then ")"; for example ZVariant(int, 5).
ZDebug operator<<(ZDebug dbg, const ZVariant &v);

#endif // ZVARIANT_H
