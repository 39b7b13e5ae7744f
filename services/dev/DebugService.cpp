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
  const foundation::ScriptBinding& GetBinding() const override {
    static const foundation::ScriptBinding binding = foundation::ScriptBinding("DebugService")
        .Custom<DebugScriptTarget>("LogError", {{"msg", ""}},
                                   [](DebugScriptTarget& self, const foundation::ScriptArguments& args) {
                                     if (!self.service) throw foundation::InvalidOperationException("Debug is gone");
                                     self.service->LogError(args.Get<std::string>(0));
                                     return foundation::ScriptResult();
                                   });
    return binding;
  }
  DebugService* service = nullptr;
};
}  // namespace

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
  if (auto* target = engine::Engine::Current().GetService<DebugScriptTarget>(); target && target->service == this)
    target->service = nullptr;
}

}  // namespace services
