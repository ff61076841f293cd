// Whether two names lead to one file, with names read as the other file
// services read them (posix_names.h: letter case blind, backslashes as "/")
// and symbolic links followed as an open follows them.
#pragma once

namespace logtally::platform {

// True when both names lead to one existing file (same device and inode),
// or when neither exists and both name one place: the same directory and
// last components that differ at most in ASCII letter case.
bool NamesOneFile(const char* a, const char* b);

}  // namespace logtally::platform
