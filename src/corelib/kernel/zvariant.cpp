// ZVariant: lifetime, typed construction, detaching access and the value accessors.
#include "zvariant.h"

#include "zdate.h"
#include "zdatetime.h"
#include "zdebug.h"
#include "zlocale.h"
#include "zregexp.h"
#include "ztime.h"
#include "zuuid.h"
#include "zvariant_p.h"

#include <string.h>

// Runs a variant's life around one tagged record: constructors fill it, copies share or rebuild
// its value, and accessors read it as another type. Ids below FirstConstructedType are handled as
// raw bits, while higher ids go through the construct and clear functions of the handler picked by
// type id. A record marked shared is copied by raising its count, and the value is cleared when
// the last holder lets go. The accessors return the held value when the type matches and otherwise
// hand a default result to the conversion code. Since release leaves the record stale, whoever
// calls it must reset the record or be the destructor.
const ZVariant::Handler *const zVariantHandlers[4] = { &zCoreVariantHandler,
    &zPlaceholderVariantHandler, &zPlaceholderVariantHandler, &zCustomVariantHandler };

namespace {

// Ids 0 to 7 are plain bits that copying the record copies.
const uint FirstConstructedType = ZMetaType::ZVariantMap;

// The value of a given type: the held one, a registered converter's, or the
// handler's conversion (the type's empty value when all fail).
template <typename T> T variantValue(const ZVariant::Private &d, int targetType)
{
    // The exact type is answered here because the core converter requires source and target to
    // differ.
    if (d.type == uint(targetType))
        return *static_cast<const T *>(d.storage());
    // The result starts as a default value, which is what the caller receives when no conversion
    // writes to it.
    T result;
    if ((d.type >= uint(ZMetaType::User) || targetType >= ZMetaType::User)
        && ZMetaType::convert(d.storage(), int(d.type), &result, targetType))
        return result;
    // The handler's answer is ignored, so a failed conversion can't be told from an empty value
    // here.
    zVariantHandler(d.type)->convert(&d, targetType, &result, nullptr);
    return result;
}

// A number of a given type through the handler; ok tells whether it converted.
template <typename T> T numberValue(const ZVariant::Private &d, int targetType, bool *ok)
{
    if (d.type == uint(targetType)) {
        if (ok)
            *ok = true;
        return *static_cast<const T *>(d.storage());
    }
    T result = T();
    bool converted = true;
    // Two answers are needed: the return value says whether the pair of types is handled, and
    // converted whether this value could be read. Reading the text "abc" as a double returns true
    // but clears converted, so ok becomes false.
    const bool answered = zVariantHandler(d.type)->convert(&d, targetType, &result, &converted);
    if (ok)
        *ok = answered && converted;
    return result;
}

} // namespace

ZVariant::ZVariant(const ZVariant &other) : d(other.d)
{
    // The record was copied bit by bit, so a shared copy already points at the block and only has
    // to be counted.
    if (d.is_shared) {
        ++d.data.shared->ref;
        return;
    }
    if (other.d.type >= FirstConstructedType) {
        // The copied bits still belong to the other variant, so construct builds a value of its
        // own over them without clearing anything first.
        zVariantHandler(d.type)->construct(&d, &other.d.data);
        // Set after construct, so that the source decides the flag whatever construct did to it.
        d.is_null = other.d.is_null;
    }
}

ZVariant::ZVariant(int typeId, const void *copy, uint flags)
{
    // With flags set, copy is dereferenced and must not be null; the pointer stored there goes
    // into the record without passing through construct.
    if (flags) {
        d.type = uint(typeId);
        d.data.ptr = *static_cast<void *const *>(copy);
    } else {
        create(typeId, copy);
    }
    // Even a value built from a null copy counts as given; only create on its own leaves the flag
    // set, which convert relies on.
    d.is_null = false;
}

ZVariant::~ZVariant()
{
    release();
}

ZVariant::ZVariant(bool b) : d(ZMetaType::Bool)
{
    d.data.b = b;
}

ZVariant::ZVariant(int i) : d(ZMetaType::Int)
{
    d.data.i = i;
}

ZVariant::ZVariant(uint u) : d(ZMetaType::UInt)
{
    d.data.u = u;
}

ZVariant::ZVariant(zlonglong ll) : d(ZMetaType::LongLong)
{
    d.data.ll = ll;
}

ZVariant::ZVariant(zulonglong ull) : d(ZMetaType::ULongLong)
{
    d.data.ull = ull;
}

ZVariant::ZVariant(double value) : d(ZMetaType::Double)
{
    d.data.d = value;
}

ZVariant::ZVariant(float f) : d(ZMetaType::Float)
{
    d.data.f = f;
}

ZVariant::ZVariant(ZChar c) : d(ZMetaType::ZChar)
{
    // The data union has no member for this type, so the character is built in place in its bytes.
    new (&d.data)::ZChar(c);
}

ZVariant::ZVariant(const char *utf8)
{
    // A null pointer still gives a variant of type ZString, holding a default string.
    const ZString string = utf8 ? ZString::fromUtf8(utf8) : ZString();
    create(ZMetaType::ZString, &string);
    d.is_null = false;
}

ZVariant::ZVariant(const ZByteArray &bytes)
{
    create(ZMetaType::ZByteArray, &bytes);
    d.is_null = false;
}

ZVariant::ZVariant(const ZString &string)
{
    create(ZMetaType::ZString, &string);
    d.is_null = false;
}

ZVariant::ZVariant(ZLatin1String latin1)
{
    const ZString string = ZString::fromLatin1(latin1.data(), latin1.size());
    create(ZMetaType::ZString, &string);
    d.is_null = false;
}

ZVariant::ZVariant(const ZStringList &list)
{
    create(ZMetaType::ZStringList, &list);
    d.is_null = false;
}

ZVariant::ZVariant(const ZVariantList &list)
{
    create(ZMetaType::ZVariantList, &list);
    d.is_null = false;
}

ZVariant::ZVariant(const ZVariantMap &map)
{
    create(ZMetaType::ZVariantMap, &map);
    d.is_null = false;
}

ZVariant::ZVariant(const ZVariantHash &hash)
{
    create(ZMetaType::ZVariantHash, &hash);
    d.is_null = false;
}

ZVariant::ZVariant(const ZUuid &uuid)
{
    create(ZMetaType::ZUuid, &uuid);
    d.is_null = false;
}

ZVariant::ZVariant(const ZDate &date)
{
    create(ZMetaType::ZDate, &date);
    d.is_null = false;
}

ZVariant::ZVariant(const ZTime &time)
{
    create(ZMetaType::ZTime, &time);
    d.is_null = false;
}

ZVariant::ZVariant(const ZDateTime &dateTime)
{
    create(ZMetaType::ZDateTime, &dateTime);
    d.is_null = false;
}

ZVariant::ZVariant(const ZLocale &locale)
{
    create(ZMetaType::ZLocale, &locale);
    d.is_null = false;
}

ZVariant::ZVariant(const ZRegExp &regExp)
{
    create(ZMetaType::ZRegExp, &regExp);
    d.is_null = false;
}

void ZVariant::create(int type, const void *copy)
{
    d.type = uint(type);
    // The flag starts set and each constructor clears it afterwards, whereas convert decides it
    // from the outcome of the conversion.
    d.is_null = true;
    zVariantHandler(d.type)->construct(&d, copy);
}

void ZVariant::release() noexcept
{
    // For a shared value only the last holder clears it; with a count of 3, the first two releases
    // merely lower it to 1.
    if (d.is_shared) {
        if (--d.data.shared->ref == 0)
            zVariantHandler(d.type)->clear(&d);
        return;
    }
    if (d.type >= FirstConstructedType)
        zVariantHandler(d.type)->clear(&d);
}

ZVariant &ZVariant::operator=(const ZVariant &other)
{
    // Without this test, assigning a variant to itself would release the value that is about to be
    // copied.
    if (this == &other)
        return *this;
    release();
    // The reset also drops the old shared mark, which the construct branch below doesn't set
    // itself and would otherwise inherit.
    d = Private();
    if (other.d.is_shared) {
        ++other.d.data.shared->ref;
        d = other.d;
    } else if (other.d.type >= FirstConstructedType) {
        d.type = other.d.type;
        d.is_null = true;
        zVariantHandler(d.type)->construct(&d, &other.d.data);
        d.is_null = other.d.is_null;
    } else {
        d = other.d;
    }
    return *this;
}

bool ZVariant::isNull() const
{
    return zVariantHandler(d.type)->isNull(&d);
}

void ZVariant::clear()
{
    release();
    d = Private();
}

void *ZVariant::data()
{
    // A count of 1 means that nobody else sees the block, so it can be written in place.
    if (d.is_shared && d.data.shared->ref != 1) {
        Private own(d.type);
        // The private copy is built before the old block is given up, because that block is its
        // source.
        zVariantHandler(d.type)->construct(&own, d.data.shared->ptr);
        if (--d.data.shared->ref == 0)
            zVariantHandler(d.type)->clear(&d);
        // Only the data is replaced: the shared mark stays as it was, which relies on construct
        // placing a value of the same type in a shared block again.
        d.data = own.data;
    }
    return d.storage();
}

ZString ZVariant::toString() const
{
    return variantValue<ZString>(d, ZMetaType::ZString);
}

ZVariantMap ZVariant::toMap() const
{
    return variantValue<ZVariantMap>(d, ZMetaType::ZVariantMap);
}

ZVariantList ZVariant::toList() const
{
    return variantValue<ZVariantList>(d, ZMetaType::ZVariantList);
}

ZVariantHash ZVariant::toHash() const
{
    return variantValue<ZVariantHash>(d, ZMetaType::ZVariantHash);
}

ZStringList ZVariant::toStringList() const
{
    return variantValue<ZStringList>(d, ZMetaType::ZStringList);
}

ZByteArray ZVariant::toByteArray() const
{
    return variantValue<ZByteArray>(d, ZMetaType::ZByteArray);
}

ZUuid ZVariant::toUuid() const
{
    return variantValue<ZUuid>(d, ZMetaType::ZUuid);
}

ZDate ZVariant::toDate() const
{
    return variantValue<ZDate>(d, ZMetaType::ZDate);
}

ZTime ZVariant::toTime() const
{
    return variantValue<ZTime>(d, ZMetaType::ZTime);
}

ZDateTime ZVariant::toDateTime() const
{
    return variantValue<ZDateTime>(d, ZMetaType::ZDateTime);
}

ZLocale ZVariant::toLocale() const
{
    return variantValue<ZLocale>(d, ZMetaType::ZLocale);
}

ZRegExp ZVariant::toRegExp() const
{
    return variantValue<ZRegExp>(d, ZMetaType::ZRegExp);
}

bool ZVariant::toBool() const
{
    if (d.type == ZMetaType::Bool)
        return d.data.b;
    bool result = false;
    // Text is judged by its content here: an empty text, "0" and "false" in any letter case read
    // as false, other text as true.
    zVariantHandler(d.type)->convert(&d, ZMetaType::Bool, &result, nullptr);
    return result;
}

int ZVariant::toInt(bool *ok) const
{
    // The number is read in 64 bits and then cut to 32, so a zlonglong of 4294967297 gives 1 with
    // ok true.
    return numberValue<int>(d, ZMetaType::Int, ok);
}

uint ZVariant::toUInt(bool *ok) const
{
    return numberValue<uint>(d, ZMetaType::UInt, ok);
}

zlonglong ZVariant::toLongLong(bool *ok) const
{
    return numberValue<zlonglong>(d, ZMetaType::LongLong, ok);
}

zulonglong ZVariant::toULongLong(bool *ok) const
{
    return numberValue<zulonglong>(d, ZMetaType::ULongLong, ok);
}

double ZVariant::toDouble(bool *ok) const
{
    return numberValue<double>(d, ZMetaType::Double, ok);
}

float ZVariant::toFloat(bool *ok) const
{
    return numberValue<float>(d, ZMetaType::Float, ok);
}

ZChar ZVariant::toChar() const
{
    return numberValue<::ZChar>(d, ZMetaType::ZChar, nullptr);
}

ZDebug operator<<(ZDebug dbg, const ZVariant &v)
{
    ZDebugStateGuard guard(dbg);
    const int type = v.userType();
    dbg.nospace() << "ZVariant(";
    if (type == ZMetaType::UnknownType) {
        dbg << "Invalid";
    } else {
        // A type without a name leaves just the comma and the value.
        if (const char *name = ZMetaType::typeName(type))
            dbg << name;
        dbg << ", ";
        const ZVariant::Handler *handler = zVariantHandler(uint(type));
        // A registered type is first offered to the registry's own stream function, which writes
        // the value as part of the test; then its text form is tried, and the handler comes last.
        if (type < ZMetaType::User)
            handler->debugStream(dbg, v);
        else if (ZMetaType::debugStream(dbg, v.constData(), type))
            ;
        else if (v.canConvert(ZMetaType::ZString))
            dbg << v.toString();
        else
            handler->debugStream(dbg, v);
    }
    dbg << ')';
    return dbg;
}
