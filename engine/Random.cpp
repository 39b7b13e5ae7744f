/*
 * Expands one seed into the two state words and maps raw draws to ranges; each draw advances the
 * shared state, so the order of calls decides the results.
 */
#include "engine/Random.h"

namespace engine {
namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}
}  // namespace

void Random::InitState(std::uint64_t seed) {
  seed_ = seed;
  std::uint64_t x = seed;
  state_[0] = SplitMix(x);
  state_[1] = SplitMix(x);
  // From an all-zero state the generator would yield zeros forever.
  if (state_[0] == 0 && state_[1] == 0) state_[1] = 1;
}

std::uint32_t Random::NextUInt() { return static_cast<std::uint32_t>(NextUInt64() >> 32); }

int Random::Range(int min, int maxExclusive) {
  // Returns without drawing, so the sequence does not advance.
  if (maxExclusive <= min) return min;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
  // Multiply-shift keeps the bias below 2^-32 for every span a game uses.
  const std::uint64_t r = (static_cast<std::uint64_t>(NextUInt()) * span) >> 32;
  return static_cast<int>(min + static_cast<std::int64_t>(r));
}

// A float holds 24 bits exactly; the largest draw gives 1.
float Random::Value() { return static_cast<float>(NextUInt() >> 8) / static_cast<float>((1u << 24) - 1); }

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

}  // namespace engine
