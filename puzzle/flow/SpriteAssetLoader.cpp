/*
 * Caches sprites by key and passes them to setters, at once when loaded or from a waiting list
 * when the load ends. A failed load is cached as a null sprite, so its key is not tried again
 * until Clear.
 */
#include "puzzle/flow/SpriteAssetLoader.h"

#include "foundation/core/Singleton.h"
#include "puzzle/flow/CatalogSpriteSource.h"

namespace puzzle::flow {

SpriteAssetLoader::SpriteAssetLoader() : m_source(std::make_shared<CatalogSpriteSource>()) {}

SpriteAssetLoader& SpriteAssetLoader::Instance() { return foundation::Singleton<SpriteAssetLoader>::Instance(); }

void SpriteAssetLoader::LoadAndSet(const std::string& key, SetSpriteFunc set, std::function<bool()> alive) {
  auto guarded = [set = std::move(set), alive = std::move(alive)](const std::shared_ptr<engine::Sprite>& s) {
    if (!alive || alive()) set(s);
  };
  auto it = m_pool.find(key);
  if (it != m_pool.end()) {
    if (it->second->loaded) guarded(it->second->Sprite);
    else it->second->waiting.push_back(std::move(guarded));
    return;
  }
  auto data = std::make_shared<SpriteData>();
  data->waiting.push_back(std::move(guarded));
  // Stored before Load starts, so a source that answers at once, or a request made meanwhile,
  // meets the same entry.
  m_pool[key] = data;
  auto finish = [data](std::shared_ptr<engine::Sprite> sprite) {
    data->Sprite = std::move(sprite);
    data->loaded = true;
    auto waiting = std::move(data->waiting);
    data->waiting.clear();
    for (auto& w : waiting) w(data->Sprite);
  };
  if (m_source) m_source->Load(key, finish);
  else finish(nullptr);
}

void SpriteAssetLoader::Clear() {
  auto pool = std::move(m_pool);
  m_pool.clear();
  // Loads still running are given back too, so a level left mid-load holds nothing afterwards.
  if (m_source)
    for (auto& [key, data] : pool) m_source->Release(key);
}

}  // namespace puzzle::flow
