#pragma once
// A light of the scene: a colour and an intensity that drawing code may read. The renderer does no
// lighting of its own; game code blends and hands the values on.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Light : public Component {
 public:
  Color color = Color::white();
  float intensity = 1;
};

}  // namespace engine
