// The one interface between Logtally and the operating system: DOS-style file
// services, the tick clock, the system date, the environment, the console and
// process exit. Everything above src/platform/ reaches the system through it,
// so tests can install an in-memory fake.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/dos_errors.h"

namespace logtally::platform {

// Outcome of one DOS-style call: on success `value` is the handle, the byte
// count or the low word of a position; on failure it is the DOS error code.
struct DosCall {
  bool ok;
  uint16_t value;
};

// Open mode byte: access code (0 read, 1 write, 2 read and write) plus the
// sharing mode; 0x40 is deny-none.
inline constexpr uint8_t kAccessRead = 0;
inline constexpr uint8_t kAccessReadWrite = 2;
inline constexpr uint8_t kShareDenyNone = 0x40;

// Seek methods.
inline constexpr uint8_t kSeekFromStart = 0;
inline constexpr uint8_t kSeekFromCurrent = 1;
inline constexpr uint8_t kSeekFromEnd = 2;

struct Date {
  int year;   // e.g. 1991
  int month;  // 1..12
  int day;    // 1..31
};

// The text screen. Positions count from 1. Text is bytes in code page 437;
// CR moves to column 1, LF to the next row (scrolling at the bottom).
class Console {
 public:
  virtual ~Console() = default;
  virtual void ClearScreen() = 0;
  // A position outside the screen is ignored.
  virtual void GotoXY(int column, int row) = 0;
  // The row on which the next character will land.
  virtual int WhereY() = 0;
  // Returns 0, or a DOS error code when the output device failed.
  virtual uint16_t Write(const uint8_t* bytes, size_t count) = 0;
  // Brings the output device up to date; returns 0 or a DOS error code.
  virtual uint16_t Flush() = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // DOS file services. Names are zero-terminated.
  virtual int DosMajorVersion() = 0;
  virtual DosCall Open(const char* name, uint8_t mode) = 0;
  virtual DosCall Create(const char* name, uint16_t attribute) = 0;
  // Reads at most `count` bytes; a count of 0 in `value` means end of file.
  virtual DosCall Read(uint16_t handle, uint8_t* buffer, uint16_t count) = 0;
  // Writes all `count` bytes or fails.
  virtual DosCall Write(uint16_t handle, const uint8_t* buffer,
                        uint16_t count) = 0;
  // On success `*position` holds the new 32-bit position.
  virtual DosCall Seek(uint16_t handle, int32_t offset, uint8_t method,
                       int32_t* position) = 0;
  virtual DosCall Close(uint16_t handle) = 0;
  // True when an entry matching `name` exists under the attribute mask.
  virtual bool FindFirst(const char* name, uint8_t attributeMask) = 0;
  // Why the latest Open, Create or CreateReplacement failed, as one line of
  // text, when no wait can help: the permissions of the file or its
  // directory, a read-only file or file system. Empty after another
  // process's lock or share mode, and after any other failure.
  virtual std::string_view LastingRefusal() = 0;

  // Replacing a file whole. CreateReplacement gives a handle open for
  // writing a new file that takes the place of `name` only when
  // CommitReplacements runs; until then `name` keeps its earlier bytes and
  // other processes that open it read those. Where `name` exists as no
  // regular file (a device, a FIFO) or no new file can be made beside it,
  // the handle writes `name` in place, as Create does. Errors (another
  // process's lock on `name` among them) are those of Create.
  virtual DosCall CreateReplacement(const char* name) = 0;
  // Whether a run could replace `name` now: CreateReplacement make its new
  // file and the commit put that in place, with room on the disk for
  // `bytes` more (0: no room is asked for). Changes no file and takes no
  // lock. Gives ok, or the DOS error code that the run would meet
  // (kDosDiskFull for want of room), after which LastingRefusal says why
  // as it would after CreateReplacement.
  virtual DosCall CheckReplacement(const char* name, uint32_t bytes) = 0;
  // Puts each replacement made so far (its handle closed) in place of its
  // file: all of them, or none and the earlier files stay, also when a stop
  // signal or console event comes meanwhile. Commits of other runs into the
  // same directories wait for each other, and what killed runs left there
  // is removed. Returns the first failure; after access denied (another
  // process holds a file) the replacements are still pending and the commit
  // may be tried again.
  virtual DosCall CommitReplacements() = 0;
  // The name given to CreateReplacement for the file that failed the latest
  // CommitReplacements; empty when the system does not tell, or when no one
  // file failed it.
  virtual std::string_view FailedReplacementName() { return {}; }
  // Removes the new files of the replacements not committed. Exit does this
  // too for a non-zero code, and so does a stop by SIGINT, SIGTERM or SIGHUP.
  // Files that could not be removed are noted (cleanup_failures.h).
  virtual void DiscardReplacements() = 0;

  // True when both names lead to one file (letter case and links
  // included), or when neither exists and both name one place.
  virtual bool SameFile(const char* a, const char* b) = 0;
  // SameFile in two steps, for a name compared with many others: the name
  // as the system finds it (on a system whose names tell letter case
  // apart, each part matched to an entry spelled in another case, which may
  // take reading its directory), into `out`, the same length as `name`;
  // false when it cannot be resolved, and then it names no file to compare.
  // SameResolvedFile then compares two resolved names.
  virtual bool ResolveName(const char* name, char* out, size_t capacity) {
    const size_t length = std::strlen(name);
    if (length >= capacity) return false;
    std::memcpy(out, name, length + 1);
    return true;
  }
  virtual bool SameResolvedFile(const char* a, const char* b) {
    return SameFile(a, b);
  }
  // Where the process runs with the privileges of root: true, with the
  // directory in `directory`, its owner's name in `owner` and the reason in
  // `why` (all cut to their capacities), when a directory on the way to
  // `name` (any from the root of the file system down, or one that a
  // symbolic link on the way passes through) may be changed by a user other
  // than root, so that another user could make the name lead anywhere.
  // False elsewhere.
  virtual bool UnsafeForRoot(const char* name, char* directory,
                             size_t directoryCapacity, char* owner,
                             size_t ownerCapacity, char* why,
                             size_t whyCapacity) {
    (void)name, (void)directory, (void)directoryCapacity, (void)owner,
        (void)ownerCapacity, (void)why, (void)whyCapacity;
    return false;
  }
  // True when `lastComponent` (a file name without its directory) has the
  // form of the files that the program makes and removes of its own accord
  // beside the files it replaces (its commit lock, its new files).
  virtual bool NameOfItsOwn(std::string_view lastComponent) {
    (void)lastComponent;
    return false;
  }
  // True when a name that begins with a drive letter and ":" names a place
  // on this system (on Windows; not on POSIX).
  virtual bool DriveLettersNamePlaces() = 0;
  // One line saying which locks of other processes this system cannot see
  // (flock locks where /proc/locks cannot be read); empty when it sees
  // them all.
  virtual std::string_view UnseenLocks() = 0;

  // 55 ms ticks since local midnight, restarting at 0 at midnight.
  virtual uint32_t TicksSinceMidnight() = 0;
  // Gives the processor away for about `ms` milliseconds between clock reads.
  virtual void Nap(uint32_t ms) = 0;

  virtual Date SystemDate() = 0;

  // Copies the variable's value, cut to `capacity` - 1 bytes and
  // zero-terminated, into `out`; returns false (and "" in `out`) when unset.
  virtual bool GetEnvironment(const char* name, char* out, size_t capacity) = 0;

  // Makes `path` the current directory, as the shell's cd does; returns 0
  // or a DOS error code (kDosFilenameExceedsRange for a path longer than the
  // system takes).
  virtual uint16_t ChangeDirectory(const char* path) = 0;

  virtual Console& TheConsole() = 0;

  // Writes a last-resort message where the operator will see it even when
  // the console has failed (standard error on POSIX).
  virtual void WriteDiagnostic(const char* text, size_t length) = 0;
  // Writes plain text to standard output, past the console screen (for
  // command-line help); returns 0 or a DOS error code.
  virtual uint16_t WriteStandardOutput(const char* text, size_t length) = 0;

  // Ends the process with `code`, bringing the console up to date first.
  [[noreturn]] virtual void Exit(int code) = 0;
};

// The platform in use. Installed once at start-up (or by a test).
Platform& Current();
void Install(Platform* platform);

// Ends the process through the platform in use.
[[noreturn]] void ExitProcess(int code);

}  // namespace logtally::platform
