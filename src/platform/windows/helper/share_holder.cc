// A helper of the Windows tests that holds a file the way other board
// software does: open with a DOS deny mode, open for viewing sharing reading
// and writing but not deletion, open sharing everything, or open shared with
// a byte range locked. It
// writes "holding" to standard output once it holds the file and lets go when
// its standard input ends.
//
//   logtally_share_holder deny-write FILE
//   logtally_share_holder deny-all FILE
//   logtally_share_holder no-delete FILE
//   logtally_share_holder share-all FILE
//   logtally_share_holder lock OFFSET LENGTH FILE
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr DWORD kShareAll =
    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

int Usage() {
  std::fputs(
      "usage: logtally_share_holder deny-write|deny-all|no-delete|share-all "
      "FILE\n"
      "       logtally_share_holder lock OFFSET LENGTH FILE\n",
      stderr);
  return 64;
}

HANDLE OpenWithShare(const char* path, DWORD share) {
  return CreateFileA(path, GENERIC_READ | GENERIC_WRITE, share, nullptr,
                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool LockRange(HANDLE file, unsigned long long offset,
               unsigned long long length) {
  OVERLAPPED where{};
  where.Offset = DWORD(offset & 0xFFFFFFFFu);
  where.OffsetHigh = DWORD(offset >> 32);
  return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY,
                    0, DWORD(length & 0xFFFFFFFFu), DWORD(length >> 32),
                    &where) != 0;
}

// Opens and locks as the arguments say; INVALID_HANDLE_VALUE on failure.
HANDLE Hold(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "deny-write") == 0) {
    return OpenWithShare(argv[2], FILE_SHARE_READ);
  }
  if (argc == 3 && std::strcmp(argv[1], "deny-all") == 0) {
    return OpenWithShare(argv[2], 0);
  }
  if (argc == 3 && std::strcmp(argv[1], "no-delete") == 0) {
    return CreateFileA(argv[2], GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  if (argc == 3 && std::strcmp(argv[1], "share-all") == 0) {
    return OpenWithShare(argv[2], kShareAll);
  }
  if (argc != 5) return INVALID_HANDLE_VALUE;
  const HANDLE file = OpenWithShare(argv[4], kShareAll);
  if (file == INVALID_HANDLE_VALUE) return file;
  if (!LockRange(file, std::strtoull(argv[2], nullptr, 10),
                 std::strtoull(argv[3], nullptr, 10))) {
    CloseHandle(file);
    return INVALID_HANDLE_VALUE;
  }
  return file;
}

void WaitForEndOfInput() {
  char ignored[64];
  while (std::fread(ignored, 1, sizeof ignored, stdin) > 0) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool locking = argc == 5 && std::strcmp(argv[1], "lock") == 0;
  if (argc != 3 && !locking) return Usage();
  const HANDLE file = Hold(argc, argv);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "logtally_share_holder: Win32 error %lu\n",
                 GetLastError());
    return 1;
  }
  std::fputs("holding\n", stdout);
  std::fflush(stdout);
  WaitForEndOfInput();
  CloseHandle(file);
  return 0;
}
