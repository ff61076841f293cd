#include "platform/posix/posix_root_check.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/posix/posix_system_calls.h"

namespace logtally::platform {

namespace {

// The access control list as the kernel keeps it (ReadAccessAcl): a
// 4-byte version, then entries of a 2-byte tag, 2-byte permissions and
// 4-byte id, all little-endian.
constexpr size_t kAclHeaderSize = 4;
constexpr size_t kAclEntrySize = 8;
constexpr uint16_t kAclUser = 0x02;
constexpr uint16_t kAclGroupObject = 0x04;
constexpr uint16_t kAclGroup = 0x08;
constexpr uint16_t kAclMask = 0x10;
constexpr uint16_t kAclWrite = 0x02;

uint32_t LittleEndian(const uint8_t* bytes, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

}  // namespace

void CopyCut(const char* from, char* to, size_t capacity) {
  if (capacity == 0) return;
  const size_t length = strnlen(from, capacity - 1);
  std::memcpy(to, from, length);
  to[length] = '\0';
}

namespace {

void OwnerName(uid_t uid, char* out, size_t capacity) {
  passwd entry;
  passwd* found = nullptr;
  char names[1024];
  if (getpwuid_r(uid, &entry, names, sizeof names, &found) == 0 &&
      found != nullptr) {
    CopyCut(found->pw_name, out, capacity);
  } else {
    std::snprintf(out, capacity, "%u", unsigned(uid));
  }
}

constexpr size_t kMostAclEntries = 1024;

// An entry of the list that lets someone other than root write: its text
// in `why`. A list that cannot be read counts as one that lets others
// write. False when none does.
bool AclLetsOthersWrite(int fd, gid_t group, char* why, size_t capacity) {
  static uint8_t acl[kAclHeaderSize + kMostAclEntries * kAclEntrySize];
  const ssize_t size = ReadAccessAcl(fd, acl, sizeof acl);
  if (size < 0) {
    // No list, or none kept on this file system.
    if (errno == ENODATA || errno == ENOTSUP) {
      return false;
    }
    CopyCut("its access control list cannot be read", why, capacity);
    return true;
  }
  uint16_t mask = 0xFFFF;
  for (size_t at = kAclHeaderSize; at + kAclEntrySize <= size_t(size);
       at += kAclEntrySize) {
    if (LittleEndian(acl + at, 2) == kAclMask) {
      mask = uint16_t(LittleEndian(acl + at + 2, 2));
    }
  }
  for (size_t at = kAclHeaderSize; at + kAclEntrySize <= size_t(size);
       at += kAclEntrySize) {
    const uint32_t tag = LittleEndian(acl + at, 2);
    const uint32_t permissions = LittleEndian(acl + at + 2, 2) & mask;
    const uint32_t id = LittleEndian(acl + at + 4, 4);
    if ((permissions & kAclWrite) == 0) continue;
    if (tag == kAclUser && id != 0) {
      std::snprintf(why, capacity, "an ACL lets uid %u write", unsigned(id));
      return true;
    }
    if (tag == kAclGroup && id != 0) {
      std::snprintf(why, capacity, "an ACL lets group %u write", unsigned(id));
      return true;
    }
    if (tag == kAclGroupObject && group != 0) {
      std::snprintf(why, capacity, "group %u may write", unsigned(group));
      return true;
    }
  }
  return false;
}

// The reason the directory is unsafe, in `why`; false when it is safe.
bool UnsafeBecause(int fd, const struct stat& info, char* why,
                   size_t capacity) {
  if (info.st_uid != 0) {
    std::snprintf(why, capacity, "owned by uid %u", unsigned(info.st_uid));
    return true;
  }
  if ((info.st_mode & S_IWOTH) != 0) {
    CopyCut((info.st_mode & S_ISVTX) != 0 ? "all users may write (sticky)"
                                          : "all users may write",
            why, capacity);
    return true;
  }
  // With an access control list the group bits are its mask; the list says
  // who may write.
  if (AclLetsOthersWrite(fd, info.st_gid, why, capacity)) return true;
  if ((info.st_mode & S_IWGRP) != 0 && info.st_gid != 0) {
    std::snprintf(why, capacity, "group %u may write", unsigned(info.st_gid));
    return true;
  }
  return false;
}

}  // namespace

bool DirectoryUnsafeForRoot(int fd, const struct stat& info, const char* path,
                            RootRefusal* refusal) {
  RootRefusal ignored;
  RootRefusal& out = refusal != nullptr ? *refusal : ignored;
  if (!UnsafeBecause(fd, info, out.why, sizeof out.why)) return false;
  CopyCut(path, out.directory, sizeof out.directory);
  OwnerName(info.st_uid, out.owner, sizeof out.owner);
  return true;
}

}  // namespace logtally::platform
