#include "platform/posix/errno_to_dos.h"

#include <cerrno>

#include "platform/dos_errors.h"

namespace logtally::platform {

uint16_t DosErrorFromErrno(int errorNumber) {
  switch (errorNumber) {
    case ENOENT:
      return kDosFileNotFound;
    case ENOTDIR:
    case ELOOP:
      return kDosPathNotFound;
    case ENAMETOOLONG:
      return kDosFilenameExceedsRange;
    case EMFILE:
    case ENFILE:
      return kDosTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
    case EAGAIN:  // also EWOULDBLOCK: a lock of another process
    case ENXIO:   // a socket, or a FIFO or device that cannot be opened now
      return kDosAccessDenied;
    case EBADF:
      return kDosInvalidHandle;
    case ENOMEM:
      return kDosInsufficientMemory;
    case EXDEV:
      return kDosNotSameDevice;
    case ESPIPE:
      return kDosSeekError;
    case EIO:
      return kDosGeneralFailure;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // a file-size limit (SIGXFSZ is ignored)
      return kDosDiskFull;
    case EEXIST:
      return kDosFileExists;
    case EINVAL:
      return kDosInvalidParameter;
    case EPIPE:
      return kDosBrokenPipe;
    default:
      return kDosGeneralFailure;
  }
}

}  // namespace logtally::platform
