/*
 * Plays the part of DOS against maps in memory, so a run can be driven and inspected without a
 * disk. Files live by name in files_, and an open handle holds just a name and a position, so
 * handles on one file see each other's bytes. Open, Create and the handle calls record themselves,
 * let TakeFailure answer with an injected error, and then act on the maps. Replacements stay
 * separate files until CommitReplacements puts their bytes over the targets or DiscardReplacements
 * drops them.
 */
#include "testing/fake_platform.h"

#include <algorithm>
#include <cstring>

namespace logtally::platform {

namespace {
constexpr uint64_t kDayMillis = 24ull * 3600 * 1000;
constexpr uint64_t kMillisPerTick = 55;

// Cuts at the last slash of either kind: "a/b/c" gives "a/b", while "c" and "/c" both give an
// empty parent, which DirectoryOf takes as present.
std::string ParentOf(const std::string& name) {
  size_t slash = name.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : name.substr(0, slash);
}
}  // namespace

FakePlatform::FakePlatform() = default;
FakePlatform::~FakePlatform() = default;

void FakePlatform::PutFile(const std::string& name, const std::string& bytes) {
  files_[name] = bytes;
}

bool FakePlatform::HasFile(const std::string& name) const {
  return files_.contains(name);
}

// A missing file and an empty one both give an empty string; HasFile tells them apart.
std::string FakePlatform::FileBytes(const std::string& name) const {
  auto it = files_.find(name);
  return it == files_.end() ? std::string() : it->second;
}

void FakePlatform::AddDirectory(const std::string& name) {
  directories_.insert(name);
}

void FakePlatform::FailCalls(FakeCall call, uint16_t code, int times,
                             const std::string& name) {
  for (int i = 0; i < times; ++i) failures_[call].push_back({code, name});
}

void FakePlatform::FailCallsAfter(FakeCall call, int passing, uint16_t code,
                                  int times, const std::string& name) {
  // Only the first entry carries the passing count. On an empty queue with passing 2 and times 3,
  // calls one and two count it down to 0, call three uses that entry up, and calls four and five
  // take the other two.
  for (int i = 0; i < times; ++i) {
    failures_[call].push_back({code, name, i == 0 ? passing : 0});
  }
}

void FakePlatform::SetEnvironment(const std::string& name,
                                  const std::string& value) {
  environment_[name] = value;
}

std::string FakePlatform::Transcript() { return transcript_.Text(); }

std::vector<int> FakePlatform::Counts(FakeCall call,
                                      const std::string& name) const {
  std::vector<int> counts;
  for (const FakeCallRecord& record : calls_) {
    if (record.call == call && record.name == name) {
      counts.push_back(record.count);
    }
  }
  return counts;
}

// Takes the first entry that fits the name, in the order injected. While that entry still lets
// calls through, the search stops at it, so a later entry cannot fail the call. `code` is set just
// when the result is true.
bool FakePlatform::TakeFailure(FakeCall call, const std::string& name,
                               uint16_t& code) {
  std::deque<Failure>& queue = failures_[call];
  auto it = std::find_if(queue.begin(), queue.end(), [&](const Failure& f) {
    return f.name.empty() || f.name == name;
  });
  if (it == queue.end()) return false;
  if (it->passing > 0) {
    --it->passing;
    return false;
  }
  code = it->code;
  queue.erase(it);
  return true;
}

bool FakePlatform::DirectoryOf(const std::string& name) const {
  std::string parent = ParentOf(name);
  return parent.empty() || directories_.contains(parent);
}

// Handles count up from 5 and a closed number is not handed out again until the 16-bit counter
// wraps, so a stale handle shows up as invalid. Each handle starts at position 0.
DosCall FakePlatform::NewHandle(const std::string& name) {
  uint16_t handle = nextHandle_++;
  handles_[handle] = {name, 0};
  return {true, handle};
}

FakePlatform::OpenFile* FakePlatform::Find(uint16_t handle) {
  auto it = handles_.find(handle);
  return it == handles_.end() ? nullptr : &it->second;
}

DosCall FakePlatform::Open(const char* name, uint8_t mode) {
  calls_.push_back({FakeCall::kOpen, name, mode});
  uint16_t code = 0;
  // Injected errors come before the lookups, so a test can choose the code even for a file that
  // does not exist.
  if (TakeFailure(FakeCall::kOpen, name, code)) return {false, code};
  if (!DirectoryOf(name)) return {false, kDosPathNotFound};
  if (!HasFile(name)) return {false, kDosFileNotFound};
  return NewHandle(name);
}

DosCall FakePlatform::Create(const char* name, uint16_t attribute) {
  calls_.push_back({FakeCall::kCreate, name, attribute});
  uint16_t code = 0;
  if (TakeFailure(FakeCall::kCreate, name, code)) return {false, code};
  if (!DirectoryOf(name)) return {false, kDosPathNotFound};
  files_[name].clear();
  return NewHandle(name);
}

DosCall FakePlatform::Read(uint16_t handle, uint8_t* buffer, uint16_t count) {
  OpenFile* file = Find(handle);
  if (file == nullptr) return {false, kDosInvalidHandle};
  calls_.push_back({FakeCall::kRead, file->name, count});
  uint16_t code = 0;
  if (TakeFailure(FakeCall::kRead, file->name, code)) return {false, code};
  const std::string& bytes = files_[file->name];
  // Negative after a seek past the end, which the clamp turns into a successful read of 0 bytes.
  // With 10 bytes, position 8 and count 4, 2 bytes are taken.
  int64_t available = static_cast<int64_t>(bytes.size()) - file->position;
  int64_t taken = std::clamp<int64_t>(available, 0, count);
  if (readLimit > 0) taken = std::min<int64_t>(taken, readLimit);
  if (taken > 0) {
    std::memcpy(buffer, bytes.data() + file->position,
                static_cast<size_t>(taken));
  }
  file->position += taken;
  return {true, static_cast<uint16_t>(taken)};
}

DosCall FakePlatform::Write(uint16_t handle, const uint8_t* buffer,
                            uint16_t count) {
  OpenFile* file = Find(handle);
  if (file == nullptr) return {false, kDosInvalidHandle};
  calls_.push_back({FakeCall::kWrite, file->name, count});
  uint16_t code = 0;
  if (TakeFailure(FakeCall::kWrite, file->name, code)) return {false, code};
  std::string& bytes = files_[file->name];
  size_t end = static_cast<size_t>(file->position) + count;
  // A write past the end fills the gap with zeros: 3 bytes, position 5 and count 2 give a size of
  // 7 with bytes 3 and 4 zero. A write inside the file leaves its size alone.
  if (bytes.size() < end) bytes.resize(end, '\0');
  std::memcpy(bytes.data() + file->position, buffer, count);
  file->position = static_cast<int64_t>(end);
  return {true, count};
}

DosCall FakePlatform::Seek(uint16_t handle, int32_t offset, uint8_t method,
                           int32_t* position) {
  OpenFile* file = Find(handle);
  if (file == nullptr) return {false, kDosInvalidHandle};
  calls_.push_back({FakeCall::kSeek, file->name, method});
  uint16_t code = 0;
  if (TakeFailure(FakeCall::kSeek, file->name, code)) return {false, code};
  int64_t base = method == kSeekFromStart ? 0
                 : method == kSeekFromCurrent
                     ? file->position
                     : static_cast<int64_t>(files_[file->name].size());
  file->position = base + offset;
  *position = static_cast<int32_t>(file->position);
  // The result has room for the low 16 bits only, so 70000 comes back as 4464; the caller gets the
  // full value through `position`.
  return {true, static_cast<uint16_t>(file->position & 0xFFFF)};
}

DosCall FakePlatform::Close(uint16_t handle) {
  OpenFile* file = Find(handle);
  if (file == nullptr) return {false, kDosInvalidHandle};
  // Copied because the erase below destroys the entry that holds the name. The handle is gone even
  // when an injected failure is then reported.
  std::string name = file->name;
  calls_.push_back({FakeCall::kClose, name, 0});
  handles_.erase(handle);
  uint16_t code = 0;
  if (TakeFailure(FakeCall::kClose, name, code)) return {false, code};
  return {true, 0};
}

// The new file is "<name>.new" until it is committed; a failure injected
// for Create applies to it under the bulletin's own name.
DosCall FakePlatform::CreateReplacement(const char* name) {
  calls_.push_back({FakeCall::kCreate, name, 0});
  uint16_t code = 0;
  if (TakeFailure(FakeCall::kCreate, name, code)) return {false, code};
  if (!DirectoryOf(name)) return {false, kDosPathNotFound};
  std::string newName = std::string(name) + ".new";
  files_[newName].clear();
  replacements_.push_back({name, newName});
  // The handle works under the new name, so read and write failures and Counts must use
  // "<name>.new", though the create was recorded under the target's name.
  return NewHandle(newName);
}

DosCall FakePlatform::CheckReplacement(const char* name, uint32_t) {
  uint16_t code = 0;
  // This uses up an injected Create failure without recording a call, so a single one spent here
  // no longer fails the CreateReplacement that follows.
  if (TakeFailure(FakeCall::kCreate, name, code)) return {false, code};
  if (!DirectoryOf(name)) return {false, kDosPathNotFound};
  return {true, 0};
}

// All or none: a failure injected for Commit on any of the files leaves
// every replacement pending (Exit with a non-zero code discards them).
DosCall FakePlatform::CommitReplacements() {
  failedReplacement_.clear();
  // Every failure is asked for before any file changes, which is what keeps the commit all or
  // none. If the second of three fails, two commits are recorded and all targets keep their old
  // bytes.
  for (const Replacement& replacement : replacements_) {
    calls_.push_back({FakeCall::kCommit, replacement.target, 0});
    uint16_t code = 0;
    if (TakeFailure(FakeCall::kCommit, replacement.target, code)) {
      failedReplacement_ = replacement.target;
      return {false, code};
    }
  }
  for (const Replacement& replacement : replacements_) {
    files_[replacement.target] = files_[replacement.newName];
    files_.erase(replacement.newName);
  }
  replacements_.clear();
  return {true, 0};
}

void FakePlatform::DiscardReplacements() {
  for (const Replacement& replacement : replacements_) {
    files_.erase(replacement.newName);
  }
  replacements_.clear();
}

// Names compare letter case blind, with "\\" read as "/".
bool FakePlatform::SameFile(const char* a, const char* b) {
  // Folds ASCII letters only and resolves nothing, so "a/./b" and "a/b" differ. The maps do not
  // use this folding: their names must match exactly.
  auto fold = [](std::string name) {
    for (char& c : name) {
      if (c == '\\') c = '/';
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return name;
  };
  return fold(a) == fold(b);
}

bool FakePlatform::FindFirst(const char* name, uint8_t) {
  return HasFile(name) || directories_.contains(name);
}

uint32_t FakePlatform::TicksSinceMidnight() {
  // Wraps to 0 at midnight while millis_ keeps growing. Noon, 43200000 ms, gives 785454 ticks, and
  // a step under 55 ms may leave the count unchanged.
  return static_cast<uint32_t>(millis_ % kDayMillis / kMillisPerTick);
}

void FakePlatform::Nap(uint32_t ms) {
  millis_ += ms;
  // Kept apart from millis_, which the test also moves, so it shows only the time the program
  // chose to wait.
  nappedMillis_ += ms;
}

bool FakePlatform::GetEnvironment(const char* name, char* out,
                                  size_t capacity) {
  auto it = environment_.find(name);
  std::string value = it == environment_.end() ? "" : it->second;
  // `capacity` must be at least 1, or the subtraction wraps. A longer value is cut and still
  // reported as found: "12345" with capacity 4 gives "123".
  size_t length = std::min(value.size(), capacity - 1);
  std::memcpy(out, value.data(), length);
  out[length] = '\0';
  return it != environment_.end();
}

Console& FakePlatform::TheConsole() { return transcript_.TheConsole(); }

void FakePlatform::WriteDiagnostic(const char* text, size_t length) {
  diagnostics_.append(text, length);
}

void FakePlatform::Exit(int code) {
  if (code != 0) DiscardReplacements();
  // Called for its side effect: it writes out the row in progress before the throw ends the run.
  transcript_.Text();
  throw FakeExit{code};
}

}  // namespace logtally::platform
