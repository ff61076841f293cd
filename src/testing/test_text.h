// Text that tests build their inputs and expectations from: lines joined
// with CR LF ends, names blank-filled to the width of a caller field, log
// lines as the line cursor hands them out, and the text of a Logtally.CFG.
#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "callerlog/config.h"
#include "textio/line_cursor.h"

namespace logtally {

// Each line followed by `lineEnd`.
inline std::string JoinedLines(const std::vector<std::string>& lines,
                               std::string_view lineEnd) {
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += line;
    bytes += lineEnd;
  }
  return bytes;
}

// Each line followed by CR LF, as the board's files end their lines.
inline std::string CrLfLines(const std::vector<std::string>& lines) {
  return JoinedLines(lines, "\r\n");
}

// `text` cut or blank-filled to the 25 columns of a name or place.
inline std::string Padded(std::string_view text) {
  std::string padded(text.substr(0, kNameWidth));
  padded.resize(kNameWidth, ' ');
  return padded;
}

// A log line as the line cursor hands it out: its first 80 characters,
// with the rest of a line's storage behind them holding `after` (as a
// buffer holds the next line), then blanks.
class StoredLine {
 public:
  explicit StoredLine(std::string_view text,
                      std::string_view after = "\r\n(N)((A)(G)(\r\n(N)(") {
    bytes_.fill(' ');
    length_ = std::min(text.size(), kLineWidth);
    std::memcpy(bytes_.data(), text.data(), length_);
    const size_t room = bytes_.size() - length_;
    std::memcpy(bytes_.data() + length_, after.data(),
                std::min(after.size(), room));
  }
  std::string_view View() const { return {bytes_.data(), length_}; }

 private:
  std::array<char, kLineStorage> bytes_;
  size_t length_ = 0;
};

// A Logtally.CFG by its nine lines, each with a usual value, then the skip
// names.
struct TestConfig {
  std::string multiLog = "YES";
  std::string logCount = "2";
  std::string datedLines = "YES";
  std::string logBaseName = "CALLER";
  std::string logDirectory = "logs/";
  std::string plainBulletinFile = "BULL.TXT";
  std::string ansiBulletinFile = "BULL.ANS";
  std::string boardName = "The Board";
  std::string sysopName = "Sam Sysop";
  std::vector<std::string> skipNames = {"Sam Sysop"};
};

// The file's lines: the nine header lines, then the skip names.
inline std::vector<std::string> ConfigLines(const TestConfig& config) {
  std::vector<std::string> lines = {
      config.multiLog,         config.logCount,     config.datedLines,
      config.logBaseName,      config.logDirectory, config.plainBulletinFile,
      config.ansiBulletinFile, config.boardName,    config.sysopName};
  lines.insert(lines.end(), config.skipNames.begin(), config.skipNames.end());
  return lines;
}

// The file's bytes, every line ended by `lineEnd` (CR LF unless told).
inline std::string ConfigText(const TestConfig& config,
                              std::string_view lineEnd = "\r\n") {
  return JoinedLines(ConfigLines(config), lineEnd);
}

// The caller logs logs/CALLER1, logs/CALLER2... (with `multiLog` "YES";
// logs/CALLER with "NO"), lines dated today, the two bulletins and the
// sysop Sam Sysop, who is also the one skip name.
inline std::string BoardConfig(const std::string& multiLog,
                               const std::string& logCount,
                               const std::string& plainBulletin = "BULL.TXT",
                               const std::string& ansiBulletin = "BULL.ANS") {
  TestConfig config;
  config.multiLog = multiLog;
  config.logCount = logCount;
  config.plainBulletinFile = plainBulletin;
  config.ansiBulletinFile = ansiBulletin;
  return ConfigText(config);
}

}  // namespace logtally
