#include "puzzle/flow/CatalogSpriteSource.h"

#include "engine/render/Sprite.h"

namespace puzzle::flow {

CatalogSpriteSource::~CatalogSpriteSource() {
  for (auto& [key, handle] : m_handles) handle.Release();
}

void CatalogSpriteSource::Load(const std::string& key, std::function<void(std::shared_ptr<engine::Sprite>)> done) {
  // A failed load of the key before a clear still holds its handle; it goes with the new one.
  Release(key);
  auto handle = engine::Assets::Get().LoadAssetAsync<engine::Sprite>(key);
  handle.AddCompleted([done = std::move(done)](auto h) {
    done(h.Status() == engine::AsyncOperationStatus::Succeeded ? h.Result() : nullptr);
  });
  m_handles.emplace(key, std::move(handle));
}

void CatalogSpriteSource::Release(const std::string& key) {
  auto it = m_handles.find(key);
  if (it == m_handles.end()) return;
  it->second.Release();
  m_handles.erase(it);
}

}  // namespace puzzle::flow
