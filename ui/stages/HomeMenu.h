#pragma once
// The home stage's menu until the field's main menu stands: the level button opens the level select for
// the next level, and buttons open the coin shop, the heart shop and the settings. One menu at a time.
// With `autoPilot` (headless runs) the level select is played through: its play button is pressed after
// a short look.
#include <string>

#include "engine/Component.h"
#include "engine/Disposable.h"
#include "engine/Handle.h"
#include "engine/Task.h"

namespace engine {
class Button;
}

namespace ui {

class HomeMenu : public engine::Component {
 public:
  engine::Handle<engine::Button> m_shopButton;
  engine::Handle<engine::Button> m_heartButton;
  engine::Handle<engine::Button> m_settingsButton;
  engine::Handle<engine::Button> m_friendsButton;
  engine::Handle<engine::Button> m_presentsButton;
  bool autoPilot = false;

  bool IsBusy() const { return m_busy; }
  // Opens the level select for the level to play next.
  void OpenLevelSelect();
  // Opens a menu by name: "level", "shop", "hearts", "settings", "friends" or "presents" (others are ignored).
  void Open(const std::string& name);

 protected:
  void Start() override;
  void OnDestroy() override { m_subscriptions.Dispose(); }

 private:
  void Run(engine::Task<void> (*menu)(engine::Handle<HomeMenu>));
  engine::CompositeDisposable m_subscriptions;
  bool m_busy = false;
};

}  // namespace ui
