#pragma once
// The player's own profile: change the nickname (run by the story scripts, which call UserNameChanged
// when done), change the icon, copy the public id, and choose whether others see the birthday. Opened with
// the player's own record by the friends dialog and by the settings.
//
// The nickname change waits on the main loop for the scripts' call back; the wait ends with the page, so
// a profile closed or destroyed meanwhile leaves nothing waiting behind it.
#include <memory>
#include <string>

#include "foundation/core/ScriptBinding.h"
#include "ui/friends/ProfileDialog.h"
#include "ui/friends/ProfileTabs.h"

namespace ui {

class MyProfileBasicTab : public ProfileBasicTab {
 public:
  enum MyProfileButton { NameChange = 0, IconChange = 1, CopyID = 2 };

  engine::Task<void> UpdateTask(int index) override;
  engine::Task<void> nameChangeTask();
  // Ends the running nickname change; nothing without one or when it has ended already.
  void UserNameChanged();
  bool IsNameChangeRunning() const { return static_cast<bool>(m_nameChangeRunning); }

 private:
  struct PendingNameChange {
    bool signalled = false;
  };
  std::shared_ptr<PendingNameChange> m_nameChangeRunning;
};

class MyProfileDetailTab : public ProfileDetailTab {
 public:
  void UpdateText() override;
  engine::Task<void> UpdateTask(int index) override;
};

class MyProfileDialog : public ProfileDialog, public foundation::IScriptTarget {
 public:
  static constexpr const char* kTemplateName = "MyProfileDialog";
  std::string TemplateName() const override { return kTemplateName; }
  // Loads the dialog under `parent`, gives it the player's own record and runs it until it is closed
  // (the friends screen's profile button and the settings' profile button).
  static engine::Task<void> OpenOwnTask(engine::Transform* parent);
  void UserNameChanged();
  const foundation::ScriptBinding& GetBinding() const override;
};

}  // namespace ui
