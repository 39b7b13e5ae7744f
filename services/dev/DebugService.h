#pragma once
// The game clock and the script target "Debug". Every time-based rule reads the present through UtcNow,
// the device clock in UTC unless a clock was injected (tests, the developer tools); no offset is added.
#include <string>

#include "foundation/core/DateTime.h"
#include "foundation/core/Singleton.h"

namespace services {

class DebugService : public foundation::SingletonBehaviour<DebugService> {
 public:
  static constexpr const char* ScriptTargetName = "Debug";

  // Needs no instance and works before any scene.
  static foundation::DateTime UtcNow() { return foundation::UtcClock::Now(); }
  foundation::TimeSpan UtcTimeOffset() const { return {}; }
  // To the engine's log at error level (and from there to the in-game console).
  void LogError(const std::string& msg);

 protected:
  void Start() override;
  void OnDestroy() override;
};

}  // namespace services
