#include "platform/posix/posix_flock_table.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/posix/posix_system_calls.h"

namespace logtally::platform {

namespace {

constexpr const char* kLockTable = "/proc/locks";
constexpr size_t kChunkBytes = 4096;

// A read cursor over one line.
struct Cursor {
  const char* at;
  const char* end;
};

void SkipBlanks(Cursor& cursor) {
  while (cursor.at < cursor.end && (*cursor.at == ' ' || *cursor.at == '\t')) {
    ++cursor.at;
  }
}

// The next blank-separated word; its length is `*length`.
const char* NextWord(Cursor& cursor, size_t* length) {
  SkipBlanks(cursor);
  const char* start = cursor.at;
  while (cursor.at < cursor.end && *cursor.at != ' ' && *cursor.at != '\t') {
    ++cursor.at;
  }
  *length = size_t(cursor.at - start);
  return start;
}

bool WordIs(const char* word, size_t length, const char* text) {
  return length == std::strlen(text) && std::memcmp(word, text, length) == 0;
}

int DigitValue(char c, unsigned base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value >= 0 && unsigned(value) < base ? value : -1;
}

// Reads a number in `base` from `*at` up to `end` or the first non-digit;
// false when there is no digit.
bool ReadNumber(const char** at, const char* end, unsigned base,
                unsigned long long* value) {
  const char* start = *at;
  *value = 0;
  for (int digit; *at < end && (digit = DigitValue(**at, base)) >= 0; ++*at) {
    *value = *value * base + unsigned(digit);
  }
  return *at > start;
}

// "08:01:1234": major and minor in hexadecimal, the inode in decimal.
bool ParseFileId(const char* word, size_t length, FlockEntry* entry) {
  const char* at = word;
  const char* end = word + length;
  unsigned long long major = 0;
  unsigned long long minor = 0;
  if (!ReadNumber(&at, end, 16, &major) || at == end || *at++ != ':') {
    return false;
  }
  if (!ReadNumber(&at, end, 16, &minor) || at == end || *at++ != ':') {
    return false;
  }
  if (!ReadNumber(&at, end, 10, &entry->inode) || at != end) return false;
  entry->deviceMajor = unsigned(major);
  entry->deviceMinor = unsigned(minor);
  return true;
}

bool Matches(const FlockEntry& entry, dev_t device, ino_t inode) {
  return entry.deviceMajor == DeviceMajor(device) &&
         entry.deviceMinor == DeviceMinor(device) && entry.inode == inode;
}

// Looks through the complete lines of text[0, length) and returns how many
// bytes they take; raises `*held` for each entry on the file.
size_t ScanLines(const char* text, size_t length, dev_t device, ino_t inode,
                 FlockHeld* held) {
  size_t done = 0;
  while (const void* found = std::memchr(text + done, '\n', length - done)) {
    const size_t lineEnd = size_t(static_cast<const char*>(found) - text);
    FlockEntry entry;
    if (ParseFlockEntry(text + done, lineEnd - done, &entry) &&
        Matches(entry, device, inode)) {
      *held = entry.exclusive ? FlockHeld::kExclusive : FlockHeld::kShared;
      if (entry.exclusive) return lineEnd + 1;
    }
    done = lineEnd + 1;
  }
  return done;
}

ssize_t ReadSomeAt(int fd, char* buffer, size_t capacity, off_t offset) {
  ssize_t got;
  do {
    got = pread(fd, buffer, capacity, offset);
  } while (got < 0 && errno == EINTR);
  return got;
}

// The reading thread's lock table stays open: it is read afresh from its
// start on every look, which saves an open and a close per look.
int LockTable() {
  static int fd = -1;
  if (fd < 0) fd = OpenLockTable();
  return fd;
}

// Looks may run on two threads (posix_flock_watcher.h).
std::atomic<unsigned long> tableReads{0};
std::atomic<size_t> tableBytes{0};

}  // namespace

bool ParseFlockEntry(const char* line, size_t length, FlockEntry* entry) {
  Cursor cursor{line, line + length};
  size_t wordLength = 0;
  const char* word = NextWord(cursor, &wordLength);  // "2:"
  if (wordLength == 0 || word[wordLength - 1] != ':') return false;
  word = NextWord(cursor, &wordLength);
  if (!WordIs(word, wordLength, "FLOCK")) return false;  // "->" is a waiter
  NextWord(cursor, &wordLength);                         // ADVISORY
  word = NextWord(cursor, &wordLength);
  const bool exclusive = WordIs(word, wordLength, "WRITE");
  if (!exclusive && !WordIs(word, wordLength, "READ")) return false;
  NextWord(cursor, &wordLength);  // the owner's process number
  word = NextWord(cursor, &wordLength);
  if (!ParseFileId(word, wordLength, entry)) return false;
  entry->exclusive = exclusive;
  return true;
}

int OpenLockTable() {
  if (!SystemKeepsFlockTable()) {
    errno = ENOENT;
    return -1;
  }
  return open(kLockTable, O_RDONLY | O_CLOEXEC);
}

FlockHeld FlockOnFile(dev_t device, ino_t inode) {
  return FlockOnFileIn(LockTable(), device, inode);
}

FlockHeld FlockOnFileIn(int fd, dev_t device, ino_t inode) {
  if (fd < 0) return FlockHeld::kNone;
  tableReads.fetch_add(1, std::memory_order_relaxed);
  char text[kChunkBytes];
  size_t kept = 0;
  off_t offset = 0;
  FlockHeld held = FlockHeld::kNone;
  while (held != FlockHeld::kExclusive) {
    const ssize_t got = ReadSomeAt(fd, text + kept, sizeof text - kept, offset);
    if (got <= 0) {
      if (got == 0) tableBytes.store(size_t(offset), std::memory_order_relaxed);
      break;
    }
    offset += got;
    const size_t length = kept + size_t(got);
    const size_t used = ScanLines(text, length, device, inode, &held);
    // A line longer than the buffer is no lock line; drop it.
    kept = used == 0 && length == sizeof text ? 0 : length - used;
    std::memmove(text, text + (length - kept), kept);
  }
  return held;
}

unsigned long LockTableReads() {
  return tableReads.load(std::memory_order_relaxed);
}

size_t LockTableBytes() { return tableBytes.load(std::memory_order_relaxed); }

bool LockTableReadable() { return LockTable() >= 0; }

}  // namespace logtally::platform
