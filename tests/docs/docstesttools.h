// Reading the user's documentation for its tests: the guide's pages (docs/*.md)
// and the manual page, as lines, with the place each line comes from.
#ifndef DOCSTESTTOOLS_H
#define DOCSTESTTOOLS_H

#include "../corelib/io/fstestutil.h"

#include <sstream>
#include <string>
#include <vector>

inline std::string docsDir()
{
    return VORN_SOURCE_DIR "/docs";
}

inline std::vector<std::string> splitLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line))
        lines.push_back(line);
    return lines;
}

// The names of the guide's pages, sorted: every .md file of docs/.
inline std::vector<std::string> guidePages()
{
    std::vector<std::string> pages;
    for (const std::string &name : fstest::entries(docsDir())) {
        if (name.size() > 3 && name.compare(name.size() - 3, 3, ".md") == 0)
            pages.push_back(name);
    }
    return pages;
}

#endif // DOCSTESTTOOLS_H
