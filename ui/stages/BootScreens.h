#pragma once
// The start-up's screens as the menus draw them: the message dialogs of the master data over the generic
// dialog, the notice, the web page, the progress bar and the back key (boot::IBootScreens), and the object
// templates of the logo, the wipe and the title, download and home stages.
//
// Headless, nobody presses anything: with `autoPilot` each dialog is answered after a short look by
// pressing its button, the answer per message key taken from `autoAnswers` (0 otherwise).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "boot/BootScreens.h"
#include "engine/Handle.h"

namespace engine {
class Engine;
class Transform;
}  // namespace engine

namespace ui {

class MessageDialogs : public boot::IBootScreens {
 public:
  explicit MessageDialogs(engine::Transform* dialogParent);

  bool autoPilot = false;
  std::map<std::string, int> autoAnswers;
  bool quitRequested = false;
  // The keys of the message dialogs opened, in order; told to `onOpened` as they open.
  std::vector<std::string> opened;
  std::function<void(const std::string&)> onOpened;

  engine::Task<int> OpenTask(std::string messageId, std::vector<std::string> values) override;
  engine::Task<int> ToggleTask(std::string messageId, int firstValue, ToggleCallback callback,
                               std::vector<std::string> values) override;
  engine::Task<int> NoticeTask(std::string text, std::vector<std::string> buttons) override;
  engine::Task<void> WebViewTask(std::string url, std::string title) override;
  std::unique_ptr<net::IProgressBar> MakeProgressBar(engine::Image* image, engine::Text* text,
                                                     std::vector<float> weights) override;
  void BackKeyInitialize() override;
  void BackKeyAddOwner(const void* owner) override;
  void BackKeyRemoveOwner(const void* owner) override;
  bool BackKeyIsDown(const void* owner) override;
  void Quit() override { quitRequested = true; }

 private:
  engine::Handle<engine::Transform> m_parent;
};

// Registers the templates of the start-up's screens with the current engine.
void RegisterBootTemplates();
// Makes the dialog canvas, registers the templates and the screens service; the screens, owned by the engine.
MessageDialogs* InstallBootScreens(engine::Engine& engine, bool autoPilot);

}  // namespace ui
