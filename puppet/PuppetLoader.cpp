#include "puppet/PuppetLoader.h"

#include "engine/GameObject.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "script/ScriptInterfaces.h"

namespace puppet {

void PuppetLoader::AwakeChild() {}

void PuppetLoader::Start() { StartTask().Forget(); }

engine::Task<void> PuppetLoader::StartTask() {
  foundation::ScriptRegistry::Get().AddTarget(this, "");
  m_isInitialized = true;
  co_return;
}

engine::Task<script::IPuppet*> PuppetLoader::LoadTask(Kind, std::string, std::string) { co_return nullptr; }

engine::Task<void> PuppetLoader::Load(Kind kind, std::string puppetName, std::string puppetBody) {
  engine::Task<script::IPuppet*> load = LoadTask(kind, std::move(puppetName), std::move(puppetBody));
  co_await load;
}

engine::Task<PuppetCore*> PuppetLoader::LoadCore(Kind, HabitatType, std::string, std::string) { co_return nullptr; }

void PuppetLoader::Kill(const std::string&) {}

engine::Task<void> PuppetLoader::WaitForInitialized() {
  engine::Handle<PuppetLoader> self(this);
  co_await engine::NextFrame();
  co_await engine::WaitUntil([self] { return !self || self->m_isInitialized; });
}

std::vector<script::IPuppet*> PuppetLoader::LoadedPuppets() const {
  std::vector<script::IPuppet*> list;
  for (const auto& p : m_loadedPuppets)
    if (auto* puppet = p.As<script::IPuppet>()) list.push_back(puppet);
  return list;
}

void PuppetLoader::KillPuppet(const foundation::ScriptRef&) {}

void PuppetLoader::OnBeforeDestroy() {
  for (const auto& p : m_loadedPuppets) KillPuppet(p);
  m_loadedPuppets.clear();
}

const foundation::ScriptBinding& PuppetLoader::GetBinding() const {
  static const foundation::ScriptBinding binding("PuppetLoader");
  return binding;
}

}  // namespace puppet
