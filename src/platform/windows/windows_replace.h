// Files replaced whole on Windows (pending_replacements.h): the new file is
// made beside the file that the name leads to and put in its place when the
// run commits (windows_commit.h). The table is guarded by a lock, for the
// console stop handler (windows_stop.h) may remove the new files from its
// own thread.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>

#include "platform/pending_replacements.h"
#include "platform/platform.h"
#include "platform/windows/windows_new_file.h"

namespace logtally::platform {

inline constexpr DWORD kShareAll =
    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Room for a name as the configuration gives it (code page 437 bytes) and
// for the directory that reports show.
inline constexpr size_t kShownNameCapacity = 256;

struct PendingReplacement {
  bool pending;   // newPath names a file of ours
  bool existed;   // target existed when the new file was made
  bool copyInto;  // the target has other hard links
  DWORD earlierAttributes;
  FILETIME earlierCreation;
  // A handle that does not share deletion: while the run lives, no other
  // run's clean-up can remove the new file.
  HANDLE keepAlive;
  wchar_t newPath[kReplacementPathCapacity];
  wchar_t target[kReplacementPathCapacity];
  // While a commit runs: other names of the earlier file and of the new
  // one, so that the commit can be undone; empty where links fail.
  wchar_t backupPath[kReplacementPathCapacity];
  wchar_t sparePath[kReplacementPathCapacity];
  // The name that CreateReplacement was given, and the directory that
  // reports of our files beside the target show: the configured one where
  // it leads there, else the target's without the "\\?\" of final paths.
  char givenName[kShownNameCapacity];
  char shownDirectory[kShownNameCapacity];
};

// Holds the table's lock for its lifetime.
class TableHeld {
 public:
  TableHeld();
  ~TableHeld();
  TableHeld(const TableHeld&) = delete;
  TableHeld& operator=(const TableHeld&) = delete;
};

using WindowsReplacements = PendingReplacements<PendingReplacement, TableHeld>;

// The process's one table.
WindowsReplacements& ThePendingReplacements();

// Platform::CreateReplacement on Windows (links followed, the existing
// spelling kept). A viewer that does not share the earlier file's deletion
// refuses it with access denied, as another process's deny mode does;
// NUL and CON are written in place.
DosCall CreateReplacementFile(const char* name);

// Platform::CheckReplacement on Windows: the earlier file as the create
// opens it (shared with everyone, for a moment, nothing written), the
// directory, a write-protected volume and the room on it. Another
// process's hold, which a run waits out, passes.
DosCall CheckReplacementFile(const char* name, uint32_t bytes);

// Removes the new files not committed, and forgets them.
void DiscardPendingReplacements();

// Removes the new files not committed, from any thread; the table is left
// as it is, for the process is about to end.
void RemovePendingNewFiles();

// Deletes the name `path`, also of a read-only file: that file loses the
// attribute only for the moment, so that its other names (an installed
// bulletin that this is a spare name of) keep it. 0 or the Win32 error.
DWORD DeleteName(const wchar_t* path);

// Removes the file of the program's own `path` beside the target of `slot`
// (DeleteName); a failure is noted (cleanup_failures.h) under the name that
// NoteStays gives it.
void RemoveOwnFile(const PendingReplacement& slot, const wchar_t* path);
// Notes that `path`, a file of ours beside the target of `slot`, stays
// after the Win32 error `error`: named by the slot's shown directory and
// its own name.
void NoteStays(DWORD error, const PendingReplacement& slot,
               const wchar_t* path);

// Opens the new file `path` without sharing deletion: while the run lives,
// no other run's clean-up can remove it. LetGo closes that handle.
HANDLE KeepAlive(const wchar_t* path);
void LetGo(PendingReplacement& slot);

}  // namespace logtally::platform
