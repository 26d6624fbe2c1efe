// ZJsonValue: one value read from a parsed JSON document (null, bool, number,
// string, array or object), or Undefined for a value that is not there.
//
// Invariants: a string value owns a copy of its text and does not keep the
// document alive; an array or object value points into the document's block and
// holds a reference on it, so it stays valid after the document is gone. Other
// values hold no reference.
#ifndef ZJSONVALUE_H
#define ZJSONVALUE_H

#include "zglobal.h"
#include "zjsondataref.h"
#include "zstring.h"

class ZJsonArray;
class ZJsonObject;

namespace ZJsonPrivate {
struct Base;
class Value;
} // namespace ZJsonPrivate

class ZJsonValue
{
public:
    enum Type {
        Null = 0x0,
        Bool = 0x1,
        Double = 0x2,
        String = 0x3,
        Array = 0x4,
        Object = 0x5,
        Undefined = 0x80
    };

    ZJsonValue(Type type = Null) noexcept;
    ZJsonValue(const ZJsonValue &other) noexcept;
    ZJsonValue &operator=(const ZJsonValue &other) noexcept;
    ~ZJsonValue();

    Type type() const noexcept { return t; }
    bool isNull() const noexcept { return t == Null; }
    bool isBool() const noexcept { return t == Bool; }
    bool isDouble() const noexcept { return t == Double; }
    bool isString() const noexcept { return t == String; }
    bool isArray() const noexcept { return t == Array; }
    bool isObject() const noexcept { return t == Object; }
    bool isUndefined() const noexcept { return t == Undefined; }

    // The content for a value of the matching type, else the default (toString:
    // the null string; toArray/toObject: an empty array or object).
    bool toBool(bool defaultValue = false) const noexcept;
    double toDouble(double defaultValue = 0) const noexcept;
    ZString toString() const;
    ZJsonArray toArray() const;
    ZJsonObject toObject() const;

private:
    friend class ZJsonArray;
    friend class ZJsonObject;

    // The value that word describes, read with base as its enclosing container.
    ZJsonValue(const ZJsonDataRef &data, const ZJsonPrivate::Base *base, ZJsonPrivate::Value word);
    void copyPayload(const ZJsonValue &other) noexcept;
    void releasePayload() noexcept;

    union
    {
        bool b;
        double dbl;
        ZString stringValue;
        const ZJsonPrivate::Base *base;
    };
    ZJsonDataRef d;
    Type t;
};

#endif // ZJSONVALUE_H
