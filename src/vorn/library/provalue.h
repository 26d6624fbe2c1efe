// The value types of the project language in one include: words and names
// (ProString, ProKey), lists (ProStringList), variable frames (ProValueMap) and
// parsed files (ProFile).
#ifndef PROVALUE_H
#define PROVALUE_H

#include "profile.h"
#include "prostring.h"
#include "prostringlist.h"
#include "provaluemap.h"

#endif // PROVALUE_H
