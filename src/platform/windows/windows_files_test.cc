// The DOS file services of the Windows platform on real files.
#include <gtest/gtest.h>

#include <string>

#include "platform/windows/windows_platform.h"
#include "platform/windows/windows_test_support.h"

namespace logtally::platform {
namespace {

constexpr uint8_t kDirectoryBit = 0x10;
// Includes the 0x10 bit, so a search with it accepts directories too, and a miss cannot be put
// down to the filter.
constexpr uint8_t kAllEntries = 0x3F;

// The open-file table is one per process, so a handle left open by one test would take a slot from
// the tests after it; each test closes the handles it gets.
class WindowsFilesTest : public ::testing::Test {
 protected:
  // Opens for reading and reads at most `count` bytes; "" on failure.
  std::string ReadAll(const std::string& name, uint16_t count = 512) {
    // A failed open, a failed read and an empty file all come back as "", so callers compare with
    // text that is not empty.
    const DosCall open = system.Open(name.c_str(), kShareDenyNone);
    if (!open.ok) return "";
    std::string bytes(count, '\0');
    const DosCall read = system.Read(
        open.value, reinterpret_cast<uint8_t*>(bytes.data()), count);
    system.Close(open.value);
    // The value of a failed call is its error code, not a byte count, so it must not become the
    // string's length.
    bytes.resize(read.ok ? read.value : 0);
    return bytes;
  }

  Platform& system = WindowsPlatform();
  ScopedTempDir dir;
};

TEST_F(WindowsFilesTest, FailedOpensGiveTheirDosCodes) {
  const struct {
    std::string name;
    uint16_t code;
  } cases[] = {
      {dir.Path("NOTHING"), kDosFileNotFound},
      {dir.Path("nodir\\LOG1"), kDosPathNotFound},
      {dir.Path("nodir/LOG1"), kDosPathNotFound},
      {dir.Path(""), kDosAccessDenied},  // the directory itself
      {std::string(300, 'A'), kDosFilenameExceedsRange},
  };
  for (const auto& c : cases) {
    const DosCall open = system.Open(c.name.c_str(), kShareDenyNone);
    EXPECT_FALSE(open.ok) << c.name;
    EXPECT_EQ(open.value, c.code) << c.name;
  }
  // No file x exists here, yet the expected code is the one for the mode: a bad mode has to be
  // reported ahead of a missing file.
  EXPECT_EQ(system.Open(dir.Path("x").c_str(), 3).value, kDosInvalidAccessCode);
}

TEST_F(WindowsFilesTest, EitherSlashSeparatesAndLetterCaseDoesNotCount) {
  CreateDirectoryA(dir.Path("logs").c_str(), nullptr);
  WriteWholeFile(dir.Path("logs\\CALLER1"), "node one\r\n");
  for (const std::string name :
       {"logs\\CALLER1", "logs/CALLER1", "LOGS/caller1", "Logs\\Caller1"}) {
    EXPECT_EQ(ReadAll(dir.Path(name)), "node one\r\n") << name;
  }
}

TEST_F(WindowsFilesTest, ANameInCodePage437NamesItsUnicodeFile) {
  // Byte 0x81 is u-umlaut in code page 437. The hex escape ends there because L is no hex digit.
  const std::string name = dir.Path("M\x81LLER.TXT");
  const DosCall create = system.Create(name.c_str(), 0);
  ASSERT_TRUE(create.ok) << create.value;
  system.Close(create.value);
  // The wide name goes straight to the system, past the platform's own conversion, so it shows
  // which name really reached the disk.
  const std::wstring wide =
      std::filesystem::path(dir.Path("")).wstring() + L"M\u00fcLLER.TXT";
  EXPECT_NE(GetFileAttributesW(wide.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(system.FindFirst(name.c_str(), kAllEntries));
}

TEST_F(WindowsFilesTest, CreateEmptiesAnExistingFileAndWritesReadAndSeek) {
  const std::string name = dir.Path("BULLETIN.TXT");
  // Longer than the text written below, so any old bytes that Create left behind would show in the
  // last comparison.
  WriteWholeFile(name, "the bulletin of yesterday, longer than today's");
  const DosCall create = system.Create(name.c_str(), 0);
  ASSERT_TRUE(create.ok) << create.value;
  const uint16_t handle = create.value;
  // Two rows of 7 bytes and the final 0x1A, 15 in all. The 0x1A, DOS's end-of-text mark, must be
  // written and read back like any other byte.
  const std::string text = "Hello\r\nBoard\r\n\x1a";
  const DosCall write =
      system.Write(handle, reinterpret_cast<const uint8_t*>(text.data()),
                   uint16_t(text.size()));
  EXPECT_TRUE(write.ok);
  EXPECT_EQ(write.value, text.size());

  // Starts at a value no successful seek gives, so a call that leaves it untouched is noticed.
  int32_t position = -1;
  EXPECT_TRUE(system.Seek(handle, 0, kSeekFromEnd, &position).ok);
  EXPECT_EQ(position, 15);
  // From 15 back 8 is 7, the start of the second row; the read then asks for 16 bytes and gets the
  // 8 that are left.
  EXPECT_TRUE(system.Seek(handle, -8, kSeekFromCurrent, &position).ok);
  EXPECT_EQ(position, 7);
  uint8_t bytes[16] = {};
  const DosCall read = system.Read(handle, bytes, sizeof bytes);
  EXPECT_TRUE(read.ok);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), read.value),
            "Board\r\n\x1a");
  EXPECT_EQ(system.Read(handle, bytes, sizeof bytes).value, 0);  // the end
  EXPECT_FALSE(system.Seek(handle, -1, kSeekFromStart, &position).ok);
  EXPECT_TRUE(system.Close(handle).ok);
  EXPECT_EQ(ReadWholeFile(name), text);
}

TEST_F(WindowsFilesTest, AReadSeesBytesAppendedMeanwhile) {
  const std::string name = dir.Path("CALLER1");
  WriteWholeFile(name, "first\r\n");
  const DosCall open = system.Open(name.c_str(), kShareDenyNone);
  ASSERT_TRUE(open.ok);
  uint8_t bytes[32];
  EXPECT_EQ(system.Read(open.value, bytes, sizeof bytes).value, 7);
  // The temporary stream closes at the end of this statement, so its bytes are in the file before
  // the next read. That read starts at position 7 and gets the 8 new bytes, because ReadAt asks
  // for the file's size on every call.
  std::ofstream(name, std::ios::binary | std::ios::app) << "second\r\n";
  EXPECT_EQ(system.Read(open.value, bytes, sizeof bytes).value, 8);
  system.Close(open.value);
}

TEST_F(WindowsFilesTest, AFilePastFourGibibytesOpensAndReads) {
  // A file of one line made longer than 4 GiB (the rest is never written).
  const std::string name = dir.Path("CALLER1");
  WriteWholeFile(name, "first line\r\n");
  HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  LARGE_INTEGER size;
  // The shift needs a 64-bit operand. ReadAt takes the smaller of the bytes left, 4294967424 here,
  // and the capacity of 128 before it narrows the count to a DWORD.
  size.QuadPart = (LONGLONG{1} << 32) + 128;
  EXPECT_TRUE(SetFilePointerEx(file, size, nullptr, FILE_BEGIN));
  EXPECT_TRUE(SetEndOfFile(file));
  // The handle was opened with no sharing, so it has to be closed before ReadAll can open the
  // file.
  CloseHandle(file);
  // The line takes 12 bytes, and the 116 after it, never written, read as zeros: 128 in all.
  EXPECT_EQ(ReadAll(name, 128), "first line\r\n" + std::string(116, '\0'));
}

TEST_F(WindowsFilesTest, HandlesRunOutAndUnknownHandlesAreRefused) {
  const std::string name = dir.Path("LOG");
  WriteWholeFile(name, "x");
  std::vector<uint16_t> handles;
  DosCall open{true, 0};
  while ((open = system.Open(name.c_str(), kShareDenyNone)).ok) {
    handles.push_back(open.value);
    // Stops the loop should the table never report itself full.
    ASSERT_LT(handles.size(), 100u);
  }
  // The loop ends on the failed call, so open still holds its error code.
  EXPECT_EQ(open.value, kDosTooManyOpenFiles);
  EXPECT_GE(handles.size(), 5u);
  for (uint16_t handle : handles) {
    EXPECT_GE(handle, 5);  // 0 to 4 are DOS's standard devices
    EXPECT_TRUE(system.Close(handle).ok);
  }
  uint8_t byte;
  // A handle that was valid until its close must be refused just like 0xFFFF, which was never
  // given out.
  EXPECT_EQ(system.Read(handles[0], &byte, 1).value, kDosInvalidHandle);
  EXPECT_EQ(system.Close(handles[0]).value, kDosInvalidHandle);
  EXPECT_EQ(system.Write(0xFFFF, &byte, 1).value, kDosInvalidHandle);
}

TEST_F(WindowsFilesTest, FindFirstMatchesDirectoriesOnlyWithTheirBit) {
  WriteWholeFile(dir.Path("Logtally.CFG"), "NO\r\n");
  CreateDirectoryA(dir.Path("logs").c_str(), nullptr);
  EXPECT_TRUE(system.FindFirst(dir.Path("LOGTALLY.CFG").c_str(), 0));
  EXPECT_TRUE(system.FindFirst(dir.Path("*.CFG").c_str(), 0));
  EXPECT_FALSE(system.FindFirst(dir.Path("logs").c_str(), 0));
  EXPECT_TRUE(system.FindFirst(dir.Path("logs").c_str(), kDirectoryBit));
  EXPECT_FALSE(system.FindFirst(dir.Path("MISSING").c_str(), kAllEntries));
}

TEST_F(WindowsFilesTest, SameFileComparesEntriesNotSpellings) {
  WriteWholeFile(dir.Path("BULLETIN.TXT"), "x");
  // The same content as the first file, so equal bytes cannot pass for the same file.
  WriteWholeFile(dir.Path("OTHER.TXT"), "x");
  const std::string a = dir.Path("BULLETIN.TXT");
  EXPECT_TRUE(system.SameFile(a.c_str(), dir.Path("bulletin.txt").c_str()));
  EXPECT_TRUE(system.SameFile(a.c_str(), dir.Path(".\\BULLETIN.TXT").c_str()));
  EXPECT_FALSE(system.SameFile(a.c_str(), dir.Path("OTHER.TXT").c_str()));
  EXPECT_FALSE(system.SameFile(a.c_str(), dir.Path("NEW.TXT").c_str()));
  // Neither file exists, so there are no entries to compare; the names alone must match, letter
  // case aside.
  EXPECT_TRUE(system.SameFile(dir.Path("NEW.TXT").c_str(),
                              dir.Path("new.txt").c_str()));
  EXPECT_TRUE(system.DriveLettersNamePlaces());
}

TEST_F(WindowsFilesTest, TheEnvironmentIsReadAndCut) {
  char value[4];
  SetEnvironmentVariableA("LOGTALLY_TEST_VALUE", "12345");
  // The capacity counts the terminator: of "12345" three characters fit in 4 bytes, and the cut
  // value still counts as found.
  EXPECT_TRUE(system.GetEnvironment("LOGTALLY_TEST_VALUE", value, 4));
  EXPECT_STREQ(value, "123");
  // An empty string leaves the variable set, so it is found with an empty value; the null pointer
  // further down removes it.
  SetEnvironmentVariableA("LOGTALLY_TEST_VALUE", "");
  EXPECT_TRUE(system.GetEnvironment("LOGTALLY_TEST_VALUE", value, 4));
  EXPECT_STREQ(value, "");
  SetEnvironmentVariableA("LOGTALLY_TEST_VALUE", nullptr);
  EXPECT_FALSE(system.GetEnvironment("LOGTALLY_TEST_VALUE", value, 4));
  EXPECT_STREQ(value, "");
}

// Reading a device or a pipe could wait for ever or never end. Wine has no
// console here, so CON fails to open at all; that too is access denied.
TEST_F(WindowsFilesTest, ANameThatIsNoDiskFileIsRefusedForReading) {
  // The process id keeps test runs going on at the same time from asking for one pipe name.
  const std::string pipe =
      "\\\\.\\pipe\\logtally-" + std::to_string(GetCurrentProcessId());
  // The server end stays open through the loop, so the pipe exists when its name is tried and the
  // refusal is not for a missing name.
  const HANDLE server =
      CreateNamedPipeA(pipe.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 512,
                       512, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  for (const std::string& name : {std::string("NUL"), std::string("nul"),
                                  dir.Path("NUL"), std::string("CON"), pipe}) {
    const DosCall open = system.Open(name.c_str(), kShareDenyNone);
    EXPECT_FALSE(open.ok) << name;
    EXPECT_EQ(open.value, kDosAccessDenied) << name;
  }
  CloseHandle(server);
}

// -C names a directory longer than the system takes as such, not as one
// that does not exist.
TEST_F(WindowsFilesTest, ADirectoryPathOverTheLimitIsToldFromAMissingOne) {
  // Forty components of 11 characters make 440. Each is short by itself, so only the whole path is
  // over the limit; the next check uses a single component of 300.
  const std::string components = [] {
    std::string path;
    for (int i = 0; i < 40; ++i) path += "abcdefghij\\";
    return path;
  }();
  EXPECT_EQ(system.ChangeDirectory(dir.Path(components).c_str()),
            kDosFilenameExceedsRange);
  EXPECT_EQ(system.ChangeDirectory(std::string(300, 'a').c_str()),
            kDosFilenameExceedsRange);
  const uint16_t missing = system.ChangeDirectory(dir.Path("nothing").c_str());
  // Either code will do, as long as it differs from the one for a path that is too long.
  EXPECT_TRUE(missing == kDosFileNotFound || missing == kDosPathNotFound)
      << missing;
}

}  // namespace
}  // namespace logtally::platform
