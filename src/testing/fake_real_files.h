// A test platform whose files, clock and naps are the real ones of the system
// (POSIX or Windows) while its console is a transcript kept in memory, so
// tests can read the reports that real sharing conflicts produce.
#pragma once

#include <functional>
#include <string>

#include "platform/platform.h"
#include "testing/fake_console_sink.h"

namespace logtally::platform {

// Passes file, replacement, clock and environment calls straight to real_, and gathers console
// text, diagnostics and standard output in one transcript_. Handles, pending replacements and
// error codes therefore belong to real_, and results come back unchanged. Nothing is injected or
// recorded here, so a test has to bring about a failure on the real system and then read how the
// program reported it. Nap is the point where a test can step in during a wait, through afterNap.
class RealFilesPlatform : public Platform {
 public:
  RealFilesPlatform();
  ~RealFilesPlatform() override;

  // Called after every nap, with the transcript so far.
  std::function<void(const std::string& transcript)> afterNap;
  std::string Transcript();

  int DosMajorVersion() override { return real_.DosMajorVersion(); }
  DosCall Open(const char* name, uint8_t mode) override {
    return real_.Open(name, mode);
  }
  DosCall Create(const char* name, uint16_t attribute) override {
    return real_.Create(name, attribute);
  }
  DosCall Read(uint16_t handle, uint8_t* buffer, uint16_t count) override {
    return real_.Read(handle, buffer, count);
  }
  DosCall Write(uint16_t handle, const uint8_t* buffer,
                uint16_t count) override {
    return real_.Write(handle, buffer, count);
  }
  DosCall Seek(uint16_t handle, int32_t offset, uint8_t method,
               int32_t* position) override {
    return real_.Seek(handle, offset, method, position);
  }
  DosCall Close(uint16_t handle) override { return real_.Close(handle); }
  bool FindFirst(const char* name, uint8_t mask) override {
    return real_.FindFirst(name, mask);
  }
  // The pending replacement is kept by real_, so the commit or discard that settles it has to
  // reach that same object, as the calls below do.
  DosCall CreateReplacement(const char* name) override {
    return real_.CreateReplacement(name);
  }
  DosCall CheckReplacement(const char* name, uint32_t bytes) override {
    return real_.CheckReplacement(name, bytes);
  }
  std::string_view LastingRefusal() override { return real_.LastingRefusal(); }
  DosCall CommitReplacements() override { return real_.CommitReplacements(); }
  std::string_view FailedReplacementName() override {
    return real_.FailedReplacementName();
  }
  void DiscardReplacements() override { real_.DiscardReplacements(); }
  bool UnsafeForRoot(const char* name, char* directory,
                     size_t directoryCapacity, char* owner,
                     size_t ownerCapacity, char* why,
                     size_t whyCapacity) override {
    return real_.UnsafeForRoot(name, directory, directoryCapacity, owner,
                               ownerCapacity, why, whyCapacity);
  }
  bool SameFile(const char* a, const char* b) override {
    return real_.SameFile(a, b);
  }
  bool ResolveName(const char* name, char* out, size_t capacity) override {
    return real_.ResolveName(name, out, capacity);
  }
  bool SameResolvedFile(const char* a, const char* b) override {
    return real_.SameResolvedFile(a, b);
  }
  bool DriveLettersNamePlaces() override {
    return real_.DriveLettersNamePlaces();
  }
  std::string_view UnseenLocks() override { return real_.UnseenLocks(); }
  uint32_t TicksSinceMidnight() override { return real_.TicksSinceMidnight(); }
  void Nap(uint32_t ms) override;
  Date SystemDate() override { return real_.SystemDate(); }
  bool GetEnvironment(const char* name, char* out, size_t capacity) override {
    return real_.GetEnvironment(name, out, capacity);
  }
  uint16_t ChangeDirectory(const char* path) override {
    return real_.ChangeDirectory(path);
  }
  Console& TheConsole() override;
  void WriteDiagnostic(const char* text, size_t length) override {
    // Goes into the transcript directly, not through the console, so text of a row still in
    // progress can end up after a diagnostic that was written later.
    transcript_.Append(text, length);
  }
  uint16_t WriteStandardOutput(const char* text, size_t length) override {
    // Shares the transcript with the diagnostics, so the order between the two is kept, and the
    // result is 0 because adding to a string in memory reports no DOS error.
    transcript_.Append(text, length);
    return 0;
  }
  [[noreturn]] void Exit(int code) override;

 private:
  // A reference, not an owned object: the platform it is bound to must outlive this one, and
  // changes made through it remain when this one is destroyed.
  Platform& real_;
  FakeTranscript transcript_;
};

}  // namespace logtally::platform
