#pragma once
// The shared sprite cache: each picture is loaded once from the asset catalogue, shared by every element
// that shows it, and requests that arrive while it loads are served when it arrives. Released as a whole
// when the level is left.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Handle.h"

namespace engine {
class Sprite;
}

namespace puzzle::flow {

// Starts one load of a sprite by key and calls back (with null on failure) once it ends.
class ISpriteSource {
 public:
  virtual ~ISpriteSource() = default;
  virtual void Load(const std::string& key, std::function<void(std::shared_ptr<engine::Sprite>)> done) = 0;
  virtual void Release(const std::string& key) = 0;
};

class SpriteAssetLoader {
 public:
  using SetSpriteFunc = std::function<void(const std::shared_ptr<engine::Sprite>&)>;
  struct SpriteData {
    std::shared_ptr<engine::Sprite> Sprite;
    bool loaded = false;
    std::vector<SetSpriteFunc> waiting;
  };

  // Loads from the engine's asset catalogue until another source is set.
  SpriteAssetLoader();
  // The application's one loader; outlives scenes.
  static SpriteAssetLoader& Instance();
  // With no source every load ends at once without a picture.
  void SetSource(std::shared_ptr<ISpriteSource> source) { m_source = std::move(source); }

  // Sets the picture of `key` on a target through `set` when it is available; `alive` (when given) says
  // whether the target still exists at that moment.
  void LoadAndSet(const std::string& key, SetSpriteFunc set, std::function<bool()> alive = {});
  template <typename T>
  void LoadAndSet(T* target, const std::string& key, std::function<void(T*, const std::shared_ptr<engine::Sprite>&)> set) {
    engine::Handle<T> handle(target);
    LoadAndSet(
        key, [handle, set](const std::shared_ptr<engine::Sprite>& s) { if (T* t = handle.Get()) set(t, s); },
        [handle] { return handle.Get() != nullptr; });
  }
  void Clear();
  std::size_t PoolSize() const { return m_pool.size(); }

 private:
  std::unordered_map<std::string, std::shared_ptr<SpriteData>> m_pool;
  std::shared_ptr<ISpriteSource> m_source;
};

}  // namespace puzzle::flow
