/*
 * Binds the Platform interface to Win32 through one object that WindowsPlatform makes on demand.
 * The class holds little logic of its own: file opens, entry searches and replacements go to free
 * functions, while environment, directory and name checks are worked out here. Replacements share
 * one process-wide table: a create adds to it, and the new files stay beside their targets until
 * CommitReplacements or DiscardReplacements is called.
 */
#include "platform/windows/windows_platform.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstring>

#include "platform/console/standard_console.h"
#include "platform/system_platform.h"
#include "platform/windows/win32_to_dos.h"
#include "platform/windows/windows_clock.h"
#include "platform/windows/windows_commit.h"
#include "platform/windows/windows_handles.h"
#include "platform/windows/windows_open.h"
#include "platform/windows/windows_replace.h"
#include "platform/windows/windows_stdio.h"
#include "platform/windows/windows_stop.h"

namespace logtally::platform {

namespace {

// The longest value an environment variable can have, in characters.
constexpr DWORD kEnvironmentCapacity = 32767;

class WindowsSystem final
    : public SystemPlatform<WindowsFiles, StandardConsole> {
 public:
  // Construction has a process-wide effect, the stop handler, so it belongs to the single instance
  // that WindowsPlatform keeps.
  WindowsSystem()
      : SystemPlatform(TheOpenFiles(), ConsoleWindowScreen, StandardOutput) {
    InstallConsoleStopHandler();
  }

  bool FindFirst(const char* name, uint8_t attributeMask) override {
    return FindEntry(name, attributeMask);
  }
  DosCall CommitReplacements() override { return CommitPendingReplacements(); }
  // The call needs its namespace: unqualified, the name would find this member first and recurse
  // without end.
  std::string_view FailedReplacementName() override {
    return platform::FailedReplacementName();
  }
  void DiscardReplacements() override { DiscardPendingReplacements(); }
  // Existing files are compared by volume and file number, so two hard links to one file count as
  // the same.
  bool SameFile(const char* a, const char* b) override {
    return SameEntry(a, b);
  }
  // "~LTLOCK.TMP" and "~LT<eight hex digits>.TMP", in any letter case.
  bool NameOfItsOwn(std::string_view lastComponent) override {
    // Folds ASCII letters alone, whatever the locale: 'l' becomes 'L', while '~' and digits pass
    // unchanged.
    const auto upper = [](char c) {
      return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    };
    std::string_view::size_type length = lastComponent.size();
    if (length < 7) return false;
    const char* front = "~LT";
    const char* back = ".TMP";
    for (int i = 0; i < 3; ++i) {
      if (upper(lastComponent[i]) != front[i]) return false;
    }
    for (int i = 0; i < 4; ++i) {
      if (upper(lastComponent[length - 4 + i]) != back[i]) return false;
    }
    return true;
  }
  bool DriveLettersNamePlaces() override { return true; }
  // Share modes and byte-range locks are the system's own: all are seen.
  std::string_view UnseenLocks() override { return ""; }

  uint32_t TicksSinceMidnight() override { return TicksSinceLocalMidnight(); }
  void Nap(uint32_t ms) override { NapMillis(ms); }
  Date SystemDate() override { return LocalDate(); }

  bool GetEnvironment(const char* name, char* out, size_t capacity) override {
    // Static, which keeps 32 KB off the stack; every call reuses it, so calls must not overlap.
    static char value[kEnvironmentCapacity + 1];
    // A length of 0 means either an empty variable or a missing one, and only the last error tells
    // them apart. Clearing it first keeps an older ERROR_ENVVAR_NOT_FOUND from making an empty
    // variable look missing.
    SetLastError(ERROR_SUCCESS);
    const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    // A value too long for the buffer is given as none.
    CopyEnvironmentValue({value, length < sizeof value ? length : 0}, out,
                         capacity);
    return length != 0 || GetLastError() != ERROR_ENVVAR_NOT_FOUND;
  }
  // The command line comes in the ANSI code page, as the -A calls take it.
  uint16_t ChangeDirectory(const char* path) override {
    if (SetCurrentDirectoryA(path)) return 0;
    // Read before anything else can overwrite it. A path of MAX_PATH (260) characters or more is
    // reported as too long whatever this error says.
    const DWORD error = GetLastError();
    // The current directory may be at most MAX_PATH - 2 characters long.
    return error == ERROR_FILENAME_EXCED_RANGE || std::strlen(path) >= MAX_PATH
               ? kDosFilenameExceedsRange
               : DosErrorFromWin32(error);
  }
  // Drops the outcome of the write, unlike WriteStandardOutput, so callers cannot learn that a
  // diagnostic was lost.
  void WriteDiagnostic(const char* text, size_t length) override {
    PutToStandardHandle(STD_ERROR_HANDLE,
                        reinterpret_cast<const uint8_t*>(text), length);
  }
  uint16_t WriteStandardOutput(const char* text, size_t length) override {
    return PutToStandardHandle(STD_OUTPUT_HANDLE,
                               reinterpret_cast<const uint8_t*>(text), length);
  }

 protected:
  DosCall OpenNamed(const char* name, uint8_t mode) override {
    return OpenExisting(name, mode);
  }
  DosCall CreateNamed(const char* name) override { return CreateOrEmpty(name); }
  DosCall CheckReplacementNamed(const char* name, uint32_t bytes) override {
    return CheckReplacementFile(name, bytes);
  }
  // May open the target itself, as for NUL or a directory that refuses new files; the table then
  // gains no entry, and a discard cannot undo what is written.
  DosCall CreateReplacementNamed(const char* name) override {
    return CreateReplacementFile(name);
  }
};

}  // namespace

Platform& WindowsPlatform() {
  // A function-local static is built once, even when threads race to the first call.
  static WindowsSystem platform;
  return platform;
}

}  // namespace logtally::platform
