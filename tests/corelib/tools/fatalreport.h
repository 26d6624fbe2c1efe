// Regular expressions for the one-line fatal reports, for EXPECT_EXIT in the
// container tests: the whole of standard error must be exactly that line.
#ifndef FATALREPORT_H
#define FATALREPORT_H

#include <string>

namespace fatalreport {

inline std::string escaped(const std::string &text)
{
    std::string out;
    for (char c : text) {
        if (std::string(".[]{}()\\*+?^$|").find(c) != std::string::npos)
            out += '\\';
        out += c;
    }
    return out;
}

// "ASSERT failure in WHERE: "WHAT", file FILE, line N"
inline std::string where(const std::string &where, const std::string &what, const std::string &file)
{
    return "^ASSERT failure in " + escaped(where) + ": \"" + escaped(what) + "\", file "
        + escaped(file) + ", line [0-9]+\n$";
}

// "ASSERT: "COND" in file FILE, line N"
inline std::string assertion(const std::string &cond, const std::string &file)
{
    return "^ASSERT: \"" + escaped(cond) + "\" in file " + escaped(file) + ", line [0-9]+\n$";
}

} // namespace fatalreport

#endif // FATALREPORT_H
