/*
 * Opens message dialogs by message id for scripts and game code. The scripted Open goes through
 * OpenTask to ToggleTask, which checks the id in the master data and passes the work to the boot
 * screens.
 */
#include "script/MessageDialogHandler.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "foundation/core/Exceptions.h"
#include "net/masterdata/MstManager.h"
#include "net/masterdata/MstRecords.h"

namespace script {

void MessageDialogHandler::Start() { foundation::ScriptRegistry::Get().AddTarget(this, TargetName); }

const foundation::ScriptBinding& MessageDialogHandler::GetBinding() const {
  static const foundation::ScriptBinding binding =
      foundation::ScriptBinding("MessageDialogHandler")
          .Op("Open", &MessageDialogHandler::Open, {"messageId", {"values", foundation::JsonArray{}}});
  return binding;
}

engine::Task<int> MessageDialogHandler::OpenTask(std::string messageId, std::vector<std::string> values) {
  // A plain message is a toggle dialog with first value 0 and no callback.
  co_return co_await ToggleTask(std::move(messageId), 0, nullptr, std::move(values));
}

engine::Task<int> MessageDialogHandler::ToggleTask(std::string messageId, int firstValue, ToggleCallback toggleCB,
                                                   std::vector<std::string> values) {
  // Checked before the screens are asked, so an unknown id fails with an error that names it.
  auto record = net::MstManager::Instance().GetOne<net::MstMessage>(messageId);
  if (!record) throw foundation::InvalidOperationException("MstMessage " + messageId + " is not found.");
  boot::IBootScreens* screens = boot::Screens();
  if (!screens) throw foundation::InvalidOperationException("there are no message dialogs to open " + messageId);
  engine::Task<int> dialog = screens->ToggleTask(std::move(messageId), firstValue, std::move(toggleCB), std::move(values));
  co_return co_await dialog;
}

// The strings are taken by value because the coroutine can outlive the caller's arguments. The
// dialog's number is dropped, and the call completes one frame after the dialog's task ends.
engine::Task<void> MessageDialogHandler::Open(std::string messageId, std::vector<std::string> values) {
  co_await OpenTask(std::move(messageId), std::move(values));
  co_await engine::NextFrame();
}

}  // namespace script
