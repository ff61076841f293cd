#include "platform/windows/windows_new_file.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cwchar>

namespace logtally::platform {

namespace {

constexpr int kNameAttempts = 100;
constexpr size_t kSuffixLength = 9;  // "." and eight hex digits
constexpr DWORD kShareAll =
    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A different value on every call, and in every process.
uint32_t NextSuffix() {
  static uint32_t state = 0;
  if (state == 0) {
    state = GetCurrentProcessId() * 2654435761u ^ GetTickCount() ^ 0x9E3779B9u;
    if (state == 0) state = 1;
  }
  state ^= state << 13;  // xorshift32
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

// Writes "<directory>\~<name>" into `out`; returns its length, or 0 when it
// and the suffix do not fit.
size_t PathStem(const wchar_t* target, wchar_t* out, size_t capacity) {
  const wchar_t* slash = std::wcsrchr(target, L'\\');
  const size_t directoryLength =
      slash == nullptr ? 0 : size_t(slash - target) + 1;
  const wchar_t* name = target + directoryLength;
  const size_t nameLength = std::wcslen(name);
  const size_t length = directoryLength + 1 + nameLength;
  if (length + kSuffixLength >= capacity) return 0;
  std::wmemcpy(out, target, directoryLength);
  out[directoryLength] = L'~';
  std::wmemcpy(out + directoryLength + 1, name, nameLength);
  return length;
}

}  // namespace

void* MakeNewFileBeside(const wchar_t* target, wchar_t* out, size_t capacity,
                        uint32_t* error) {
  const size_t stem = PathStem(target, out, capacity);
  if (stem == 0) {
    *error = ERROR_FILENAME_EXCED_RANGE;
    return nullptr;
  }
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::swprintf(out + stem, kSuffixLength + 1, L".%08X",
                  unsigned(NextSuffix()));
    const HANDLE file =
        CreateFileW(out, GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    *error = GetLastError();
    if (*error != ERROR_FILE_EXISTS && *error != ERROR_ALREADY_EXISTS) break;
  }
  return nullptr;
}

}  // namespace logtally::platform
