/*
 * Steps back whole 24-hour spans from the clock and formats the result as a local date, such as
 * 03-09-24.
 */
#include "boardgen/date_stamp.h"

#include <ctime>

namespace logtally::boardgen {

std::string DateStamp(int daysBack) {
  std::time_t now =
      std::time(nullptr) - static_cast<std::time_t>(daysBack) * 24 * 3600;
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[16];
  std::strftime(stamp, sizeof stamp, "%m-%d-%y", &local);
  return stamp;
}

}  // namespace logtally::boardgen
