#pragma once
// A login bonus campaign as a grid of days: its title and period, one cell per day with the day number, a
// frame picture and the day's reward, and an animator state that marks the days before today and today.
// It only shows: the rewards reach the player through the home exchange's login bonus presents. The
// scripts open it (template "LoginBonusDialog") with a campaign id and today's day number.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/Task.h"
#include "foundation/core/ScriptBinding.h"
#include "net/masterdata/MstRecords.h"
#include "ui/dialogs/ShieldedDialog.h"

namespace engine {
class Button;
class Image;
class Sprite;
class Text;
class Transform;
}  // namespace engine

namespace ui {

class RewardDialogItem;

class LoginBonusDialogItem : public engine::Component {
 public:
  static constexpr const char* k_countFormat = "{0}日目";

  engine::Handle<RewardDialogItem> m_rewardItem;
  engine::Handle<engine::Image> m_frame;
  engine::Handle<engine::Text> m_dateText;
  int m_count = 0;

  int Count() const { return m_count; }
  // Fails (std::runtime_error) when the record's reward yields no row.
  engine::Task<LoginBonusDialogItem*> Setup(std::shared_ptr<net::MstTotalPeriodLoginBonus> bonus);
  // The state last played on the cell's animator (empty for none), so the grid can be read back.
  const std::string& PlayedState() const { return m_playedState; }
  void PlayState(const std::string& state);

 private:
  std::string m_playedState;
  std::shared_ptr<engine::Sprite> m_frameSprite;
};

class LoginBonusDialog : public ShieldedDialog, public foundation::IScriptTarget {
 public:
  static constexpr const char* kTemplateName = "LoginBonusDialog";

  engine::Handle<engine::Text> m_titleText;
  engine::Handle<engine::Text> m_periodStartText;
  engine::Handle<engine::Text> m_periodEndText;
  engine::Handle<engine::Button> m_closeButton;
  engine::Handle<engine::Button> m_submitButton;
  // Makes one cell under the grid; the cells are the grid's children.
  std::function<LoginBonusDialogItem*(engine::Transform* grid)> m_itemTemplate;
  engine::Handle<engine::Transform> m_grid;
  std::string m_itemAnimationStateIdol = "Idol";
  std::string m_itemAnimationStateIn = "In";
  std::string m_itemAnimationStateSumi = "Sumi";
  int m_animDelay = 100;  // milliseconds

  std::string TemplateName() const override { return kTemplateName; }
  engine::Task<void> Open(std::string categoryID, int todayCount);
  engine::Task<void> OpenTask(std::string categoryID, int todayCount);
  engine::Task<void> SetupCategory(std::string categoryID);
  engine::Task<void> SetupItems(std::vector<std::shared_ptr<net::MstTotalPeriodLoginBonus>> bonuses, int todayCount);
  engine::Task<void> DebugOpen();
  std::vector<LoginBonusDialogItem*> Cells() const;

  // The device's short date form of a date-time, in local time ("yyyy/MM/dd").
  static std::string ShortDate(foundation::DateTime value);

  const foundation::ScriptBinding& GetBinding() const override;
};

}  // namespace ui
