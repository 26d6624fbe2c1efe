# Shared part of the cross toolchain files: set VORN_TRIPLE, VORN_PROCESSOR and
# VORN_QEMU, then include this file. Programs built for the target run on the
# build machine under qemu-user, so ctest runs every test for the target.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${VORN_PROCESSOR})

set(VORN_TARGET_ROOT /usr/${VORN_TRIPLE})
set(CMAKE_C_COMPILER ${VORN_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${VORN_TRIPLE}-g++)

# Libraries, headers and packages come from the target root only; build tools
# are the host's.
set(CMAKE_FIND_ROOT_PATH ${VORN_TARGET_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -L lets qemu find the target's dynamic loader. The loader would still read the
# host's /etc/ld.so.cache, which can point at a host multilib C library of
# another release than the cross loader (a mismatch that hangs forked
# children); LD_LIBRARY_PATH makes it take the cross libraries first.
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${VORN_QEMU} -L ${VORN_TARGET_ROOT} -E LD_LIBRARY_PATH=${VORN_TARGET_ROOT}/lib)
