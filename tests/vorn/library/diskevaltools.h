// Test helpers for built-in functions that read and write real files: a fresh
// directory under /tmp removed at the end, a run over the disk (globals, parser
// with its parsed-file cache, the real file layer) with a minimal spec tree, and
// captures of what the program writes on standard output or standard error.
#ifndef DISKEVALTOOLS_H
#define DISKEVALTOOLS_H

#include "../../corelib/io/fstestutil.h"
#include "evaltesttools.h"
#include "profilecache.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

class TempTree
{
public:
    TempTree()
    {
        char pattern[] = "/tmp/vorn-builtins-XXXXXX";
        // Never an empty root, which would name files at the file system's root.
        if (!mkdtemp(pattern))
            abort();
        root = pattern;
    }
    ~TempTree()
    {
        if (!root.empty()) {
            const std::string command = "chmod -R u+rwx '" + root + "'; rm -rf '" + root + "'";
            EXPECT_EQ(system(command.c_str()), 0);
        }
    }

    std::string path(const std::string &relative) const { return root + "/" + relative; }

    // Writes the file, making its missing directories.
    void write(const std::string &relative, const std::string &bytes) const
    {
        const std::string full = path(relative);
        for (size_t slash = full.find('/', root.size() + 1); slash != std::string::npos;
             slash = full.find('/', slash + 1))
            mkdir(full.substr(0, slash).c_str(), 0755);
        FILE *f = fopen(full.c_str(), "wb");
        ASSERT_NE(f, nullptr) << full;
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }

    // The file's bytes; "<missing>" when it cannot be opened.
    std::string read(const std::string &relative) const
    {
        bool found = false;
        const std::string bytes = fstest::readFile(path(relative), &found);
        if (!found)
            return "<missing>";
        return bytes;
    }

    bool exists(const std::string &relative) const
    {
        struct stat st;
        return stat(path(relative).c_str(), &st) == 0;
    }

    struct stat info(const std::string &relative) const
    {
        struct stat st = {};
        EXPECT_EQ(stat(path(relative).c_str(), &st), 0) << relative;
        return st;
    }

    // Sets both time stamps of the file to a fixed time well in the past.
    void age(const std::string &relative) const
    {
        const struct timespec old = { 1000000000, 0 };
        const struct timespec times[2] = { old, old };
        EXPECT_EQ(utimensat(AT_FDCWD, path(relative).c_str(), times, 0), 0) << relative;
    }

    std::string root;
};

// Everything one run of the program shares, over the disk. The spec is the tree's
// mkspecs/test (written by the constructor, with empty spec and default features),
// so that projects can be read with the whole load sequence.
struct DiskRun
{
    explicit DiskRun(const TempTree &tree) : tree(tree), parser(&cache, &vfs, &handler)
    {
        globals.property = properties.store();
        globals.spec = globals.xspec = fromStd(tree.path("mkspecs/test"));
        if (!tree.exists("mkspecs/test/vorn.conf")) {
            tree.write("mkspecs/test/vorn.conf", "SPEC_LOADED = yes\n");
            for (const char *feature : { "spec_pre", "spec_post", "default_pre", "default_post" })
                tree.write(std::string("mkspecs/features/") + feature + ".prf", "");
        }
    }
    ~DiskRun()
    {
        for (VornEvaluator *evaluator : projects)
            delete evaluator;
    }

    VornEvaluator *newEvaluator()
    {
        VornEvaluator *evaluator = new VornEvaluator(&globals, &parser, &vfs, &handler);
        projects.push_back(evaluator);
        return evaluator;
    }

    // Writes the file (unless text is null) and evaluates it on its own, without
    // spec or default files, in a new evaluator.
    VornEvaluator *runFile(const std::string &relative, const char *text, int *result)
    {
        if (text)
            tree.write(relative, text);
        VornEvaluator *evaluator = newEvaluator();
        *result = evaluator->evaluateFile(
            fromStd(tree.path(relative)), EvalProjectFile, VornEvaluator::LoadProOnly);
        return evaluator;
    }

    // Writes the project (unless text is null) and reads it with the whole load
    // sequence, its directory as the output directory.
    VornEvaluator *readProject(const std::string &relative, const char *text, int *result)
    {
        if (text)
            tree.write(relative, text);
        const std::string path = tree.path(relative);
        VornEvaluator *evaluator = newEvaluator();
        evaluator->outputDirectory = fromStd(path.substr(0, path.rfind('/')));
        *result = evaluator->evaluateFile(fromStd(path), EvalProjectFile, VornEvaluator::LoadAll);
        return evaluator;
    }

    const TempTree &tree;
    VornGlobals globals;
    RecordingEvalHandler handler;
    TestProperties properties;
    VornVfs vfs;
    ProFileCache cache;
    VornParser parser;
    std::vector<VornEvaluator *> projects;
};

// The variable's values joined with "|".
inline std::string valuesOf(const VornEvaluator *evaluator, const char *name)
{
    const ProStringList items = evaluator->values(ProKey(name));
    std::string out;
    for (int i = 0; i < items.size(); ++i)
        out += (i ? "|" : "") + toStd(items.at(i).toZString());
    return out;
}

// Collects what the program writes to one of its standard streams (1 or 2) while
// the object lives; text() ends the capture and gives the bytes.
class StreamCapture
{
public:
    explicit StreamCapture(int fd) : m_fd(fd), m_stream(fd == 1 ? stdout : stderr)
    {
        fflush(m_stream);
        m_file = tmpfile();
        m_saved = dup(fd);
        dup2(fileno(m_file), fd);
    }
    ~StreamCapture() { text(); }

    std::string text()
    {
        if (m_saved >= 0) {
            fflush(m_stream);
            dup2(m_saved, m_fd);
            close(m_saved);
            m_saved = -1;
            rewind(m_file);
            char buffer[4096];
            size_t got;
            while ((got = fread(buffer, 1, sizeof buffer, m_file)) > 0)
                m_text.append(buffer, got);
            fclose(m_file);
        }
        return m_text;
    }

private:
    int m_fd;
    FILE *m_stream;
    FILE *m_file;
    int m_saved;
    std::string m_text;
};

#endif // DISKEVALTOOLS_H
