// Feeds the input as "Logtally.CFG" to ReadConfig and ValidateConfig and
// compares what they leave with a plain model of the format: header fields
// by position, the line-2 number, the skip names and how the run ends.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/exit_codes.h"
#include "callerlog/config.h"
#include "fuzz_support.h"
#include "run/config_checks.h"
#include "run/read_config.h"

namespace logtally {
namespace {

constexpr int kNoExit = -1;
constexpr int kInvalidNumberExit = 106;

// The file as a reader sees it: byte 26 or the end of the data ends it.
class ModelReader {
 public:
  explicit ModelReader(std::string_view data) : data_(data) {}

  // A line ends at CR LF, a lone CR or a lone LF.
  std::string Text(size_t width) {
    std::string text;
    while (text.size() < width && Peek() != kEnd && !AtLineEnd()) {
      text += data_[position_++];
    }
    return text;
  }

  void LineEnd() {
    while (Peek() != kEnd && !AtLineEnd()) ++position_;
    if (Peek() == '\r') {
      ++position_;
      if (Peek() == '\n') ++position_;
    } else if (Peek() == '\n') {
      ++position_;
    }
  }

  // False for a malformed number; the value is 0 then and at the end.
  bool Number(int64_t& value) {
    value = 0;
    while (Peek() != kEnd && Peek() <= ' ') ++position_;
    std::string token;
    while (Peek() != kEnd && Peek() > ' ') {
      if (token.size() < 32) token += data_[position_];
      ++position_;
    }
    if (token.empty()) return true;
    return ParseToken(token, value);
  }

 private:
  static constexpr int kEnd = -1;

  bool AtLineEnd() const { return Peek() == '\r' || Peek() == '\n'; }

  int Peek() const {
    if (position_ >= data_.size()) return kEnd;
    auto byte = static_cast<unsigned char>(data_[position_]);
    return byte == 26 ? kEnd : byte;
  }

  static bool ParseToken(std::string_view token, int64_t& value) {
    bool negative = false;
    int base = 10;
    if (token[0] == '$') {
      base = 16;
      token.remove_prefix(1);
    } else if (token[0] == '+' || token[0] == '-') {
      negative = token[0] == '-';
      token.remove_prefix(1);
    }
    if (token.empty()) return false;
    uint64_t magnitude = 0;
    for (char c : token) {
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      if (digit < 0) return false;
      magnitude = magnitude * static_cast<uint64_t>(base) +
                  static_cast<uint64_t>(digit);
      if (magnitude >= (uint64_t{1} << 31)) return false;
    }
    value = negative ? -static_cast<int64_t>(magnitude)
                     : static_cast<int64_t>(magnitude);
    return true;
  }

  std::string_view data_;
  size_t position_ = 0;
};

struct ModelConfig {
  std::string header[9];  // line 2 left empty: the number is apart
  int64_t lineTwo = 0;
  std::string skip[kSkipSlots];
  int exitCode = kNoExit;
};

constexpr size_t kHeaderWidths[9] = {3, 0, 3, 8, 40, 40, 40, 40, 25};

ModelConfig Model(std::string_view data) {
  ModelConfig model;
  // A UTF-8 byte-order mark is skipped at the very start only.
  if (data.substr(0, 3) == "\xEF\xBB\xBF") data.remove_prefix(3);
  ModelReader reader(data);
  for (int line = 0; line < 9; ++line) {
    if (line == 1) {
      if (!reader.Number(model.lineTwo)) {
        model.exitCode = kInvalidNumberExit;
        return model;
      }
    } else {
      model.header[line] = reader.Text(kHeaderWidths[line]);
    }
    reader.LineEnd();
  }
  for (int slot = 1; slot < kSkipSlots; ++slot) {
    std::string name = reader.Text(kNameWidth);
    reader.LineEnd();
    if (name.empty()) break;
    name.resize(kNameWidth, ' ');
    model.skip[slot - 1] = name;
  }
  auto yesOrNo = [](const std::string& value) {
    return value == "YES" || value == "NO";
  };
  if (!yesOrNo(model.header[0]) || model.lineTwo < INT16_MIN ||
      model.lineTwo > INT16_MAX ||
      (model.header[0] == "YES" && model.lineTwo < 1) ||
      !yesOrNo(model.header[2])) {
    model.exitCode = kExitBadConfig;
  }
  return model;
}

template <int N>
bool Holds(const BoundedString<N>& field, const std::string& expected) {
  return field.Length() <= N && field.View() == expected;
}

void CheckAgainstModel(const ModelConfig& model) {
  const ConfigRecord& config = Config();
  FUZZ_CHECK(Holds(config.MultiLog, model.header[0]));
  FUZZ_CHECK(config.LogCount == static_cast<int16_t>(model.lineTwo));
  FUZZ_CHECK(Holds(config.DatedLines, model.header[2]));
  FUZZ_CHECK(Holds(config.LogBaseName, model.header[3]));
  FUZZ_CHECK(Holds(config.LogDirectory, model.header[4]));
  FUZZ_CHECK(Holds(config.PlainBulletinFile, model.header[5]));
  FUZZ_CHECK(Holds(config.AnsiBulletinFile, model.header[6]));
  FUZZ_CHECK(Holds(config.BoardName, model.header[7]));
  FUZZ_CHECK(Holds(config.SysopName, model.header[8]));

  // Names up to the first empty slot are exactly 25 characters; every slot
  // after it, slot 200 always among them, stays empty.
  const SkipListRecord& skipList = SkipList();
  bool ended = false;
  for (int slot = 1; slot <= kSkipSlots; ++slot) {
    FUZZ_CHECK(Holds(skipList[slot], model.skip[slot - 1]));
    if (ended) FUZZ_CHECK(skipList[slot].Empty());
    if (skipList[slot].Empty()) ended = true;
    if (!ended) FUZZ_CHECK(skipList[slot].Length() == kNameWidth);
  }
  FUZZ_CHECK(skipList[kSkipSlots].Empty());
}

int ExitCodeOf(void (*step)()) {
  try {
    step();
  } catch (const platform::FakeExit& exit) {
    return exit.code;
  }
  return kNoExit;
}

}  // namespace
}  // namespace logtally

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace logtally;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  fuzz::FreshRun run;
  run.fake.PutFile(kConfigFileName, bytes);
  ModelConfig model = Model(bytes);

  int exitCode = ExitCodeOf(ReadConfig);
  // A file saved as UTF-16 is refused before any line is read.
  const bool utf16 =
      bytes.rfind("\xFF\xFE", 0) == 0 || bytes.rfind("\xFE\xFF", 0) == 0;
  if (utf16) {
    FUZZ_CHECK(exitCode == kExitBadConfig);
    return 0;
  }
  if (exitCode != kNoExit) {
    FUZZ_CHECK(fuzz::IsCleanTranscript(run.fake.Transcript()));
    FUZZ_CHECK(exitCode == kInvalidNumberExit);
    FUZZ_CHECK(model.exitCode == kInvalidNumberExit);
    return 0;
  }
  FUZZ_CHECK(model.exitCode != kInvalidNumberExit);
  CheckAgainstModel(model);

  exitCode = ExitCodeOf(ValidateConfig);
  FUZZ_CHECK(exitCode == model.exitCode);
  // The skip names, whatever bytes they hold, reach the console as glyphs.
  FUZZ_CHECK(fuzz::IsCleanTranscript(run.fake.Transcript()));
  return 0;
}
