#pragma once
// Positions laid out for a 16:9 screen, stretched to the actual one along the axis in which the screen is
// relatively longer: (a / (16/9), 1) for a wider screen of aspect a = width / height, else (1, (16/9) / a).
// The dialogs and the script-driven canvas objects place themselves through it.
#include "engine/Math.h"

namespace foundation::PositionMagnification {

// The stretch for a given screen.
engine::Vector2 For(int screenWidth, int screenHeight);
// The current screen's stretch, computed once per engine.
engine::Vector2 Current();
// (x, y) stretched by Current().
engine::Vector2 ConvPosition(float x, float y);

}  // namespace foundation::PositionMagnification
