#pragma once
// Easing curves: maps a linear progress in [0, 1] to an eased one. Curves are looked up by their exact name
// (case included) so that data files and scripts can name them; an unknown name is an error for the caller.
#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
  Flash, InFlash, OutFlash, InOutFlash,
};
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutFlash) + 1;

// Shape parameters of the curves that have them.
struct EaseParams {
  float overshoot = 1.70158f;  // Back curves: how far past the ends they swing
  float period = 0.3f;         // Elastic curves: length of one oscillation, as a fraction of the duration
  int flashes = 3;             // Flash curves: number of swings between the ends (odd ends on 1)
};

// Eased progress for `t` (clamped to [0, 1]); 0 maps to 0 and 1 to 1 for every curve.
float EaseValue(Ease ease, float t, const EaseParams& params = {});

std::string_view EaseName(Ease ease);
// The curve of that exact name, or nothing.
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace engine
