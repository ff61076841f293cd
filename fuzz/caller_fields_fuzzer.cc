// The two lines of a caller record from the input (split at the first LF,
// else in halves), the caller fields taken from them, and the caller tallied
// twice into an empty table. The fields are compared with the plain model of
// their columns in testing/caller_model.h.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "callerlog/caller_fields.h"
#include "callerlog/caller_table.h"
#include "fuzz_support.h"
#include "testing/caller_model.h"
#include "testing/test_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace logtally;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t split = input.find('\n');
  std::string_view first = input.substr(0, split);
  std::string_view last = split == std::string_view::npos
                              ? input.substr(size / 2)
                              : input.substr(split + 1);
  if (split == std::string_view::npos) first = input.substr(0, size / 2);

  fuzz::FreshRun run;
  // Each line with what follows it in the input behind it, as a buffer
  // holds the next line.
  const StoredLine logon(first, input.substr(first.size()));
  const StoredLine leaving(
      last, input.substr(last.data() - input.data() + last.size()));
  first = first.substr(0, kLineWidth);
  last = last.substr(0, kLineWidth);
  FUZZ_CHECK(logon.View() == first);
  FUZZ_CHECK(leaving.View() == last);

  ExtractCallerName(logon.View());
  ExtractCallerPlace(logon.View());
  NoteLogonTime(logon.View());
  ComputeCallMinutes(leaving.View());
  const CallerFieldsRecord& fields = CallerFields();
  FUZZ_CHECK(fields.CallerName.Length() == kNameWidth);
  FUZZ_CHECK(fields.CallerPlace.Length() == kNameWidth);
  FUZZ_CHECK(fields.CallerName == fuzz::ModelName(first));
  FUZZ_CHECK(fields.CallerPlace == fuzz::ModelPlace(first));
  // Hours and minutes lie in -9..99, and a negative hour difference gains
  // 24: the difference runs from -84 to 108 hours.
  FUZZ_CHECK(fields.CallMinutes >= -(84 * 60 + 108) + 1);
  FUZZ_CHECK(fields.CallMinutes <= 108 * 60 + 108 + 1);
  FUZZ_CHECK(fields.CallMinutes == fuzz::ModelMinutes(first, last));

  // The skip list is empty: the first tally takes slot 1, the second adds
  // to it.
  StartCallerTable();
  TallyCaller();
  TallyCaller();
  const CallerEntry& entry = CallerInSlot(1);
  FUZZ_CHECK(NextSlot() == 2);
  FUZZ_CHECK(LeftOutCallers() == 0);
  FUZZ_CHECK(entry.Name == fields.CallerName.View());
  FUZZ_CHECK(entry.Place == fields.CallerPlace.View());
  FUZZ_CHECK(entry.Calls == 2);
  FUZZ_CHECK(entry.Minutes == 2 * fields.CallMinutes);
  FUZZ_CHECK(CallerInSlot(2).Calls == 0);
  return 0;
}
