/*
 * Prints the reason first and exits second, since nothing after ExitProcess reaches the console.
 */
#include "run/config_refusal.h"

#include "base/exit_codes.h"
#include "platform/platform.h"
#include "textio/io_check.h"

namespace logtally {

void RefuseConfig(std::string_view text) {
  ConsoleLastLine(text);
  platform::ExitProcess(kExitBadConfig);
}

}  // namespace logtally
