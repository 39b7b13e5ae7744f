#pragma once
// The game's standard message dialogs, named by a message id of the master-data message table: the
// record's category picks the dialog template ("Message/<category>.prefab"), its lines and button labels
// are format texts filled with the caller's values ({0}, {1}, ...), its flag adds a close button. The
// game awaits the pressed button; the scripts open the same dialogs through the target "Message".
#include <functional>
#include <string>
#include <vector>

#include "engine/Task.h"
#include "engine/Transform.h"
#include "foundation/core/ScriptBinding.h"
#include "foundation/core/Singleton.h"

namespace script {

// What the handler drives of a dialog made from a message template (the dialog framework's generic
// dialog serves it).
class IMessageDialog {
 public:
  virtual ~IMessageDialog() = default;
  virtual void SetToggleValue(int value) = 0;
  virtual int ToggleValue() const = 0;
  virtual engine::Task<void> ShowTask(std::vector<std::string> messages, std::vector<std::string> buttonTexts,
                                      bool closeButton) = 0;
  // -1 for the close button, else the button's index from 0.
  virtual engine::Task<int> SelectTask() = 0;
  virtual engine::Task<void> HideTask() = 0;
};

// `format` with {n} (and {n:pattern}) replaced by values[n]; "{{" and "}}" stand for braces. A
// placeholder past the values stays as written.
std::string FormatMessage(std::string_view format, const std::vector<std::string>& values);

class MessageDialogHandler : public foundation::SingletonBehaviour<MessageDialogHandler>,
                             public foundation::IScriptTarget {
 public:
  static constexpr const char* TargetName = "Message";
  // Decides after each press whether the dialog may close: (dialog, pressed button, toggle value).
  using ToggleCallback = std::function<engine::Task<bool>(IMessageDialog& dialog, int button, int toggleValue)>;

  // The pressed button (-1: the close button, or no dialog object was made). Fails for a message id
  // without a record or a template that cannot be made.
  engine::Task<int> OpenTask(std::string messageId, std::vector<std::string> values = {});
  engine::Task<int> ToggleTask(std::string messageId, int firstValue, ToggleCallback toggleCB,
                               std::vector<std::string> values = {});
  // The scripts' call: OpenTask, then one frame; answered without a value.
  engine::Task<void> Open(std::string messageId, std::vector<std::string> values);

  const foundation::ScriptBinding& GetBinding() const override;

  engine::Transform* m_parentCanvas = nullptr;

 protected:
  void Start() override;
};

}  // namespace script
