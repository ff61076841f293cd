#include "textio/text_file.h"

#include <cstring>

#include "base/byte_scan.h"
#include "base/dos_text.h"
#include "base/number_text.h"
#include "base/run_record.h"
#include "textio/line_scan.h"

namespace logtally {

namespace {

struct PendingIoRecord {
  uint16_t pendingIoError = 0;
};
RunRecord<PendingIoRecord> pending;

constexpr int kNoByte = -1;
constexpr int kNumberCharacters = 32;

bool Failed() { return pending->pendingIoError != 0; }

void Fail(uint16_t error) {
  if (pending->pendingIoError == 0) pending->pendingIoError = error;
}

void RunHook(TextFile& file, FileHook hook) {
  if (hook == nullptr) return;
  uint16_t error = hook(file);
  if (error != 0) Fail(error);
}

bool ReadyForInput(TextFile& file) {
  if (Failed()) return false;
  if (file.Mode == ModeInput) return true;
  Fail(file.Mode == ModeClosed ? kErrorFileNotOpen : kErrorNotOpenForInput);
  return false;
}

bool ReadyForOutput(TextFile& file) {
  if (Failed()) return false;
  if (file.Mode == ModeOutput) return true;
  Fail(file.Mode == ModeClosed ? kErrorFileNotOpen : kErrorNotOpenForOutput);
  return false;
}

// Refills the used-up buffer; false at the end of the input or after an
// error. After an error nothing more is read: once an operation of a
// statement has failed, the rest of the statement does nothing.
[[gnu::noinline]] bool Refill(TextFile& file) {
  if (Failed()) return false;
  RunHook(file, file.TransferHook);
  return !Failed() && file.BufferPos < file.BufferEnd;
}

// The next byte without consuming it, refilling the buffer when it is used
// up; kNoByte at the end of the input or after an error.
inline int PeekByte(TextFile& file) {
  if (file.BufferPos >= file.BufferEnd && !Refill(file)) return kNoByte;
  return file.Buffer[file.BufferPos];
}

// The next byte of text: kNoByte also at the end mark 26.
int PeekTextByte(TextFile& file) {
  int byte = PeekByte(file);
  return byte == kEndOfFileMark ? kNoByte : byte;
}

void SkipByte(TextFile& file) { ++file.BufferPos; }

// Passes over the text of the line from the read position, refilling the
// buffer on the way, and copies its first `capacity` characters to
// `destination`. With `wholeLine` it passes the rest of the text too and
// stops before the line break; without, it stops after `capacity`
// characters. Returns how many characters were copied. The file's fields
// are read into locals, as the copy may alias them.
[[gnu::noinline]] int ScanLineText(TextFile& file, char* destination,
                                   int capacity, bool wholeLine) {
  int count = 0;
  while ((wholeLine || count < capacity) && PeekByte(file) != kNoByte) {
    const size_t position = file.BufferPos;
    const uint8_t* start = file.Buffer + position;
    const size_t available = file.BufferEnd - position;
    const size_t readable = file.BufferSize + file.bufferSlack - position;
    const size_t room = static_cast<size_t>(capacity - count);
    const size_t limit = wholeLine || available < room ? available : room;
    const size_t run = LineTextLength(start, limit, readable);
    file.BufferPos = static_cast<uint16_t>(position + run);
    const size_t taken = run < room ? run : room;
    CopyLineText(destination + count, start, taken);
    count += static_cast<int>(taken);
    if (run < available) break;
  }
  return count;
}

// Skips one line end at the read position: CR LF, a lone CR or a lone LF.
// (An end mark 26 is none of them, so it stays.)
void SkipLineBreak(TextFile& file) {
  if (PeekByte(file) == kNoByte) return;
  const size_t position = file.BufferPos;
  size_t length = LineEndLength(file.Buffer + position,
                                static_cast<size_t>(file.BufferEnd) - position);
  if (length != kLineEndSplit) {
    file.BufferPos = static_cast<uint16_t>(position + length);
    return;
  }
  // The CR ends the buffer: an LF at the start of the next read is its own.
  SkipByte(file);
  if (PeekByte(file) == kLineFeed) SkipByte(file);
}

void PutByte(TextFile& file, uint8_t byte) {
  if (Failed()) return;
  file.Buffer[file.BufferPos++] = byte;
  if (file.BufferPos >= file.BufferSize) RunHook(file, file.TransferHook);
}

void PutBlanks(TextFile& file, int count) {
  for (int i = 0; i < count; ++i) PutByte(file, ' ');
}

void Open(TextFile& file, FileMode mode) {
  if (Failed()) return;
  if (file.Mode == ModeInput || file.Mode == ModeOutput) CloseFile(file);
  if (Failed()) return;
  if (file.OpenHook == nullptr) {
    Fail(kErrorFileNotAssigned);
    return;
  }
  file.Mode = mode;
  file.BufferPos = 0;
  file.BufferEnd = 0;
  uint16_t error = file.OpenHook(file);
  if (error != 0) {
    Fail(error);
    file.Mode = ModeClosed;
  }
}

}  // namespace

uint16_t PendingIoError() { return pending->pendingIoError; }
void SetPendingIoError(uint16_t error) { pending->pendingIoError = error; }
uint16_t TakePendingIoError() {
  uint16_t error = pending->pendingIoError;
  pending->pendingIoError = 0;
  return error;
}

std::string_view BoundNameOf(const TextFile& file) {
  return {file.BoundName, strnlen(file.BoundName, kBoundNameSize)};
}

void OpenForReading(TextFile& file) { Open(file, ModeInput); }
void CreateForWriting(TextFile& file) { Open(file, ModeOutput); }
void OpenForAppending(TextFile& file) { Open(file, ModeAppend); }

void CloseFile(TextFile& file) {
  if (Failed()) return;
  if (file.Mode != ModeInput && file.Mode != ModeOutput) {
    Fail(kErrorFileNotOpen);
    return;
  }
  if (file.Mode == ModeOutput) RunHook(file, file.TransferHook);
  // The close runs even after a failed last transfer, so no handle leaks;
  // the first error is the one reported.
  uint16_t error = file.CloseHook != nullptr ? file.CloseHook(file) : 0;
  if (error != 0) Fail(error);
  file.Mode = ModeClosed;
}

bool AtEndOfFile(TextFile& file) {
  if (!ReadyForInput(file)) return true;
  return PeekTextByte(file) == kNoByte;
}

bool SkipIfNext(TextFile& file, std::string_view bytes) {
  if (!ReadyForInput(file) || PeekByte(file) == kNoByte) return false;
  const size_t available = file.BufferEnd - file.BufferPos;
  if (available < bytes.size() ||
      std::memcmp(file.Buffer + file.BufferPos, bytes.data(), bytes.size()) !=
          0) {
    return false;
  }
  file.BufferPos = static_cast<uint16_t>(file.BufferPos + bytes.size());
  return true;
}

int ReadChars(TextFile& file, char* destination, int capacity) {
  if (!ReadyForInput(file)) return 0;
  return ScanLineText(file, destination, capacity, false);
}

void ReadLineEnd(TextFile& file) {
  if (!ReadyForInput(file)) return;
  ScanLineText(file, nullptr, 0, true);
  SkipLineBreak(file);
}

int ReadLineChars(TextFile& file, char* destination, int capacity) {
  if (!ReadyForInput(file)) return 0;
  int count = ScanLineText(file, destination, capacity, true);
  SkipLineBreak(file);
  return count;
}

int32_t ReadNumber(TextFile& file) {
  if (!ReadyForInput(file)) return 0;
  int byte = PeekTextByte(file);
  while (byte != kNoByte && byte <= ' ') {
    SkipByte(file);
    byte = PeekTextByte(file);
  }
  if (byte == kNoByte) return 0;
  char characters[kNumberCharacters];
  int count = 0;
  while (byte > ' ') {  // kNoByte is below the blank
    if (count < kNumberCharacters)
      characters[count++] = static_cast<char>(byte);
    SkipByte(file);
    byte = PeekTextByte(file);
  }
  if (Failed()) return 0;
  int32_t value = 0;
  if (!ParseWholeNumber({characters, static_cast<size_t>(count)}, value)) {
    Fail(kErrorInvalidNumber);
    return 0;
  }
  return value;
}

void WriteText(TextFile& file, std::string_view text, int width) {
  if (!ReadyForOutput(file)) return;
  PutBlanks(file, width - static_cast<int>(text.size()));
  while (!text.empty() && !Failed()) {
    size_t room = static_cast<size_t>(file.BufferSize - file.BufferPos);
    size_t count = text.size() < room ? text.size() : room;
    CopyBytes(file.Buffer + file.BufferPos, text.data(), count);
    file.BufferPos = static_cast<uint16_t>(file.BufferPos + count);
    text.remove_prefix(count);
    if (file.BufferPos >= file.BufferSize) RunHook(file, file.TransferHook);
  }
}

void WriteChar(TextFile& file, char c, int width) {
  WriteText(file, std::string_view(&c, 1), width);
}

void WriteNumber(TextFile& file, int64_t value, int width) {
  char digits[21];
  int length = FormatDecimal(value, digits);
  WriteText(file, {digits, static_cast<size_t>(length)}, width);
}

void WriteLineEnd(TextFile& file) {
  if (!ReadyForOutput(file)) return;
  PutByte(file, kCarriageReturn);
  PutByte(file, kLineFeed);
}

void EndWriteStatement(TextFile& file) {
  if (!ReadyForOutput(file)) return;
  RunHook(file, file.FlushHook);
}

}  // namespace logtally
