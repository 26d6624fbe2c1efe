// The project-file primitives every section writes through: object keys, setting
// lines with the old-style property-list quoting, the collection of build-setting
// references, and the lookup of a program in PATH.
#include "generators/mac/projectbuildermakefilegenerator.h"

#include "generators/projectvariables.h"
#include "latin1text.h"
#include "vornproject.h"

#include "zcryptographichash.h"
#include "zdir.h"
#include "zglobal.h"

namespace {

// Names made of ASCII letters, digits and "_" only (the empty name too) need no
// quotes in a property list.
bool isBareName(const ZString &name)
{
    for (int i = 0; i < name.size(); ++i) {
        // Plain range checks keep letters outside ASCII from counting as bare, so a name with "é"
        // is quoted and escaped, as is one with a dot or a hyphen.
        const ushort unit = name.at(i).unicode();
        const bool bare = (unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z')
            || (unit >= '0' && unit <= '9') || unit == '_';
        if (!bare)
            return false;
    }
    return true;
}

} // namespace

// The same name gives the same key on every call and every run, so one section can refer to an
// object another section writes just by knowing its name. With no_pb_munge_key the name itself is
// the key.
ZString ProjectBuilderMakefileGenerator::objectKey(const ZString &name)
{
    if (configActive("no_pb_munge_key"))
        return name;
    const auto cached = objectKeyCache.constFind(name);
    if (cached != objectKeyCache.constEnd())
        return cached.value();
    const ZByteArray digest = ZCryptographicHash::hash(name.toUtf8(), ZCryptographicHash::Sha1);
    // SHA-1 gives 40 hex digits; the first 24 are kept, the length of Xcode's own object
    // identifiers.
    const ZString key = ZString::fromLatin1(digest.toHex().left(24)).toUpper();
    objectKeyCache.insert(name, key);
    return key;
}

ZString ProjectBuilderMakefileGenerator::writeSetting(
    const ZString &name, const ProString &value, SettingFlags flags, int indent)
{
    return writeSetting(name, ProStringList(value), flags, indent);
}

ZString ProjectBuilderMakefileGenerator::writeSetting(
    const char *name, const char *value, SettingFlags flags)
{
    return writeSetting(ZString::fromLatin1(name), ProString(ZString::fromLatin1(value)), flags, 0);
}

// The other overloads end here. List writes a parenthesised list and Bare leaves out the quotes;
// without List the values are joined into one. The result has no semicolon or final line break. An
// empty list with indent 4 gives "files = (", a line break, four tabs and ")".
ZString ProjectBuilderMakefileGenerator::writeSetting(
    const ZString &name, const ProStringList &values, SettingFlags flags, int indent)
{
    ZString lineBreak(ZLatin1String("\n"));
    for (int i = 0; i < indent; ++i)
        lineBreak += ZChar('\t');

    ZString text = isBareName(name) ? name : quotedSettingValue(name);
    text += ZLatin1String(" = ");
    if (flags & List) {
        text += ZChar('(');
        text += lineBreak;
        // Tracks whether a value was written rather than the index, because empty values are
        // skipped: "a", "" and "b" get one comma, and an empty first value gets none.
        bool written = false;
        for (const ProString &value : values) {
            if (value.isEmpty())
                continue;
            if (written) {
                text += ZChar(',');
                text += lineBreak;
            }
            text += (flags & Bare) ? value.toZString() : quotedSettingValue(value.toZString());
            written = true;
        }
        text += ZChar(')');
    } else {
        // The values are joined before quoting, so they share one pair of quotes and their
        // boundaries are only spaces.
        const ZString joinedValues = values.join(ZChar(' '));
        text += (flags & Bare) ? joinedValues : quotedSettingValue(joinedValues);
    }
    return text;
}

ZString ProjectBuilderMakefileGenerator::quotedSettingValue(const ZString &text)
{
    static const char hexDigits[] = "0123456789abcdef";
    ZString quoted;
    // Leaves room for the two quotes and a few escapes; longer text just grows, and squeeze
    // returns what is left over.
    quoted.reserve(int(text.size() * 1.1) + 2);
    quoted += ZChar('"');
    for (int i = 0; i < text.size(); ++i) {
        const ushort unit = text.at(i).unicode();
        // The continue in each case moves the loop to the next unit, so only units without a short
        // escape reach the range check below.
        switch (unit) {
        case 8:
            quoted += ZLatin1String("\\b");
            continue;
        case '\t':
            quoted += ZLatin1String("\\t");
            continue;
        case '\n':
            quoted += ZLatin1String("\\n");
            continue;
        case '\r':
            quoted += ZLatin1String("\\r");
            continue;
        case '"':
            quoted += ZLatin1String("\\\"");
            continue;
        case '\\':
            quoted += ZLatin1String("\\\\");
            continue;
        default:
            break;
        }
        if (unit >= 0x20 && unit <= 0x7f) {
            quoted += ZChar(unit);
            continue;
        }
        // The readers of this format know the escape with a capital U only; every
        // UTF-16 unit (each half of a surrogate pair too) gets one.
        quoted += ZLatin1String("\\U");
        // Takes the four hex digits from the highest down: 0x00e9 gives 0, 0, e, 9 and so
        // "\U00e9".
        for (int shift = 12; shift >= 0; shift -= 4)
            quoted += ZChar(ushort(hexDigits[(unit >> shift) & 0xf]));
    }
    quoted += ZChar('"');
    quoted.squeeze();
    return quoted;
}

// Returns the text unchanged; its effect is to record each name found between "$(" and ")" once in
// VORN_PBX_VARS. The method is const, yet it changes the project.
ZString ProjectBuilderMakefileGenerator::collectVarRefs(const ZString &text) const
{
    const ProKey varsKey = key(Var::VORN_PBX_VARS);
    int from = 0;
    while (true) {
        const int start = text.indexOf(ZLatin1String("$("), from);
        if (start == -1)
            break;
        // For "$(HOME)/x" start is 0 and end is 6, so four characters from position 2 give HOME. A
        // reference that is never closed ends the search and is not recorded.
        const int end = text.indexOf(ZChar(')'), start + 2);
        if (end == -1)
            break;
        const ProString name(text.mid(start + 2, end - start - 2));
        ProStringList &names = project->valuesRef(varsKey);
        if (!names.contains(name))
            names.append(name);
        from = end + 1;
    }
    return text;
}

ProStringList ProjectBuilderMakefileGenerator::collectVarRefs(const ProStringList &values) const
{
    ProStringList result;
    for (const ProString &value : values)
        result.append(ProString(collectVarRefs(value.toZString())));
    return result;
}

ProStringList ProjectBuilderMakefileGenerator::collectVarRefs(const ProKey &variable) const
{
    // A copy: recording a reference may grow the project's variables.
    const ProStringList values = project->valuesRef(variable);
    return collectVarRefs(values);
}

// An absolute path is returned as it is, without a check that it exists. Otherwise the first PATH
// entry that holds the name wins, in PATH order.
ZString ProjectBuilderMakefileGenerator::findProgramInPath(const ProString &program) const
{
    const ZString name = program.toZString();
    if (!ZDir::isRelativePath(name))
        return name;
    const ZStringList entries
        = ZString::fromUtf8(zGetEnv("PATH")).split(ZChar(':'), ZString::KeepEmptyParts);
    for (const ZString &entry : entries) {
        const ZString candidate = entry + ZChar('/') + name;
        if (fileExists(candidate))
            return candidate;
    }
    // A program that was not found comes back as the plain name, so a caller cannot take a
    // non-empty result as proof that it exists.
    return name;
}
