// The golden-file check of the generator tests: a text compared byte for byte
// with a file, a mismatch shown as a line diff in which tabs read "^I" and every
// line ends in "$", so that tabs and trailing blanks are visible.
//
// With VORN_UPDATE_GOLDENS set in the environment (to anything but "" or "0") a
// missing or mismatching golden is written instead, with the folders it needs,
// and the check passes: review the change with git diff.
//
// Goldens do not spell out the files a shipped spec reads (see
// withSpecFilesFolded), so that a change to a spec's includes touches no golden.
#ifndef GOLDENFILE_H
#define GOLDENFILE_H

#include "../../corelib/io/fstestutil.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace goldenfile {

// One line as cat -A shows it: a tab as "^I", the end as "$".
inline std::string visibleLine(const std::string &line)
{
    std::string shown;
    for (char c : line) {
        if (c == '\t')
            shown += "^I";
        else
            shown += c;
    }
    return shown + "$";
}

inline std::vector<std::string> splitLines(const std::string &text)
{
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < text.size()) {
        const size_t end = text.find('\n', from);
        if (end == std::string::npos) {
            lines.push_back(text.substr(from) + " [no line feed at the end]");
            break;
        }
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return lines;
}

// A line diff from expected to actual ("-" expected only, "+" actual only) by the
// longest common subsequence; goldens are short, so quadratic is fine.
inline std::string visibleDiff(const std::string &expected, const std::string &actual)
{
    const std::vector<std::string> a = splitLines(expected);
    const std::vector<std::string> b = splitLines(actual);
    std::vector<std::vector<int>> common(a.size() + 1, std::vector<int>(b.size() + 1, 0));
    for (size_t i = a.size(); i-- > 0;) {
        for (size_t j = b.size(); j-- > 0;) {
            common[i][j] = a[i] == b[j] ? common[i + 1][j + 1] + 1
                                        : std::max(common[i + 1][j], common[i][j + 1]);
        }
    }
    std::string diff;
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() || j < b.size()) {
        if (i < a.size() && j < b.size() && a[i] == b[j]) {
            diff += "  " + visibleLine(a[i]) + "\n";
            ++i;
            ++j;
        } else if (j < b.size() && (i == a.size() || common[i][j + 1] >= common[i + 1][j])) {
            diff += "+ " + visibleLine(b[j]) + "\n";
            ++j;
        } else {
            diff += "- " + visibleLine(a[i]) + "\n";
            ++i;
        }
    }
    return diff;
}

// Whether VORN_UPDATE_GOLDENS asks for goldens to be rewritten.
inline bool updateRequested()
{
    const char *update = getenv("VORN_UPDATE_GOLDENS");
    return update && *update && std::string(update) != "0";
}

// Compares the text with the golden file at goldenPath (or rewrites the golden,
// see above); a failure names the file and shows the diff.
inline void expectGolden(const std::string &actual, const std::string &goldenPath)
{
    bool found = false;
    const std::string expected = fstest::readFile(goldenPath, &found);
    if (found && expected == actual)
        return;
    if (updateRequested()) {
        fstest::writeFileMakingFolders(goldenPath, actual);
        return;
    }
    if (!found) {
        ADD_FAILURE() << "missing golden " << goldenPath << "; the text was:\n"
                      << visibleDiff(std::string(), actual);
        return;
    }
    ADD_FAILURE() << "output differs from " << goldenPath << " (- golden, + output):\n"
                  << visibleDiff(expected, actual);
}

// --- The files of the shipped specs ---

// The path with "." and "name/.." steps taken out ("linux-g++/../common/a.conf"
// is "common/a.conf").
inline std::string cleanRelativePath(const std::string &path)
{
    std::vector<std::string> steps;
    size_t from = 0;
    while (from <= path.size()) {
        const size_t slash = std::min(path.find('/', from), path.size());
        const std::string step = path.substr(from, slash - from);
        if (step == ".." && !steps.empty() && steps.back() != "..")
            steps.pop_back();
        else if (!step.empty() && step != ".")
            steps.push_back(step);
        from = slash + 1;
    }
    std::string cleaned;
    for (const std::string &step : steps)
        cleaned += (cleaned.empty() ? "" : "/") + step;
    return cleaned;
}

// Appends the files that file (relative to mkspecs) reads: those its
// include(NAME) lines name, each after the files it includes itself, then file.
inline void collectSpecFiles(const std::string &mkspecs, const std::string &file,
    std::vector<std::string> &files, int depth = 0)
{
    if (depth > 16)
        return;
    std::istringstream lines(fstest::readFile(mkspecs + "/" + file));
    const std::string folder = file.substr(0, file.rfind('/') + 1);
    for (std::string line; std::getline(lines, line);) {
        const size_t start = line.find_first_not_of(" \t");
        const size_t close = line.rfind(')');
        if (start == std::string::npos || line.compare(start, 8, "include(") != 0
            || close == std::string::npos || close < start + 8)
            continue;
        const std::string name = line.substr(start + 8, close - start - 8);
        collectSpecFiles(mkspecs, cleanRelativePath(folder + name), files, depth + 1);
    }
    files.push_back(file);
}

// Each shipped spec (a folder of mkspecs with a vorn.conf) that includes other
// files, with the files it reads in the order the program lists them; the specs
// that read more files first.
struct SpecFiles
{
    std::string spec;
    std::vector<std::string> files; // relative to mkspecs, the spec's vorn.conf last
};

inline std::vector<SpecFiles> shippedSpecFiles(const std::string &mkspecs)
{
    std::vector<SpecFiles> specs;
    for (const std::string &name : fstest::entries(mkspecs)) {
        struct stat info;
        if (::stat((mkspecs + "/" + name + "/vorn.conf").c_str(), &info) != 0)
            continue;
        SpecFiles spec { name, {} };
        collectSpecFiles(mkspecs, name + "/vorn.conf", spec.files);
        if (spec.files.size() > 1)
            specs.push_back(spec);
    }
    // A longer list first, in case it holds a shorter one.
    std::stable_sort(specs.begin(), specs.end(),
        [](const SpecFiles &a, const SpecFiles &b) { return a.files.size() > b.files.size(); });
    return specs;
}

inline void replaceEvery(std::string &text, const std::string &from, const std::string &to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Folds each run of lines, or of blocks of up to eight lines, that repeats one
// line or block once for each of the paths, in order, differing only in the path
// and the file's name: the first line or block stays, with the path replaced by
// pathToken and the remaining names of the file by nameToken.
inline std::string withRepeatedLinesFolded(const std::string &text,
    const std::vector<std::string> &paths, const std::vector<std::string> &names,
    const std::string &pathToken, const std::string &nameToken)
{
    std::vector<std::string> lines;
    for (size_t from = 0;;) {
        const size_t end = text.find('\n', from);
        lines.push_back(text.substr(from, end == std::string::npos ? end : end - from));
        if (end == std::string::npos)
            break;
        from = end + 1;
    }
    // The line of the first file as it reads for another.
    const auto forFile = [&](std::string line, size_t file) {
        replaceEvery(line, paths[0], "\x01");
        replaceEvery(line, names[0], "\x02");
        replaceEvery(line, "\x01", paths[file]);
        replaceEvery(line, "\x02", names[file]);
        return line;
    };
    const size_t count = paths.size();
    std::string folded;
    for (size_t i = 0; i < lines.size();) {
        size_t block = 0;
        if (lines[i].find(paths[0]) != std::string::npos) {
            for (size_t size = 1; size <= 8 && block == 0 && i + count * size <= lines.size();
                 ++size) {
                bool repeated = true;
                for (size_t file = 1; repeated && file < count; ++file) {
                    for (size_t line = 0; repeated && line < size; ++line)
                        repeated = lines[i + file * size + line] == forFile(lines[i + line], file);
                }
                if (repeated)
                    block = size;
            }
        }
        const size_t kept = block == 0 ? 1 : block;
        for (size_t line = 0; line < kept; ++line) {
            std::string placeholder = lines[i + line];
            if (block != 0) {
                replaceEvery(placeholder, paths[0], pathToken);
                replaceEvery(placeholder, names[0], nameToken);
            }
            folded += (i + line == 0 ? "" : "\n") + placeholder;
        }
        i += block == 0 ? 1 : count * block;
    }
    return folded;
}

// Where a text lists all the files a shipped spec reads, in order, under the
// marker of the mkspecs folder, the list is written once with a placeholder
// naming the spec (SPEC below):
//  - a run of lines or blocks, one per file (see withRepeatedLinesFolded): the
//    path becomes "@SPEC_FILE:SPEC@" and the file's name "@SPEC_FILE_NAME:SPEC@";
//  - the paths one after another on one line, a blank between them:
//    "@SPEC_FILES:SPEC@".
// Paths written with backslashes get "_BACKSLASHED" after "FILE" or "FILES".
// A list with a file missing, added or out of order is left as it is, so that
// the comparison with the golden still fails on it: the folded text gives the
// original back, the files put in place of the placeholders. Each mkspecs
// folder is read once per test program.
inline std::string withSpecFilesFolded(
    const std::string &text, const std::string &mkspecs, const std::string &marker = "@MKSPECS@")
{
    static std::map<std::string, std::vector<SpecFiles>> specsOf;
    if (specsOf.find(mkspecs) == specsOf.end())
        specsOf[mkspecs] = shippedSpecFiles(mkspecs);
    const std::vector<SpecFiles> &specs = specsOf[mkspecs];
    std::string folded = text;
    for (const SpecFiles &spec : specs) {
        for (const bool backslashed : { false, true }) {
            std::vector<std::string> paths;
            std::vector<std::string> names;
            std::string joined;
            for (const std::string &file : spec.files) {
                std::string path = marker + "/" + file;
                if (backslashed)
                    std::replace(path.begin(), path.end(), '/', '\\');
                joined += (joined.empty() ? "" : " ") + path;
                paths.push_back(path);
                names.push_back(file.substr(file.rfind('/') + 1));
            }
            const std::string separator = backslashed ? "_BACKSLASHED:" : ":";
            folded = withRepeatedLinesFolded(folded, paths, names,
                "@SPEC_FILE" + separator + spec.spec + "@", "@SPEC_FILE_NAME:" + spec.spec + "@");
            replaceEvery(folded, joined, "@SPEC_FILES" + separator + spec.spec + "@");
        }
    }
    return folded;
}

} // namespace goldenfile

#endif // GOLDENFILE_H
