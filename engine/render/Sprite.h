#pragma once
// A picture the game draws, named by its content address ("ItemIcon/foo.png"). It carries only what layout
// and drawing need (pixel size, nine-slice border, pivot); the renderer finds the pixels by name and draws a
// placeholder derived from the name when the content does not ship them.
#include <memory>
#include <string>

#include "engine/Math.h"

namespace engine {

struct Sprite {
  std::string name;
  Vector2 size{64, 64};             // pixels
  Vector4 border;                   // nine-slice border in pixels: left, bottom, right, top
  Vector2 pivot{0.5f, 0.5f};        // fraction of the size
  float pixelsPerUnit = 100.0f;

  Rect rect() const { return Rect(0, 0, size.x, size.y); }
  // World units of a sprite renderer showing it at scale one.
  Vector2 worldSize() const { return size / pixelsPerUnit; }

  static std::shared_ptr<Sprite> Create(std::string name, Vector2 size = {64, 64}, Vector4 border = {},
                                        float pixelsPerUnit = 100.0f) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    s->size = size;
    s->border = border;
    s->pixelsPerUnit = pixelsPerUnit;
    return s;
  }
};

}  // namespace engine
