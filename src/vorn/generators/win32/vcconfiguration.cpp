/*
 * Turns version text into its numeric code by searching a small fixed table from top to bottom.
 */
#include "vcconfiguration.h"

int parseMsvcVersion(const ZString &version)
{
    static const struct
    {
        const char *text;
        int code;
    } versions[] = {
        { "7.0", MsvcVersion7_0 },
        { "7.1", MsvcVersion7_1 },
        { "8.0", MsvcVersion8_0 },
        { "9.0", MsvcVersion9_0 },
        { "10.0", MsvcVersion10_0 },
        { "11.0", MsvcVersion11_0 },
        { "12.0", MsvcVersion12_0 },
        { "14.0", MsvcVersion14_0 },
        { "15.0", MsvcVersion15_0 },
    };
    for (const auto &entry : versions) {
        // The whole text must match: "14.0" gives 0xd0, but "14" matches no entry and gives 0.
        if (version == ZLatin1String(entry.text))
            return entry.code;
    }
    return MsvcVersionUnknown;
}
