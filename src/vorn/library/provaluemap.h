// ProValueMap: one frame of project variables, a ZHash from ProKey to ProStringList.
//
// Buckets come from the keys' cached language hash (the table seed is 0); keys
// match when their hashes and texts are equal. Shared and copied like every hash.
#ifndef PROVALUEMAP_H
#define PROVALUEMAP_H

#include "prostring.h"
#include "prostringlist.h"
#include "zhash.h"

typedef ZHash<ProKey, ProStringList> ProValueMap;

#endif // PROVALUEMAP_H
