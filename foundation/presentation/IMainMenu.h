#pragma once
// What the menus need of the field's main menu: its badges. The main menu registers itself as this engine
// service; without one the badges have nowhere to show and the menus go on.
namespace foundation {

class IMainMenu {
 public:
  virtual ~IMainMenu() = default;
  // The friend badge (new friend requests).
  virtual void SetFriendBadge(bool shown) = 0;
  // The present badge, the first of the main menu's badges.
  virtual void SetRewardBadge(bool shown) = 0;
};

}  // namespace foundation
