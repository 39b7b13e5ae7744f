#pragma once
// The friends screen of the home field: three tabs (friends, search, requests) of player cards, the friend
// counter "count/limit", the own-profile button and the close button. It loads all three lists when it
// opens and again after a friendship changed in a profile opened from a list, and keeps the new-request
// badge of the request tab and of the main menu against the last time the requests were looked at.
#include <array>
#include <string>

#include "foundation/core/ScriptBinding.h"
#include "ui/dialogs/ShieldedDialog.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace ui {

class FriendListTab;

class FriendListDialog : public ShieldedDialog, public foundation::IScriptTarget {
 public:
  enum TabCategory { FriendView = 0, SearchView = 1, RequestView = 2 };
  enum class ButtonCategory { None = 0, Close = 1, Profile = 2, Tab = 3, View = 4 };
  static constexpr const char* kTemplateName = "FriendListDialog";

  engine::Handle<engine::Button> m_closeButton;
  engine::Handle<engine::Button> m_profileButton;
  engine::Handle<engine::Text> m_friendCount;
  std::array<engine::Handle<FriendListTab>, 3> m_tabViews;
  int m_activeTabIndex = FriendView;
  int m_friendListMax = 10;
  int m_friendSendMax = 5;

  std::string TemplateName() const override { return kTemplateName; }
  void OnOpenTrigger();
  engine::Task<void> Show();
  engine::Task<void> OpenTask();
  engine::Task<void> MakeTabList();
  void tabSwitcher(int index);
  // True while a cycle of the button loop waits for the player (not while it loads or acts).
  bool IsWaitingForButton() const { return m_waitingForButton; }

  const foundation::ScriptBinding& GetBinding() const override;

 protected:
  void StartChild() override;

 private:
  bool m_waitingForButton = false;
};

}  // namespace ui
