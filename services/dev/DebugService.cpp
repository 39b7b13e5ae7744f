/*
 * Offers error logging to scripts through a target that the engine keeps as a service. The
 * component connects itself to the target in Start and disconnects in OnDestroy, so a later
 * instance can take over the target already registered.
 */
#include "services/dev/DebugService.h"

#include <memory>

#include "engine/Log.h"
#include "foundation/appstate/Services.h"
#include "foundation/core/Exceptions.h"

namespace services {
namespace {
// The script engine keeps the target it is given; this one outlives the component and forgets it.
class DebugScriptTarget : public foundation::IScriptTarget {
 public:
  foundation::JsonValue Invoke(const std::string& operation, const std::vector<foundation::JsonNode>& args) override {
    // A call without arguments logs an empty text. With no component connected, LogError ends in
    // the exception below, like an unknown operation.
    if (operation == "LogError" && service) {
      service->LogError(args.empty() ? std::string() : args[0].GetNoException<std::string>(""));
      return {};
    }
    throw foundation::InvalidOperationException("Debug has no operation " + operation);
  }
  DebugService* service = nullptr;
};
}  // namespace

// The message goes in as an argument, so braces in it are not read as format fields.
void DebugService::LogError(const std::string& msg) { engine::Log::Error("{}", msg); }

void DebugService::Start() {
  auto* registry = foundation::FindService<foundation::IScriptTargetRegistry>();
  if (!registry) return;
  auto& e = engine::Engine::Current();
  auto* target = e.GetService<DebugScriptTarget>();
  if (!target) {
    target = e.SetService(std::make_shared<DebugScriptTarget>());
    target->service = this;
    registry->AddTarget(target, ScriptTargetName);
  } else if (!target->service) {
    target->service = this;
  }
}

void DebugService::OnDestroy() {
  SingletonBehaviour<DebugService>::OnDestroy();
  if (!engine::Engine::HasCurrent()) return;
  // A component that never got the target must not disconnect the one that holds it.
  if (auto* target = engine::Engine::Current().GetService<DebugScriptTarget>(); target && target->service == this)
    target->service = nullptr;
}

}  // namespace services
