#pragma once
// One asset loaded by address and handed to a callback, held until disposed. A screen that shows a loaded
// picture keeps one of these for as long as the picture shows (the coin shop's panels tie it to the panel's
// life). With an owner, a load that ends after the owner died is dropped at once and the callback is never
// called, so nothing is written into a dead object. Disposing twice, or destroying after disposing, gives
// nothing back twice.
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/Log.h"
#include "engine/assets/Assets.h"

namespace ui {

template <class T>
class AddressableResource {
 public:
  AddressableResource(const std::string& key, std::function<void(std::shared_ptr<T>)> completeAction,
                      engine::AssetOwner owner = {}) {
    m_handle = engine::Assets::Get().LoadAssetAsync<T>(key, std::move(owner));
    m_handle.AddCompleted([action = std::move(completeAction)](engine::AsyncOperationHandle<std::shared_ptr<T>> h) {
      if (h.Status() != engine::AsyncOperationStatus::Succeeded) {
        engine::Log::Error("AddressableResource: {}", h.OperationException());
        return;
      }
      if (action) action(h.Result());
    });
  }
  AddressableResource(const AddressableResource&) = delete;
  AddressableResource& operator=(const AddressableResource&) = delete;
  // Released with the object as well, so a panel that is dropped without Dispose leaks nothing.
  ~AddressableResource() { Dispose(); }

  void Dispose() {
    if (m_handle.IsValid()) m_handle.Release();
  }
  const engine::AsyncOperationHandle<std::shared_ptr<T>>& handle() const { return m_handle; }

 private:
  engine::AsyncOperationHandle<std::shared_ptr<T>> m_handle;
};

}  // namespace ui
