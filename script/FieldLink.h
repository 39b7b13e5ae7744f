#pragma once
// What the talk and the script-driven objects need of the field's icon markers and the puppets, each as
// the smallest interface, implemented by the icon-marker pool and the puppet master. The main menu is
// reached as the active control (IActiveControl) registered as "MainMenu".
#include "engine/Math.h"

namespace script {

// The field's icon markers over characters and structures (an engine service): hidden during talks.
class IIconMarkers {
 public:
  virtual ~IIconMarkers() = default;
  virtual void SetMarkersVisible(bool visible) = 0;
};

// A character that moves between bodies (the puppet master): where its current body stands, its theatre
// body while it is theatre-active, else its field body.
class IPuppetBody {
 public:
  virtual ~IPuppetBody() = default;
  virtual engine::Vector3 CurrentBodyPosition() = 0;
};

}  // namespace script
