# Cross-building for Linux on 32-bit ARM, hard float (Raspberry Pi OS
# 32-bit, armhf), tested under qemu-arm.
#
#   cmake -S . -B build-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabihf.cmake
set(CMAKE_SYSTEM_PROCESSOR arm)
set(LOGTALLY_CROSS_TRIPLE arm-linux-gnueabihf)
set(LOGTALLY_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
