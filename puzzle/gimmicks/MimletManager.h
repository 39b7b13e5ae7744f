#pragma once
// The player's pet character during a level is drawn by a camera of its own; the level flow switches that
// camera between its far depth and its theatre depth (drawn over the board's cameras). MimletTypeString
// names the pet for script messages and analytics.
#include <string>

#include "foundation/core/Singleton.h"

namespace engine {
class Camera;
}

namespace puzzle::gimmicks {

class MimletManager : public foundation::SingletonBehaviour<MimletManager> {
 public:
  static constexpr float FarMimletCameraDepth = 10;
  static constexpr float TheaterMimletCameraDepth = 55;

  engine::Camera* m_camera = nullptr;

  void ChangeCameraDepthLower();
  void ChangeCameraDepthHigher();
};

namespace MimletTypeString {
// The puppet-settings name of the player's current puzzle puppet.
std::string GetMimletName();
}  // namespace MimletTypeString

}  // namespace puzzle::gimmicks
