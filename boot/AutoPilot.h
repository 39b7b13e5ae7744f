#pragma once
// Plays the start-up headless where nobody touches the screen: taps the title once it waits for the player,
// taps the story on while a line waits, answers the story's choices with the first and leaves its other
// screens through their close button, and, when asked, presses the home field's level button and then the
// level select's play button, each found by its object name. Message dialogs answer by themselves.
#include "engine/Component.h"

namespace engine {
class Button;
}

namespace boot {

class AutoPilot : public engine::Component {
 public:
  static constexpr const char* kLevelButton = "Button_Puzzle";
  static constexpr const char* kPlayButton = "PlayButton";
  // The story's tap area while a line waits for the player.
  static constexpr const char* kStoryTap = "WaitForInput";
  // Story screens answered with their first choice, and those left through their close button.
  static constexpr const char* kChoiceScreens[] = {"SelectDialog2", "FloatButton"};
  static constexpr const char* kClosingScreens[] = {"InputDialog", "RewardDialog", "LoginBonusDialog",
                                                    "DiarySelect", "DiaryDetail", "FieldMap"};
  // The answer to a story screen that waits for the player, when one is shown while the story hides the
  // home menu: the first choice of a list of choices, the way out of the others (a name left unchanged, a
  // page read, a reward taken). Screens the player opens from the menu are left open.
  static engine::Button* StoryAnswer();
  // Press the home field's level button and the level select's play button (the puzzle stage follows).
  bool playLevel = false;
  // Seconds a screen is looked at before the press.
  double lookSeconds = 0.5;

 protected:
  void Update() override;

 private:
  double m_waited = 0;
  bool m_askedForLevel = false;
  bool m_playedLevel = false;
};

}  // namespace boot
