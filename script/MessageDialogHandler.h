#pragma once
// The game's standard message dialogs, named by a message id of the master-data message table: the
// record's category picks the dialog template, its lines and button labels are format texts filled with
// the caller's values ({0}, {1}, ...), its flag adds a close button. The scripts open them through the
// target "Message"; the dialogs themselves are the boot screens' message dialogs, the one implementation
// the game code opens too.
#include <functional>
#include <string>
#include <vector>

#include "boot/BootScreens.h"
#include "engine/Task.h"
#include "engine/Transform.h"
#include "foundation/core/ScriptBinding.h"
#include "foundation/core/Singleton.h"

namespace script {

class MessageDialogHandler : public foundation::SingletonBehaviour<MessageDialogHandler>,
                             public foundation::IScriptTarget {
 public:
  static constexpr const char* TargetName = "Message";
  // Decides after each press whether the dialog may close: (dialog, pressed button, toggle value).
  using ToggleCallback = boot::IBootScreens::ToggleCallback;

  // The pressed button (-1: the close button). Fails for a message id without a record, or when the game
  // has no message dialogs.
  engine::Task<int> OpenTask(std::string messageId, std::vector<std::string> values = {});
  engine::Task<int> ToggleTask(std::string messageId, int firstValue, ToggleCallback toggleCB,
                               std::vector<std::string> values = {});
  // The scripts' call: OpenTask, then one frame; answered without a value.
  engine::Task<void> Open(std::string messageId, std::vector<std::string> values);

  const foundation::ScriptBinding& GetBinding() const override;

 protected:
  void Start() override;
};

}  // namespace script
