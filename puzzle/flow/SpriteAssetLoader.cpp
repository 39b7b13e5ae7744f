#include "puzzle/flow/SpriteAssetLoader.h"

#include "foundation/core/Singleton.h"

namespace puzzle::flow {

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
  for (auto& [key, data] : pool)
    if (data->loaded && data->Sprite && m_source) m_source->Release(key);
}

}  // namespace puzzle::flow
