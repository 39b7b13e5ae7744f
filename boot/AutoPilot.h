#pragma once
// Plays the start-up headless where nobody touches the screen: taps the title once it waits for the player
// and, when asked, presses the home stage's level button. Dialogs are answered by the screens themselves.
#include "engine/Component.h"

namespace boot {

class AutoPilot : public engine::Component {
 public:
  // Press the home stage's level button (the puzzle stage follows).
  bool playLevel = false;
  // Seconds a screen is looked at before the press.
  double lookSeconds = 0.5;

 protected:
  void Update() override;

 private:
  double m_waited = 0;
  bool m_playedLevel = false;
};

}  // namespace boot
