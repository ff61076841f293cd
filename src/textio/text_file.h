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
inline constexpr size_t kLineStoreSize = kLineSpan;

struct TextFile {
  uint16_t Handle = kNoHandle;
  FileMode Mode = ModeClosed;
  uint16_t BufferSize = 0;
  uint16_t BufferPos = 0;
  uint16_t BufferEnd = 0;
  uint8_t* Buffer = nullptr;
  // Bytes of storage past BufferSize that line scans may load, though no
  // transfer fills them (see line_cursor.h).
  uint16_t bufferSlack = 0;
  FileHook OpenHook = nullptr;
  FileHook TransferHook = nullptr;
  FileHook FlushHook = nullptr;
  FileHook CloseHook = nullptr;
  char BoundName[kBoundNameSize] = {};
  uint8_t ownBuffer[kOwnBufferSize] = {};
  // Where a line read by lines is gathered when it does not lie whole in
  // the buffer (see line_cursor.h).
  uint8_t lineStore[kLineStoreSize] = {};
};

// Error numbers raised by the text file itself.
inline constexpr uint16_t kErrorFileNotAssigned = 102;
inline constexpr uint16_t kErrorFileNotOpen = 103;
inline constexpr uint16_t kErrorNotOpenForInput = 104;
inline constexpr uint16_t kErrorNotOpenForOutput = 105;
inline constexpr uint16_t kErrorInvalidNumber = 106;

// The pending input/output result: 0, or the error number of the operation
// that failed since the last check.
uint16_t PendingIoError();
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

// True when no character remains or the next one is the end mark 26;
// refills the buffer when it is used up.
bool AtEndOfFile(TextFile& file);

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

template <int N>
void ReadTextLine(TextFile& file, BoundedString<N>& text) {
  text.SetLength(ReadLineChars(file, text.Data(), N));
}
// Skips `bytes` when the input goes on with them; tells whether it did.
// The buffer is filled first when it is used up.
bool SkipIfNext(TextFile& file, std::string_view bytes);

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
