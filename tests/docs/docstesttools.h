// Reading the user's documentation for its tests: the guide's pages (docs/*.md)
// and the manual page, as lines, with the place each line comes from.
#ifndef DOCSTESTTOOLS_H
#define DOCSTESTTOOLS_H

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline std::string docsDir()
{
    return VORN_SOURCE_DIR "/docs";
}

inline std::string readTextFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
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
    DIR *dir = opendir(docsDir().c_str());
    if (!dir)
        return pages;
    while (const dirent *entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() > 3 && name.compare(name.size() - 3, 3, ".md") == 0)
            pages.push_back(name);
    }
    closedir(dir);
    std::sort(pages.begin(), pages.end());
    return pages;
}

#endif // DOCSTESTTOOLS_H
