/*
 * Turns linear progress into eased progress and translates between curves and their names.
 * EaseValue settles both ends first, then picks a formula; the bounce, elastic and flash families
 * share helper waves, and their In and InOut forms are built by mirroring, squeezing or blending.
 * Nothing is stored between calls, so a result depends on the arguments alone. Results between the
 * ends may leave the range 0 to 1 for the Back and Elastic curves.
 */
#include "engine/tween/Ease.h"

#include <array>
#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// Indexed by the numeric value of Ease, so the order must follow the enum exactly. A new curve
// needs its name at the same position in both.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Linear",    "InSine",     "OutSine",      "InOutSine",  "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic",   "InQuart",    "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",       "OutExpo",    "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InElastic",  "OutElastic",   "InOutElastic", "InBack",  "OutBack",    "InOutBack",
    "InBounce",  "OutBounce",  "InOutBounce",  "Flash",      "InFlash",   "OutFlash",   "InOutFlash"};

// Four parabolas of the same steepness, each shifted to its own stretch of time and raised so that
// neighbours meet. At t = 1 the last gives 7.5625 * (0.125 / 2.75)^2 + 0.984375 = 1.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) return t -= 1.5f / d, n * t * t + 0.75f;
  if (t < 2.5f / d) return t -= 2.25f / d, n * t * t + 0.9375f;
  return t -= 2.625f / d, n * t * t + 0.984375f;
}

float ElasticWave(float t, float period) {
  // One oscillation every `period` of progress, phase-aligned so the curve meets its end exactly.
  const float p = period > 0 ? period : 0.3f;
  // The quarter-period shift makes the wave -1 at t = 0. OutElastic therefore begins at 1 * -1 + 1
  // = 0, and InElastic, which passes t - 1, ends at -1 * -1 = 1. A period that is not positive
  // falls back to 0.3.
  return std::sin((t - p / 4) * (2 * kPi) / p);
}

// A triangle wave that runs from 0 to 1 and back `flashes` times (in segments); an odd count ends on 1.
float FlashWave(float t, int flashes) {
  const int n = flashes < 1 ? 1 : flashes;
  const float x = t * static_cast<float>(n);
  int seg = static_cast<int>(std::floor(x));
  // When x reaches n, the floor would name a segment past the last one; this keeps it at the end
  // of the last segment.
  if (seg >= n) seg = n - 1;
  const float f = x - static_cast<float>(seg);
  return seg % 2 == 0 ? f : 1 - f;
}

}  // namespace

float EaseValue(Ease ease, float t, const EaseParams& params) {
  if (!(t > 0)) return 0;  // also catches NaN
  // The ends are returned outright because some formulas only come near them: InExpo gives 2^-10
  // at 0, about 0.001, and OutExpo falls short of 1 by as much.
  if (t >= 1) return 1;
  const float s = params.overshoot;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    // The InOut power curves scale the In curve into the first half and mirror it in the second: t
    // = 0.25 gives 0.125 and t = 0.75 gives 1 - 0.25 / 2 = 0.875.
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: return 1 - std::pow(1 - t, 4.0f);
    case Ease::InOutQuart: return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.0f) / 2;
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: return 1 - std::pow(1 - t, 5.0f);
    case Ease::InOutQuint: return t < 0.5f ? 16 * t * t * t * t * t : 1 - std::pow(-2 * t + 2, 5.0f) / 2;
    case Ease::InExpo: return std::pow(2.0f, 10 * t - 10);
    case Ease::OutExpo: return 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2.0f)) + 1) / 2;
    case Ease::InElastic: return -std::pow(2.0f, 10 * t - 10) * ElasticWave(t - 1, params.period);
    case Ease::OutElastic: return std::pow(2.0f, -10 * t) * ElasticWave(t, params.period) + 1;
    case Ease::InOutElastic: {
      const float p = params.period * 1.5f;  // the half-curves are squeezed into half the time
      if (t < 0.5f) return -std::pow(2.0f, 20 * t - 10) * ElasticWave(2 * t - 1, p) / 2;
      return std::pow(2.0f, -20 * t + 10) * ElasticWave(2 * t - 1, p) / 2 + 1;
    }
    // Dips below 0 before rising: with the default overshoot, t = 0.5 gives about 0.338 - 0.425 =
    // -0.088. Consumers must therefore accept values outside 0 to 1.
    case Ease::InBack: return (s + 1) * t * t * t - s * t * t;
    case Ease::OutBack: {
      const float u = t - 1;
      return 1 + (s + 1) * u * u * u + s * u * u;
    }
    case Ease::InOutBack: {
      const float c = s * 1.525f;
      if (t < 0.5f) return (4 * t * t * ((c + 1) * 2 * t - c)) / 2;
      const float u = 2 * t - 2;
      return (u * u * ((c + 1) * u + c) + 2) / 2;
    }
    case Ease::InBounce: return 1 - OutBounce(1 - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    case Ease::Flash: return FlashWave(t, params.flashes);
    // The weighted flashes blend the wave with the straight line: swings grow (In), fade (Out) or peak
    // mid-way (InOut), and every one still starts on 0 and ends on 1.
    case Ease::InFlash: return t + (FlashWave(t, params.flashes) - t) * t;
    case Ease::OutFlash: return t + (FlashWave(t, params.flashes) - t) * (1 - t);
    case Ease::InOutFlash: return t + (FlashWave(t, params.flashes) - t) * std::sin(kPi * t);
  }
  // Reached for a value that is no enumerator, such as one cast from a bad integer; it behaves as
  // Linear, and EaseName reports it so.
  return t;
}

std::string_view EaseName(Ease ease) {
  const int i = static_cast<int>(ease);
  return i >= 0 && i < kEaseCount ? kNames[static_cast<std::size_t>(i)] : std::string_view("Linear");
}

std::optional<Ease> EaseFromName(std::string_view name) {
  for (int i = 0; i < kEaseCount; ++i)
    if (kNames[static_cast<std::size_t>(i)] == name) return static_cast<Ease>(i);
  return std::nullopt;
}

}  // namespace engine
