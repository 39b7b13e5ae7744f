#pragma once
// The shared base of the two profile dialogs and of the friends dialog's tabs: a shielded dialog with a row
// of tabs, each a ProfileDialogTab with its tab button, a "new" badge, a page and control elements. One
// button loop switches tabs, lets the active tab act on its controls and closes. Also the two helpers that
// cards and pages share: the relative last-login text and the level badge.
//
// What a profile shows is a ProfileRecord: the player's own record (borrowed from the app data) or another
// player's account as the friend service sends it. Pages read another player's record from the account's
// text afresh each time, and never write into what they show.
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "api/Messages.h"
#include "engine/Cancellation.h"
#include "engine/Handle.h"
#include "engine/Task.h"
#include "foundation/core/DateTime.h"
#include "ui/dialogs/AddressableResource.h"
#include "ui/dialogs/ShieldedDialog.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace foundation {
class PlayerData;
}
namespace net {
struct MstUserIcon;
}

namespace ui {

using ProfileRecord = std::variant<std::monostate, foundation::PlayerData*, api::SupportAccount>;

// Another player's record read from an account's text; null when the text is empty or does not read.
std::shared_ptr<foundation::PlayerData> ReadPlayerData(const std::string& playerDataText);

class ProfileDialogUtil {
 public:
  // "{0} 分前" under an hour, "{0} 時間前" under a day, else "{0} 日前", whole units truncated. A last
  // login later than now (a peer's clock ahead of ours) reads "0 分前".
  static std::string ConvLastLogin(foundation::DateTime lastLogin);
  // The device's short date ("yyyy/MM/dd") and month-day ("M月d日") forms, in local time.
  static std::string ShortDate(foundation::DateTime value);
  static std::string MonthDay(int month, int day);
  // The user-icon record of a key, else the table's first record, else none.
  static std::shared_ptr<net::MstUserIcon> UserIconRecord(const std::string& key);
};

// A sprite loaded by address into an image, held until replaced or reset; a load that ends after the
// image's object died is given back at once and written nowhere.
class HeldSprite {
 public:
  // `owner` is the object whose life the load follows (the card or page that shows it).
  void Load(const std::string& address, engine::Image* image, engine::GameObject* owner);
  // Clears the image (when it is still there) and gives the sprite back.
  void Reset(engine::Image* image);
  bool IsHeld() const { return static_cast<bool>(m_resource); }

 private:
  std::unique_ptr<AddressableResource<engine::Sprite>> m_resource;
  std::unique_ptr<AddressableResource<engine::Sprite>> m_loading;
};

class ProfileLevelIcon : public engine::Component {
 public:
  engine::Handle<engine::Image> m_image;
  engine::Handle<engine::Text> m_text;

  // The number, and the badge of the greatest level record not above it ("PuzzleLvIcon/<icon>.png").
  void Set(int level);
  void Reset();
  bool HasSprite() const { return m_levelSprite.IsHeld(); }

 protected:
  void OnDestroy() override { m_levelSprite.Reset(nullptr); }

 private:
  HeldSprite m_levelSprite;
};

class ProfileDialogTab : public engine::Component {
 public:
  engine::Handle<engine::Button> m_tabButton;
  engine::Handle<engine::GameObject> m_newBadge;
  engine::Handle<engine::GameObject> m_tabView;
  // The page's control elements, each carrying a button or a toggle.
  std::vector<engine::Handle<engine::GameObject>> m_ctrlButtons;
  engine::Handle<engine::Component> ParentComponent;

  const ProfileRecord& Value() const { return m_value; }
  virtual void SetValue(ProfileRecord value) { m_value = std::move(value); }
  engine::Button* TabButton() const { return m_tabButton.Get(); }
  bool NewBadge() const;
  void SetNewBadge(bool shown);
  engine::Animator* TabAnimator();
  // Active: the tab button disabled, its animator's "Active" set and the page shown; the reverse otherwise.
  void SetActive(bool value);

  // The position among the contributed waits (buttons' clicks, toggles' changes) of the first to complete.
  virtual engine::Task<int> ButtonTask(engine::CancellationToken token);
  // The base waits one frame.
  virtual engine::Task<void> UpdateTask(int index);

  std::shared_ptr<foundation::PlayerData> GetPlayerData() const;
  const api::SupportAccount* GetAccountData() const;

 protected:
  ProfileRecord m_value;

 private:
  engine::Handle<engine::Animator> m_cachedTabAnimator;
};

class ProfileDialog : public ShieldedDialog {
 public:
  enum class TabCategory { BasicView = 0, DetailView = 1 };
  enum class ButtonCategory { None = 0, Close = 1, Tab = 2, View = 3 };

  engine::Handle<engine::Button> m_closeButton;
  std::vector<engine::Handle<ProfileDialogTab>> m_tabViews;
  TabCategory m_activeTabIndex = TabCategory::BasicView;

  virtual void SetAccountData(ProfileRecord data) { m_accountData = std::move(data); }
  engine::Task<void> OpenTask();
  void tabSwitcher(TabCategory index);
  ProfileDialogTab* operator[](TabCategory index) const;
  // True while a cycle of the button loop waits for the player (not while a page acts).
  bool IsWaitingForButton() const { return m_waitingForButton; }
  // A page's action that saw the player close the dialog: the loop closes once that action ends.
  void RequestClose() { m_closeRequested = true; }

 protected:
  ProfileRecord m_accountData;

 private:
  bool m_waitingForButton = false;
  bool m_closeRequested = false;
};

}  // namespace ui
