// Runs checks of the real program as a user whom permissions bind, so that a
// file of mode 0 or a folder without search permission really is closed: the
// checks run directly when the tests do not run as root, else in a child as the
// user nobody, with the sandbox made its own and a copy of the program and of
// its specs in it (the build tree may lie where nobody cannot read). The checks
// get the program to run; their failures count as usual.
#ifndef UNPRIVILEGEDPROGRAM_H
#define UNPRIVILEGEDPROGRAM_H

#include "../corelib/io/fstestutil.h"
#include "vornprogram.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <functional>
#include <string>

inline void asUnprivilegedUser(
    const VornSandbox &sandbox, const std::function<void(const std::string &program)> &checks)
{
    if (geteuid() != 0) {
        checks(VORN_PROGRAM);
        return;
    }
    const std::string program = sandbox.root + "/installed/bin/vorn";
    const std::string built = VORN_PROGRAM;
    const std::string specs = built.substr(0, built.rfind("/bin/")) + "/share/vorn/mkspecs";
    const std::string copy = "mkdir -p '" + sandbox.root + "/installed/bin' '" + sandbox.root
        + "/installed/share/vorn' && cp '" + built + "' '" + program + "' && cp -rL '" + specs
        + "' '" + sandbox.root + "/installed/share/vorn/mkspecs' && chown -R 65534:65534 '"
        + sandbox.root + "' && chmod 755 '" + sandbox.root + "'";
    ASSERT_EQ(system(copy.c_str()), 0) << copy;
    fstest::runAsNobody([&] { checks(program); });
}

#endif // UNPRIVILEGEDPROGRAM_H
