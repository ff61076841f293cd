/*
 * Turns a Win32 error into a DOS one by searching a fixed table from the top, with general failure
 * for a code that has no row. The table is constant and the search keeps no state, so calls may
 * come in any order and from any thread. Several Win32 codes share one DOS code, so the way back
 * is lost: a caller that must tell them apart has to look at the Win32 code first.
 */
#include "platform/windows/win32_to_dos.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/dos_errors.h"

namespace logtally::platform {

namespace {

struct Translation {
  DWORD win32;
  uint16_t dos;
};

// Each Win32 code has one row, so the order of the rows does not affect the result. The rows that
// give kDosGeneralFailure match the fallback of DosErrorFromWin32 and only spell it out.
constexpr Translation kTranslations[] = {
    {ERROR_INVALID_FUNCTION, kDosInvalidFunction},
    {ERROR_FILE_NOT_FOUND, kDosFileNotFound},
    {ERROR_PATH_NOT_FOUND, kDosPathNotFound},
    {ERROR_INVALID_NAME, kDosPathNotFound},
    {ERROR_BAD_PATHNAME, kDosPathNotFound},
    {ERROR_INVALID_DRIVE, kDosPathNotFound},
    {ERROR_BAD_NETPATH, kDosPathNotFound},
    {ERROR_BAD_NET_NAME, kDosPathNotFound},
    {ERROR_DIRECTORY, kDosPathNotFound},
    {ERROR_FILENAME_EXCED_RANGE, kDosFilenameExceedsRange},
    {ERROR_TOO_MANY_OPEN_FILES, kDosTooManyOpenFiles},
    {ERROR_ACCESS_DENIED, kDosAccessDenied},
    {ERROR_SHARING_VIOLATION, kDosAccessDenied},
    {ERROR_LOCK_VIOLATION, kDosAccessDenied},
    {ERROR_WRITE_PROTECT, kDosAccessDenied},
    {ERROR_CURRENT_DIRECTORY, kDosAccessDenied},
    {ERROR_NETWORK_ACCESS_DENIED, kDosAccessDenied},
    {ERROR_DRIVE_LOCKED, kDosAccessDenied},
    {ERROR_LOCK_FAILED, kDosAccessDenied},
    {ERROR_DELETE_PENDING, kDosAccessDenied},
    {ERROR_USER_MAPPED_FILE, kDosAccessDenied},
    {ERROR_UNABLE_TO_REMOVE_REPLACED, kDosAccessDenied},  // held by another
    {ERROR_UNABLE_TO_MOVE_REPLACEMENT, kDosAccessDenied},
    {ERROR_INVALID_HANDLE, kDosInvalidHandle},
    {ERROR_NOT_ENOUGH_MEMORY, kDosInsufficientMemory},
    {ERROR_OUTOFMEMORY, kDosInsufficientMemory},
    {ERROR_INVALID_ACCESS, kDosInvalidAccessCode},
    {ERROR_NOT_SAME_DEVICE, kDosNotSameDevice},
    {ERROR_SEEK, kDosSeekError},
    {ERROR_NEGATIVE_SEEK, kDosSeekError},
    {ERROR_GEN_FAILURE, kDosGeneralFailure},
    {ERROR_WRITE_FAULT, kDosGeneralFailure},
    {ERROR_READ_FAULT, kDosGeneralFailure},
    {ERROR_IO_DEVICE, kDosGeneralFailure},
    {ERROR_HANDLE_DISK_FULL, kDosDiskFull},
    {ERROR_DISK_FULL, kDosDiskFull},
    {ERROR_FILE_EXISTS, kDosFileExists},
    {ERROR_ALREADY_EXISTS, kDosFileExists},
    {ERROR_INVALID_PARAMETER, kDosInvalidParameter},
    // What a shared disk on the network gives while it comes and goes.
    {ERROR_NOT_READY, kDosDriveNotReady},
    {ERROR_UNEXP_NET_ERR, kDosUnexpectedNetworkError},
    {ERROR_SEM_TIMEOUT, kDosUnexpectedNetworkError},  // a network timeout
    {ERROR_NETNAME_DELETED, kDosNetworkNameDeleted},
    {ERROR_NO_SYSTEM_RESOURCES, kDosInsufficientMemory},
    {ERROR_BROKEN_PIPE, kDosBrokenPipe},
    {ERROR_PIPE_NOT_CONNECTED, kDosBrokenPipe},  // as EPIPE on Linux
    {ERROR_NO_DATA, kDosBrokenPipe},  // the reading end of a pipe is closed
};

}  // namespace

// Zero has no row either, so ERROR_SUCCESS comes out as general failure, not as 0. Callers test
// for success before they translate, as the commit does with `error == 0 ? 0 :
// DosErrorFromWin32(error)`.
uint16_t DosErrorFromWin32(uint32_t error) {
  for (const Translation& translation : kTranslations) {
    if (translation.win32 == error) return translation.dos;
  }
  return kDosGeneralFailure;
}

}  // namespace logtally::platform
