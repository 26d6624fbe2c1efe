// The items of a written MSBuild document as an MSBuild-language reader sees them:
// Mono's xbuild evaluates the document (or a ".filters" companion) with MSBuild's
// own item rules against a stub of the Visual C++ targets, whose one target lists
// every item of the kinds a C++ project uses, in document order, with the metadata
// the writers set. Without xbuild the callers skip with `missing`.
//
// Two limits of the reader, found by trying it: xbuild applies no
// ItemDefinitionGroup (the project-wide settings are read from the XML instead),
// and it decodes MSBuild's escapes wrongly (it splits an Include on "%3B", takes
// "%2A" as a wildcard and decodes "%25" twice). Names that need an escape are
// checked with itemSpecs below, a reader of the Include text by MSBuild's
// documented rules, instead.
#ifndef XBUILDITEMS_H
#define XBUILDITEMS_H

#include "../externaltools.h"

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace xbuilditems {

constexpr const char *missing = "needs xbuild (the Debian package mono-xbuild)";

inline bool available()
{
    return haveTool("xbuild");
}

// The item kinds listed, each with the metadata shown when set.
struct Kind
{
    const char *type;
    std::vector<const char *> metadata;
};

inline const std::vector<Kind> &kinds()
{
    static const std::vector<Kind> all = {
        { "Filter", {} },
        { "ClCompile", { "Filter", "ExcludedFromBuild", "PrecompiledHeader" } },
        { "ClInclude", { "Filter", "ExcludedFromBuild" } },
        { "CustomBuild",
            { "Filter", "FileType", "ExcludedFromBuild", "Command", "Message", "Outputs",
                "AdditionalInputs" } },
        { "MASM", { "Filter", "ExcludedFromBuild" } },
        { "ResourceCompile", { "Filter", "ExcludedFromBuild" } },
        { "None", { "Filter", "ExcludedFromBuild", "DeploymentContent" } },
    };
    return all;
}

struct Item
{
    std::string type;
    std::string identity;
    std::vector<std::pair<std::string, std::string>> metadata; // the set ones, in Kind order

    std::string value(const std::string &name) const
    {
        for (const auto &entry : metadata) {
            if (entry.first == name)
                return entry.second;
        }
        return std::string();
    }
};

struct Listing
{
    bool ok = false;
    std::string log; // xbuild's whole output, for failure messages
    std::vector<Item> items;

    // "TYPE IDENTITY" per item of the kinds given (all when none), one a line.
    std::string text(const std::vector<std::string> &types = {}) const
    {
        std::string out;
        for (const Item &item : items) {
            bool wanted = types.empty();
            for (const std::string &type : types)
                wanted = wanted || type == item.type;
            if (wanted)
                out += item.type + " " + item.identity + "\n";
        }
        return out;
    }

    const Item *find(const std::string &type, const std::string &identity) const
    {
        for (const Item &item : items) {
            if (item.type == type && item.identity == identity)
                return &item;
        }
        return nullptr;
    }
};

// Separates the fields of one listed item; no metadata the writers set holds it.
constexpr const char *fieldSeparator = "<|>";

// The stub of the Visual C++ targets: empty property sheets and build
// customisations, and the target ListItems.
inline void writeStub(const std::string &dir)
{
    const std::string emptyProject
        = "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\" />\n";
    for (const char *sheet : { "Microsoft.Cpp.Default.props", "Microsoft.Cpp.props",
             "BuildCustomizations/masm.props", "BuildCustomizations/masm.targets" }) {
        if (std::string(sheet).find('/') != std::string::npos)
            ::mkdir((dir + "/BuildCustomizations").c_str(), 0755);
        std::ofstream(dir + "/" + sheet) << emptyProject;
    }
    std::ostringstream targets;
    targets << "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\n"
               "  <Target Name=\"ListItems\">\n";
    for (const Kind &kind : kinds()) {
        const std::string type = kind.type;
        std::string fields = "ITEM " + type + "&lt;|&gt;%(Identity)";
        for (const char *name : kind.metadata)
            fields += std::string("&lt;|&gt;") + name + "=%(" + name + ")";
        targets << "    <Message Importance=\"high\" Condition=\"'@(" << type
                << ")' != ''\" Text=\"@(" << type << "->'" << fields << "', '&#10;')\" />\n";
    }
    targets << "  </Target>\n</Project>\n";
    std::ofstream(dir + "/Microsoft.Cpp.targets") << targets.str();
}

inline Listing parseListing(const std::string &output)
{
    Listing listing;
    std::istringstream lines(output);
    const std::string separator = fieldSeparator;
    for (std::string line; std::getline(lines, line);) {
        const size_t start = line.find("ITEM ");
        if (start == std::string::npos)
            continue;
        std::vector<std::string> fields;
        size_t from = start + 5;
        for (;;) {
            const size_t at = line.find(separator, from);
            fields.push_back(line.substr(from, at == std::string::npos ? at : at - from));
            if (at == std::string::npos)
                break;
            from = at + separator.size();
        }
        if (fields.size() < 2)
            continue;
        Item item { fields[0], fields[1], {} };
        for (size_t i = 2; i < fields.size(); ++i) {
            const size_t equals = fields[i].find('=');
            const std::string value = fields[i].substr(equals + 1);
            if (equals != std::string::npos && !value.empty())
                item.metadata.emplace_back(fields[i].substr(0, equals), value);
        }
        listing.items.push_back(item);
    }
    return listing;
}

// The items xbuild reads from the document (a ".vcxproj", or a ".filters"
// companion, which is read through a project that imports it) for the
// configuration on the x64 platform.
inline Listing list(const std::string &document, const std::string &configuration = "Release")
{
    Listing listing;
    const char *tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/xbuild-stub-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) {
        listing.log = "cannot make the stub folder";
        return listing;
    }
    const std::string stub = buffer.data();
    writeStub(stub);

    const size_t slash = document.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : document.substr(0, slash);
    std::string read = document.substr(slash == std::string::npos ? 0 : slash + 1);
    const std::string filtersSuffix = ".filters";
    if (read.size() > filtersSuffix.size()
        && read.compare(read.size() - filtersSuffix.size(), filtersSuffix.size(), filtersSuffix)
            == 0) {
        std::ofstream(stub + "/filters.proj")
            << "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\n"
               "  <Import Project=\""
            << document << "\" />\n  <Import Project=\"" << stub
            << "/Microsoft.Cpp.targets\" />\n</Project>\n";
        read = stub + "/filters.proj";
    }

    // Mono keeps its settings below HOME, which the user running the tests may not
    // be able to write.
    int status = 0;
    listing.log = outputOf("cd " + shellQuoted(dir) + " && HOME=" + shellQuoted(stub)
            + " xbuild /nologo /verbosity:minimal /t:ListItems "
            + shellQuoted("/p:VCTargetsPath=" + stub + "/") + " /p:Configuration=" + configuration
            + " /p:Platform=x64 " + shellQuoted(read) + " 2>&1",
        &status);
    listing.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    int removed = 0;
    outputOf("rm -rf " + shellQuoted(stub), &removed);
    listing.items = parseListing(listing.log).items;
    return listing;
}

// --- A reader of Include texts by MSBuild's documented rules ---

// The entries an Include attribute (its XML text, entities included)
// stands for: split at every ";", each part trimmed, "%XX" decoded once. A part
// holding an unescaped "*" or "?" is a wildcard, which MSBuild replaces by the
// files it matches; it is given with the prefix "wildcard:". "$(" and "@(" that
// are not escaped are expansions, given with the prefix "expansion:".
inline std::vector<std::string> itemSpecs(const std::string &includeXml)
{
    std::string text;
    static const std::pair<const char *, char> entities[] = { { "&amp;", '&' }, { "&lt;", '<' },
        { "&gt;", '>' }, { "&quot;", '"' }, { "&apos;", '\'' } };
    for (size_t i = 0; i < includeXml.size();) {
        bool replaced = false;
        for (const auto &entity : entities) {
            const std::string name = entity.first;
            if (includeXml.compare(i, name.size(), name) == 0) {
                text += entity.second;
                i += name.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            text += includeXml[i++];
    }

    std::vector<std::string> specs;
    std::string part;
    const auto hex = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    };
    const auto finish = [&]() {
        const size_t first = part.find_first_not_of(" \t\n\r");
        const size_t last = part.find_last_not_of(" \t\n\r");
        const std::string trimmed
            = first == std::string::npos ? std::string() : part.substr(first, last - first + 1);
        part.clear();
        if (trimmed.empty())
            return;
        std::string decoded;
        bool wildcard = false;
        bool expansion = false;
        for (size_t i = 0; i < trimmed.size(); ++i) {
            const char c = trimmed[i];
            if (c == '%' && i + 2 < trimmed.size() && hex(trimmed[i + 1]) && hex(trimmed[i + 2])) {
                decoded += char(std::stoi(trimmed.substr(i + 1, 2), nullptr, 16));
                i += 2;
                continue;
            }
            if (c == '*' || c == '?')
                wildcard = true;
            if ((c == '$' || c == '@') && i + 1 < trimmed.size() && trimmed[i + 1] == '(')
                expansion = true;
            decoded += c;
        }
        specs.push_back(std::string(wildcard ? "wildcard:"
                                : expansion  ? "expansion:"
                                             : "")
            + decoded);
    };
    for (char c : text) {
        if (c == ';')
            finish();
        else
            part += c;
    }
    finish();
    return specs;
}

// A metadata value as MSBuild takes it: its XML text with the entities read,
// each "%XX" decoded once.
inline std::string metadataValue(const std::string &xmlText)
{
    // The same decoding as one Include entry, without the split.
    std::string guarded;
    for (char c : xmlText)
        guarded += c == ';' ? std::string("%3B") : std::string(1, c);
    const std::vector<std::string> specs = itemSpecs(guarded);
    if (specs.empty())
        return std::string();
    std::string value = specs.front();
    for (const char *prefix : { "wildcard:", "expansion:" }) {
        if (value.compare(0, strlen(prefix), prefix) == 0)
            value = value.substr(strlen(prefix));
    }
    return value;
}

// The texts of the elements at the XPath (element names without their namespace,
// as "/Project/ItemDefinitionGroup/ClCompile/LanguageStandard"), one a line, as
// xmllint reads them from the document file; "xmllint failed" when it cannot.
inline std::string xpathTexts(const std::string &documentFile, const std::string &path)
{
    std::string query;
    size_t from = 1;
    while (from <= path.size()) {
        const size_t slash = path.find('/', from);
        const std::string name
            = path.substr(from, slash == std::string::npos ? slash : slash - from);
        query += "/*[local-name()='" + name + "']";
        if (slash == std::string::npos)
            break;
        from = slash + 1;
    }
    int status = 0;
    const std::string texts
        = outputOf("for n in $(xmllint --xpath " + shellQuoted("count(" + query + ")") + " "
                + shellQuoted(documentFile) + "); do i=1; while [ $i -le $n ]; do xmllint --xpath "
                + shellQuoted("string((" + query + ")[") + "$i" + shellQuoted("])") + " "
                + shellQuoted(documentFile) + " | sed '$a\\'; i=$((i+1)); done; done",
            &status);
    return status == 0 ? texts : "xmllint failed";
}

// The Include texts (as written, entities included) of the items of the type in
// the document, in order.
inline std::vector<std::string> includesOf(const std::string &document, const std::string &type)
{
    std::vector<std::string> includes;
    const std::regex item("<" + type + " Include=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(document.begin(), document.end(), item);
         it != std::sregex_iterator(); ++it)
        includes.push_back((*it)[1]);
    return includes;
}

} // namespace xbuilditems

#endif // XBUILDITEMS_H
