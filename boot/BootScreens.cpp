/*
 * Looks up the screens registered with the current engine at each call and falls back to answers
 * that close every dialog at once, so screens registered later take over from the next call on.
 */
#include "boot/BootScreens.h"

#include "engine/Engine.h"
#include "engine/Log.h"

namespace boot {
namespace {

// Without screens: every dialog closed at once, so nothing waits for a player who is not there.
class HeadlessScreens : public IBootScreens {
 public:
  engine::Task<int> OpenTask(std::string messageId, std::vector<std::string>) override {
    engine::Log::Info("message dialog {} (no screens): closed", messageId);
    co_return -1;
  }
  // The callback is never run here, so whatever a caller does in it does not happen without
  // screens.
  engine::Task<int> ToggleTask(std::string messageId, int, ToggleCallback, std::vector<std::string>) override {
    engine::Log::Info("toggle dialog {} (no screens): closed", messageId);
    co_return -1;
  }
  engine::Task<int> NoticeTask(std::string, std::vector<std::string>) override { co_return -1; }
  engine::Task<void> WebViewTask(std::string, std::string) override { co_return; }
  std::unique_ptr<net::IProgressBar> MakeProgressBar(engine::Image*, engine::Text*, std::vector<float>) override {
    return nullptr;
  }
};

}  // namespace

IBootScreens* Screens() {
  return engine::Engine::HasCurrent() ? engine::Engine::Current().GetService<IBootScreens>() : nullptr;
}

IBootScreens& ScreensOrHeadless() {
  // One shared instance that lasts until the program ends, so the returned reference stays valid.
  static HeadlessScreens headless;
  if (IBootScreens* screens = Screens()) return *screens;
  return headless;
}

}  // namespace boot
