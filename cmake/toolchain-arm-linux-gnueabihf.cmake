# Cross build for arm-linux-gnueabihf with the Debian cross compiler (package
# g++-arm-linux-gnueabihf), tests run under qemu-arm (package qemu-user).
set(VORN_TRIPLE arm-linux-gnueabihf)
set(VORN_PROCESSOR arm)
set(VORN_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-cross-linux.cmake)
