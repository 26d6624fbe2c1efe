// ZMetaType: the type registry. Every value type a variant can hold has an int id
// with a name, a size, flags and construct/destruct operations: the built-in types
// below 1024 come from a fixed table, types registered at run time get ids from
// 1024 up in registration order. The registry also keeps typedef names and
// converter functions between pairs of ids.
//
// Invariants: registered ids are never reused or removed; the registries are made
// on first use and torn down at process exit, after which every lookup answers as
// if nothing were registered and registration returns -1.
#ifndef ZMETATYPE_H
#define ZMETATYPE_H

#include "zglobal.h"

class ZByteArray;
class ZDebug;
class ZMetaObject;
class ZObject;

// A converter between two registered ids: the registry calls convert with the
// object itself, the source value and the constructed target value.
struct ZAbstractConverterFunction
{
    typedef bool (*Converter)(const ZAbstractConverterFunction *self, const void *from, void *to);
    Converter convert;
};

class ZMetaType
{
public:
    enum Type {
        UnknownType = 0,
        Bool = 1,
        Int = 2,
        UInt = 3,
        LongLong = 4,
        ULongLong = 5,
        Double = 6,
        ZChar = 7,
        ZVariantMap = 8,
        ZVariantList = 9,
        ZString = 10,
        ZStringList = 11,
        ZByteArray = 12,
        ZBitArray = 13,
        ZDate = 14,
        ZTime = 15,
        ZDateTime = 16,
        ZUrl = 17,
        ZLocale = 18,
        ZRect = 19,
        ZRectF = 20,
        ZSize = 21,
        ZSizeF = 22,
        ZLine = 23,
        ZLineF = 24,
        ZPoint = 25,
        ZPointF = 26,
        ZRegExp = 27,
        ZVariantHash = 28,
        ZEasingCurve = 29,
        ZUuid = 30,
        VoidStar = 31,
        Long = 32,
        Short = 33,
        Char = 34,
        ULong = 35,
        UShort = 36,
        UChar = 37,
        Float = 38,
        ZObjectStar = 39,
        SChar = 40,
        ZVariant = 41,
        Void = 43,
        ZRegularExpression = 44,
        ZJsonValue = 45,
        ZJsonObject = 46,
        ZJsonArray = 47,
        ZJsonDocument = 48,
        ZByteArrayList = 49,
        Nullptr = 51,
        LastCoreType = Nullptr,

        // Graphical types: names only, no operations in this program.
        ZFont = 64,
        ZPixmap = 65,
        ZBrush = 66,
        ZColor = 67,
        ZPalette = 68,
        ZIcon = 69,
        ZImage = 70,
        ZPolygon = 71,
        ZRegion = 72,
        ZBitmap = 73,
        ZCursor = 74,
        ZKeySequence = 75,
        ZPen = 76,
        ZTextLength = 77,
        ZTextFormat = 78,
        ZMatrix = 79,
        ZTransform = 80,
        ZMatrix4x4 = 81,
        ZVector2D = 82,
        ZVector3D = 83,
        ZVector4D = 84,
        ZQuaternion = 85,
        ZPolygonF = 86,
        FirstGuiType = ZFont,
        LastGuiType = ZPolygonF,
        ZSizePolicy = 121,

        User = 1024
    };

    enum TypeFlag {
        RunConstructor = 0x1,
        RunDestructor = 0x2,
        Relocatable = 0x4,
        PointerToObject = 0x8,
        Enumeration = 0x10
    };
    typedef uint TypeFlags;

    typedef void (*Destructor)(void *where);
    typedef void *(*Constructor)(void *where, const void *copy);

    // Registration: the id, or -1 (registry torn down, a null operation, an empty
    // name). A conflicting size or conflicting flags in the bits 0xF8 are fatal.
    static int registerNormalizedType(const ::ZByteArray &normalizedTypeName, Destructor destructor,
        Constructor constructor, int size, TypeFlags flags, const ZMetaObject *metaObject);
    // The id the name stands for, or -1; a name already standing for another id
    // warns and keeps that id.
    static int registerNormalizedTypedef(const ::ZByteArray &normalizedTypeName, int aliasId);

    static const char *typeName(int type);
    static int sizeOf(int type);
    static TypeFlags typeFlags(int type);
    static bool isRegistered(int type);
    static const ZMetaObject *metaObjectForType(int type);

    // Heap values: create allocates and constructs (a copy, or the default value);
    // destroy destructs and frees. construct/destruct work in given storage.
    static void *create(int type, const void *copy = nullptr);
    static void destroy(int type, void *data);
    static void *construct(int type, void *where, const void *copy);
    static void destruct(int type, void *where);

    static bool registerConverterFunction(
        const ZAbstractConverterFunction *converter, int from, int to);
    static void unregisterConverterFunction(int from, int to);
    static bool hasRegisteredConverterFunction(int from, int to);
    static bool convert(const void *from, int fromTypeId, void *to, int toTypeId);

    // Comparators and debug operators of registered types: none are ever added,
    // so both answer false.
    static bool equals(const void *lhs, const void *rhs, int typeId, int *result);
    static bool debugStream(ZDebug &dbg, const void *rhs, int typeId);

    // The description of one id.
    explicit ZMetaType(int typeId);

    bool isValid() const noexcept { return m_extensionFlags != NoOperations; }
    bool isRegistered() const noexcept { return isValid(); }
    int id() const noexcept { return m_typeId; }
    int sizeOf() const noexcept { return m_size; }
    TypeFlags flags() const noexcept { return m_typeFlags; }
    const ZMetaObject *metaObject() const noexcept { return m_metaObject; }
    uint extensionFlags() const noexcept { return m_extensionFlags; }

    // Null for void and for an id without operations.
    void *create(const void *copy = nullptr) const;
    void destroy(void *data) const;
    void *construct(void *where, const void *copy = nullptr) const;
    void destruct(void *data) const;

private:
    enum : uint { NormalOperations = 3, VoidOperations = 15, NoOperations = 0xffffffffu };

    Constructor m_constructor;
    Destructor m_destructor;
    int m_size;
    TypeFlags m_typeFlags;
    const ZMetaObject *m_metaObject;
    uint m_extensionFlags;
    int m_typeId;
};

#endif // ZMETATYPE_H
