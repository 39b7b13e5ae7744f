#pragma once
// The home field's menu bar: thirteen buttons, seven badges, the field and room layouts, and one
// dispatcher that waits for a button or the back key, acts on it and waits again. Most buttons obtain
// their screen's dialog and fire its open trigger; the story scripts then decide what to show. The
// scripts, the talk and the dialogs reach it as "MainMenu": they show or hide it, set its badges and ask
// it to change the field (the field map through ui::IFieldMapHost). The menus below it (the present box,
// the friends) set its badges through foundation::IMainMenu, which it serves while it exists.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Cancellation.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Task.h"
#include "foundation/core/ScriptBinding.h"
#include "foundation/presentation/IBeforeDestroyEventHandler.h"
#include "foundation/presentation/IMainMenu.h"
#include "script/ScriptInterfaces.h"
#include "ui/script/FieldMap.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
}  // namespace engine

namespace field {

enum class MenuButtons {
  PuzzleButton = 0,
  StoryButton = 1,
  DiaryButton = 2,
  MapButton = 3,
  SettingButton = 4,
  RewardButton = 5,
  NotificationButton = 6,
  HeartShopButton = 7,
  CoinShopButton = 8,
  SurveyButton = 9,
  EntranceButton = 10,
  ExitButton = 11,
  FriendButton = 12,
};
enum class MenuBadges {
  RewardBadge = 0,
  NewsBadge = 1,
  StroyBadge = 2,
  DiaryBadge = 3,
  FriendBadge = 4,
  ComingSoonBadge = 5,
  EntranceBadge = 6,
};
enum class MenuType { FieldMenu = 0, RoomMenu = 1 };

class MainMenu : public engine::Component,
                 public foundation::IScriptTarget,
                 public script::IActiveControl,
                 public ui::IFieldMapHost,
                 public foundation::IBeforeDestroyEventHandler {
 public:
  static constexpr const char* TargetName = "MainMenu";
  static constexpr int ButtonCount = 13;
  static constexpr int BadgeCount = 7;
  static constexpr double PassInterval = 0.5;

  engine::Handle<engine::RectTransform> m_safeArea;
  std::vector<engine::Handle<engine::Button>> m_buttons;     // by MenuButtons
  std::vector<engine::Handle<engine::GameObject>> m_badges;  // by MenuBadges

  void SetType(int menuType);
  void SetActive(bool value) override;
  bool GetActive() override { return m_activeSelf; }
  // Starts the field change and sets the layout of the new field once it is complete.
  void ChangeFieldRequest(const std::string& fieldName) override;
  // The field now shown (the grow manager's).
  std::string FieldName() const override;

  bool Badge(MenuBadges badge) const;
  void SetBadge(MenuBadges badge, bool shown);
  bool RewardBadge() const { return Badge(MenuBadges::RewardBadge); }
  void SetRewardBadge(bool v) { SetBadge(MenuBadges::RewardBadge, v); }
  bool NewsBadge() const { return Badge(MenuBadges::NewsBadge); }
  void SetNewsBadge(bool v) { SetBadge(MenuBadges::NewsBadge, v); }
  bool StoryBadge() const { return Badge(MenuBadges::StroyBadge); }
  void SetStoryBadge(bool v) { SetBadge(MenuBadges::StroyBadge, v); }
  bool DiaryBadge() const { return Badge(MenuBadges::DiaryBadge); }
  void SetDiaryBadge(bool v) { SetBadge(MenuBadges::DiaryBadge, v); }
  bool FriendBadge() const { return Badge(MenuBadges::FriendBadge); }
  void SetFriendBadge(bool v) { SetBadge(MenuBadges::FriendBadge, v); }
  bool ComingSoonBadge() const { return Badge(MenuBadges::ComingSoonBadge); }
  void SetComingSoonBadge(bool v) { SetBadge(MenuBadges::ComingSoonBadge, v); }
  bool EntranceBadge() const { return Badge(MenuBadges::EntranceBadge); }
  void SetEntranceBadge(bool v) { SetBadge(MenuBadges::EntranceBadge, v); }

  engine::Button* ButtonAt(MenuButtons b) const;
  // The dispatcher's passes so far, and whether one waits for a button now.
  int Passes() const { return m_passes; }
  bool IsWaiting() const { return m_cancelTokenSource != nullptr; }
  bool IsDispatching() const { return m_dispatching; }

  // The field change the menu starts (the field manager's, unless a test sets another).
  std::function<engine::Task<void>(std::string)> changeField;

  void OnBeforeDestroy() override;
  const foundation::ScriptBinding& GetBinding() const override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Task<void> StartTask(engine::CancellationToken token);
  engine::Task<void> buttonTask();
  engine::Task<void> Act(int i);
  engine::Task<void> ChangeFieldTask(std::string fieldName);

  std::vector<engine::Handle<engine::GameObject>> m_HideTarget;
  bool m_activeSelf = true;
  bool m_taskKill = false;
  bool m_dispatching = false;
  int m_passes = 0;
  std::unique_ptr<engine::CancellationTokenSource> m_cancelTokenSource;
  foundation::IMainMenu* m_badgeService = nullptr;  // owned by the engine
};

}  // namespace field
