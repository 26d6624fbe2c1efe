/*
 * Hands options to the tool's own parseOption and reports unplaced ones, with one process-wide
 * flag limiting the hint.
 */
#include "vctoolbase.h"

#include "messages.h"
#include "prostringlist.h"

namespace {

bool unplacedOptionHintGiven = false;

} // namespace

void VCToolBase::parseOptions(const ProStringList &options)
{
    // The Latin-1 bytes last only for the call, so parseOption must copy what it keeps.
    for (const ProString &option : options)
        parseOption(option.toLatin1().constData());
}

void VCToolBase::warnUnplacedOption(bool suppressed, const char *toolName, const char *option)
{
    // Leaves the flag untouched, so the first unsuppressed report still brings the hint.
    if (suppressed)
        return;
    warnMessage(
        WarnLogic, "Could not parse %s option '%s'; added to AdditionalOptions.", toolName, option);
    if (!unplacedOptionHintGiven) {
        unplacedOptionHintGiven = true;
        warnMessage(
            WarnLogic, "You can suppress these warnings with CONFIG+=suppress_vcproj_warnings.");
    }
}

void VCToolBase::resetUnplacedOptionHint()
{
    unplacedOptionHintGiven = false;
}
