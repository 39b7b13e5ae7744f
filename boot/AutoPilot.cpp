#include "boot/AutoPilot.h"

#include "boot/HomeProc.h"
#include "boot/TitleProc.h"
#include "engine/Engine.h"
#include "engine/ui/Selectable.h"

namespace boot {

void AutoPilot::Update() {
  auto& e = engine::Engine::Current();
  engine::Button* target = nullptr;
  if (auto* title = e.FindObjectOfType<TitleProc>(); title && title->IsWaitingForPlayer())
    target = title->m_fullScreenButton.Get();
  else if (auto* home = e.FindObjectOfType<HomeProc>(); home && playLevel && !m_playedLevel)
    target = home->m_puzzleButton.Get();
  if (!target || !target->gameObject()->activeInHierarchy()) {
    m_waited = 0;
    return;
  }
  m_waited += e.time.unscaledDeltaTime;
  if (m_waited < lookSeconds) return;
  m_waited = 0;
  if (e.FindObjectOfType<HomeProc>() && target == e.FindObjectOfType<HomeProc>()->m_puzzleButton.Get())
    m_playedLevel = true;
  target->Press();
}

}  // namespace boot
