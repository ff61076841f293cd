#include "platform/dos_errors.h"

#include <cerrno>

namespace logtally::platform {

uint16_t DosErrorFromErrno(int error_number) {
  switch (error_number) {
    case ENOENT:
      return 2;  // file not found
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return 3;  // path not found
    case EMFILE:
    case ENFILE:
      return 4;  // too many open files
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
    case EAGAIN:  // also EWOULDBLOCK: a lock of another process
      return 5;   // access denied
    case EBADF:
      return 6;  // invalid handle
    case ENOMEM:
      return 8;  // insufficient memory
    case EXDEV:
      return 17;  // not the same device
    case ESPIPE:
      return 25;  // seek error
    case EIO:
      return 31;  // general failure
    case ENOSPC:
    case EDQUOT:
      return 39;  // disk full
    case EEXIST:
      return 80;  // file exists
    case EINVAL:
      return 87;  // invalid parameter
    case EPIPE:
      return 109;  // broken pipe
    default:
      return 31;  // general failure
  }
}

}  // namespace logtally::platform
