/*
 * Starts all instantiations together, waits for them in list order, and then either keeps every
 * instance or releases them all and fails the start operation. The kept instances are released in
 * OnBeforeDestroy.
 */
#include "foundation/presentation/TemplateGenerator.h"

#include <stdexcept>

#include "engine/assets/Assets.h"
#include "foundation/presentation/AsyncOperationHandleAwaiter.h"

namespace foundation {

namespace {
std::string WithoutClone(std::string name) {
  static const std::string clone = "(Clone)";
  // Searches again after each removal, so "Box(Clone)(Clone)" becomes "Box".
  for (auto at = name.find(clone); at != std::string::npos; at = name.find(clone)) name.erase(at, clone.size());
  return name;
}
}  // namespace

void TemplateGenerator::Start() { m_startOperation = StartAsync(); }

engine::Task<void> TemplateGenerator::StartAsync() {
  if (!m_parent) m_parent = transform();
  auto& assets = engine::Assets::Get();
  std::vector<engine::AsyncOperationHandle<engine::Handle<engine::GameObject>>> handles;
  for (auto& key : templates) {
    if (key.empty()) continue;
    auto h = assets.InstantiateAsync(key, m_parent, false, true, this);
    h.AddCompleted([](auto done) {
      if (auto* go = done.Result().Get()) go->SetName(WithoutClone(go->name()));
    });
    handles.push_back(h);
  }
  std::vector<engine::Handle<engine::GameObject>> results;
  for (auto& h : handles) {
    engine::Handle<engine::GameObject> instance = co_await GetAwaiter(h);
    results.push_back(instance);
  }
  // Checked only after every wait is over, so results already holds each instance that has to be
  // released.
  for (auto& h : handles)
    if (h.Status() != engine::AsyncOperationStatus::Succeeded) {
      // Nothing of a failed stage stays behind.
      for (auto& made : results)
        if (made) assets.ReleaseInstance(made.Get());
      throw std::runtime_error("TemplateGenerator: " + h.OperationException());
    }
  m_instances = std::move(results);
  // Loads may finish in any order. Moving each instance to the end in turn, A then B then C,
  // restores the list order behind older children.
  for (auto& instance : m_instances)
    if (instance) instance->transform()->SetAsLastSibling();
}

void TemplateGenerator::OnBeforeDestroy() {
  if (m_instances.empty()) return;
  auto& assets = engine::Assets::Get();
  for (auto& instance : m_instances)
    if (instance) assets.ReleaseInstance(instance.Get());
  // The empty list makes a second call return at once instead of releasing twice.
  m_instances.clear();
}

}  // namespace foundation
