#pragma once
// The last screen before a level: the level's number, difficulty and goals, the boosters to take, the
// support character, and, when the field has offered one, a rewarded video for a free booster. Its play
// button checks the level cap, the star stock and the hearts, hands the chosen boosters to the puzzle and
// switches to the puzzle scene.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/Stream.h"
#include "engine/Task.h"
#include "foundation/core/ScriptBinding.h"
#include "puzzle/board/LevelData.h"
#include "puzzle/flow/FlowSettings.h"
#include "ui/dialogs/ShieldedDialog.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Sprite;
class Text;
class Toggle;
class Transform;
}  // namespace engine

namespace ui {

// The level flow's settings as the game reads them: the level cap from the master setting "MaxLevel".
puzzle::flow::FlowSettings GameFlowSettings();

// Where the puzzle select reads levels from (an engine service; "content/levels" without one).
struct PuzzleSelectSettings {
  std::filesystem::path levelFolder = "content/levels";
};

// One booster's toggle: its icon, the player's stock, valid only with stock and when the level allows it.
class BoosterItemIcon : public engine::Component {
 public:
  engine::Handle<engine::Toggle> m_toggle;
  engine::Handle<engine::Image> m_icon;
  engine::Handle<engine::Text> m_itemCountText;

  void Initialize(int index);
  void Initialize(const std::string& boosterName);
  void BanByLevelData(const std::vector<int>& bannedTypes);
  void SetIsValid(bool valid);
  bool IsValid() const { return m_isValid; }
  engine::Toggle* Toggle() const { return m_toggle.Get(); }
  const std::string& BoosterName() const { return m_boosterName; }
  engine::Text* ItemCountText() const { return m_itemCountText.Get(); }

 private:
  std::string m_boosterName;
  bool m_isValid = false;
};

// One goal of the level: its picture and the required count (a check mark when none is counted).
class MainTargetIcon : public engine::Component {
 public:
  engine::Handle<engine::Image> m_image;
  engine::Handle<engine::Text> m_requiredText;
  void Initialize(puzzle::board::TargetType type, puzzle::board::ColorLabel color, int required,
                  const std::string& iconPicture);
  int Required() const { return m_required; }

 private:
  int m_required = 0;
};

class PuzzleSelectDialog : public ShieldedDialog, public foundation::IScriptTarget {
 public:
  static constexpr const char* kTemplateName = "PuzzleDialog";
  static constexpr const char* VideoAdMissItem = "-";
  static constexpr const char* kGoalTemplate = "PuzzleDialog/Goal";

  engine::Handle<engine::Button> m_puppetButton;
  engine::Handle<engine::Button> m_playButton;
  engine::Handle<engine::Button> m_closeButton;
  std::vector<engine::Handle<BoosterItemIcon>> m_boosterItemButtons;
  engine::Handle<engine::Transform> m_normaIconRoot;
  engine::Handle<MainTargetIcon> m_defaultIcon;
  std::vector<engine::Handle<MainTargetIcon>> m_normaIcons;
  std::vector<engine::Handle<engine::GameObject>> m_difficulties;
  engine::Handle<engine::Text> m_levelText;
  engine::Handle<engine::Image> m_charaButtonImage;
  std::vector<std::shared_ptr<engine::Sprite>> m_charaSprites;
  engine::Handle<engine::Button> m_videoAdButton;
  engine::Handle<BoosterItemIcon> m_videoAdBoosterItemButton;

  std::string TemplateName() const override { return kTemplateName; }

  // Called by the field with the level to play: sets it and sends the scripts' trigger "puzzle".
  void OnOpenTrigger(int level);
  // The scripts' Show without a script engine: loads the level's data, then runs Open.
  engine::Task<void> ShowTask();
  engine::Task<void> Open();
  int Difficult() const { return m_difficult; }
  void SetDifficult(int value);
  int Level() const { return m_levelNumber; }
  void SetLevel(int value);
  engine::Observable<engine::Unit> OnClosed() { return m_onClosed.AsObservable(); }
  void Clear();
  void setCharaImage(int num);
  void toggleAdBooster(bool value);
  void videoADTest();

  // The scripts open the dialog with Show once the field told them of it.
  const foundation::ScriptBinding& GetBinding() const override;

  // The answer of the last button wait: -1 closed, 0 play, 1 character, 2 video, 3+ a booster toggle.
  int LastAnswer() const { return m_lastAnswer; }

 protected:
  void StartChild() override;

 private:
  engine::Task<void> initTask();
  engine::Task<int> buttonTask();
  engine::Task<void> playVideoProc();
  engine::Task<void> charaSelectProc();
  // True when the play may go on.
  engine::Task<bool> playChecks();

  int m_difficult = -1;
  int m_levelNumber = 0;
  int m_lastAnswer = -1;
  engine::Subject<engine::Unit> m_onClosed;
};

}  // namespace ui
