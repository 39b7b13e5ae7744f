#include "script/MessageDialogHandler.h"

#include <charconv>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "foundation/core/CompositeFormat.h"
#include "net/masterdata/MstManager.h"
#include "net/masterdata/MstRecords.h"

namespace script {

std::string FormatMessage(std::string_view format, const std::vector<std::string>& values) {
  std::string out;
  out.reserve(format.size());
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
      out += c;
      ++i;
      continue;
    }
    if (c == '{') {
      const std::size_t close = format.find('}', i);
      if (close != std::string_view::npos) {
        const std::string_view inner = format.substr(i + 1, close - i - 1);
        const std::size_t colon = inner.find(':');
        const std::string_view number = inner.substr(0, colon);
        std::size_t index = 0;
        auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), index);
        if (ec == std::errc() && end == number.data() + number.size() && !number.empty() && index < values.size()) {
          const std::string_view pattern = colon == std::string_view::npos ? std::string_view() : inner.substr(colon + 1);
          out += foundation::FormatValue(foundation::FormatArg(values[index]), pattern);
          i = close;
          continue;
        }
      }
    }
    out += c;
  }
  return out;
}

void MessageDialogHandler::Start() { foundation::ScriptRegistry::Get().AddTarget(this, TargetName); }

const foundation::ScriptBinding& MessageDialogHandler::GetBinding() const {
  static const foundation::ScriptBinding binding =
      foundation::ScriptBinding("MessageDialogHandler")
          .Op("Open", &MessageDialogHandler::Open, {"messageId", {"values", foundation::JsonArray{}}});
  return binding;
}

engine::Task<int> MessageDialogHandler::OpenTask(std::string messageId, std::vector<std::string> values) {
  co_return co_await ToggleTask(std::move(messageId), 0, nullptr, std::move(values));
}

engine::Task<int> MessageDialogHandler::ToggleTask(std::string messageId, int firstValue, ToggleCallback toggleCB,
                                                   std::vector<std::string> values) {
  auto record = net::MstManager::Instance().GetOne<net::MstMessage>(messageId);
  if (!record) throw foundation::InvalidOperationException("MstMessage " + messageId + " is not found.");
  const std::string templateName = "Message/" + record->category + ".prefab";
  auto& e = engine::Engine::Current();
  if (!e.HasTemplate(templateName))
    throw foundation::InvalidOperationException("message template " + templateName + " cannot be loaded.");
  engine::GameObject* go = e.Instantiate(templateName, m_parentCanvas);
  IMessageDialog* dialog = nullptr;
  if (go)
    for (const auto& c : go->components())
      if ((dialog = dynamic_cast<IMessageDialog*>(c.get()))) break;
  if (!dialog) {
    if (go) engine::Destroy(go);
    co_return -1;
  }
  engine::Handle<engine::GameObject> object(go);
  go->SetName(messageId);
  std::vector<std::string> lines, labels;
  for (const auto& m : record->message) lines.push_back(FormatMessage(m, values));
  for (const auto& b : record->button) labels.push_back(FormatMessage(b, values));
  if (!toggleCB)
    toggleCB = [](IMessageDialog&, int, int) -> engine::Task<bool> {
      co_await engine::NextFrame();
      co_return true;
    };
  dialog->SetToggleValue(firstValue);
  co_await dialog->ShowTask(std::move(lines), std::move(labels), record->closeButton);
  int pressed = -1;
  while (object) {
    pressed = co_await dialog->SelectTask();
    if (!object) break;
    if (co_await toggleCB(*dialog, pressed, dialog->ToggleValue())) break;
  }
  if (object) {
    co_await dialog->HideTask();
    if (object) engine::Destroy(object.Get());
  }
  co_return pressed;
}

engine::Task<void> MessageDialogHandler::Open(std::string messageId, std::vector<std::string> values) {
  co_await OpenTask(std::move(messageId), std::move(values));
  co_await engine::NextFrame();
}

}  // namespace script
