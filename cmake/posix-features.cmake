# The system calls of the POSIX layer that not every POSIX system has, each
# found at configure time and handed to src/platform/posix as a macro
# LOGTALLY_HAVE_... of 0 or 1 (posix_system_calls.cc holds the code that
# reads them, each call with its portable fallback).
#
# LOGTALLY_LINUX_FEATURES=OFF builds the fallbacks of the Linux-only calls
# on Linux too, as another POSIX system would build them, so that CI tests
# them (.ci/run).
include(CheckCXXSourceCompiles)
include(CheckIncludeFileCXX)
include(CMakePushCheckState)

option(LOGTALLY_LINUX_FEATURES
  "Use the Linux-only system calls the configure checks find (OFF: build the fallbacks other POSIX systems use)" ON)

cmake_push_check_state(RESET)
# glibc declares fallocate, renameat2 and O_PATH with _GNU_SOURCE, which g++
# defines anyway; said here for other compilers.
set(CMAKE_REQUIRED_DEFINITIONS -D_GNU_SOURCE)

# Headers: where major() and minor() are declared (glibc and musl; the
# BSDs and macOS declare them in <sys/types.h>).
check_include_file_cxx(sys/sysmacros.h LOGTALLY_HAVE_SYS_SYSMACROS_H)

# macOS: fsync leaves the bytes in the drive's cache; F_FULLFSYNC asks the
# drive to write them.
check_cxx_source_compiles([[
#include <fcntl.h>
int main() { return fcntl(0, F_FULLFSYNC); }
]] LOGTALLY_HAVE_F_FULLFSYNC)

# The Linux-only calls.
check_cxx_source_compiles([[
#include <fcntl.h>
int main() { return fallocate(0, FALLOC_FL_KEEP_SIZE, 0, 1); }
]] LOGTALLY_HAVE_FALLOCATE)
check_cxx_source_compiles([[
#include <fcntl.h>
#include <stdio.h>
int main() { return renameat2(AT_FDCWD, "a", AT_FDCWD, "b", RENAME_NOREPLACE); }
]] LOGTALLY_HAVE_RENAMEAT2)
check_cxx_source_compiles([[
#include <fcntl.h>
int main() { return openat(AT_FDCWD, ".", O_PATH | O_DIRECTORY); }
]] LOGTALLY_HAVE_O_PATH)
check_cxx_source_compiles([[
#include <fcntl.h>
int main() { struct flock lock = {}; return fcntl(0, F_OFD_GETLK, &lock); }
]] LOGTALLY_HAVE_OFD_LOCKS)
# The access ACL as the kernel keeps it, read as an extended attribute
# (the four-argument fgetxattr of Linux; macOS's takes six).
check_cxx_source_compiles([[
#include <sys/xattr.h>
int main() {
  char acl[64];
  return int(fgetxattr(0, "system.posix_acl_access", acl, sizeof acl));
}
]] LOGTALLY_HAVE_ACL_XATTR)
# The file system's type as a number (statfs's f_type), which tells FAT.
check_cxx_source_compiles([[
#include <sys/vfs.h>
int main() { struct statfs info; fstatfs(0, &info); return int(info.f_type); }
]] LOGTALLY_HAVE_STATFS_F_TYPE)
check_cxx_source_compiles([[
#include <pthread.h>
int main() { return pthread_setname_np(pthread_self(), "x"); }
]] LOGTALLY_HAVE_PTHREAD_SETNAME_NP)
check_cxx_source_compiles([[
#include <time.h>
int main() { struct timespec now; return clock_gettime(CLOCK_MONOTONIC_COARSE, &now); }
]] LOGTALLY_HAVE_CLOCK_MONOTONIC_COARSE)
cmake_pop_check_state()

# The kernel's table of flock locks, /proc/locks: Linux's. Other systems
# need none: there flock and record locks are one kind of lock, seen by
# F_GETLK. Whether it can be read is a matter of the running system (no
# /proc mounted), which the program tells on its console.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(LOGTALLY_HAVE_PROC_LOCKS 1)
else()
  set(LOGTALLY_HAVE_PROC_LOCKS 0)
endif()

set(LOGTALLY_POSIX_FEATURES SYS_SYSMACROS_H F_FULLFSYNC FALLOCATE RENAMEAT2
  O_PATH OFD_LOCKS ACL_XATTR STATFS_F_TYPE PTHREAD_SETNAME_NP
  CLOCK_MONOTONIC_COARSE PROC_LOCKS)
set(LOGTALLY_LINUX_ONLY_FEATURES FALLOCATE RENAMEAT2 O_PATH OFD_LOCKS
  ACL_XATTR STATFS_F_TYPE PTHREAD_SETNAME_NP CLOCK_MONOTONIC_COARSE PROC_LOCKS)

# Each LOGTALLY_HAVE_X as a definition of 0 or 1 for `target` and what
# links it.
function(logtally_posix_features target)
  set(found)
  foreach(feature IN LISTS LOGTALLY_POSIX_FEATURES)
    if(LOGTALLY_HAVE_${feature} AND NOT
       (NOT LOGTALLY_LINUX_FEATURES AND feature IN_LIST LOGTALLY_LINUX_ONLY_FEATURES))
      set(value 1)
    else()
      set(value 0)
    endif()
    target_compile_definitions(${target} PUBLIC LOGTALLY_HAVE_${feature}=${value})
    list(APPEND found "${feature}=${value}")
  endforeach()
  list(JOIN found " " found)
  message(STATUS "POSIX features: ${found}")
endfunction()
