/*
 * Works out the stretch from the screen's aspect, keeps the first result as an engine service, and
 * multiplies positions by it.
 */
#include "foundation/presentation/PositionMagnification.h"

#include <memory>

#include "engine/Engine.h"
#include "engine/ui/Screen.h"

namespace foundation::PositionMagnification {
namespace {

struct Cache {
  engine::Vector2 value;
};

}  // namespace

engine::Vector2 For(int screenWidth, int screenHeight) {
  // Both sizes must be above zero, as each aspect is used as a divisor.
  const float a = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
  const float r = 16.0f / 9.0f;
  // A 2400 x 1080 screen gives (1.25, 1); a 1024 x 768 one gives about (1, 1.333).
  return a > r ? engine::Vector2(a / r, 1) : engine::Vector2(1, r / a);
}

engine::Vector2 Current() {
  auto& e = engine::Engine::Current();
  if (auto* c = e.GetService<Cache>()) return c->value;
  auto c = std::make_shared<Cache>();
  c->value = For(engine::Screen::width(), engine::Screen::height());
  return e.SetService(std::move(c))->value;
}

engine::Vector2 ConvPosition(float x, float y) {
  const engine::Vector2 m = Current();
  return {x * m.x, y * m.y};
}

}  // namespace foundation::PositionMagnification
