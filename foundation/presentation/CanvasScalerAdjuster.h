#pragma once
// Corrects a canvas's reference resolution when the camera that draws it renders at a reduced size, so
// the interface keeps its size on screen: the reference becomes (1 / factor) x the full-size values.
#include "engine/Component.h"
#include "engine/Task.h"

namespace foundation {

class CanvasScalerAdjuster : public engine::Component {
 public:
  int m_width = 750;
  int m_height = 1334;

 protected:
  void Start() override;

 private:
  engine::Task<void> Adjust();
};

}  // namespace foundation
