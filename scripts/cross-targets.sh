# The cross targets, read by scripts/cross-tests.sh and scripts/package.sh:
# `cross_target TARGET` sets `toolchain` (the file cmake/$toolchain.cmake),
# `packages` (the Debian packages that build and run it), `windows` (1 for
# Windows) and, for Windows, `objdump` (which lists a program's DLLs); it
# fails for an unknown target.
#   aarch64  Linux on 64-bit ARM (arm64), under qemu-aarch64
#   armhf    Linux on 32-bit ARM, hard float, under qemu-arm
#   s390x    Linux on IBM Z, big-endian, under qemu-s390x
#   win64    64-bit Windows (x86-64), under wine
#   win32    32-bit Windows (i686), under wine with wine32
# shellcheck shell=bash
cross_target() {
  windows=0 objdump=
  case "$1" in
    aarch64) toolchain=aarch64-linux-gnu packages=(g++-aarch64-linux-gnu qemu-user) ;;
    armhf) toolchain=arm-linux-gnueabihf packages=(g++-arm-linux-gnueabihf qemu-user) ;;
    s390x) toolchain=s390x-linux-gnu packages=(g++-s390x-linux-gnu qemu-user) ;;
    win64)
      toolchain=mingw-w64 packages=(g++-mingw-w64-x86-64 wine wine64)
      windows=1 objdump=x86_64-w64-mingw32-objdump
      ;;
    win32)
      toolchain=mingw-w64-i686 packages=(g++-mingw-w64-i686 wine wine32)
      windows=1 objdump=i686-w64-mingw32-objdump
      ;;
    *) return 1 ;;
  esac
}
