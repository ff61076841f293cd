/*
 * Makes the console once, the drawn screen if there is one and otherwise a transcript, and keeps
 * it, so Finish ends the same console that Get returned.
 */
#include "platform/console/standard_console.h"

namespace logtally::platform {

Console& StandardConsole::Get() {
  if (chosen_ != nullptr) return *chosen_;
  chosen_ = screen_();
  if (chosen_ == nullptr) {
    chosen_ =
        &transcript_.emplace(plain_(), kDosScreen.width, kDosScreen.height);
  }
  return *chosen_;
}

uint16_t StandardConsole::Finish() {
  if (transcript_) return transcript_->Finish();
  return chosen_ == nullptr ? 0 : chosen_->Flush();
}

}  // namespace logtally::platform
