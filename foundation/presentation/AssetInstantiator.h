#pragma once
// Keeps one object template of the asset system present under its own object while the component is
// enabled: enabling loads it (once the field has grown, a frame later), disabling releases it. The two
// paths take turns on a one-slot semaphore, so a disable arriving mid-load waits for the load and then
// releases what it made; toggling quickly never leaves an instance behind.
#include <string>

#include "engine/AsyncSemaphore.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Task.h"

namespace foundation {

class AssetInstantiator : public engine::Component {
 public:
  // The template's key; empty for none.
  std::string m_asset;

  engine::GameObject* CurrentInstance() const { return m_currentInstance.Get(); }
  void SetCurrentInstance(engine::GameObject* instance) { m_currentInstance = instance; }
  engine::AsyncSemaphore& LoadSemaphoe() { return m_loadSemaphoe; }

  engine::Task<void> LoadTask();
  engine::Task<void> UnloadTask();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Task<void> EnableRoutine();
  engine::Task<void> DisableRoutine();

  engine::Handle<engine::GameObject> m_currentInstance;
  engine::AsyncSemaphore m_loadSemaphoe{1, 1};
};

}  // namespace foundation
