#pragma once
// Plays one animation state on its own scene object and then removes the object (an effect that burns
// out): the state named by the call, or the default state when the name is empty, played through the
// object's animator; once it has played to its end (or been left) the callback runs and the object is
// destroyed.
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Task.h"

namespace puppet {

class BurnOut : public engine::Component {
 public:
  static constexpr const char* DefaultAnimationName = "BurnOut";

  std::string m_animationName = DefaultAnimationName;  // the default state

  // Starts the routine; it runs with the component.
  void Play(std::string animationName = "", std::function<void()> burnOutCB = {});

 private:
  engine::Task<void> PlayRoutine(std::string animationName, std::function<void()> burnOutCB);
};

}  // namespace puppet
