/*
 * Loads an asset instance on enable and releases it on disable, each as a detached task. Either
 * task must hold the semaphore before it touches the current instance, and tests the state again
 * once it does, because the component may have changed during the wait.
 */
#include "foundation/presentation/AssetInstantiator.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/assets/Assets.h"
#include "foundation/presentation/AsyncOperationHandleAwaiter.h"
#include "foundation/presentation/IGrowManager.h"

namespace foundation {

void AssetInstantiator::OnEnable() { EnableRoutine().Forget(); }

void AssetInstantiator::OnDisable() { DisableRoutine().Forget(); }

engine::Task<void> AssetInstantiator::EnableRoutine() {
  // Copies that stay valid if this component dies while the routine waits.
  engine::AsyncSemaphore semaphore = m_loadSemaphoe;
  engine::CancellationToken ct = GetCancellationTokenOnDestroy();
  try {
    if (auto* grow = engine::Engine::Current().GetService<IGrowManager>()) {
      auto loaded = grow->WaitForLoaded();
      co_await loaded;
    }
    ct.ThrowIfCancellationRequested();
    co_await engine::NextFrame(ct);
    // A cancelled or failed wait returns without Release, since the slot was never taken.
    co_await semaphore.WaitAsync(ct);
  } catch (const engine::OperationCanceledException&) {
    co_return;
  } catch (const std::exception& ex) {
    engine::Log::Error("AssetInstantiator: {}", ex.what());
    co_return;
  }
  // The slot is held from here on, so exceptions are caught to reach the Release below; otherwise
  // later enables and disables would wait for good.
  try {
    // Cancellation is tested first, so a destroyed component is not asked whether it is enabled.
    if (!ct.IsCancellationRequested() && isActiveAndEnabled()) co_await LoadTask();
  } catch (const engine::OperationCanceledException&) {
  } catch (const std::exception& ex) {
    engine::Log::Error("AssetInstantiator: {}", ex.what());
  }
  semaphore.Release();
}

engine::Task<void> AssetInstantiator::DisableRoutine() {
  engine::AsyncSemaphore semaphore = m_loadSemaphoe;
  engine::CancellationToken ct = GetCancellationTokenOnDestroy();
  try {
    co_await semaphore.WaitAsync(ct);
  } catch (const engine::OperationCanceledException&) {
    co_return;
  }
  try {
    if (!ct.IsCancellationRequested() && CurrentInstance()) UnloadTask().Forget();
  } catch (const std::exception& ex) {
    engine::Log::Error("AssetInstantiator: {}", ex.what());
  }
  semaphore.Release();
}

engine::Task<void> AssetInstantiator::LoadTask() {
  // An instance already present makes a repeated enable harmless.
  if (CurrentInstance() || m_asset.empty()) co_return;
  auto handle = engine::Assets::Get().InstantiateAsync(m_asset, transform(), false, true, this);
  // A failed load gives an empty result, so the next enable tries again.
  engine::Handle<engine::GameObject> instance = co_await GetAwaiter(handle);
  m_currentInstance = instance;
}

engine::Task<void> AssetInstantiator::UnloadTask() {
  if (auto* instance = CurrentInstance()) {
    engine::Assets::Get().ReleaseInstance(instance);
    m_currentInstance = nullptr;
  }
  co_return;
}

}  // namespace foundation
