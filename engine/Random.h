#pragma once
// The one source of randomness for game logic. Seeded, with its own generator and mappings (not the
// standard library's distributions, whose results differ between library versions), so a seeded run of a
// level is the same everywhere and a test can replay it.
#include <cstdint>

namespace engine {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0x9e3779b97f4a7c15ull) { InitState(seed); }
  void InitState(std::uint64_t seed);
  std::uint64_t seed() const { return seed_; }

  // Uniform in [min, maxExclusive); returns min when the range is empty.
  int Range(int min, int maxExclusive);
  // Uniform in [min, max].
  float Range(float min, float max);
  // Uniform in [0, 1].
  float Value();
  std::uint32_t NextUInt();
  std::uint64_t NextUInt64();

 private:
  std::uint64_t state_[2];
  std::uint64_t seed_ = 0;
};

}  // namespace engine
