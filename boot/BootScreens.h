#pragma once
// What the start-up and the title need of the screens above them (the message dialogs of the master data,
// the generic notice, the web page dialog, the sectioned progress bar): the menus implement it and
// register it as an engine service. Without one every dialog answers as if closed (-1) at once and no
// progress is shown, so the flow runs headless in unit tests.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Task.h"
#include "net/download/DownloadProgress.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace boot {

// The dialog a toggle callback is told about: its check-box mask can be reset.
class IToggleDialog {
 public:
  virtual ~IToggleDialog() = default;
  virtual int ToggleValue() const = 0;
  virtual void SetToggleValue(int value) = 0;
};

class IBootScreens {
 public:
  // After each choice of a toggle dialog: (dialog, pressed button or -1 for close, mask after the choice);
  // true closes the dialog.
  using ToggleCallback = std::function<engine::Task<bool>(IToggleDialog& dialog, int button, int mask)>;

  virtual ~IBootScreens() = default;
  // The message dialog of a master-data message key, its texts filled with `values`; the index of the
  // pressed button among the shown ones, -1 when closed or when the message is unknown.
  virtual engine::Task<int> OpenTask(std::string messageId, std::vector<std::string> values) = 0;
  virtual engine::Task<int> ToggleTask(std::string messageId, int firstValue, ToggleCallback callback,
                                       std::vector<std::string> values) = 0;
  // The generic dialog with a text of the game's own and the given buttons.
  virtual engine::Task<int> NoticeTask(std::string text, std::vector<std::string> buttons) = 0;
  // A web page in the web-view dialog; ends when the dialog has closed.
  virtual engine::Task<void> WebViewTask(std::string url, std::string title) = 0;
  // A sectioned progress bar over an image and a text of a stage.
  virtual std::unique_ptr<net::IProgressBar> MakeProgressBar(engine::Image* image, engine::Text* text,
                                                             std::vector<float> weights) = 0;
  // The device back key (the menus' arbitration): started once by the start-up; an owner added while it
  // waits for the key; whether a press is addressed to it (and taken).
  virtual void BackKeyInitialize() {}
  virtual void BackKeyAddOwner(const void* owner) { (void)owner; }
  virtual void BackKeyRemoveOwner(const void* owner) { (void)owner; }
  virtual bool BackKeyIsDown(const void* owner) {
    (void)owner;
    return false;
  }
  // Quits the application (the back-key dialog of the title).
  virtual void Quit() {}
};

// The registered screens, or null.
IBootScreens* Screens();
// Screens() or the headless answers (every dialog closed at once, no progress bar).
IBootScreens& ScreensOrHeadless();

}  // namespace boot
