// Sub-target rules of makefiles that only dispatch to other makefiles.
#include "generators/makefilegenerator.h"

#include "ztextstream.h"

void MakefileGenerator::makeCallText(ZTextStream &t, const ZString &prefix, const ZString &args)
{
    t << prefix << "$(MAKE)" << args << endl;
}

// The rules need the sub-target records, which this generator does not collect
// yet: nothing is written.
void MakefileGenerator::writeSubTargetRules(ZTextStream &, const ZList<SubTarget *> &, int) { }
