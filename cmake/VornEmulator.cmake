# Test programs of a cross build run under the toolchain's emulator (qemu-user).
# When a guest dies of a core-dumping signal, qemu adds a line of its own to
# standard error; a small host library preloaded into qemu drops that line, so
# death tests see exactly what the program wrote. Included where the test
# programs are defined: only the targets created after it get the wrapper.
if(NOT CMAKE_CROSSCOMPILING OR NOT CMAKE_CROSSCOMPILING_EMULATOR)
  return()
endif()

find_program(VORN_HOST_CC NAMES cc gcc)
if(NOT VORN_HOST_CC)
  message(WARNING "no host C compiler: death tests under ${CMAKE_CROSSCOMPILING_EMULATOR} will see qemu's signal note")
  return()
endif()

set(VORN_QEMU_QUIET ${CMAKE_BINARY_DIR}/qemu-quiet-signals.so)
add_custom_command(OUTPUT ${VORN_QEMU_QUIET}
  COMMAND ${VORN_HOST_CC} -O2 -Wall -Wextra -shared -fPIC -o ${VORN_QEMU_QUIET}
          ${CMAKE_SOURCE_DIR}/cmake/qemu-quiet-signals.c
  DEPENDS ${CMAKE_SOURCE_DIR}/cmake/qemu-quiet-signals.c
  COMMENT "Building the qemu signal-note filter for the host")
add_custom_target(qemu_quiet_signals ALL DEPENDS ${VORN_QEMU_QUIET})

# -U keeps the host library out of the guest's environment. Death tests run in
# the forking style: the re-executing style would exec the guest binary on the
# host, which fails without a binfmt_misc registration.
set(CMAKE_CROSSCOMPILING_EMULATOR
    env LD_PRELOAD=${VORN_QEMU_QUIET} ${CMAKE_CROSSCOMPILING_EMULATOR}
    -U LD_PRELOAD -E GTEST_DEATH_TEST_STYLE=fast)
