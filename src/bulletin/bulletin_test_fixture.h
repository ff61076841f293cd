// Test support for the bulletin writer: both bulletins bound to memory, the
// run's state reset, and the expected frame bytes written out from the
// layout of header and footer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "base/run_record.h"
#include "bulletin/bulletin_files.h"
#include "bulletin/bulletin_frame.h"
#include "callerlog/caller_fields.h"
#include "callerlog/caller_table.h"
#include "callerlog/config.h"
#include "callerlog/run_state.h"
#include "textio/text_file.h"

namespace logtally::bulletin_test {

// What each bulletin has handed to its hooks so far.
inline std::string& Captured(const TextFile& file) {
  static std::string texts[kBulletinKinds];
  for (int i = 0; i < kBulletinKinds; ++i) {
    if (&file == &BulletinFile(static_cast<BulletinKind>(i))) return texts[i];
  }
  return texts[0];
}

inline uint16_t CaptureBuffer(TextFile& file) {
  Captured(file).append(reinterpret_cast<const char*>(file.Buffer),
                        file.BufferPos);
  file.BufferPos = 0;
  return 0;
}

// An open, empty bulletin whose hooks append to Captured(file).
inline void BindToMemory(TextFile& file) {
  OpenBulletinOnHook(file, CaptureBuffer);
  Captured(file).clear();
}

class BulletinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TakePendingIoError();
    ResetConfig();
    ResetCallerTable();
    ResetRunState();
    StartCallerTable();
    BindToMemory(PlainBulletin());
    BindToMemory(AnsiBulletin());
  }

  void TearDown() override { StartRecords(RecordStart::kProgram); }

  // A caller in the next slot, name and place blank-filled to 25 characters
  // as the caller table holds them.
  static void AddCaller(std::string_view name, std::string_view place,
                        int32_t calls, int32_t minutes) {
    SetCallerFields(name, place, 0);
    TallyCalls(calls, minutes);
  }

  // Writes every bulletin in use and closes them, as the run does.
  static void WriteAndClose() {
    bool used[kBulletinKinds];
    for (int i = 0; i < kBulletinKinds; ++i) {
      used[i] = InUse(static_cast<BulletinKind>(i));
    }
    WriteBulletins();
    for (int i = 0; i < kBulletinKinds; ++i) {
      if (used[i]) CloseFile(BulletinFile(static_cast<BulletinKind>(i)));
    }
    EXPECT_EQ(PendingIoError(), 0);
  }

  static const std::string& PlainText() { return Captured(PlainBulletin()); }
  static const std::string& AnsiText() { return Captured(AnsiBulletin()); }
  static const std::string& HtmlText() { return Captured(HtmlBulletin()); }
  static const std::string& JsonText() { return Captured(JsonBulletin()); }
};

inline const std::string kAuthor = LOGTALLY_CREDIT_AUTHOR;
inline const std::string kBoard = LOGTALLY_CREDIT_BOARD;
inline const std::string kPhone = LOGTALLY_CREDIT_PHONE;

inline std::string Blanks(int count) { return std::string(count, ' '); }

inline std::string PlainHeader(std::string_view boardName) {
  return Blanks(11) + "Logtally 2.0 \xE2 12-27-91  To " +
         std::string(boardName) + "\r\n\r\n";
}

inline std::string AnsiHeader(std::string_view boardName) {
  return "\x1b[2J\x1b[0m" + Blanks(12) +
         "\x1b[0;1;37mL\x1b[36mo\x1b[35mg\x1b[34mt"
         "\x1b[33ma\x1b[32ml\x1b[31ml\x1b[37my \x1b[0m"
         "2.0 \xE2 12-27-91 \x1b[0;1;36m To " +
         std::string(boardName) + "\r\n\r\n";
}

inline std::string PlainFooter() {
  return "\r\n Logtally brought to you by " + kAuthor + " SysOp " + kBoard +
         "  " + kPhone + "\r\n";
}

inline std::string AnsiFooter() {
  return "\r\n\x1b[0;1;37m L\x1b[36mo\x1b[35mg\x1b[34mt"
         "\x1b[33ma\x1b[32ml\x1b[31ml\x1b[37my"
         "\x1b[1;36m brought to you by \x1b[1;34m" +
         kAuthor + " \x1b[1;36mSysOp \x1b[1;34m" + kBoard + "  \x1b[1;36m" +
         kPhone + "\r\n";
}

}  // namespace logtally::bulletin_test
