#pragma once
// The choice of the profile icon among the icons the player owns and the ones everybody has: one tile per
// icon, the current one marked, a tap moves the mark, and closing yields the marked icon's id. With no
// tile at all (no such icon in the master) the icon passed in comes back unchanged.
#include <memory>
#include <string>
#include <vector>

#include "engine/Cancellation.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Task.h"
#include "foundation/core/ScriptBinding.h"
#include "foundation/presentation/IBeforeDestroyEventHandler.h"
#include "ui/dialogs/ShieldedDialog.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Sprite;
class Transform;
}  // namespace engine

namespace net {
struct MstUserIcon;
}

namespace ui {

class UserIconEntry : public engine::Component {
 public:
  engine::Handle<engine::Button> m_button;
  engine::Handle<engine::Image> m_userIcon;
  engine::Handle<engine::GameObject> m_newBadge;
  engine::Handle<engine::GameObject> m_checkMark;
  std::shared_ptr<engine::Sprite> m_puppetSprite;
  std::shared_ptr<net::MstUserIcon> Value;

  engine::Button* Button() const { return m_button.Get(); }
  bool CheckMark() const;
  void SetCheckMark(bool on);
  bool NewBadge() const;
  void SetNewBadge(bool on);
  void Set(std::shared_ptr<net::MstUserIcon> userIcon);
  void Reset();
};

class UserIconDialog : public ShieldedDialog,
                       public foundation::IBeforeDestroyEventHandler,
                       public foundation::IScriptTarget {
 public:
  static constexpr const char* kTemplateName = "UserIconDialog";
  static constexpr const char* kEntryTemplate = "UserIconDialog/Entry";

  engine::Handle<engine::Button> m_closeButton;
  engine::Handle<engine::Transform> m_content;
  engine::Handle<UserIconEntry> m_template;
  std::vector<engine::Handle<UserIconEntry>> m_entryList;
  engine::Handle<UserIconEntry> m_currentEntry;
  std::shared_ptr<engine::CancellationTokenSource> m_cancelTokenSource;

  std::string TemplateName() const override { return kTemplateName; }

  engine::Task<std::string> Select(std::string UserIcon);
  engine::Task<int> buttonTask();
  void makeList(const std::string& UserIcon);
  UserIconEntry* Add(std::shared_ptr<net::MstUserIcon> mstIcon);
  void deleteEntryList();
  void OnBeforeDestroy() override { deleteEntryList(); }
  // Select(UserIcon), buttonTask, makeList(UserIcon) and deleteEntryList.
  const foundation::ScriptBinding& GetBinding() const override;

 protected:
  void StartChild() override;
  void OnDestroy() override { deleteEntryList(); }
};

}  // namespace ui
