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
  // Inline: the board's searches draw several times per cell.
  std::uint64_t NextUInt64() {
    // xorshift128+
    std::uint64_t s1 = state_[0];
    const std::uint64_t s0 = state_[1];
    state_[0] = s0;
    s1 ^= s1 << 23;
    state_[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
    return state_[1] + s0;
  }

 private:
  std::uint64_t state_[2];
  std::uint64_t seed_ = 0;
};

}  // namespace engine
