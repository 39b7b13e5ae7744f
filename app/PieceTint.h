#pragma once
// The colour the window gives a piece of each colour (its placeholder sprite is tinted with it).
#include "engine/Math.h"
#include "puzzle/board/BoardTypes.h"

namespace app {

inline engine::Color PieceTint(puzzle::board::ColorLabel c) {
  using puzzle::board::ColorLabel;
  switch (c) {
    case ColorLabel::White: return {0.95f, 0.95f, 0.95f, 1};
    case ColorLabel::Black: return {0.35f, 0.25f, 0.5f, 1};
    case ColorLabel::Red: return {0.9f, 0.2f, 0.2f, 1};
    case ColorLabel::Blue: return {0.2f, 0.45f, 0.95f, 1};
    case ColorLabel::Green: return {0.2f, 0.8f, 0.3f, 1};
    case ColorLabel::Yellow: return {0.95f, 0.85f, 0.2f, 1};
    default: return {0.75f, 0.7f, 0.6f, 1};
  }
}

}  // namespace app
