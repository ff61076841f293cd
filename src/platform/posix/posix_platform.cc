#include "platform/posix/posix_platform.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/posix/errno_to_dos.h"
#include "platform/posix/posix_clock.h"
#include "platform/posix/posix_console.h"
#include "platform/posix/posix_flock_table.h"
#include "platform/posix/posix_handles.h"
#include "platform/posix/posix_open.h"
#include "platform/posix/posix_refusal.h"
#include "platform/posix/posix_replace.h"
#include "platform/posix/posix_root_check.h"
#include "platform/posix/posix_same_file.h"
#include "platform/posix/posix_signals.h"
#include "platform/posix/posix_stdio.h"

namespace logtally::platform {

namespace {

// DOS 3 and later offer sharing modes; the program then asks for deny-none.
constexpr int kDosVersion = 5;

class PosixSystem final : public Platform {
 public:
  PosixSystem() {
    PrepareStandardStreams();
    InstallStopHandlers();
  }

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
    return ReadHandle(handle, buffer, count);
  }
  DosCall Write(uint16_t handle, const uint8_t* buffer,
                uint16_t count) override {
    return WriteHandle(handle, buffer, count);
  }
  DosCall Seek(uint16_t handle, int32_t offset, uint8_t method,
               int32_t* position) override {
    return SeekHandle(handle, offset, method, position);
  }
  DosCall Close(uint16_t handle) override { return CloseHandle(handle); }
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
    return NamesOneFile(a, b);
  }
  bool UnsafeForRoot(const char* name, char* directory,
                     size_t directoryCapacity, char* owner,
                     size_t ownerCapacity) override {
    return UnsafeDirectoryForRoot(name, directory, directoryCapacity, owner,
                                  ownerCapacity);
  }
  bool DriveLettersNamePlaces() override { return false; }
  std::string_view UnseenLocks() override {
    if (LockTableReadable()) return "";
    return "/proc/locks cannot be read: flock locks of other processes will "
           "not be seen";
  }

  uint32_t TicksSinceMidnight() override { return TicksSinceLocalMidnight(); }
  void Nap(uint32_t ms) override { NapMillis(ms); }
  Date SystemDate() override { return LocalDate(); }

  bool GetEnvironment(const char* name, char* out, size_t capacity) override;
  uint16_t ChangeDirectory(const char* path) override {
    return chdir(path) == 0 ? 0 : DosErrorFromErrno(errno);
  }
  Console& TheConsole() override { return StandardOutputConsole(); }
  void WriteDiagnostic(const char* text, size_t length) override;
  uint16_t WriteStandardOutput(const char* text, size_t length) override {
    return DescriptorSink(STDOUT_FILENO)
        .Put(reinterpret_cast<const uint8_t*>(text), length);
  }
  [[noreturn]] void Exit(int code) override;
};

bool PosixSystem::GetEnvironment(const char* name, char* out, size_t capacity) {
  const char* value = std::getenv(name);
  if (capacity == 0) return value != nullptr;
  const size_t length = value == nullptr ? 0 : strnlen(value, capacity - 1);
  if (length > 0) std::memcpy(out, value, length);
  out[length] = '\0';
  return value != nullptr;
}

void PosixSystem::WriteDiagnostic(const char* text, size_t length) {
  DescriptorSink(STDERR_FILENO)
      .Put(reinterpret_cast<const uint8_t*>(text), length);
}

void PosixSystem::Exit(int code) {
  if (code != 0) DiscardPendingReplacements();
  std::exit(ExitCodeAfterConsole(*this, code, FinishStandardOutputConsole()));
}

}  // namespace

Platform& PosixPlatform() {
  static PosixSystem platform;
  return platform;
}

}  // namespace logtally::platform
