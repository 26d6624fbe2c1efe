// Project identifiers: GUIDs derived from a path, so that the same project gets
// the same GUID on every machine and in every run.
#include "vcprojgenerator.h"

#include "generators/makefilegenerator_p.h"
#include "generators/projectvariables.h"
#include "latin1text.h"
#include "option.h"
#include "vornproject.h"

#include "zcryptographichash.h"

#include <stdio.h>

namespace {

// The SHA-1 digest of the fixed path as the 16 bytes of a GUID. Its first three
// fields are read least significant byte first, and the version (3) and variant
// bits are set. *valid tells whether the 16 bytes held anything but zeros.
ZUuid nameBasedGuid(const ZString &path, bool *valid)
{
    const ZString fixed = Option::fixPathString(path, targetForm);
    const ZByteArray digest = ZCryptographicHash::hash(fixed.toUtf8(), ZCryptographicHash::Sha1);
    const uchar *b = reinterpret_cast<const uchar *>(digest.constData());
    *valid = false;
    for (int i = 0; i < 16; ++i)
        *valid = *valid || b[i] != 0;
    ZUuid guid(uint(b[3]) << 24 | uint(b[2]) << 16 | uint(b[1]) << 8 | uint(b[0]),
        ushort(b[5] << 8 | b[4]), ushort(b[7] << 8 | b[6]), b[8], b[9], b[10], b[11], b[12], b[13],
        b[14], b[15]);
    guid.data3 = ushort((guid.data3 & 0x0FFF) | 0x3000);
    guid.data4[0] = uchar((guid.data4[0] & 0x3F) | 0x80);
    return guid;
}

} // namespace

ZString VcprojGenerator::storedGuidForm(const ZUuid &guid)
{
    return guid.toString().toUpper();
}

ZUuid VcprojGenerator::projectGuid(const ZString &path)
{
    const ProKey guidKey = key(Var::GUID);
    ZUuid guid = ZUuid::fromString(project->first(guidKey).toZString());
    bool valid = !guid.isNull();
    if (!path.isEmpty())
        guid = nameBasedGuid(path, &valid);
    else if (guid.isNull())
        guid = nameBasedGuid(project->first(key(Var::VORN_MAKEFILE)).toZString(), &valid);

    if (guid.isNull() || !valid) {
        guid = ZUuid::createUuid();
        fprintf(stderr,
            "vorn couldn't create a GUID based on filepath, and we couldn't\n"
            "find a valid GUID in the .pro file (Consider adding\n"
            "'GUID = %s'  to the .pro file)\n",
            storedGuidForm(guid).toLatin1().constData());
    }

    ProStringList &values = project->valuesRef(guidKey);
    values.clear();
    values.append(ProString(storedGuidForm(guid)));
    return guid;
}

ZString VcprojGenerator::projectGuidText()
{
    const ProKey uuidKey = key(Var::VORN_UUID);
    if (!project->isEmpty(uuidKey))
        return project->first(uuidKey).toZString();
    return storedGuidForm(projectGuid(ZString()));
}
