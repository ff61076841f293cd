// Stands in for logtally.exe in the test of the node start-up batch file:
// says that it ran and ends with the exit code in LOGTALLY_STAND_IN_CODE.
#include <cstdio>
#include <cstdlib>

int main() {
  const char* code = std::getenv("LOGTALLY_STAND_IN_CODE");
  std::puts("stand-in ran");
  return code == nullptr ? 0 : std::atoi(code);
}
