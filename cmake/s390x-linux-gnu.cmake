# Cross-building for Linux on IBM Z, big-endian (s390x),
# tested under qemu-s390x.
#
#   cmake -S . -B build-s390x -DCMAKE_TOOLCHAIN_FILE=cmake/s390x-linux-gnu.cmake
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(LOGTALLY_CROSS_TRIPLE s390x-linux-gnu)
set(LOGTALLY_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
