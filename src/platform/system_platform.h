// What the platforms of all systems do alike: the DOS version, the DOS calls
// on open handles (open_files.h), the note of a lasting refusal, the console
// on standard output, the exit rule and the tick count. A system's platform
// derives from SystemPlatform and gives its own calls; nothing here touches
// the operating system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/platform.h"

namespace logtally::platform {

// Notes why the open under way failed for good, as one line (cut to fit).
void NoteRefusal(std::string_view text);
// Forgets the note; every open, create and replacement starts so.
void ForgetRefusal();
// The note: one line, or empty.
std::string_view NotedRefusal();

// The exit code of a process that ends with `code` once its console has
// been brought up to date, which gave `consoleError` (0 or the DOS error
// code of its first failure). A run that went well but whose console was
// lost ends with kExitOutputFailed, said on the diagnostic channel of
// `system`; any other code stands.
int ExitCodeAfterConsole(Platform& system, int code, uint16_t consoleError);

// 55 ms ticks per day, rounded up, as the BIOS clock counts them.
inline constexpr uint32_t kTicksPerDay = 1570910;

// The tick count `millis` milliseconds after local midnight; the
// milliseconds of a leap second past the end of the day stay on its last
// tick.
uint32_t TicksAtMillisOfDay(uint64_t millis);

// Copies an environment variable's value into `out`, cut to `capacity` - 1
// bytes and zero-terminated; nothing when `capacity` is 0.
void CopyEnvironmentValue(std::string_view value, char* out, size_t capacity);

// `Files` is the system's table of open files (OpenFiles<File>);
// `Consoles` chooses the console on standard output (StandardConsole),
// made from `consoleArgs`.
template <typename Files, typename Consoles>
class SystemPlatform : public Platform {
 public:
  template <typename... ConsoleArgs>
  explicit SystemPlatform(Files& files, ConsoleArgs... consoleArgs)
      : files_(files), console_(consoleArgs...) {}

  // DOS 3 and later offer sharing modes; the program then asks for
  // deny-none.
  int DosMajorVersion() final { return 5; }

  DosCall Open(const char* name, uint8_t mode) final {
    ForgetRefusal();
    return OpenNamed(name, mode);
  }
  DosCall Create(const char* name, uint16_t) final {
    ForgetRefusal();
    return CreateNamed(name);
  }
  DosCall CreateReplacement(const char* name) final {
    ForgetRefusal();
    return CreateReplacementNamed(name);
  }
  DosCall CheckReplacement(const char* name, uint32_t bytes) final {
    ForgetRefusal();
    return CheckReplacementNamed(name, bytes);
  }
  std::string_view LastingRefusal() final { return NotedRefusal(); }

  DosCall Read(uint16_t handle, uint8_t* buffer, uint16_t count) final {
    return files_.Read(handle, buffer, count);
  }
  DosCall Write(uint16_t handle, const uint8_t* buffer, uint16_t count) final {
    return files_.Write(handle, buffer, count);
  }
  DosCall Seek(uint16_t handle, int32_t offset, uint8_t method,
               int32_t* position) final {
    return files_.Seek(handle, offset, method, position);
  }
  DosCall Close(uint16_t handle) final { return files_.Close(handle); }

  Console& TheConsole() final { return console_.Get(); }

  // A failed run leaves no new file behind, and a lost console does not
  // end in success.
  [[noreturn]] void Exit(int code) final {
    if (code != 0) DiscardReplacements();
    std::exit(ExitCodeAfterConsole(*this, code, console_.Finish()));
  }

 protected:
  // The system's open, create and replacement of a file by name, which
  // note a lasting refusal (NoteRefusal) when they fail for good.
  virtual DosCall OpenNamed(const char* name, uint8_t mode) = 0;
  virtual DosCall CreateNamed(const char* name) = 0;
  virtual DosCall CreateReplacementNamed(const char* name) = 0;
  virtual DosCall CheckReplacementNamed(const char* name, uint32_t bytes) = 0;

 private:
  Files& files_;
  Consoles console_;
};

}  // namespace logtally::platform
