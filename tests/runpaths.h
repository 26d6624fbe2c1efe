// How tests read the paths of a run in what the program writes: an absolute
// path of the checkout or the build tree can come back absolute, or relative to
// the folder the output was written from, because the generators climb with
// ".." to any folder the two share but the root. Which form comes back depends
// on where the checkout, the build tree and TMPDIR lie (all below /tmp, say), so
// a test that compares text replaces every form by one marker.
#ifndef RUNPATHS_H
#define RUNPATHS_H

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace runpaths {

inline void replaceAll(std::string &text, const std::string &from, const std::string &to)
{
    if (from.empty())
        return;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The path's folder names, empty ones (doubled or trailing slashes) dropped.
inline std::vector<std::string> pathSegments(const std::string &path)
{
    std::vector<std::string> segments;
    std::istringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/')) {
        if (!part.empty())
            segments.push_back(part);
    }
    return segments;
}

// The relative forms of the absolute path as the generators write them from
// the absolute directory from or any folder below it: at least `climbs` times
// "../", then `tail`, the path below the deepest folder the two share, joined
// with the separator. No tail where they share no folder but the root (the
// generators then keep the path absolute), where the path lies below from, or
// where it holds from (the climb alone would have to be told apart by its depth).
struct ClimbedForm
{
    size_t climbs = 0;
    std::string tail;
};

inline ClimbedForm climbedForm(const std::string &path, const std::string &from, char separator)
{
    const std::vector<std::string> target = pathSegments(path);
    const std::vector<std::string> base = pathSegments(from);
    size_t common = 0;
    while (common < target.size() && common < base.size() && target[common] == base[common])
        ++common;
    ClimbedForm form;
    if (common == 0 || common == base.size() || common == target.size())
        return form;
    form.climbs = base.size() - common;
    for (size_t i = common; i < target.size(); ++i)
        form.tail += (i > common ? std::string(1, separator) : std::string()) + target[i];
    return form;
}

// Whether the unit can go on a folder name, so that a path ending before it
// would be a prefix of a longer name.
inline bool continuesName(char unit)
{
    return isalnum(static_cast<unsigned char>(unit)) || unit == '_' || unit == '-' || unit == '.'
        || unit == '+';
}

// Whether the unit is one that the generators write bare in a POSIX makefile
// (the rest of a name they escape with a backslash).
inline bool writtenBare(char unit)
{
    return static_cast<unsigned char>(unit) >= 0x80 || isalnum(static_cast<unsigned char>(unit))
        || std::string("._/+-,@%~^").find(unit) != std::string::npos;
}

// The text as one word of a POSIX makefile or shell command, as the generators
// write it: a backslash before each unit that is not written bare.
inline std::string escapedWord(const std::string &text)
{
    std::string escaped;
    for (char unit : text) {
        if (!writtenBare(unit))
            escaped += '\\';
        escaped += unit;
    }
    return escaped;
}

// Replaces the form (absolute, or the tail of the relative forms after their
// climb of at least `climbs` "../") by the marker.
inline void replaceForms(std::string &text, const std::string &absolute, const ClimbedForm &form,
    const std::string &marker, char separator)
{
    replaceAll(text, absolute, marker);
    if (form.tail.empty())
        return;
    const std::string up = std::string("..") + separator;
    for (size_t at = text.find(form.tail); at != std::string::npos;
         at = text.find(form.tail, at + 1)) {
        size_t start = at;
        while (start >= up.size() && text.compare(start - up.size(), up.size(), up) == 0)
            start -= up.size();
        const size_t end = at + form.tail.size();
        if ((at - start) / up.size() < form.climbs
            || (end < text.size() && continuesName(text[end])))
            continue;
        text.replace(start, end - start, marker);
        at = start;
    }
}

// Drops the quotes (a double quote, or XML's "&quot;") around each word that
// holds the marker and no blank: a Windows makefile or project quotes a word
// that holds a blank, and a path of the run with a blank (a checkout in "my
// checkout") is the only reason it does so in a golden.
inline void unquoteMarkedWords(std::string &text, const std::string &marker)
{
    for (const std::string &quote : { std::string("\""), std::string("&quot;") }) {
        for (size_t at = text.find(marker); at != std::string::npos;
             at = text.find(marker, at + 1)) {
            const size_t open = text.rfind(quote, at);
            if (open == std::string::npos)
                continue;
            const size_t close = text.find(quote, at + marker.size());
            if (close == std::string::npos)
                continue;
            const std::string inside
                = text.substr(open + quote.size(), close - open - quote.size());
            if (inside.find_first_of(" \t\n\"") != std::string::npos
                || inside.find("&quot;") != std::string::npos)
                continue;
            text.erase(close, quote.size());
            text.erase(open, quote.size());
            at = open;
        }
    }
}

// How the writer of a text makes a word of a name that holds a blank: with a
// backslash before it (a POSIX makefile), or in double quotes around the whole
// word (a Windows makefile or project).
enum class Quoting { Backslashes, DoubleQuotes };

// Replaces the absolute path (its folders joined with the separator) by the
// marker, and so its relative forms as written from the sandbox directory or
// any folder below it. A climb too short to leave the sandbox names a file of
// the sandbox's own and stays. A path that holds units a makefile escapes (a
// blank) is also found as the writer quotes it.
inline void replaceRunPath(std::string &text, const std::string &path, const std::string &marker,
    const std::string &sandboxDir, char separator, Quoting quoting)
{
    std::string absolute = path;
    if (separator != '/')
        std::replace(absolute.begin(), absolute.end(), '/', separator);
    const ClimbedForm form = climbedForm(path, sandboxDir, separator);
    replaceForms(text, absolute, form, marker, separator);
    if (std::all_of(path.begin(), path.end(), writtenBare))
        return;
    if (quoting == Quoting::Backslashes) {
        ClimbedForm escaped = form;
        escaped.tail = escapedWord(form.tail);
        replaceForms(text, escapedWord(absolute), escaped, marker, separator);
    } else {
        unquoteMarkedWords(text, marker);
    }
}

// As above, with the quoting that goes with the separator: backslashes where it
// is "/", double quotes where it is "\\".
inline void replaceRunPath(std::string &text, const std::string &path, const std::string &marker,
    const std::string &sandboxDir, char separator)
{
    replaceRunPath(text, path, marker, sandboxDir, separator,
        separator == '/' ? Quoting::Backslashes : Quoting::DoubleQuotes);
}

} // namespace runpaths

#endif // RUNPATHS_H
