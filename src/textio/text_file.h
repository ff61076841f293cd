// Buffered text files and the console channel: reading text, line ends and
// numbers, writing text and numbers in fields, and the end-of-file test.
// The file's driver hooks do the actual transfers (see sharedfile/).
//
// Errors follow one convention: a failing operation records its error number
// in the pending input/output result, later operations do nothing while it
// is pending, and CheckIo (io_check.h) ends the run after the statement.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/bounded_string.h"
#include "textio/line_scan.h"

namespace logtally {

enum FileMode : uint16_t { ModeClosed, ModeInput, ModeOutput, ModeAppend };

struct TextFile;
// A driver hook: returns 0 for success, else an error number.
using FileHook = uint16_t (*)(TextFile& file);

inline constexpr uint16_t kNoHandle = 0xFFFF;
inline constexpr int kBoundNameSize = 80;
inline constexpr int kOwnBufferSize = 128;

struct TextFile {
  uint16_t Handle = kNoHandle;
  FileMode Mode = ModeClosed;
  uint16_t BufferSize = 0;
  uint16_t BufferPos = 0;
  uint16_t BufferEnd = 0;
  uint8_t* Buffer = nullptr;
  // Bytes of storage past BufferSize that line scans may load, though no
  // transfer fills them: with them, a line near the end of a full buffer
  // is still found in one scan of whole blocks.
  uint16_t BufferSlack = 0;
  FileHook OpenHook = nullptr;
  FileHook TransferHook = nullptr;
  FileHook FlushHook = nullptr;
  FileHook CloseHook = nullptr;
  char BoundName[kBoundNameSize] = {};
  uint8_t OwnBuffer[kOwnBufferSize] = {};
};

// Error numbers raised by the text file itself.
inline constexpr uint16_t kErrorFileNotAssigned = 102;
inline constexpr uint16_t kErrorFileNotOpen = 103;
inline constexpr uint16_t kErrorNotOpenForInput = 104;
inline constexpr uint16_t kErrorNotOpenForOutput = 105;
inline constexpr uint16_t kErrorInvalidNumber = 106;

namespace text_file_state {
// The pending input/output result: 0, or the error number of the operation
// that failed since the last check. Kept in the header so that the tests
// made on every log line compile to a load.
inline uint16_t pendingIoError = 0;
}  // namespace text_file_state

inline uint16_t PendingIoError() { return text_file_state::pendingIoError; }
void SetPendingIoError(uint16_t error);
// Takes the pending result and clears it.
uint16_t TakePendingIoError();

// The bound name up to its first NUL.
std::string_view BoundNameOf(const TextFile& file);

// Opening and closing. Each first closes a file that is open.
void OpenForReading(TextFile& file);
void CreateForWriting(TextFile& file);
void OpenForAppending(TextFile& file);
void CloseFile(TextFile& file);

// AtEndOfFile when the buffer is used up or the file cannot be read: refills
// the buffer, or raises the error.
bool AtEndOfFileAfterRefill(TextFile& file);
// True when no character remains or the next one is the end mark 26.
inline bool AtEndOfFile(TextFile& file) {
  if (file.BufferPos < file.BufferEnd && file.Mode == ModeInput &&
      PendingIoError() == 0) {
    return file.Buffer[file.BufferPos] == 26;
  }
  return AtEndOfFileAfterRefill(file);
}

// A line ends at CR LF, at a lone CR or at a lone LF, or with the input.
// Reads the characters up to the line end or the end of the input, at most
// `capacity`; returns how many were stored.
int ReadChars(TextFile& file, char* destination, int capacity);
template <int N>
void ReadText(TextFile& file, BoundedString<N>& text) {
  text.SetLength(ReadChars(file, text.Data(), N));
}
// Skips the rest of the line and its line end (CR LF, CR or LF).
void ReadLineEnd(TextFile& file);
// ReadText and then ReadLineEnd, in one pass over the buffer.
int ReadLineChars(TextFile& file, char* destination, int capacity);

// What follows a line read from the buffer: the end of the input (no
// character, or the end mark 26), more input, or, when the line used up the
// buffer, not known without a refill.
enum class AfterLine : uint8_t { Unknown, MoreInput, EndOfInput };
struct BufferedLineRead {
  int length = -1;  // -1: the line was not read
  AfterLine after = AfterLine::Unknown;
};

// Where the line at `position` of a buffer (`end` bytes of it filled, and
// `size` bytes of storage that may be loaded) ends, for the usual line: its
// end lies among the buffered bytes and within kLineSpan of `position`,
// with the byte after it buffered too, and the storage reaches kLineSpan
// bytes past `position`, so the scan
// loads whole blocks without testing where the buffer ends. Gives the
// length of its text and where the next line starts; false for any other
// line.
[[gnu::always_inline]] inline bool FindUsualLine(const uint8_t* buffer,
                                                 size_t position, size_t end,
                                                 size_t size,
                                                 size_t& textLength,
                                                 size_t& next) {
  if (size - position < kLineSpan) return false;
  const uint8_t* start = buffer + position;
  const size_t available = end - position;
  const size_t run = LineTextLengthInSpan(start);
  if (run >= available || run + 1 == available) return false;
  // The line end and the byte after it are buffered, so a CR LF is not
  // split.
  textLength = run;
  next = position + run + BufferedLineEndLength(start + run);
  return true;
}

// FindUsualLine for a line that is also followed by more input, in a
// buffer whose storage reaches kLineSpan bytes past its `end` filled
// bytes: the line end and the two bytes after its first are buffered, and
// what follows the line is no end mark. Gives the length of its text and
// where the next line starts; false for any other line.
[[gnu::always_inline]] inline bool FindLineWithMoreInput(const uint8_t* buffer,
                                                         size_t position,
                                                         size_t end,
                                                         size_t& textLength,
                                                         size_t& next) {
  const size_t run = LineTextLengthInSpan(buffer + position);
  if (run == kNoLineEnd) return false;
  const size_t at = position + run;
  if (at + 2 >= end) return false;
  // 0 for the end mark 26: the input ends there.
  const size_t lineEnd = BufferedLineEndLength(buffer + at);
  if (lineEnd == 0) return false;
  next = at + lineEnd;
  textLength = run;
  return buffer[next] != kEndMarkByte;
}

// ReadLineChars for the usual line (see FindUsualLine), inline, for a file
// open for reading with no error pending. A destination of 80 or more
// characters takes a fixed copy of 32 or 80 bytes; what lies there past the
// line's text is not part of it. Also tells what follows the line, as
// AtEndOfFile would while the buffer holds more. Returns a length of -1,
// with nothing done, for any other line.
inline BufferedLineRead ReadBufferedLineAndPeek(TextFile& file,
                                                char* destination,
                                                int capacity) {
  if (file.Mode != ModeInput || PendingIoError() != 0) return {};
  // Locals throughout: the copy's stores may alias the file's fields.
  const size_t position = file.BufferPos;
  const size_t end = file.BufferEnd;
  const size_t size = size_t{file.BufferSize} + file.BufferSlack;
  const uint8_t* buffer = file.Buffer;
  size_t run = 0;
  size_t next = 0;
  if (!FindUsualLine(buffer, position, end, size, run, next)) return {};
  BufferedLineRead read;
  if (next < end) {
    read.after = buffer[next] == kEndMarkByte ? AfterLine::EndOfInput
                                              : AfterLine::MoreInput;
  }
  file.BufferPos = static_cast<uint16_t>(next);
  const uint8_t* start = buffer + position;
  const size_t room = static_cast<size_t>(capacity);
  const size_t taken = run < room ? run : room;
  if (room >= kLineCopyWidth && taken <= kLineCopyWidth) {
    CopyLineBlocks(destination, start, taken);
  } else {
    CopyLineText(destination, start, taken);
  }
  read.length = static_cast<int>(taken);
  return read;
}

// ReadBufferedLineAndPeek without the peek: the line's length, or -1.
inline int ReadBufferedLine(TextFile& file, char* destination, int capacity) {
  return ReadBufferedLineAndPeek(file, destination, capacity).length;
}

template <int N>
void ReadTextLine(TextFile& file, BoundedString<N>& text) {
  int count = ReadBufferedLine(file, text.Data(), N);
  if (count < 0) count = ReadLineChars(file, text.Data(), N);
  text.SetLength(count);
}
// Reads a whole number (see number_text.h for the syntax); error 106 on a
// malformed number, 0 without an error at the end of the input.
int32_t ReadNumber(TextFile& file);

// Writes `text` right-aligned in a field of `width` (a wider text is whole).
void WriteText(TextFile& file, std::string_view text, int width = 0);
void WriteChar(TextFile& file, char c, int width = 0);
void WriteNumber(TextFile& file, int64_t value, int width = 0);
void WriteLineEnd(TextFile& file);
// Ends a write statement: calls the file's FlushHook.
void EndWriteStatement(TextFile& file);

}  // namespace logtally
