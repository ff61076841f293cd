#include "platform/windows/windows_platform.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "platform/windows/win32_to_dos.h"
#include "platform/windows/windows_clock.h"
#include "platform/windows/windows_console.h"
#include "platform/windows/windows_handles.h"
#include "platform/windows/windows_open.h"
#include "platform/windows/windows_refusal.h"
#include "platform/windows/windows_replace.h"
#include "platform/windows/windows_sinks.h"
#include "platform/windows/windows_stop.h"

namespace logtally::platform {

namespace {

// DOS 3 and later offer sharing modes; the program then asks for deny-none.
constexpr int kDosVersion = 5;
// The longest value an environment variable can have, in characters.
constexpr DWORD kEnvironmentCapacity = 32767;

class WindowsSystem final : public Platform {
 public:
  WindowsSystem() { InstallConsoleStopHandler(); }

  int DosMajorVersion() override { return kDosVersion; }
  DosCall Open(const char* name, uint8_t mode) override {
    ForgetRefusal();
    return OpenExisting(name, mode);
  }
  DosCall Create(const char* name, uint16_t) override {
    ForgetRefusal();
    return CreateOrEmpty(name);
  }
  DosCall Read(uint16_t handle, uint8_t* buffer, uint16_t count) override {
    return ReadDosHandle(handle, buffer, count);
  }
  DosCall Write(uint16_t handle, const uint8_t* buffer,
                uint16_t count) override {
    return WriteDosHandle(handle, buffer, count);
  }
  DosCall Seek(uint16_t handle, int32_t offset, uint8_t method,
               int32_t* position) override {
    return SeekDosHandle(handle, offset, method, position);
  }
  DosCall Close(uint16_t handle) override { return CloseDosHandle(handle); }
  bool FindFirst(const char* name, uint8_t attributeMask) override {
    return FindEntry(name, attributeMask);
  }
  DosCall CreateReplacement(const char* name) override {
    ForgetRefusal();
    return CreateReplacementFile(name);
  }
  std::string_view LastingRefusal() override { return NotedRefusal(); }
  DosCall CommitReplacements() override { return CommitPendingReplacements(); }
  void DiscardReplacements() override { DiscardPendingReplacements(); }
  bool SameFile(const char* a, const char* b) override {
    return SameEntry(a, b);
  }
  bool DriveLettersNamePlaces() override { return true; }
  // Share modes and byte-range locks are the system's own: all are seen.
  std::string_view UnseenLocks() override { return ""; }

  uint32_t TicksSinceMidnight() override { return TicksSinceLocalMidnight(); }
  void Nap(uint32_t ms) override { NapMillis(ms); }
  Date SystemDate() override { return LocalDate(); }

  bool GetEnvironment(const char* name, char* out, size_t capacity) override;
  // The command line comes in the ANSI code page, as the -A calls take it.
  uint16_t ChangeDirectory(const char* path) override {
    return SetCurrentDirectoryA(path) ? 0 : DosErrorFromWin32(GetLastError());
  }
  Console& TheConsole() override { return StandardOutputConsole(); }
  void WriteDiagnostic(const char* text, size_t length) override {
    PutToStandardHandle(STD_ERROR_HANDLE,
                        reinterpret_cast<const uint8_t*>(text), length);
  }
  uint16_t WriteStandardOutput(const char* text, size_t length) override {
    return PutToStandardHandle(STD_OUTPUT_HANDLE,
                               reinterpret_cast<const uint8_t*>(text), length);
  }
  [[noreturn]] void Exit(int code) override;
};

bool WindowsSystem::GetEnvironment(const char* name, char* out,
                                   size_t capacity) {
  static char value[kEnvironmentCapacity + 1];
  SetLastError(ERROR_SUCCESS);
  const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
  const bool set = length != 0 || GetLastError() != ERROR_ENVVAR_NOT_FOUND;
  if (capacity == 0) return set;
  size_t kept = length < sizeof value ? length : 0;
  if (kept > capacity - 1) kept = capacity - 1;
  if (kept > 0) std::memcpy(out, value, kept);
  out[kept] = '\0';
  return set;
}

void WindowsSystem::Exit(int code) {
  if (code != 0) DiscardPendingReplacements();
  std::exit(ExitCodeAfterConsole(*this, code, FinishStandardOutputConsole()));
}

}  // namespace

Platform& WindowsPlatform() {
  static WindowsSystem platform;
  return platform;
}

}  // namespace logtally::platform
