// Runs the Visual C++ compatible tools of the machine (clang in its cl mode,
// lld-link, llvm-lib) on command texts that the NMake generator wrote, so that
// tests can check the options are accepted. A tool that is missing gives exit
// code 127, which the tests take as a reason to skip.
#ifndef MSVCTOOLS_H
#define MSVCTOOLS_H

#include "../../childprocess.h"

#include <string>
#include <unistd.h>
#include <vector>

namespace msvctools {

// The text split at blanks, tabs and line ends.
inline std::vector<std::string> words(const std::string &text)
{
    std::vector<std::string> result;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (!word.empty())
                result.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        result.push_back(word);
    return result;
}

// Runs the program with the arguments in the current directory.
inline childtest::Outcome run(const std::string &program, const std::vector<std::string> &args)
{
    return childtest::runInChild([&] {
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(program.c_str()));
        for (const std::string &arg : args)
            argv.push_back(const_cast<char *>(arg.c_str()));
        argv.push_back(nullptr);
        execvp(program.c_str(), argv.data());
        return 127;
    });
}

// clang as cl for 64-bit Windows: the arguments follow the driver's options.
inline childtest::Outcome clangCl(const std::vector<std::string> &args)
{
    std::vector<std::string> all = { "--driver-mode=cl", "--target=x86_64-pc-windows-msvc" };
    all.insert(all.end(), args.begin(), args.end());
    return run("clang", all);
}

inline void replaceAll(std::string &text, const std::string &from, const std::string &to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace msvctools

#endif // MSVCTOOLS_H
