// The variant's conversion rules: the convertibility test, conversion in place, the
// core handler's conversion table, number extraction, and equality with numeric
// promotion.
#include "zchar.h"
#include "zdate.h"
#include "zdatetime.h"
#include "ztime.h"
#include "zuuid.h"
#include "zvariant_p.h"
#include "zvariantinterfaces.h"

#include <math.h>
#include <string.h>

namespace {

// Decides which types convert into which, carries out the conversions and compares variants on top
// of them. ZVariant::canConvert answers from the type ids, using the registry, a bit matrix for
// the low ids and a switch for the rest; ZVariant::convert then builds an empty target and lets a
// handler fill it. The core converter dispatches on the target type, and its integer targets share
// readers that work in 64 bits before narrowing. Success has two channels, the return value and
// the ok flag, and a caller must look at both. Equality promotes two numbers to a common type and
// otherwise converts one side to the other's type.
typedef ZVariant::Private Private;

// The type must lie between 0 and 31, since a larger shift is undefined; callers therefore test
// for ids up to ZUuid first. Int, with id 2, gives the mask 4.
constexpr zuint32 bit(int type)
{
    return zuint32(1) << type;
}

// These masks are combined into the matrix rows. Float has no bit in them because canConvert turns
// it into Double before any lookup.
enum : zuint32 {
    IntegerSources = bit(ZMetaType::Int) | bit(ZMetaType::UInt) | bit(ZMetaType::LongLong)
        | bit(ZMetaType::ULongLong),
    NumberSources = bit(ZMetaType::Bool) | IntegerSources | bit(ZMetaType::Double),
    TextSources = bit(ZMetaType::ZString) | bit(ZMetaType::ZByteArray),
    ScalarSources = NumberSources | bit(ZMetaType::ZChar) | TextSources
};

// Which current types each target of 0 to 30 accepts, one bit per current type.
const zuint32 convertibilityMatrix[ZMetaType::ZUuid + 1] = {
    /* Invalid */ 0,
    /* bool */ ScalarSources & ~bit(ZMetaType::Bool),
    /* int */ ScalarSources & ~bit(ZMetaType::Int),
    /* uint */ ScalarSources & ~bit(ZMetaType::UInt),
    /* zlonglong */ ScalarSources & ~bit(ZMetaType::LongLong),
    /* zulonglong */ ScalarSources & ~bit(ZMetaType::ULongLong),
    /* double */ (NumberSources & ~bit(ZMetaType::Double)) | TextSources,
    /* ZChar */ IntegerSources,
    /* ZVariantMap */ 0,
    /* ZVariantList */ bit(ZMetaType::ZStringList),
    /* ZString */ NumberSources | bit(ZMetaType::ZChar) | bit(ZMetaType::ZStringList)
        | bit(ZMetaType::ZByteArray) | bit(ZMetaType::ZDate) | bit(ZMetaType::ZTime)
        | bit(ZMetaType::ZDateTime) | bit(ZMetaType::ZUrl) | bit(ZMetaType::ZUuid),
    /* ZStringList */ bit(ZMetaType::ZVariantList) | bit(ZMetaType::ZString),
    /* ZByteArray */ NumberSources | bit(ZMetaType::ZString) | bit(ZMetaType::ZUuid),
    /* ZBitArray */ 0,
    /* ZDate */ bit(ZMetaType::ZString) | bit(ZMetaType::ZDateTime),
    /* ZTime */ bit(ZMetaType::ZString) | bit(ZMetaType::ZDateTime),
    /* ZDateTime */ bit(ZMetaType::ZString) | bit(ZMetaType::ZDate),
    /* ZUrl */ bit(ZMetaType::ZString),
    /* ZLocale */ 0,
    /* ZRect */ bit(ZMetaType::ZRectF),
    /* ZRectF */ bit(ZMetaType::ZRect),
    /* ZSize */ bit(ZMetaType::ZSizeF),
    /* ZSizeF */ bit(ZMetaType::ZSize),
    /* ZLine */ bit(ZMetaType::ZLineF),
    /* ZLineF */ bit(ZMetaType::ZLine),
    /* ZPoint */ bit(ZMetaType::ZPointF),
    /* ZPointF */ bit(ZMetaType::ZPoint),
    /* ZRegExp */ 0,
    /* ZVariantHash */ 0,
    /* ZEasingCurve */ 0,
    /* ZUuid */ TextSources,
};

bool isOneOf(int type, std::initializer_list<int> types)
{
    for (int candidate : types) {
        if (type == candidate)
            return true;
    }
    return false;
}

// Works for any id: the registry's flags tell, not the number itself.
bool isEnumeration(int type)
{
    return ZMetaType::typeFlags(type) & ZMetaType::Enumeration;
}

// At namespace scope the array behind this list lives as long as the list itself, so it can be
// used for the whole run.
const std::initializer_list<int> smallIntegerTypes = { ZMetaType::Long, ZMetaType::Short,
    ZMetaType::Char, ZMetaType::ULong, ZMetaType::UShort, ZMetaType::UChar, ZMetaType::SChar };

// The rules for pairs with an id above 30 on either side.
bool canConvertOther(int current, int target)
{
    switch (target) {
    case ZMetaType::Int:
        // Int takes one source more than the other integer targets, the key sequence, which
        // matches the Int entry in the ZKeySequence case below.
        return isOneOf(current, smallIntegerTypes) || current == ZMetaType::ZKeySequence
            || isEnumeration(current);
    case ZMetaType::UInt:
    case ZMetaType::LongLong:
    case ZMetaType::ULongLong:
        return isOneOf(current, smallIntegerTypes) || isEnumeration(current);
    case ZMetaType::Long:
    case ZMetaType::Short:
    case ZMetaType::ULong:
    case ZMetaType::UShort:
    case ZMetaType::UChar:
        // The id test must come first, because bit can't take an id above 31. A ZString passes
        // through the mask, while a registered enumeration passes through its flag.
        return (current <= ZMetaType::ZUuid && (bit(current) & ScalarSources))
            || isEnumeration(current);
    // These answers only permit the pair. The core converter has a case for Nullptr but none for
    // the graphical types, which are left to the handler of the larger id.
    case ZMetaType::ZString:
        return isOneOf(current,
            { ZMetaType::Nullptr, ZMetaType::ZFont, ZMetaType::ZColor, ZMetaType::ZKeySequence });
    case ZMetaType::ZByteArray:
        return isOneOf(current, { ZMetaType::Nullptr, ZMetaType::ZColor });
    case ZMetaType::ZFont:
        return current == ZMetaType::ZString;
    case ZMetaType::ZPixmap:
        return isOneOf(current, { ZMetaType::ZBrush, ZMetaType::ZImage, ZMetaType::ZBitmap });
    case ZMetaType::ZBrush:
        return isOneOf(current, { ZMetaType::ZPixmap, ZMetaType::ZColor });
    case ZMetaType::ZColor:
        return isOneOf(current, { ZMetaType::ZString, ZMetaType::ZByteArray, ZMetaType::ZBrush });
    case ZMetaType::ZImage:
        return isOneOf(current, { ZMetaType::ZPixmap, ZMetaType::ZBitmap });
    case ZMetaType::ZBitmap:
        return isOneOf(current, { ZMetaType::ZPixmap, ZMetaType::ZImage });
    case ZMetaType::ZKeySequence:
        return isOneOf(current, { ZMetaType::Int, ZMetaType::ZString });
    default:
        return false;
    }
}

bool isJsonValueFriend(int type)
{
    // One set serves both directions, from a JSON value and to it. canConvert asks after its
    // aliasing, so a Float arrives here as Double.
    return isOneOf(type,
        { ZMetaType::Bool, ZMetaType::Int, ZMetaType::UInt, ZMetaType::LongLong,
            ZMetaType::ULongLong, ZMetaType::Double, ZMetaType::ZVariantMap,
            ZMetaType::ZVariantList, ZMetaType::ZString, ZMetaType::ZVariantHash, ZMetaType::Long,
            ZMetaType::Short, ZMetaType::Char, ZMetaType::ULong, ZMetaType::UShort,
            ZMetaType::UChar, ZMetaType::Float, ZMetaType::SChar, ZMetaType::Nullptr });
}

// Rounding of a real to an integer with halves upward (2.5 to 3, -2.5 to -2). A NaN
// or a value outside the 64-bit range has no integer: 0, and false.
bool roundToInteger(double x, zlonglong *result)
{
    const double limit = 9223372036854775808.0; // 2^63
    *result = 0;
    // The test is written as a negation so that a NaN, which fails every comparison, is refused as
    // well.
    if (!(x > -limit - 1.0 && x < limit))
        return false;
    double rounded;
    // Adding a half and cutting rounds halves upward only for values of zero and above, because
    // trunc cuts towards zero.
    if (x >= 0) {
        rounded = trunc(x + 0.5);
    } else {
        // A negative value is shifted by a whole number n until it is positive, where cutting
        // rounds down. For -2.5, n is -3 and the rest is -2.5 + 3 + 0.5 = 1, giving -2; for -2.7
        // the rest is 0.8, cut to 0, giving -3.
        const double n = trunc(x - 1);
        rounded = n + trunc(x - n + 0.5);
    }
    // Casting a real outside the integer's range is undefined, so the rounded value is tested
    // again before the cast.
    if (!(rounded >= -limit && rounded < limit))
        return false;
    *result = zlonglong(rounded);
    return true;
}

bool roundToInteger(float x, zlonglong *result)
{
    const float limit = 9223372036854775808.0f;
    *result = 0;
    // The lower limit, -2^63, is itself a zlonglong and is let in; 2^63 is one more than the
    // largest and is kept out.
    if (!(x >= -limit && x < limit))
        return false;
    float rounded;
    if (x >= 0) {
        rounded = truncf(x + 0.5f);
    } else {
        // The same shift as in the double version, done in float throughout.
        const float n = truncf(x - 1);
        rounded = n + truncf(x - n + 0.5f);
    }
    if (!(rounded >= -limit && rounded < limit))
        return false;
    *result = zlonglong(rounded);
    return true;
}

// The reals belong to this group because zMetaTypeNumber rounds them. Bool and ZChar belong to
// neither group, so each reader has to treat them separately.
bool isSignedGroup(uint type)
{
    switch (type) {
    case ZMetaType::Int:
    case ZMetaType::Long:
    case ZMetaType::LongLong:
    case ZMetaType::Double:
    case ZMetaType::Short:
    case ZMetaType::Char:
    case ZMetaType::Float:
    case ZMetaType::SChar:
        return true;
    default:
        return false;
    }
}

bool isUnsignedGroup(uint type)
{
    switch (type) {
    case ZMetaType::UInt:
    case ZMetaType::ULong:
    case ZMetaType::ULongLong:
    case ZMetaType::UShort:
    case ZMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// The signed group's value; *representable turns false for a real without an
// integer value.
zlonglong zMetaTypeNumber(const Private *d, bool *representable = nullptr)
{
    zlonglong rounded = 0;
    bool fits = true;
    switch (d->type) {
    case ZMetaType::Int:
        return d->data.i;
    case ZMetaType::Long:
        return d->data.l;
    case ZMetaType::LongLong:
        return d->data.ll;
    case ZMetaType::Short:
        return d->data.s;
    case ZMetaType::SChar:
        return d->data.sc;
    // A plain char is signed or unsigned depending on the platform, so a byte above 127 may read
    // as negative here.
    case ZMetaType::Char:
        return d->data.c;
    // Only the two reals can fail to fit; the integer cases return directly and never touch the
    // flag.
    case ZMetaType::Double:
        fits = roundToInteger(d->data.d, &rounded);
        break;
    case ZMetaType::Float:
        fits = roundToInteger(d->data.f, &rounded);
        break;
    default:
        Z_VARIANT_CHECK(false);
        return 0;
    }
    // The flag is only ever lowered, so a caller that passes one must set it to true beforehand.
    if (representable && !fits)
        *representable = false;
    return rounded;
}

// No failure flag is needed, since every type of this group fits into 64 unsigned bits.
zulonglong zMetaTypeUNumber(const Private *d)
{
    switch (d->type) {
    case ZMetaType::UInt:
        return d->data.u;
    case ZMetaType::ULong:
        return d->data.ul;
    case ZMetaType::ULongLong:
        return d->data.ull;
    case ZMetaType::UShort:
        return d->data.us;
    case ZMetaType::UChar:
        return d->data.uc;
    default:
        Z_VARIANT_CHECK(false);
        return 0;
    }
}

// The cast is unchecked, so d's type must have been tested for T before. Going through storage
// matters for values such as the UUID, which lie in a shared block.
template <typename T> const T &valueOf(const Private *d)
{
    return *static_cast<const T *>(d->storage());
}

// An enumeration of a registered type read at its width, sign- or zero-extended.
bool enumerationValue(const Private *d, bool isSigned, zulonglong *value)
{
    if (!isEnumeration(int(d->type)))
        return false;
    const void *data = d->storage();
    // The width decides how many bytes may be read. A one-byte enumeration holding 0xFF gives -1
    // when read as signed and 255 when read as unsigned.
    switch (ZMetaType::sizeOf(int(d->type))) {
    case 1:
        *value = isSigned ? zulonglong(zlonglong(*static_cast<const zint8 *>(data)))
                          : *static_cast<const zuint8 *>(data);
        return true;
    case 2:
        *value = isSigned ? zulonglong(zlonglong(*static_cast<const zint16 *>(data)))
                          : *static_cast<const zuint16 *>(data);
        return true;
    case 4:
        *value = isSigned ? zulonglong(zlonglong(*static_cast<const zint32 *>(data)))
                          : *static_cast<const zuint32 *>(data);
        return true;
    // At full width there is nothing to extend, so the sign makes no difference to the bits.
    case 8:
        *value = *static_cast<const zuint64 *>(data);
        return true;
    // Without a width that matches an integer type, *value stays unwritten and the caller must not
    // use it.
    default:
        return false;
    }
}

// A number written in the size of a registered enumeration target.
void writeEnumeration(void *result, int size, zlonglong value)
{
    // Only the low bytes that fit are kept: 300 written into a one-byte enumeration becomes 44.
    // For other sizes nothing is written.
    switch (size) {
    case 1:
        *static_cast<zint8 *>(result) = zint8(value);
        break;
    case 2:
        *static_cast<zint16 *>(result) = zint16(value);
        break;
    case 4:
        *static_cast<zint32 *>(result) = zint32(value);
        break;
    case 8:
        *static_cast<zint64 *>(result) = value;
        break;
    default:
        break;
    }
}

// Expects text already in lower case. The match is exact, so "00" or a text with a leading space
// isn't false.
bool isFalseText(const ZByteArray &lowered)
{
    return lowered.isEmpty() || lowered == ZByteArray("0") || lowered == ZByteArray("false");
}

bool toBoolValue(const Private *d, bool *result)
{
    const uint type = d->type;
    // Reals are rounded on the way, so 0.4 reads as false and 0.5 as true.
    if (isSignedGroup(type)) {
        *result = zMetaTypeNumber(d) != 0;
        return true;
    }
    if (isUnsignedGroup(type)) {
        *result = zMetaTypeUNumber(d) != 0;
        return true;
    }
    switch (type) {
    case ZMetaType::ZChar:
        *result = valueOf<ZChar>(d).unicode() != 0;
        return true;
    case ZMetaType::ZString: {
        // The same three false texts as in isFalseText, compared as ZString so that the value
        // needn't be turned into bytes.
        const ZString lowered = valueOf<ZString>(d).toLower();
        *result = !(lowered.isEmpty() || lowered == ZLatin1String("0")
            || lowered == ZLatin1String("false"));
        return true;
    }
    case ZMetaType::ZByteArray:
        *result = !isFalseText(valueOf<ZByteArray>(d).toLower());
        return true;
    default:
        *result = false;
        return false;
    }
}

// The return value tells only whether the source type is supported. Whether a text held a number
// is reported through ok, which the text cases hand to the parser and the others leave alone.
template <typename Real> bool toRealValue(const Private *d, Real *result, bool *ok)
{
    const uint type = d->type;
    if (type == ZMetaType::Bool) {
        *result = d->data.b ? Real(1) : Real(0);
        return true;
    }
    // The reals must be taken out before the signed group below, which would round 2.7 to 3.
    if (type == ZMetaType::Double || type == ZMetaType::Float) {
        *result = type == ZMetaType::Double ? Real(d->data.d) : Real(d->data.f);
        return true;
    }
    if (isSignedGroup(type)) {
        *result = Real(zMetaTypeNumber(d));
        return true;
    }
    if (isUnsignedGroup(type)) {
        *result = Real(zMetaTypeUNumber(d));
        return true;
    }
    switch (type) {
    // The text is parsed at the precision of the target, so a float result isn't first read as a
    // double.
    case ZMetaType::ZString:
        *result = sizeof(Real) == sizeof(float) ? Real(valueOf<ZString>(d).toFloat(ok))
                                                : Real(valueOf<ZString>(d).toDouble(ok));
        return true;
    case ZMetaType::ZByteArray:
        *result = sizeof(Real) == sizeof(float) ? Real(valueOf<ZByteArray>(d).toFloat(ok))
                                                : Real(valueOf<ZByteArray>(d).toDouble(ok));
        return true;
    default:
        *result = Real(0);
        return false;
    }
}

bool toCharValue(const Private *d, ZChar *result)
{
    const uint type = d->type;
    // Double sits in the signed group, so it has to be refused before that test or it would be
    // rounded into a character.
    if (type == ZMetaType::Double || type == ZMetaType::Bool)
        return false;
    // The cast keeps the low 16 bits: 65 gives the letter A, and so does 65601, which is 65536 +
    // 65.
    if (isSignedGroup(type)) {
        *result = ZChar(ushort(zMetaTypeNumber(d)));
        return true;
    }
    if (isUnsignedGroup(type)) {
        *result = ZChar(ushort(zMetaTypeUNumber(d)));
        return true;
    }
    return false;
}

const char *boolText(bool b)
{
    return b ? "true" : "false";
}

bool toStringValue(const Private *d, ZString *result)
{
    const uint type = d->type;
    switch (type) {
    case ZMetaType::Bool:
        *result = ZLatin1String(boolText(d->data.b));
        return true;
    case ZMetaType::Int:
    case ZMetaType::LongLong:
    case ZMetaType::Long:
    case ZMetaType::Short:
        *result = ZString::number(zint64(zMetaTypeNumber(d)));
        return true;
    case ZMetaType::UInt:
    case ZMetaType::ULongLong:
    case ZMetaType::ULong:
    case ZMetaType::UShort:
        *result = ZString::number(zuint64(zMetaTypeUNumber(d)));
        return true;
    // The byte-sized types become one character, not digits: 65 gives "A". All three are read
    // through the unsigned member, as a negative signed byte would be extended: 0xE9 gives U+00E9
    // and not U+FFE9.
    case ZMetaType::Char:
    case ZMetaType::UChar:
    case ZMetaType::SChar:
        *result = ZString(ZChar(ushort(d->data.uc)));
        return true;
    case ZMetaType::Double:
        *result = ZString::number(d->data.d, 'g', -128);
        return true;
    case ZMetaType::Float:
        *result = ZString::number(double(d->data.f), 'g', -128);
        return true;
    case ZMetaType::ZChar:
        *result = ZString(valueOf<ZChar>(d));
        return true;
    case ZMetaType::ZByteArray: {
        const ZByteArray &bytes = valueOf<ZByteArray>(d);
        // The text ends at the first zero byte: five bytes holding a, b, zero, c, d give "ab".
        // Without a zero byte the whole array is used.
        const void *zero = memchr(bytes.constData(), 0, size_t(bytes.size()));
        const int length
            = zero ? int(static_cast<const char *>(zero) - bytes.constData()) : bytes.size();
        *result = ZString::fromUtf8(bytes.constData(), length);
        return true;
    }
    case ZMetaType::ZStringList:
        // A list of any other length leaves the result as it was and still answers true.
        // canConvert looks at the length beforehand, so ZVariant::convert refuses such a list,
        // while ZVariant::toString gives an empty string.
        if (valueOf<ZStringList>(d).size() == 1)
            *result = valueOf<ZStringList>(d).at(0);
        return true;
    case ZMetaType::ZDate:
        *result = valueOf<ZDate>(d).toString(Zu::ISODate);
        return true;
    case ZMetaType::ZTime:
        *result = valueOf<ZTime>(d).toString(Zu::ISODateWithMs);
        return true;
    case ZMetaType::ZDateTime:
        *result = valueOf<ZDateTime>(d).toString(Zu::ISODateWithMs);
        return true;
    case ZMetaType::ZUuid:
        *result = valueOf<ZUuid>(d).toString();
        return true;
    // A null pointer counts as converted, so that it can be told from a type without a text form.
    case ZMetaType::Nullptr:
        *result = ZString();
        return true;
    // The result stays untouched, so the caller keeps the default string it passed in.
    default:
        return false;
    }
}

bool toByteArrayValue(const Private *d, ZByteArray *result)
{
    switch (d->type) {
    case ZMetaType::Bool:
        *result = ZByteArray(boolText(d->data.b));
        return true;
    case ZMetaType::Int:
    case ZMetaType::LongLong:
    case ZMetaType::Long:
    case ZMetaType::Short:
        *result = ZByteArray::number(zMetaTypeNumber(d));
        return true;
    case ZMetaType::UInt:
    case ZMetaType::ULongLong:
    case ZMetaType::ULong:
    case ZMetaType::UShort:
        *result = ZByteArray::number(zMetaTypeUNumber(d));
        return true;
    // The byte is passed on unchanged as an array of length 1, whatever its sign.
    case ZMetaType::Char:
    case ZMetaType::UChar:
    case ZMetaType::SChar:
        *result = ZByteArray(&d->data.c, 1);
        return true;
    case ZMetaType::Double:
        *result = ZByteArray::number(d->data.d, 'g', -128);
        return true;
    case ZMetaType::Float:
        *result = ZByteArray::number(double(d->data.f), 'g', -128);
        return true;
    // Text becomes UTF-8, the encoding in which toStringValue reads bytes back.
    case ZMetaType::ZString:
        *result = valueOf<ZString>(d).toUtf8();
        return true;
    case ZMetaType::ZUuid:
        *result = valueOf<ZUuid>(d).toByteArray();
        return true;
    case ZMetaType::Nullptr:
        *result = ZByteArray();
        return true;
    default:
        return false;
    }
}

bool hasTypeName(const Private *d, const char *name)
{
    // The registry may have no name for an id, and strcmp can't take a null pointer.
    const char *typeName = ZMetaType::typeName(int(d->type));
    return typeName && strcmp(typeName, name) == 0;
}

bool toStringListValue(const Private *d, ZStringList *result)
{
    // One string becomes a list of one element; the text isn't split.
    if (d->type == ZMetaType::ZString) {
        *result = ZStringList(valueOf<ZString>(d));
        return true;
    }
    if (d->type != ZMetaType::ZVariantList)
        return false;
    const ZVariantList &list = valueOf<ZVariantList>(d);
    result->reserve(list.size());
    // Elements are converted one by one and keep their places: a list of 1, true and "x" gives
    // "1", "true" and "x". An element without a text form adds an empty string, so the length
    // stays the same.
    for (const ZVariant &element : list)
        result->append(element.toString());
    return true;
}

bool toVariantListValue(const Private *d, ZVariantList *result)
{
    if (d->type == ZMetaType::ZStringList) {
        const ZStringList &list = valueOf<ZStringList>(d);
        // The elements are appended without clearing, so the result must come in empty, as convert
        // and variantValue provide it.
        result->reserve(list.size());
        for (const ZString &string : list)
            result->append(ZVariant(string));
        return true;
    }
    // The comparison goes by name, so it also accepts another id carrying this name. The value is
    // then read as a ZVariantList without further checks, which holds only if the name belongs to
    // that very type.
    if (hasTypeName(d, "ZList<ZVariant>")) {
        *result = valueOf<ZVariantList>(d);
        return true;
    }
    return false;
}

bool toVariantMapValue(const Private *d, ZVariantMap *result)
{
    if (hasTypeName(d, "ZMap<ZString, ZVariant>")) {
        *result = valueOf<ZVariantMap>(d);
        return true;
    }
    if (d->type != ZMetaType::ZVariantHash)
        return false;
    const ZVariantHash &hash = valueOf<ZVariantHash>(d);
    // Every entry is visited, and insertMulti lets a key that occurs more than once keep all its
    // values. The result has to be empty at the start.
    for (ZVariantHash::const_iterator it = hash.begin(); it != hash.end(); ++it)
        result->insertMulti(it.key(), it.value());
    return true;
}

bool toVariantHashValue(const Private *d, ZVariantHash *result)
{
    if (hasTypeName(d, "ZHash<ZString, ZVariant>")) {
        *result = valueOf<ZVariantHash>(d);
        return true;
    }
    if (d->type != ZMetaType::ZVariantMap)
        return false;
    const ZVariantMap &map = valueOf<ZVariantMap>(d);
    // The reverse of the hash-to-map walk, with repeated keys kept in the same way.
    for (ZVariantMap::const_iterator it = map.begin(); it != map.end(); ++it)
        result->insertMulti(it.key(), it.value());
    return true;
}

// Any text or byte array answers true, because the parsed value isn't examined; the date targets
// below do examine theirs.
bool toUuidValue(const Private *d, ZUuid *result)
{
    if (d->type == ZMetaType::ZString) {
        *result = ZUuid(valueOf<ZString>(d));
        return true;
    }
    if (d->type == ZMetaType::ZByteArray) {
        *result = ZUuid(valueOf<ZByteArray>(d));
        return true;
    }
    return false;
}

// The date targets answer whether the value they received is valid.
bool toDateValue(const Private *d, ZDate *result)
{
    if (d->type == ZMetaType::ZString)
        *result = ZDate::fromString(valueOf<ZString>(d), Zu::ISODate);
    else if (d->type == ZMetaType::ZDateTime)
        *result = valueOf<ZDateTime>(d).date();
    else
        return false;
    // On false the invalid date remains in *result, and ZVariant::convert marks the variant as
    // null.
    return result->isValid();
}

bool toTimeValue(const Private *d, ZTime *result)
{
    // The text is read in ISO form, the same family of formats that toStringValue writes.
    if (d->type == ZMetaType::ZString)
        *result = ZTime::fromString(valueOf<ZString>(d), Zu::ISODate);
    else if (d->type == ZMetaType::ZDateTime)
        *result = valueOf<ZDateTime>(d).time();
    else
        return false;
    return result->isValid();
}

bool toDateTimeValue(const Private *d, ZDateTime *result)
{
    // A date alone is enough for a date and time; the ZDateTime constructor supplies the time
    // part.
    if (d->type == ZMetaType::ZString)
        *result = ZDateTime::fromString(valueOf<ZString>(d), Zu::ISODate);
    else if (d->type == ZMetaType::ZDate)
        *result = ZDateTime(valueOf<ZDate>(d));
    else
        return false;
    return result->isValid();
}

// The cast is unchecked: T must be the type that the id in the switch stands for, and the object
// must already be constructed.
template <typename T> T &target(void *result)
{
    return *static_cast<T *>(result);
}

} // namespace

// Relies on the order of the registry's ids: anything placed between Bool and Double, or between
// Long and Float, counts as numeric. ZChar isn't numeric, so comparing it with a number goes
// through conversion.
bool zIsNumericType(uint type) noexcept
{
    return (type >= ZMetaType::Bool && type <= ZMetaType::Double)
        || (type >= ZMetaType::Long && type <= ZMetaType::Float) || type == ZMetaType::SChar;
}

// The flag must not be null, as it is written at once. It starts as true and is lowered by a real
// without an integer value, by text that doesn't parse or by an unsupported type.
zlonglong zConvertToNumber(const Private *d, bool *ok)
{
    *ok = true;
    const uint type = d->type;
    if (type == ZMetaType::Bool)
        return d->data.b;
    if (isSignedGroup(type))
        return zMetaTypeNumber(d, ok);
    // Values from 2^63 upwards wrap to negative ones without lowering ok: the largest zulonglong
    // gives -1. zNumericCompare undoes this by casting back.
    if (isUnsignedGroup(type))
        return zlonglong(zMetaTypeUNumber(d));
    switch (type) {
    case ZMetaType::ZChar:
        return valueOf<ZChar>(d).unicode();
    case ZMetaType::ZString:
        return valueOf<ZString>(d).toLongLong(ok);
    case ZMetaType::ZByteArray:
        return valueOf<ZByteArray>(d).toLongLong(ok);
    default:
        break;
    }
    // Whatever type remains can only be an enumeration; value is read only when enumerationValue
    // says that it wrote it.
    zulonglong value;
    if (enumerationValue(d, true, &value))
        return zlonglong(value);
    *ok = false;
    return 0;
}

zulonglong zConvertToUnsignedNumber(const Private *d, bool *ok)
{
    *ok = true;
    const uint type = d->type;
    if (type == ZMetaType::Bool)
        return d->data.b;
    // Negative numbers wrap around and still count as converted: an Int of -1 gives 2^64 - 1,
    // which zCoreVariantConvert cuts to 4294967295 for a UInt target.
    if (isSignedGroup(type))
        return zulonglong(zMetaTypeNumber(d, ok));
    if (isUnsignedGroup(type))
        return zMetaTypeUNumber(d);
    switch (type) {
    case ZMetaType::ZChar:
        return valueOf<ZChar>(d).unicode();
    case ZMetaType::ZString:
        return valueOf<ZString>(d).toULongLong(ok);
    case ZMetaType::ZByteArray:
        return valueOf<ZByteArray>(d).toULongLong(ok);
    default:
        break;
    }
    zulonglong value;
    // The enumeration is read without its sign, so a single byte 0xFF gives 255 here, where
    // zConvertToNumber gives -1.
    if (enumerationValue(d, false, &value))
        return value;
    *ok = false;
    return 0;
}

double zConvertToRealNumber(const Private *d, bool *ok)
{
    *ok = true;
    // Unsigned values are handled first because zConvertToNumber would turn those from 2^63
    // upwards negative.
    if (isUnsignedGroup(d->type))
        return double(zMetaTypeUNumber(d));
    // The reals are returned directly, since the integer path at the end would round them.
    if (d->type == ZMetaType::Double)
        return d->data.d;
    if (d->type == ZMetaType::Float)
        return double(d->data.f);
    // Signed integers beyond 2^53 may lose their last digits in the double.
    return double(zConvertToNumber(d, ok));
}

bool zCoreVariantConvert(const Private *d, int t, void *result, bool *ok)
{
    // Equal types are the caller's business: the accessors and ZVariant::convert both return
    // before coming here. The result must point to a constructed object of the target type, since
    // the helpers assign to it.
    Z_VARIANT_CHECK(d->type != uint(t));
    Z_VARIANT_CHECK(result);

    // A registered converter comes before the built-in rules; when it declines, the switch still
    // gets its turn.
    if (d->type >= uint(ZMetaType::User) || t >= ZMetaType::User) {
        const bool converted = ZMetaType::convert(d->storage(), int(d->type), result, t);
        if (ok)
            *ok = converted;
        if (converted)
            return true;
    }
    // The number readers write their flag unconditionally, so a caller that passed none is given a
    // local one.
    bool localOk = true;
    if (!ok)
        ok = &localOk;

    switch (t) {
    case ZMetaType::Bool:
        return toBoolValue(d, &target<bool>(result));
    // The registry's long is 32 bits wide on every target, so it can share the Int case.
    case ZMetaType::Int:
    case ZMetaType::Long:
        target<zint32>(result) = zint32(zConvertToNumber(d, ok));
        return *ok;
    case ZMetaType::UInt:
    case ZMetaType::ULong:
        target<zuint32>(result) = zuint32(zConvertToUnsignedNumber(d, ok));
        return *ok;
    case ZMetaType::LongLong:
        target<zlonglong>(result) = zConvertToNumber(d, ok);
        return *ok;
    case ZMetaType::ULongLong:
        target<zulonglong>(result) = zConvertToUnsignedNumber(d, ok);
        return *ok;
    // Narrowing keeps the low bits and doesn't count as a failure: 65537 becomes 1 with ok true.
    // The other narrow targets behave alike.
    case ZMetaType::Short:
        target<short>(result) = short(zConvertToNumber(d, ok));
        return *ok;
    case ZMetaType::UShort:
        target<ushort>(result) = ushort(zConvertToUnsignedNumber(d, ok));
        return *ok;
    case ZMetaType::UChar:
        target<uchar>(result) = uchar(zConvertToUnsignedNumber(d, ok));
        return *ok;
    case ZMetaType::SChar:
        target<signed char>(result) = static_cast<signed char>(zConvertToNumber(d, ok));
        return *ok;
    // Both real targets bypass the integer readers, which would drop the fraction.
    case ZMetaType::Double:
        return toRealValue(d, &target<double>(result), ok);
    case ZMetaType::Float:
        return toRealValue(d, &target<float>(result), ok);
    case ZMetaType::ZChar:
        return toCharValue(d, &target<ZChar>(result));
    case ZMetaType::ZString:
        return toStringValue(d, &target<ZString>(result));
    case ZMetaType::ZByteArray:
        return toByteArrayValue(d, &target<ZByteArray>(result));
    case ZMetaType::ZStringList:
        return toStringListValue(d, &target<ZStringList>(result));
    case ZMetaType::ZVariantList:
        return toVariantListValue(d, &target<ZVariantList>(result));
    case ZMetaType::ZVariantMap:
        return toVariantMapValue(d, &target<ZVariantMap>(result));
    case ZMetaType::ZVariantHash:
        return toVariantHashValue(d, &target<ZVariantHash>(result));
    case ZMetaType::ZDate:
        return toDateValue(d, &target<ZDate>(result));
    case ZMetaType::ZTime:
        return toTimeValue(d, &target<ZTime>(result));
    case ZMetaType::ZDateTime:
        return toDateTimeValue(d, &target<ZDateTime>(result));
    case ZMetaType::ZUuid:
        return toUuidValue(d, &target<ZUuid>(result));
    default:
        break;
    }

    // Every other target: only a registered enumeration takes a number.
    if (!isEnumeration(t))
        return false;
    const zlonglong value = zConvertToNumber(d, ok);
    // Checked before writing, so a text that isn't a number leaves the enumeration untouched.
    if (!*ok)
        return false;
    writeEnumeration(result, ZMetaType::sizeOf(t), value);
    return *ok;
}

// Tries the registry first and leaves ok alone if that fails, so that the core converter can
// report the outcome.
bool zCustomVariantConvert(const Private *d, int t, void *result, bool *ok)
{
    if ((d->type >= uint(ZMetaType::User) || t >= ZMetaType::User)
        && ZMetaType::convert(d->storage(), int(d->type), result, t)) {
        if (ok)
            *ok = true;
        return true;
    }
    return zCoreVariantConvert(d, t, result, ok);
}

bool ZVariant::canConvert(int targetTypeId) const
{
    // The answer is about types, with a string list going to a string as the one case that looks
    // at the value. True therefore doesn't promise that convert succeeds: "abc" may convert to Int
    // as far as this test goes, but convert then fails.
    int current = int(d.type);
    if (current == targetTypeId)
        return true;

    // A map and a hash convert into each other, and a registered container qualifies by its
    // converter to the associative view.
    if (targetTypeId == ZMetaType::ZVariantMap || targetTypeId == ZMetaType::ZVariantHash) {
        if (current == ZMetaType::ZVariantMap || current == ZMetaType::ZVariantHash)
            return true;
        // All registry questions are put before the aliasing further down, because converters are
        // registered under the real ids.
        if (ZMetaType::hasRegisteredConverterFunction(current, zAssociativeIterableImplTypeId()))
            return true;
    }
    // Lists follow the same pattern, with the sequential view in place of the associative one.
    if (targetTypeId == ZMetaType::ZVariantList) {
        if (current == ZMetaType::ZVariantList || current == ZMetaType::ZStringList
            || current == ZMetaType::ZByteArrayList)
            return true;
        if (ZMetaType::hasRegisteredConverterFunction(current, zSequentialIterableImplTypeId()))
            return true;
    }
    // A pair needs a converter to the pair view; having two members isn't enough by itself.
    if (targetTypeId == zVariantPairTypeId()
        && ZMetaType::hasRegisteredConverterFunction(current, zPairVariantInterfaceImplTypeId()))
        return true;
    if ((current >= ZMetaType::User || targetTypeId >= ZMetaType::User)
        && ZMetaType::hasRegisteredConverterFunction(current, targetTypeId))
        return true;

    // Float counts as double, the char types as uint.
    if (current == ZMetaType::Float)
        current = ZMetaType::Double;
    else if (current == ZMetaType::Char || current == ZMetaType::SChar)
        current = ZMetaType::UInt;
    if (targetTypeId == ZMetaType::Char || targetTypeId == ZMetaType::SChar)
        targetTypeId = ZMetaType::UInt;
    else if (targetTypeId == ZMetaType::Float)
        targetTypeId = ZMetaType::Double;
    // Asked again because the aliases can make two different types meet: Float and Double are both
    // Double by now.
    if (current == targetTypeId)
        return true;

    // A negative id must stop here, as it would otherwise index the matrix below its start.
    if (targetTypeId < 0)
        return false;
    if (targetTypeId >= ZMetaType::User) {
        if (!isEnumeration(targetTypeId))
            return false;
        // An enumeration target follows the rules of an Int target, so a ZString is accepted for
        // it.
        targetTypeId = ZMetaType::Int;
    }

    if (current == ZMetaType::ZJsonValue)
        return isJsonValueFriend(targetTypeId);
    if (targetTypeId == ZMetaType::ZJsonValue)
        return isJsonValueFriend(current);
    if (current == ZMetaType::ZJsonObject)
        return targetTypeId == ZMetaType::ZVariantMap || targetTypeId == ZMetaType::ZVariantHash;
    if (current == ZMetaType::ZJsonArray)
        return targetTypeId == ZMetaType::ZVariantList;

    // Both limits are needed: the target indexes the matrix, and the current type is the shift
    // count in bit.
    if (current <= ZMetaType::ZUuid && targetTypeId <= ZMetaType::ZUuid) {
        // The row belongs to the target and the bit to the current type. From Double to ZChar, the
        // row holds only the four integer types, so the answer is false.
        if (!(convertibilityMatrix[targetTypeId] & bit(current)))
            return false;
        // Only a list of exactly one string has an obvious text; an empty or longer one is
        // refused.
        if (current == ZMetaType::ZStringList && targetTypeId == ZMetaType::ZString)
            return valueOf<ZStringList>(&d).size() == 1;
        return true;
    }
    return canConvertOther(current, targetTypeId);
}

bool ZVariant::convert(int targetTypeId)
{
    if (d.type == uint(targetTypeId))
        return true;

    // The source is kept in a copy, because this variant is emptied and rebuilt as the target
    // type.
    ZVariant old(*this);
    clear();
    // After a refusal the variant is left Invalid and null, and the old value is gone.
    if (!old.canConvert(targetTypeId))
        return false;

    // The converters assign to an existing object, so a default value of the target type must be
    // there first. create leaves the null flag set.
    create(targetTypeId, nullptr);
    // A source flagged as null gives the default value of the new type, still null, and answers
    // false. A variant built from a null string doesn't stop here, as its flag is clear.
    if (old.d.is_null)
        return false;

    const ZMetaType::TypeFlags pointerFlag = ZMetaType::PointerToObject;
    if ((ZMetaType::typeFlags(int(old.d.type)) & pointerFlag)
        && (ZMetaType::typeFlags(targetTypeId) & pointerFlag)) {
        // Between two object pointers the address is taken over as it stands, without calling a
        // converter.
        zVariantHandler(d.type)->construct(&d, &old.d.data);
        return true;
    }

    bool ok = true;
    // The handler of the larger id is asked, so that a graphical or registered type on either side
    // reaches its own handler. For ZString to ZColor that is the handler of ZColor.
    const uint larger = old.d.type > uint(targetTypeId) ? old.d.type : uint(targetTypeId);
    // Both channels count: text that isn't a number, going to Double, returns true but lowers ok.
    // data finds the new value wherever create placed it.
    if (!zVariantHandler(larger)->convert(&old.d, targetTypeId, data(), &ok))
        ok = false;
    // A failed conversion keeps the new type but is marked null, so "abc" converted to Int leaves
    // a null Int.
    d.is_null = !ok;
    return ok;
}

bool zVariantCompareSameType(const Private &d1, const Private &d2)
{
    Z_VARIANT_CHECK(d1.type == d2.type);
    if (d1.type >= uint(ZMetaType::User)) {
        int result;
        // The registry's comparison yields 0 for equal values. Its return value tells whether it
        // could compare the type at all; if not, the handler decides.
        if (ZMetaType::equals(d1.storage(), d2.storage(), int(d1.type), &result))
            return result == 0;
    }
    return zVariantHandler(d1.type)->compare(&d1, &d2);
}

bool ZVariant::cmp(const ZVariant &other) const
{
    // Numbers never go through convert, so an Int and a Double are compared without rounding
    // either.
    if (zIsNumericType(d.type) && zIsNumericType(other.d.type))
        return zNumericCompare(&d, &other.d) == 0;
    if (d.type == other.d.type)
        return zVariantCompareSameType(d, other.d);

    // convert changes its variant, so the work is done on copies.
    ZVariant v1(*this);
    ZVariant v2(other);
    // The left operand's type is tried first: comparing an Int with the text "5" parses the text,
    // while comparing the text with the Int formats the number. The other direction is used only
    // if the first isn't permitted.
    if (v2.canConvert(int(v1.d.type))) {
        // A permitted conversion that fails means unequal; 5 against "abc" ends here.
        if (!v2.convert(int(v1.d.type)))
            return false;
    } else if (!v1.convert(int(v2.d.type))) {
        return false;
    }
    return zVariantCompareSameType(v1.d, v2.d);
}

namespace {

// The promoted type of an integer comparison: types narrower than int count as
// int, and the registry's long and ulong as int and uint.
uint promotedType(uint type)
{
    switch (type) {
    case ZMetaType::UInt:
    case ZMetaType::ULong:
        return ZMetaType::UInt;
    case ZMetaType::LongLong:
        return ZMetaType::LongLong;
    case ZMetaType::ULongLong:
        return ZMetaType::ULongLong;
    // Bool, Short, UShort and the char types all land here, because each of their values fits into
    // an int. Reals never arrive, as zNumericCompare deals with them first.
    default:
        return ZMetaType::Int;
    }
}

// The wider type wins, and at equal width the unsigned one, as in C++ arithmetic. Int with UInt
// gives UInt, but LongLong with UInt gives LongLong, which holds all values of both.
uint commonType(uint t1, uint t2)
{
    const uint p1 = promotedType(t1);
    const uint p2 = promotedType(t2);
    if (p1 == ZMetaType::ULongLong || p2 == ZMetaType::ULongLong)
        return ZMetaType::ULongLong;
    if (p1 == ZMetaType::LongLong || p2 == ZMetaType::LongLong)
        return ZMetaType::LongLong;
    if (p1 == ZMetaType::UInt || p2 == ZMetaType::UInt)
        return ZMetaType::UInt;
    return ZMetaType::Int;
}

template <typename T> int spaceship(T a, T b)
{
    return a < b ? -1 : (a == b ? 0 : 1);
}

bool isReal(uint type)
{
    return type == ZMetaType::Double || type == ZMetaType::Float;
}

} // namespace

int zNumericCompare(const Private *d1, const Private *d2)
{
    const uint t1 = d1->type;
    const uint t2 = d2->type;
    Z_VARIANT_CHECK(zIsNumericType(t1));
    Z_VARIANT_CHECK(zIsNumericType(t2));
    bool ok;

    // One real operand is enough to compare both as doubles.
    if (isReal(t1) || isReal(t2)) {
        const double x = zConvertToRealNumber(d1, &ok);
        Z_VARIANT_CHECK(ok);
        const double y = zConvertToRealNumber(d2, &ok);
        Z_VARIANT_CHECK(ok);
        // Exact equality is tested first because it settles zeros and equal infinities, which the
        // tolerance below leaves out. That tolerance is relative: 0.1 + 0.2 and 0.3 differ by
        // about 5.6e-17, which times 1e12 is far below 0.3, so they are equal. Against zero no
        // tolerance applies.
        if (x == y)
            return 0;
        // Values that differ only in the last few digits count as equal.
        if (isfinite(x) && isfinite(y) && x != 0 && y != 0
            && fabs(x - y) * 1000000000000. <= fmin(fabs(x), fabs(y)))
            return 0;
        // A NaN on either side fails every test and gives 1, so it is unequal even to itself.
        return y > x ? -1 : 1;
    }

    // Both values are fetched as signed 64-bit numbers, and the casts below bring them into the
    // common type. A zulonglong that wrapped to -1 becomes 2^64 - 1 again in the default case.
    const zlonglong a = zConvertToNumber(d1, &ok);
    Z_VARIANT_CHECK(ok);
    const zlonglong b = zConvertToNumber(d2, &ok);
    Z_VARIANT_CHECK(ok);
    switch (commonType(t1, t2)) {
    case ZMetaType::Int:
        return spaceship(zint32(a), zint32(b));
    case ZMetaType::UInt:
        // An Int of -1 becomes 4294967295 here and equals a UInt of that value, whereas the same
        // UInt compared with a LongLong of -1 is the greater one.
        return spaceship(zuint32(a), zuint32(b));
    case ZMetaType::LongLong:
        return spaceship(a, b);
    default:
        return spaceship(zulonglong(a), zulonglong(b));
    }
}
