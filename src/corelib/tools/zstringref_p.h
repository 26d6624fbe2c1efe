// The reference split shared by the splitting operations and ZString::section: the
// fields of a reference cut at a separator, collected without copying any unit.
#ifndef ZSTRINGREF_P_H
#define ZSTRINGREF_P_H

#include "znumberbuffer_p.h"
#include "zstringref.h"

typedef ZNumberBuffer<ZStringRef, 32> ZStringRefFields;

// Appends to fields every part of ref between occurrences of the sep units (an
// empty separator matches between all units and at both ends); empty parts are
// left out when skipEmpty is set. Each part is clipped within ref as mid clips.
void zSplitStringRefFields(const ZStringRef &ref, const ZChar *sep, int sepLength, bool skipEmpty,
    Zu::CaseSensitivity cs, ZStringRefFields &fields);

#endif // ZSTRINGREF_P_H
