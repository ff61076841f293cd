// The DOS calls on open handles as both systems give them, over files in
// memory: what a seek may reach, reads served through the read-ahead,
// writes that go on after short puts, and handles that are not open.
#include "platform/open_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace logtally::platform {
namespace {

// A file in a string, with limits and errors that a test sets to force short or failing calls.
// Open resets only the slot's own fields, so the bytes, limits and errors set here outlast a close
// and reopen of the slot.
struct MemoryFile : OpenFileSlot {
  std::string bytes;
  size_t fillLimit = kReadAheadBytes;  // the most one ReadAt reads
  size_t putLimit = 0xFFFF;            // the most one PutAt writes
  uint16_t fillError = 0;              // given by ReadAt once the bytes end
  uint16_t sizeError = 0;
  uint16_t closeError = 0;
  int fills = 0;
  bool intoReadAhead = false;  // the latest ReadAt went into the read-ahead
};

}  // namespace

// A specialization has to stand in a namespace that encloses the template, hence outside the
// unnamed one, and before OpenFiles<MemoryFile> first uses it.
template <>
struct FileCalls<MemoryFile> {
  static uint16_t ReadAt(MemoryFile& file, uint8_t* into, size_t capacity,
                         size_t* got) {
    // Counts calls that find the end of the file too.
    ++file.fills;
    file.intoReadAhead = into == file.buffer;
    *got = 0;
    const size_t at = size_t(file.position);
    // With fillError at 0 this is the plain end of the file: no error and no bytes.
    if (at >= file.bytes.size()) return file.fillError;
    *got = std::min({capacity, file.fillLimit, file.bytes.size() - at});
    std::memcpy(into, file.bytes.data() + at, *got);
    return 0;
  }
  static uint16_t PutAt(MemoryFile& file, const uint8_t* bytes, uint16_t count,
                        uint16_t* put) {
    *put = uint16_t(std::min<size_t>(count, file.putLimit));
    const size_t at = size_t(file.position);
    // A write past the end grows the string, and the gap is filled with zero bytes.
    if (file.bytes.size() < at + *put) file.bytes.resize(at + *put);
    file.bytes.replace(at, *put, reinterpret_cast<const char*>(bytes), *put);
    return 0;
  }
  static uint16_t Size(const MemoryFile& file, int64_t* size) {
    *size = int64_t(file.bytes.size());
    return file.sizeError;
  }
  static uint16_t Close(MemoryFile& file) { return file.closeError; }
};

namespace {

using Table = OpenFiles<MemoryFile>;

constexpr uint16_t kHandle = 9;

class OpenFilesTest : public testing::Test {
 protected:
  // Needs a free slot, and kHandle must not be open already: the table looks a handle up by its
  // number and would find only the first slot holding it.
  MemoryFile& OpenWith(const std::string& bytes) {
    MemoryFile& file = table_->Open(table_->FreeSlotIndex(), kHandle);
    file.bytes = bytes;
    return file;
  }
  std::string Read(uint16_t count) {
    std::string out(count, '\0');
    const DosCall call =
        table_->Read(kHandle, reinterpret_cast<uint8_t*>(out.data()), count);
    EXPECT_TRUE(call.ok);
    // A failed call carries an error code in value, not a length, so it yields an empty string.
    out.resize(call.ok ? call.value : 0);
    return out;
  }
  DosCall Write(const std::string& text) {
    return table_->Write(kHandle, reinterpret_cast<const uint8_t*>(text.data()),
                         uint16_t(text.size()));
  }
  DosCall Seek(int32_t offset, uint8_t method, int32_t* position) {
    return table_->Seek(kHandle, offset, method, position);
  }

  // On the heap because the eight slots hold 64 KiB of read-ahead each, 512 KiB in all, which is a
  // lot for a stack.
  std::unique_ptr<Table> table_ = std::make_unique<Table>();
};

// The call returns the low word of the new position, so 0x12345 gives 0x2345. The target is summed
// in 64 bits, so INT32_MAX from the end of ten bytes is seen as too large instead of overflowing.
// A refused seek leaves the position at 5.
TEST_F(OpenFilesTest, ASeekReachesOnlyPositionsOfThirtyTwoBits) {
  struct Case {
    const char* what;
    int32_t offset;
    uint8_t method;
    bool ok;
    uint16_t value;    // the low word, or the error
    int32_t position;  // after the seek
  };
  const Case cases[] = {
      {"from the start", 0x12345, kSeekFromStart, true, 0x2345, 0x12345},
      {"from the position", -2, kSeekFromCurrent, true, 3, 3},
      {"from the end", -1, kSeekFromEnd, true, 9, 9},
      {"past the end", 100, kSeekFromEnd, true, 110, 110},
      {"before the start", -6, kSeekFromCurrent, false, kDosInvalidParameter,
       5},
      {"past 2 GiB", INT32_MAX, kSeekFromEnd, false, kDosInvalidParameter, 5},
      {"an unknown method", 0, 3, false, kDosInvalidFunction, 5},
  };
  for (const Case& c : cases) {
    MemoryFile& file = OpenWith("0123456789");
    file.position = 5;
    int32_t position = -1;
    const DosCall call = Seek(c.offset, c.method, &position);
    EXPECT_EQ(call.ok, c.ok) << c.what;
    EXPECT_EQ(call.value, c.value) << c.what;
    EXPECT_EQ(file.position, c.position) << c.what;
    if (c.ok) {
      EXPECT_EQ(position, c.position) << c.what;
    }
    // Frees kHandle, so that the next case opens it afresh.
    ASSERT_TRUE(table_->Close(kHandle).ok);
  }
}

TEST_F(OpenFilesTest, AFailedSizeFailsASeekFromTheEnd) {
  OpenWith("0123").sizeError = kDosGeneralFailure;
  int32_t position = 0;
  const DosCall call = Seek(0, kSeekFromEnd, &position);
  EXPECT_FALSE(call.ok);
  EXPECT_EQ(call.value, kDosGeneralFailure);
}

// The first fill brings "abcde". The second read takes "de" from it and "f" from the next fill,
// "fghij". The long read takes "ghij", fills with "kl" and stops when a further fill brings
// nothing.
TEST_F(OpenFilesTest, AReadIsServedFromTheReadAheadAndRefillsIt) {
  MemoryFile& file = OpenWith("abcdefghijkl");
  file.fillLimit = 5;
  EXPECT_EQ(Read(3), "abc");
  EXPECT_EQ(Read(3), "def");  // two from the first fill, one from the next
  EXPECT_EQ(file.fills, 2);
  EXPECT_EQ(Read(20), "ghijkl");
  EXPECT_EQ(Read(20), "");
}

// The 10-byte read fetches the last 100 bytes and leaves 90 ahead. The final read takes those
// first; what it still wants is then 90 short of kDirectReadBytes, so its one fill goes to the
// read-ahead and finds the end.
TEST_F(OpenFilesTest, ALargeReadGoesStraightIntoTheReadersBuffer) {
  std::string bytes(kDirectReadBytes + 100, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char('a' + i % 26);
  MemoryFile& file = OpenWith(bytes);
  EXPECT_EQ(Read(uint16_t(kDirectReadBytes)),
            bytes.substr(0, kDirectReadBytes));
  EXPECT_FALSE(file.intoReadAhead);
  EXPECT_EQ(Read(10), bytes.substr(kDirectReadBytes, 10));
  EXPECT_TRUE(file.intoReadAhead);
  // What is read ahead comes first; the file's end stops the large read.
  EXPECT_EQ(Read(uint16_t(kDirectReadBytes)),
            bytes.substr(kDirectReadBytes + 10));
  EXPECT_EQ(file.fills, 3);  // the third finds the end
}

// The first read already has three bytes when the error comes, so it succeeds with them. The next
// has none, so the same error becomes its result.
TEST_F(OpenFilesTest, AFillErrorEndsAReadWithTheBytesCopiedBeforeIt) {
  MemoryFile& file = OpenWith("abc");
  file.fillError = kDosAccessDenied;
  EXPECT_EQ(Read(10), "abc");
  uint8_t byte = 0;
  const DosCall call = table_->Read(kHandle, &byte, 1);
  EXPECT_FALSE(call.ok);
  EXPECT_EQ(call.value, kDosAccessDenied);
}

// The write leaves the position at 2, so the read after it goes on with "cd". The last read must
// show the new bytes, not the "ab" read ahead at the start.
TEST_F(OpenFilesTest, WritesAndSeeksDropWhatWasReadAhead) {
  OpenWith("abcdef");
  EXPECT_EQ(Read(2), "ab");
  int32_t position = 0;
  ASSERT_TRUE(Seek(0, kSeekFromStart, &position).ok);
  ASSERT_TRUE(Write("XY").ok);
  EXPECT_EQ(Read(2), "cd");
  ASSERT_TRUE(Seek(0, kSeekFromStart, &position).ok);
  EXPECT_EQ(Read(6), "XYcdef");
}

// Five bytes go out as puts of 2, 2 and 1. A put that takes nothing without an error counts as a
// full disk, which also keeps the loop from running forever.
TEST_F(OpenFilesTest, AWriteGoesOnAfterShortPutsAndFailsWhenNothingIsPut) {
  MemoryFile& file = OpenWith("");
  file.putLimit = 2;
  const DosCall whole = Write("abcde");
  EXPECT_TRUE(whole.ok);
  EXPECT_EQ(whole.value, 5);
  EXPECT_EQ(file.bytes, "abcde");
  file.putLimit = 0;
  const DosCall none = Write("f");
  EXPECT_FALSE(none.ok);
  EXPECT_EQ(none.value, kDosDiskFull);
}

// The slot is freed before the system's close reports its error, so even after this failed close
// the four calls no longer find the handle.
TEST_F(OpenFilesTest, AHandleThatIsNotOpenIsInvalidForEveryCall) {
  OpenWith("abc").closeError = kDosGeneralFailure;
  const DosCall closed = table_->Close(kHandle);
  EXPECT_FALSE(closed.ok);
  EXPECT_EQ(closed.value, kDosGeneralFailure);
  uint8_t byte = 0;
  int32_t position = 0;
  const DosCall calls[] = {table_->Read(kHandle, &byte, 1),
                           table_->Write(kHandle, &byte, 1),
                           table_->Seek(kHandle, 0, kSeekFromStart, &position),
                           table_->Close(kHandle)};
  for (const DosCall& call : calls) {
    EXPECT_FALSE(call.ok);
    EXPECT_EQ(call.value, kDosInvalidHandle);
  }
}

// Handles 20 to 27 fill slots 0 to 7 in order, so closing 23 frees slot 3.
TEST_F(OpenFilesTest, EverySlotMayBeTakenAndAClosedOneIsFreeAgain) {
  for (int i = 0; i < kOpenFileSlots; ++i) {
    ASSERT_TRUE(table_->HasFreeSlot());
    table_->Open(table_->FreeSlotIndex(), uint16_t(20 + i));
  }
  EXPECT_FALSE(table_->HasFreeSlot());
  ASSERT_TRUE(table_->Close(23).ok);
  EXPECT_EQ(table_->FreeSlotIndex(), 3);
}

}  // namespace
}  // namespace logtally::platform
