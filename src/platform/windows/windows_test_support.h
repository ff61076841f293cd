// Helpers for the tests of the Windows platform: a scoped temporary
// directory, whole-file reads and writes, and a second process that holds a
// file with a deny mode or a locked byte range.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace logtally::platform {

// A fresh directory under the system's temporary directory, removed with
// everything in it at the end of the scope. Paths use backslashes.
class ScopedTempDir {
 public:
  ScopedTempDir() {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (unsigned attempt = GetCurrentProcessId();; ++attempt) {
      root_ = (base / ("logtally-windows-" + std::to_string(attempt))).string();
      if (CreateDirectoryA(root_.c_str(), nullptr)) break;
    }
  }
  ~ScopedTempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  // The path of `name` inside the directory.
  std::string Path(const std::string& name) const {
    return root_ + "\\" + name;
  }

 private:
  std::string root_;
};

inline void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The helper program (helper/share_holder.cc), run with `arguments` until
// Release or the end of the scope. Holding() tells whether it holds the
// file.
class ShareHolder {
 public:
  static constexpr const char* kHelperName = "logtally_share_holder.exe";

  explicit ShareHolder(const std::string& arguments) {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE childInput = nullptr;
    HANDLE childOutput = nullptr;
    if (!CreatePipe(&childInput, &input_, &inherited, 0)) return;
    if (!CreatePipe(&output_, &childOutput, &inherited, 0)) return;
    SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childInput;
    startup.hStdOutput = childOutput;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    std::string command = "\"" + HelperPath() + "\" " + arguments;
    if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0,
                       nullptr, nullptr, &startup, &process_)) {
      CloseHandle(process_.hThread);
    }
    CloseHandle(childInput);
    CloseHandle(childOutput);
    holding_ = process_.hProcess != nullptr && ReadLine() == "holding";
  }
  ~ShareHolder() {
    Release();
    CloseHandle(output_);
  }
  ShareHolder(const ShareHolder&) = delete;
  ShareHolder& operator=(const ShareHolder&) = delete;

  bool Holding() const { return holding_; }

  // Ends the helper's input and waits for it to let go and end.
  void Release() {
    if (input_ != nullptr) CloseHandle(input_);
    input_ = nullptr;
    if (process_.hProcess != nullptr) {
      WaitForSingleObject(process_.hProcess, INFINITE);
      CloseHandle(process_.hProcess);
    }
    process_.hProcess = nullptr;
    holding_ = false;
  }

 private:
  // The helper program, built beside the test program.
  static std::string HelperPath() {
    char self[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string path(self, length < MAX_PATH ? length : 0);
    return path.substr(0, path.find_last_of("\\/") + 1) + kHelperName;
  }

  std::string ReadLine() {
    std::string line;
    char byte;
    DWORD got = 0;
    while (ReadFile(output_, &byte, 1, &got, nullptr) && got == 1 &&
           byte != '\n') {
      if (byte != '\r') line += byte;  // the helper's stdout is in text mode
    }
    return line;
  }

  HANDLE input_ = nullptr;
  HANDLE output_ = nullptr;
  PROCESS_INFORMATION process_{};
  bool holding_ = false;
};

}  // namespace logtally::platform
