// Test helpers for the built-in functions that reach the disk: a temporary tree of
// files, an evaluator that reads a project file from that tree (so the file's
// directory is the current directory), a dump of values that shows empty values
// and control characters, and a way to run a shell command for an oracle.
#ifndef BUILTINTESTTOOLS_H
#define BUILTINTESTTOOLS_H

#include "evaltesttools.h"

#include <gtest/gtest.h>

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>

// A fresh directory below /tmp (its real path, so no link lies in it), removed
// with everything in it at the end.
class TempTree
{
public:
    TempTree()
    {
        char pattern[] = "/tmp/vornbuiltins_test.XXXXXX";
        // Never an empty root, which would name files at the file system's root.
        if (!mkdtemp(pattern))
            abort();
        char real[PATH_MAX];
        root = realpath(pattern, real) ? real : pattern;
    }
    ~TempTree()
    {
        if (!root.empty())
            runShell("rm -rf '" + root + "'");
    }

    std::string path(const std::string &relative) const { return root + "/" + relative; }

    // Every directory of the relative path.
    void makeDirs(const std::string &relative) const
    {
        for (size_t slash = relative.find('/'); slash != std::string::npos;
             slash = relative.find('/', slash + 1))
            mkdir(path(relative.substr(0, slash)).c_str(), 0755);
        mkdir(path(relative).c_str(), 0755);
    }
    void write(const std::string &relative, const std::string &bytes) const
    {
        const size_t slash = relative.rfind('/');
        if (slash != std::string::npos)
            makeDirs(relative.substr(0, slash));
        FILE *f = fopen(path(relative).c_str(), "wb");
        ASSERT_NE(f, nullptr) << relative;
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    void link(const std::string &target, const std::string &relative) const
    {
        ASSERT_EQ(symlink(target.c_str(), path(relative).c_str()), 0) << relative;
    }

    // The standard output of a shell command; status gets its exit status.
    static std::string runShell(const std::string &command, int *status = nullptr)
    {
        std::string out;
        FILE *pipe = popen(command.c_str(), "r");
        if (!pipe)
            return out;
        char buffer[4096];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, got);
        const int result = pclose(pipe);
        if (status)
            *status = result;
        return out;
    }

    std::string root;
};

// Every occurrence of from in text replaced by to.
inline std::string replaceAll(std::string text, const std::string &from, const std::string &to)
{
    if (from.empty())
        return text;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A value for a dump: "<>" for an empty one, line feeds and tabs as \n and \t.
inline std::string showValue(const ProString &value)
{
    if (value.isEmpty())
        return "<>";
    std::string out;
    for (const char c : toStd(value.toZString())) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out;
}

// Evaluates project files of a tree with the file alone (no spec, no default
// files), each in a new evaluator over the same run-wide objects.
class DiskProject
{
public:
    DiskProject() : parser(nullptr, &vfs, &handler), evaluator(nullptr)
    {
        globals.property = properties.store();
    }
    ~DiskProject() { delete evaluator; }

    int evaluate(const std::string &fileName)
    {
        delete evaluator;
        handler.lines.clear();
        evaluator = new VornEvaluator(&globals, &parser, &vfs, &handler);
        return evaluator->evaluateFile(
            fromStd(fileName), EvalProjectFile, VornEvaluator::LoadProOnly);
    }

    // "NAME=v1|v2" for each of the blank-separated names, joined with "; ".
    std::string dump(const std::string &names) const
    {
        std::istringstream in(names);
        std::string name;
        std::string out;
        while (in >> name) {
            if (!out.empty())
                out += "; ";
            out += name + "=";
            const ProStringList items = evaluator->values(ProKey(fromStd(name)));
            for (int i = 0; i < items.size(); ++i)
                out += (i ? "|" : "") + showValue(items.at(i));
        }
        return out;
    }

    std::string messages() const { return handler.summary(); }

    VornGlobals globals;
    RecordingEvalHandler handler;
    TestProperties properties;
    VornVfs vfs;
    VornParser parser;
    VornEvaluator *evaluator;
};

#endif // BUILTINTESTTOOLS_H
