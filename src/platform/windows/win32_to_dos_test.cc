// The translation of Win32 error codes into DOS error codes.
#include "platform/windows/win32_to_dos.h"

#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace logtally::platform {
namespace {

// One expected pair; `dos` is a plain number, so the test does not follow a changed constant in
// dos_errors.h.
struct Case {
  DWORD win32;
  uint16_t dos;
};

// Goes through the public function, since the table itself is local to its source file. Codes that
// share a result, such as the three pipe errors giving 109, are listed singly, so losing one row
// shows up.
TEST(Win32ToDos, GivesTheDosCodeOfEachWin32Error) {
  const Case cases[] = {
      {ERROR_FILE_NOT_FOUND, 2},
      {ERROR_PATH_NOT_FOUND, 3},
      {ERROR_INVALID_NAME, 3},
      {ERROR_INVALID_DRIVE, 3},
      {ERROR_FILENAME_EXCED_RANGE, 206},
      {ERROR_TOO_MANY_OPEN_FILES, 4},
      {ERROR_ACCESS_DENIED, 5},
      {ERROR_WRITE_PROTECT, 5},
      {ERROR_INVALID_HANDLE, 6},
      {ERROR_NOT_ENOUGH_MEMORY, 8},
      {ERROR_INVALID_ACCESS, 12},
      {ERROR_NOT_SAME_DEVICE, 17},
      {ERROR_SEEK, 25},
      {ERROR_GEN_FAILURE, 31},
      {ERROR_HANDLE_DISK_FULL, 39},
      {ERROR_DISK_FULL, 39},
      {ERROR_FILE_EXISTS, 80},
      {ERROR_ALREADY_EXISTS, 80},
      {ERROR_INVALID_PARAMETER, 87},
      {ERROR_BROKEN_PIPE, 109},
      {ERROR_NO_DATA, 109},
      {ERROR_PIPE_NOT_CONNECTED, 109},
      {ERROR_NOT_READY, 21},
      {ERROR_UNEXP_NET_ERR, 59},
      {ERROR_SEM_TIMEOUT, 59},
      {ERROR_NETNAME_DELETED, 64},
      {ERROR_NO_SYSTEM_RESOURCES, 8},
      {ERROR_UNABLE_TO_REMOVE_REPLACED, 5},
      {ERROR_UNABLE_TO_MOVE_REPLACEMENT, 5},
  };
  for (const Case& c : cases) {
    // EXPECT_EQ lets the loop go on after a mismatch, and the message names the Win32 code, which
    // the two compared DOS numbers would not reveal.
    EXPECT_EQ(DosErrorFromWin32(c.win32), c.dos) << "Win32 error " << c.win32;
  }
}

TEST(Win32ToDos, AnotherProcessesDenyModeAndLockedRangeAreAccessDenied) {
  EXPECT_EQ(DosErrorFromWin32(ERROR_SHARING_VIOLATION), 5);
  EXPECT_EQ(DosErrorFromWin32(ERROR_LOCK_VIOLATION), 5);
}

// None of these three has a row, so the search runs to its end and gives 31, the same number as
// for ERROR_GEN_FAILURE.
TEST(Win32ToDos, AnUnknownErrorIsAGeneralFailure) {
  EXPECT_EQ(DosErrorFromWin32(ERROR_SUCCESS), 31);
  EXPECT_EQ(DosErrorFromWin32(ERROR_NOT_SUPPORTED), 31);
  EXPECT_EQ(DosErrorFromWin32(0xFFFFFFFFu), 31);
}

}  // namespace
}  // namespace logtally::platform
