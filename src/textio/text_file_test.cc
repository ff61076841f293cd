/*
 * Checks text files by putting bytes under a name on the fake platform, binding a TextFile to that
 * name, opening it and comparing what the read calls return; the output tests go the other way and
 * look at the bytes and the sizes of the writes. Shared sets of lines go through more than one way
 * of reading, so that the ways must agree on where a line ends and where it is cut. The pending
 * input/output result belongs to no single file: an error stays until it is taken, and later
 * operations do nothing until then.
 */
#include "textio/text_file.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "sharedfile/shared_driver.h"
#include "testing/fake_platform_fixture.h"
#include "textio/io_check.h"
#include "textio/line_cursor.h"

namespace logtally {
namespace {

using platform::FakeCall;

class TextFileTest : public FakePlatformTest {
 protected:
  // The ASSERT leaves only this helper when it fails, not the calling test, which then goes on
  // with a file that is not open.
  void OpenWith(const std::string& bytes) {
    fake.PutFile("IN.TXT", bytes);
    AssignShared(file, "IN.TXT");
    OpenForReading(file);
    ASSERT_EQ(PendingIoError(), 0);
  }
  // Goes through the two separate calls, so a line longer than 255 characters is cut and
  // ReadLineEnd drops the rest of it.
  std::string ReadLine() {
    BoundedString<255> text;
    ReadText(file, text);
    ReadLineEnd(file);
    return std::string(text.View());
  }

  TextFile file;
};

// An empty line shows wherever two line ends meet without being one CR LF: between the two CRs
// after "still two", and between the CR LF after "three" and the LF behind it.
TEST_F(TextFileTest, LinesEndAtCrLfAtALoneCrAndAtALoneLf) {
  OpenWith("one\r\ntwo\nstill two\r\rthree\r\n\nfour");
  EXPECT_EQ(ReadLine(), "one");
  EXPECT_EQ(ReadLine(), "two");
  EXPECT_EQ(ReadLine(), "still two");
  EXPECT_EQ(ReadLine(), "");
  EXPECT_EQ(ReadLine(), "three");
  EXPECT_EQ(ReadLine(), "");
  EXPECT_EQ(ReadLine(), "four");
  EXPECT_TRUE(AtEndOfFile(file));
  EXPECT_EQ(ReadLine(), "");
  EXPECT_EQ(PendingIoError(), 0);
}

struct LineEndCase {
  const char* name;
  // Held as std::string because some cases join a run of repeated characters with their line ends.
  std::string bytes;
  std::vector<std::string> lines;
};

void PrintTo(const LineEndCase& c, std::ostream* out) { *out << c.name; }

// A line end after these 127 bytes is the last byte of the first read; the
// line itself is cut to its first 80 characters.
const std::string kFirstBuffer(127, 'x');
const std::string kFirstBufferCut(80, 'x');

// The own buffer takes 128 bytes, so 127 characters and a CR fill it and the program must look
// into the next read to learn whether an LF belongs to that CR. Only CR followed by LF is one line
// end: in "a\n\rb" the LF ends "a" and the CR ends an empty line.
const LineEndCase kLineEndCases[] = {
    {"CrLf", "a\r\nbb\r\n\r\nccc\r\n", {"a", "bb", "", "ccc"}},
    {"LfOnly", "a\nbb\n\nccc\n", {"a", "bb", "", "ccc"}},
    {"CrOnly", "a\rbb\r\rccc\r", {"a", "bb", "", "ccc"}},
    {"Mixed", "a\r\nbb\n\rccc\r", {"a", "bb", "", "ccc"}},
    {"LfThenCrIsTwoLineEnds", "a\n\rb", {"a", "", "b"}},
    {"NoLineEndAtTheEnd", "a\nbb", {"a", "bb"}},
    {"EndMarkAfterALf",
     "a\n\x1a"
     "b\n",
     {"a"}},
    {"CrAtTheBufferEndLfInTheNextRead",
     kFirstBuffer + "\r\nnext\n",
     {kFirstBufferCut, "next"}},
    {"LoneCrAtTheBufferEnd",
     kFirstBuffer + "\rnext\r",
     {kFirstBufferCut, "next"}},
    {"LfAtTheBufferEnd",
     kFirstBuffer + "\n\nnext",
     {kFirstBufferCut, "", "next"}},
    {"LongLineCutAtEightyBeforeItsLf",
     std::string(200, 'y') + "\nnext\n",
     {std::string(80, 'y'), "next"}},
};

class TextFileLineEndTest : public TextFileTest,
                            public ::testing::WithParamInterface<LineEndCase> {
};

TEST_P(TextFileLineEndTest, ReadTextLineGivesEachLine) {
  OpenWith(GetParam().bytes);
  std::vector<std::string> lines;
  BoundedString<80> text;
  // The end is tested before each line, so a line end at the very end of the input adds no empty
  // line: "a\nbb\n\nccc\n" gives four lines, not five.
  while (!AtEndOfFile(file)) {
    ReadTextLine(file, text);
    lines.emplace_back(text.View());
  }
  EXPECT_EQ(lines, GetParam().lines);
  EXPECT_EQ(PendingIoError(), 0);
}

// Here the text and the line end are taken by separate calls, so ReadLineEnd alone has to skip
// what the 80-character cut left and to pair a CR with an LF that arrives in the next read.
TEST_P(TextFileLineEndTest, ReadTextThenReadLineEndGivesEachLine) {
  OpenWith(GetParam().bytes);
  std::vector<std::string> lines;
  BoundedString<80> text;
  while (!AtEndOfFile(file)) {
    ReadText(file, text);
    ReadLineEnd(file);
    lines.emplace_back(text.View());
  }
  EXPECT_EQ(lines, GetParam().lines);
  EXPECT_EQ(PendingIoError(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    LineEnds, TextFileLineEndTest, ::testing::ValuesIn(kLineEndCases),
    [](const ::testing::TestParamInfo<LineEndCase>& caseInfo) {
      return std::string(caseInfo.param.name);
    });

// Lines of every length from 0 to 130 with the three line ends in turn,
// and the same lines as they must read: cut to their first 80 characters.
struct ManyLines {
  std::string bytes;
  std::vector<std::string> lines;
};

// Length modulo 3 picks the line end: 0 gives CR LF, 1 gives LF, 2 gives CR. The only empty line
// is the first, so no LF can directly follow a lone CR and turn two line ends into one. The result
// is 8690 bytes, which even a buffer of 4096 must refill.
ManyLines LinesOfEveryLength() {
  const char* ends[] = {"\r\n", "\n", "\r"};
  ManyLines many;
  for (size_t length = 0; length <= 130; ++length) {
    std::string line;
    for (size_t i = 0; i < length; ++i) {
      // Each seventh character is a tab, which has to come through as ordinary text although it is
      // a control character like the line ends.
      line += static_cast<char>(i % 7 == 6 ? '\t' : 'a' + i % 26);
    }
    many.bytes += line + ends[length % 3];
    many.lines.push_back(line.substr(0, 80));
  }
  return many;
}

TEST_F(TextFileTest, LinesOfEveryLengthReadWithTheOwnBufferOrALargerOne) {
  const ManyLines many = LinesOfEveryLength();
  static uint8_t largeBuffer[4096];
  for (bool large : {false, true}) {
    OpenWith(many.bytes);
    if (large) {
      // The buffer is exchanged before the test reads its first character, and size and pointer
      // change together, since a transfer fills up to BufferSize bytes.
      file.Buffer = largeBuffer;
      file.BufferSize = sizeof largeBuffer;
    }
    std::vector<std::string> lines;
    BoundedString<80> text;
    while (!AtEndOfFile(file)) {
      ReadTextLine(file, text);
      lines.emplace_back(text.View());
    }
    EXPECT_EQ(lines, many.lines) << (large ? "large buffer" : "own buffer");
    EXPECT_EQ(PendingIoError(), 0);
    CloseFile(file);
  }
}

TEST_F(TextFileTest,
       TheLineCursorGivesEachLineAsAPlainReadWouldAndTellsTheLast) {
  // Lines of every length, each line end in turn, a short last line and the
  // end mark, shifted by a first line of each length so that every line
  // end meets the buffer's end; then in short reads, so that lines cross
  // refills. Each line is as a plain read gives it, and only the last is
  // told to be the last. Where the buffer holds a line, its line end and
  // more input after it, the line is taken where it lies.
  static LineBuffer<4096> buffer;
  // `shifts` is the number of lengths tried for the first line, from 0 up; `readLimit` caps the
  // bytes that one read delivers, with 0 for no cap.
  struct Way {
    size_t shifts;
    int readLimit;
  };
  for (const Way way : {Way{300, 0}, Way{4, 1}, Way{20, 7}}) {
    size_t linesWhereTheyLie = 0;
    for (size_t shift = 0; shift < way.shifts; ++shift) {
      ManyLines many = LinesOfEveryLength();
      const std::string first(shift, 's');
      // The end mark and "after" are separate literals because a hex escape takes in every hex
      // digit that follows, and "a" is one. The text behind the mark must never show up among the
      // lines.
      many.bytes = first + "\r\n" + many.bytes + "last\r\n\x1a" + "after\r\n";
      many.lines.insert(many.lines.begin(), first.substr(0, 80));
      many.lines.emplace_back("last");
      fake.readLimit = way.readLimit;
      fake.PutFile("IN.TXT", many.bytes);
      AssignShared(file, "IN.TXT");
      AttachLineBuffer(file, buffer);
      OpenForReading(file);
      std::vector<std::string> lines;
      bool last = false;
      while (!last) {
        // Bounds the loop: if no line were ever told to be the last, the test would stop here
        // after the expected number of lines instead of running on.
        ASSERT_LT(lines.size(), many.lines.size());
        // The visit takes the lines that lie whole in the buffer with more input behind them;
        // ReadNextLine then takes the one the visit could not, refilling as needed. Only
        // ReadNextLine tells the last line, so it must follow each visit.
        linesWhereTheyLie +=
            ForEachBufferedLine(file, [&](std::string_view text) {
              lines.emplace_back(text);
              return true;
            });
        const TextLine line = ReadNextLine(file);
        lines.emplace_back(line.text);
        last = line.last;
      }
      EXPECT_EQ(lines, many.lines) << shift << " " << way.readLimit;
      EXPECT_TRUE(AtEndOfFile(file));
      EXPECT_EQ(PendingIoError(), 0);
      CloseFile(file);
    }
    if (way.readLimit == 0) {
      // Each shift reads 133 lines, the 131 of every length with the first and the last, so 300
      // shifts make 39900. Well over half of them must be taken in place, or the quick way is
      // hardly used.
      EXPECT_GT(linesWhereTheyLie, 25000u);
    }
    if (way.readLimit == 1) {
      // With one byte in each read, the buffer can never hold a line together with input after it.
      EXPECT_EQ(linesWhereTheyLie, 0u);
    }
  }
}

TEST_F(TextFileTest, TheLineCursorStopsWhereTheVisitSaysAndAtTheEndMark) {
  static LineBuffer<4096> buffer;
  fake.PutFile("IN.TXT", "one\r\ntwo\r\nthree\r\nfour\r\n\x1a");
  AssignShared(file, "IN.TXT");
  AttachLineBuffer(file, buffer);
  OpenForReading(file);
  // Asking for the end fills the empty buffer, so the first visit already finds lines in it.
  EXPECT_FALSE(AtEndOfFile(file));
  std::vector<std::string> lines;
  EXPECT_EQ(ForEachBufferedLine(file,
                                [&](std::string_view text) {
                                  lines.emplace_back(text);
                                  // The size is compared after the line was added: "one" gives 1
                                  // and goes on, "two" gives 2 and stops. The line that stops the
                                  // visit is still counted and used up, so the next visit starts
                                  // at "three".
                                  return lines.size() < 2;
                                }),
            2u);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two"}));
  // "four" is followed by the end mark: it is left for the plain read.
  EXPECT_EQ(ForEachBufferedLine(file, [](std::string_view) { return true; }),
            1u);
  const TextLine line = ReadNextLine(file);
  EXPECT_EQ(line.text, "four");
  EXPECT_TRUE(line.last);
}

TEST_F(TextFileTest, ReadTextKeepsTheFirstCharactersAndLineEndSkipsTheRest) {
  OpenWith("abcdefgh\r\nnext\r\n");
  BoundedString<3> text;
  ReadText(file, text);
  EXPECT_EQ(text.View(), "abc");
  ReadLineEnd(file);
  EXPECT_EQ(ReadLine(), "next");
}

TEST_F(TextFileTest, ReadTextLineIsReadTextThenReadLineEnd) {
  // The long line starts at byte 16. Its first 100 characters end before byte 128, where the own
  // buffer ends, so the rest is skipped across a refill.
  const std::string bytes =
      "one\r\ntwo\nstill\r\r" + std::string(200, 'x') + "\r\n\x1a" + "after";
  OpenWith(bytes);
  std::vector<std::string> lines;
  BoundedString<100> text;
  while (!AtEndOfFile(file)) {
    ReadTextLine(file, text);
    lines.emplace_back(text.View());
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "still", "",
                                             std::string(100, 'x')}));
  EXPECT_EQ(PendingIoError(), 0);
}

TEST_F(TextFileTest, ByteTwentySixEndsTheInput) {
  // The literal is split because "c" and "d" are hex digits and would otherwise become part of the
  // escape.
  OpenWith(
      "ab\x1a"
      "cd\r\n");
  EXPECT_EQ(ReadLine(), "ab");
  EXPECT_TRUE(AtEndOfFile(file));
  // The end mark is not used up: reading on gives empty text and the number 0, both without an
  // error.
  EXPECT_EQ(ReadLine(), "");
  EXPECT_EQ(ReadNumber(file), 0);
  EXPECT_EQ(PendingIoError(), 0);
}

TEST_F(TextFileTest, ReadNumberTakesSignedDecimalAndHexadecimalNumbers) {
  struct Case {
    const char* input;
    int32_t value;
    uint16_t error;
  };
  // Blanks and line ends before a number are skipped, and the number must end at a blank, a line
  // end or the end of the input, so "3x" fails. "$" starts a hexadecimal number and takes no sign.
  // One more than 2147483647 is an error with value 0, not a wrapped value.
  const Case cases[] = {
      {"  3  logs\r\n", 3, 0},
      {"+3", 3, 0},
      {"-12\r\n", -12, 0},
      {"$A", 10, 0},
      {"$ff", 255, 0},
      {"\r\n\r\n \t7", 7, 0},
      {"\n\n7\n", 7, 0},
      {"", 0, 0},
      {"   \r\n", 0, 0},
      {"2147483647", 2147483647, 0},
      {"2147483648", 0, kErrorInvalidNumber},
      {"YES", 0, kErrorInvalidNumber},
      {"3x", 0, kErrorInvalidNumber},
      {"+", 0, kErrorInvalidNumber},
      {"$", 0, kErrorInvalidNumber},
      {"-$A", 0, kErrorInvalidNumber},
      // Only the first 32 characters count: the 33rd digit is ignored.
      {"00000000000000000000000000000001x", 1, 0},
  };
  for (const Case& c : cases) {
    StartFreshRun(fake);
    OpenWith(c.input);
    EXPECT_EQ(ReadNumber(file), c.value) << c.input;
    EXPECT_EQ(TakePendingIoError(), c.error) << c.input;
  }
}

TEST_F(TextFileTest, ReadNumberLeavesTheRestOfTheLine) {
  OpenWith("3 logs\r\nnext\r\n");
  // Reading stops in front of the blank after the digit, which therefore still belongs to the text
  // read next.
  EXPECT_EQ(ReadNumber(file), 3);
  EXPECT_EQ(ReadLine(), " logs");
  EXPECT_EQ(ReadLine(), "next");
}

TEST_F(TextFileTest, WritesFieldsAndCrLfLineEnds) {
  AssignShared(file, "OUT.TXT");
  CreateForWriting(file);
  WriteNumber(file, 7, 3);
  WriteNumber(file, 1234, 2);
  WriteNumber(file, -5);
  WriteText(file, "ab", 4);
  WriteChar(file, 'x');
  WriteLineEnd(file);
  EndWriteStatement(file);
  CloseFile(file);
  EXPECT_EQ(PendingIoError(), 0);
  // In order: 7 padded to three places, 1234 whole although its field is 2, -5 without padding,
  // "ab" padded to four, then "x".
  EXPECT_EQ(fake.FileBytes("OUT.TXT"), "  71234-5  abx\r\n");
}

TEST_F(TextFileTest, OutputReachesTheDiskInWholeBuffersAndTheRestAtClose) {
  AssignShared(file, "OUT.TXT");
  CreateForWriting(file);
  WriteText(file, std::string(300, 'x'));
  EndWriteStatement(file);
  // 300 characters fill the buffer twice; the remaining 44 stay in it even after the end of the
  // statement and are written only by CloseFile.
  EXPECT_EQ(fake.Counts(FakeCall::kWrite, "OUT.TXT"),
            (std::vector<int>{128, 128}));
  CloseFile(file);
  EXPECT_EQ(fake.Counts(FakeCall::kWrite, "OUT.TXT"),
            (std::vector<int>{128, 128, 44}));
  EXPECT_EQ(fake.FileBytes("OUT.TXT"), std::string(300, 'x'));
}

TEST_F(TextFileTest, InputIsReadInBuffersUntilAnEmptyRead) {
  OpenWith(std::string(300, 'x'));
  BoundedString<255> text;
  ReadText(file, text);
  ReadText(file, text);
  EXPECT_EQ(text.Length(), 45);
  // The counts are the sizes asked for, not delivered: the third read brings 44 bytes and the
  // fourth none, which tells the end. The first ReadText stores 255 characters, the second the
  // other 45.
  EXPECT_EQ(fake.Counts(FakeCall::kRead, "IN.TXT"),
            (std::vector<int>{128, 128, 128, 128}));
  EXPECT_EQ(PendingIoError(), 0);
}

TEST_F(TextFileTest, AFailedOperationMakesTheRestOfTheStatementDoNothing) {
  OpenWith("abc\r\n");
  WriteText(file, "not open for output");
  EXPECT_EQ(PendingIoError(), kErrorNotOpenForOutput);
  BoundedString<10> text;
  ReadText(file, text);
  EXPECT_TRUE(text.Empty());
  EXPECT_EQ(TakePendingIoError(), kErrorNotOpenForOutput);
  // Nothing was used up while the error was pending, so once it is taken the file reads on from
  // its first character.
  EXPECT_EQ(ReadLine(), "abc");
}

TEST_F(TextFileTest, CheckEndsTheRunWithTheLowByteAndTheLocation) {
  struct Case {
    uint16_t error;
    const char* report;
    int exitCode;
  };
  // The exit code is the low byte, so 65535 gives 255, and the report pads the number to three
  // digits.
  const Case cases[] = {
      {2, "Runtime error 002 at OPEN IN.TXT.\n", 2},
      {106, "Runtime error 106 at OPEN IN.TXT.\n", 106},
      {65535, "Runtime error 255 at OPEN IN.TXT.\n", 255},
  };
  for (const Case& c : cases) {
    platform::FakePlatform local;
    platform::Install(&local);
    OpenConsole();
    AssignShared(file, "IN.TXT");
    SetPendingIoError(c.error);
    EXPECT_EQ(ExitCodeOf([&] { CheckIo(file, "OPEN"); }), c.exitCode);
    EXPECT_EQ(local.Transcript(), c.report);
  }
  // Each `local` is gone at the end of its pass, so the fixture's platform must be installed again
  // before anything else uses it.
  platform::Install(&fake);
}

TEST_F(TextFileTest, CheckWithoutAPendingErrorDoesNothing) {
  AssignShared(file, "IN.TXT");
  // ExitCodeOf gives -1 when the call comes back without ending the run.
  EXPECT_EQ(ExitCodeOf([&] { CheckIo(file, "OPEN"); }), -1);
  EXPECT_EQ(fake.Transcript(), "");
}

TEST_F(TextFileTest, AReportThatCannotReachTheConsoleGoesToDiagnostics) {
  fake.FailConsole(39);
  SetPendingIoError(2);
  EXPECT_EQ(ExitCodeOf([&] { CheckIo(file, "OPEN"); }), 2);
  // No name was bound to `file` in this test, so the report ends right after the operation.
  EXPECT_EQ(fake.Diagnostics(), "Runtime error 002 at OPEN.\n");
}

}  // namespace
}  // namespace logtally
