// The run's real property store for evaluator tests: VornProperty over the user's
// settings file and the install-path file "zu.conf", as the program has it.
//
// The settings directories and the install-path lookup are fixed for a process on
// first use, so each test process gets one temporary home, made when the first
// store is: XDG_CONFIG_HOME points into it, "zu.conf" lies in it, and it is removed
// when the process that made it ends. The stored property VORN_T_PROP holds
// "prop value". By default the installation is the home's empty folder "prefix";
// a test gives other install paths with useInstallPaths().
#ifndef PROPERTYSTORETOOLS_H
#define PROPERTYSTORETOOLS_H

#include "option.h"
#include "parsertesttools.h"
#include "vornproperty.h"
#include "zlibraryinfo.h"

#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>

class TestPropertyHome
{
public:
    static TestPropertyHome &instance()
    {
        static TestPropertyHome home;
        return home;
    }

    // Writes "zu.conf": a [Paths] group with the installation in the home's folder
    // "prefix", followed by the given lines of that group.
    void writeZuConf(const std::string &pathLines) const
    {
        std::ofstream(zuConfPath, std::ios::binary | std::ios::trunc)
            << "[Paths]\nPrefix=" << dir << "/prefix\n"
            << pathLines;
    }

private:
    TestPropertyHome()
    {
        const char *tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vorn-props-XXXXXX";
        if (!mkdtemp(&pattern[0]))
            abort();
        dir = pattern;
        zuConfPath = dir + "/zu.conf";
        // Registered before the settings are first used, so that it runs after the
        // settings' own clean-up at exit.
        owner = getpid();
        atexit(removeHome);
        setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
        writeZuConf("");
        ZLibraryInfo::setConfigFileLocator(locate);

        VornProperty store;
        ZStringList pair;
        pair << fromStd("VORN_T_PROP") << fromStd("prop value");
        store.exec(Option::SetProperty, pair);
    }

    // Static, since the lookup asks for them while the home is being made.
    static inline std::string dir;
    static inline std::string zuConfPath;

    static ZString locate() { return fromStd(zuConfPath); }

    static int removeEntry(const char *path, const struct stat *, int, struct FTW *)
    {
        return ::remove(path);
    }
    // Only in the process that made the home: a forked child that exits leaves it.
    static void removeHome()
    {
        if (getpid() == owner)
            nftw(dir.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }

    static inline pid_t owner = 0;
};

// One property store over the process's home, as a run of the program has one.
class TestProperties
{
public:
    TestProperties()
    {
        TestPropertyHome::instance().writeZuConf("");
        property.reset(new VornProperty);
    }

    VornProperty *store() const { return property.get(); }

    // Rewrites "zu.conf" with the [Paths] lines (HostData=..., HostSpec=...) and
    // refills the store's built-in values from it.
    void useInstallPaths(const std::string &pathLines)
    {
        TestPropertyHome::instance().writeZuConf(pathLines);
        property->reload();
    }

    // Rewrites "zu.conf" behind the store's back: it sees the change when reloaded.
    void writeInstallPaths(const std::string &pathLines) const
    {
        TestPropertyHome::instance().writeZuConf(pathLines);
    }

private:
    std::unique_ptr<VornProperty> property;
};

#endif // PROPERTYSTORETOOLS_H
