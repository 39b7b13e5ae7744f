#pragma once
// The system's short text notice (toast). On this desktop build the platform toast is drawn by the game
// itself: a dark rounded strip with the text on a canvas above everything, shown for the platform's short
// (2 s) or long (3.5 s) time. A new toast replaces the previous one at once; Cancel withdraws it.
#include <string>

#include "engine/Math.h"

namespace ui {

class AndroidWidgetToast {
 public:
  enum class Duration { LENGTH_LONG = 0, LENGTH_SHORT = 1 };
  enum class Gravity {
    AXIS_CLIP, AXIS_PULL_AFTER, AXIS_PULL_BEFORE, AXIS_SPECIFIED, AXIS_X_SHIFT, AXIS_Y_SHIFT, BOTTOM, CENTER,
    CENTER_HORIZONTAL, CENTER_VERTICAL, CLIP_HORIZONTAL, CLIP_VERTICAL, DISPLAY_CLIP_HORIZONTAL,
    DISPLAY_CLIP_VERTICAL, END, FILL, FILL_HORIZONTAL, FILL_VERTICAL, HORIZONTAL_GRAVITY_MASK, LEFT, NO_GRAVITY,
    RELATIVE_HORIZONTAL_GRAVITY_MASK, RELATIVE_LAYOUT_DIRECTION, RIGHT, START, TOP, VERTICAL_GRAVITY_MASK,
    NONE  // leave the position to the platform (bottom centre)
  };

  static void Show(const std::string& text, Duration duration = Duration::LENGTH_SHORT,
                   Gravity gravity = Gravity::NONE, int xOffset = 0, int yOffset = 0);
  static void Cancel();
  // The text of the toast on screen; empty when none is shown.
  static std::string CurrentText();
  // Seconds a toast of that duration stays.
  static float Seconds(Duration duration) { return duration == Duration::LENGTH_LONG ? 3.5f : 2.0f; }
};

}  // namespace ui
