/*
 * Puts the POSIX functions for files, replacements, clock and console behind one Platform object.
 * Most overrides only pass the call on; the state lies outside the object, in the table of open
 * files and the table of pending replacements. A replacement enters that table through
 * CreateReplacementNamed and leaves it through CommitReplacements or DiscardReplacements. The stop
 * handlers reach the same table through RemovePendingNewFiles.
 */
#include "platform/posix/posix_platform.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/console/standard_console.h"
#include "platform/posix/errno_to_dos.h"
#include "platform/posix/posix_clock.h"
#include "platform/posix/posix_commit.h"
#include "platform/posix/posix_flock_table.h"
#include "platform/posix/posix_handles.h"
#include "platform/posix/posix_new_file.h"
#include "platform/posix/posix_open.h"
#include "platform/posix/posix_replace.h"
#include "platform/posix/posix_replace_check.h"
#include "platform/posix/posix_signals.h"
#include "platform/posix/posix_stdio.h"
#include "platform/posix/posix_system_calls.h"
#include "platform/posix/posix_walk.h"
#include "platform/system_platform.h"

namespace logtally::platform {

namespace {

class PosixSystem final : public SystemPlatform<PosixFiles, StandardConsole> {
 public:
  PosixSystem()
      : SystemPlatform(TheOpenFiles(), TerminalScreen, StandardOutput) {
    PrepareStandardStreams();
    // A signal handler calls RemovePendingNewFiles, so that function may do only what is
    // async-signal-safe; it unlinks the new files of slots still marked pending.
    InstallStopHandlers(RemovePendingNewFiles);
  }

  bool FindFirst(const char* name, uint8_t attributeMask) override {
    return FindEntry(name, attributeMask);
  }
  DosCall CommitReplacements() override { return CommitPendingReplacements(); }
  std::string_view FailedReplacementName() override {
    // The qualifier is needed: inside the class the plain name finds this member, which would call
    // itself without end.
    return platform::FailedReplacementName();
  }
  void DiscardReplacements() override { DiscardPendingReplacements(); }
  bool SameFile(const char* a, const char* b) override {
    return NamesOneFile(a, b);
  }
  bool ResolveName(const char* name, char* out, size_t capacity) override {
    return ResolveCaseBlind(name, out, capacity);
  }
  bool SameResolvedFile(const char* a, const char* b) override {
    return NamesOneResolvedFile(a, b);
  }
  bool UnsafeForRoot(const char* name, char* directory,
                     size_t directoryCapacity, char* owner,
                     size_t ownerCapacity, char* why,
                     size_t whyCapacity) override {
    return UnsafeDirectoryForRoot(name, directory, directoryCapacity, owner,
                                  ownerCapacity, why, whyCapacity);
  }
  // In any letter case, as names are matched to entries spelled otherwise.
  bool NameOfItsOwn(std::string_view lastComponent) override {
    return IsReservedName(lastComponent);
  }
  bool DriveLettersNamePlaces() override { return false; }
  std::string_view UnseenLocks() override {
    // Only where the system keeps such a table and it cannot be read.
    if (!SystemKeepsFlockTable() || LockTableReadable()) return "";
    return "/proc/locks cannot be read: flock locks of other processes will "
           "not be seen";
  }

  uint32_t TicksSinceMidnight() override { return TicksSinceLocalMidnight(); }
  void Nap(uint32_t ms) override { NapMillis(ms); }
  Date SystemDate() override { return LocalDate(); }

  bool GetEnvironment(const char* name, char* out, size_t capacity) override {
    const char* value = std::getenv(name);
    // An unset variable and an empty one both copy as an empty string; only the return value tells
    // them apart.
    CopyEnvironmentValue(value == nullptr ? "" : value, out, capacity);
    return value != nullptr;
  }
  uint16_t ChangeDirectory(const char* path) override {
    // Moves the whole process, so relative names given later start from here. Pending new files
    // are still found for removal, as their slots hold an open directory descriptor.
    return chdir(path) == 0 ? 0 : DosErrorFromErrno(errno);
  }
  void WriteDiagnostic(const char* text, size_t length) override {
    DescriptorSink(STDERR_FILENO)
        .Put(reinterpret_cast<const uint8_t*>(text), length);
  }
  uint16_t WriteStandardOutput(const char* text, size_t length) override {
    return DescriptorSink(STDOUT_FILENO)
        .Put(reinterpret_cast<const uint8_t*>(text), length);
  }

 protected:
  DosCall OpenNamed(const char* name, uint8_t mode) override {
    return OpenExisting(name, mode);
  }
  DosCall CreateNamed(const char* name) override { return CreateOrEmpty(name); }
  // A check that succeeds gives the value 0, which is no handle: there is nothing to close.
  DosCall CheckReplacementNamed(const char* name, uint32_t bytes) override {
    return CheckReplacementOf(name, bytes);
  }
  // Success does not prove that the earlier bytes are still there: where the directory takes no
  // new file, CreateReplacementFile falls back to CreateOrEmpty, and a discard cannot bring them
  // back.
  DosCall CreateReplacementNamed(const char* name) override {
    return CreateReplacementFile(name);
  }
};

}  // namespace

Platform& PosixPlatform() {
  static PosixSystem platform;
  return platform;
}

}  // namespace logtally::platform
