# Cross-building for 64-bit Windows with Debian's mingw-w64 (the posix
# threads variant, which GoogleTest needs for std::thread and std::mutex).
# Programs built this way run under wine, which ctest uses as the emulator.
# cmake/mingw-w64-i686.cmake sets the CPU and compiler prefix of 32-bit
# Windows first and includes this file.
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
if(NOT LOGTALLY_MINGW_PREFIX)
  set(CMAKE_SYSTEM_PROCESSOR x86_64)
  set(LOGTALLY_MINGW_PREFIX x86_64-w64-mingw32)
endif()
find_program(CMAKE_C_COMPILER NAMES ${LOGTALLY_MINGW_PREFIX}-gcc-posix
             ${LOGTALLY_MINGW_PREFIX}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${LOGTALLY_MINGW_PREFIX}-g++-posix
             ${LOGTALLY_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${LOGTALLY_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${LOGTALLY_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program is linked statically, the C++ and threads run-times
# included, so that it needs no DLL beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# For 64-bit programs the 64-bit loader itself where wine32 is installed
# too: the wine command would then start a 64-bit program through the 32-bit
# loader, in a second process that a signal to the first never reaches.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL x86_64)
  find_program(LOGTALLY_WINE NAMES wine64 wine PATHS /usr/lib/wine)
else()
  find_program(LOGTALLY_WINE NAMES wine)
endif()
if(LOGTALLY_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${LOGTALLY_WINE})
endif()

# Test programs are listed when ctest runs them (under wine), not when they
# are built, so that building needs no wine.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
