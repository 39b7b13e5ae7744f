/*
 * Presses at most one button per frame for an absent player. Update picks a single target in a
 * fixed order: the waiting title, the story's tap area, a story answer and last, if playLevel is
 * set, the level and play buttons. StoryAnswer and ShownButton only choose; the press comes from
 * Update, once the wait has reached lookSeconds.
 */
#include "boot/AutoPilot.h"

#include "boot/TitleProc.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"

namespace boot {
namespace {

// The button of that object name, when it is shown and can be pressed.
engine::Button* ShownButton(const char* name) {
  auto* go = engine::Engine::Current().Find(name);
  if (!go || !go->activeInHierarchy()) return nullptr;
  auto* button = go->GetComponent<engine::Button>();
  return button && button->IsInteractable() ? button : nullptr;
}

}  // namespace

engine::Button* AutoPilot::StoryAnswer() {
  auto& e = engine::Engine::Current();
  // A story hides the menu while it asks; a screen opened from the shown menu is the player's own.
  if (auto* level = e.Find(kLevelButton); level && level->activeInHierarchy()) return nullptr;
  auto pick = [](engine::GameObject* screen, auto&& wanted) -> engine::Button* {
    for (auto* b : screen->GetComponentsInChildren<engine::Button>())
      if (b->IsInteractable() && wanted(b->gameObject()->name())) return b;
    return nullptr;
  };
  for (const char* name : AutoPilot::kChoiceScreens)
    if (auto* screen = e.Find(name))
      if (auto* b = pick(screen, [](const std::string& n) { return n == "0"; })) return b;
  for (const char* name : AutoPilot::kClosingScreens)
    if (auto* screen = e.Find(name))
      if (auto* b = pick(screen, [](const std::string& n) {
            // Leaving out the first letter matches "Close" and "close" through "lose", and "CLOSE"
            // through "LOSE".
            return n.find("lose") != std::string::npos || n.find("LOSE") != std::string::npos;
          }))
        return b;
  return nullptr;
}

void AutoPilot::Update() {
  auto& e = engine::Engine::Current();
  engine::Button* target = nullptr;
  if (auto* title = e.FindObjectOfType<TitleProc>(); title && title->IsWaitingForPlayer())
    target = title->m_fullScreenButton.Get();
  else if (engine::Button* tap = ShownButton(kStoryTap))
    target = tap;  // the story reads on before anything else
  else if (engine::Button* answer = StoryAnswer())
    target = answer;
  else if (playLevel && !m_playedLevel)
    target = m_askedForLevel ? ShownButton(kPlayButton) : ShownButton(kLevelButton);
  // The title's button has not been through ShownButton, so null and hidden are checked here.
  // Without a target the wait starts again from zero.
  if (!target || !target->gameObject()->activeInHierarchy()) {
    m_waited = 0;
    return;
  }
  m_waited += e.time.unscaledDeltaTime;
  // With frames of 0.25 s and lookSeconds at 0.5, the first frame returns here and the second
  // presses.
  if (m_waited < lookSeconds) return;
  m_waited = 0;
  // The flags move the level steps on: the level button, then the play button, then neither.
  if (target->gameObject()->name() == kLevelButton) m_askedForLevel = true;
  else if (target->gameObject()->name() == kPlayButton) m_playedLevel = true;
  target->Press();
}

}  // namespace boot
