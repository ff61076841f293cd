// Standard error on a console window: text that arrives in pieces, a
// character cut between two writes included, shows as one text. Wine has a
// console only under a terminal; ctest runs this test there as well.
#include "platform/windows/windows_stdio.h"

#define WIN32_LEAN_AND_MEAN
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace logtally::platform {
namespace {

// The first `count` characters of the window's top row.
std::wstring TopRow(HANDLE window, DWORD count) {
  std::wstring text(count, L' ');
  DWORD read = 0;
  ReadConsoleOutputCharacterW(window, text.data(), count, COORD{0, 0}, &read);
  text.resize(read);
  return text;
}

TEST(WindowsSinks, StandardErrorFinishesACharacterCutBetweenWrites) {
  // A screen buffer of the console's own, out of view, that the test may
  // read back.
  const HANDLE window = CreateConsoleScreenBuffer(
      GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
      CONSOLE_TEXTMODE_BUFFER, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (window == INVALID_HANDLE_VALUE ||
      !GetConsoleScreenBufferInfo(window, &info)) {
    // The run under a terminal sets LOGTALLY_NEEDS_CONSOLE: there a
    // missing console is a failure.
    ASSERT_EQ(GetEnvironmentVariableA("LOGTALLY_NEEDS_CONSOLE", nullptr, 0), 0u)
        << "no console under the terminal";
    GTEST_SKIP() << "this process has no console (wine gives one only under "
                    "a terminal)";
  }
  const HANDLE earlierError = GetStdHandle(STD_ERROR_HANDLE);
  SetStdHandle(STD_ERROR_HANDLE, window);

  // "é ╔═" in UTF-8, cut inside both characters.
  const std::string pieces[] = {"\xc3", "\xa9 \xe2\x95", "\x94\xe2\x95\x90"};
  for (const std::string& piece : pieces) {
    EXPECT_EQ(PutToStandardHandle(
                  STD_ERROR_HANDLE,
                  reinterpret_cast<const uint8_t*>(piece.data()), piece.size()),
              0);
  }
  EXPECT_EQ(TopRow(window, 4), L"\u00e9 \u2554\u2550");

  SetStdHandle(STD_ERROR_HANDLE, earlierError);
  CloseHandle(window);
}

}  // namespace
}  // namespace logtally::platform
