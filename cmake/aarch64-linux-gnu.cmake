# Cross-building for Linux on 64-bit ARM (Raspberry Pi OS 64-bit, arm64),
# tested under qemu-aarch64.
#
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(LOGTALLY_CROSS_TRIPLE aarch64-linux-gnu)
set(LOGTALLY_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
