/*
 * Keeps the screen state as a service of the current engine, so the static accessors all go
 * through State(), which creates it on first use.
 */
#include "engine/ui/Screen.h"

#include <algorithm>
#include <memory>

#include "engine/Engine.h"

namespace engine {

Screen& Screen::State() {
  Engine& e = Engine::Current();
  if (auto* s = e.GetService<Screen>()) return *s;
  return *e.SetService(std::make_shared<Screen>());
}

int Screen::width() { return State().width_; }
int Screen::height() { return State().height_; }
float Screen::dpi() { return State().dpi_; }

Rect Screen::safeArea() {
  Screen& s = State();
  // Without an explicit area, the result follows the current size.
  if (s.safeArea_) return *s.safeArea_;
  return Rect(0, 0, static_cast<float>(s.width_), static_cast<float>(s.height_));
}

void Screen::SetSize(int width, int height) {
  Screen& s = State();
  // Keeps both dimensions at least 1, so 0 x 0 is stored as 1 x 1.
  s.width_ = std::max(1, width);
  s.height_ = std::max(1, height);
}
void Screen::SetDpi(float dpi) { State().dpi_ = dpi; }
void Screen::SetSafeArea(Rect area) { State().safeArea_ = area; }
void Screen::ResetSafeArea() { State().safeArea_.reset(); }

}  // namespace engine
