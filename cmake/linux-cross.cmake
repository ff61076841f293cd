# Cross-building for Linux on another CPU with Debian's cross compilers
# (g++-TRIPLE). Included by the toolchain file of each CPU, which sets
# CMAKE_SYSTEM_PROCESSOR, LOGTALLY_CROSS_TRIPLE and LOGTALLY_QEMU first.
# Programs built this way run under qemu-user with the target's libraries
# from /usr/TRIPLE, which ctest uses as the emulator.
set(CMAKE_SYSTEM_NAME Linux)

find_program(CMAKE_C_COMPILER NAMES ${LOGTALLY_CROSS_TRIPLE}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${LOGTALLY_CROSS_TRIPLE}-g++ REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${LOGTALLY_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(LOGTALLY_QEMU_PROGRAM NAMES ${LOGTALLY_QEMU})
if(LOGTALLY_QEMU_PROGRAM)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${LOGTALLY_QEMU_PROGRAM} -L /usr/${LOGTALLY_CROSS_TRIPLE})
endif()

# Test programs are listed when ctest runs them (under qemu), not when they
# are built, so that building needs no qemu.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
