// An in-memory platform for tests: files and directories in maps, DOS
// errors injected per call, a clock the test advances, a settable date and
// environment, and the console written as a plain transcript to a string.
#pragma once

#include <cctype>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "testing/fake_console_sink.h"

namespace logtally::platform {

// Commit is one replacement put in place, named by the file it replaces.
enum class FakeCall { kOpen, kCreate, kRead, kWrite, kSeek, kClose, kCommit };

// What a test saw the program ask of the platform.
struct FakeCallRecord {
  FakeCall call;
  std::string name;  // the file's name (for handle calls, the opened name)
  int count;         // bytes asked for (read, write) or the open mode byte
};

// Thrown by Exit, so a test can see how a run ended.
struct FakeExit {
  int code;
};

class FakePlatform : public Platform {
 public:
  FakePlatform();
  ~FakePlatform() override;

  // Files and directories. A name "a/b" needs the directory "a".
  void PutFile(const std::string& name, const std::string& bytes);
  bool HasFile(const std::string& name) const;
  std::string FileBytes(const std::string& name) const;
  void AddDirectory(const std::string& name);

  // The next `times` calls of kind `call` (on `name`, when not empty) fail
  // with the DOS error `code`.
  void FailCalls(FakeCall call, uint16_t code, int times = 1,
                 const std::string& name = "");
  // After `passing` more calls of kind `call` on `name` succeed, the next
  // `times` fail with `code`.
  void FailCallsAfter(FakeCall call, int passing, uint16_t code, int times,
                      const std::string& name);
  // Every console write from now on fails with `code`.
  void FailConsole(uint16_t code) { transcript_.Fail(code); }

  void AdvanceMillis(uint64_t ms) { millis_ += ms; }
  void SetMillisSinceMidnight(uint64_t ms) { millis_ = ms; }
  void SetDate(Date date) { date_ = date; }
  void SetEnvironment(const std::string& name, const std::string& value);

  // The console as a transcript, the row in progress written out.
  std::string Transcript();
  const std::string& Diagnostics() const { return diagnostics_; }
  const std::vector<FakeCallRecord>& Calls() const { return calls_; }
  // Bytes asked for by each read (or write) of `name`, in order.
  std::vector<int> Counts(FakeCall call, const std::string& name) const;
  int OpenHandles() const { return static_cast<int>(handles_.size()); }
  uint64_t NappedMillis() const { return nappedMillis_; }

  int dosVersion = 5;
  bool drivesNamePlaces = false;
  // When above 0, a read gives at most this many bytes, as a pipe or a
  // network file may.
  int readLimit = 0;
  // What LastingRefusal says after every failed open or create.
  std::string lastingRefusal;
  // The latest directory asked for, and what ChangeDirectory gives.
  std::string changedDirectory;
  uint16_t changeDirectoryError = 0;

  // Platform.
  int DosMajorVersion() override { return dosVersion; }
  DosCall Open(const char* name, uint8_t mode) override;
  DosCall Create(const char* name, uint16_t attribute) override;
  DosCall Read(uint16_t handle, uint8_t* buffer, uint16_t count) override;
  DosCall Write(uint16_t handle, const uint8_t* buffer,
                uint16_t count) override;
  DosCall Seek(uint16_t handle, int32_t offset, uint8_t method,
               int32_t* position) override;
  DosCall Close(uint16_t handle) override;
  bool FindFirst(const char* name, uint8_t attributeMask) override;
  std::string_view LastingRefusal() override { return lastingRefusal; }
  DosCall CreateReplacement(const char* name) override;
  // A failure injected for Create applies, and so does a missing directory;
  // the fake disk never lacks room.
  DosCall CheckReplacement(const char* name, uint32_t bytes) override;
  DosCall CommitReplacements() override;
  // The replacement whose injected failure failed the latest commit.
  std::string_view FailedReplacementName() override {
    return failedReplacement_;
  }
  void DiscardReplacements() override;
  bool SameFile(const char* a, const char* b) override;
  bool NameOfItsOwn(std::string_view lastComponent) override {
    std::string lower(lastComponent.substr(0, 10));
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower == ".logtally.";
  }
  bool DriveLettersNamePlaces() override { return drivesNamePlaces; }
  std::string_view UnseenLocks() override { return ""; }
  uint32_t TicksSinceMidnight() override;
  void Nap(uint32_t ms) override;
  Date SystemDate() override { return date_; }
  bool GetEnvironment(const char* name, char* out, size_t capacity) override;
  uint16_t ChangeDirectory(const char* path) override {
    changedDirectory = path;
    return changeDirectoryError;
  }
  Console& TheConsole() override;
  void WriteDiagnostic(const char* text, size_t length) override;
  uint16_t WriteStandardOutput(const char* text, size_t length) override {
    standardOutput_.append(text, length);
    return 0;
  }
  const std::string& StandardOutput() const { return standardOutput_; }
  [[noreturn]] void Exit(int code) override;

 private:
  struct Failure {
    uint16_t code;
    std::string name;
    int passing = 0;  // matching calls that still succeed first
  };
  struct OpenFile {
    std::string name;
    int64_t position;
  };

  bool TakeFailure(FakeCall call, const std::string& name, uint16_t& code);
  bool DirectoryOf(const std::string& name) const;
  DosCall NewHandle(const std::string& name);
  OpenFile* Find(uint16_t handle);

  std::map<std::string, std::string> files_;
  std::set<std::string> directories_;
  std::map<uint16_t, OpenFile> handles_;
  struct Replacement {
    std::string target;
    std::string newName;
  };
  std::vector<Replacement> replacements_;
  uint16_t nextHandle_ = 5;
  std::map<FakeCall, std::deque<Failure>> failures_;
  std::vector<FakeCallRecord> calls_;
  uint64_t millis_ = uint64_t{12} * 3600 * 1000;
  uint64_t nappedMillis_ = 0;
  Date date_{1991, 12, 27};
  std::map<std::string, std::string> environment_;
  FakeTranscript transcript_;
  std::string diagnostics_;
  std::string failedReplacement_;
  std::string standardOutput_;
};

}  // namespace logtally::platform
