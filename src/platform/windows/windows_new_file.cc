/*
 * Makes files and hard links under fresh names in a given file's directory, and recognizes such
 * names again. The two makers try names from FreshName until the system accepts one, fails for a
 * reason other than a taken name, or kNameAttempts run out. The literal in OurNamesPattern repeats
 * the form that the constants give, so they must change together.
 */
#include "platform/windows/windows_new_file.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cwchar>

namespace logtally::platform {

namespace {

constexpr int kNameAttempts = 100;
constexpr wchar_t kPrefix[] = L"~LT";
constexpr size_t kPrefixLength = 3;
constexpr wchar_t kExtension[] = L".TMP";
constexpr size_t kHexDigits = 8;
constexpr size_t kNameLength = kPrefixLength + kHexDigits + 4;
constexpr DWORD kShareAll =
    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A different value on every call, and in every process.
uint32_t NextSuffix() {
  static uint32_t state = 0;
  // Zero marks the state as unseeded. Xorshift never turns a nonzero state into zero but would
  // stay at zero for ever, hence the 1.
  if (state == 0) {
    state = GetCurrentProcessId() * 2654435761u ^ GetTickCount() ^ 0x9E3779B9u;
    if (state == 0) state = 1;
  }
  state ^= state << 13;  // xorshift32
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

// The length of the directory part of `path`, its backslash included.
size_t DirectoryLength(const wchar_t* path) {
  const wchar_t* slash = std::wcsrchr(path, L'\\');
  return slash == nullptr ? 0 : size_t(slash - path) + 1;
}

// Writes the directory of `target` and a fresh name of ours into `out`;
// false when it does not fit.
bool FreshName(const wchar_t* target, wchar_t* out, size_t capacity) {
  const size_t directoryLength = DirectoryLength(target);
  // Leaves room for the terminating null: with 600 units a directory part of 584 fits (584 + 15 =
  // 599), one of 585 does not.
  if (directoryLength + kNameLength >= capacity) return false;
  std::wmemcpy(out, target, directoryLength);
  std::swprintf(out + directoryLength, kNameLength + 1, L"%ls%08X%ls", kPrefix,
                unsigned(NextSuffix()), kExtension);
  return true;
}

bool Taken(DWORD error) {
  return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

}  // namespace

void* MakeNewFileBeside(const wchar_t* target, wchar_t* out, size_t capacity,
                        uint32_t* error) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    if (!FreshName(target, out, capacity)) {
      *error = ERROR_FILENAME_EXCED_RANGE;
      return nullptr;
    }
    // CREATE_NEW checks and creates in one step, so a file that already has the name is not opened
    // or emptied; the call fails and the next name is tried.
    const HANDLE file =
        CreateFileW(out, GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    *error = GetLastError();
    if (!Taken(*error)) break;
  }
  return nullptr;
}

uint32_t LinkBeside(const wchar_t* existing, const wchar_t* beside,
                    wchar_t* out, size_t capacity) {
  // Starts as a taken name so that the loop is entered; when the attempts run out, the last
  // collision is what the caller gets.
  DWORD error = ERROR_FILE_EXISTS;
  for (int attempt = 0; attempt < kNameAttempts && Taken(error); ++attempt) {
    if (!FreshName(beside, out, capacity)) return ERROR_FILENAME_EXCED_RANGE;
    if (CreateHardLinkW(out, existing, nullptr)) return 0;
    error = GetLastError();
  }
  return error;
}

// The wildcards accept other characters than hex digits and ignore letter case, so a found name
// still needs IsNameOfOurs.
bool OurNamesPattern(const wchar_t* target, wchar_t* out, size_t capacity) {
  const size_t directoryLength = DirectoryLength(target);
  constexpr wchar_t kPattern[] = L"~LT????????.TMP";
  if (directoryLength + kNameLength >= capacity) return false;
  std::wmemcpy(out, target, directoryLength);
  std::wmemcpy(out + directoryLength, kPattern, kNameLength + 1);
  return true;
}

bool IsNameOfOurs(const wchar_t* entryName) {
  // The length comes first: it keeps the comparison at offset 11 inside the name, and keeps wcschr
  // below from being given a null, which it would find.
  if (std::wcslen(entryName) != kNameLength ||
      std::wcsncmp(entryName, kPrefix, kPrefixLength) != 0 ||
      std::wcscmp(entryName + kPrefixLength + kHexDigits, kExtension) != 0) {
    return false;
  }
  for (size_t i = kPrefixLength; i < kPrefixLength + kHexDigits; ++i) {
    if (std::wcschr(L"0123456789ABCDEF", entryName[i]) == nullptr) {
      return false;
    }
  }
  return true;
}

bool DirectoryWithSlash(const wchar_t* path, wchar_t* out, size_t capacity) {
  const size_t length = DirectoryLength(path);
  // A path without a backslash has no directory part and gives false.
  if (length == 0 || length >= capacity) return false;
  std::wmemcpy(out, path, length);
  out[length] = L'\0';
  return true;
}

}  // namespace logtally::platform
