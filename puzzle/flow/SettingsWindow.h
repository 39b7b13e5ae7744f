#pragma once
// The level's settings window: music, sound and voice switches kept in the app data, the help page, and
// giving up. The give-up decision is shared with the back key: a level without a move yet is left at once
// (no heart, no failure), one that has cost moves asks for confirmation first. The help page is shown by
// the engine's web view (the desktop browser, or a record of the request when headless).
#include <functional>

#include "engine/Task.h"

namespace puzzle::flow {

class LevelFlow;
namespace gameover {
class GiveupConfirmationDialog;
}

enum class SoundGroup : int { BGM = 0, SE = 1, VOICE = 2 };

class SettingsWindow {
 public:
  SettingsWindow(LevelFlow& flow, gameover::GiveupConfirmationDialog& confirmation)
      : m_flow(flow), m_confirmation(confirmation) {}

  void ToggleWindow();
  void Close();
  engine::Task<void> TryGiveup();
  // The three switches: the app-data flag inverted, the sound group set to match.
  void PressSoundSwitch(SoundGroup group);
  bool IsSwitchOn(SoundGroup group) const;
  // The page of the label "Help" in the engine's web view; the window stays open behind it. False (logged)
  // when there is no such page, no web view, or the view refuses the address.
  bool OpenHelpWindow();

  bool IsOpen = false;
  bool IsButtonInteractable = true;  // off for the rest of the level once it is cleared
  // Sets a sound group's category volume (1 on, 0 off); the sound system installs it.
  std::function<void(SoundGroup, bool)> setVolumeEnable;
  void OnLevelClear();

 private:
  LevelFlow& m_flow;
  gameover::GiveupConfirmationDialog& m_confirmation;
  bool m_localSwitches[3] = {true, true, true};
};

}  // namespace puzzle::flow
