#pragma once
// The size, pixel density and safe area of the screen the game draws to. The window backend writes the size
// when the window changes; tests and the headless runner set it by hand. Coordinates are pixels with the
// origin at the bottom-left corner, y growing upwards, like every screen point of the engine.
#include <optional>

#include "engine/Math.h"

namespace engine {

class Screen {
 public:
  static int width();
  static int height();
  static float dpi();
  // The part of the screen not covered by cut-outs or rounded corners; the whole screen unless set.
  static Rect safeArea();

  static void SetSize(int width, int height);
  static void SetDpi(float dpi);
  static void SetSafeArea(Rect area);
  static void ResetSafeArea();

  // The state of the current engine (a service, made on first use).
  static Screen& State();

 private:
  int width_ = 1280;
  int height_ = 720;
  float dpi_ = 96.0f;
  std::optional<Rect> safeArea_;
};

}  // namespace engine
