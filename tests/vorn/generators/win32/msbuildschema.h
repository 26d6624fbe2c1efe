// The MSBuild documents against the public MSBuild schema (tests/data/.../msbuild-schema),
// read by xmllint. The schema is stricter than MSBuild itself in a few known ways;
// those errors are accepted one by one, by their kind and the element they name, and
// every other error is a fault of the document.
#ifndef MSBUILDSCHEMA_H
#define MSBUILDSCHEMA_H

#include "../externaltools.h"

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace msbuildschema {

enum class GapKind {
    // An item the schema declares without an Include attribute.
    IncludeRefused,
    // A property the schema types simply, so that it refuses a Condition.
    ConditionRefused,
    // A property, item or metadata name valid in C++ projects that the schema does
    // not list.
    Unlisted,
};

struct Gap
{
    GapKind kind;
    const char *element;
};

// Every known gap; nothing else is accepted.
const Gap knownGaps[] = {
    { GapKind::IncludeRefused, "ProjectConfiguration" },
    { GapKind::IncludeRefused, "ClCompile" },
    { GapKind::IncludeRefused, "ClInclude" },
    { GapKind::IncludeRefused, "None" },
    { GapKind::IncludeRefused, "ResourceCompile" },
    { GapKind::IncludeRefused, "AppxManifest" },
    { GapKind::ConditionRefused, "IgnoreImportLibrary" },
    { GapKind::ConditionRefused, "LinkIncremental" },
    // Items: the file groups of the filters document and the custom build steps.
    { GapKind::Unlisted, "Filter" },
    { GapKind::Unlisted, "CustomBuild" },
    // The assembler's items, which its build customisation defines.
    { GapKind::Unlisted, "MASM" },
    // Properties of the configuration and of the output locations.
    { GapKind::Unlisted, "OutputDirectory" },
    { GapKind::Unlisted, "IntDir" },
    { GapKind::Unlisted, "IgnoreImportLibrary" },
    { GapKind::Unlisted, "GenerateManifest" },
    { GapKind::Unlisted, "PostBuildEventUseInBuild" },
    { GapKind::Unlisted, "AppContainerApplication" },
    // Metadata of the compiler, librarian and linker definitions and of items.
    { GapKind::Unlisted, "WarningLevel" },
    { GapKind::Unlisted, "AssemblerListingLocation" },
    { GapKind::Unlisted, "PreprocessToFile" },
    { GapKind::Unlisted, "LanguageStandard" },
    { GapKind::Unlisted, "LanguageStandard_C" },
    { GapKind::Unlisted, "GenerateWindowsMetadata" },
    { GapKind::Unlisted, "Lib" },
    { GapKind::Unlisted, "ExcludedFromBuild" },
    { GapKind::Unlisted, "DeploymentContent" },
};

inline bool isKnownGap(GapKind kind, const std::string &element)
{
    for (const Gap &gap : knownGaps) {
        if (gap.kind == kind && element == gap.element)
            return true;
    }
    return false;
}

// The errors of xmllint's report that are not known gaps, one per line; empty when
// there are none. A document whose items the schema refused also fails the content
// of its Project element: that follow-on error counts only together with an
// accepted one.
inline std::string faultsIn(const std::string &report)
{
    static const std::regex error("^[^:]*:[0-9]+: element [A-Za-z0-9_]+: Schemas validity error : "
                                  "Element '(?:\\{[^}]*\\})?([A-Za-z0-9_]+)'"
                                  "(?:, attribute '([A-Za-z0-9_]+)')?: (.*)$");
    std::string faults;
    std::string followOns;
    bool accepted = false;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        if (line.size() >= 10 && line.compare(line.size() - 10, 10, " validates") == 0)
            continue;
        if (line.size() >= 18 && line.compare(line.size() - 18, 18, " fails to validate") == 0)
            continue;
        std::smatch match;
        if (!std::regex_match(line, match, error)) {
            faults += line + "\n";
            continue;
        }
        const std::string element = match[1];
        const std::string attribute = match[2];
        const std::string message = match[3];
        bool known = false;
        if (attribute == "Include" && message == "The attribute 'Include' is not allowed.")
            known = isKnownGap(GapKind::IncludeRefused, element);
        else if (attribute == "Condition" && message == "The attribute 'Condition' is not allowed.")
            known = isKnownGap(GapKind::ConditionRefused, element);
        else if (attribute.empty() && message.rfind("This element is not expected.", 0) == 0)
            known = isKnownGap(GapKind::Unlisted, element);
        else if (attribute.empty() && element == "Project"
            && message.rfind("Missing child element(s).", 0) == 0) {
            followOns += line + "\n";
            continue;
        }
        if (known)
            accepted = true;
        else
            faults += line + "\n";
    }
    if (!accepted)
        faults += followOns;
    return faults;
}

// The schema's directory in the test data.
inline std::string schemaDir()
{
    return std::string(VORN_TEST_DATA_DIR) + "/vorn/generators/win32/msbuild-schema";
}

// The faults of the document against the schema (see faultsIn); empty without
// xmllint or the schema.
inline std::string faultsOf(const std::string &document)
{
    std::ifstream schema(schemaDir() + "/Microsoft.Build.xsd");
    if (!haveTool("xmllint") || !schema)
        return std::string();
    TemporaryTextFile file(document);
    int status = 0;
    // The schema includes its second part with a backslash, which libxml2 cannot
    // resolve: it is read from a copy with a forward slash.
    const std::string report = outputOf("xsd=$(mktemp -d) && cp -r '" + schemaDir()
            + "/.' \"$xsd\" && sed -i 's#MSBuild\\\\Microsoft#MSBuild/Microsoft#' "
              "\"$xsd/Microsoft.Build.xsd\" && xmllint --noout --schema "
              "\"$xsd/Microsoft.Build.xsd\" "
            + file.path() + " 2>&1; rm -rf \"$xsd\"",
        &status);
    return faultsIn(report);
}

} // namespace msbuildschema

#endif // MSBUILDSCHEMA_H
