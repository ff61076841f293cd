// Builds the text of a Logtally.CFG for tests: the nine lines by name, each
// with a usual value, then the skip names.
#pragma once

#include <string>
#include <vector>

#include "testing/test_text.h"

namespace logtally {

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
