#pragma once
// What fades and colour tweens drive. Anything drawn with an opacity (a canvas group, an image, a sprite)
// implements IAlphaTarget; anything with a tint implements IColorTarget. A target that is also a Component
// binds the tween to its life, so the tween stops when the object dies.
#include "engine/Math.h"

namespace engine {

class IAlphaTarget {
 public:
  virtual ~IAlphaTarget() = default;
  virtual float alpha() const = 0;
  virtual void SetAlpha(float value) = 0;
};

class IColorTarget {
 public:
  virtual ~IColorTarget() = default;
  virtual Color color() const = 0;
  virtual void SetColor(Color value) = 0;
};

}  // namespace engine
