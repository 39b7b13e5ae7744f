#pragma once
// The easing curves as the scripts name them (controls, puppets, cameras): a curve's name compared without
// regard to case, or its number as decimal text (1 Linear ... 35 InOutFlash, the engine's order counted
// from 1). An empty or unknown text gives OutQuad, so scripts that name nothing get the usual curve.
#include <string_view>

#include "engine/tween/Ease.h"

namespace script {

engine::Ease EaseFromScript(std::string_view easing);

}  // namespace script
