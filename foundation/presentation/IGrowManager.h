#pragma once
// What scene components of the foundation need of the field's grow manager: a wait until its growth
// structures are loaded. The field registers its manager as this engine service; without one there is
// nothing to wait for.
#include "engine/Task.h"

namespace foundation {

class IGrowManager {
 public:
  virtual ~IGrowManager() = default;
  virtual engine::Task<void> WaitForLoaded() = 0;
};

}  // namespace foundation
