# Cross build for i686-linux-gnu with the Debian cross compiler (package
# g++-i686-linux-gnu), tests run under qemu-i386 (package qemu-user).
set(VORN_TRIPLE i686-linux-gnu)
set(VORN_PROCESSOR i686)
set(VORN_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-cross-linux.cmake)
