// Test harness for the Xcode generator: the makefile fixture with the shipped
// macx-xcode spec, a generator subclass that opens the protected parts, the
// writing of a whole bundle, and the outside readers that check what was
// written: two readers of the old-style property-list format (the npm package
// "xcode", a project-file parser run through node by pbxcheck.js for one file
// and by pbxtreecheck.js for the files of a tree, and GNUstep's plparse, a
// syntax-only reader from the Debian package gnustep-base-runtime), Python's
// plistlib and xmllint.
//
// The npm package is looked for in VORN_TEST_NPM_DIR/node_modules (the build
// tree's "npm" folder; scripts/install-npm-oracles fills it); tests that need a
// reader skip with a message when it is missing.
#ifndef XCODEFIXTURE_H
#define XCODEFIXTURE_H

#include "../externaltools.h"
#include "../makefilefixture.h"

#include "generators/mac/projectbuildermakefilegenerator.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

class TestXcodeGenerator : public ProjectBuilderMakefileGenerator
{
public:
    using ProjectBuilderMakefileGenerator::bundlePath;
    using ProjectBuilderMakefileGenerator::objectKeyCache;
    using ProjectBuilderMakefileGenerator::writingAuxMakefile;

    // The answer wantsDependencies gave while init ran.
    void init() override
    {
        ProjectBuilderMakefileGenerator::init();
        dependenciesWantedDuringInit = wantsDependencies();
    }
    bool dependenciesWantedDuringInit = true;
};

namespace xcodetest {

inline std::string joined(const ProStringList &values, const char *separator = " ")
{
    std::string out;
    for (int i = 0; i < values.size(); ++i)
        out += (i ? separator : "") + makefilefixture::toStd(values.at(i).toZString());
    return out;
}

// The variable's values joined by single blanks.
inline std::string var(VornProject *project, const char *name)
{
    return joined(project->values(ProKey(name)));
}

inline std::string var(MakefileGenerator *generator, const char *name)
{
    return var(generator->boundProject(), name);
}

// The command's standard output and standard error together; *status gets its
// exit code (-1 when it did not exit normally).
inline std::string capture(const std::string &command, int *status = nullptr)
{
    int result = 0;
    const std::string output = outputOf(command + " 2>&1", &result);
    if (status)
        *status = result != -1 && WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return output;
}

// The folder holding the npm reader, or empty when it (or node) is missing.
inline std::string npmModules()
{
    const std::string modules = std::string(VORN_TEST_NPM_DIR) + "/node_modules";
    struct stat info;
    if (stat((modules + "/xcode/package.json").c_str(), &info) != 0)
        return std::string();
    return haveTool("node") ? modules : std::string();
}

inline std::string npmSkipMessage()
{
    return "needs node and the npm package xcode in " VORN_TEST_NPM_DIR
           "/node_modules (scripts/install-npm-oracles BUILD_DIR installs it)";
}

inline std::string plparseSkipMessage()
{
    return "needs GNUstep's plparse (Debian package gnustep-base-runtime)";
}

// GNUstep's reader: whether the file parses as a property list, and what it says.
inline bool parsesWithPlparse(const std::string &file, std::string *output)
{
    int status = -1;
    *output = capture("plparse " + shellQuoted(file), &status);
    return status == 0 && output->find(" - a dictionary") != std::string::npos;
}

// An environment variable for one test, restored afterwards.
class EnvOverride
{
public:
    EnvOverride(const char *name, const char *value) : name(name)
    {
        const char *old = getenv(name);
        had = old != nullptr;
        saved = old ? old : "";
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvOverride()
    {
        if (had)
            setenv(name.c_str(), saved.c_str(), 1);
        else
            unsetenv(name.c_str());
    }

private:
    std::string name;
    bool had;
    std::string saved;
};

// The object of the project file under the key, from its first line to its
// closing "};" line (both included); empty when there is none.
inline std::string objectText(const std::string &text, const std::string &key)
{
    const size_t start = text.find("\t\t" + key + " = {\n");
    if (start == std::string::npos)
        return std::string();
    const size_t end = text.find("\n\t\t};\n", start);
    return text.substr(start, end + 6 - start);
}

// What pbxcheck.js reports on a project file: the objects by key with their
// "isa", the references that name no object, and the readers' complaints.
struct PbxReport
{
    int status = -1;
    std::string output;
    std::map<std::string, std::string> isaOf;
    // Object key to setting name to value, as the reader takes them.
    std::map<std::string, std::map<std::string, std::string>> settingsOf;
    std::vector<std::string> unresolved;
    std::vector<std::string> problems;
};

// The command that runs one of the read-back scripts of the test data with node,
// the npm reader found, on the file.
inline std::string pbxScriptCommand(const char *script, const std::string &file)
{
    return "NODE_PATH=" + shellQuoted(npmModules()) + " node "
        + shellQuoted(std::string(VORN_TEST_DATA_DIR) + "/vorn/generators/mac/" + script) + " "
        + shellQuoted(file);
}

inline PbxReport checkPbx(const std::string &file, const std::vector<std::string> &allowed = {})
{
    PbxReport report;
    std::string command = pbxScriptCommand("pbxcheck.js", file);
    for (const std::string &key : allowed)
        command += " " + shellQuoted(key);
    report.output = capture(command, &report.status);
    std::istringstream lines(report.output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "object") {
            std::string key, isa;
            words >> key >> isa;
            report.isaOf[key] = isa;
        } else if (kind == "setting") {
            std::string key, name, value;
            words >> key >> name;
            std::getline(words, value);
            report.settingsOf[key][name] = value.empty() ? value : value.substr(1);
        } else if (kind == "unresolved") {
            report.unresolved.push_back(line.substr(11));
        } else if (kind != "ok") {
            report.problems.push_back(line);
        }
    }
    return report;
}

// What pbxtreecheck.js reports on the project files of a tree, read from the
// top one: the files read, the references that do not hold, each native
// target's product and each reference proxy's claim, and the other file
// references with their paths made absolute.
struct PbxTreeReport
{
    int status = -1;
    std::string output;
    std::vector<std::string> files;
    std::vector<std::string> bad;
    struct Entry
    {
        std::string file;
        std::string target; // products only
        std::string type;
        std::string path;
    };
    std::vector<Entry> products;
    std::vector<Entry> proxies;
    std::vector<Entry> fileReferences;
};

inline PbxTreeReport checkPbxTree(const std::string &file)
{
    PbxTreeReport report;
    const std::string command = pbxScriptCommand("pbxtreecheck.js", file);
    report.output = capture(command, &report.status);
    std::istringstream lines(report.output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string kind;
        PbxTreeReport::Entry entry;
        words >> kind >> entry.file;
        if (kind == "file") {
            report.files.push_back(entry.file);
        } else if (kind == "bad") {
            report.bad.push_back(line.substr(4));
        } else if (kind == "product" || kind == "proxy" || kind == "fileref") {
            if (kind == "product")
                words >> entry.target;
            words >> entry.type;
            std::getline(words, entry.path);
            entry.path = entry.path.empty() ? entry.path : entry.path.substr(1);
            (kind == "product"        ? report.products
                    : kind == "proxy" ? report.proxies
                                      : report.fileReferences)
                .push_back(entry);
        }
    }
    return report;
}

} // namespace xcodetest

class XcodeFixture : public MakefileFixture
{
public:
    XcodeFixture()
    {
        globals.spec = globals.xspec = makefilefixture::fromStd(mkspecsDir() + "/macx-xcode");
        // As option initialisation leaves it.
        Option::fieldSeparator = ' ';
        setArguments({ "-nocache", "-spec", "macx-xcode" });
    }

    TestXcodeGenerator *bindXcode(const std::string &text, const std::string &name = "p.pro")
    {
        return bind<TestXcodeGenerator>(text, name);
    }

    // Opens the output as the meta generator does (the name given, else the
    // default) and writes the project; the text of project.pbxproj. *written gets
    // writeMakefileBody's answer.
    std::string writeProject(
        TestXcodeGenerator *generator, const std::string &output = "", bool *written = nullptr)
    {
        Option::outputFile.setFileName(makefilefixture::fromStd(output));
        const bool opened = generator->openOutputFile(Option::outputFile, ZString());
        EXPECT_TRUE(opened) << makefilefixture::toStd(Option::outputFile.fileName());
        if (!opened)
            return std::string();
        bool result;
        {
            ZTextStream t(&Option::outputFile);
            result = generator->writeMakefileBody(t);
        }
        Option::outputFile.close();
        if (written)
            *written = result;
        return fstest::readFile(projectFilePath());
    }

    // The project file last opened, and the bundle around it.
    static std::string projectFilePath()
    {
        return makefilefixture::toStd(Option::outputFile.fileName());
    }
    static std::string bundleFilePath(TestXcodeGenerator *generator, const std::string &name)
    {
        return makefilefixture::toStd(generator->bundle()) + "/" + name;
    }
};

#endif // XCODEFIXTURE_H
