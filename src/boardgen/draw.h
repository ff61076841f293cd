// A deterministic stream of random choices from a seed: the same seed draws
// the same board on every machine and with every C++ library, so that a
// failure's seed lays its board out again anywhere.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace logtally::boardgen {

class Draw {
 public:
  explicit Draw(uint64_t seed) : state_(seed) {}

  // The next 64 random bits (splitmix64).
  uint64_t Bits() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // A whole number from `low` to `high`, both included.
  int Between(int low, int high) {
    const uint64_t span = static_cast<uint64_t>(high - low) + 1;
    return low + static_cast<int>(Bits() % span);
  }
  // True `percent` times in a hundred.
  bool Chance(int percent) { return Between(1, 100) <= percent; }

  template <typename T>
  const T& OneOf(const std::vector<T>& choices) {
    return choices[static_cast<size_t>(
        Between(0, static_cast<int>(choices.size()) - 1))];
  }
  const char* OneOf(std::initializer_list<const char*> choices) {
    return choices.begin()[Between(0, static_cast<int>(choices.size()) - 1)];
  }

 private:
  uint64_t state_;
};

}  // namespace logtally::boardgen
