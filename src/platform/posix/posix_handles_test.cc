/*
 * Runs the POSIX platform's Open, Read, Seek, Write and Close on real temporary files and compares
 * the bytes handed out with the content expected at the handle's position. The fixture keeps one
 * handle at a time and closes it after the test. Around the plain reads, the tests append to the
 * file from outside, move the position and write through the same handle, so that bytes read ahead
 * earlier must not show up as stale or misplaced data.
 */
#include <cstdint>
#include <filesystem>
#include <string>

#include "gtest/gtest.h"
#include "platform/posix/posix_platform.h"
#include "testing/posix_test_support.h"

namespace logtally::platform {
namespace {

// Also the size of the buffer in the fixture's Read, so no test may ask that helper for more.
constexpr uint16_t kRecord = 128;

// A file of `content` opened through the POSIX platform, closed at the end.
class PosixReadAheadTest : public testing::Test {
 protected:
  // Tests that write pass 0x42 as the mode. A failed ASSERT leaves only this helper, not the test;
  // handle_ then keeps its earlier value.
  void OpenWith(const std::string& content, uint8_t mode = 0x40) {
    WriteWholeFile(path_, content);
    const DosCall opened = platform_.Open(path_.c_str(), mode);
    ASSERT_TRUE(opened.ok);
    handle_ = opened.value;
  }
  void TearDown() override {
    // 0xFFFF means that no handle is open; a test that closes its own handle sets this value again
    // to prevent a second close.
    if (handle_ != 0xFFFF) platform_.Close(handle_);
  }

  // Up to `count` bytes at the position; "(failed)" when the read fails.
  std::string Read(uint16_t count = kRecord) {
    uint8_t buffer[kRecord];
    const DosCall read = platform_.Read(handle_, buffer, count);
    if (!read.ok) return "(failed)";
    return std::string(reinterpret_cast<char*>(buffer), read.value);
  }

  // Everything from the position to the end, in record-sized reads.
  std::string ReadToEnd() {
    std::string all;
    for (std::string piece = Read(); !piece.empty(); piece = Read()) {
      // Returns the marker alone, dropping what was gathered, so a failure midway cannot pass for
      // a short file.
      if (piece == "(failed)") return piece;
      all += piece;
    }
    return all;
  }

  ScopedTempDir dir_;
  // Initialized from dir_, which must therefore be declared first.
  std::string path_ = dir_.Path("log.txt");
  Platform& platform_ = PosixPlatform();
  uint16_t handle_ = 0xFFFF;
};

TEST_F(PosixReadAheadTest, RecordReadsReturnTheFileExactly) {
  // Larger than the read-ahead buffer, and not a whole number of records.
  for (size_t size : {size_t(0), size_t(1), size_t(200 * 1024 + 77)}) {
    // The largest size is 204877 bytes: 1600 full records and a last read of 77.
    const std::string content = PatternBytes(size);
    OpenWith(content);
    EXPECT_EQ(ReadToEnd(), content) << size << " bytes";
    EXPECT_EQ(Read(), "");  // and the end stays the end
    platform_.Close(handle_);
    handle_ = 0xFFFF;
  }
}

TEST_F(PosixReadAheadTest, AFilePastFourGibibytesOpensAndReads) {
  // A hole makes up the size; opening and reading from the start must not
  // trip over an offset that 32 bits cannot hold.
  WriteWholeFile(path_, "first line\r\n");
  const uintmax_t size = (uintmax_t{1} << 32) + kRecord;
  std::filesystem::resize_file(path_, size);
  ASSERT_EQ(std::filesystem::file_size(path_), size);
  const DosCall opened = platform_.Open(path_.c_str(), 0x40);
  ASSERT_TRUE(opened.ok) << "DOS error " << opened.value;
  handle_ = opened.value;
  // The text takes 12 bytes, so 116 zero bytes from the hole fill the record.
  EXPECT_EQ(Read(), "first line\r\n" + std::string(kRecord - 12, '\0'));
}

TEST_F(PosixReadAheadTest, DataAppendedByAnotherWriterIsSeen) {
  const std::string first = PatternBytes(1000);
  OpenWith(first);
  EXPECT_EQ(Read(), first.substr(0, kRecord));
  AppendToFile(path_, "appended later");
  // The first read may have fetched all 1000 bytes ahead; the 14 appended ones must still follow
  // them.
  EXPECT_EQ(ReadToEnd(), first.substr(kRecord) + "appended later");
  AppendToFile(path_, "and more");
  // Meeting the end once must not be remembered: the same handle goes on when the file grows.
  EXPECT_EQ(ReadToEnd(), "and more");
}

TEST_F(PosixReadAheadTest, SeekMovesTheReadPosition) {
  const std::string content = PatternBytes(100000);
  OpenWith(content);
  ASSERT_EQ(Read(), content.substr(0, kRecord));
  struct Case {
    int32_t offset;
    uint8_t method;
    int32_t position;
  };
  // The cases run in order on one handle. The second counts from where the first left the
  // position: 128 - 28 = 100.
  const Case cases[] = {
      {0, kSeekFromCurrent, 128},     {-28, kSeekFromCurrent, 100},
      {70000, kSeekFromStart, 70000}, {-10, kSeekFromEnd, 99990},
      {5, kSeekFromEnd, 100005},      {0, kSeekFromStart, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset << " by method " << +c.method);
    int32_t position = -1;
    const DosCall sought =
        platform_.Seek(handle_, c.offset, c.method, &position);
    ASSERT_TRUE(sought.ok);
    EXPECT_EQ(position, c.position);
    // The call's value carries only the low 16 bits: 70000 comes back as 4464, while `position`
    // holds it whole.
    EXPECT_EQ(sought.value, uint16_t(c.position & 0xFFFF));
    // substr throws when it starts past the end, so 100005 is cut to 100000, where the expected
    // text is empty.
    const size_t at = std::min<size_t>(size_t(c.position), content.size());
    EXPECT_EQ(Read(), content.substr(at, kRecord));
    // Undoes the advance made by the read, so that a following seek from the current position
    // starts at c.position.
    platform_.Seek(handle_, c.position, kSeekFromStart, &position);
  }
}

TEST_F(PosixReadAheadTest, SeekBeforeTheStartFails) {
  OpenWith("short");
  int32_t position = 0;
  EXPECT_FALSE(platform_.Seek(handle_, -1, kSeekFromStart, &position).ok);
  // Six back from the end of five bytes is position -1.
  EXPECT_FALSE(platform_.Seek(handle_, -6, kSeekFromEnd, &position).ok);
  EXPECT_EQ(Read(), "short");  // the position stayed
}

TEST_F(PosixReadAheadTest, WriteAfterReadsLandsAtTheLogicalPosition) {
  const std::string content = PatternBytes(1000);
  OpenWith(content, 0x42);
  ASSERT_EQ(Read(), content.substr(0, kRecord));
  const uint8_t text[] = {'X', 'Y', 'Z'};
  // The position is 128 after one record, however far the platform has read ahead, so bytes 128 to
  // 130 are replaced.
  const DosCall written = platform_.Write(handle_, text, sizeof text);
  ASSERT_TRUE(written.ok);
  EXPECT_EQ(written.value, 3);
  // Reading goes on after the written bytes and sees the file as it is now.
  EXPECT_EQ(Read(), content.substr(131, kRecord));
  std::string expected = content;
  expected.replace(128, 3, "XYZ");
  EXPECT_EQ(ReadWholeFile(path_), expected);
}

TEST_F(PosixReadAheadTest, WritesExtendTheFileAndReadBack) {
  OpenWith("", 0x42);
  // 428 bytes, written as three full records and one piece of 44.
  const std::string content = PatternBytes(3 * kRecord + 44);
  for (size_t at = 0; at < content.size(); at += kRecord) {
    const std::string piece = content.substr(at, kRecord);
    const DosCall written =
        platform_.Write(handle_, reinterpret_cast<const uint8_t*>(piece.data()),
                        uint16_t(piece.size()));
    ASSERT_TRUE(written.ok);
    EXPECT_EQ(written.value, piece.size());
  }
  // An empty write with the position at the end must succeed and leave the content as it is, which
  // the next check confirms.
  EXPECT_TRUE(platform_.Write(handle_, nullptr, 0).ok);
  EXPECT_EQ(ReadWholeFile(path_), content);
  int32_t position = 0;
  ASSERT_TRUE(platform_.Seek(handle_, 0, kSeekFromStart, &position).ok);
  EXPECT_EQ(ReadToEnd(), content);
}

}  // namespace
}  // namespace logtally::platform
