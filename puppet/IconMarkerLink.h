#pragma once
// What a field puppet asks of the scene's icon markers: one off-screen marker of its kind that follows
// its scene object. The marker pool implements it and enters itself as an engine service.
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
