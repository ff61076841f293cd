/*
 * Writes a benchmark board to disk in one of two ways, chosen by whether the shape holds an equals
 * sign. A preset is built as a block of lines in memory and repeated until the asked count is
 * reached; a list of settings is parsed and then drawn record by record, each line going out as
 * soon as it is made. Both ways write their logs through the same buffered file, then the
 * configuration, then the inventory. Errors travel as strings, empty for success, and the first
 * one ends the work. Drawn boards depend on the order and number of the draws, so an added,
 * dropped or moved draw changes the board that a seed gives.
 */
#include "boardgen/shaped_board.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "boardgen/draw.h"
#include "boardgen/visit_lines.h"

namespace logtally::boardgen {
namespace {

// The buffer is written out once it holds this much, 1 MiB, which bounds the memory however long
// the log is.
constexpr size_t kBufferBytes = size_t{1} << 20;

const char* const kPlainNames[] = {"Pat Sample", "Jo Baker",   "Lee Carter",
                                   "Sam Tully",  "Robin Hale", "Kim Ng",
                                   "Al Fox",     "Di Ray"};
const char* const kPlaces[] = {"Anytown",   "Hill Valley", "Oak Ridge",
                               "Riverside", "Local",       "Elm Park",
                               "Bay",       "Lakes"};
const char* const kFillerWords[] = {"modem",  "files", "message", "echo",
                                    "upload", "sysop", "door",    "chat"};

// A file written a buffer at a time; the first failure is kept.
class OutputFile {
 public:
  explicit OutputFile(const std::string& path)
      : path_(path), file_(std::fopen(path.c_str(), "wb")) {
    if (file_ == nullptr) Fail();
    // Write appends before it looks at the size, so the buffer can pass the limit by one piece.
    // The spare 1024 bytes hold a usual line without a new allocation.
    buffer_.reserve(kBufferBytes + 1024);
  }
  // Closes the file only when Close has not run, and does not write what is still buffered; a
  // complete file needs Close.
  ~OutputFile() {
    if (file_ != nullptr) std::fclose(file_);
  }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Reports nothing itself. After a failure, bytes are still taken and the error waits for Close,
  // so callers can write in a plain loop and check once.
  void Write(std::string_view bytes) {
    buffer_.append(bytes);
    if (buffer_.size() >= kBufferBytes) Flush();
  }
  // Writes what is left and closes the file: "" or what went wrong.
  std::string Close() {
    Flush();
    // The C library may hold bytes until fclose, so a full disk can show only here. The pointer is
    // cleared afterwards so that the destructor does not close the file again.
    if (file_ != nullptr && std::fclose(file_) != 0) Fail();
    file_ = nullptr;
    return error_;
  }

 private:
  void Flush() {
    if (file_ != nullptr && !buffer_.empty() &&
        std::fwrite(buffer_.data(), 1, buffer_.size(), file_) !=
            buffer_.size()) {
      Fail();
    }
    // Cleared after a failed write as well, or when the file never opened, so that the buffer
    // cannot grow without bound.
    buffer_.clear();
  }
  // Reads errno, so it must be called straight after the call that failed. Later failures do not
  // replace the first message.
  void Fail() {
    if (error_.empty()) {
      error_ = "cannot write " + path_ + ": " + std::strerror(errno);
    }
  }

  std::string path_;
  std::FILE* file_;
  std::string buffer_;
  std::string error_;
};

std::string WriteWhole(const std::string& path, std::string_view bytes) {
  OutputFile file(path);
  file.Write(bytes);
  return file.Close();
}

// Logtally.CFG of a board of `logs` logs CALLER or CALLER1 to CALLERN.
std::string WriteConfig(const std::string& directory, int logs, bool dated,
                        const std::vector<std::string>& skipNames) {
  // The order of these lines is the format: several logs or not, their number, dated lines or not,
  // the log's name, an empty line, the two bulletins, the board and the sysop. Skip names take the
  // lines that follow.
  std::string text = std::string(logs > 1 ? "YES" : "NO") + "\r\n" +
                     std::to_string(logs) + "\r\n" + (dated ? "YES" : "NO") +
                     "\r\nCALLER\r\n\r\nBULLETIN.TXT\r\nBULLETIN.ANS\r\n"
                     "Benchmark Board\r\nBench Sysop\r\n";
  for (const std::string& name : skipNames) text += name + "\r\n";
  return WriteWhole(directory + "/Logtally.CFG", text);
}

// The files `lines` and `logs` that tell the benchmark what was written.
std::string WriteInventory(const std::string& directory, int64_t lines,
                           const std::string& logPaths) {
  std::string error =
      WriteWhole(directory + "/lines", std::to_string(lines) + "\n");
  if (error.empty()) error = WriteWhole(directory + "/logs", logPaths);
  return error;
}

// --- The presets: a block of records repeated line by line. ---

// The name `base` of caller number `caller` (from 1): beyond eight, the
// round's number after the first name.
std::string RoundName(const std::string& base, int caller) {
  // Callers 1 to 8 are round 1 and keep their names; caller 9 is in round 2 and becomes "Pat 2
  // Sample". The base name must hold a blank, as the number is put in after it.
  const int round = (caller - 1) / 8 + 1;
  if (round == 1) return base;
  const size_t blank = base.find(' ') + 1;
  return base.substr(0, blank) + std::to_string(round) + " " +
         base.substr(blank);
}

// The line that printf would make of `format` and `values`.
template <typename... Values>
std::string Printed(const char* format, Values... values) {
  // A longer line would be cut at 255 characters. Strings have to be passed as C strings, since
  // the values go to snprintf as they are.
  char text[256];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// Gives six lines a caller, without line ends, which are added when the block is repeated.
std::vector<std::string> ShortBlock(int callers, const std::string& today) {
  const char* const day = today.c_str();
  std::vector<std::string> block;
  for (int c = 1; c <= callers; ++c) {
    // Stays within 1 to 8, so that it fits the single digits of the times: caller 3 is on from
    // 13:03 to 13:33, and the largest, 8, from 18:08 to 18:38.
    const int i = (c - 1) % 8 + 1;
    const std::string name = RoundName(kPlainNames[i - 1], c);
    block.emplace_back(kSeparator);
    block.push_back(Printed("%s (1%d:0%d) %s (A) %s", day, i, i, name.c_str(),
                            kPlaces[i - 1]));
    block.push_back(Printed("  Read %d new messages", i));
    block.push_back(Printed("  Downloaded FILE%d.ZIP", i));
    block.emplace_back("  Paged the sysop");
    block.push_back(Printed("%s (1%d:3%d) Logoff", day, i, i));
  }
  return block;
}

// Follows the same pattern of callers and times as the short block, again six lines a caller, with
// longer text.
std::vector<std::string> LongBlock(int callers, const std::string& today) {
  static const char* const names[] = {
      "Bartholomew Montgomery", "Alexandra Fitzgerald",
      "Maximilian Worthington", "Genevieve Rutherford",
      "Christopher Abernathy",  "Evangeline Pemberton",
      "Sebastian Whitmore",     "Florentina Castellano"};
  static const char* const places[] = {
      "Port Washington New York",  "San Luis Obispo California",
      "Saint Petersburg Florida",  "Grand Rapids Michigan",
      "Colorado Springs Colorado", "Virginia Beach Virginia",
      "Fort Lauderdale Florida",   "Salt Lake City Utah"};
  const char* const day = today.c_str();
  std::vector<std::string> block;
  for (int c = 1; c <= callers; ++c) {
    const int i = (c - 1) % 8 + 1;
    const std::string name = RoundName(names[i - 1], c);
    // The arguments construct a string of 40 asterisks.
    block.emplace_back(40, '*');
    block.push_back(Printed("%s (1%d:0%d) %s (A) %s", day, i, i, name.c_str(),
                            places[i - 1]));
    block.push_back(Printed(
        "          Downloaded the file archive of the week from the library %d",
        i));
    block.push_back(Printed(
        "          Read the new messages in the public echo areas %d", i));
    block.push_back(
        Printed("          Left a long message for the system operator %d", i));
    block.push_back(Printed(
        "%s (1%d:3%d) Logoff after a long session on line %d", day, i, i, i));
  }
  return block;
}

// The lines of the sample board's three logs, laid out in `sample`.
std::string SampleBlock(const std::string& sample,
                        std::vector<std::string>& block) {
  for (int node = 1; node <= 3; ++node) {
    const std::string path = sample + "/logs/CALLER" + std::to_string(node);
    std::ifstream file(path, std::ios::binary);
    if (!file) {
      return "cannot read " + path +
             " (lay the sample board out there with "
             "examples/make-caller-logs.sh)";
    }
    for (std::string line; std::getline(file, line);) {
      // getline takes off the LF only. A CR left here would be doubled when the block is written
      // with its own CR LF.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      block.push_back(line);
    }
  }
  return "";
}

std::string LayOutRepeated(const std::vector<std::string>& block,
                           const ShapeRequest& request) {
  const std::string log = request.directory + "/CALLER";
  OutputFile file(log);
  // The block starts over when it runs out, and the count stops at the exact number of lines, even
  // in the middle of a record. The test for an empty block keeps the remainder below from dividing
  // by zero.
  for (int64_t i = 0; i < request.lines && !block.empty(); ++i) {
    file.Write(block[static_cast<size_t>(i) % block.size()]);
    file.Write("\r\n");
  }
  std::string error = file.Close();
  // The skip name is caller 5 of the short preset; caller 13 bears another name, "Robin 2 Hale".
  if (error.empty())
    error = WriteConfig(request.directory, 1, true, {"Robin Hale"});
  if (error.empty()) {
    error = WriteInventory(request.directory, request.lines, log + "\n");
  }
  return error;
}

// --- Drawn boards. ---

enum class Ends { kCrLf, kLf, kCr, kMixed };

struct Range {
  int low;
  int high;
};

// The values here stand for every key that the shape does not name.
struct Settings {
  uint64_t seed = 1;
  Range length{0, 40};
  Range activity{0, 4};
  Ends ends = Ends::kCrLf;
  bool dated = true;
  int callers = 8;
  bool accented = false;
  int skip = 1;
  int otherDays = 0;
  int logs = 1;
  bool endMark = false;
  int odd = 0;
};

// from_chars stops at the first character it cannot use, so the end is compared as well: "12x" is
// refused, and so is an empty text. The value may already be changed when the result is false.
template <typename Number>
bool ParseNumber(std::string_view text, Number low, Number high,
                 Number& value) {
  const auto [end, failure] =
      std::from_chars(text.data(), text.data() + text.size(), value);
  return failure == std::errc() && end == text.data() + text.size() &&
         value >= low && value <= high;
}

// "A-B", or "A" for A-A, within `low` to `high`.
bool ParseRange(std::string_view text, int low, int high, Range& range) {
  // Without a dash both halves are the whole text, so "40" gives 40 to 40. "5-" and "-5" leave one
  // half empty and are refused, as is "7-3" for its order.
  const size_t dash = text.find('-');
  const std::string_view first = text.substr(0, dash);
  const std::string_view second =
      dash == std::string_view::npos ? first : text.substr(dash + 1);
  return ParseNumber(first, low, high, range.low) &&
         ParseNumber(second, low, high, range.high) && range.low <= range.high;
}

// Returns false for an unknown key and for a bad value alike. The settings may be half changed by
// then, and the caller gives them up.
bool ParseSetting(std::string_view key, std::string_view value,
                  Settings& settings) {
  int flag = 0;
  if (key == "seed")
    return ParseNumber<uint64_t>(value, 0, UINT64_MAX, settings.seed);
  if (key == "length") return ParseRange(value, 0, 100000, settings.length);
  if (key == "activity") return ParseRange(value, 0, 10000, settings.activity);
  if (key == "callers")
    return ParseNumber(value, 1, 10000000, settings.callers);
  if (key == "skip") return ParseNumber(value, 0, 10000000, settings.skip);
  if (key == "otherdays") return ParseNumber(value, 0, 100, settings.otherDays);
  if (key == "logs") return ParseNumber(value, 1, 999, settings.logs);
  if (key == "odd") return ParseNumber(value, 0, 100, settings.odd);
  if (key == "dated") {
    settings.dated = value == "YES";
    return value == "YES" || value == "NO";
  }
  if (key == "ends") {
    // The order must match that of Ends, because the position found is cast to it. An unknown form
    // gives a value outside the enumeration, but also the result false.
    static const std::string_view forms[] = {"crlf", "lf", "cr", "mixed"};
    const auto* form = std::find(std::begin(forms), std::end(forms), value);
    settings.ends = static_cast<Ends>(form - std::begin(forms));
    return form != std::end(forms);
  }
  // The two keys left are flags that take 0 or 1; any other key ends here.
  if (key != "accented" && key != "endmark") return false;
  if (!ParseNumber(value, 0, 1, flag)) return false;
  (key == "accented" ? settings.accented : settings.endMark) = flag == 1;
  return true;
}

std::string ParseSettings(std::string_view text, Settings& settings) {
  // Pairs are applied from left to right, so a key given twice keeps its last value. A trailing
  // comma leaves an empty pair, which has no equals sign and is refused.
  for (size_t start = 0;;) {
    const size_t comma = text.find(',', start);
    // At the last pair `comma` is npos, and the length is then so large that substr takes all that
    // is left.
    const std::string_view pair = text.substr(start, comma - start);
    const size_t equals = pair.find('=');
    if (equals == std::string_view::npos ||
        !ParseSetting(pair.substr(0, equals), pair.substr(equals + 1),
                      settings)) {
      return "no setting " + std::string(pair) +
             " (see src/boardgen/shaped_board.h)";
    }
    if (comma == std::string_view::npos) return "";
    start = comma + 1;
  }
}

// Draws and writes one board. It keeps a reference to the request, which must outlive it, and its
// count of lines runs on over all the logs.
class DrawnBoard {
 public:
  DrawnBoard(const Settings& settings, const ShapeRequest& request)
      : settings_(settings),
        request_(request),
        draw_(settings.seed),
        visits_(draw_, request.today, request.yesterday, settings.dated) {}

  std::string LayOut() {
    std::string logPaths;
    for (int l = 1; l <= settings_.logs; ++l) {
      const std::string path = request_.directory + "/CALLER" +
                               (settings_.logs > 1 ? std::to_string(l) : "");
      logPaths += path + "\n";
      // The target is the sum for all logs so far: 100 lines in three logs give 33, 66 and 100.
      // What one log writes beyond its target is thus taken off the next one's share.
      std::string error = WriteLog(path, request_.lines * l / settings_.logs);
      if (!error.empty()) return error;
    }
    std::vector<std::string> skipNames;
    // No more names than there are callers, and at most 199. Accented names have 28 characters, so
    // they are cut to the 25 that a caller's name is cut to.
    const int skips = std::min({settings_.skip, settings_.callers, 199});
    for (int c = 1; c <= skips; ++c) skipNames.push_back(Name(c).substr(0, 25));
    std::string error = WriteConfig(request_.directory, settings_.logs,
                                    settings_.dated, skipNames);
    if (error.empty()) {
      // The inventory gets the count of lines really written, which can pass the request because a
      // record is finished once begun.
      error = WriteInventory(request_.directory, written_, logPaths);
    }
    return error;
  }

 private:
  // Records until `target` lines in all have been written.
  std::string WriteLog(const std::string& path, int64_t target) {
    OutputFile file(path);
    // Put writes through this pointer, which is valid only while this method runs.
    file_ = &file;
    // A new file has no line before its first, so a CR that ended the log before must not affect
    // it.
    lastEnd_ = Ends::kCrLf;
    while (written_ < target) Record(target);
    // Goes past Put, so the bytes from the end mark on are not counted as lines. An octal escape
    // takes three digits at most, so \032 is the single byte 26 and the text after it stays as it
    // is.
    if (settings_.endMark) file.Write("\032not read after the end mark\r\n");
    file_ = nullptr;
    return file.Close();
  }

  void Record(int64_t target) {
    const int caller = draw_.Between(1, settings_.callers);
    if (draw_.Chance(settings_.odd)) {
      OddRecord(caller);
      return;
    }
    const bool other = draw_.Chance(settings_.otherDays);
    // With dated lines a record of another day simply carries yesterday's date; without them the
    // line itself is changed further down.
    const std::string& day =
        other && settings_.dated ? request_.yesterday : request_.today;
    // The latest start, 1379, is 22:59, and at most 40 minutes are added for the leaving line, so
    // a visit ends by 23:39 and never crosses midnight.
    const int start = draw_.Between(0, 1379);
    line_ = "********** Node " + std::to_string(draw_.Between(0, 9)) + " ";
    PutLengthened();
    StartLine(day, start);
    line_ += Name(caller) + " (A) " + kPlaces[(caller - 1) % 8];
    // Overwrites three characters with three, so "Node   3 (" becomes "N (e   3 (". The first " ("
    // is then in column 2 instead of column 9, which marks the line as not today's.
    if (other && !settings_.dated) line_.replace(0, 3, "N (");
    PutLengthened();
    // The target cuts the activity short, but the leaving line is still written, so that the log
    // does not end inside the record.
    for (int a = Drawn(settings_.activity); a > 0 && written_ < target; --a) {
      const int length = Drawn(settings_.length);
      // The first ten bytes are blanks and filler follows: a length of 25 gives 10 and 15, a
      // length of 4 gives four blanks, and 0 an empty line.
      line_.assign(static_cast<size_t>(std::min(length, 10)), ' ');
      AppendFiller(length - 10);
      Put(line_);
    }
    StartLine(day, start + 1 + draw_.Between(0, 39));
    line_ += "Logoff ";
    if (other && !settings_.dated) line_.replace(0, 3, "N (");
    PutLengthened();
  }

  void OddRecord(int caller) {
    visitLines_.clear();
    visits_.Visit(Name(caller), kPlaces[(caller - 1) % 8], visitLines_);
    // These lines go through Put as well, so they are counted and get the chosen line ends.
    for (const std::string& line : visitLines_) Put(line);
  }

  // The line's columns before its text: the date or the node, the time.
  void StartLine(const std::string& day, int minute) {
    char node[16];
    // "Node" and a number four wide fill 8 columns, as a date does, so the time starts in the same
    // column either way. The node is drawn for dated lines too, where it is not used; skipping
    // that draw would shift all the later ones.
    std::snprintf(node, sizeof node, "Node%4d", draw_.Between(0, 9));
    line_ = settings_.dated ? day : node;
    line_ += " (" + ClockTime(minute) + ") ";
  }

  std::string Name(int caller) const {
    if (!settings_.accented) {
      // The names repeat after eight callers, and the number after them keeps the callers
      // distinct.
      return std::string(kPlainNames[(caller - 1) % 8]) + " " +
             std::to_string(caller);
    }
    // The first four letters tell the caller, the rest are the same for all.
    std::string name;
    // Writes the number in base 16, lowest digit first: caller 18 begins with letters 2, 1, 0, 0.
    // Four digits tell 65,536 callers apart, after which the names repeat.
    for (int n = caller; name.size() < 4; n /= 16) name += Accented(n % 16);
    name += ' ';
    for (int i = 0; name.size() < 28; ++i) name += Accented(i * 5 % 16);
    return name;
  }
  // One of sixteen accented letters of code page 437.
  static char Accented(int index) {
    // Indexes 0 to 7 give the codes 128 to 135, and 8 to 15 give 160 to 167.
    return static_cast<char>(index < 8 ? 128 + index : 152 + index);
  }

  int Drawn(Range range) { return draw_.Between(range.low, range.high); }

  // Adds whole words until the size is reached, then cuts the last one to fit exactly. Callers may
  // pass a length that is zero or negative, which adds and draws nothing.
  void AppendFiller(int bytes) {
    if (bytes <= 0) return;
    const size_t size = line_.size() + static_cast<size_t>(bytes);
    while (line_.size() < size) {
      line_ += kFillerWords[draw_.Between(0, 7)];
      line_ += ' ';
    }
    line_.resize(size);
  }

  // The line, lengthened with filler to a drawn length when shorter.
  void PutLengthened() {
    const int length = Drawn(settings_.length);
    const int size = static_cast<int>(line_.size());
    if (size < length) {
      // The blank counts as one of the added bytes: a line of 20 with a drawn length of 30 gets
      // the blank and 9 bytes of filler.
      line_ += ' ';
      AppendFiller(length - size - 1);
    }
    Put(line_);
  }

  // The one place where lines are counted, so any line of a record has to pass through here.
  void Put(std::string_view text) {
    file_->Write(text);
    file_->Write(LineEnd(text));
    ++written_;
  }

  // A line's end; an LF never follows a lone CR on an empty line, where the
  // two would make one line end.
  const char* LineEnd(std::string_view text) {
    Ends form = settings_.ends;
    // Mixed must stay the last of the forms, as 0 to 2 draw one of the three real ends.
    if (form == Ends::kMixed) form = static_cast<Ends>(draw_.Between(0, 2));
    // After a line ended by a lone CR, an empty line with LF would leave CR LF in the file, which
    // reads as one end, and the log would have a line fewer than was counted. Such a line gets a
    // CR instead.
    if (form == Ends::kLf && text.empty() && lastEnd_ == Ends::kCr) {
      form = Ends::kCr;
    }
    lastEnd_ = form;
    return form == Ends::kCrLf ? "\r\n" : form == Ends::kLf ? "\n" : "\r";
  }

  const Settings settings_;
  const ShapeRequest& request_;
  // Declared before the visit drawer, which is constructed from it; members are initialized in the
  // order of their declaration.
  Draw draw_;
  VisitDrawer visits_;
  OutputFile* file_ = nullptr;
  Ends lastEnd_ = Ends::kCrLf;
  int64_t written_ = 0;
  std::string line_;
  std::vector<std::string> visitLines_;
};

}  // namespace

std::string LayOutShapedBoard(const ShapeRequest& request) {
  std::error_code failure;
  // A directory that is already there is no failure, and its files of the same names are
  // overwritten.
  std::filesystem::create_directories(request.directory, failure);
  if (failure)
    return "cannot make " + request.directory + ": " + failure.message();
  // An equals sign alone decides, so a misspelled preset is reported as an unknown shape and not
  // as a bad setting.
  if (request.shape.find('=') != std::string::npos) {
    Settings settings;
    std::string error = ParseSettings(request.shape, settings);
    if (!error.empty()) return error;
    return DrawnBoard(settings, request).LayOut();
  }
  std::vector<std::string> block;
  if (request.shape == "short") {
    block = ShortBlock(request.callers, request.today);
  } else if (request.shape == "long") {
    block = LongBlock(request.callers, request.today);
  } else if (request.shape == "sample") {
    // The sample logs are read from inside the board's own directory, so they must be there before
    // this call.
    std::string error = SampleBlock(request.directory + "/sample", block);
    if (!error.empty()) return error;
  } else {
    return "no shape " + request.shape + " (see src/boardgen/shaped_board.h)";
  }
  return LayOutRepeated(block, request);
}

}  // namespace logtally::boardgen
