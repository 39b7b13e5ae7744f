#pragma once
// Another player's profile, opened from a card of the friends dialog, and the whole friendship workflow:
// send a request, withdraw it, accept or refuse a received one, end a friendship. Its two control buttons
// change picture, label and action with the shown account's status; the status moves only after the
// server accepted the change, and OnStatusChanged tells the opener, which reloads its lists.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/Stream.h"
#include "ui/friends/ProfileDialog.h"
#include "ui/friends/ProfileTabs.h"

namespace ui {

struct FriendStatusButtonSet {
  std::shared_ptr<engine::Sprite> image1;  // none hides control button 1
  std::string text1;
  std::shared_ptr<engine::Sprite> image2;
  std::string text2;
};

class FriendProfileDialog : public ProfileDialog {
 public:
  static constexpr const char* kTemplateName = "FriendProfileDialog";

  // Indexed by the status value 0 to 5.
  std::vector<FriendStatusButtonSet> m_buttonSet;
  std::array<engine::Handle<engine::Button>, 2> m_ctrlButtons;
  std::array<engine::Handle<engine::Text>, 2> m_ctrlTexts;
  engine::Subject<engine::Unit> OnStatusChanged;

  std::string TemplateName() const override { return kTemplateName; }
  const api::SupportAccount& AccountData() const;
  // Only a server account; anything else fails with std::bad_variant_access ("data is not
  // Api.SupportAccount.").
  void SetAccountData(ProfileRecord data) override;
  void updateCtrlButton();
  engine::Task<void> ChangeStatus(int index);
};

class FriendProfileBasicTab : public ProfileBasicTab {
 public:
  engine::Task<void> UpdateTask(int index) override;
};

class FriendProfileDetailTab : public ProfileDetailTab {
 public:
  engine::Task<void> UpdateTask(int index) override;
};

}  // namespace ui
