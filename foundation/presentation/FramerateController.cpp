/*
 * Picks the display's sync count from touch activity. Update notes when the touch state changes,
 * asks for the fast rate on a touch and for the slow one after a long enough pause. Those requests
 * take effect only in Auto mode, while the pinned modes and the forced setters go straight to
 * SetRate.
 */
#include "foundation/presentation/FramerateController.h"

#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "foundation/presentation/AppInfo.h"

namespace foundation {

bool FramerateController::IsTouched() {
  // On the desktop the held main mouse button is the player's finger.
  if (engine::Input::GetMouseButton(0)) return true;
  for (const auto& t : engine::Input::touches())
    if (t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled) return true;
  return false;
}

void FramerateController::SetControlMode(ControlMode mode) {
  // Returning to Auto sets no rate; the present one stays until Update next asks for another.
  m_controlMode = mode;
  if (mode == ControlMode::FixedSlow) SetRate(FramerateMode::Slow);
  if (mode == ControlMode::FixedFast) SetRate(FramerateMode::Fast);
}

void FramerateController::SetRate(FramerateMode mode) {
  m_vSyncCount = mode == FramerateMode::Fast ? 1 : 2;
  if (auto* display = engine::Engine::Current().GetService<IDisplaySettings>()) display->SetVSyncCount(m_vSyncCount);
  m_framerateMode = mode;
}

void FramerateController::AwakeChild() { m_watching = true; }

void FramerateController::Update() {
  if (!m_watching) return;
  const bool touched = IsTouched();
  const double now = engine::Time::Get().unscaledTime;
  if (!m_hasTouchState || touched != m_touchState) {  // only changes pass, the first value always
    m_hasTouchState = true;
    m_touchState = touched;
    m_touchStateSince = now;
    m_keptPassed = false;
    if (touched) SetFast();
  }
  // m_keptPassed lets this run once per touch state, and the tiny tolerance absorbs rounding in
  // the subtraction.
  if (!m_keptPassed && now - m_touchStateSince >= m_fastKeepTime / 1000.0 - 1e-9) {
    m_keptPassed = true;
    if (!m_touchState) SetSlow();
  }
}

}  // namespace foundation
