#pragma once
// Saves power by running at half the display rate while the screen is not touched: the rate goes up at
// the first touch and back down once the touch state has stood unchanged for m_fastKeepTime with no
// touch. A touch held longer keeps the full rate. The control mode can pin either rate.
#include <cstdint>

#include "foundation/core/Singleton.h"

namespace foundation {

class FramerateController : public SingletonBehaviour<FramerateController> {
 public:
  enum class FramerateMode { Slow = 0, Fast = 1 };
  enum class ControlMode { Auto = 0, FixedSlow = 1, FixedFast = 2 };

  int m_fastKeepTime = 6000;  // milliseconds
  ControlMode m_controlMode = ControlMode::Auto;

  void SetControlMode(ControlMode mode);
  void SetFastForce() { SetRate(FramerateMode::Fast); }
  void SetSlowForce() { SetRate(FramerateMode::Slow); }
  void SetFast() { if (m_controlMode == ControlMode::Auto) SetRate(FramerateMode::Fast); }
  void SetSlow() { if (m_controlMode == ControlMode::Auto) SetRate(FramerateMode::Slow); }
  // At least one touch on the screen, or the main mouse button held.
  static bool IsTouched();

  FramerateMode framerateMode() const { return m_framerateMode; }
  // The display's sync count last set: 1 fast, 2 slow, 0 before the first set.
  int vSyncCount() const { return m_vSyncCount; }

 protected:
  void AwakeChild() override;
  void Update() override;

 private:
  void SetRate(FramerateMode mode);

  FramerateMode m_framerateMode = FramerateMode::Slow;
  int m_vSyncCount = 0;
  bool m_watching = false;
  bool m_hasTouchState = false;
  bool m_touchState = false;
  bool m_keptPassed = false;
  double m_touchStateSince = 0;
};

}  // namespace foundation
