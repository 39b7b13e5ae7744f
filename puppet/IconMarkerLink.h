#pragma once
// What a field puppet asks of the scene's icon markers: one off-screen marker of its kind that follows
// its scene object. The marker pool, a component of the stage, implements it; a starting field core
// asks the first such component of the scene (active or not), and none is no error.
#include "puppet/PuppetKind.h"

namespace engine {
class GameObject;
}

namespace puppet {

class IIconMarkerLink {
 public:
  virtual ~IIconMarkerLink() = default;
  virtual void Add(Kind kind, engine::GameObject* fieldPuppet) = 0;
};

}  // namespace puppet
