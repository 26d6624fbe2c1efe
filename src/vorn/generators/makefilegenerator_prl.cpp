// The prl file: the library meta file written beside a built library.
#include "generators/makefilegenerator.h"

// The keys of the file are written by the meta-file writer; the base has none of
// its own yet.
void MakefileGenerator::writePrlContent(ZTextStream &) { }
